/*
 * Maps outline points from millimetres and degrees onto the magnified picture and tests them
 * against the selection box. Points are centred on the picture's middle and scaled by ViewScale. Y
 * is subtracted, so growing angles turn counterclockwise on screen.
 */
#include "editor/core/screen_position.h"

#include "base/config_helpers.h"
#include "base/number_text.h"

#include <algorithm>
#include <cmath>

ScreenPoint MagnifiedPosition(const ShapeEditorState &state, double radius, double angleDegrees)
{
    const double a = numtext::roundTo(angleDegrees * mod_Quarn_Config::RadiansPerDegree(), 12);
    const double scaled = radius * state.ViewScale;
    // Example: radius 10, angle 90, ViewScale 2 and a 400 by 300 picture give X 200 and Y 150 - 20
    // = 130.
    return {numtext::roundTo(std::cos(a) * scaled + state.MagnifiedWidth / 2.0, 12),
            numtext::roundTo(state.MagnifiedHeight / 2.0 - std::sin(a) * scaled, 12)};
}

bool InSelectionBox(const SelectionBox &box, const ScreenPoint &point)
{
    return point.X >= box.Left && point.X <= box.Left + box.Width && point.Y >= box.Top &&
           point.Y <= box.Top + box.Height;
}

bool DrawnInSelectionBox(const ShapeEditorState &state, const std::vector<double> &radii,
                         const std::vector<double> &angles, std::size_t i)
{
    // Unlike MagnifiedPosition, the centre is rounded to whole units here and neither the angle
    // nor the coordinates are rounded.
    const double cx = double(numtext::roundToInteger(state.MagnifiedWidth / 2.0));
    const double cy = double(numtext::roundToInteger(state.MagnifiedHeight / 2.0));
    const double a = PointAngle(radii, angles, i) * mod_Quarn_Config::RadiansPerDegree();
    // A negative radius places the point at the centre.
    const double drawn = std::max(radii[i], 0.0) * state.ViewScale;
    const float x = float(cx + drawn * std::cos(a));
    const float y = float(cy - drawn * std::sin(a));
    const SelectionBox &box = state.SelectShape;
    return x >= float(box.Left) && x <= float(box.Left + box.Width) && y >= float(box.Top) &&
           y <= float(box.Top + box.Height);
}
