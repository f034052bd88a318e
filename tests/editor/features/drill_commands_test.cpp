/*
 * Tests the drill feature commands on a state with a radius-25 round outline. The state keeps
 * three parallel lists: CentreDrills, EdgeDrills and BoxDrills. Index 0 of each is a placeholder,
 * so the first real feature is index 1, and every command must keep the three lists the same
 * length. The tests cover adding a feature at a right-click point, toggling a feature to and from
 * a rectangle, deleting, the step multiplier, and the move, resize and rotate commands.
 */
#include "editor/features/drill_commands.h"

#include "base/app_globals.h"
#include "editor/features/drill_references.h"
#include "platform/prompt.h"
#include "drill_test_state.h"
#include "support/editor_state_fixture.h"

#include <gtest/gtest.h>

namespace
{

class DrillCommands : public EditorStateTest
{
protected:
    void SetUp() override
    {
        EditorStateTest::SetUp();
        // A record id other than "-1" marks the frame as saved, which adding a feature requires.
        app::EyeEditMode = 0;
        app::CurrentRecordId = QStringLiteral("7");
        setCircleOutline(state, 25.0);
        state.FormLoading = false;
    }
    // Right-click at (x, y) millimetres on the 1000 x 1000 picture at 10 per mm.
    void clickAt(double x, double y)
    {
        // The picture's centre is pixel 500 and y grows downward on screen, so millimetre y is
        // subtracted.
        state.RightClickX = int(500 + x * 10);
        state.RightClickY = int(500 - y * 10);
    }
    DrillFeature &centre(int i = 1) { return state.CentreDrills[i]; }

    platform::ScopedScriptedPrompt prompt;
};

TEST_F(DrillCommands, AddingTakesItsValuesFromThePanelOrTheDefaults)
{
    clickAt(5, 3);
    // Empty panel texts give the defaults: diameter 1.5, depth 0, edge reference. The new feature
    // becomes the selection, and the edge list gets an entry derived for it.
    AddDrillFeature(state, host, false, DrillPanelTexts{});
    ASSERT_EQ(state.CentreDrills.size(), 2);
    EXPECT_EQ(state.EdgeDrills.size(), 2);
    EXPECT_EQ(std::tuple(centre().StartX, centre().StartY, centre().EndX, centre().EndY), std::tuple(5.0, 3.0, 5.0, 3.0));
    EXPECT_EQ(std::pair(centre().Diameter, centre().Depth), std::pair(1.5, 0.0));
    EXPECT_EQ(centre().PreferredReferenceMethod, ReferenceShapeEdge);
    EXPECT_EQ(state.SelectedDrill, 1);
    EXPECT_NEAR(state.EdgeDrills[1].StartX, 20.0, 0.3);

    // A rectangle's texts are on show, but adding a plain hole ignores them and uses the hole
    // defaults.
    DrillPanelTexts rectangleShown{true, "4", "2", "1", "1", {"3", "6", "5", "2"}};
    AddDrillFeature(state, host, false, rectangleShown); // a hole after a rectangle
    EXPECT_EQ(std::tuple(centre(2).Diameter, centre(2).Depth, centre(2).LatAngle), std::tuple(1.5, 0.0, 0.0));

    DrillPanelTexts holeShown{false, "2", "1", "", "", {}};
    // The panel shows a hole, so the new rectangle gets the default 1.5 size: it runs from the
    // click (5, 3) to (5 + 1.5, 3 - 1.5).
    AddDrillFeature(state, host, true, holeShown); // a rectangle after a hole
    EXPECT_TRUE(centre(3).Rectangle);
    EXPECT_EQ(std::tuple(centre(3).StartX, centre(3).StartY, centre(3).EndX, centre(3).EndY),
              std::tuple(5.0, 3.0, 6.5, 1.5));
    EXPECT_EQ(centre(3).Diameter, 1.5);

    // The rectangle texts now give the size, putting the end at (7, -1) and the depth at 2.
    AddDrillFeature(state, host, true, rectangleShown); // the size of the rectangle shown last
    EXPECT_EQ(std::tuple(centre(4).EndX, centre(4).EndY, centre(4).Depth), std::tuple(7.0, -1.0, 2.0));
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(DrillCommands, AnUnsavedFrameOnlyWarnsAndAFarPointIsRefused)
{
    // An unsaved frame only shows a warning: no feature is added and no undo point is pushed.
    app::CurrentRecordId = QStringLiteral("-1");
    AddDrillFeature(state, host, false, DrillPanelTexts{});
    EXPECT_EQ(state.CentreDrills.size(), 1);
    EXPECT_EQ(state.UndoStack.size(), 1);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, "Warning");

    app::CurrentRecordId = QStringLiteral("7");
    // A point 40 mm out lies past the radius-25 outline, so the position is refused and nothing is
    // selected.
    clickAt(40, 0);
    AddDrillFeature(state, host, false, DrillPanelTexts{});
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].title, "Invalid Drill Position");
    EXPECT_EQ(state.SelectedDrill, -1);
    // The refused feature leaves the list only when the withdrawal runs.
    state.WithdrawRefusedChange(host); // the undo timer's tick
    EXPECT_EQ(state.CentreDrills.size(), 1);
}

