/*
 * Tests ShapeEditorState's reset values, its rule for telling an even angle list from an uneven
 * one, and its undo/redo machinery. BackupRadius records a snapshot before a change. RestoreRadius
 * moves the live state to the redo stack and restores the last snapshot. RestoreRadiusRedo does
 * the reverse. SettleUndoPoint decides whether a pending snapshot counts. Command5Enabled and
 * Command12Enabled follow whether undo and redo have anything to offer. One entry on either stack
 * is the floor and counts as empty. Both restores redraw through the recording host under a busy
 * guard, and ShapeUnchanged tracks whether the state differs from the one recorded by MarkOpened.
 */
#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "editor/core/shape_editor_state.h"
#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

namespace
{

// Gives a round outline: `points` equal radii.
std::vector<double> circle(std::size_t points, double radius)
{
    return std::vector<double>(points, radius);
}

// Gives a zero-length feature at (x, y) with diameter 2.
DrillFeature hole(double x, double y)
{
    DrillFeature f;
    f.StartX = f.EndX = x;
    f.StartY = f.EndY = y;
    f.Diameter = 2;
    return f;
}

class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        state.TraceRadii = circle(400, 25);
    }
    void TearDown() override { app::resetToDefaults(); }

    ShapeEditorState state;
    testsupport::RecordingEditorHost host;
};

TEST(ShapeEditorStateTest, ResetGivesTheValuesAtLoadAndForgetsTheLastOpening)
{
    ShapeEditorState s;
    s.TraceRadii = circle(400, 25);
    s.CentreDrills.append(hole(1, 2));
    s.EdgeDrills.append(hole(1, 2));
    s.BoxDrills.append(hole(1, 2));
    // Fills the undo stack before the reset so the test can show the reset empties it.
    s.BackupRadius();
    s.ZoomStep = 0.25;
    s.OverviewScale = 0.5;
    s.MagnifierFactor = 7;
    s.GrabbedTracePoint = 12;
    s.ShapeA = 50;
    s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 0, 360});
    s.OverlaySize = 0.1;
    s.WorkingLensPhoto = QImage(20, 20, QImage::Format_RGB32);

    s.ResetToLoadValues();

    // The outline lists collapse to a single 0.0 entry, the same shape as a fresh state's lists.
    EXPECT_EQ(s.TraceRadii, std::vector<double>{0.0});
    EXPECT_EQ(s.TraceAngles, std::vector<double>{0.0});
    // Each drill list keeps one entry, the count a fresh state has; the tests elsewhere treat
    // index 0 as a placeholder.
    EXPECT_EQ(s.CentreDrills.size(), 1);
    EXPECT_EQ(s.EdgeDrills.size(), 1);
    EXPECT_EQ(s.BoxDrills.size(), 1);
    // Each stack is left with its floor entry only, and the undo entry carries an empty outline.
    EXPECT_EQ(s.UndoStack.size(), 1);
    EXPECT_TRUE(s.UndoStack[0].TraceRadii.empty());
    EXPECT_EQ(s.RedoStack.size(), 1);
    EXPECT_EQ(s.EdgeFinishSegments.size(), 1);
    EXPECT_DOUBLE_EQ(s.ZoomStep, 0.5);
    EXPECT_DOUBLE_EQ(s.OverviewScale, 0.9);
    EXPECT_FLOAT_EQ(s.MagnifierFactor, 2.0f);
    EXPECT_EQ(s.GrabbedTracePoint, -1);
    EXPECT_EQ(s.GrabbedShelfPoint, -1);
    EXPECT_EQ(s.ShapeA, 0);
    EXPECT_EQ(s.OverlaySize, 0);
    EXPECT_TRUE(s.WorkingLensPhoto.isNull());
    EXPECT_FALSE(s.Command5Enabled);
    EXPECT_EQ(s.ImageImportFileName, QStringLiteral("Img2Qvz.txt"));
    EXPECT_EQ(s.TraceHandleColours[1], 0xC0FFC0);
    EXPECT_EQ(s.ShelfHandleColours[0], 192);
}

