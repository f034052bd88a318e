/*
 * Edits the edge-finish segments of the shape, which are kept 1-based in EdgeFinishSegments with
 * entry 0 not used; SelectedSegment picks one. Keypad entry, turning, length steps and legend
 * commands each take an undo point (BackupRadius) before writing, then merge overlapping segments
 * and redraw. Segment pointers are fetched again after the keypad closes and after each undo point
 * instead of being kept. Drags on the axis-line grips write the angle directly, with no undo point
 * and no merge. DrawArc paints one segment's arc and its end radii.
 */
#include "editor/features/edge_finish_editing.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/shape_editor_host.h"
#include "editor/features/edge_finish_segments.h"
#include "trace/angle_geometry.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using mod_Quarn_Angles::AngleDifference;

namespace
{

// EdgeType values, compared with the segment's text field.
const QString Bevel = QStringLiteral("1");
const QString Rimless = QStringLiteral("2");
const QString Groove = QStringLiteral("3");

// Degrees per click: 10 with the "10x" box, else 1.
double step(const EdgeFinishPanel &panel)
{
    return panel.BevelMovementSpeedCheck ? 10.0 : 1.0;
}

// A typed angle brought into [0, 360): the keypad allows up to 6 characters,
// more than one turn either way.
double wrapTyped(double angle)
{
    // NaN or infinity becomes 0.
    if (!std::isfinite(angle))
        return 0;
    // fmod keeps the sign, so -725 gives -5 and then 355, and 725 gives 5. fmod(-360, 360) is -0,
    // which NormalizeDegrees leaves alone; adding 0.0 turns it into +0.
    return NormalizeDegrees(std::fmod(angle, 360.0)) + 0.0; // + 0.0: no -0
}

enum class End { Start, Finish };

void enterAngle(ShapeEditorState &state, ShapeEditorHost &host, EdgeFinishPanel &panel, End end)
{
    EdgeFinishSegment *segment = SelectedBevelSegment(state);
    if (!segment)
        return;
    QString &box = end == End::Start ? panel.BevelStartAngletxt : panel.BevelEndAngletxt;
    // The span is checked against the other box's text, not against the stored angle.
    const double other =
        numtext::leadingNumber(end == End::Start ? panel.BevelEndAngletxt : panel.BevelStartAngletxt);
    // Sign allowed, up to 6 characters.
    app::KeypadExchange = app::KeypadEntry{box, -1, 6, QStringLiteral("###.00")};
    host.ShowKeypad();
    double v = wrapTyped(numtext::leadingNumber(app::KeypadExchange.Value));
    // An end of 360 is stored as 0.
    if (end == End::Finish && v == 360)
        v = 0;
    // Both cases measure from start to end: the typed value is the start or the end, and the other
    // box supplies the opposite end.
    const double span = end == End::Start ? AngleDifference(v, other) : AngleDifference(other, v);
    // Events ran while the keypad was open: a refused change's undo may have replaced the list.
    segment = SelectedBevelSegment(state);
    // A refused value leaves both the box text and the segment unchanged, but the merge and redraw
    // still run.
    if (segment && span > 1 && span <= 360) {
        state.BackupRadius();
        segment = SelectedBevelSegment(state);
        // The box shows the wrapped value, so a typed 370 reads "10".
        box = numtext::shortest(v);
        (end == End::Start ? segment->StartAngle : segment->EndAngle) = v;
    } else {
        host.Beep();
    }
    CombineOverlappingBevelSegments(state);
    host.RefreshShape();
}

void rotate(ShapeEditorState &state, ShapeEditorHost &host, double by)
{
    if (!SelectedBevelSegment(state))
        return;
    state.BackupRadius();
    EdgeFinishSegment *segment = SelectedBevelSegment(state);
    // With both angles in [0, 360) and a step of at most 10, one correction suffices: 355 + 10
    // gives 5.
    segment->StartAngle = NormalizeDegrees(segment->StartAngle + by);
    segment->EndAngle = NormalizeDegrees(segment->EndAngle + by);
    CombineOverlappingBevelSegments(state);
    host.RefreshShape();
}

// Moves the chosen ends outward by `grow` degrees (inward when negative).
// Lengthening past the full circle gives the full circle; shortening past
// 1 degree gives 1 degree; both at the old start. Undo point, then merge.
void changeLength(ShapeEditorState &state, const EdgeFinishPanel &panel, double grow)
{
    const EdgeFinishSegment *segment = SelectedBevelSegment(state);
    if (!segment)
        return;
    // The start is kept for the fallback, because the Apply boxes may already have moved s.
    const double s0 = segment->StartAngle;
    const double oldSpan = AngleDifference(segment->StartAngle, segment->EndAngle);
    double s = segment->StartAngle;
    double e = segment->EndAngle;
    if (panel.ApplyToBevelStartCheck)
        s = NormalizeDegrees(s - grow);
    if (panel.ApplyToBevelEndCheck)
        e = NormalizeDegrees(e + grow);
    const double span = AngleDifference(s, e);
    const bool lengthening = grow > 0;
    // A span that shrinks while lengthening, or grows while shortening, means the ends passed each
    // other. For example, a segment starting at 10 falls back to 10 to 10 (NormalizeDegrees(370)),
    // which is the full circle, or to 10 to 11 when shortening.
    if (lengthening ? span > 360 || span < oldSpan : span < 1 || span > oldSpan) {
        s = s0;
        e = NormalizeDegrees(s0 + (lengthening ? 360 : 1));
    }
    state.BackupRadius();
    EdgeFinishSegment *stored = SelectedBevelSegment(state);
    stored->StartAngle = s;
    stored->EndAngle = e;
    CombineOverlappingBevelSegments(state);
}

// The flag takes the hit result, so a miss also ends a drag.
bool isOverHandle(bool &dragging, const LayoutLine &line, HandleShape &marker, double x, double y)
{
    if (!line.Visible) {
        dragging = false;
        marker.Visible = false;
        return false;
    }
    // A box 5 pixels each way around the line's outer end (X2, Y2).
    dragging = std::abs(line.X2 - x) <= 5 && std::abs(line.Y2 - y) <= 5;
    return dragging;
}

void drag(ShapeEditorState &state, ShapeEditorHost &host, LayoutLine &line, HandleShape &marker, End end,
          double x, double y)
{
    EdgeFinishSegment *segment = SelectedBevelSegment(state);
    if (!segment)
        return;
    double a = 0;
    // Both Y values are negated so the angle is measured with Y upward, matching the stored
    // counter-clockwise angles.
    mod_twain_Config::DistanceAndAngle(line.X1, -line.Y1, x, -y, a);
    const double span =
        end == End::Start ? AngleDifference(a, segment->EndAngle) : AngleDifference(segment->StartAngle, a);
    // A refused drag leaves the line end and the marker where they were.
    if (span <= 1 || span > 360) {
        host.Beep();
        return;
    }
    line.X2 = x;
    line.Y2 = y;
    marker.Left = x - marker.Width / 2;
    marker.Top = y - marker.Height / 2;
    (end == End::Start ? segment->StartAngle : segment->EndAngle) = numtext::roundTo(a, 2);
    host.ShowSelectedBevelFeature(false);
}

} // namespace

