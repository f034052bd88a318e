/*
 * Checks the angle helpers against tables of inputs and expected values: distance and direction
 * between two points in degrees, the arc functions in radians, the signed turn at a middle point,
 * ranges that may wrap past 360, differences, floored modulo and mirroring. Expected angles carry
 * the 12-place rounding that the helpers' results show, so several of them sit a few 1e-12 degrees
 * off the exact value.
 */
#include "base/config_helpers.h"
#include "trace/angle_geometry.h"

#include <gtest/gtest.h>

using namespace mod_Quarn_Angles;
using mod_twain_Config::DistanceAndAngle;

namespace {
// pi/2 and pi rounded to 12 places, in degrees: the offsets the rounding leaves
// (about 6E-12 and 1.2E-11 degrees) are well above the tolerance of 5E-13.
constexpr double kQuarter = 90.000000000006;
constexpr double kHalf = 180.000000000012;
} // namespace

TEST(DistanceAndAngle, DirectionsFromTheOriginAndFromAnotherPoint)
{
    // The table fixes the direction conventions: from the origin, due east is 0 and a zero vector
    // is 180; from another point, due east and a zero vector both give 360; due south comes out
    // just under 270.
    struct Case {
        double x1, y1, x2, y2, distance, angle;
    } cases[] = {
        {0, 0, 5, 0, 5, 0},
        {0, 0, -5, 0, 5, 180},
        {0, 0, 0, 0, 0, 180},
        {0, 0, 0, 5, 5, kQuarter},
        {0, 0, 0, -5, 5, 269.999999999994},
        {1, 1, 4, 1, 3, 360},
        {1, 1, 1, 1, 0, 360},
        {1, 1, -2, 1, 3, 179.999999999988},
        {1, 1, 1, 4, 3, kQuarter},
        // On the X axis away from the origin the direction follows X2 - X1.
        {-5, 0, -2, 0, 3, 0},
        {3, 0, 1, 0, 2, 180},
        {1, 0.000001, 4, 0.000001, 3, 0},
    };
    // Starting from -1 means that a call which leaves the angle unset fails the check.
    double angle = -1;
    // A 3-4-5 triangle: distance 5, and a direction of atan(4/3), about 53.13 degrees.
    EXPECT_DOUBLE_EQ(DistanceAndAngle(0, 0, 3, 4, angle), 5);
    EXPECT_NEAR(angle, 53.130102354156, 1e-10);
    // The same vector started at (1,1) must give the same distance and angle.
    EXPECT_DOUBLE_EQ(DistanceAndAngle(1, 1, 4, 5, angle), 5);
    EXPECT_NEAR(angle, 53.130102354156, 1e-10);
    for (const auto &c : cases) {
        angle = -1;
        EXPECT_DOUBLE_EQ(DistanceAndAngle(c.x1, c.y1, c.x2, c.y2, angle), c.distance)
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        EXPECT_NEAR(angle, c.angle, 5e-13) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST(AngleGeometry, ArcFunctions)
{
    const double pi = mod_Quarn_Config::Pi();
    // Inputs are clamped: 7 gives the same result as 1, and -3 the same as -1.
    EXPECT_EQ(mod_twain_Config::ArcCos(1), 0);
    EXPECT_EQ(mod_twain_Config::ArcCos(7), 0);
    EXPECT_DOUBLE_EQ(mod_twain_Config::ArcCos(-1), 3.14159265359);
    EXPECT_DOUBLE_EQ(mod_twain_Config::ArcCos(-3), 3.14159265359);
    EXPECT_DOUBLE_EQ(mod_twain_Config::ArcCos(0), 1.570796326795);
    EXPECT_DOUBLE_EQ(mod_twain_Config::ArcCos(0.5), 1.047197551197);

    // The zero vector gives pi/2; the near-vertical (-2, 0.00005) must come out as -pi/2 within
    // the four ulps that EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(ArcTangent(0, 0), pi / 2);
    EXPECT_DOUBLE_EQ(ArcTangent(1, -1), 3 * pi / 4);
    EXPECT_DOUBLE_EQ(ArcTangent(-1, -1), -3 * pi / 4);
    EXPECT_DOUBLE_EQ(ArcTangent(0, -1), pi);
    EXPECT_DOUBLE_EQ(ArcTangent(-2, 0.00005), -pi / 2);
}

TEST(AngleGeometry, AngleBetweenIsTheSignedTurnAtTheMiddlePoint)
{
    struct Case {
        double ax, ay, bx, by, cx, cy, expected;
    } cases[] = {
        {1, 0, 0, 0, 0, 1, kQuarter},  {0, 1, 0, 0, 1, 0, -kQuarter}, {0, 0, 0, 0, 0, 0, kQuarter},
        {1, 0, 0, 0, -1, 0, kHalf},    {1, 0, 0, 0, 1, 0, 0},         {3, 1, 2, 1, 2, 2, kQuarter},
        {2, 0, 0, 0, 1, 1, 44.999999999974},
    };
    // The sign follows the turn from BA to BC: (1,0) to (0,1) about the origin is +90 and the
    // reverse is -90; three equal points give +90.
    for (const auto &c : cases)
        EXPECT_NEAR(AngleBetween(c.ax, c.ay, c.bx, c.by, c.cx, c.cy), c.expected, 5e-13)
            << c.cx << "," << c.cy;
    // With B at (1,1), BA = (1,-1) and BC = (0,2): the dot product is 1*0 + (-1)*2 = -2 and the
    // cross product is 1*2 - (-1)*0 = 2.
    EXPECT_EQ(DotProduct(2, 0, 1, 1, 1, 3), -2);
    EXPECT_EQ(CrossProduct(2, 0, 1, 1, 1, 3), 2);
}

TEST(AngleGeometry, IsAngleInRange)
{
    struct Case {
        double start, end, angle;
        bool expected;
    } cases[] = {
        {350, 10, 0, true},  {350, 10, 180, false}, {30, 30, 200, true},  {0, 360, 123, true},
        {300, 360, 0, true}, {0, 60, 360, true},    {10, 20, 20, true},   {10, 20, 20.5, false},
        {10, 20, 10, true},  {10, 20, 9.99, false}, {200, 100, 150, false}, {90, 0, 360, true},
    };
    // A start above the end wraps past 0 (350 to 10 holds 0), equal ends cover the whole circle,
    // both ends count, and 360 counts as 0.
    for (const auto &c : cases)
        EXPECT_EQ(IsAngleInRange(c.start, c.end, c.angle), c.expected)
            << c.start << " " << c.end << " " << c.angle;
}

TEST(AngleGeometry, AngleDifferenceFloatModAndMirror)
{
    struct Pair {
        double a, b, expected;
    };
    // The difference runs upward from a to b: 350 to 10 is 20, 10 to 350 is 340, equal angles give
    // 360, and inputs are reduced first (-90 is 270 and 450 is 90, which gives 180).
    for (const Pair &c : {Pair{350, 10, 20}, Pair{10, 350, 340}, Pair{90, 45, 315}, Pair{30, 30, 360},
                          Pair{0, 360, 360}, Pair{-90, 450, 180}, Pair{0.1, 0.3, 0.2},
                          Pair{0, 3600000 + 10, 10}})
        EXPECT_DOUBLE_EQ(AngleDifference(c.a, c.b), c.expected) << c.a << " " << c.b;
    // A difference below half a unit of the twelfth place rounds to 0 after the test for 0.
    EXPECT_EQ(AngleDifference(5, 5 + 4e-13), 0);

    // The result takes the divisor's sign: -10 mod 180 is -10 + 180 = 170, while -10 mod -180
    // stays -10.
    for (const Pair &c : {Pair{370, 180, 10}, Pair{-10, 180, 170}, Pair{5, 0, 5}, Pair{-10, -180, -10}})
        EXPECT_DOUBLE_EQ(FloatMod(c.a, c.b), c.expected) << c.a << " " << c.b;

    struct Mirror {
        double a, expected;
    } mirrors[] = {{0, 180}, {90, 90}, {180, 0}, {270, 270}, {300, 240}, {360, 180}, {12.34, 167.66}};
    // Each angle is mirrored to 180 - a, brought into range: 270 gives -90, which becomes 270, and
    // 360 gives -180, which becomes 180.
    for (const auto &m : mirrors)
        EXPECT_DOUBLE_EQ(MirrorAngle(m.a), m.expected) << m.a;
}
