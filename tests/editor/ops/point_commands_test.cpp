/*
 * Tests the right-click point commands: adding an outline (trace) or shelf point between the
 * nearest line ends, reviving a shelf gap, deleting, removing and restoring points. Each case sets
 * radii and angles, draws the handles into a HandleLayout, and then sets the right-click position.
 * The commands read the layout's lines and point shapes and the click fields on the state, so the
 * drawing must come before the click. The picture is taken as centred at (500, 500) unless a test
 * changes its size.
 */
#include "editor/ops/point_commands.h"

#include "base/number_text.h"
#include "editor/core/screen_position.h"
#include "editor/view/handle_layout.h"
#include "support/editor_state_fixture.h"

#include <cmath>

namespace
{

// Adds a handle layout and helpers that set a shape, draw its handles and place a click.
class PointCommandsTest : public EditorStateTest
{
protected:
    HandleLayout layout;

    // Turns a braced list into a vector so it can be passed to trace() and shelf().
    static std::vector<double> angles(std::initializer_list<double> a) { return a; }
    // Gives every trace point the same radius and its own angle, then draws the trace handles so
    // the layout matches the new points.
    void trace(std::vector<double> a, double radius = 20)
    {
        state.TraceRadii.assign(a.size(), radius);
        state.TraceAngles = std::move(a);
        DrawTraceHandles(state, host, layout, {});
    }
    // An empty angle list becomes {0.0}, the marker for evenly spaced points.
    void shelf(std::vector<double> radii, std::vector<double> a = {})
    {
        state.ShelfRadii = std::move(radii);
        state.ShelfAngles = a.empty() ? std::vector<double>{0.0} : std::move(a);
        DrawShelfHandles(state, layout, {});
    }
    // The click fields are ints, so fractional midpoints are cut toward zero.
    void rightClick(double x, double y)
    {
        state.RightClickX = int(x);
        state.RightClickY = int(y);
    }
};

TEST_F(PointCommandsTest, TracePointGoesBetweenTheNearestLineEnds)
{
    // Points right, up, left, down of the centre (500, 500) at 200 pixels.
    struct Case {
        int x, y;            // the right-click
        std::size_t index;   // where the new point lands
        double angle;
    };
    // Each click is nearest one line between neighbouring points; the new point takes the angle
    // and radius of that line's midpoint.
    const Case cases[] = {
        {500, 400, 1, 45},  // as near the midpoint (600, 400) as (400, 400): the lower index
        {600, 600, 0, 315}, // the closing line from the last point to point 0
        {390, 610, 3, 225},
    };
    // The outline is rebuilt and redrawn each time, because every add grows it to 5 points.
    for (const Case &c : cases) {
        trace(angles({0, 90, 180, 270}));
        rightClick(c.x, c.y);
        AddTracePoint(state, host, layout);
        ASSERT_EQ(state.TraceRadii.size(), 5u);
        ASSERT_EQ(state.TraceAngles.size(), 5u);
        EXPECT_NEAR(state.TraceAngles[c.index], c.angle, 1e-9);
        // The midpoint, e.g. (600, 400), lies hypot(100, 100) ≈ 141.42 pixels from the centre; the
        // expected radius is that divided by 10 and rounded to 12 places.
        EXPECT_DOUBLE_EQ(state.TraceRadii[c.index], numtext::roundTo(std::hypot(100, 100) / 10, 12));
        // The old point at the insert index moves up by one; inserting at 0 pushes the old point
        // 0, at 0 degrees, to index 1.
        EXPECT_EQ(state.TraceAngles[c.index + 1], c.index == 0 ? 0 : 90.0 * double(c.index));
    }
}

TEST_F(PointCommandsTest, MidpointRightOfTheCentreOnItsRowIs360OnTheTraceAnd0OnTheShelf)
{
    trace(angles({10, 90, 180, 270, 350}));
    // The test takes TLine[0] as the closing line from the last point (350 degrees) to point 0 (10
    // degrees).
    const LayoutLine &closing = layout.TLine[0];
    rightClick((closing.X1 + closing.X2) / 2, 500);
    AddTracePoint(state, host, layout);
    EXPECT_EQ(state.TraceAngles[0], 360);
    EXPECT_EQ(state.TraceAngles[1], 10);

    shelf(std::vector<double>(5, 21), angles({10, 90, 180, 270, 350}));
    const LayoutLine &shelfClosing = layout.SLine[0];
    rightClick((shelfClosing.X1 + shelfClosing.X2) / 2, 500);
    AddShelfPointUnevenAngles(state, host, layout);
    ASSERT_EQ(state.ShelfRadii.size(), 6u);
    EXPECT_EQ(state.ShelfAngles[0], 0);
    EXPECT_EQ(state.ShelfAngles[1], 10);
}

// The "Select Area" button decides, not SelectionMode, which a drawn box has
// set back to 0 while the button stays on.
TEST_F(PointCommandsTest, AddingTurnsAreaSelectionOffAndGrowsALongTrace)
{
    // 400 points at 0.9 degree steps cover the full circle, which makes a long trace.
    std::vector<double> a(400);
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = double(i) * 0.9;
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "button on" : "button off");
        trace(a);
        // The log is cleared so that only this command's calls are counted.
        host.log.clear();
        host.areaSelectionOn = on;
        state.SelectionMode = 0;
        rightClick(700, 498);
        AddTracePoint(state, host, layout);
        EXPECT_EQ(state.TraceRadii.size(), 401u);
        EXPECT_EQ(state.TraceAngles.size(), 401u);
        EXPECT_EQ(host.log.count(QStringLiteral("cmdSelectArea_Click")), on ? 1 : 0);
        EXPECT_FALSE(host.areaSelectionOn);
    }
}

