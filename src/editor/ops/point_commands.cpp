/*
 * Carries out the magnified view's context-menu point commands on ShapeEditorState. The add
 * commands compare the stored right-click position with screen positions: line midpoints from the
 * last HandleLayout for lists with their own angles, and handle corners or computed handle places
 * for an evenly spaced shelf. Trace points are removed only from an outline with its own angles,
 * while deleting and restoring shelf points only set radii to or from 0, so an evenly spaced shelf
 * keeps its length.
 */
#include "editor/ops/point_commands.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_host.h"
#include "editor/view/handle_layout.h"
#include "trace/angle_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{

constexpr double NoDistance = 999999999;

double round12(double v) { return numtext::roundTo(v, 12); }

double whole(double v) { return double(numtext::roundToInteger(v)); }

// Found stays false when no line was examined, and the callers then change nothing.
struct NewPoint {
    std::size_t Index = 0;
    double Radius = 0.0;
    double Angle = 0.0;
    bool Found = false;
};

// The midpoint of the line nearest the right-click, in whole units, measured
// from the picture's centre: its radius in millimetres and its direction with
// Y turned upward.
NewPoint nearestMidpoint(const ShapeEditorState &s, const std::vector<LayoutLine> &lines, std::size_t count)
{
    const double cx = s.MagnifiedWidth / 2.0, cy = s.MagnifiedHeight / 2.0;
    const double clickX = s.RightClickX, clickY = s.RightClickY;
    NewPoint best;
    double bestDistance = NoDistance;
    // Lines beyond the point count are ignored, so Index stays below the list size and is a valid
    // insert position.
    const std::size_t n = std::min(count, lines.size());
    for (std::size_t i = 0; i < n; ++i) {
        const LayoutLine &line = lines[i];
        const double mx = whole((line.X1 + line.X2) / 2), my = whole((line.Y1 + line.Y2) / 2);
        const double d = std::hypot(clickX - mx, clickY - my);
        if (!(d < bestDistance))
            continue;
        bestDistance = d;
        double angle = 0.0;
        const double fromCentre = mod_twain_Config::DistanceAndAngle(cx, -cy, mx, -my, angle);
        // Screen distance divided by ViewScale gives millimetres: 150 pixels at a ViewScale of 5
        // is a radius of 30.
        best = {i, round12(fromCentre / s.ViewScale), round12(angle), true};
    }
    return best;
}

void insertPoint(std::vector<double> &radii, std::vector<double> &angles, const NewPoint &p)
{
    const auto at = std::ptrdiff_t(p.Index);
    // The new point takes position Index, moving the old point there and every later one up by
    // one.
    radii.insert(radii.begin() + at, p.Radius);
    angles.insert(angles.begin() + at, p.Angle);
}

} // namespace

void AddTracePoint(ShapeEditorState &state, ShapeEditorHost &host, const HandleLayout &layout)
{
    host.SwitchAreaSelectionOff();
    // Area selection is switched off even when the outline is evenly spaced and nothing is added.
    if (!state.IsTraceUnevenlySpaced())
        return;
    const NewPoint p = nearestMidpoint(state, layout.TLine, state.TraceRadii.size());
    if (p.Found)
        insertPoint(state.TraceRadii, state.TraceAngles, p);
}

void AddShelfPointUnevenAngles(ShapeEditorState &state, ShapeEditorHost &host, const HandleLayout &layout)
{
    host.SwitchAreaSelectionOff();
    if (!state.IsShelfUnevenlySpaced())
        return;
    NewPoint p = nearestMidpoint(state, layout.SLine, state.ShelfRadii.size());
    if (!p.Found)
        return;
    // 360 and 0 name the same direction; storing 0 keeps the angle below 360.
    if (p.Angle == 360)
        p.Angle = 0;
    insertPoint(state.ShelfRadii, state.ShelfAngles, p);
}

void AddShelfPointEvenAngles(ShapeEditorState &state, const HandleLayout &layout)
{
    std::vector<double> &r = state.ShelfRadii;
    const std::size_t n = r.size();
    if (n < 2)
        return;
    // The first handle supplies the width and height that turn a computed centre into a top-left
    // corner, so Pointshape must not be empty.
    const HandleShape &model = layout.Pointshape.front();
    const double clickX = state.RightClickX, clickY = state.RightClickY;
    // Where shelf point i stands when it takes `radius`.
    const auto distanceTo = [&](std::size_t i, double radius) {
        if (i < layout.Pointshape.size())
            return std::hypot(clickX - layout.Pointshape[i].Left, clickY - layout.Pointshape[i].Top);
        // The angle is point i's even place, i * 360 / n: with 72 points, point 10 sits at 50
        // degrees.
        const ScreenPoint c = MagnifiedPosition(state, radius, double(i) * 360.0 / double(n));
        return std::hypot(clickX - (c.X - model.Width / 2), clickY - (c.Y - model.Height / 2));
    };
    double bestDistance = NoDistance;
    std::size_t best = n;
    double bestRadius = 0.0;
    // Point i reviving with a live neighbour's radius, when its place is nearer than the best.
    const auto consider = [&](std::size_t i, double neighbour) {
        if (!(neighbour > 0))
            return;
        const double d = distanceTo(i, neighbour);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            bestRadius = neighbour;
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (r[i] != 0)
            continue;
        // The previous neighbour is tried first and, with the strict comparison, wins ties; for i
        // = 0 it is the last point.
        consider(i, r[i == 0 ? n - 1 : i - 1]);
        consider(i, r[i + 1 == n ? 0 : i + 1]);
    }
    // best is still n when no point of radius 0 had a live neighbour.
    if (best < n)
        r[best] = bestRadius;
}

void DeleteSelectedShelfPoints(ShapeEditorState &state)
{
    for (std::size_t i = 0; i < state.ShelfRadii.size(); ++i)
        if (DrawnInSelectionBox(state, state.ShelfRadii, state.ShelfAngles, i))
            state.ShelfRadii[i] = 0;
}

void RemoveSelectedTracePoints(ShapeEditorState &state)
{
    if (!state.IsTraceUnevenlySpaced())
        return;
    std::vector<double> radii, angles;
    for (std::size_t i = 0; i < state.TraceRadii.size(); ++i) {
        if (DrawnInSelectionBox(state, state.TraceRadii, state.TraceAngles, i))
            continue;
        radii.push_back(state.TraceRadii[i]);
        angles.push_back(state.TraceAngles[i]);
    }
    // An outline is never cut below the least number of points.
    if (radii.size() < std::size_t(app::MinTracePoints))
        return;
    state.TraceRadii = std::move(radii);
    state.TraceAngles = std::move(angles);
}

void RestoreDeletedShelfPoints(ShapeEditorState &state)
{
    std::vector<double> &r = state.ShelfRadii;
    const std::size_t n = r.size();
    if (n < 2)
        return;
    // The forward pass fills a run behind a live point in one go, since each filled point feeds
    // the next; the second pass reaches runs at the start that wait on the last point: {0, 0, 4,
    // 0} gives {0, 0, 4, 4}, then {4, 4, 4, 4}.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < n; ++i) {
            const double previous = r[i == 0 ? n - 1 : i - 1];
            if (r[i] == 0 && previous > 0)
                r[i] = previous;
        }
}
