/*
 * Tests the editor's command functions against CommandHost, a recording host that logs each
 * dialog, timer, tab and button callback, so a test can compare the exact order of calls a command
 * makes. The fixture resets the app globals before and after each test and starts every test with
 * 400 trace radii of 25 and 40 shelf radii of 23. The tests cover size and overlay steps,
 * resolution changes behind an OK/Cancel prompt, shelf import, shelf removal and its undo, the
 * undo and redo flags, the refusal undo timer, and mirroring.
 */
#include "base/app_globals.h"
#include "editor/core/point_axis_lock.h"
#include "editor/ops/editing_commands.h"
#include "editor/ops/shelf_creation.h"
#include "platform/prompt.h"
#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

namespace
{

class CommandHost : public testsupport::RecordingEditorHost
{
public:
    // Runs inside ShowImportShelf, so a test can fill the imported shelf globals while the dialog
    // would be open; when empty, the dialog does nothing.
    std::function<void()> importDialog; // the shelf import dialog's work
    // Starts on; commands turn it off while they work and back on, and cmdShapeChange_Click logs
    // it to show which state the button ran in.
    bool timer1 = true;
    // Set by SetTimerEnabled for any timer other than Timer1, without a log entry, so tests read
    // it directly.
    bool undoTimer = false;
    void SetNewValueText(const QString &text) override { log << QStringLiteral("NewValuetxt=") + text; }
    void cmdShapeChange_Click(int index) override
    {
        // Logs the window and Timer1 state, so the entry "enabled=0 timer=0" proves the size
        // button ran while the window was disabled and Timer1 was stopped.
        log << QStringLiteral("cmdShapeChange(%1) enabled=%2 timer=%3").arg(index).arg(windowEnabled).arg(timer1);
    }
    void ShowImportShelf() override
    {
        log << QStringLiteral("ShowImportShelf");
        if (importDialog)
            importDialog();
    }
    void SetTimerEnabled(EditorTimer timer, bool enabled) override
    {
        (timer == EditorTimer::Timer1 ? timer1 : undoTimer) = enabled;
        if (timer == EditorTimer::Timer1)
            log << QStringLiteral("Timer1=%1").arg(enabled);
    }
    void ShowOverlayImage() override { log << QStringLiteral("ShowOverlayImage"); }
    void SetOptionTab(int tab) override { log << QStringLiteral("SSTab1=%1").arg(tab); }
    void DrawShelfHandles() override { log << QStringLiteral("DrawShelfHandles"); }
    void SetRadiusPointsInRange() override { log << QStringLiteral("SetRadiusPointsInRange"); }
    void UndoRefusedChange() override { log << QStringLiteral("UndoRefusedChange"); }
};

class EditingCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resets globals such as TracePointCount, which ChangeResolution writes, so one test
        // cannot leak them into the next; TearDown does the same.
        app::resetToDefaults();
        state.TraceRadii.assign(400, 25.0);
        state.ShelfRadii.assign(40, 23.0);
    }
    void TearDown() override { app::resetToDefaults(); }

    ShapeEditorState state;
    CommandHost host;
};

