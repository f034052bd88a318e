/*
 * Edits drill features from the editor's context menu and drill panel: it adds a hole or rectangle
 * at the right-click point, switches the rectangle shape on, and deletes, moves, rotates and
 * resizes the selected feature. Each edit takes an undo point through BackupRadius and changes
 * CentreDrills at SelectedDrill. It then calls CenterDrillDataChanged to re-derive the feature and
 * redraws the features. EdgeDrills and BoxDrills are appended and removed together with
 * CentreDrills, so the three lists keep one length. In the move, rotate and resize commands the
 * busy guard sits in an inner scope, so it ends before the re-derive and redraw.
 */
#include "editor/features/drill_commands.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "drill/drill_conversions.h"
#include "editor/core/shape_editor_host.h"
#include "editor/features/drill_display.h"
#include "editor/features/drill_references.h"
#include "trace/angle_geometry.h"
#include "trace/value_lists.h"

#include <algorithm>
#include <cmath>

using modTranslate::Translate;

namespace
{

// Widths in millimetres: 1.5 for a new feature, 1.0 when a feature with no width becomes a
// rectangle, and 0.8 as the floor when shrinking.
constexpr double NewFeatureWidth = 1.5;
constexpr double RectangleWidth = 1.0;
constexpr double LeastWidth = 0.8;

// Indexes CentreDrills directly, so SelectedDrill must be a valid index of that list.
DrillFeature &selected(ShapeEditorState &state)
{
    return state.CentreDrills[state.SelectedDrill];
}

double number(const QString &text)
{
    return numtext::leadingNumber(text, true);
}

// Re-derives the selected feature with the box check, then redraws and shows it.
void rederive(ShapeEditorState &state, ShapeEditorHost &host, bool show = true)
{
    CenterDrillDataChanged(state, host, state.SelectedDrill, false);
    host.DrawDrillFeatures();
    if (show)
        host.ShowSelectedDrillFeature();
}

void orderSelected(ShapeEditorState &state)
{
    const int s = state.SelectedDrill;
    // Orders the ends of the selected feature in all three parallel lists at once.
    mod_ConvertDrillPoints::OrderHoleEnds(state.CentreDrills[s], state.EdgeDrills[s], state.BoxDrills[s]);
}

bool isRoundHole(const DrillFeature &f)
{
    // Uses exact equality: a round hole has both of its ends on one point.
    return f.StartX == f.EndX && f.StartY == f.EndY;
}

// Puts both ends of a slot at `distance` from their midpoint, each in its own direction.
void setHalfLength(DrillFeature &f, double distance)
{
    const double mx = (f.StartX + f.EndX) / 2, my = (f.StartY + f.EndY) / 2;
    double sx, sy, ex, ey;
    mod_Quarn_NewOMAcode::PointAlongLine(mx, my, f.StartX, f.StartY, distance, sx, sy);
    mod_Quarn_NewOMAcode::PointAlongLine(mx, my, f.EndX, f.EndY, distance, ex, ey);
    f.StartX = sx, f.StartY = sy, f.EndX = ex, f.EndY = ey;
}

double halfLength(const DrillFeature &f)
{
    double angle = 0;
    // Returns the distance from the midpoint to the end; the angle output is not used.
    return mod_twain_Config::DistanceAndAngle((f.StartX + f.EndX) / 2, (f.StartY + f.EndY) / 2, f.EndX, f.EndY,
                                              angle);
}

} // namespace

