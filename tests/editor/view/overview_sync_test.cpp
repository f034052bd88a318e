/*
 * Checks the overview's mouse handling and its mapping to and from the magnified view, using a
 * fake viewport that records each reposition and zoom request. Press, Move and Release drive an
 * OverviewMouse bound to a shared editor state. The tests read the mouse's overview rectangle and
 * cross-hair, and the state's selection box and point flags. Free functions convert boxes between
 * the two views and build the resolution captions.
 */
#include "editor/view/overview_sync.h"

#include "base/app_globals.h"

#include <gtest/gtest.h>

namespace
{

// Viewport double: scrolls and zooms are recorded, focus and change notices are ignored, and the
// small view is always 360 x 360.
class FakeOverview : public OverviewViewport
{
public:
    // Each box passed to RepositionWindow, in call order, so a test can count scrolls and read
    // where they aimed.
    QList<SelectionBox> repositions;
    int zooms = 0;
    OverviewSize SmallSize() override { return {360, 360}; }
    void FocusOverview() override {}
    void OverviewChanged() override {}
    void RepositionWindow(const SelectionBox &box) override { repositions << box; }
    void ZoomToOverviewSelection() override { ++zooms; }
};

// Overview: 4 px per mm at 0.9, so 3.6 overview pixels per mm about (180, 180);
// magnified view: 10 units per mm on 1000 x 1000.
struct Overview : ::testing::Test {
    ShapeEditorState s;
    FakeOverview view;
    OverviewMouse mouse{s, view};
    void SetUp() override
    {
        app::ScreenPixelsPerMmX = app::ScreenPixelsPerMmY = 4;
        s.ViewScale = 10;
        s.MagnifiedWidth = s.MagnifiedHeight = 1000;
        s.TraceRadii = std::vector<double>(8, 20);
        // Point 0 (radius 20 mm at angle 0, times 10 units) sits at (700, 500) in the magnified
        // view, inside this 690..710 box.
        s.SelectShape = {690, 490, 20, 20, false};
    }
};

TEST_F(Overview, DragInEitherDirectionGivesOneRectangle)
{
    mouse.Press(1, 100, 120);
    mouse.Move(1, 150, 160);
    mouse.Release(1, 150, 160);
    // Kept so the reverse drag, from (150, 160) back to (100, 120), can be checked to normalise to
    // the same top-left corner.
    const OverviewRect forward = mouse.SelectShapeSmall;
    mouse.Press(1, 150, 160);
    mouse.Move(1, 100, 120);
    mouse.Release(1, 100, 120);
    EXPECT_EQ(mouse.SelectShapeSmall.Left, forward.Left);
    EXPECT_EQ(mouse.SelectShapeSmall.Top, forward.Top);
    EXPECT_EQ(mouse.SelectShapeSmall.Width, 50);
    EXPECT_EQ(mouse.SelectShapeSmall.Height, 40);
    EXPECT_TRUE(mouse.SelectShapeSmall.Visible);
    // Release resets the drag start.
    EXPECT_EQ(mouse.OverviewSelectionStartX, 0);
    EXPECT_FALSE(s.SelectShape.Visible); // its visibility given back
    EXPECT_EQ(s.SelectShape.Left, 690);  // the box keeps its place
    EXPECT_EQ(s.TracePointSelected[0], true);
}

TEST_F(Overview, ClickWithoutMovementScrollsToThePoint)
{
    mouse.Press(1, 198, 180);
    mouse.Release(1, 198, 180);
    ASSERT_EQ(view.repositions.size(), 1);
    // A zero width marks a bare point rather than a box: 198 is 18 px right of 180, 18 / 3.6 = 5
    // mm, 5 x 10 units = 50, so Left = 500 + 50 = 550.
    EXPECT_EQ(view.repositions[0].Width, 0);
    EXPECT_EQ(view.repositions[0].Left, 550); // 5 mm right of the centre

    app::ScreenPixelsPerMmX = 0; // not drawn yet: no scroll to a divided-by-zero place
    mouse.Press(1, 198, 180);
    mouse.Release(1, 198, 180);
    // The count stays at 1: the second click sent no reposition.
    EXPECT_EQ(view.repositions.size(), 1);
}

TEST_F(Overview, PositionsInWholeMillimetresSizesNot)
{
    struct Case {
        double left, width, boxLeft, boxWidth;
    };
    const Case cases[] = {
        {180 + 3.6 * 2.4, 36, 520, 100},  // 2.4 mm: 2 mm
        {180 + 3.6 * 2.6, 37.8, 530, 105}, // 2.6 mm: 3 mm; 10.5 mm wide
        {180 - 3.6 * 7, 1.8, 430, 5},
    };
    for (const Case &c : cases) {
        // Positions round to whole millimetres: 2.4 mm gives 500 + 20 = 520, 2.6 gives 530 and -7
        // gives 430. Widths keep fractions: 37.8 / 3.6 = 10.5 mm, which is 105 units.
        const SelectionBox box = OverviewToMagnified(s, {c.left, 180, c.width, 0, true}, {360, 360});
        EXPECT_NEAR(box.Left, c.boxLeft, 1e-9) << c.left;
        EXPECT_NEAR(box.Width, c.boxWidth, 1e-9) << c.left;
    }
    // The reverse mapping rounds too: 534 is 3.4 mm right of 500 and comes back as 3 mm, while the
    // 105-unit width gives 10.5 mm, which is 37.8 px.
    const OverviewRect back = MagnifiedToOverview(s, {534, 500, 105, 0, false}, {360, 360});
    EXPECT_NEAR(back.Left, 180 + 3.6 * 3, 1e-9);
    EXPECT_NEAR(back.Width, 37.8, 1e-9);

    OverviewRect rect;
    rect.Visible = true;
    // Sync takes its place from the state's box: Left 690 is 19 mm right of 500, so 180 + 3.6 x 19
    // = 248.4.
    SyncOverviewToMagnified(s, rect, {360, 360});
    EXPECT_TRUE(rect.Visible);
    EXPECT_NEAR(rect.Left, 180 + 3.6 * 19, 1e-9);
    EXPECT_TRUE(s.TracePointSelected[0]);
}

TEST_F(Overview, RightButtonStartsNoRectangleButTheCrossHairFollows)
{
    mouse.Press(2, 100, 100);
    mouse.Move(2, 120, 130);
    mouse.Release(2, 120, 130);
    EXPECT_FALSE(mouse.SelectShapeSmall.Visible);
    EXPECT_TRUE(view.repositions.isEmpty());
    // The cross-hair follows the last pointer position (120, 130) with arms reaching 10 px each
    // way: X1 = 110, Y2 = 140.
    EXPECT_EQ(mouse.HLineSmall.X1, 110);
    EXPECT_EQ(mouse.VLineSmall.Y2, 140);
    EXPECT_TRUE(mouse.HLineSmall.Visible);
    mouse.LostFocus();
    EXPECT_FALSE(mouse.HLineSmall.Visible || mouse.VLineSmall.Visible);
}

TEST(OverviewCaptions, CountsOfTraceAndShelf)
{
    struct Case {
        std::size_t trace, shelf;
        QString traceText, shelfText;
    };
    const Case cases[] = {
        {1, 1, "Current Trace Resolution: 0", "Current Shelf Resolution: 0"},
        {400, 2, "Current Trace Resolution: 400", "Current Shelf Resolution: 2"},
    };
    for (const Case &c : cases) {
        ShapeEditorState s;
        s.TraceRadii.assign(c.trace, 20);
        s.ShelfRadii.assign(c.shelf, 0);
        // A count of 1 reads 0; larger counts read as they are.
        const auto [t, sh] = TraceShelfResolutionCaptions(s);
        EXPECT_EQ(t, c.traceText);
        EXPECT_EQ(sh, c.shelfText);
    }
}

} // namespace