TEST(ShapeEditorStateTest, AngleListRule)
{
    struct Case {
        std::size_t radii, angles;
        bool uneven;
    };
    // Each case is {radii, angles, uneven}. A list is uneven exactly when the angle count equals
    // the radius count. So 400/399 and 400/1 are even, while 1/1 and 3/3 are uneven.
    const Case cases[] = {{400, 400, true}, {400, 1, false}, {400, 399, false}, {1, 1, true}, {3, 3, true}};
    for (const Case &c : cases) {
        ShapeEditorState s;
        s.TraceRadii = circle(c.radii, 20);
        s.TraceAngles = circle(c.angles, 0);
        s.ShelfRadii = s.TraceRadii;
        s.ShelfAngles = s.TraceAngles;
        EXPECT_EQ(s.IsTraceUnevenlySpaced(), c.uneven) << c.radii << "/" << c.angles;
        EXPECT_EQ(s.IsShelfUnevenlySpaced(), c.uneven) << c.radii << "/" << c.angles;
    }
}

TEST_F(UndoTest, ChangeUndoChangeRedoUndoFollowsTheStacks)
{
    // The load pushes its own undo point, which is restored by the first undo below.
    state.pushUndoPoint(); // the load's undo point
    state.ShapeUnchanged = true;

    // The snapshot is taken before the change, and BackupRadius already marks the shape as
    // changed.
    state.BackupRadius(); // change A
    state.TraceRadii = circle(400, 26);
    EXPECT_FALSE(state.ShapeUnchanged);

    state.RestoreRadius(host); // back to the loaded state, A on the redo stack
    EXPECT_EQ(state.TraceRadii, circle(400, 25));
    EXPECT_TRUE(state.Command12Enabled);
    state.RestoreRadiusRedo(host); // A again, and undone again
    EXPECT_EQ(state.TraceRadii, circle(400, 26));
    state.RestoreRadius(host);

    state.BackupRadius(); // change B ends the redo history once it shows
    state.TraceRadii = circle(400, 27);
    // The redraw sees the outline differs from the snapshot, so the point counts and the redo
    // history falls back to its floor. That is why the redo at 239 changes nothing.
    state.SettleUndoPoint(false);
    EXPECT_EQ(state.RedoStack.size(), 1);
    EXPECT_FALSE(state.Command12Enabled);
    state.RestoreRadiusRedo(host);
    EXPECT_EQ(state.TraceRadii, circle(400, 27));

    state.RestoreRadius(host); // back to the loaded state, B to redo
    EXPECT_EQ(state.TraceRadii, circle(400, 25));
    state.RestoreRadiusRedo(host);
    EXPECT_EQ(state.TraceRadii, circle(400, 27));
}

// An undo (or a refused change taken back) that ends at the state the editor
// opened with makes the shape unchanged again; one that ends anywhere else,
// or a redo, does not.
TEST_F(UndoTest, AnUndoBackToTheOpeningIsNoChange)
{
    // Takes a snapshot, changes the outline, then settles as the next command would.
    const auto change = [this](double radius) {
        state.BackupRadius();
        state.TraceRadii = circle(400, radius);
        state.SettleUndoPoint(true);
    };
    const auto deleteHole = [this] {
        state.BackupRadius();
        state.CentreDrills.removeLast();
        state.SettleUndoPoint(true);
    };
    state.CentreDrills.append(hole(10, 3.25));
    // Records the current state, including the single extra hole, as the opening that later undos
    // are compared with.
    state.MarkOpened();

    deleteHole();
    // The undo ends at the opening, so the shape counts as unchanged again.
    state.RestoreRadius(host);
    EXPECT_TRUE(state.ShapeUnchanged);
    state.RestoreRadiusRedo(host);
    EXPECT_FALSE(state.ShapeUnchanged);
    state.RestoreRadius(host);
    EXPECT_TRUE(state.ShapeUnchanged);

    change(26);
    change(27);
    state.RestoreRadius(host);
    EXPECT_FALSE(state.ShapeUnchanged); // one change still stands
    state.RestoreRadius(host);
    EXPECT_TRUE(state.ShapeUnchanged);

    change(26);
    // Taking back the refused change ends at the opening, which counts like an undo back to it.
    state.WithdrawRefusedChange(host);
    EXPECT_TRUE(state.ShapeUnchanged);

    // A change no snapshot took stays when a later one is undone.
    ShapeEditorState bare;
    // A 3-point outline counts as absent, so the first BackupRadius takes no snapshot. The move to
    // 400 points is therefore never recorded, and the undo ends at 400 x 25, not at the opening.
    bare.TraceRadii = circle(3, 10);
    bare.MarkOpened();
    bare.BackupRadius();
    bare.TraceRadii = circle(400, 25);
    bare.BackupRadius();
    bare.TraceRadii = circle(400, 26);
    bare.RestoreRadius(host);
    EXPECT_FALSE(bare.ShapeUnchanged);
}