void AddDrillFeature(ShapeEditorState &state, ShapeEditorHost &host, bool rectangle, const DrillPanelTexts &panel)
{
    // When the current record id reads as a negative number, nothing is added and a warning is
    // shown.
    if (numtext::leadingNumber(app::CurrentRecordId) < 0) {
        ShowDrillNeedsSavedShapeWarning(host);
        return;
    }
    state.BackupRadius();
    // A scale of 0 or less is replaced by 1, so the division below always has a positive divisor.
    const double scale = state.ViewScale > 0 ? state.ViewScale : 1.0;
    // Converts the click to millimetres from the picture centre with Y flipped; for example, width
    // 800, scale 10 and click x 500 give (500 - 400) / 10 = 10 mm.
    const double x = (state.RightClickX - state.MagnifiedWidth / 2.0) / scale;
    const double y = -(state.RightClickY - state.MagnifiedHeight / 2.0) / scale;
    DrillFeature f;
    f.Rectangle = rectangle;
    f.StartX = f.EndX = numtext::roundTo(x, 2);
    f.StartY = f.EndY = numtext::roundTo(y, 2);
    // Panel values are used only when the panel's rectangle choice matches the kind of feature
    // being added.
    const bool fromPanel = rectangle == panel.RectangleChecked;
    if (fromPanel) {
        f.Diameter = number(panel.Width);
        f.Depth = number(panel.Depth);
        f.LatAngle = number(panel.LatAngle);
        f.VertAngle = number(panel.VertAngle);
        if (rectangle) {
            // The rectangle's size comes from the panel box extents, measured right and down from
            // the click; these ends are not rounded.
            f.EndX = x + std::fabs(number(panel.Box[0]) - number(panel.Box[2]));
            f.EndY = y - std::fabs(number(panel.Box[1]) - number(panel.Box[3]));
        }
    } else if (!rectangle) {
        f.Diameter = NewFeatureWidth;
    }
    // A width of 0, below 0, or NaN falls back to 1.5, and a rectangle then becomes a 1.5 mm
    // square.
    if (!(f.Diameter > 0.0)) {
        f.Diameter = NewFeatureWidth;
        if (rectangle) {
            f.EndX = f.StartX + NewFeatureWidth;
            f.EndY = f.StartY - NewFeatureWidth;
        }
    }
    if (f.Depth < 0)
        f.Depth = 0;
    f.PreferredReferenceMethod = ReferenceShapeEdge;
    // Appended to all three lists so the indices stay aligned; the new feature gets the last
    // index.
    state.CentreDrills.append(f);
    state.EdgeDrills.append(DrillFeature());
    state.BoxDrills.append(DrillFeature());
    state.SelectedDrill = int(state.CentreDrills.size()) - 1;
    host.DrawDrillFeatures();
    CenterDrillDataChanged(state, host, state.SelectedDrill, false);
    host.ShowSelectedDrillFeature();
}

void DrillRectangleCheck_Click(ShapeEditorState &state, ShapeEditorHost &host, bool checked)
{
    if (!HasSelectedDrill(state))
        return;
    // A click raised while FormLoading is set only clears that flag and changes nothing.
    if (state.FormLoading) {
        state.FormLoading = false;
        return;
    }
    state.BackupRadius();
    DrillFeature &f = selected(state);
    f.Rectangle = checked;
    if (checked) {
        if (!(f.Diameter > 0.0))
            f.Diameter = RectangleWidth;
        const double half = f.Diameter / 2;
        // An axis with no extent is spread by half the width; for example, a round hole at (5, 2)
        // of width 1 becomes Start (4.5, 2.5) and End (5.5, 1.5).
        if (f.StartX == f.EndX) {
            f.StartX -= half;
            f.EndX += half;
        }
        if (f.StartY == f.EndY) {
            f.StartY += half;
            f.EndY -= half;
        }
    }
    rederive(state, host);
}

void DeleteSelectedDrillFeature(ShapeEditorState &state, ShapeEditorHost &host)
{
    if (!HasSelectedDrill(state))
        return;
    // The same index is removed from each list so the three stay aligned.
    for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        list->remove(state.SelectedDrill);
    // -1 is written to mean that no feature is selected.
    state.SelectedDrill = -1;
    host.DrawDrillFeatures();
    host.ShowSelectedDrillFeature();
}

void MoveDrillFeature(ShapeEditorState &state, ShapeEditorHost &host, double dx, double dy)
{
    {
        EditorBusyGuard guard(host);
        host.ProcessEvents();
        state.BackupRadius();
        if (!HasSelectedDrill(state))
            return;
        DrillFeature &f = selected(state);
        f.StartX += dx;
        f.EndX += dx;
        f.StartY += dy;
        f.EndY += dy;
    }
    rederive(state, host);
}

