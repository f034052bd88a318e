/*
 * Tests the angle helper, the walk of the grabbed point through a selection as the pointer moves
 * round the centre, and DragPoints. DragPoints reshapes a run of radii from a snapshot after one
 * of them has been moved. It takes the live radii, their snapshot, the range's ends (which it may
 * rewrite), the grabbed index, a wrap flag and an amount. In every case here that amount equals
 * the grabbed point's rise over its snapshot, for example 24 - 20 = 4. The taper case pins exact
 * values so that any change in its shape shows.
 */
#include "editor/view/range_drag.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

TEST(RangeDragTest, ATan2)
{
    struct Case {
        double y, x, angle;
    };
    const Case cases[] = {
        {0, 0, 0},     {1e-8, -1e-8, 0},        {1, 1e-8, M_PI / 2}, {-1, 5e-8, -M_PI / 2},
        {0, -1, M_PI}, {-1, -1, -3 * M_PI / 4}, {1, 1, M_PI / 4},    {-1e-8, -1, -M_PI + 1e-8},
    };
    // An x as small as 5e-8 counts as zero, giving plus or minus pi/2 rather than an angle just
    // off it, and both parts tiny give 0. A tiny y beside x = -1 still gives the ordinary angle
    // near -pi.
    for (const Case &c : cases)
        EXPECT_NEAR(ATan2(c.y, c.x), c.angle, 1e-12) << c.y << "," << c.x;
}

// 8 evenly spaced trace points (0, 45, ... 315 degrees) on a 1000 x 1000 picture.
struct Walk {
    ShapeEditorState s;
    Walk()
    {
        s.MagnifiedWidth = s.MagnifiedHeight = 1000;
        s.TraceRadii = std::vector<double>(8, 20);
    }
    // Sets the flags of the given points and puts the pointer 100 units from (500, 500) at the
    // given angle, counted anticlockwise with screen y growing downward. Returns the index
    // MoveSelectedPoint leaves the grab on.
    int move(std::vector<int> selected, int from, double pointerDegrees)
    {
        std::vector<bool> flags(8, false);
        for (int i : selected)
            flags[std::size_t(i)] = true;
        const double a = pointerDegrees * M_PI / 180;
        return MoveSelectedPoint(s, flags, 7, from, float(500 + 100 * std::cos(a)),
                                 float(500 - 100 * std::sin(a)), 0);
    }
};

TEST(RangeDragTest, TheGrabbedPointWalksAlongTheSelection)
{
    struct Case {
        std::vector<int> selected;
        int from;
        double pointer;
        int to;
    };
    // Points sit 45 degrees apart, and the grab moves to a selected neighbour once the pointer
    // passes the halfway angle. From point 1 (45) at 100 degrees it has passed 67.5 but not 112.5,
    // so it stops on 2; at 170 it has passed 112.5 too and reaches 3.
    const Case cases[] = {
        {{1, 2, 3}, 1, 100, 2}, // passes the middle towards point 2 and stops
        {{1, 2, 3}, 1, 170, 3}, // two steps
        {{1, 3}, 1, 100, 1},    // never onto an unselected neighbour
        {{7, 0, 1}, 0, 330, 7}, // backwards across the seam
        {{7, 0, 1}, 7, 20, 0},  // forwards across the seam
        {{7, 0, 1}, 0, 350, 0}, // not past the middle
        {{1}, 1, 300, 0},       // far from both neighbours: out of the selection
    };
    for (const Case &c : cases) {
        Walk w;
        EXPECT_EQ(w.move(c.selected, c.from, c.pointer), c.to) << c.from << " at " << c.pointer;
    }
    Walk w;
    std::vector<bool> flags(8, true);
    // With every point selected, the grab goes from point 2 to point 0, which lies at that angle.
    EXPECT_EQ(MoveSelectedPoint(w.s, flags, 7, 2, 500, 500, 0), 0); // the centre reads angle 0
}

std::vector<double> twenties(std::size_t n)
{
    return std::vector<double>(n, 20);
}

TEST(RangeDragTest, OnePointRangeMovesOnlyThatPoint)
{
    std::vector<double> radius = twenties(10), backup = twenties(10);
    radius[5] = 22;
    int first = 5, last = 5;
    bool wrapped = false;
    // With first == last the range is one point: nothing else is tapered, and the grabbed radius
    // stays at 22.
    DragPoints(radius, backup, first, last, 5, wrapped, 2);
    std::vector<double> expected = twenties(10);
    expected[5] = 22;
    EXPECT_EQ(radius, expected);
}