TEST_F(UndoTest, UndoRightAfterTheLoadEnablesRedoAndDisablesUndo)
{
    // Pushing an undo point enables the undo button at once.
    state.pushUndoPoint();
    state.ShapeUnchanged = true;
    EXPECT_TRUE(state.Command5Enabled);

    state.RestoreRadius(host);

    EXPECT_EQ(state.TraceRadii, circle(400, 25));
    EXPECT_FALSE(state.Command5Enabled);
    EXPECT_TRUE(state.Command12Enabled);
    EXPECT_EQ(state.UndoStack.size(), 1);
    EXPECT_TRUE(state.ShapeUnchanged); // undo alone does not mark a change
}

// A command's undo point counts once the state differs from it; a selection
// alone is no change. Until then the buttons show the lists as they were, and
// a command that ends with nothing changed leaves them so.
TEST_F(UndoTest, ACommandThatChangesNothingLeavesUndoAndRedoAsTheyWere)
{
    // Three runs: nothing changes, only the selection changes, or the outline changes.
    enum class Change { None, SelectionOnly, Outline };
    for (const Change change : {Change::None, Change::SelectionOnly, Change::Outline}) {
        SCOPED_TRACE(int(change));
        state = ShapeEditorState();
        state.TraceRadii = circle(400, 25);
        state.CentreDrills.append(hole(1, 1));
        state.EdgeDrills.append(hole(1, 1));
        state.BoxDrills.append(hole(1, 1));
        state.ShapeUnchanged = true;
        state.BackupRadius(); // change A, undone
        state.TraceRadii = circle(400, 26);
        state.RestoreRadius(host);
        // Copies of the stacks after undoing A, compared later to show a command that changed
        // nothing leaves them untouched.
        const UndoList undo = state.UndoStack, redo = state.RedoStack;
        // The redo stack holds the floor plus A.
        ASSERT_EQ(redo.size(), 2);
        state.ShapeUnchanged = true;

        state.BackupRadius();
        if (change == Change::SelectionOnly)
            state.SelectedDrill = 1;
        if (change == Change::Outline)
            state.TraceRadii[0] = 30;
        state.SettleUndoPoint(false); // a redraw while the command runs
        // While the point is unsettled, the buttons show whether the state differs. Redo stays on
        // and undo off unless the outline changed.
        EXPECT_EQ(state.Command12Enabled, change != Change::Outline);
        EXPECT_EQ(state.Command5Enabled, change == Change::Outline);
        // Settling as the next command drops a point that changed nothing. A selection alone does
        // not count, so A can still be redone.
        state.SettleUndoPoint(true); // the next command
        if (change == Change::Outline) {
            EXPECT_EQ(state.RedoStack.size(), 1);
            EXPECT_EQ(state.UndoStack.size(), 2);
            EXPECT_FALSE(state.ShapeUnchanged);
            continue;
        }
        EXPECT_TRUE(state.UndoStack == undo);
        EXPECT_TRUE(state.RedoStack == redo);
        EXPECT_TRUE(state.ShapeUnchanged);
        state.RestoreRadiusRedo(host);
        EXPECT_EQ(state.TraceRadii, circle(400, 26));
    }
}

