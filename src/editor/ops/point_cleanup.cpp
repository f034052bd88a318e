/*
 * Tidies the shape editor's point lists: it drops or fills trace points without a radius, counts
 * shelf segments, removes shelf points in the selection box, clears stray shelf points and trims
 * points at the shelf ends. The shelf is handled as a closed ring, so neighbour tests wrap from
 * the last point to the first. Each function edits ShapeEditorState in place, and several put back
 * a single radius of 0 rather than leave a list empty.
 */
#include "editor/ops/point_cleanup.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "editor/core/screen_position.h"

#include <cmath>

void PurgeEmptyTracePoints(ShapeEditorState &state)
{
    // Zeroed first so the early return below leaves no stale count.
    state.ShelfCount = 0;
    if (state.TraceRadii.size() < 2) {
        state.TraceRadii = {0.0};
        state.TraceAngles = {0.0};
        state.ShelfRadii = {0.0};
        state.ShelfAngles = {0.0};
        return;
    }
    if (state.IsTraceUnevenlySpaced()) {
        std::vector<double> radii;
        std::vector<double> angles;
        for (std::size_t i = 0; i < state.TraceRadii.size(); ++i)
            if (state.TraceRadii[i] > 0) {
                radii.push_back(state.TraceRadii[i]);
                angles.push_back(state.TraceAngles[i]);
            }
        if (radii.empty()) {
            radii = {0.0};
            angles = {0.0};
        }
        state.TraceRadii = std::move(radii);
        state.TraceAngles = std::move(angles);
    } else {
        // FillMissingRadii runs only when some radius is 0 or less, and with no limit on run
        // length.
        for (double r : state.TraceRadii)
            if (r <= 0) {
                FillMissingRadii(state.TraceRadii, false, 0);
                break;
            }
    }
    state.ShelfCount = CountShelves(state);
}

int CountShelves(const ShapeEditorState &state)
{
    const std::vector<double> &shelf = state.ShelfRadii;
    const std::size_t m = shelf.size();
    int count = 0;
    bool anyRadius = false;
    for (std::size_t i = 0; i < m; ++i) {
        // Each gap followed by a radius starts a segment: {0, 3, 3, 0, 4} counts at index 0 and at
        // index 3, giving 2.
        if (shelf[i] <= 0 && shelf[(i + 1) % m] > 0)
            ++count;
        anyRadius = anyRadius || shelf[i] > 0;
    }
    // No segment start means one unbroken ring when some radius is above 0, and no shelf when none
    // is.
    if (count == 0)
        return anyRadius ? 1 : 0;
    return count;
}

void RemoveSelectedShelfPoints(ShapeEditorState &state)
{
    const std::size_t m = state.ShelfRadii.size();
    if (m < 2)
        return;
    // Angles are rebuilt only for a shelf with its own angles; an evenly spaced shelf keeps its
    // angle list as it was.
    const bool ownAngles = state.IsShelfUnevenlySpaced();
    std::vector<double> radii;
    std::vector<double> angles;
    for (std::size_t i = 0; i < m; ++i) {
        if (DrawnInSelectionBox(state, state.ShelfRadii, state.ShelfAngles, i))
            continue;
        const double r = state.ShelfRadii[i];
        radii.push_back(r);
        if (ownAngles)
            angles.push_back(state.ShelfAngles[i]);
    }
    if (radii.empty()) {
        state.ShelfRadii = {0.0};
        if (ownAngles)
            state.ShelfAngles = {0.0};
        return;
    }
    state.ShelfRadii = std::move(radii);
    if (ownAngles)
        state.ShelfAngles = std::move(angles);
}

void CleanPoints(ShapeEditorState &state, double &threshold)
{
    if (threshold == 0)
        threshold = 0.01;
    std::vector<double> &shelf = state.ShelfRadii;
    const std::vector<double> &trace = state.TraceRadii;
    const std::size_t m = shelf.size();
    // A shelf under 11 points is cut to a single 0, and none of the later steps run.
    if (m < 11) {
        shelf = {0.0};
        return;
    }
    for (double &r : shelf)
        if (r < 2)
            r = 0;
    for (std::size_t i = 0; i < m; ++i)
        if (shelf[i] > 0 && shelf[(i + m - 1) % m] <= 0 && shelf[(i + 1) % m] <= 0)
            shelf[i] = 0;
    // Shelf and outline are compared by index, where the outline has that index.
    const std::size_t common = std::min(m, trace.size());
    for (std::size_t i = 0; i < common; ++i)
        if (std::fabs(shelf[i] - trace[i]) < threshold)
            shelf[i] = 0;
    // The forward pass tests the point ahead, which it has not yet changed, and the backward pass
    // tests the point behind, so each segment grows by one outline point per end instead of
    // spreading: {0, 0, 5, 5, 0, 0} becomes {0, t1, 5, 5, t4, 0}.
    for (std::size_t i = 0; i < common; ++i)
        if (shelf[i] == 0 && shelf[(i + 1) % m] > 0)
            shelf[i] = trace[i];
    for (std::size_t i = common; i-- > 0;)
        if (shelf[i] == 0 && shelf[(i + m - 1) % m] > 0)
            shelf[i] = trace[i];
}

void TrimShelfEndPoints(ShapeEditorState &state, const QString &side, long count)
{
    std::vector<double> &shelf = state.ShelfRadii;
    const std::size_t points = shelf.size();
    if (count <= 0 || points < 2)
        return;
    const double u = double(points - 1);
    const bool nasal = side == QLatin1String("N");
    for (long repetition = 0; repetition < count; ++repetition) {
        // With 101 points (u = 100), the nasal walk starts at 76, runs up through 100 and on from
        // 0, and stops at 25; the temporal walk starts at 74 and stops at 25, so index 75 is never
        // cleared.
        const long long m = numtext::roundToInteger(0.75 * u);
        const auto size = static_cast<long long>(points);
        // Each walk wraps around the list and ends after one lap.
        long long index = nasal ? m + 1 : m - 1;
        for (std::size_t step = 0; step < points; ++step) {
            index = ((index % size) + size) % size;
            if (nasal ? (index >= 0.25 * u && index < 0.75 * u) : index <= 0.25 * u)
                break;
            // Each repetition clears at most one point, the first non-zero one the walk reaches.
            if (shelf[std::size_t(index)] != 0) {
                shelf[std::size_t(index)] = 0;
                break;
            }
            index += nasal ? 1 : -1;
        }
    }
}
