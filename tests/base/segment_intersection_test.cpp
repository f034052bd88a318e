#include "base/segment_intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace mod_ConvertDrillPoints;

namespace {
struct Point {
    double x, y;
};
} // namespace

TEST(IntersectSegments, Rules)
{
    struct Case {
        const char *name;
        double x1, y1, x2, y2, x3, y3, x4, y4;
        std::optional<Point> meet;
    } cases[] = {
        {"interior crossing", 0, 0, 3, 7, 0, 1, 7, 0, Point{21.0 / 52, 49.0 / 52}},
        {"end on the other, off the axis", 0, 5, 10, 5, 5, 0, 5, 5, std::nullopt},
        {"end on the other, on the axis", 0, 0, 10, 0, 5, 0, 5, -5, Point{5, 0}},
        {"axis probe through a point at 0 degrees", -30, 0, 30, 0, 25, 0, 24.9, 1, Point{25, 0}},
        {"first segment's end on the axis piece", 2, 0, 2, 3, 0, 0, 10, 0, Point{2, 0}},
        {"shared end", 1, 1, 2, 3, 2, 3, 5, 1, Point{2, 3}},
        {"both ends shared: P1 wins", 1, 1, 2, 3, 2, 3, 1, 1, Point{1, 1}},
        {"parallel", 0, 1, 1, 2, 0, 2, 1, 3, std::nullopt},
        {"crossing outside", 0, 1, 1, 2, 5, 1, 4, 2, std::nullopt},
        {"collinear overlapping", 0, 1, 4, 1, 3, 1, 6, 1, Point{2, 1}},
        {"collinear containing", 0, 1, 10, 1, 3, 1, 4, 1, Point{5, 1}},
        {"collinear vertical overlapping", 1, 1, 1, 5, 1, 4, 1, 9, Point{1, 3}},
        {"collinear diagonal overlapping", 1, 1, 3, 3, 2, 2, 5, 5, Point{2, 2}},
        // Collinear pieces apart do not meet (a probe never finds its own midpoint).
        {"collinear far apart", 0, 1, 1, 1, 5, 1, 6, 1, std::nullopt},
        {"collinear vertical apart", 1, 1, 1, 2, 1, 5, 1, 9, std::nullopt},
        {"zero-length second on the segment", 0, 1, 4, 1, 2.5, 1, 2.5, 1, Point{2, 1}},
        {"zero-length second on the line beyond", 0, 1, 4, 1, 6, 1, 6, 1, std::nullopt},
        {"zero-length second off the line", 0, 1, 4, 1, 2, 3, 2, 3, std::nullopt},
        {"zero-length first inside the second", 2, 2, 2, 2, 1, 1, 3, 3, Point{2, 2}},
    };
    for (const auto &c : cases) {
        double x = -99, y = -99;
        bool met = IntersectSegments(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y);
        ASSERT_EQ(met, c.meet.has_value()) << c.name;
        if (c.meet) {
            EXPECT_NEAR(x, c.meet->x, 1e-15) << c.name;
            EXPECT_NEAR(y, c.meet->y, 1e-15) << c.name;
        } else {
            EXPECT_EQ(x, -99) << c.name;
            EXPECT_EQ(y, -99) << c.name;
        }
    }
}

TEST(IntersectLines, ResultCodesAndRoundedPoint)
{
    struct Case {
        double x1, y1, x2, y2, x3, y3, x4, y4;
        int result;
        double x, y;
    } cases[] = {
        {0, 0, 3, 7, 0, 1, 7, 0, 3, 0.403846, 0.942308},
        {0, 1, 1, 2, 5, 1, 4, 2, 0, 2.5, 3.5},
        {0, 0, 1, 1, 1, 3, 3, 1, 2, 2, 2},
        {0, 0, 4, 4, 3, 3, 5, 0, 3, 3, 3}, // at the second's end: ends count
        {0, 0, 4, 4, 3.5, 2.5, 4, 2, 1, 3, 3},
    };
    for (const auto &c : cases) {
        double x = -99, y = -99;
        EXPECT_EQ(IntersectLines(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, x, y), c.result) << c.x3;
        EXPECT_DOUBLE_EQ(x, c.x);
        EXPECT_DOUBLE_EQ(y, c.y);
    }
    double x = -99, y = -99;
    EXPECT_EQ(IntersectLines(0, 1, 1, 2, 0, 2, 1, 3, x, y), -1);
    EXPECT_EQ(x, -99);
    EXPECT_EQ(y, -99);
}

