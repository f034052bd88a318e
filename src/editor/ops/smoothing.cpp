#include "editor/ops/smoothing.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/mouse_pointer.h"
#include "base/number_text.h"
#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_host.h"
#include "editor/ops/point_cleanup.h"
#include "trace/angle_geometry.h"

#include <cmath>

namespace {

constexpr std::size_t MinSmoothPoints = 5;

struct PassRules {
    bool gapRule = false;      // a point in or next to a gap keeps its place
    bool selectedOnly = false; // only points inside the selection box
    double cornerLimit = -1.0; // below 0: no corner test
};

// How far point i of a closed outline stands from the mean of itself and its
// two neighbours.
double standsOut(const std::vector<double> &r, std::size_t i)
{
    const std::size_t n = r.size();
    return r[i] - (r[(i + n - 1) % n] + r[i] + r[(i + 1) % n]) / 3;
}

} // namespace

// A step (the wall of a notch): the point and both neighbours stand farther
// than `limit` from their mean. Two straight sides meeting: the point bends
// the outline by more than `limit`, alone or with a neighbour bending the
// same way (a corner between two rays shares its bend between them), and no
// neighbour bends it back by more than a quarter of that; noise that pushes
// a point out leaves its neighbours bent back by half the point's bend.
bool IsOutlineCorner(const std::vector<double> &r, std::size_t i, double limit)
{
    const std::size_t n = r.size();
    const std::size_t prev = (i + n - 1) % n, next = (i + 1) % n;
    const double mean = (r[prev] + r[i] + r[next]) / 3;
    if (std::fabs(r[prev] - mean) > limit && std::fabs(r[i] - mean) > limit && std::fabs(r[next] - mean) > limit)
        return true;
    for (std::size_t k : {(i + n - 2) % n, prev, i, next, (i + 2) % n})
        if (r[k] <= 0)
            return false;
    const double own = standsOut(r, i);
    const double sign = own < 0 ? -1 : 1;
    const double before = sign * standsOut(r, prev), after = sign * standsOut(r, next);
    const double bend = std::fabs(own) + std::max({before, after, 0.0});
    return bend > limit && std::min(before, after) >= -bend / 4;
}

namespace {

// One pass over an outline: every new value comes from the copy taken at the
// start of the pass. `state` holds the selection box; only selectedOnly reads it.
void smoothingPass(const ShapeEditorState *state, std::vector<double> &radii, std::vector<double> &angles,
                   const PassRules &rules)
{
    const std::size_t n = radii.size();
    const bool ownAngles = angles.size() == n;
    const std::vector<double> r = radii;
    const std::vector<double> a = ownAngles ? angles : std::vector<double>();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t prev = (i + n - 1) % n;
        const std::size_t next = (i + 1) % n;
        if (rules.gapRule && (r[prev] <= 0 || r[i] <= 0 || r[next] <= 0))
            continue;
        if (rules.selectedOnly &&
            !InSelectionBox(state->SelectShape, MagnifiedPosition(*state, r[i], PointAngle(r, a, i))))
            continue;
        if (rules.cornerLimit >= 0 && IsOutlineCorner(r, i, rules.cornerLimit))
            continue;
        if (!ownAngles) {
            radii[i] = numtext::roundTo((r[prev] + 2 * r[i] + r[next]) / 4, 12);
            continue;
        }
        const double threeRadii[3] = {r[prev], r[i], r[next]};
        const double threeAngles[3] = {a[prev], a[i], a[next]};
        SmoothPolarPoint(threeRadii, threeAngles, radii[i], angles[i]);
    }
}

int passesOrSlider(const ShapeEditorState &state, int passes) { return passes > 0 ? passes : state.Smooth; }

double cornerLimit(const ShapeEditorState &state) { return state.Slider1 / 100.0; }

bool isSegmentEnd(const std::vector<double> &shelf, std::size_t i)
{
    const std::size_t n = shelf.size();
    return shelf[i] > 0 && (shelf[(i + n - 1) % n] <= 0 || shelf[(i + 1) % n] <= 0);
}

} // namespace

void SmoothPolarPoint(const double radii[3], const double angles[3], double &radius, double &angle)
{
    if (radii[0] <= 0 || radii[1] <= 0 || radii[2] <= 0)
        return;
    double sumX = 0;
    double sumY = 0;
    for (int k = 0; k < 3; ++k) {
        const double a = numtext::roundTo(angles[k] * mod_Quarn_Config::RadiansPerDegree(), 12);
        sumX += std::cos(a) * radii[k];
        sumY += std::sin(a) * radii[k];
    }
    const double x = numtext::roundTo(sumX / 3, 12);
    const double y = numtext::roundTo(sumY / 3, 12);
    double direction = 0;
    radius = mod_twain_Config::DistanceAndAngle(0, 0, x, y, direction);
    direction = numtext::roundTo(direction, 12);
    angle = direction >= 360 ? direction - 360 : direction;
}

