#pragma once
// Drill features drawn on a picture in calibrated millimetres, as the frame
// previews show them: in one colour, a rectangle as its 1-pixel outline, any other
// feature as a round-ended stroke as wide as the hole, Y upwards.

#include "drill/drill_row.h"

#include <vector>

class TracePicture;

namespace mod_ConvertDrillPoints
{

// The pen width in pixels of a hole or slot: its diameter (`fallbackDiameter`
// when not above 0) x 4 x app::HBias, rounded with halves to even; kept
// within 1 to 10000 pixels.
int DrillPenWidth(double diameter, double fallbackDiameter);

// The outline of the axis-parallel rectangle between two corners, in the
// picture's current units, drawing colour and width.
void DrawDrillBox(TracePicture &picture, double x1, double y1, double x2, double y2);

// The colours (OLE BGR) of an eye's own features and of those a packet sends
// for the left eye from the right eye's rows.
inline constexpr long DrillColour = 0xFF0000;         // blue
inline constexpr long MirroredDrillColour = 0xFFFF00; // cyan

// Draws each row's centre-referenced feature in `colour`, the picture put on
// the millimetre scale before each and once after: a rectangle (`Rectangle`)
// as its 1-pixel outline, any other feature as a stroke from its start to its
// end (the start alone when both end values are 0) with DrillPenWidth, so a
// single hole is a round dot. A value the row lacks counts 0. Ends with a
// refresh.
void DrawDrillFeatures(TracePicture &picture, const std::vector<VCADrillDataRow> &rows,
                       double fallbackDiameter, long colour);

} // namespace mod_ConvertDrillPoints
