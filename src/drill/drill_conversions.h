#pragma once
// Conversions of one drill feature between its centre, shape-edge and
// box-edge references. A feature is passed as three records, always in the
// order centre, edge, box, and changed in place.
//
// Eye: 0 right, 3 both (handled as right), anything else left. The outline is
// given as text lists: radii in millimetres (n the highest index) and angles
// in degrees, used only when they also reach index n; otherwise point k lies
// at k * 360 / (n + 1) degrees. A text without a number reads 0.
//
// A conversion copies the rectangle flag, start Y, end Y, diameter, depth and
// both angles from its source record and never touches the angle mode or the
// preferred reference of its target. A hole or slot whose end is (0, 0) is a
// round hole without an end: its end stays (0, 0) in every reference and its
// ends are never exchanged. Nothing is reported: an outline of fewer
// than 4 points, or a point level with no outline segment, gives a distance
// or a centre X of 0.

#include "drill/drill_feature.h"

#include <QStringList>

namespace mod_ConvertDrillPoints
{

// The shape-edge X of the centre point (x, y): the probe runs from the centre
// line 100 mm towards the point's side (+X for x = 0); the first outline
// segment in point order that meets it gives the edge. Rounded to 12 places;
// 0 when nothing meets the probe.
double CenterToEdgeDistance(const QStringList &radii, const QStringList &angles, double x, double y);

// The centre X of a point given by its shape-edge X, its Y and its letter.
// Rounded to 12 places; 0 when nothing meets the probe.
double EdgeDistanceToCenter(const QStringList &radii, const QStringList &angles, double distance, double y,
                            const QString &letter, int eye);

// The box record from the centre record (ends ordered first); box width A.
// The letter of the centre start (or `letter` when given) goes to the centre
// and the box record.
void CenterToBox(int eye, double A, DrillFeature &center, DrillFeature &edge, DrillFeature &box,
                 const QString &letter = QString());
// The centre record from the box record, on the side its letter names, then
// the ends ordered. The centre record takes the box record's letter.
void BoxToCenter(int eye, double A, DrillFeature &center, DrillFeature &edge, DrillFeature &box);
// The edge record from the centre record (ends ordered first), both ends
// probed on the side the letter of the centre start (or `letter` when given)
// names, which goes to the centre and the edge record.
void CenterToEdge(int eye, const QStringList &radii, const QStringList &angles, DrillFeature &center,
                  DrillFeature &edge, DrillFeature &box, const QString &letter = QString());
// The centre record from the edge record, both ends on the side of the edge
// record's letter, then the ends ordered.
void EdgeToCenter(int eye, const QStringList &radii, const QStringList &angles, DrillFeature &center,
                  DrillFeature &edge, DrillFeature &box);

// The two other records from the named one, then all three rounded. The
// records end with the letter of the centre start (ConvertFromCenter: or the
// `letter` given), except the source record of ConvertFromBox and
// ConvertFromEdge, which keeps its own.
void ConvertFromCenter(int eye, double A, const QStringList &radii, const QStringList &angles,
                       DrillFeature &center, DrillFeature &edge, DrillFeature &box,
                       const QString &letter = QString());
void ConvertFromBox(int eye, double A, const QStringList &radii, const QStringList &angles,
                    DrillFeature &center, DrillFeature &edge, DrillFeature &box);
void ConvertFromEdge(int eye, double A, const QStringList &radii, const QStringList &angles,
                     DrillFeature &center, DrillFeature &edge, DrillFeature &box);

// Depth, diameter, start, end and both angles of each record to 2 places.
void RoundDrillFeatures(DrillFeature &center, DrillFeature &edge, DrillFeature &box);

// Puts the ends in order, decided on the centre record and done in all three
// records: a rectangle's start becomes its left-top corner
// (OrderRectangleCorners: the shape-edge corners keep their pairs), a slot's
// start its left end (whole points exchanged; equal X keep their order). A
// hole without an end keeps its start.
void OrderHoleEnds(DrillFeature &center, DrillFeature &edge, DrillFeature &box);

// Turns the centre record's start and end about (0, 0): by -angle degrees
// for direction 0, by angle otherwise (counter-clockwise positive). A
// rectangle keeps its width and height: its middle turns and its sides stay
// upright. The edge and box records are left as they are.
void RotateHole(int direction, DrillFeature &center, DrillFeature &edge, DrillFeature &box, double angle);

} // namespace mod_ConvertDrillPoints