TEST(RangeDragTest, EndsKeepTheirSnapshotRadii)
{
    struct Case {
        int first, last, grabbed;
    };
    for (const Case c : {Case{2, 8, 5}, Case{2, 6, 2}, Case{2, 6, 6}}) {
        SCOPED_TRACE(c.grabbed);
        std::vector<double> radius = twenties(10), backup = twenties(10);
        radius[3] = 30; // live values inside the range are rebuilt from the snapshot
        radius[std::size_t(c.grabbed)] = 24;
        int first = c.first, last = c.last;
        bool wrapped = false;
        // Whether the grabbed point is an end or lies inside, the inside points land strictly
        // between the snapshot 20 and the grabbed 24. So a grabbed point inside the range is
        // smoothed as well.
        DragPoints(radius, backup, first, last, c.grabbed, wrapped, 4);
        EXPECT_EQ(radius[std::size_t(c.first)], c.grabbed == c.first ? 24 : 20);
        EXPECT_EQ(radius[std::size_t(c.last)], c.grabbed == c.last ? 24 : 20);
        for (int i = c.first + 1; i < c.last; ++i) {
            EXPECT_GT(radius[std::size_t(i)], 20) << i;
            EXPECT_LT(radius[std::size_t(i)], 24) << i;
        }
        EXPECT_EQ(radius[0], 20);
        EXPECT_EQ(radius[9], 20);
        EXPECT_EQ(first, c.first);
        EXPECT_FALSE(wrapped);
    }
}

TEST(RangeDragTest, TheWholeOutlineIsAnOpenRange)
{
    std::vector<double> radius = twenties(10), backup = twenties(10);
    radius[4] = 25;
    int first = 9, last = 0;
    bool wrapped = true;
    // first 9 with last 0 and wrapped covers the whole outline. DragPoints rewrites it as the open
    // range 0..9, so 0 and 9 become ends and keep 20.
    DragPoints(radius, backup, first, last, 4, wrapped, 5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(radius[0], 20);
    EXPECT_EQ(radius[9], 20);
    EXPECT_GT(radius[4], 21);
}

TEST(RangeDragTest, AWrappedRangeRunsAcrossIndexZero)
{
    std::vector<double> radius = twenties(10), backup = twenties(10);
    radius[9] = 26;
    int first = 2, last = 7;
    bool wrapped = true;
    // Wrapped, the range runs 7, 8, 9, 0, 1, 2: its ends 7 and 2 keep 20, the points between them
    // rise, and 3..6 lie outside and stay put.
    DragPoints(radius, backup, first, last, 9, wrapped, 6);
    EXPECT_EQ(radius[7], 20);
    EXPECT_EQ(radius[2], 20);
    for (int i : {3, 4, 5, 6})
        EXPECT_EQ(radius[std::size_t(i)], 20) << i;
    for (int i : {8, 9, 0, 1})
        EXPECT_GT(radius[std::size_t(i)], 20) << i;
    EXPECT_TRUE(wrapped);
}

// The taper's values on a small uneven range, so that a change of its ramp or
// of its number of smoothing passes shows.
TEST(RangeDragTest, TheTaperKeepsItsValues)
{
    std::vector<double> backup;
    for (int i = 0; i < 12; ++i)
        backup.push_back(20 + 0.5 * (i % 3));
    std::vector<double> radius = backup;
    radius[5] += 1.5;
    int first = 2, last = 10;
    bool wrapped = false;
    // The snapshot repeats 20, 20.5, 21, so grabbed point 5 starts at 21 + 1.5 = 22.5 and ends
    // near 21.28 after smoothing.
    DragPoints(radius, backup, first, last, 5, wrapped, 1.5);
    // Points 0, 1 and 11 lie outside the range; its ends 2 and 10 keep their snapshot radii.
    const double expected[] = {20.0,
                               20.5,
                               21.0,
                               21.130877745601,
                               21.231450716072,
                               21.276109671629,
                               21.248402174465,
                               21.144116468244,
                               20.971565423067,
                               20.748891034000,
                               20.5,
                               21.0};
    for (std::size_t i = 0; i < radius.size(); ++i)
        EXPECT_NEAR(radius[i], expected[i], 1e-10) << i;
}

TEST(RangeDragTest, ShelfGapsInsideTheRangeAreTapered)
{
    std::vector<double> radius = twenties(10), backup = twenties(10);
    backup[4] = radius[4] = 0;
    radius[5] = 26;
    int first = 2, last = 8;
    bool wrapped = false;
    DragPoints(radius, backup, first, last, 5, wrapped, 6);
    // Point 4 is a gap (0) in the snapshot, yet because it lies inside the range it is raised with
    // the rest.
    EXPECT_GT(radius[4], 0);
}

} // namespace