TEST_F(UndoTest, AnAbsentOutlineEnablesUndoWithoutASnapshot)
{
    // Three points make an absent outline.
    state.TraceRadii = circle(3, 10);
    // Undo turns on without a snapshot, and the shape counts as changed.
    state.BackupRadius();
    EXPECT_TRUE(state.Command5Enabled);
    EXPECT_FALSE(state.ShapeUnchanged);
    EXPECT_EQ(state.UndoStack.size(), 1);

    // With only the floor entry there is nothing to restore. Both buttons go off, the window is
    // re-enabled, the hourglass is cleared, and no redraw happens.
    state.RestoreRadius(host);

    EXPECT_EQ(state.TraceRadii, circle(3, 10));
    EXPECT_FALSE(state.Command5Enabled);
    EXPECT_FALSE(state.Command12Enabled);
    EXPECT_TRUE(host.windowEnabled);
    EXPECT_FALSE(app::hourglassShown());
    EXPECT_TRUE(host.refreshStates.empty());
}

TEST_F(UndoTest, EmptyStacksChangeOnlyTheButtons)
{
    // The buttons are forced on so the test can show the restores turn them off.
    state.Command5Enabled = true;
    state.Command12Enabled = true;
    state.RestoreRadius(host);
    EXPECT_FALSE(state.Command5Enabled);
    EXPECT_FALSE(state.Command12Enabled);

    state.ShapeUnchanged = true;
    state.Command12Enabled = true;
    state.RestoreRadiusRedo(host);
    EXPECT_FALSE(state.Command12Enabled);
    EXPECT_FALSE(state.ShapeUnchanged); // every redo counts as a change

    // Each call disables and re-enables the window even when a stack is empty, but makes no
    // RefreshShape call.
    EXPECT_EQ(host.log, (QStringList{"SetWindowEnabled(0)", "SetWindowEnabled(1)", "SetWindowEnabled(0)",
                                     "SetWindowEnabled(1)"}));
    EXPECT_EQ(state.TraceRadii, circle(400, 25));
}

TEST_F(UndoTest, UndoAndRedoRedrawOnceUnderTheBusyGuard)
{
    state.BackupRadius();
    state.TraceRadii = circle(400, 30);

    state.RestoreRadius(host);
    state.RestoreRadiusRedo(host);

    // Each restore redraws exactly once. `refreshStates` records, at each redraw, whether the
    // window was enabled and whether the hourglass was shown.
    EXPECT_EQ(host.log, (QStringList{"SetWindowEnabled(0)", "RefreshShape", "SetWindowEnabled(1)",
                                     "SetWindowEnabled(0)", "RefreshShape", "SetWindowEnabled(1)"}));
    for (const auto &[enabled, hourglass] : host.refreshStates) {
        EXPECT_FALSE(enabled);
        EXPECT_TRUE(hourglass);
    }
    EXPECT_FALSE(app::hourglassShown());
    EXPECT_TRUE(host.windowEnabled);
}

TEST_F(UndoTest, AGuardInsideABusyCommandLeavesTheWindowToTheCommand)
{
    state.BackupRadius();
    {
        // The outer guard stands for a command already busy. The restore's own guard must leave
        // the window disabled and the hourglass on until the outer guard ends.
        EditorBusyGuard command(host);
        state.RestoreRadius(host);
        EXPECT_FALSE(host.windowEnabled);
        EXPECT_TRUE(app::hourglassShown());
    }
    EXPECT_TRUE(host.windowEnabled);
    EXPECT_FALSE(app::hourglassShown());
}

TEST_F(UndoTest, UndoSetsThePointCountOfTheRestoredOutline)
{
    // The global point count must follow the restored outline's length both ways, 400 and 800.
    app::TracePointCount = 400;
    state.BackupRadius();
    state.TraceRadii = circle(800, 25);
    app::TracePointCount = 800;

    state.RestoreRadius(host);
    EXPECT_EQ(app::TracePointCount, 400);
    state.RestoreRadiusRedo(host);
    EXPECT_EQ(app::TracePointCount, 800);
}