EdgeFinishSegment *SelectedBevelSegment(ShapeEditorState &state)
{
    // Valid numbers run from 1 to size - 1; 0 and negative numbers select nothing.
    const int i = state.SelectedSegment;
    return i >= 1 && i < int(state.EdgeFinishSegments.size()) ? &state.EdgeFinishSegments[i] : nullptr;
}

const EdgeFinishSegment *SelectedBevelSegment(const ShapeEditorState &state)
{
    const int i = state.SelectedSegment;
    return i >= 1 && i < int(state.EdgeFinishSegments.size()) ? &state.EdgeFinishSegments.at(i) : nullptr;
}

void ShowSelectedBevelFeature(const ShapeEditorState &state, EdgeFinishPanel &panel, BevelHandles &handles,
                              bool PreventAngleRefresh)
{
    const EdgeFinishSegment *segment = SelectedBevelSegment(state);
    if (!segment) {
        panel.TabVisible = false;
        HideBevelHandles(handles);
        return;
    }
    if (PreventAngleRefresh) {
        panel.BevelStartAngletxt = numtext::shortest(segment->StartAngle);
        panel.BevelEndAngletxt = numtext::shortest(segment->EndAngle);
    }
    // Any other type, such as Rimless, leaves the option as it was.
    if (segment->EdgeType == Bevel)
        panel.EdgeTypeOption = 0;
    else if (segment->EdgeType == Groove)
        panel.EdgeTypeOption = 1;
    // Entry 0 is not counted, so a list of size 4 with segment 2 selected reads "segment 2 of 3".
    panel.EdgeFinishCountLabel = modTranslate::Translate(QStringLiteral("Edge finish segment")) +
                                 QLatin1Char(' ') + QString::number(state.SelectedSegment) +
                                 QLatin1Char(' ') + modTranslate::Translate(QStringLiteral("of")) +
                                 QLatin1Char(' ') + QString::number(state.EdgeFinishSegments.size() - 1);
    panel.TabVisible = true;
}

void SelectNextBevelSegment(ShapeEditorState &state)
{
    const int n = int(state.EdgeFinishSegments.size()) - 1;
    if (n < 1)
        return;
    // With n = 3, segment 3 wraps to 1, and a selection of 0 or -1 moves to 1.
    const int next = std::max(state.SelectedSegment, 0) + 1;
    state.SelectedSegment = next > n ? 1 : next;
}

double NormalizeDegrees(double angle)
{
    // Only one turn is corrected, so 725 gives 365; callers keep inputs within a turn of the
    // range.
    if (angle < 0)
        angle += 360;
    if (angle >= 360)
        angle -= 360;
    return angle;
}

void IncreaseBevelSegmentLength(ShapeEditorState &state, const EdgeFinishPanel &panel)
{
    changeLength(state, panel, step(panel));
}

void DecreaseBevelSegmentLength(ShapeEditorState &state, const EdgeFinishPanel &panel)
{
    changeLength(state, panel, -step(panel));
}

