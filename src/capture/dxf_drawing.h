#pragma once
// Lens outlines from ASCII DXF drawings: a small reader of the group codes
// (header units, blocks, entities), the entities turned into pieces of
// millimetres, the pieces joined into closed loops, and the outline's radii
// and packet points around the centre of its box.

#include <QByteArray>
#include <QString>

#include <vector>

namespace capture
{

struct DrawingPoint {
    double x = 0, y = 0;
};
using DrawingPiece = std::vector<DrawingPoint>;

struct DxfPieces {
    std::vector<DrawingPiece> pieces; // millimetres; curves every degree, no piece longer than 1 mm
    QString error;                    // translated; empty when the drawing was read
};

// Reads the drawing's outline geometry: LINE, ARC, CIRCLE, LWPOLYLINE,
// POLYLINE, SPLINE, ELLIPSE and INSERT (expanded from its block); annotation
// is passed over; anything else, a binary file or other units than inches,
// centimetres or millimetres refuse the drawing.
DxfPieces readDxfPieces(const QByteArray &bytes);

// Joins pieces whose ends lie within `tolerance` into closed loops; a piece
// that closes on itself is a loop of its own. Open chains are dropped. Each
// loop ends on its first point.
std::vector<DrawingPiece> joinLoops(const std::vector<DrawingPiece> &pieces, double tolerance);

// The area enclosed by a closed loop (positive when counter-clockwise).
double signedArea(const DrawingPiece &loop);
// Whether a point lies inside a closed loop (even-odd rule).
bool pointInLoop(const DrawingPoint &point, const DrawingPiece &loop);

struct DrawingOutline {
    std::vector<double> radii;        // `rays` radii in 1/100 mm, whole numbers
    std::vector<double> packetRadii;  // the loop's own points: 1/100 mm, whole
    std::vector<double> packetAngles; // 1/100 degree, whole, 0 <= a < 36000
    QString error;                    // translated; empty on success
};

// The outline of a drawing: the loop of largest area, centred on its box
// centre; radius i is the farthest crossing of the ray at i x 360 / rays
// degrees. Two side-by-side loops of about equal area refuse the drawing.
DrawingOutline outlineFromDrawing(const QByteArray &bytes, int rays);

// The packet of the outline's points: a format-1 trace block of the right eye
// with its own angles, CR LF line ends, as Windows-1252 bytes.
QByteArray drawingPacket(const DrawingOutline &outline);

} // namespace capture