TEST_F(EditingCommandsTest, SizeStepsPutTheRoundedMeasureAndRunTheirSizeButton)
{
    state.ShapeC = 150.125; // 2 places, half to even: 150.12
    state.ShapeA = 45.37;
    state.ShapeHalfA = {22.1, 23.27};
    state.ShapeB = 30.5;
    state.ShapeHalfB = {15.204, 15.296};
    // Each pair steps one measure by +0.1 and then -0.1, after rounding it to two places: half B
    // 15.204 becomes 15.20, giving "15.3" and "15.1"; half A 22.1 gives "22.2" and "22" with the
    // trailing zeros dropped. Indices 14 and 15 step C in the reverse order.
    const std::pair<const char *, int> expected[16] = {
        {"150.22", 6}, {"150.02", 6}, {"45.47", 4}, {"45.27", 4}, {"23.37", 5}, {"23.17", 5},
        {"22.2", 3},   {"22", 3},     {"30.6", 1},  {"30.4", 1},  {"15.3", 0},  {"15.1", 0},
        {"15.4", 2},   {"15.2", 2},   {"150.02", 6}, {"150.22", 6}};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const SizeStep step = SizeStepFor(state, i);
        EXPECT_EQ(step.value, QString::fromLatin1(expected[i].first));
        EXPECT_EQ(step.measure, expected[i].second);
    }
    // Index 2 is step 2 above (45.47, measure 4); the log shows the window and Timer1 are turned
    // off before the text is set and the button is clicked, and are turned back on after.
    ChangeSizeCommand(state, host, 2);
    EXPECT_EQ(host.log, (QStringList{"SetWindowEnabled(0)", "Timer1=0", "ProcessEvents", "NewValuetxt=45.47",
                                     "cmdShapeChange(4) enabled=0 timer=0", "Timer1=1", "SetWindowEnabled(1)"}));
    // The starting undo list holds one entry, so 2 means this command took exactly one undo point.
    EXPECT_EQ(state.UndoStack.size(), 2);
}

TEST_F(EditingCommandsTest, OverlayStepsChangeTheOverlaySizeOnly)
{
    state.OverlaySize = 0.01;
    // Index 16 shrinks the overlay by 0.002 (0.01 to 0.008), and each index 17 grows it by 0.002
    // (0.008 to 0.012); each of the three calls adds an undo point, giving 1 + 3 = 4.
    ChangeSizeCommand(state, host, 16);
    EXPECT_DOUBLE_EQ(state.OverlaySize, 0.008);
    ChangeSizeCommand(state, host, 17);
    ChangeSizeCommand(state, host, 17);
    EXPECT_DOUBLE_EQ(state.OverlaySize, 0.012);
    EXPECT_EQ(host.log.filter(QStringLiteral("cmdShapeChange")).size(), 0);
    EXPECT_EQ(host.log.count(QStringLiteral("ShowOverlayImage")), 3);
    EXPECT_EQ(state.UndoStack.size(), 4);
    EXPECT_TRUE(host.windowEnabled);
    EXPECT_TRUE(host.timer1);
}

TEST_F(EditingCommandsTest, ResolutionDoublesAndHalvesAfterOkOnly)
{
    // Grabbed points are set so the test can show that only an accepted change clears them.
    state.GrabbedTracePoint = 5;
    state.GrabbedShelfPoint = 2;
    {
        platform::ScopedScriptedPrompt prompt;
        // A single Cancel: the call returns false, shows one prompt, and leaves the radii, the
        // undo list, Command5Enabled and the grabbed point unchanged.
        prompt->answers = {platform::Answer::Cancel};
        EXPECT_FALSE(ChangeResolution(state, host, false, 0));
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].text, "Click OK to increase the trace resolution by 100%, or Cancel to Abort.");
        EXPECT_EQ(prompt->shown[0].title, "Change Trace Resolution");
        EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::OkCancel);
    }
    EXPECT_EQ(state.TraceRadii.size(), 400u);
    EXPECT_EQ(state.UndoStack.size(), 1);
    EXPECT_FALSE(state.Command5Enabled);
    EXPECT_EQ(state.GrabbedTracePoint, 5);

    platform::ScopedScriptedPrompt prompt;
    // One OK for each of the three calls below, which share this prompt.
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok, platform::Answer::Ok};
    // Doubling 400 points gives 800; the global TracePointCount follows, both grabbed points are
    // cleared and Command5Enabled turns on.
    EXPECT_TRUE(ChangeResolution(state, host, false, 0));
    EXPECT_EQ(state.TraceRadii.size(), 800u);
    EXPECT_EQ(app::TracePointCount, 800);
    EXPECT_EQ(state.GrabbedTracePoint, -1);
    EXPECT_EQ(state.GrabbedShelfPoint, -1);
    EXPECT_TRUE(state.Command5Enabled);
    state.TraceRadii.assign(400, 24.0); // not the state the doubling started from
    // Halving starts from the current 400 radii, not from the 800, giving 200.
    EXPECT_TRUE(ChangeResolution(state, host, false, 1));
    EXPECT_EQ(state.TraceRadii.size(), 200u);
    EXPECT_EQ(app::TracePointCount, 200);
    // Shelf halving takes 40 points to 20, leaves the trace count at 200 and resets the shelf
    // angles to {0}; shown[2] is the third prompt in this scope.
    EXPECT_TRUE(ChangeResolution(state, host, true, 1));
    EXPECT_EQ(prompt->shown[2].text, "Click OK to decrease the shelf resolution by 50%, or Cancel to Abort.");
    EXPECT_EQ(prompt->shown[2].title, "Change Shelf Resolution");
    EXPECT_EQ(state.ShelfRadii.size(), 20u);
    EXPECT_EQ(app::TracePointCount, 200);
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
    EXPECT_EQ(state.UndoStack.size(), 4);
    EXPECT_EQ(host.refreshStates.back(), std::make_pair(false, true)); // drawn while busy
    EXPECT_TRUE(host.windowEnabled);
}

