/*
 * Tests the editor's context-menu handlers against a recording host whose menu, shelf-joining and
 * calibration callbacks only log their names. Each handler works on the fixture's shared editor
 * state. The point commands are checked for how they touch the undo stack and the redraw. Shelf
 * deletion is checked for the order of its callbacks, and calibration for the values read back
 * from the settings store afterwards.
 */
#include "editor/window/context_menu_commands.h"

#include "editor/view/handle_layout.h"
#include "editor/window/editor_session.h"
#include "platform/settings_store.h"
#include "support/editor_state_fixture.h"
#include "support/test_support.h"

namespace
{

class MenuHost : public testsupport::RecordingEditorHost
{
public:
    // Runs inside ShowScreenCalibration and stands in for whatever the calibration window changes
    // before it closes.
    std::function<void()> onCalibrate;
    void EnableRightClickMenuItems() override { log << QStringLiteral("EnableRightClickMenuItems"); }
    void RemoveMultipleShelves() override { log << QStringLiteral("RemoveMultipleShelves"); }
    void ShowScreenCalibration() override
    {
        log << QStringLiteral("ShowScreenCalibration");
        if (onCalibrate)
            onCalibrate();
    }
};

class ContextMenuCommandsTest : public EditorStateTest
{
protected:
    MenuHost mhost;
    HandleLayout layout;
    testsupport::FreshSettings settings;
};

TEST_F(ContextMenuCommandsTest, OpeningEndsGrabsAndTakesThePressPosition)
{
    state.GrabbedTracePoint = 3;
    state.GrabbedShelfPoint = 4;
    state.MouseDownX = 123;
    state.MouseDownY = 456;
    // Opening the menu sets any grabbed trace or shelf point to -1 and keeps the press position as
    // the right-click position. The only logged call is the menu-item refresh.
    mnuRightClick_Click(state, mhost);
    EXPECT_EQ(state.GrabbedTracePoint, -1);
    EXPECT_EQ(state.GrabbedShelfPoint, -1);
    EXPECT_EQ(state.RightClickX, 123);
    EXPECT_EQ(state.RightClickY, 456);
    EXPECT_EQ(mhost.log, QStringList{QStringLiteral("EnableRightClickMenuItems")});
}

TEST_F(ContextMenuCommandsTest, EachPointCommandTakesOneUndoPointAndOneBusyRedraw)
{
    const std::pair<const char *, std::function<void()>> commands[] = {
        {"add trace point", [&] { mnuAddTracePoints_Click(state, mhost, layout); }},
        {"add shelf point", [&] { mnuAddShelfPoints_Click(state, mhost, layout); }},
        {"delete shelf points", [&] { mnuDeleteSelectedShelfPoints_Click(state, mhost); }},
        {"remove trace points", [&] { mnuRemoveSelectedTracePoints_Click(state, mhost); }},
        {"remove shelf points", [&] { mnuRemoveSelectedShelfPoints_Click(state, mhost); }},
        {"restore shelf points", [&] { mnuRestoreDeletedShelfPoints_Click(state, mhost); }},
        {"smooth, box shown, nothing flagged", [&] { SmoothCommand(state, mhost, 1); }},
    };
    for (const auto &[name, run] : commands) {
        // The state is reset before each command. The gaps in ShelfRadii give restore something to
        // bring back, and the tiny box with no flags means no trace radius changes.
        state.TraceRadii = {20, 21, 19, 22, 20, 18};
        state.ShelfRadii = {0, 21, 0, 22};
        state.ApplyChangeCheck = {1, 1, 0};
        box(0, 0, 1, 1);
        state.TracePointSelected.assign(6, false);
        state.ShelfPointSelected.assign(4, false);
        mhost.log.clear();
        mhost.refreshStates.clear();
        // Closing the previous undo point first means the count below rises by exactly one per
        // command.
        state.SettleUndoPoint(true); // the command before has ended
        const auto undo = state.UndoStack.size();
        run();
        // Each command adds exactly one undo entry and triggers one refresh, whatever it changes.
        EXPECT_EQ(state.UndoStack.size(), undo + 1) << name;
        ASSERT_EQ(mhost.refreshStates.size(), 1u) << name;
        EXPECT_FALSE(mhost.refreshStates[0].first) << name; // the window disabled while it redraws
        EXPECT_TRUE(mhost.refreshStates[0].second) << name; // and the hourglass shown
        EXPECT_EQ(state.TraceRadii, (std::vector<double>{20, 21, 19, 22, 20, 18})) << name;
    }
}

TEST_F(ContextMenuCommandsTest, DeletingShelfPointsOffersToJoinTheSegmentsBeforeTheRedraw)
{
    state.TraceRadii = std::vector<double>(8, 20);
    state.ShelfRadii = std::vector<double>(8, 21);
    box(600, 400, 800, 600); // point 0
    // Deleting sets the shelf radius to 0, leaving a gap, so the list keeps its eight entries. The
    // offer to join the segments is logged before the refresh.
    mnuDeleteSelectedShelfPoints_Click(state, mhost);
    EXPECT_EQ(state.ShelfRadii[0], 0);
    EXPECT_EQ(state.ShelfRadii.size(), 8u);
    EXPECT_LT(mhost.log.indexOf(QStringLiteral("RemoveMultipleShelves")), mhost.log.indexOf(QStringLiteral("RefreshShape")));
}

TEST_F(ContextMenuCommandsTest, CalibrationReadsBothFactorsBackAndRedraws)
{
    // The settings are stored as text, and an HBias of "0" is read back as 1.0 while VBias keeps
    // 1.1.
    platform::SaveSetting(QStringLiteral("VBias"), QStringLiteral("1.1"));
    platform::SaveSetting(QStringLiteral("HBias"), QStringLiteral("0"));
    // Adjusted in the window, closed without "OK".
    mhost.onCalibrate = [] { app::HBias = app::VBias = 1.5; };
    const auto undo = state.UndoStack.size();
    mnuScreenCalibration_Click(mhost);
    // Values set in the window are dropped, and both factors come from the stored settings again.
    EXPECT_EQ(app::VBias, 1.1);
    EXPECT_EQ(app::HBias, 1.0);
    EXPECT_EQ(mhost.log, (QStringList{QStringLiteral("ShowScreenCalibration"), QStringLiteral("ApplyScreenFactors"),
                                      QStringLiteral("RefreshShape")}));
    // Calibration leaves the undo stack as it was.
    EXPECT_EQ(state.UndoStack.size(), undo);
}

} // namespace
