/*
 * Moves and rotates the trace, the shelf and the drill features as ApplyChangeCheck chooses: index
 * 0 the trace, 1 the shelf, 2 the drill features when rotating. A move converts each selected
 * point to X/Y, shifts it and converts it back. A rotation either turns own angles or moves evenly
 * spaced radii one place. Both take an undo point before changing anything, and when drill
 * features are re-derived, DrawTraceInBackGround first measures the changed outline, after which
 * the view is refreshed.
 */
#include "editor/ops/outline_transforms.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "drill/drill_conversions.h"
#include "editor/core/shape_editor_host.h"
#include "editor/view/trace_measures.h"
#include "trace/angle_geometry.h"
#include "trace/outline_points.h"
#include "trace/value_lists.h"

#include <algorithm>
#include <cmath>

namespace
{

double round12(double v)
{
    return numtext::roundTo(v, 12);
}

// Number of features: the common upper bound of the three drill lists.
int drillCount(const ShapeEditorState &s)
{
    // Features are used from index 1, so the smallest size minus one is the last index valid in
    // all three lists: sizes 5, 4 and 6 give features 1 to 3.
    return static_cast<int>(std::min({s.CentreDrills.size(), s.EdgeDrills.size(), s.BoxDrills.size()})) - 1;
}

// Shifts the selected points of one outline; true when a point moved. A shelf
// point at (0, 0) is a gap: selected, it becomes radius 0 and stays a gap.
bool shiftPoints(std::vector<double> &radii, std::vector<double> &angles, const std::vector<bool> &flags,
                 bool boxShown, double dx, double dy, bool shelf)
{
    // Angles as long as the radii mark a list with its own angles, whose angle follows the moved
    // point; otherwise only the radius changes and the point keeps its place in the even spacing.
    const bool own = angles.size() == radii.size();
    const OutlineXY p = OutlineToXY(radii, angles, shelf);
    bool moved = false;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        // While the box shows, a point without a flag, or beyond the end of the flag list, is not
        // moved.
        if (boxShown && !(i < flags.size() && flags[i]))
            continue;
        if (shelf && p.X[i] == 0 && p.Y[i] == 0) {
            radii[i] = 0;
            continue;
        }
        moved = true;
        const double x = p.X[i] + dx;
        const double y = p.Y[i] + dy;
        if (own) {
            double angle = 0;
            radii[i] = mod_twain_Config::DistanceAndAngle(0, 0, x, y, angle);
            angles[i] = angle;
        } else {
            // The point keeps its index's direction, so only its distance from the origin follows
            // the shift.
            radii[i] = std::sqrt(x * x + y * y);
        }
    }
    return moved;
}

// Evenly spaced radii one place on: +1 takes each from the point before it.
void shiftPlaces(std::vector<double> &radii, int direction)
{
    if (radii.size() < 2)
        return;
    // Reverse rotation moves the last radius to the front: {a, b, c} becomes {c, a, b}; any other
    // direction gives {b, c, a}.
    if (direction > 0)
        std::rotate(radii.rbegin(), radii.rbegin() + 1, radii.rend());
    else
        std::rotate(radii.begin(), radii.begin() + 1, radii.end());
}

// Own angles turned by the step; a right turn re-sorts the lists.
void turnAngles(std::vector<double> &radii, std::vector<double> &angles, double step, int direction)
{
    for (double &a : angles) {
        if (direction > 0) {
            a += step;
            // One wrap per angle, so an angle already within 0 to 360 stays there as long as the
            // step is below 360.
            if (a >= 360)
                a -= 360;
        } else {
            a -= step;
            if (a < 0)
                a += 360;
        }
    }
    if (direction < 0)
        mod_Quarn_NewOMAcode::SortTracePoints(radii, angles);
}

} // namespace

void MoveShape(ShapeEditorState &state, ShapeEditorHost &host, double dx, double dy)
{
    if (state.TraceRadii.size() < static_cast<std::size_t>(app::MinTracePoints))
        return;
    // The guard lives until the function returns, so it also covers the early return below.
    EditorBusyGuard busy(host);
    // The undo point is taken before anything is tried, so a move that shifts nothing still leaves
    // one.
    state.BackupRadius();
    const bool boxShown = state.SelectShape.Visible;
    bool moved = false;
    if (state.ApplyChangeCheck[0] == 1)
        moved = shiftPoints(state.TraceRadii, state.TraceAngles, state.TracePointSelected, boxShown, dx, dy, false);
    // shiftPoints is called before `|| moved`, so the shelf is shifted even when the trace has
    // already moved.
    if (state.ApplyChangeCheck[1] == 1 && state.ShelfRadii.size() >= 2)
        moved = shiftPoints(state.ShelfRadii, state.ShelfAngles, state.ShelfPointSelected, boxShown, dx, dy, true) ||
                moved;
    if (!moved)
        return;
    // The drill conversions and the box check work on the moved outline's measures.
    DrawTraceInBackGround(state, host);
    const int n = drillCount(state);
    for (int k = 1; k <= n; ++k) {
        if (state.CentreDrills[k].PreferredReferenceMethod == ReferenceCenter)
            host.CenterDrillDataChanged(k, true);
        else
            host.ShapeEdgeDrillDataChanged(k, true);
        if (!host.CheckDrillInsideBox(k))
            break;
    }
    host.RefreshShape();
}

