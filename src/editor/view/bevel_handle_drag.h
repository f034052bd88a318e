#pragma once
// The grips of the selected edge-finish segment on the magnified picture: the
// outer ends of its two axis lines, hit tested at a press and dragged around
// the lens centre to change the segment's start or end angle.
//
// Positions are picture units from the top-left corner, Y downward.

#include "editor/view/handle_layout.h"

class ShapeEditorHost;
class ShapeEditorState;

// True when (x, y) lies within 5 units in X and in Y of the outer end of
// `axisLine` (border included). `dragging` takes the result; a hidden axis
// line also hides `marker`.
bool IsOverBevelHandle(const LayoutLine &axisLine, HandleShape &marker, bool &dragging, double x, double y);

// Turns the start (`start` true) or the end of the selected segment to the
// direction of (x, y) seen from the line's inner end. A span of 1 degree or
// less beeps and changes nothing; otherwise the line's outer end and the
// marker follow the pointer, the angle is stored to 2 decimals and the
// segment panel is refreshed. No undo point: the caller merges at release.
void DragBevelHandle(ShapeEditorState &state, ShapeEditorHost &host, bool start, LayoutLine &axisLine,
                     HandleShape &marker, double x, double y);
