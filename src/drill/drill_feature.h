#pragma once
// A drill feature: a round hole, a slot or a rectangular cut in the lens of
// one eye. Coordinates are millimetres in the plane of the outline, the frame
// centre at (0, 0), +X towards the outline point at angle 0, +Y upward.
//
// A feature is kept in three references at once; Y is the same in all three:
//  - centre (0): X of the point;
//  - shape edge (1): distance from the outline inward to the point, along the
//    line at the point's height, on the point's side of the centre line;
//  - box edge (2): A / 2 - |X|, from the box side on the point's side.
// The nasal-or-temporal letter says on which side of the centre line a
// feature lies: the nasal side is +X for the right eye and -X for the left.

#include <QString>

#include <utility>

inline constexpr int ReferenceCenter = 0;
inline constexpr int ReferenceShapeEdge = 1;
inline constexpr int ReferenceBoxEdge = 2;

// One feature in one reference. The drill procedures take a feature as three
// records in the order centre, shape edge, box edge: the start and end belong
// to each record's reference, the other fields are the feature's.
struct DrillFeature {
    bool Rectangle = false; // start and end are opposite corners
    double StartX = 0.0;
    double StartY = 0.0;
    double EndX = 0.0;
    double EndY = 0.0;
    double Diameter = 0.0; // also the width of a slot
    double Depth = 0.0;
    int AngleMode = 0; // 0 normal to the front, 1 the two angles, 2 the packet's "B" mode
    double LatAngle = 0.0;
    double VertAngle = 0.0;
    QString NorT; // "N" nasal or "T" temporal
    int PreferredReferenceMethod = ReferenceCenter;
    // The place (1-based) of the stored row the feature was read from in the
    // rows it was read with; 0 for a feature made since.
    int LoadedRow = 0;
    bool operator==(const DrillFeature &) const = default;
};

namespace mod_ConvertDrillPoints
{

// True for the right eye: eye 0, and 3 (both eyes, the left by mirroring).
inline bool IsRightEye(int eye)
{
    return eye == 0 || eye == 3;
}

// The letter of a feature from the X of its centre start as a record writes
// it (hundredths): right eye "N" from 0 up, left eye "N" up to 0, "T"
// otherwise.
QString NasalOrTemporal(int eye, double centerX);
// The letter a hole sent in the centre reference is put in order by: that of
// its start once its ends are in order (OrderHoleEnds), the end of lower X
// unless a round hole has no end (end 0, 0 as written). Judged on the values
// the record writes alone, it is the same for the record read back.
QString CentreRecordLetter(int eye, double x, double endX, double endY, bool rectangle);

} // namespace mod_ConvertDrillPoints

namespace mod_Quarn_NewOMAcode
{

// Exchanges two values in place.
template <class T> void SwapValues(T &a, T &b)
{
    T kept = std::move(a);
    a = std::move(b);
    b = std::move(kept);
}

// Puts a rectangle's corners in order in one reference, as the centre
// corners decide: `swapX` when the centre start X is above the end X, `swapY`
// when the centre start Y is below the end Y. The centre and box-edge X run
// along one axis, so there each coordinate changes alone and the start
// becomes the left-top corner; a shape-edge distance belongs to the height it
// was measured at, so the shape-edge corners change places whole, with Y.
template <class T>
void OrderRectangleCorners(int reference, bool swapX, bool swapY, T &x, T &y, T &endX, T &endY)
{
    if (reference == ReferenceShapeEdge) {
        if (swapY) {
            SwapValues(x, endX);
            SwapValues(y, endY);
        }
        return;
    }
    if (swapX)
        SwapValues(x, endX);
    if (swapY)
        SwapValues(y, endY);
}

} // namespace mod_Quarn_NewOMAcode
