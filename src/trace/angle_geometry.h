#pragma once
// Angles and directions for every shape operation. Angles are degrees
// counter-clockwise from +X with +Y up; a direction lies in 0..360 and a signed
// turn in -180..180. "Rounded" means numtext::roundTo(value, 12).

namespace mod_Quarn_Angles {

// (A - B) . (C - B) and (A - B) x (C - B): the vertex is always B.
double DotProduct(double AX, double AY, double BX, double BY, double CX, double CY);
double CrossProduct(double AX, double AY, double BX, double BY, double CX, double CY);

// Angle of the vector (x, y) in radians, -pi..pi, not rounded. |x| < 0.0001
// counts as x = 0, so (0, 0) gives pi/2.
double ArcTangent(double y, double x);

// Signed turn in degrees at B from the ray towards A to the ray towards C,
// positive counter-clockwise. Rays whose dot product is below 0.0001 in size
// count as perpendicular.
double AngleBetween(double AX, double AY, double BX, double BY, double CX, double CY);

// True when `angle` lies on the arc from `start` counter-clockwise to `end`,
// both ends included. Angles are expected in 0..360; 0 and 360 are one angle
// at either end of an arc.
bool IsAngleInRange(double start, double end, double angle);
// Whether the range holds every angle (equal ends, or 360 degrees apart).
bool IsWholeCircle(double start, double end);

// The counter-clockwise sweep from start to end, in (0, 360]; equal angles
// give 360. Rounded.
double AngleDifference(double start, double end);

// a - b * floor(a / b) (sign of b); a itself when b is 0.
double FloatMod(double a, double b);

// Left-right mirror: 180 - a, or 540 - a above 180. Rounded.
double MirrorAngle(double a);

} // namespace mod_Quarn_Angles

namespace mod_Quaarn_FindFeatures {
// radians / (pi / 180), rounded.
double RadiansToDegrees(double radians);
} // namespace mod_Quaarn_FindFeatures

namespace mod_twain_Config {

// Distance from point 1 to point 2 (not rounded); `angle` receives the
// direction from point 1 to point 2 in degrees. Points level with each other
// away from the X axis give 360 to the right and 180 to the left; coincident
// points give 360. When both points lie within 0.00001 of the X axis the
// direction is 0 when X2 > X1, else 180 (so the origin seen from itself is 180).
double DistanceAndAngle(double X1, double Y1, double X2, double Y2, double &angle);

// Distance between two points, rounded.
double PointDistance(double X1, double Y1, double X2, double Y2);

// Angle in degrees at point 1 between the rays towards point 3 and point 2, by
// the law of cosines, taken as 360 minus itself unless point 2 lies above
// point 1. With point 3 along +X from point 1 it is the direction of point 2.
double VertexAngle(double X1, double Y1, double X2, double Y2, double X3, double Y3);

// Arc cosine in radians (0..pi), rounded; 0 from 1 up, pi from -1 down.
double ArcCos(double x);

} // namespace mod_twain_Config
