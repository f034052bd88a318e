/*
 * Implements the angle and distance helpers declared in the header. Dot and cross products about a
 * vertex feed AngleBetween, which turns them into a signed turn in degrees through ArcTangent and
 * RadiansToDegrees. VertexAngle finds a direction by the law of cosines through ArcCos. Many
 * results pass through round12, so tests against 0, 360 or equal ends see settled values.
 */
#include "trace/angle_geometry.h"

#include "base/config_helpers.h"
#include "base/number_text.h"

#include <cmath>

namespace {
double round12(double v) { return numtext::roundTo(v, 12); }
bool isZeroOr360(double a) { return a == 0 || a == 360; }
} // namespace

namespace mod_Quarn_Angles {

double DotProduct(double AX, double AY, double BX, double BY, double CX, double CY)
{
    return (AX - BX) * (CX - BX) + (AY - BY) * (CY - BY);
}

double CrossProduct(double AX, double AY, double BX, double BY, double CX, double CY)
{
    return (AX - BX) * (CY - BY) - (AY - BY) * (CX - BX);
}

double ArcTangent(double y, double x)
{
    const double pi = mod_Quarn_Config::Pi();
    // atan of the ratio gives the size of the angle, and the signs then pick the quadrant: for y =
    // 1 and x = -1 the size pi/4 becomes 3pi/4, and a y below 0 would negate it.
    double magnitude = std::fabs(x) < 0.0001 ? pi / 2 : std::fabs(std::atan(y / x));
    if (x < 0)
        magnitude = pi - magnitude;
    return y < 0 ? -magnitude : magnitude;
}

double AngleBetween(double AX, double AY, double BX, double BY, double CX, double CY)
{
    double dot = DotProduct(AX, AY, BX, BY, CX, CY);
    double cross = CrossProduct(AX, AY, BX, BY, CX, CY);
    // The cross product is the sine part and the dot product the cosine part. A (1, 0), B (0, 0)
    // and C (0, 1) give dot 0 and cross 1, so the result is 90.
    return mod_Quaarn_FindFeatures::RadiansToDegrees(round12(ArcTangent(cross, dot)));
}

bool IsAngleInRange(double start, double end, double angle)
{
    if (isZeroOr360(end) && isZeroOr360(angle))
        return true;
    if (isZeroOr360(start) && isZeroOr360(angle))
        return true;
    if (IsWholeCircle(start, end))
        return true;
    if (start <= end)
        return start <= angle && angle <= end;
    // A range that passes 0, such as 300 to 30, holds both 350 and 10.
    return angle >= start || angle <= end;
}

bool IsWholeCircle(double start, double end) { return start == end || end - start == 360; }

double AngleDifference(double start, double end)
{
    double d = end - start;
    if (!std::isfinite(d))
        return 0;
    if (std::fabs(d) > 720)
        d = std::fmod(d, 360.0); // exact; spares the loops below thousands of turns
    while (d < -180)
        d += 360;
    while (d > 180)
        d -= 360;
    // AngleDifference(350, 10) goes -340, then 20; AngleDifference(10, 350) goes 340, -20, then
    // 340.
    if (d < 0)
        d += 360;
    if (d == 0)
        d = 360;
    return round12(d);
}

double FloatMod(double a, double b)
{
    if (b == 0)
        return a;
    return a - b * std::floor(a / b);
}

double MirrorAngle(double a) { return round12(a <= 180 ? 180 - a : 540 - a); }

} // namespace mod_Quarn_Angles

namespace mod_Quaarn_FindFeatures {
double RadiansToDegrees(double radians) { return round12(radians / (mod_Quarn_Config::Pi() / 180)); }
} // namespace mod_Quaarn_FindFeatures

namespace mod_twain_Config {

double DistanceAndAngle(double X1, double Y1, double X2, double Y2, double &angle)
{
    angle = VertexAngle(X1, Y1, X2, Y2, X1 + 100, Y1);
    return std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1));
}

double PointDistance(double X1, double Y1, double X2, double Y2)
{
    return round12(std::sqrt((X2 - X1) * (X2 - X1) + (Y2 - Y1) * (Y2 - Y1)));
}

double VertexAngle(double X1, double Y1, double X2, double Y2, double X3, double Y3)
{
    const double onAxis = 0.00001;
    // Without this, a point straight to the right gets cosine 1 and 0 degrees, then comes out as
    // 360 through the lower-half branch below.
    if (std::fabs(Y1) < onAxis && std::fabs(Y2) < onAxis && std::fabs(Y3) < onAxis)
        return X2 > X1 ? 0 : 180;
    double a = PointDistance(X1, Y1, X2, Y2);
    double b = PointDistance(X1, Y1, X3, Y3);
    double c = PointDistance(X3, Y3, X2, Y2);
    double theta = 0;
    if (a != 0 && b != 0)
        theta = ArcCos(((c * c - b * b) - a * a) / (-2 * a * b));
    double degrees = theta * mod_Quarn_Config::DegreesPerRadian();
    return round12(Y2 > Y1 ? degrees : 360 - degrees);
}

double ArcCos(double x)
{
    if (x >= 1)
        return 0;
    if (x <= -1)
        return round12(mod_Quarn_Config::Pi());
    if (std::isnan(x))
        return 0;
    // acos(x) is atan(-x / sqrt(1 - x^2)) + pi/2, since 2 atan(1) is pi/2; the checks above keep
    // the root above 0. For x = 0.5 this gives -pi/6 + pi/2 = pi/3.
    return round12(std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0));
}

} // namespace mod_twain_Config
