/*
 * Detects gaps in the shelf (radii not above 0) and closes or fills them. RemoveMultipleShelves
 * asks when the data holds several shelf segments; Yes bridges them with ConnectAllShelves, and
 * any other answer allows segments from then on. JoinShelfSegmentsNew fills one gap that touches
 * the selection box in place, interpolating angle and shelf width between the shelf points on
 * either side. JoinShelfSegments rebuilds both lists, adding points at even spacing across
 * selected gaps and then smoothing. Both fill through the width and radius-for-width measures of
 * shelf_creation.
 */
#include "editor/ops/shelf_segments.h"

#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_host.h"
#include "editor/ops/point_cleanup.h"
#include "editor/ops/shelf_creation.h"
#include "editor/ops/smoothing.h"
#include "editor/view/selection_queries.h"
#include "trace/angle_geometry.h"

#include <algorithm>

namespace
{

double round12(double v)
{
    return numtext::roundTo(v, 12);
}

// Tests the shelf point's magnified screen position against the selection shape.
bool inBox(const ShapeEditorState &s, std::size_t i)
{
    return InSelectionBox(s.SelectShape,
                          MagnifiedPosition(s, s.ShelfRadii[i], PointAngle(s.ShelfRadii, s.ShelfAngles, i)));
}

} // namespace

bool HasShelfGaps(const ShapeEditorState &state)
{
    // A single-entry shelf (the {0} left after removing the shelf) does not count as having gaps.
    // A NaN radius counts as a gap, since !(r > 0) holds for it.
    return state.ShelfRadii.size() >= 2 &&
           std::any_of(state.ShelfRadii.begin(), state.ShelfRadii.end(), [](double r) { return !(r > 0); });
}

void RemoveMultipleShelves(ShapeEditorState &state, ShapeEditorHost &host)
{
    using modTranslate::Translate;
    // Empty trace points are purged on every call, even when no prompt follows.
    PurgeEmptyTracePoints(state);
    if (state.AllowShelfSegments == 1 || state.ShelfCount <= 1)
        return;
    const QString text = Translate(QStringLiteral("WARNING")) + QStringLiteral(":") +
                         Translate(QStringLiteral("This data contains")) + QStringLiteral(" ") +
                         QString::number(state.ShelfCount) + QStringLiteral(" ") +
                         Translate(QStringLiteral("shelf segments!")) + QStringLiteral("\n\n") +
                         Translate(QStringLiteral(
                             "Corrective action can be attempted to bridge the gap between shelf segments.")) +
                         Translate(QStringLiteral("Additional editing will be required after this is done.")) +
                         QStringLiteral("\n\n") + Translate(QStringLiteral("Do you want to take corrective action?")) +
                         QStringLiteral("\n(") +
                         Translate(QStringLiteral("The Undo button can be used to reverse this change")) +
                         QStringLiteral(")");
    // Yes bridges the segments. Any other answer sets AllowShelfSegments to 1, so later calls
    // return before the prompt.
    if (host.MessageBox(text, platform::Buttons::YesNo, Translate(QStringLiteral("WARNING")),
                        platform::Icon::None) == platform::Answer::Yes)
        ConnectAllShelves(state);
    else
        state.AllowShelfSegments = 1;
}

void ConnectAllShelves(ShapeEditorState &state)
{
    state.BackupRadius();
    double largest = 0;
    for (double r : state.TraceRadii)
        largest = std::max(largest, r);
    // With a largest trace radius of 30, every gap becomes 130, outside the whole outline.
    for (double &r : state.ShelfRadii) {
        if (!(r > 0))
            r = largest + 100;
    }
    // An evenly spaced shelf's angle list is reset to {0.0}.
    if (!state.IsShelfUnevenlySpaced())
        state.ShelfAngles = {0.0};
}

// The undo point and the redraw happen even when the join finds nothing to fill.
void mnuJoinShelfSegments_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    EditorBusyGuard busy(host);
    state.BackupRadius();
    JoinShelfSegmentsNew(state, host);
    host.RefreshShape();
}