TEST_F(PointCommandsTest, NewPointRadiusFromTheUnroundedCentreOfAnOddPicture)
{
    state.MagnifiedWidth = state.MagnifiedHeight = 1001;
    trace(angles({0, 90, 180, 270}));
    rightClick(600, 400);
    AddTracePoint(state, host, layout);
    // The line's midpoint (600.5, 400.5) rounds to (600, 400); the centre stays (500.5, 500.5).
    EXPECT_DOUBLE_EQ(state.TraceRadii[1], numtext::roundTo(std::hypot(99.5, 100.5) / 10, 12));
}

// Every case checks that, on an evenly spaced shelf, the clicked gap takes the radius of one
// neighbouring live point.
TEST_F(PointCommandsTest, EvenShelfRevivesTheNearestShelfEnd)
{
    struct Case {
        const char *name;
        std::size_t tracePoints;
        std::vector<std::size_t> gaps;
        std::size_t clickedPoint; // right-click on the place of this point
        std::size_t revived;      // SIZE_MAX: nothing changes
        std::size_t from;
    };
    const std::size_t none = SIZE_MAX;
    const Case cases[] = {
        {"between two live points: the previous one", 40, {10, 30}, 10, 10, 9},
        {"the last point from point 0", 40, {38, 39}, 39, 39, 0},
        {"beyond the trace handles", 20, {10, 38, 39}, 39, 39, 0},
        {"no gap", 40, {}, 10, none, 0},
    };
    for (const Case &c : cases) {
        // Radii 20 + i % 7 differ from their neighbours, so the copied neighbour can be told
        // apart.
        std::vector<double> radii(40);
        for (std::size_t i = 0; i < radii.size(); ++i)
            radii[i] = 20 + double(i % 7);
        for (std::size_t g : c.gaps)
            radii[g] = 0;
        state.TraceRadii.assign(c.tracePoints, 20);
        state.TraceAngles = {0};
        DrawTraceHandles(state, host, layout, {});
        shelf(radii);
        if (c.clickedPoint < layout.Pointshape.size()) {
            rightClick(layout.Pointshape[c.clickedPoint].Left, layout.Pointshape[c.clickedPoint].Top);
        } else {
            // With no point shape for the clicked index, the click is placed from the shelf
            // position at index × 9 degrees (40 points) and moved back half a shape, matching the
            // Left/Top used above.
            const ScreenPoint p = MagnifiedPosition(state, radii[c.from], double(c.clickedPoint) * 9);
            rightClick(p.X - layout.Pointshape[0].Width / 2, p.Y - layout.Pointshape[0].Height / 2);
        }
        const std::vector<double> before = state.ShelfRadii;
        AddShelfPointEvenAngles(state, layout);
        std::vector<double> expected = before;
        if (c.revived != none)
            expected[c.revived] = before[c.from];
        EXPECT_EQ(state.ShelfRadii, expected) << c.name;
    }
}

TEST_F(PointCommandsTest, DeletingShelfPointsOverTheCentreKeepsGapsAndCount)
{
    std::vector<double> radii(8, 21);
    radii[4] = 0;
    shelf(radii);
    // The gap at point 4 and the untouched points keep their values; the list keeps all 8 entries.
    box(450, 340, 720, 520); // the centre, point 0 (710, 500) and point 1 (648, 352)
    DeleteSelectedShelfPoints(state);
    EXPECT_EQ(state.ShelfRadii, (std::vector<double>{0, 0, 21, 21, 0, 21, 21, 21}));
}

TEST_F(PointCommandsTest, RemovingTracePointsTestsTheBoxAtTheRoundedCentre)
{
    // On a 1001-pixel picture the centre rounds to 500: point 0 stands at x 700, on the box edge.
    state.MagnifiedWidth = state.MagnifiedHeight = 1001;
    trace(angles({0, 45, 90, 135, 180, 225, 270, 315}));
    // The box runs up to x 700, so point 0 at x 700 counts as inside.
    box(690, 490, 700, 510);
    RemoveSelectedTracePoints(state);
    EXPECT_EQ(state.TraceAngles, (std::vector<double>{45, 90, 135, 180, 225, 270, 315}));
    EXPECT_EQ(state.TraceRadii.size(), 7u);

    // Never below the least number of points.
    trace(angles({0, 90, 180, 270}));
    box(690, 490, 710, 510);
    RemoveSelectedTracePoints(state);
    EXPECT_EQ(state.TraceAngles.size(), 4u);
}

TEST_F(PointCommandsTest, RestoreFillsGapsFromThePreviousPoint)
{
    // A gap takes the radius of the nearest live point before it, wrapping from the list's end:
    // {0, 0, 5, 6, 7} becomes {7, 7, 5, 6, 7}. An all-zero list and a single 0 stay as they are.
    const std::pair<std::vector<double>, std::vector<double>> cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, 5, 6, 7}, {7, 7, 5, 6, 7}},
        {{5, 0, 0, 6}, {5, 5, 5, 6}},
        {{0, 0, 0, 4}, {4, 4, 4, 4}},
        {{0}, {0}},
    };
    for (const auto &[radii, expected] : cases) {
        state.ShelfRadii = radii;
        RestoreDeletedShelfPoints(state);
        EXPECT_EQ(state.ShelfRadii, expected);
    }
}

} // namespace
