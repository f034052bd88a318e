#pragma once
// Where outline points stand on the magnified picture, and the selection-box
// test. The picture's centre is the lens centre; its Y grows downward.

#include "editor/core/shape_editor_state.h"
#include "trace/outline_points.h"

#include <cstddef>
#include <vector>

struct ScreenPoint {
    double X = 0.0;
    double Y = 0.0;
};

// The position of a point (radius mm, angle degrees) on the magnified picture:
// the angle in radians and both coordinates rounded to 12 places.
ScreenPoint MagnifiedPosition(const ShapeEditorState &state, double radius, double angleDegrees);

// Inside SelectShape, borders included; whether the box is shown is not looked at.
bool InSelectionBox(const SelectionBox &box, const ScreenPoint &point);

// Whether point i of an outline, drawn about the picture's centre rounded to
// whole units (a radius below 0 at the centre), lies inside SelectShape,
// compared in single precision with the borders inside.
bool DrawnInSelectionBox(const ShapeEditorState &state, const std::vector<double> &radii,
                         const std::vector<double> &angles, std::size_t i);
