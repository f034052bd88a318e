#include "base/number_text.h"
#include "editor/ops/editing_commands.h"
#include "editor/ops/resize.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using EditingControlsWindow = EditorRun;

namespace
{

void runEventsFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

// The size step, the resolution, "Remove Shelf" and the lock box, each undone.
TEST_F(EditingControlsWindow, ButtonsChangeTheOutlineAndUndoTakesItBack)
{
    record(400);
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    ShapeEditorState &s = editor.state;
    EXPECT_TRUE(editor.Timer1->isActive());
    EXPECT_FALSE(editor.Command5->isEnabled()); // nothing to undo yet
    EXPECT_FALSE(editor.Command12->isEnabled());

    const double a = s.ShapeA;
    editor.ChangeSizeCommand[2]->click(); // "+" beside A
    EXPECT_NEAR(s.ShapeA, numtext::roundTo(a, 2) + 0.1, 1e-6);
    EXPECT_TRUE(editor.isEnabled());
    EXPECT_TRUE(editor.Timer1->isActive());
    editor.Command5->click();
    EXPECT_NEAR(s.ShapeA, a, 1e-9);
    EXPECT_TRUE(editor.Command12->isEnabled());

    {
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::Ok};
        editor.CmdChangeTraceResolution[0]->click();
    }
    EXPECT_EQ(s.TraceRadii.size(), 800u);
    EXPECT_EQ(app::TracePointCount, 800);
    editor.Command5->click();
    EXPECT_EQ(s.TraceRadii.size(), 400u);
    EXPECT_EQ(app::TracePointCount, 400);

    const auto shelf = s.ShelfRadii;
    editor.ShelfWidthtxt->setText(QStringLiteral("2"));
    editor.Timer1_Timer();
    ASSERT_TRUE(editor.cmdRemoveShelf->isEnabled());
    editor.cmdRemoveShelf->click();
    EXPECT_EQ(s.ShelfRadii, std::vector<double>{0.0});
    EXPECT_EQ(editor.ShelfWidthtxt->text(), "0.00");
    editor.Timer1_Timer();
    EXPECT_FALSE(editor.cmdRemoveShelf->isEnabled());
    EXPECT_FALSE(editor.ApplyChangeCheck[1]->isEnabled());
    EXPECT_FALSE(editor.ApplyChangeCheck[1]->isChecked());
    editor.Command5->click();
    EXPECT_EQ(s.ShelfRadii, shelf);

    // The lock box of the even outline: No sets it again, Yes gives own angles, Undo the box back.
    ASSERT_TRUE(editor.LockAxisCheck[0]->isChecked());
    const qsizetype points = s.UndoStack.size();
    {
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::No, platform::Answer::Yes};
        editor.LockAxisCheck[0]->click();
        EXPECT_TRUE(editor.LockAxisCheck[0]->isChecked());
        EXPECT_EQ(s.UndoStack.size(), points);
        editor.LockAxisCheck[0]->click();
        EXPECT_EQ(prompt->shown.size(), 2u);
    }
    EXPECT_FALSE(editor.LockAxisCheck[0]->isChecked());
    EXPECT_EQ(s.TraceAngles.size(), 400u);
    editor.Command5->click();
    EXPECT_EQ(s.TraceAngles, std::vector<double>{0.0});
    EXPECT_TRUE(editor.LockAxisCheck[0]->isChecked());
    s.ShapeUnchanged = true;
}

