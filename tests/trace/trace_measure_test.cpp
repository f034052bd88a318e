/*
 * Checks MeasureTrace on outlines whose five results can be worked out by hand, along with its eye
 * handling and its reading of bad input. It then checks NearestPointOnSegment and the precision of
 * std::hypot. Measures fills both slots of each value with -1 first, so a slot the call leaves
 * alone stays visible.
 */
#include "trace/trace_measure.h"

#include "list_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace mod_Quarn_NewOMAcode;
using tracetest::list;
using tracetest::repeated;

namespace {

struct Measures {
    EyeValues A{-1, -1}, B{-1, -1}, C{-1, -1}, ED{-1, -1}, EDA{-1, -1};
    void measure(int side, const QStringList &radii, const QStringList &angles = {})
    {
        MeasureTrace(side, radii, angles, A, B, C, ED, EDA);
    }
    std::array<double, 5> slot(int side) const
    {
        auto s = static_cast<std::size_t>(side);
        return {A[s], B[s], C[s], ED[s], EDA[s]};
    }
};

} // namespace

TEST(MeasureTrace, KnownOutlines)
{
    struct Case {
        const char *name;
        QStringList radii, angles;
        std::array<double, 5> expected; // A, B, C, ED, EDA
    } cases[] = {
        {"400 radii of 25 mm", repeated(400, "25"), {}, {50, 50, 157.08, 50, 0}},
        {"4 radii of 25 mm", repeated(4, "25.00"), {}, {50, 50, 141.42, 50, 0}},
        {"own angles, first of equal largest", list("10;20;10;20"), list("0;90;180;270"), {20, 40, 89.44, 40, 90}},
        {"axis folded below 180", list("10;20;20.01;10"), list("0;90;200;270"), {28.8, 30, 88.34, 40.02, 20}},
        {"angle list of another length", list("10;20;10;20"), list("0;90"), {20, 40, 89.44, 40, 90}},
        {"axis of 359.99", list("10;10;10;10.5"), list("0;90;180;359.99"), {20.5, 10, 49.28, 21, 180}},
        {"texts without a number read 0", list("?;10;abc;10"), {}, {0, 20, 40, 20, 90}},
    };
    // For 10, 20, 10, 20 at right angles the points form a rhombus 20 wide and 40 high, with sides
    // of √500 ≈ 22.36, so 89.44 in all. An angle list of another length gives the same result.
    // Radii of 0, 10, 0, 10 give 40.
    for (const auto &c : cases) {
        Measures m;
        m.measure(0, c.radii, c.angles);
        auto got = m.slot(0);
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << c.name << " value " << i;
        // Only the slot of the side asked for is written.
        EXPECT_EQ(m.slot(1), (std::array<double, 5>{-1, -1, -1, -1, -1})) << c.name;
    }
}

TEST(MeasureTrace, LeftEyeMirrorsXAndWritesItsOwnSlot)
{
    Measures m;
    m.measure(1, list("10;20;10;20"), list("0;90;180;270"));
    EXPECT_EQ(m.slot(1), (std::array<double, 5>{20, 40, 89.44, 40, 90}));
    EXPECT_EQ(m.slot(0), (std::array<double, 5>{-1, -1, -1, -1, -1}));

    // The largest-X bound starts at 0: an outline right of the centre measures
    // from its leftmost point for the right eye but from 0 once mirrored.
    m.measure(0, list("10;10;10"), list("-60;0;60"));
    m.measure(1, list("10;10;10"), list("-60;0;60"));
    EXPECT_DOUBLE_EQ(m.A[0], 5);
    EXPECT_DOUBLE_EQ(m.A[1], 10);
}

TEST(MeasureTrace, EmptyOutlineMeasuresZeroAndABadSideWritesNothing)
{
    Measures m;
    m.measure(0, {});
    EXPECT_EQ(m.slot(0), (std::array<double, 5>{0, 0, 0, 0, 0}));
    Measures other;
    // Side 2 is neither eye, so both slots keep -1.
    other.measure(2, repeated(4, "25"));
    EXPECT_EQ(other.slot(0), (std::array<double, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(other.slot(1), (std::array<double, 5>{-1, -1, -1, -1, -1}));
}

TEST(NearestPointOnSegment, FootEndsAndZeroLength)
{
    struct Case {
        double px, py, ax, ay, bx, by, nx, ny, distance;
    } cases[] = {
        {5, 5, 0, 0, 10, 0, 5, 0, 5},   {-3, 4, 0, 0, 10, 0, 0, 0, 5}, {13, 4, 0, 0, 10, 0, 10, 0, 5},
        {4, 5, 1, 1, 1, 1, 1, 1, 5},    {0, 1, 0, 0, 3, 3, 0.5, 0.5, 0.7071},
    };
    for (const auto &c : cases) {
        // Starting at -99 shows that the foot is written on every path.
        double nx = -99, ny = -99;
        // Compared exactly, √0.5 comes back as 0.7071, rounded to four decimals. Points past
        // either end clamp to that end, and a zero-length segment gives its single point.
        EXPECT_DOUBLE_EQ(NearestPointOnSegment(c.px, c.py, c.ax, c.ay, c.bx, c.by, nx, ny), c.distance);
        EXPECT_DOUBLE_EQ(nx, c.nx);
        EXPECT_DOUBLE_EQ(ny, c.ny);
    }
}

TEST(MeasureTrace, HypotIsWithinAFewUlpsOfTheExactLength)
{
    // The circumference allows std::hypot a relative error of 1e-10: this
    // library's stays far within it over every scale the sides take.
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(-1, 1);
    double worst = 0;
    for (int i = 0; i < 100000; ++i) {
        // Scales run from 2^-44 to 2^19. Every third pair has a dy a millionth of the range, to
        // test very unequal sides.
        const double scale = std::ldexp(1.0, static_cast<int>(rng() % 64) - 44);
        const double dx = unit(rng) * scale, dy = unit(rng) * scale * (i % 3 == 0 ? 1e-6 : 1);
        // The reference length is computed in long double.
        const long double exact = std::sqrt(static_cast<long double>(dx) * dx + static_cast<long double>(dy) * dy);
        if (exact > 0)
            worst = std::max(worst, static_cast<double>(std::fabs(std::hypot(dx, dy) - exact) / exact));
    }
    EXPECT_LT(worst, 1e-15);
}
