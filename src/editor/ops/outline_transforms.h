#pragma once
// Moving and rotating the outline, the shelf and the drill features of the
// shape editor, as the "Apply Next Change to:" boxes choose.

#include "editor/core/shape_editor_state.h"

#include <QString>

class ShapeEditorHost;

// Shifts by (dx, dy) mm the trace under "Shape" and the shelf under "Shelf":
// the flagged points while the selection box shows, every point otherwise.
// One undo point per call (none for a trace under 4 points); when something
// moved, the outline is measured again, every drill feature re-derived by its
// preferred reference and checked against the box (the first refusal ends
// the loop), and the view redrawn. Runs under the busy guard.
void MoveShape(ShapeEditorState &state, ShapeEditorHost &host, double dx, double dy);
// The move buttons of "Move Lens/Shelf": 0.1 mm up, down, left, right.
void UpCmd_Click(ShapeEditorState &state, ShapeEditorHost &host);
void DnCmd_Click(ShapeEditorState &state, ShapeEditorHost &host);
void LeftCmd_Click(ShapeEditorState &state, ShapeEditorHost &host);
void RightCmd_Click(ShapeEditorState &state, ShapeEditorHost &host);

// Rotation steps in degrees, rounded to 12 places: 0.25 for a list with its
// own angles (and a trace under 4 points, a shelf under 2), else one point
// spacing 360 / N.
double ShapeRotationIncrement(const ShapeEditorState &state);
double ShelfRotationIncrement(const ShapeEditorState &state);
// The step of one click: the trace's under "Shape", else the shelf's under
// "Shelf", else 0.25.
double RotationStep(const ShapeEditorState &state);
// The readout under the rotate buttons: the step and "°"; empty when the step is not above 0.
QString RotationValueText(const ShapeEditorState &state);
// Writes the readout into LabelArray(21).
void ShowRotationValue(const ShapeEditorState &state, ShapeEditorHost &host);
inline constexpr int RotationValueLabel = 21;

// One click of the rotate buttons: ImageLeft turns counter-clockwise
// (direction +1), ImageRight clockwise (-1). Own angles turn by the step
// (wrapping into 0..360, re-sorted after a right turn); evenly spaced radii
// move one place (a shelf only from 12 points on). Under "Drill" the features
// turn by the step and are re-derived from their centre records.
void RotateOutline(ShapeEditorState &state, ShapeEditorHost &host, int direction);
void ImageLeft_Click(ShapeEditorState &state, ShapeEditorHost &host);
void ImageRight_Click(ShapeEditorState &state, ShapeEditorHost &host);
