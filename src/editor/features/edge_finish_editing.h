#pragma once
// Editing the selected edge-finish segment: the "Edge Finish" panel, turning,
// lengthening and shortening, typed angles, the colour legend's commands and
// the two drag handles on the magnified picture. Every change of a segment's
// angles ends with the merge of overlapping segments.

#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_state.h"
#include "editor/view/point_readout.h"

#include <QString>

#include <vector>

class QPainter;
class ShapeEditorHost;

// What the "Edge Finish" tab shows, and the boxes its commands read.
struct EdgeFinishPanel {
    bool TabVisible = false; // the "Edge Finish" tab of SSTab1
    QString EdgeFinishCountLabel;
    int EdgeTypeOption = -1; // 0 "Bevel", 1 "Groove"; -1 none set yet
    QString BevelStartAngletxt = QStringLiteral("0");
    QString BevelEndAngletxt = QStringLiteral("0");
    bool ApplyToBevelStartCheck = true;
    bool ApplyToBevelEndCheck = true;
    bool BevelMovementSpeedCheck = false; // "10x"
};

// The legend labels (BevelLabel elements).
enum BevelLabelIndex {
    LegendBevel = 0,
    LegendRimless = 1,
    LegendGroove = 2,
    LegendGroovedBevel = 3,
    LegendShelf = 4
};
// The panel's buttons (BevelCommand elements).
enum BevelCommandIndex {
    BevelIncreaseLength = 0,
    BevelDecreaseLength = 1,
    BevelSelectNext = 2,
    BevelDelete = 3
};

// The selected segment; null when none is selected or the number names no entry.
EdgeFinishSegment *SelectedBevelSegment(ShapeEditorState &state);
const EdgeFinishSegment *SelectedBevelSegment(const ShapeEditorState &state);

// Fills the panel from the selected segment (the angle boxes only when
// `PreventAngleRefresh`); with none selected hides the tab and the handles.
void ShowSelectedBevelFeature(const ShapeEditorState &state, EdgeFinishPanel &panel, BevelHandles &handles,
                              bool PreventAngleRefresh);
// The next segment, wrapping to the first; nothing on an empty list.
void SelectNextBevelSegment(ShapeEditorState &state);
// One correction each way: +360 below 0, then -360 at 360 or more.
double NormalizeDegrees(double angle);
// Moves the ends the "Apply to" boxes choose by one step (10 with "10x"):
// lengthening falls back to the full circle, shortening to 1 degree at the
// old start. Takes an undo point even when nothing changes, then merges.
void IncreaseBevelSegmentLength(ShapeEditorState &state, const EdgeFinishPanel &panel);
void DecreaseBevelSegmentLength(ShapeEditorState &state, const EdgeFinishPanel &panel);
// BevelCommand(index): increase, decrease, select next, delete; then redraws.
void BevelCommand_Click(ShapeEditorState &state, ShapeEditorHost &host, const EdgeFinishPanel &panel,
                        int index);
// Turns the selected segment counter-clockwise (Rotate) or clockwise
// (RotateRotate) by one step, merges and redraws.
void BevelSegmentRotate_Click(ShapeEditorState &state, ShapeEditorHost &host, const EdgeFinishPanel &panel);
void BevelSegmentRotateRotate_Click(ShapeEditorState &state, ShapeEditorHost &host,
                                    const EdgeFinishPanel &panel);
// A new start (end) angle through the keypad. Accepted when the span to the
// other box's value stays above 1 degree (undo point, box and segment);
// refused with a beep. Both merge and redraw.
void BevelStartAngletxt_GotFocus(ShapeEditorState &state, ShapeEditorHost &host, EdgeFinishPanel &panel);
void BevelEndAngletxt_GotFocus(ShapeEditorState &state, ShapeEditorHost &host, EdgeFinishPanel &panel);
// The legend's commands: "Bevel" and "Groove" over the selection box or on
// the selected segment's type, "Rimless" cuts the box or deletes the
// selected segment; the others do nothing. `handleCentres` are the outline
// handles' centres for a segment over the box.
void BevelLabel_Click(ShapeEditorState &state, ShapeEditorHost &host, int index,
                      const std::vector<ScreenPoint> &handleCentres);

// Hit tests of the grips at the outer ends of the axis lines (5 pixels each
// way, border included); they set or clear DraggingBevelStart (End). A
// hidden axis line also hides its marker.
bool IsOverBevelStartHandle(ShapeEditorState &state, BevelHandles &handles, double x, double y);
bool IsOverBevelEndHandle(ShapeEditorState &state, BevelHandles &handles, double x, double y);
// Moves the start (end) of the selected segment to the pointer's direction
// from the centre; the line end and marker follow the pointer. A span of 1
// degree or less beeps and changes nothing. No undo point, no merge.
void DragBevelStart(ShapeEditorState &state, ShapeEditorHost &host, BevelHandles &handles, double x,
                    double y);
void DragBevelEnd(ShapeEditorState &state, ShapeEditorHost &host, BevelHandles &handles, double x, double y);

// The arc of the circle about (X, Y) from StartAngle counter-clockwise to
// EndAngle (degrees, picture Y downward), with a line from the centre to each
// end whose angle is above 0. The colour is a colour number.
void DrawArc(QPainter &MyObject, double X, double Y, double CRadius, long CColor, double StartAngle,
             double EndAngle);