TEST_F(DrillCommands, RectangleToggleAndDelete)
{
    struct Case {
        DrillFeature from;
        bool checked;
        std::array<double, 5> expected; // start X, start Y, end X, end Y, diameter
    };
    const auto f = [](double sx, double sy, double ex, double ey, double d, bool rect = false) {
        DrillFeature r;
        r.StartX = sx, r.StartY = sy, r.EndX = ex, r.EndY = ey, r.Diameter = d, r.Rectangle = rect;
        return r;
    };
    // Turning a hole into a rectangle gives a square of side equal to the diameter, centred on the
    // hole: diameter 2 at (5, 3) gives (4, 4) to (6, 2). A zero diameter uses 1. Turning a
    // rectangle back keeps its corners.
    const Case cases[] = {
        {f(5, 3, 5, 3, 2), true, {4, 4, 6, 2, 2}},
        {f(5, 3, 5, 3, 0), true, {4.5, 3.5, 5.5, 2.5, 1}},
        {f(2, 4, 6, 1, 3, true), false, {2, 4, 6, 1, 3}},
    };
    for (const Case &c : cases) {
        state.CentreDrills = {DrillFeature(), c.from};
        state.EdgeDrills = state.BoxDrills = {DrillFeature(), DrillFeature()};
        state.SelectedDrill = 1;
        DrillRectangleCheck_Click(state, host, c.checked);
        const DrillFeature &r = centre();
        EXPECT_EQ((std::array<double, 5>{r.StartX, r.StartY, r.EndX, r.EndY, r.Diameter}), c.expected);
        EXPECT_EQ(r.Rectangle, c.checked);
    }
    state.FormLoading = true;
    // While the form loads, the click resets FormLoading.
    DrillRectangleCheck_Click(state, host, false);
    EXPECT_TRUE(centre().Rectangle == false && !state.FormLoading);

    state.CentreDrills = {DrillFeature(), f(1, 0, 1, 0, 1), f(2, 0, 2, 0, 1), f(3, 0, 3, 0, 1)};
    state.EdgeDrills = state.BoxDrills = state.CentreDrills;
    // The placeholder at index 0 cannot be deleted.
    state.SelectedDrill = 0;
    DeleteSelectedDrillFeature(state, host);
    EXPECT_EQ(state.CentreDrills.size(), 4);
    state.SelectedDrill = 2;
    // Deleting index 2 removes it from all three lists, so the feature at x = 3 moves into index
    // 2, and the selection is cleared.
    DeleteSelectedDrillFeature(state, host);
    for (const DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills}) {
        ASSERT_EQ(list->size(), 3);
        EXPECT_EQ((*list)[2].StartX, 3.0);
    }
    EXPECT_EQ(state.SelectedDrill, -1);
}