bool JoinShelfSegmentsNew(ShapeEditorState &state, ShapeEditorHost &host)
{
    std::vector<double> &radii = state.ShelfRadii;
    const std::size_t m = radii.size();
    if (m < 2 || !AreShelfPointsInRange(state))
        return false;
    EditorBusyGuard busy(host);
    const auto next = [m](std::size_t i) { return i + 1 < m ? i + 1 : 0; };
    const auto prev = [m](std::size_t i) { return i > 0 ? i - 1 : m - 1; };
    std::size_t end = m, start = m;
    // Finds the first in-box shelf point followed by a gap (end) and the first preceded by one
    // (start). With m = 10, gaps at 3..6 and points 2 and 7 in the box, end = 2 and start = 7.
    for (std::size_t i = 0; i < m && (end == m || start == m); ++i) {
        if (!(radii[i] > 0) || !inBox(state, i))
            continue;
        if (end == m && !(radii[next(i)] > 0))
            end = i;
        if (start == m && !(radii[prev(i)] > 0))
            start = i;
    }
    if (end == m || start == m || end == start)
        return false;
    // In that example n = 7 - 2 - 1 = 4 (points 3..6). Across the wrap, end = 8 and start = 1 give
    // (9 - 8) + 1 = 2 (points 9 and 0).
    const std::size_t n = end < start ? start - end - 1 : (m - 1) - end + start;
    // Only a gap is filled: every point between the end and the start must be one.
    for (std::size_t k = 1, j = next(end); k <= n; ++k, j = next(j)) {
        if (radii[j] > 0)
            return false;
    }
    const bool own = state.IsShelfUnevenlySpaced();
    const double startAngle = PointAngle(radii, state.ShelfAngles, end);
    const double endAngle = PointAngle(radii, state.ShelfAngles, start);
    // Angle and width are split into n + 1 equal steps, so the k-th filled point lies k steps past
    // the end point. Four gap points across 20 degrees give 4-degree steps.
    const double angleStep = round12(mod_Quarn_Angles::AngleDifference(startAngle, endAngle) / double(n + 1));
    const double w1 = ShelfWidthAtShelfIndex(state, end);
    const double w2 = ShelfWidthAtShelfIndex(state, start);
    const double widthStep = round12((w2 - w1) / double(n + 1));
    std::size_t j = end;
    for (std::size_t k = 1; k <= n; ++k) {
        j = next(j);
        double angle = startAngle + double(k) * angleStep;
        if (angle >= 360)
            angle -= 360;
        if (own)
            state.ShelfAngles[j] = angle;
        // The radius search gets the slot index j. Own-angle shelves read the angle just stored;
        // evenly spaced ones use j * 360 / m.
        radii[j] = ShelfRadiusLengthFromShelfWidth(state, double(j), w1 + double(k) * widthStep);
    }
    return true;
}

bool JoinShelfSegments(ShapeEditorState &state, ShapeEditorHost &host)
{
    const std::vector<double> &radii = state.ShelfRadii;
    const std::size_t m = radii.size();
    if (m < 2)
        return false;
    const double spacing = 360.0 / double(m);
    std::vector<double> newRadii, newAngles;
    bool filled = false;
    std::size_t i = 0;
    while (i < m) {
        const double angle = PointAngle(radii, state.ShelfAngles, i);
        // A gap opens only after a shelf point, so a gap starting at index 0 is copied unchanged.
        const bool gapStart = !(radii[i] > 0) && i > 0 && radii[i - 1] > 0 && inBox(state, i);
        if (!gapStart) {
            newRadii.push_back(radii[i]);
            newAngles.push_back(angle);
            ++i;
            continue;
        }
        // The gap runs to the next shelf point; none after it: up to the first one.
        std::size_t q = i;
        // Gap entries are skipped: i jumps to q below, and only the inserted points replace them.
        // A trailing gap is filled up to the first shelf point.
        while (q < m && !(radii[q] > 0))
            ++q;
        std::size_t nextPoint = q;
        if (q == m)
            nextPoint = static_cast<std::size_t>(std::find_if(radii.begin(), radii.end(), [](double r) { return r > 0; }) -
                                                 radii.begin());
        const double lastAngle = PointAngle(radii, state.ShelfAngles, i - 1);
        // The width of the point before the gap is held across the whole fill.
        const double width = ShelfWidthAtShelfIndex(state, i - 1);
        const double span = mod_Quarn_Angles::AngleDifference(lastAngle, PointAngle(radii, state.ShelfAngles, nextPoint));
        // With 72 points (5-degree spacing) and a span of 17, points go in at 5, 10 and 15 degrees
        // past the last shelf point.
        for (double along = spacing; along < span; along += spacing) {
            double a = lastAngle + along;
            if (a >= 360)
                a -= 360;
            newRadii.push_back(ShelfRadiusForWidthAtAngle(state, a, width));
            newAngles.push_back(a);
        }
        filled = true;
        i = q;
    }
    // When no selected gap was found, both lists stay as they were.
    if (!filled)
        return false;
    state.ShelfRadii = newRadii;
    state.ShelfAngles = newAngles;
    // The selection box's visibility decides selected-only smoothing, and it is read again before
    // the shelf pass.
    bool selectedOnly = state.SelectShape.Visible;
    SmoothTrace(state, host, 1, selectedOnly);
    selectedOnly = state.SelectShape.Visible;
    SmoothShelf(state, 1, selectedOnly);
    return true;
}
