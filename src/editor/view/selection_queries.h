#pragma once
// Queries on the selection flags of the last selection pass. An unsized flag
// list selects nothing.

#include "editor/core/shape_editor_state.h"

bool AreTracePointsInRange(const ShapeEditorState &state);
bool AreShelfPointsInRange(const ShapeEditorState &state);
// Either of the two, the trace asked first.
bool ArePointsInRange(const ShapeEditorState &state);

#include <QString>

// The number of selected trace points (0 before the first selection pass).
int CountTracePointsInRange(const ShapeEditorState &state);
// A selected shelf point above 0 with a neighbour of exactly 0, looked for
// from index 1 to the last but one: the first and last index never count and
// nothing wraps.
bool IsShelfEndPointInRange(const ShapeEditorState &state);

// The pointer readout at (x, y) on a picture of the given size:
// "(r; Ø:a)" LF "(X,Y)" in millimetres and degrees from the picture's centre.
QString CursorPositionText(const ShapeEditorState &state, double x, double y, double pictureWidth,
                           double pictureHeight);