TEST_F(EditingCommandsTest, ShelfImportTakesFiveRadiiOrMore)
{
    const std::vector<double> shelf(40, 23.0);
    struct Case {
        const char *name;
        QList<double> radii, angles;
        std::vector<double> expectRadii, expectAngles;
    };
    // Fewer than five radii leave the shelf as it was; five or more replace the radii; the angles
    // are taken only when their count matches the radii, and otherwise become {0}; an empty
    // (cancelled) import changes nothing. Every case still takes one undo point and logs the same
    // calls.
    const Case cases[] = {
        {"four radii", {20, 21, 22, 23}, {0, 90, 180, 270}, shelf, {0}},
        {"five radii with angles", {20, 21, 22, 23, 24}, {0, 70, 140, 210, 280}, {20, 21, 22, 23, 24},
         {0, 70, 140, 210, 280}},
        {"unequal angle count", {20, 21, 22, 23, 24}, {0}, {20, 21, 22, 23, 24}, {0}},
        {"cancelled", {}, {}, shelf, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        state.ShelfRadii = shelf;
        state.ShelfAngles = {0};
        // The undo list is reset for each case, so the size of 2 below means one undo point per
        // import.
        state.UndoStack = EmptyUndoList();
        host.log.clear();
        host.importDialog = [&] {
            // Checks that Timer1 is already off while the dialog runs.
            EXPECT_FALSE(host.timer1);
            app::ImportedShelfRadii = c.radii;
            app::ImportedShelfAngles = c.angles;
        };
        ImportShelfCommand(state, host);
        EXPECT_EQ(state.ShelfRadii, c.expectRadii);
        EXPECT_EQ(state.ShelfAngles, c.expectAngles);
        EXPECT_EQ(state.UndoStack.size(), 2);
        EXPECT_EQ(host.log, (QStringList{"Timer1=0", "ShowImportShelf", "SSTab1=0", "RefreshShape", "Timer1=1"}));
    }
}

TEST_F(EditingCommandsTest, RemoveShelfThenUndoBringsTheShelfBack)
{
    state.ShelfAngles.assign(40, 0.0);
    // Own angles 0, 9, ..., 351, so the undo is checked to restore the angles as well as the
    // radii.
    for (std::size_t k = 0; k < 40; ++k)
        state.ShelfAngles[k] = double(k) * 9;
    const auto radii = state.ShelfRadii;
    const auto angles = state.ShelfAngles;
    ShelfControls boxes;
    boxes.ShelfWidthtxt = QStringLiteral("2");
    boxes.ShelfDisttxt = {QStringLiteral("3"), QStringLiteral("4")};
    // Removal sets both shelf lists to {0} and writes "0.00" into the width and both distance
    // boxes.
    RemoveShelf(state, host, boxes);
    EXPECT_EQ(state.ShelfRadii, std::vector<double>{0.0});
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
    EXPECT_EQ(boxes.ShelfWidthtxt, "0.00");
    EXPECT_EQ(boxes.ShelfDisttxt, (std::array<QString, 2>{"0.00", "0.00"}));
    EXPECT_EQ(host.log, (QStringList{"SetWindowEnabled(0)", "Timer1=0", "RefreshShape", "DrawShelfHandles", "Timer1=1",
                                     "SetWindowEnabled(1)"}));
    std::array<int, 2> lock{1, 0};
    UndoCommand(state, host, lock);
    EXPECT_EQ(state.ShelfRadii, radii);
    EXPECT_EQ(state.ShelfAngles, angles);
}

TEST_F(EditingCommandsTest, UndoEnablesRedoAndSetsTheBoxOfAnEvenList)
{
    // Takes the undo point before the angles change, so the undo below returns the even list {0}.
    state.BackupRadius();
    state.TraceAngles = EvenAngleList(400); // a change to own angles
    std::array<int, 2> lock{0, 0};
    UndoCommand(state, host, lock);
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
    // The undo of an even list sets both entries of the lock array to 1, and turns on
    // Command12Enabled, which this test treats as Redo.
    EXPECT_EQ(lock, (std::array<int, 2>{1, 1}));
    EXPECT_TRUE(state.Command12Enabled);
    EXPECT_FALSE(state.Command5Enabled);
    // Nothing left to undo: Redo still offers the one step, and no more.
    UndoCommand(state, host, lock);
    // A second undo with nothing left does not grow the redo list beyond 2 and does not turn
    // Command5Enabled on.
    EXPECT_EQ(state.RedoStack.size(), 2);
    EXPECT_FALSE(state.Command5Enabled);
    // Redo brings the own angles back and leaves the box as it was.
    RedoCommand(state, host, lock);
    EXPECT_EQ(state.TraceAngles.size(), 400u);
    EXPECT_EQ(lock, (std::array<int, 2>{1, 1}));
}

TEST_F(EditingCommandsTest, UndoWithNothingToUndoLeavesRedoOff)
{
    // With no backup taken, an undo leaves the radii and both flags unchanged.
    const auto radii = state.TraceRadii;
    std::array<int, 2> lock{0, 0};
    UndoCommand(state, host, lock);
    EXPECT_EQ(state.TraceRadii, radii);
    EXPECT_FALSE(state.Command5Enabled);
    EXPECT_FALSE(state.Command12Enabled);
}

TEST_F(EditingCommandsTest, TheRefusalUndoWaitsForARunningCommand)
{
    host.undoTimer = true;
    {
        // While the guard lives, a tick arms the undo timer again instead of running the undo.
        const EditorBusyGuard busy(host);
        UndoTimerTick(host);
        EXPECT_TRUE(host.undoTimer); // armed again
        EXPECT_EQ(host.log.count(QStringLiteral("UndoRefusedChange")), 0);
    }
    // Once the guard is gone, a tick runs UndoRefusedChange once and turns the timer off.
    UndoTimerTick(host);
    EXPECT_FALSE(host.undoTimer);
    EXPECT_EQ(host.log.count(QStringLiteral("UndoRefusedChange")), 1);
}

TEST_F(EditingCommandsTest, MirrorTakesAnUndoPointAndMirrorsBoth)
{
    // Four even points: the radius 30 at index 0 (0°) should land at index 2 (180°) after the
    // mirror.
    state.TraceRadii.assign(4, 20);
    state.TraceRadii[0] = 30; // the right-hand point
    MirrorCommand(state, host);
    EXPECT_EQ(state.TraceRadii[2], 30);
    EXPECT_EQ(state.UndoStack.size(), 2);
    EXPECT_GE(host.paintedTraces.size(), 1u);
}

} // namespace
