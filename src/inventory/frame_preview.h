#pragma once
// The main window's frame preview without the window: one eye's outline, shelf
// and box of a listed row and the drill features of one side of its frame,
// drawn on a picture in calibrated millimetres.

#include "drill/drill_row.h"

#include <QStringList>

#include <vector>

class TracePicture;

namespace db
{
class Recordset;
}

namespace inventory
{

// One eye's value lists of a row: radii in millimetres, angles in degrees.
struct PreviewLists {
    QStringList traceRadii, traceAngles, shelfRadii, shelfAngles;
};

// The lists of eye 0 (right, "R-" columns) or 1 (left, "L-") of the
// recordset's current row; a column without a value, or no current row, gives
// an empty list.
PreviewLists ReadPreviewLists(const db::Recordset &rs, int eye);

// The VCADrillData rows of a frame's side (0 right, any other value left), in
// ID order; none when they cannot be read.
std::vector<VCADrillDataRow> ReadPreviewFeatures(qint32 frameId, int side);

// Clears the picture, puts it on the millimetre scale with width 1 and, when
// the outline has at least app::MinTracePoints values, draws it with its shelf
// and its blue box in the colours of the settings "TraceColor",
// "TraceBackColor" and "ShelfColor".
void DrawPreviewOutline(TracePicture &picture, const PreviewLists &lists);

// A hole without a diameter is drawn as one of this many millimetres.
inline constexpr double PreviewFallbackDiameter = 1.0;

// Draws the rows' features (mod_ConvertDrillPoints::DrawDrillFeatures) with
// the preview's fallback diameter.
void DrawPreviewFeatures(TracePicture &picture, const std::vector<VCADrillDataRow> &rows);

} // namespace inventory