TEST_F(EditingControlsWindow, TheTimerHidesDrillingForANewRecordAndThePanelOnTheScannedTab)
{
    record(400);
    app::CurrentRecordId = QStringLiteral("-1");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.SSTab1->setTabVisible(4, true);
    editor.Timer1_Timer();
    EXPECT_FALSE(editor.SSTab1->isTabVisible(4));
    EXPECT_FALSE(editor.SSTab1->isTabVisible(5));

    editor.show();
    editor.SSTab2->setCurrentIndex(1);
    EXPECT_TRUE(editor.cmdSelectArea->isVisible());
    EXPECT_TRUE(editor.Picture3->isVisible());
    editor.SSTab2->setCurrentIndex(2);
    EXPECT_FALSE(editor.Picture3->isVisible());
    EXPECT_FALSE(editor.Command5->isVisible());
    editor.SSTab2->setCurrentIndex(0);
    EXPECT_TRUE(editor.Command1->isVisible());
    EXPECT_FALSE(editor.cmdSelectArea->isVisible());

    // Two clicks on "Select Area" park the box and clear every selection flag.
    editor.cmdSelectArea->click();
    EXPECT_TRUE(editor.state.SelectShape.Visible);
    editor.state.TracePointSelected.assign(editor.state.TraceRadii.size(), true);
    editor.state.ShelfPointSelected.assign(editor.state.ShelfRadii.size(), true);
    editor.cmdSelectArea->click();
    EXPECT_FALSE(editor.state.SelectShape.Visible);
    EXPECT_EQ(editor.cmdSelectArea->text(), "Select Area");
    EXPECT_EQ(std::count(editor.state.TracePointSelected.begin(), editor.state.TracePointSelected.end(), true), 0);
    EXPECT_EQ(std::count(editor.state.ShelfPointSelected.begin(), editor.state.ShelfPointSelected.end(), true), 0);
    editor.state.ShapeUnchanged = true;
}

TEST_F(EditingControlsWindow, TheRefusalUndoRunsOnceAfterAnyRunningCommand)
{
    record(400);
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    ShapeEditorState &s = editor.state;
    s.BackupRadius();
    s.TraceRadii[0] = 30; // the refused change
    editor.SetTimerEnabled(EditorTimer::UndoTimer, true);
    EXPECT_TRUE(editor.RefusalUndoPending());
    editor.CancelRefusalUndo();
    EXPECT_FALSE(editor.RefusalUndoPending());
    runEventsFor(300);
    EXPECT_EQ(s.TraceRadii[0], 30);

    editor.SetTimerEnabled(EditorTimer::UndoTimer, true);
    {
        const EditorBusyGuard busy(editor); // a command runs through the timer's interval
        runEventsFor(300);
        EXPECT_EQ(s.TraceRadii[0], 30);
        EXPECT_TRUE(editor.RefusalUndoPending());
        EXPECT_FALSE(SettleRefusedChange(editor)); // nor does the next command's settling
        EXPECT_EQ(s.TraceRadii[0], 30);
    }
    runEventsFor(300);
    EXPECT_EQ(s.TraceRadii[0], 20);
    EXPECT_FALSE(editor.RefusalUndoPending());
    EXPECT_FALSE(editor.Command12->isEnabled()); // the refused change is gone
    EXPECT_FALSE(SettleRefusedChange(editor)); // once
    EXPECT_EQ(s.TraceRadii[0], 20);
    s.ShapeUnchanged = true;
}

// A change the editor refuses is gone: the redo list is what it was before
// it, so no Redo brings it back and the save stores none of it.
// Typed (A 95) or stepped ("+" beside A), each taking its own undo points.
TEST_F(EditingControlsWindow, ARefusedSizeLeavesUndoAndRedoAsTheyWere)
{
    const struct {
        double radius;
        bool typed;        // A 95 typed, else "+" beside A
        bool undoneBefore; // "-" beside A pressed and undone before
    } cases[] = {{20, true, false}, {20, true, true}, {44.97, false, false}, {44.97, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.radius << (c.typed ? " typed" : " stepped")
                                        << (c.undoneBefore ? ", a change undone before" : ""));
        host.record.fields[records::exchange::RTraceData] =
            QStringList(400, QString::number(c.radius)).join(QLatin1Char(';'));
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        const ShapeEditorState &s = editor.state;
        const double a = s.ShapeA;
        if (c.undoneBefore) {
            editor.ChangeSizeCommand[3]->click();
            editor.Command5->click();
        }
        const UndoList redo = s.RedoStack;
        ASSERT_EQ(editor.Command12->isEnabled(), c.undoneBefore);
        {
            platform::ScopedScriptedPrompt prompt;
            prompt->answers = {platform::Answer::Ok};
            if (c.typed) {
                editor.NewValuetxt->setText(QStringLiteral("95"));
                editor.cmdShapeChange[SizeA]->click();
            } else {
                editor.ChangeSizeCommand[2]->click();
            }
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Warning: Lens Size Limit Exceeded!"));
        }
        EXPECT_NEAR(s.ShapeA, a, 1e-9);
        EXPECT_TRUE(s.RedoStack == redo);
        EXPECT_EQ(editor.Command12->isEnabled(), c.undoneBefore);

        editor.Command12->click();
        const double shown = c.undoneBefore ? numtext::roundTo(a, 2) - 0.1 : a;
        EXPECT_NEAR(s.ShapeA, shown, 1e-6);
        editor.Command1_Click();
        EXPECT_EQ(host.record.measures[std::size_t(records::Measure::A)][0],
                  numtext::format(shown, QStringLiteral("0.00")));
        EXPECT_LE(host.record.measures[std::size_t(records::Measure::ED)][0].toDouble(), MaximumLensSize);
    }
}

