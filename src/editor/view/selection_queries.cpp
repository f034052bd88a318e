/*
 * Read-only queries over the flag lists that the last selection pass left in the state. Also the
 * pointer readout, which turns a picture position into polar and Cartesian values around the
 * unrounded picture centre.
 */
#include "editor/view/selection_queries.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"

#include <algorithm>
#include <cmath>

bool AreTracePointsInRange(const ShapeEditorState &state)
{
    // Stops at the first set flag; an empty list gives false.
    return std::find(state.TracePointSelected.begin(), state.TracePointSelected.end(), true) !=
           state.TracePointSelected.end();
}

bool AreShelfPointsInRange(const ShapeEditorState &state)
{
    return std::find(state.ShelfPointSelected.begin(), state.ShelfPointSelected.end(), true) !=
           state.ShelfPointSelected.end();
}

bool ArePointsInRange(const ShapeEditorState &state)
{
    return AreTracePointsInRange(state) || AreShelfPointsInRange(state);
}

int CountTracePointsInRange(const ShapeEditorState &state)
{
    return int(std::count(state.TracePointSelected.begin(), state.TracePointSelected.end(), true));
}

bool IsShelfEndPointInRange(const ShapeEditorState &state)
{
    const auto &flags = state.ShelfPointSelected;
    const auto &radii = state.ShelfRadii;
    // With fewer than 3 flags there is no inner index to test.
    if (flags.size() < 3)
        return false;
    const std::size_t last = flags.size() - 1;
    for (std::size_t i = 1; i < last; ++i) {
        // A point whose next radius lies past the end of ShelfRadii is skipped rather than read.
        if (!flags[i] || i + 1 >= radii.size())
            continue;
        // The comparison with 0 is exact. Radii {5, 5, 0, 5} with flag 1 set give true, because
        // radius 2 is a gap.
        if (radii[i] > 0 && (radii[i + 1] == 0 || radii[i - 1] == 0))
            return true;
    }
    return false;
}

QString CursorPositionText(const ShapeEditorState &state, double x, double y, double pictureWidth,
                           double pictureHeight)
{
    const double cx = pictureWidth / 2.0;
    const double cy = pictureHeight / 2.0;
    double angle = 0.0;
    // Both Y values are negated, so the angle is measured with Y upward.
    const double distance = mod_twain_Config::DistanceAndAngle(cx, -cy, x, -y, angle);
    // A zero ViewScale yields r = 0, and so X and Y of 0, instead of a division.
    const double r = state.ViewScale != 0 ? numtext::roundTo(distance / state.ViewScale, 12) : 0.0;
    // The angle is in degrees; the readout shows it as such and converts only for X and Y.
    const double radians = angle * mod_Quarn_Config::RadiansPerDegree();
    const double X = numtext::roundTo(r * std::cos(radians), 12);
    const double Y = numtext::roundTo(r * std::sin(radians), 12);
    const QString pattern = QStringLiteral("#######0.000");
    return QStringLiteral("(") + numtext::format(r, pattern) + QStringLiteral("; ") + QChar(0x00D8) +
           QStringLiteral(":") + numtext::format(angle, pattern) + QStringLiteral(")\n(") +
           numtext::format(X, pattern) + QStringLiteral(",") + numtext::format(Y, pattern) + QStringLiteral(")");
}
