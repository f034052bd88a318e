/*
 * Draws a frame's drill rows onto a TracePicture in millimetres. DrawDrillFeatures reads each
 * row's centre coordinates and sets the given colour. A rectangle gets a 1-pixel outline through
 * DrawDrillBox; any other feature gets one stroke whose width comes from DrillPenWidth. The
 * millimetre scale is set before every row and again after the loop, and a refresh comes last.
 */
#include "drill/drill_drawing.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"

#include <algorithm>

namespace mod_ConvertDrillPoints
{

namespace
{
// Far wider than any picture: keeps a wild diameter or factor a whole number.
constexpr double WidestPen = 10000;
} // namespace

int DrillPenWidth(double diameter, double fallbackDiameter)
{
    // A diameter of 0, a negative one or an absent one (read as 0) falls back to
    // `fallbackDiameter`.
    const double mm = diameter > 0 ? diameter : fallbackDiameter;
    // Four pixels per millimetre, scaled by app::HBias. With HBias 1, a 2.5 mm hole gives 10
    // pixels. A fallback that is also not above 0 still gives the 1-pixel floor.
    const double pixels = std::clamp(mm * 4 * app::HBias, 1.0, WidestPen);
    return static_cast<int>(numtext::roundToInteger(pixels));
}

void DrawDrillBox(TracePicture &picture, double x1, double y1, double x2, double y2)
{
    picture.drawLine({x1, y1}, {x2, y1});
    picture.drawLine({x2, y1}, {x2, y2});
    picture.drawLine({x2, y2}, {x1, y2});
    picture.drawLine({x1, y2}, {x1, y1});
}

void DrawDrillFeatures(TracePicture &picture, const std::vector<VCADrillDataRow> &rows,
                       double fallbackDiameter, long colour)
{
    using mod_Quarn_NewOMAcode::SetMillimetreScale;
    for (const VCADrillDataRow &row : rows) {
        SetMillimetreScale(picture);
        const DrillCoordinates &at = row.Sets[ReferenceCenter];
        // The scale grows downwards: Y is drawn negated.
        const QPointF start(at.X.value_or(0), -at.Y.value_or(0));
        const double endX = at.EndX.value_or(0), endY = at.EndY.value_or(0);
        // An end of exactly 0, 0 means the feature has no end, so the stroke runs from the start
        // to itself and draws a dot.
        const QPointF end = endX == 0 && endY == 0 ? start : QPointF(endX, -endY);
        picture.setForeColor(mod_Quarn_Config::colorFromNumber(colour));
        if (row.Rectangle) {
            // A rectangle's outline is always 1 pixel wide, whatever its diameter.
            picture.setDrawWidth(1);
            DrawDrillBox(picture, start.x(), start.y(), end.x(), end.y());
        } else {
            picture.setDrawWidth(DrillPenWidth(row.HoleDiam.value_or(0), fallbackDiameter));
            picture.drawLine(start, end);
        }
    }
    SetMillimetreScale(picture);
    picture.refresh();
}

} // namespace mod_ConvertDrillPoints
