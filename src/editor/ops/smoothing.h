#pragma once
// Outline smoothing of the shape editor: three-point averaging of the trace or
// the shelf, plain or leaving corners alone, the blend at the shelf ends and
// the blend of a selected stretch. None of these takes an undo point or
// redraws unless said: the command around them does.

#include "editor/core/shape_editor_state.h"

class ShapeEditorHost;

// Smooths the trace in place while "Shape" is checked and the trace has at
// least 5 points. Passes of 0 or less take the "Smooth" slider. With
// selectedOnly each pass smooths only the points whose position lies in the
// selection box. During a calibration scan: "Shape" checked, selectedOnly set
// false, 10 passes. A whole smoothing of a trace with its own angles beeps once
// per pass.
void SmoothTrace(ShapeEditorState &state, ShapeEditorHost &host, int passes, bool &selectedOnly);
// The same passes over every point of an outline of its own (a search's
// result before it becomes the editor's): fewer than 5 points, or passes of 0
// or less, change nothing.
void SmoothOutline(std::vector<double> &radii, std::vector<double> &angles, int passes);
// The corner-keeping passes of SmartSmoothShape over an outline of its own,
// with the corner limit in the radii's unit.
void SmartSmoothOutline(std::vector<double> &radii, std::vector<double> &angles, int passes, double cornerLimit);
// Whether point i of a closed outline of evenly spaced radii (at least 5) is
// a corner the corner-keeping passes leave in its place, `limit` in the
// radii's unit: the wall of a step, or where two straight sides meet.
bool IsOutlineCorner(const std::vector<double> &radii, std::size_t i, double limit);
// The shelf twin under "Shelf": a point next to a gap, or in one, keeps its place.
void SmoothShelf(ShapeEditorState &state, int passes, bool &selectedOnly);
// The point between its two neighbours (index 0 previous, 1 itself, 2 next),
// averaged in X/Y: writes the new radius and angle (0 up to 360), or nothing
// when one of the radii is 0 or less.
void SmoothPolarPoint(const double radii[3], const double angles[3], double &radius, double &angle);

// Smoothing that keeps corners: a point whose radius and both neighbours' all
// stand farther than Slider1 / 100 mm from their mean keeps its place. Passes
// of 0 or less make one pass. Fewer than 5 points: nothing changes.
void SmartSmoothShape(ShapeEditorState &state, int passes, bool selectedOnly);
void SmartSmoothShelf(ShapeEditorState &state, int passes, bool selectedOnly);

// Blends the trace at every end of a shelf segment (30 passes in a 5 x 4 mm box
// centred on the end), with one undo point, then parks the selection box. A
// shelf of fewer than 11 points becomes no shelf instead (no undo point).
void AutoBlend(ShapeEditorState &state, ShapeEditorHost &host);
// Turns the trace points in the selection box into a straight run between the
// points on both sides, and removes the shelf points in the box; the shelf
// points next to a removed run take the trace radius there.
void BlendSelectedPoints(ShapeEditorState &state);