void SmoothTrace(ShapeEditorState &state, ShapeEditorHost &host, int passes, bool &selectedOnly)
{
    if (state.TraceRadii.size() < MinSmoothPoints)
        return;
    passes = passesOrSlider(state, passes);
    if (app::CalibrationScanActive) {
        state.ApplyChangeCheck[0] = 1;
        selectedOnly = false;
        passes = 10;
    }
    if (state.ApplyChangeCheck[0] != 1)
        return;
    const bool beepEachPass = state.IsTraceUnevenlySpaced() && !selectedOnly;
    for (int pass = 0; pass < passes; ++pass) {
        if (beepEachPass)
            host.Beep();
        smoothingPass(&state, state.TraceRadii, state.TraceAngles, {false, selectedOnly, -1.0});
    }
}

void SmoothOutline(std::vector<double> &radii, std::vector<double> &angles, int passes)
{
    if (radii.size() < MinSmoothPoints)
        return;
    for (int pass = 0; pass < passes; ++pass)
        smoothingPass(nullptr, radii, angles, {});
}

void SmartSmoothOutline(std::vector<double> &radii, std::vector<double> &angles, int passes, double cornerLimit)
{
    if (radii.size() < MinSmoothPoints)
        return;
    for (int pass = 0; pass < passes; ++pass)
        smoothingPass(nullptr, radii, angles, {false, false, cornerLimit});
}

void SmoothShelf(ShapeEditorState &state, int passes, bool &selectedOnly)
{
    if (state.ShelfRadii.size() < MinSmoothPoints)
        return;
    passes = passesOrSlider(state, passes);
    if (state.ApplyChangeCheck[1] != 1)
        return;
    for (int pass = 0; pass < passes; ++pass)
        smoothingPass(&state, state.ShelfRadii, state.ShelfAngles, {true, selectedOnly, -1.0});
}

void SmartSmoothShape(ShapeEditorState &state, int passes, bool selectedOnly)
{
    const double limit = cornerLimit(state);
    if (state.TraceRadii.size() < MinSmoothPoints)
        return;
    for (int pass = 0; pass < std::max(passes, 1); ++pass)
        smoothingPass(&state, state.TraceRadii, state.TraceAngles, {false, selectedOnly, limit});
}

void SmartSmoothShelf(ShapeEditorState &state, int passes, bool selectedOnly)
{
    const double limit = cornerLimit(state);
    if (state.ShelfRadii.size() < MinSmoothPoints)
        return;
    for (int pass = 0; pass < std::max(passes, 1); ++pass)
        smoothingPass(&state, state.ShelfRadii, state.ShelfAngles, {true, selectedOnly, limit});
}

void AutoBlend(ShapeEditorState &state, ShapeEditorHost &host)
{
    if (state.ShelfRadii.size() < 11) {
        state.ShelfRadii = {0.0};
        return;
    }
    state.BackupRadius();
    app::BusyPointer busy;
    const std::vector<double> shelf = state.ShelfRadii;
    const std::vector<double> angles = state.ShelfAngles;
    for (std::size_t i = 0; i < shelf.size(); ++i) {
        if (!isSegmentEnd(shelf, i))
            continue;
        const ScreenPoint end = MagnifiedPosition(state, shelf[i], PointAngle(shelf, angles, i));
        SelectionBox &box = state.SelectShape;
        box.Width = 5 * state.ViewScale;
        box.Height = 4 * state.ViewScale;
        box.Left = end.X - box.Width / 2;
        box.Top = end.Y - box.Height / 2;
        bool selectedOnly = true;
        SmoothTrace(state, host, 30, selectedOnly);
    }
    state.SelectShape.Left = -1;
    state.SelectShape.Top = -1;
    state.SelectShape.Width = 0;
    state.SelectShape.Height = 0;
}

void BlendSelectedPoints(ShapeEditorState &state)
{
    // Marks the points of a list that lie in the box; positions from the list as it was.
    const auto inBox = [&state](const std::vector<double> &radii, const std::vector<double> &angles) {
        std::vector<bool> marked(radii.size());
        for (std::size_t i = 0; i < radii.size(); ++i)
            marked[i] = InSelectionBox(state.SelectShape,
                                       MagnifiedPosition(state, radii[i], PointAngle(radii, angles, i)));
        return marked;
    };

    std::vector<double> &trace = state.TraceRadii;
    const std::vector<bool> traceMarked = inBox(trace, state.TraceAngles);
    for (std::size_t i = 0; i < trace.size(); ++i)
        if (traceMarked[i])
            trace[i] = -1;
    FillMissingRadii(trace, false, 0);

    std::vector<double> &shelf = state.ShelfRadii;
    const std::vector<bool> shelfMarked = inBox(shelf, state.ShelfAngles);
    std::vector<bool> removed(shelf.size());
    for (std::size_t i = 0; i < shelf.size(); ++i)
        if (shelf[i] > 0 && shelfMarked[i]) {
            shelf[i] = -1;
            removed[i] = true;
        }
    // The neighbours of each removed run take the trace radius at the run's
    // ends, where the trace has those indices.
    for (std::size_t first = 0; first < shelf.size(); ++first) {
        if (!removed[first] || (first > 0 && removed[first - 1]))
            continue;
        std::size_t last = first;
        while (last + 1 < shelf.size() && removed[last + 1])
            ++last;
        if (first > 0 && shelf[first - 1] > 0 && first < trace.size())
            shelf[first - 1] = trace[first];
        if (last + 1 < shelf.size() && shelf[last + 1] > 0 && last < trace.size())
            shelf[last + 1] = trace[last];
    }
}