TEST_F(UndoTest, DrillAdditionUndoneAndRedoneKeepsTheThreeListsInStep)
{
    state.BackupRadius();
    state.CentreDrills.append(hole(10, 5));
    state.EdgeDrills.append(hole(3, 5));
    state.BoxDrills.append(hole(2, 5));
    // The selection is part of the snapshot, so undo brings back 0 and redo brings back 1.
    state.SelectedDrill = 1;

    state.RestoreRadius(host);
    EXPECT_EQ(state.CentreDrills.size(), 1);
    EXPECT_EQ(state.EdgeDrills.size(), 1);
    EXPECT_EQ(state.BoxDrills.size(), 1);
    EXPECT_EQ(state.SelectedDrill, 0);

    state.RestoreRadiusRedo(host);
    ASSERT_EQ(state.CentreDrills.size(), 2);
    ASSERT_EQ(state.EdgeDrills.size(), 2);
    ASSERT_EQ(state.BoxDrills.size(), 2);
    EXPECT_EQ(state.CentreDrills[1].StartX, 10);
    EXPECT_EQ(state.EdgeDrills[1].StartX, 3);
    EXPECT_EQ(state.BoxDrills[1].StartX, 2);
    EXPECT_EQ(state.SelectedDrill, 1);
}

TEST_F(UndoTest, ASnapshotSharesNothingWithTheLiveState)
{
    state.TraceAngles = circle(400, 1);
    state.ShelfRadii = circle(10, 20);
    state.ShelfAngles = circle(10, 2);
    state.CentreDrills.append(hole(1, 1));
    state.EdgeDrills.append(hole(1, 1));
    state.BoxDrills.append(hole(1, 1));
    state.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 10, 100});
    state.SelectedDrill = 1;
    state.SelectedSegment = 1;
    state.OverlaySize = 0.1;
    state.OverlayRotation = 2;
    state.OverlayOffsetX = 3;
    state.OverlayOffsetY = 4;
    // Copied before the snapshot so every saved field can be compared after restoring.
    const ShapeEditorState before = state;
    state.BackupRadius();

    // Change every saved value in place.
    state.TraceRadii[0] = 99;
    state.TraceAngles[0] = 99;
    state.ShelfRadii[0] = 99;
    state.ShelfAngles[0] = 99;
    state.CentreDrills[1].StartX = 99;
    state.EdgeDrills[1].StartX = 99;
    state.BoxDrills[1].StartX = 99;
    state.EdgeFinishSegments[1].EndAngle = 99;
    state.SelectedDrill = state.SelectedSegment = 0;
    state.OverlaySize = state.OverlayRotation = state.OverlayOffsetX = state.OverlayOffsetY = 0;

    state.RestoreRadius(host);
    EXPECT_EQ(state.TraceRadii, before.TraceRadii);
    EXPECT_EQ(state.TraceAngles, before.TraceAngles);
    EXPECT_EQ(state.ShelfRadii, before.ShelfRadii);
    EXPECT_EQ(state.ShelfAngles, before.ShelfAngles);
    EXPECT_EQ(state.CentreDrills[1].StartX, 1);
    EXPECT_EQ(state.EdgeDrills[1].StartX, 1);
    EXPECT_EQ(state.BoxDrills[1].StartX, 1);
    EXPECT_EQ(state.EdgeFinishSegments, before.EdgeFinishSegments);
    EXPECT_EQ(state.SelectedDrill, 1);
    EXPECT_EQ(state.SelectedSegment, 1);
    EXPECT_EQ(state.OverlaySize, 0.1);
    EXPECT_EQ(state.OverlayRotation, 2);
    EXPECT_EQ(state.OverlayOffsetX, 3);
    EXPECT_EQ(state.OverlayOffsetY, 4);
}

} // namespace
