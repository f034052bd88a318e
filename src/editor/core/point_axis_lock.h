#pragma once
// The point-axis lock boxes "Lock Shape Point Axis" (0) and "Lock Shelf Point
// Axis" (1). Set, a dragged point keeps its angle; an evenly spaced list keeps
// its box set unless the user converts it to a list with its own angles.

#include "editor/core/shape_editor_state.h"

#include <array>
#include <vector>

class ShapeEditorHost;

// The angles of `count` evenly spaced points, k * 360 / count rounded to 12 places.
std::vector<double> EvenAngleList(std::size_t count);

// Sets the box of each evenly spaced list (1 set); never clears one.
void LockAxisForEvenData(const ShapeEditorState &state, std::array<int, 2> &boxes);

// The user clicked box `index`, which now shows `checkedNow`. Clearing the box
// of an evenly spaced list asks to give it its own angles: Yes converts it
// (one undo point, redraw), any other answer sets the box again. Returns
// whether the box ends set.
bool LockAxisCheck_Click(ShapeEditorState &state, ShapeEditorHost &host, int index, bool checkedNow);