// An end that rounding puts just beyond the crossing still counts; a real miss does not.
TEST(IntersectLines, EndsWithinRoundingOfTheCoordinates)
{
    struct Case {
        double x4;   // the second segment runs from (x4 - 10, 5) to (x4, 5); the first is x = 0
        int exact;   // IntersectLinesResult
        int rounded; // IntersectLinesResultEndsWithinRounding
    } cases[] = {
        {0, 3, 3},
        {-1e-13, 1, 3}, // 1e-13 short of the crossing, within 1e-12 x 10
        {-1e-9, 1, 1},
        {1e-9, 3, 3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IntersectLinesResult(0, 0, 0, 10, c.x4 - 10, 5, c.x4, 5), c.exact) << c.x4;
        EXPECT_EQ(IntersectLinesResultEndsWithinRounding(0, 0, 0, 10, c.x4 - 10, 5, c.x4, 5), c.rounded) << c.x4;
    }
    EXPECT_EQ(IntersectLinesResultEndsWithinRounding(0, 0, 0, 10, 1, 1, 1, 2), -1);
}

// The quick answer for a search agrees with the full one, near pairs, far
// pairs and pieces shorter than the tolerance included.
TEST(IntersectLines, SegmentsMeetEndsWithinRoundingAgreesWithTheResult)
{
    const auto agree = [](double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
        return SegmentsMeetEndsWithinRounding(x1, y1, x2, y2, x3, y3, x4, y4) ==
               (IntersectLinesResultEndsWithinRounding(x1, y1, x2, y2, x3, y3, x4, y4) == 3);
    };
    struct Case {
        double x3, y3, x4, y4; // the first segment is x = 0 from y = 0 to 10
        bool meet;
    } cases[] = {
        {-1, 5, 1, 5, true},
        {-10, 5, -1e-13, 5, true},          // ends within rounding
        {3e-14, 5, 2e-14, 5 + 1e-14, true}, // shorter than the tolerance, crossing three lengths past its end
        {3, 5, 2, 6, false},                // far: the lines cross three lengths past its end
        {-1, 11, 1, 11, false},             // beyond the first segment
        {1, 1, 1, 2, false},                // parallel
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SegmentsMeetEndsWithinRounding(0, 0, 0, 10, c.x3, c.y3, c.x4, c.y4), c.meet) << c.x3;
        EXPECT_TRUE(agree(0, 0, 0, 10, c.x3, c.y3, c.x4, c.y4));
    }
    // Rays of 1000 against short edges of a circle of 25, as a resize searches them.
    for (int ray = 0; ray < 90; ++ray) {
        const double a = ray * 4 * M_PI / 180;
        const double ex = std::round(1000 * std::cos(a) * 1e12) / 1e12;
        const double ey = std::round(1000 * std::sin(a) * 1e12) / 1e12;
        for (int edge = 0; edge < 360; ++edge) {
            const double b = edge * M_PI / 180, c = (edge + 1) * M_PI / 180;
            ASSERT_TRUE(agree(0, 0, ex, ey, 25 * std::cos(b), 25 * std::sin(b), 25 * std::cos(c), 25 * std::sin(c)))
                << ray << " " << edge;
        }
    }
}

TEST(IsBetween, EitherOrderAndEqualBounds)
{
    struct Case {
        double value, b1, b2;
        bool inclusive, expected;
    } cases[] = {
        {5, 10, 0, true, true},  {5, 0, 10, true, true},  {10, 0, 10, false, false}, {10, 0, 10, true, true},
        {3, 3, 3, true, true},   {3, 3, 3, false, false}, {-1, 0, 10, true, false},  {0.5, 1, 0, false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsBetween(c.value, c.b1, c.b2, c.inclusive), c.expected)
            << c.value << " " << c.b1 << " " << c.b2 << " " << c.inclusive;
}