TEST_F(DrillCommands, StepsMoveTurnWidenAndLengthen)
{
    // The multiplier comes from the caption only when the first argument is true; otherwise it is
    // 1. The rotate caption shows 2 degrees times the multiplier, here 20.
    const double m = GetDrillStepMultiplier(true, QStringLiteral("10x"));
    EXPECT_EQ(m, 10.0);
    EXPECT_EQ(GetDrillStepMultiplier(false, QStringLiteral("10x")), 1.0);
    EXPECT_EQ(DrillRotateCaption(m), QString::fromUtf8("Rotate 20\u00B0"));

    DrillFeature hole;
    hole.Diameter = 0.8;
    state.CentreDrills = {DrillFeature(), hole};
    state.EdgeDrills = state.BoxDrills = {DrillFeature(), DrillFeature()};
    state.SelectedDrill = 1;
    // A 0.1 step times 10 moves the hole 1.0 along x.
    MoveDrillFeature(state, host, 0.1 * m, 0);
    EXPECT_NEAR(centre().StartX, 1.0, 1e-9);
    MoveDrillFeature(state, host, -1.0, 0);
    DrillSmaller(state, host, 0.1);
    EXPECT_DOUBLE_EQ(centre().Diameter, 0.8);
    // On a round hole the first lengthening moves only the end, making a 0.1-long slot from x = 0.
    DrillLonger(state, host, 0.1);
    EXPECT_EQ(std::tuple(centre().StartX, centre().EndX, centre().EndY), std::tuple(0.0, 0.1, 0.0));
    DrillLonger(state, host, 0.1); // a slot grows at each end
    EXPECT_NEAR(centre().StartX, -0.1, 1e-9);
    EXPECT_NEAR(centre().EndX, 0.2, 1e-9);
    // Turning the 0.3-long slot by -90 degrees stands it upright, with ends at y = 0.15 and y =
    // -0.15.
    RotateDrillFeature(state, host, -90);
    EXPECT_NEAR(centre().StartY, 0.15, 1e-9);
    EXPECT_NEAR(centre().EndY, -0.15, 1e-9);
    EXPECT_EQ(state.EdgeDrills[1].StartY, centre().StartY); // re-derived
    DrillLarger(state, host, 0.1);
    EXPECT_NEAR(centre().Diameter, 0.9, 1e-9);

    DrillFeature slot;
    slot.StartX = 1, slot.EndX = 1.2, slot.Diameter = 1;
    state.CentreDrills[1] = slot;
    DrillShorter(state, host, 0.1);
    // Shortening the 0.2-long slot by 0.1 at each end collapses it to a point, with the end placed
    // at the start.
    EXPECT_EQ(std::pair(centre().EndX, centre().EndY), std::pair(centre().StartX, centre().StartY));

    DrillFeature rect;
    rect.Rectangle = true;
    rect.StartX = 0, rect.StartY = 1, rect.EndX = 2, rect.EndY = 0, rect.Diameter = 1;
    state.CentreDrills[1] = rect;
    // For a rectangle, the diameter follows its height: end Y rises to 0.2 and the diameter
    // becomes 1 - 0.2 = 0.8.
    DrillSmaller(state, host, 0.1 * m);
    EXPECT_NEAR(centre().EndY, 0.2, 1e-9);
    EXPECT_NEAR(centre().Diameter, 0.8, 1e-9);
    DrillLonger(state, host, 0.1);
    EXPECT_NEAR(centre().Diameter, centre().StartY - centre().EndY, 1e-9);
    const qsizetype undo = state.UndoStack.size();
    RotateDrillFeature(state, host, 20);
    // A rectangle is not turned, and no undo point is pushed for the attempt.
    EXPECT_EQ(state.UndoStack.size(), undo); // a rectangle does not turn
}

} // namespace
