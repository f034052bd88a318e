#pragma once
// The main window's frame preview without the window: one eye's outline, shelf
// and box of a listed row and the drill features of one side of its frame,
// drawn on a picture in calibrated millimetres.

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

// One drill feature as the preview draws it: millimetres from the shape
// centre, Y upwards; a value the row lacks reads 0.
struct PreviewFeature {
    bool rectangle = false;
    double x = 0, y = 0, endX = 0, endY = 0;
    double diameter = 0;
};

// The VCADrillData features of a frame's side (0 right, any other value
// left), in ID order; none when they cannot be read.
std::vector<PreviewFeature> ReadPreviewFeatures(qint32 frameId, int side);

// Clears the picture, puts it on the millimetre scale with width 1 and, when
// the outline has at least app::MinTracePoints values, draws it with its shelf
// and its blue box in the colours of the settings "TraceColor",
// "TraceBackColor" and "ShelfColor".
void DrawPreviewOutline(TracePicture &picture, const PreviewLists &lists);

// Draws the features in blue on the millimetre scale: a rectangle as its
// 1-pixel outline, any other feature as a stroke from its start to its end
// point (the start point alone when both end values are 0) with the pen of
// HolePenWidth, so a single hole is a round dot.
void DrawPreviewFeatures(TracePicture &picture, const std::vector<PreviewFeature> &features);

// The outline of the axis-parallel rectangle with these corners, in the
// picture's current units, drawing colour and width.
void DrawRectangle(TracePicture &picture, double x1, double y1, double x2, double y2);

// The pen width in pixels of a hole: its diameter (1 mm when not above 0)
// x 4 x app::HBias, rounded with halves to even; at least 1.
int HolePenWidth(double diameter);

} // namespace inventory