// A new change after an Undo ends the redo list: Redo has nothing to bring back.
TEST_F(EditingControlsWindow, ANewChangeAfterAnUndoEmptiesTheRedoList)
{
    record(400, false, false);
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    const ShapeEditorState &s = editor.state;
    const double a = s.ShapeA;
    editor.ChangeSizeCommand[2]->click(); // A + 0.1
    editor.Command5->click();
    ASSERT_TRUE(editor.Command12->isEnabled());
    editor.ChangeSizeCommand[3]->click(); // A - 0.1
    EXPECT_FALSE(editor.Command12->isEnabled());
    editor.Command12->click();
    EXPECT_NEAR(s.ShapeA, numtext::roundTo(a, 2) - 0.1, 1e-6);
    editor.Command12_Click(); // Alt+R: nothing either
    EXPECT_NEAR(s.ShapeA, numtext::roundTo(a, 2) - 0.1, 1e-6);
    editor.Command5->click();
    EXPECT_NEAR(s.ShapeA, a, 1e-9);
    editor.state.ShapeUnchanged = true;
}

// The tool tabs show what the editor says each shows: "Overlay" stays hidden
// without a photo when a command shows the controls again, and a remembered
// tab that is hidden at load ("Drilling" before a feature is chosen, "Overlay"
// without a photo) does not open as the current tab.
TEST_F(EditingControlsWindow, HiddenToolTabsStayHiddenAndNeverOpenCurrent)
{
    record(40);
    for (const char *remembered : {"4", "7"}) {
        SCOPED_TRACE(remembered);
        platform::SaveSetting(QStringLiteral("LastFrameID"), app::CurrentRecordId);
        platform::SaveSetting(QStringLiteral("FloatingMenuTab"), QLatin1String(remembered));
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        editor.show();
        EXPECT_TRUE(editor.SSTab1->isTabVisible(editor.SSTab1->currentIndex())) << editor.SSTab1->currentIndex();
        EXPECT_FALSE(editor.SSTab1->isTabVisible(7));
        editor.cmdSelectArea->click();
        EXPECT_FALSE(editor.SSTab1->isTabVisible(7));
        EXPECT_TRUE(editor.SSTab1->isTabVisible(editor.SSTab1->currentIndex()));
        editor.cmdSelectArea->click();
        editor.state.ShapeUnchanged = true;
    }
    // Another frame than the remembered one: neither tab shows before it has something to show.
    platform::SaveSetting(QStringLiteral("LastFrameID"), QStringLiteral("-7"));
    platform::SaveSetting(QStringLiteral("LastManName"), QStringLiteral("Nobody Optical"));
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    EXPECT_EQ(editor.SSTab1->currentIndex(), 0);
    EXPECT_FALSE(editor.SSTab1->isTabVisible(4));
    EXPECT_FALSE(editor.SSTab1->isTabVisible(7));
    editor.state.ShapeUnchanged = true;
}