void RotateDrillFeature(ShapeEditorState &state, ShapeEditorHost &host, double degrees)
{
    // Rectangles are not rotated.
    if (!HasSelectedDrill(state) || selected(state).Rectangle)
        return;
    {
        state.BackupRadius();
        EditorBusyGuard guard(host);
        host.ProcessEvents();
        DrillFeature &f = selected(state);
        const double mx = (f.StartX + f.EndX) / 2, my = (f.StartY + f.EndY) / 2;
        // Both ends turn about the midpoint by the same number of degrees.
        mod_Quarn_DB::RotatePoint(f.StartX, f.StartY, mx, my, degrees, f.StartX, f.StartY);
        mod_Quarn_DB::RotatePoint(f.EndX, f.EndY, mx, my, degrees, f.EndX, f.EndY);
    }
    rederive(state, host);
}

void DrillLarger(ShapeEditorState &state, ShapeEditorHost &host, double step)
{
    if (!HasSelectedDrill(state))
        return;
    orderSelected(state);
    {
        EditorBusyGuard guard(host);
        host.ProcessEvents();
        state.BackupRadius();
        DrillFeature &f = selected(state);
        f.Diameter += step;
        // A rectangle grows downward by lowering EndY.
        if (f.Rectangle)
            f.EndY -= step;
    }
    rederive(state, host);
}

void DrillSmaller(ShapeEditorState &state, ShapeEditorHost &host, double step)
{
    if (!HasSelectedDrill(state))
        return;
    {
        EditorBusyGuard guard(host);
        host.ProcessEvents();
        orderSelected(state);
        state.BackupRadius();
        DrillFeature &f = selected(state);
        // The width is floored at 0.8; for example, a width of 1.0 with a step of 0.5 becomes 0.8.
        f.Diameter = std::max(f.Diameter - step, LeastWidth);
        if (f.Rectangle) {
            // For a rectangle the height is floored too and Diameter follows it; for example,
            // StartY 2, EndY 0 and step 0.5 give EndY 0.5 and Diameter 1.5.
            f.EndY = std::min(f.EndY + step, f.StartY - LeastWidth);
            f.Diameter = f.StartY - f.EndY;
        }
    }
    rederive(state, host);
}

void DrillLonger(ShapeEditorState &state, ShapeEditorHost &host, double step)
{
    {
        EditorBusyGuard guard(host);
        host.ProcessEvents();
        state.BackupRadius();
        if (!HasSelectedDrill(state))
            return;
        DrillFeature &f = selected(state);
        // A rectangle lengthens to the right, and Diameter is reset to its height.
        if (f.Rectangle) {
            f.EndX += step;
            f.Diameter = f.StartY - f.EndY;
        } else if (isRoundHole(f)) {
            f.EndX += step;
        } else {
            // Both ends of a slot move out by step, so the total length grows by twice step.
            setHalfLength(f, std::fabs(halfLength(f)) + step);
        }
    }
    rederive(state, host, false);
}

void DrillShorter(ShapeEditorState &state, ShapeEditorHost &host, double step)
{
    {
        EditorBusyGuard guard(host);
        host.ProcessEvents();
        if (!HasSelectedDrill(state))
            return;
        state.BackupRadius();
        DrillFeature &f = selected(state);
        if (f.Rectangle) {
            // A rectangle's width cannot drop below 0.8.
            f.EndX = std::max(f.EndX - step, f.StartX + LeastWidth);
            f.Diameter = f.StartY - f.EndY;
        } else if (isRoundHole(f)) {
            // A round hole cannot be shortened.
            return;
        } else {
            // The half length is rounded to 2 places; at 0 or below, the slot collapses into a
            // round hole at its start point.
            const double half = numtext::roundTo(halfLength(f) - step, 2);
            if (half > 0) {
                setHalfLength(f, half);
            } else {
                f.EndX = f.StartX;
                f.EndY = f.StartY;
            }
        }
    }
    rederive(state, host, false);
}

double GetDrillStepMultiplier(bool speedChecked, const QString &speedCaption)
{
    // When the speed option is checked, the multiplier is the leading number of its caption;
    // otherwise it is 1.
    return speedChecked ? numtext::leadingNumber(speedCaption, true) : 1.0;
}

QString DrillRotateCaption(double m)
{
    // The caption shows twice the multiplier followed by a degree sign, so a multiplier of 2.5
    // gives a figure of 5.
    return Translate(QStringLiteral("Rotate")) + QLatin1Char(' ') + numtext::shortest(2 * m) + QChar(0x00B0);
}
