/*
 * Tests the editor's selection rules. SetRadiusPointsInRange and SetSRadiusPointsInRange flag the
 * trace and shelf points inside ShapeEditorState.SelectShape and record the flagged range.
 * FindHandleAt picks the handle rectangle under a point, and IsDrillFeatureInRange picks the drill
 * feature under MouseDownX/Y. Each test builds its state by hand: the picture centre sits at half
 * of MagnifiedWidth and MagnifiedHeight, and ViewScale gives the units per mm.
 */
#include "editor/view/selection.h"

#include <gtest/gtest.h>

namespace
{

// 8 evenly spaced points of 20 mm at 10 units per mm on a 1000 x 1000
// picture: point 0 at (700, 500), 2 at (500, 300), 4 at (300, 500), 6 at (500, 700).
ShapeEditorState eightPoints()
{
    ShapeEditorState s;
    s.MagnifiedWidth = s.MagnifiedHeight = 1000;
    s.ViewScale = 10;
    s.TraceRadii = std::vector<double>(8, 20);
    s.ShelfRadii = std::vector<double>(8, 20);
    // A one-entry shelf angle list keeps the shelf on the same even spacing as the trace, which
    // the shared expectations below rely on.
    s.ShelfAngles = {0};
    return s;
}

// Returns the indices of the true entries in rising order, so expectations can be written as plain
// lists.
std::vector<int> flagged(const std::vector<bool> &flags)
{
    std::vector<int> out;
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (flags[i])
            out.push_back(int(i));
    return out;
}

TEST(SelectionTest, FlagsAndRangesOfTheSelectionBox)
{
    struct Case {
        const char *what;
        SelectionBox box;
        std::vector<int> flags;
        int first, last;
        bool wrapped;
    };
    // Point k lies 200 units from (500, 500) at 45k degrees, with up as negative y, so point 1 is
    // near (641, 359). When the flagged run wraps past index 0, First is where the run from 0 ends
    // and Last is where it starts before the end: 6, 7, 0, 1, 2 gives 2 and 6, and all eight
    // points give 7 and 0. In the third case points 4 and 5 also lie in the box but stay unflagged
    // beside the wrapped run. Without a wrap, both stretches stay flagged, and First and Last are
    // the lowest and highest index.
    const Case cases[] = {
        {"whole trace", {0, 0, 1000, 1000}, {0, 1, 2, 3, 4, 5, 6, 7}, 7, 0, true},
        {"around index 0", {490, 290, 220, 420}, {0, 1, 2, 6, 7}, 2, 6, true},
        {"runs at 0 and a middle stretch", {290, 490, 420, 160}, {0, 7}, 0, 7, true},
        {"two stretches away from 0", {350, 350, 300, 20}, {1, 3}, 1, 3, false},
        {"a point on the border", {700, 500, 0, 0}, {0}, 0, 0, false},
        {"nothing", {0, 0, 0, 1}, {}, -1, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShapeEditorState s = eightPoints();
        s.SelectShape = c.box; // hidden: it selects all the same
        SetRadiusPointsInRange(s);
        SetSRadiusPointsInRange(s);
        EXPECT_EQ(flagged(s.TracePointSelected), c.flags);
        EXPECT_EQ(s.TraceRangeFirst, c.first);
        EXPECT_EQ(s.TraceRangeLast, c.last);
        EXPECT_EQ(s.TraceRangeWrapped, c.wrapped);
        EXPECT_EQ(flagged(s.ShelfPointSelected), c.flags);
        EXPECT_EQ(s.ShelfRangeFirst, c.first);
        EXPECT_EQ(s.ShelfRangeLast, c.last);
        EXPECT_EQ(s.ShelfRangeWrapped, c.wrapped);
    }
}

TEST(SelectionTest, AShelfGapLiesAtTheCentre)
{
    ShapeEditorState s = eightPoints();
    s.ShelfRadii[3] = 0;
    // A zero shelf radius puts point 3 at the centre, (500, 500), inside this 10 x 10 box.
    s.SelectShape = {495, 495, 10, 10};
    SetSRadiusPointsInRange(s);
    EXPECT_EQ(flagged(s.ShelfPointSelected), std::vector<int>{3});
}

TEST(SelectionTest, HandleHitsShelfFirstLowestIndexStrictlyInside)
{
    const std::vector<HandleRect> trace{{0, 0, 10, 10}, {5, 5, 10, 10}};
    const std::vector<HandleRect> shelf{{100, 100, 10, 10}, {4, 4, 10, 10}, {6, 6, 10, 10}};
    const std::vector<double> shelfRadii{5, 5, 5};
    // (7, 7) lies strictly inside shelf handles 1 and 2 and both trace handles. Shelf handles win,
    // and the lowest index is taken. A shelf handle whose radius is 0 or below is passed over, so
    // the trace handles count only once no shelf handle is left.
    EXPECT_EQ(FindHandleAt(trace, shelf, shelfRadii, 7, 7), (HandleHit{true, 1}));
    EXPECT_EQ(FindHandleAt(trace, shelf, {5, 0, 5}, 7, 7), (HandleHit{true, 2}));
    EXPECT_EQ(FindHandleAt(trace, shelf, {5, -1, -1}, 7, 7), (HandleHit{false, 0}));
    EXPECT_EQ(FindHandleAt(trace, {}, {}, 10, 3), std::nullopt); // on handle 0's border, outside handle 1
    EXPECT_EQ(FindHandleAt(trace, {}, {}, 12, 12), (HandleHit{false, 1}));
    EXPECT_EQ(FindHandleAt(trace, {}, {}, 15, 12), std::nullopt); // on the right border
}

TEST(SelectionTest, DrillFeatureHits)
{
    const auto feature = [](bool rect, double sx, double sy, double ex, double ey, double diameter) {
        DrillFeature f;
        f.Rectangle = rect;
        f.StartX = sx;
        f.StartY = sy;
        f.EndX = ex;
        f.EndY = ey;
        f.Diameter = diameter;
        return f;
    };
    ShapeEditorState s;
    s.MagnifiedWidth = s.MagnifiedHeight = 1000;
    s.ViewScale = 10;
    // Ends are given in mm from the centre with up positive, so at 10 units per mm StartY 10 maps
    // to 500 - 100 = 400.
    s.CentreDrills.append(feature(false, 10, 0, 10, 0, 2));   // hole at (600, 500), half side 10
    s.CentreDrills.append(feature(false, 10, 0, 30, 0, 2));   // slot from (600, 500) to (800, 500)
    s.CentreDrills.append(feature(true, -20, 10, -10, 5, 0)); // rectangle (300, 400)-(400, 450)
    s.CentreDrills.append(feature(true, -10, 5, -20, 10, 0)); // the same corners given the other way
    struct Case {
        int x, y, selected;
    };
    // Features are numbered in appended order from 1. A hole or slot end is hit anywhere inside a
    // square of half side 10 around it, so (609, 491) counts even though it is about 12.7 from the
    // centre. The middle of a slot is not a hit, and neither is a point 11 past an end.
    const Case cases[] = {
        {605, 505, 1},  // both hole and slot start: the lower number
        {609, 491, 1},  // the square's corner, outside the circle
        {700, 500, -1}, // the middle of the slot
        {795, 505, 2},  // the slot's end
        {350, 420, 3},  // inside the rectangle
        {611, 500, -1},
    };
    for (const Case &c : cases) {
        s.MouseDownX = c.x;
        s.MouseDownY = c.y;
        // Set to 7 first so each case shows that the call overwrites it, with -1 on a miss.
        s.SelectedDrill = 7;
        IsDrillFeatureInRange(s);
        EXPECT_EQ(s.SelectedDrill, c.selected) << c.x << "," << c.y;
    }
    s.MouseDownX = 350;
    s.MouseDownY = 420;
    // After this removal, the rectangle left under (350, 420) is the corner-reversed one, which is
    // not a hit, and the caption counts 3 features.
    s.CentreDrills.remove(3);
    IsDrillFeatureInRange(s);
    EXPECT_EQ(s.SelectedDrill, -1); // a rectangle whose start is not its upper-left corner
    s.SelectedDrill = 2;
    EXPECT_EQ(DrillCountCaption(s), QStringLiteral("Drill feature: 2 of 3"));
}

} // namespace
