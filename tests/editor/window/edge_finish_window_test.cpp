/*
 * Drives the shape editor's "Edge Finish" tab through its own widgets and checks the segment list
 * it edits. Each test opens the editor through the shared run fixture with the given segments, the
 * first selected and tab 6 showing. Clicks and keypad entries go through the tab's binding into
 * the editor state. The tests read back segment tuples, the count label, the undo stack and the
 * magnified view's handles. The angle boxes are only written by the state timer, so its timeout is
 * fired before they are read.
 */
#include "editor/window/edge_finish_binding.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "platform/modal.h"
#include "editor_window_run.h"
#include "support/segment_list.h"
#include "widgets/frm_keypad.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using testsupport::Seg;

// Adds to EditorWindowRun a way to open the editor on chosen segments and to read the segments
// back as plain tuples for comparison.
struct EdgeFinishWindow : EditorWindowRun {
    // A 40-point outline opened for editing with the given segments, the
    // first selected and the "Edge Finish" tab showing.
    std::unique_ptr<frmShapeScannerEditor> open(const std::vector<Seg> &segments)
    {
        auto editor = openEditor();
        editor->state.EdgeFinishSegments = testsupport::MakeSegments(segments);
        editor->state.SelectedSegment = 1;
        // Refreshes only after both the segment list and the selection are set, so the refresh
        // sees both.
        editor->RefreshShape();
        // Index 6 is the Edge Finish tab, the one the tests check with isTabVisible(6).
        editor->SSTab1->setCurrentIndex(6);
        return editor;
    }
    static std::vector<Seg> list(const frmShapeScannerEditor &editor)
    {
        return testsupport::SegmentTuples(editor.state.EdgeFinishSegments);
    }
};

TEST_F(EdgeFinishWindow, TabFollowsTheSelectionAndItsButtonsEditTheSegment)
{
    const auto window = open({{QStringLiteral("3"), 10, 50}, {QStringLiteral("1"), 100, 120}});
    frmShapeScannerEditor &editor = *window;
    EdgeFinishBinding &tab = *editor.edgeFinish;
    ShapeEditorState &s = editor.state;
    EXPECT_TRUE(editor.SSTab1->isTabVisible(6));
    EXPECT_EQ(tab.EdgeFinishCountLabel->text(), QStringLiteral("Edge finish segment 1 of 2"));
    EXPECT_TRUE(tab.EdgeTypeOption[1]->isChecked());

    tab.BevelMovementSpeedCheck->setChecked(true);
    QTest::mouseClick(tab.BevelSegmentRotate, Qt::LeftButton);
    // With the movement speed checked, one rotate click turns both angles of the selected segment
    // by 10, from 10..50 to 20..60, and leaves the second segment as it was.
    EXPECT_EQ(list(editor),
              (std::vector<Seg>{{QStringLiteral("3"), 20, 60}, {QStringLiteral("1"), 100, 120}}));
    tab.BevelMovementSpeedCheck->setChecked(false);
    tab.ApplyToBevelStartCheck->setChecked(false);
    QTest::mouseClick(tab.BevelCommand[BevelIncreaseLength], Qt::LeftButton);
    // With the speed unchecked and the start not applied, Increase length moves only the end, by
    // 1: 60 becomes 61.
    EXPECT_EQ(list(editor).front(), (Seg{QStringLiteral("3"), 20, 61}));
    QMetaObject::invokeMethod(editor.Timer1, "timeout"); // the state timer writes the angle boxes
    EXPECT_EQ(tab.BevelStartAngletxt->text(), QStringLiteral("20"));
    EXPECT_EQ(tab.BevelEndAngletxt->text(), QStringLiteral("61"));

    // The legend: "Bevel" turns the selected groove into a bevel; "Shelf" does nothing.
    QTest::mouseClick(tab.BevelLabel[LegendBevel], Qt::LeftButton);
    EXPECT_EQ(list(editor).front(), (Seg{QStringLiteral("1"), 20, 61}));
    EXPECT_TRUE(tab.EdgeTypeOption[0]->isChecked());
    // The undo count is taken here so the Shelf click can be shown to push no undo step.
    const auto undo = s.UndoStack.size();
    QTest::mouseClick(tab.BevelLabel[LegendShelf], Qt::LeftButton);
    EXPECT_EQ(s.UndoStack.size(), undo);

    QTest::mouseClick(tab.BevelCommand[BevelSelectNext], Qt::LeftButton);
    EXPECT_EQ(tab.EdgeFinishCountLabel->text(), QStringLiteral("Edge finish segment 2 of 2"));
    QTest::mouseClick(tab.BevelCommand[BevelDelete], Qt::LeftButton);
    EXPECT_EQ(list(editor), (std::vector<Seg>{{QStringLiteral("1"), 20, 61}}));
    // Deleting the second segment leaves no selection, so the tab and the bevel handles are
    // hidden.
    EXPECT_FALSE(editor.SSTab1->isTabVisible(6)); // nothing selected: tab and handles hidden
    EXPECT_FALSE(editor.magnifiedLayers.Segment.BevelAxisLine[0].Visible);
    EXPECT_FALSE(editor.magnifiedLayers.Segment.BevelStartMarker.Visible);
    s.ShapeUnchanged = true;
}

TEST_F(EdgeFinishWindow, FocusingAnAngleBoxOpensTheKeypadOnce)
{
    const auto window = open({{QStringLiteral("1"), 10, 50}});
    frmShapeScannerEditor &editor = *window;
    EdgeFinishBinding &tab = *editor.edgeFinish;
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QMetaObject::invokeMethod(editor.Timer1, "timeout"); // the state timer writes the angle boxes

    int shown = 0;
    QString handed;
    // The runner takes the keypad's place: it counts each showing, keeps the text handed in,
    // enters -10 and returns the keypad's result.
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        ++shown;
        auto &keypad = static_cast<frmKeypad &>(dialog);
        keypad.show();
        handed = keypad.NumberTxt->text();
        keypad.NumberTxt->setText(QStringLiteral("-10"));
        keypad.cmdEnter_Click();
        return keypad.result();
    });
    tab.BevelStartAngletxt->setFocus(Qt::MouseFocusReason);
    QTest::qWait(50);
    // The window comes back to the front and the focus to the box: no second keypad.
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QTest::qWait(50);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(handed, QStringLiteral("+10.00")); // signed: the keypad shows the sign
    // The start angle of -10 comes back as 350, while the end stays at 50.
    EXPECT_EQ(list(editor), (std::vector<Seg>{{QStringLiteral("1"), 350, 50}}));
    EXPECT_EQ(tab.BevelStartAngletxt->text(), QStringLiteral("350"));
    EXPECT_TRUE(tab.BevelStartAngletxt->hasFocus());

    // Moving on to the end box opens it again.
    tab.BevelEndAngletxt->setFocus(Qt::TabFocusReason);
    QTest::qWait(100);
    EXPECT_EQ(shown, 2);
    editor.state.ShapeUnchanged = true;
}