void BevelCommand_Click(ShapeEditorState &state, ShapeEditorHost &host, const EdgeFinishPanel &panel,
                        int index)
{
    switch (index) {
    case BevelIncreaseLength:
        IncreaseBevelSegmentLength(state, panel);
        break;
    case BevelDecreaseLength:
        DecreaseBevelSegmentLength(state, panel);
        break;
    case BevelSelectNext:
        SelectNextBevelSegment(state);
        break;
    case BevelDelete:
        DeleteSelectedBevelSegment(state);
        break;
    default:
        break;
    }
    // Redraws for every index, unknown ones included.
    host.RefreshShape();
}

void BevelSegmentRotate_Click(ShapeEditorState &state, ShapeEditorHost &host, const EdgeFinishPanel &panel)
{
    rotate(state, host, step(panel));
}

void BevelSegmentRotateRotate_Click(ShapeEditorState &state, ShapeEditorHost &host,
                                    const EdgeFinishPanel &panel)
{
    rotate(state, host, -step(panel));
}

void BevelStartAngletxt_GotFocus(ShapeEditorState &state, ShapeEditorHost &host, EdgeFinishPanel &panel)
{
    enterAngle(state, host, panel, End::Start);
}

void BevelEndAngletxt_GotFocus(ShapeEditorState &state, ShapeEditorHost &host, EdgeFinishPanel &panel)
{
    enterAngle(state, host, panel, End::Finish);
}

void BevelLabel_Click(ShapeEditorState &state, ShapeEditorHost &host, int index,
                      const std::vector<ScreenPoint> &handleCentres)
{
    // A visible selection box takes precedence over the selected segment: the legend then adds a
    // segment over it.
    const bool box = state.SelectShape.Visible;
    if (!box && !SelectedBevelSegment(state))
        return;
    switch (index) {
    case LegendBevel:
    case LegendGroove: {
        const QString &type = index == LegendBevel ? Bevel : Groove;
        if (box) {
            state.BackupRadius();
            AddNewBevelSegment(state, host, type, handleCentres);
        } else if (SelectedBevelSegment(state)->EdgeType != type) {
            state.BackupRadius();
            SelectedBevelSegment(state)->EdgeType = type;
        }
        break;
    }
    case LegendRimless:
        state.BackupRadius();
        if (box)
            AddNewBevelSegment(state, host, Rimless, handleCentres);
        else
            DeleteSelectedBevelSegment(state);
        break;
    // LegendGroovedBevel, LegendShelf and unknown indexes return without redrawing.
    default:
        return;
    }
    host.RefreshShape();
}

bool IsOverBevelStartHandle(ShapeEditorState &state, BevelHandles &handles, double x, double y)
{
    return isOverHandle(state.DraggingBevelStart, handles.BevelAxisLine[0], handles.BevelStartMarker, x, y);
}

bool IsOverBevelEndHandle(ShapeEditorState &state, BevelHandles &handles, double x, double y)
{
    return isOverHandle(state.DraggingBevelEnd, handles.BevelAxisLine[1], handles.BevelEndMarker, x, y);
}

void DragBevelStart(ShapeEditorState &state, ShapeEditorHost &host, BevelHandles &handles, double x, double y)
{
    drag(state, host, handles.BevelAxisLine[0], handles.BevelStartMarker, End::Start, x, y);
}

void DragBevelEnd(ShapeEditorState &state, ShapeEditorHost &host, BevelHandles &handles, double x, double y)
{
    drag(state, host, handles.BevelAxisLine[1], handles.BevelEndMarker, End::Finish, x, y);
}

void DrawArc(QPainter &MyObject, double X, double Y, double CRadius, long CColor, double StartAngle,
             double EndAngle)
{
    // The sum is not finite when any argument is NaN or infinite; a radius of 0 or less draws
    // nothing.
    if (!std::isfinite(X + Y + CRadius + StartAngle + EndAngle) || CRadius <= 0)
        return;
    const double start = wrapTyped(StartAngle);
    // Equal ends draw the full circle; start 350 and end 10 give -340, then 20.
    double span = wrapTyped(EndAngle) - start;
    if (span <= 0)
        span += 360;
    const QRectF circle(X - CRadius, Y - CRadius, 2 * CRadius, 2 * CRadius);
    MyObject.save();
    MyObject.setPen(QPen(mod_Quarn_Config::colorFromNumber(CColor), 0));
    MyObject.setBrush(Qt::NoBrush);
    // Qt takes angles in sixteenths of a degree, counted counter-clockwise from the positive X
    // axis.
    MyObject.drawArc(circle, int(std::lround(start * 16)), int(std::lround(span * 16)));
    // The angles are handed over negated, and a negative angle draws the radius to its end.
    const double radians = mod_Quarn_Config::RadiansPerDegree();
    for (const double a : {StartAngle, EndAngle})
        if (a > 0)
            MyObject.drawLine(QPointF(X, Y), QPointF(X + CRadius * std::cos(a * radians),
                                                     Y - CRadius * std::sin(a * radians)));
    MyObject.restore();
}