void UpCmd_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    MoveShape(state, host, 0, 0.1);
}

void DnCmd_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    MoveShape(state, host, 0, -0.1);
}

void LeftCmd_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    MoveShape(state, host, -0.1, 0);
}

void RightCmd_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    MoveShape(state, host, 0.1, 0);
}

double ShapeRotationIncrement(const ShapeEditorState &state)
{
    const std::size_t n = state.TraceRadii.size();
    // A list with its own angles has no single spacing, so it turns by the fixed 0.25.
    if (state.IsTraceUnevenlySpaced() || n < static_cast<std::size_t>(app::MinTracePoints))
        return 0.25;
    // 240 points give 360 / 240 = 1.5 degrees, so one step moves the outline by exactly one place.
    return round12(360.0 / static_cast<double>(n));
}

double ShelfRotationIncrement(const ShapeEditorState &state)
{
    const std::size_t n = state.ShelfRadii.size();
    if (state.IsShelfUnevenlySpaced() || n < 2)
        return 0.25;
    return round12(360.0 / static_cast<double>(n));
}

double RotationStep(const ShapeEditorState &state)
{
    double step = 0.25;
    if (state.ApplyChangeCheck[0] == 1)
        step = ShapeRotationIncrement(state);
    else if (state.ApplyChangeCheck[1] == 1)
        step = ShelfRotationIncrement(state);
    return round12(step);
}

QString RotationValueText(const ShapeEditorState &state)
{
    const double step = RotationStep(state);
    return step > 0 ? numtext::shortest(step) + QStringLiteral("°") : QString();
}

void ShowRotationValue(const ShapeEditorState &state, ShapeEditorHost &host)
{
    host.SetLabelCaption(RotationValueLabel, RotationValueText(state));
}

void RotateOutline(ShapeEditorState &state, ShapeEditorHost &host, int direction)
{
    state.BackupRadius();
    app::BusyPointer pointer;
    // The step is taken once, from the lists before they change, and drives both the angle turns
    // and the drill turn.
    const double step = RotationStep(state);
    if (state.ApplyChangeCheck[0] == 1) {
        // An evenly spaced trace chose the step as 360 / N, so moving its radii one place turns it
        // by exactly that step.
        if (state.IsTraceUnevenlySpaced())
            turnAngles(state.TraceRadii, state.TraceAngles, step, direction);
        else
            shiftPlaces(state.TraceRadii, direction);
    }
    if (state.ApplyChangeCheck[1] == 1) {
        if (state.IsShelfUnevenlySpaced())
            turnAngles(state.ShelfRadii, state.ShelfAngles, step, direction);
        else if (state.ShelfRadii.size() >= 12)
            shiftPlaces(state.ShelfRadii, direction);
    }
    if (state.ApplyChangeCheck[2] == 1) {
        // The turned outline is measured before any feature is re-derived from it.
        DrawTraceInBackGround(state, host);
        const int n = drillCount(state);
        for (int k = 1; k <= n; ++k) {
            // RotateHole gets the step with the opposite sign to the direction: a left click (+1)
            // passes -step.
            mod_ConvertDrillPoints::RotateHole(0, state.CentreDrills[k], state.EdgeDrills[k], state.BoxDrills[k],
                                               direction > 0 ? -step : step);
            host.CenterDrillDataChanged(k, false);
        }
    } else if (state.ApplyChangeCheck[0] == 1) {
        // The holes stay where they are drawn: the records sent for them are
        // measured again on the turned outline.
        DrawTraceInBackGround(state, host);
        for (int k = 1; k <= drillCount(state); ++k)
            host.CenterDrillDataChanged(k, true);
    }
    // With no box ticked, only the drill features are redrawn.
    if (state.ApplyChangeCheck[0] == 1 || state.ApplyChangeCheck[1] == 1 || state.ApplyChangeCheck[2] == 1)
        host.RefreshShape();
    else
        host.DrawDrillFeatures();
}

void ImageLeft_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    RotateOutline(state, host, 1);
}

void ImageRight_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    RotateOutline(state, host, -1);
}
