/*
 * Drives a shown editor window with Qt's test helpers to check value entry: keypad prompts on the
 * shelf and size boxes, the limits checked when focus leaves a box, a typed or pasted comma
 * becoming the decimal point, and the right-click menu adding a trace point. ScriptedKeypad hands
 * out its answers in order and records what each keypad opening showed. settle pumps events so
 * focus handlers and any work they queue have run before a check.
 */
#include "editor/window/frm_shape_scanner_editor.h"

#include "editor/ops/resize.h"
#include "editor/window/edge_finish_binding.h"
#include "editor/ops/value_entry.h"
#include "session_host.h"
#include "support/scripted_keypad.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace
{

class ValueEntryWindow : public EditorRun
{
protected:
    // An edited right eye of radius 20 mm, shown and active.
    std::unique_ptr<frmShapeScannerEditor> open(int points, bool ownAngles)
    {
        record(points, ownAngles, false);
        host.record.editAction = QStringLiteral("EDIT");
        auto editor = std::make_unique<frmShapeScannerEditor>(host.record);
        EXPECT_TRUE(editor->Form_Load());
        editor->resize(1000, 760);
        editor->show();
        editor->activateWindow();
        // The keypad and focus checks depend on focus moving between boxes, which needs the window
        // to be active before any click.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        editor->Timer1->stop(); // the controls stay as the test sets them
        return editor;
    }
    static void settle()
    {
        // Several passes, since a handler run by one pass can post further events, such as a
        // keypad reopening.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The Base colour is how the tests see highlighting: yellow on the box being entered, white
    // once it is left.
    static QColor base(QLineEdit *box) { return box->palette().color(QPalette::Base); }
};

TEST_F(ValueEntryWindow, ShelfBoxesOpenOneKeypadPerFocusAndKeepTheirLimits)
{
    auto editor = open(36, false);
    QLineEdit *height = editor->ShelfWidthtxt;
    QLineEdit *nasal = editor->ShelfDisttxt[0];
    QLineEdit *temporal = editor->ShelfDisttxt[1];
    editor->SSTab1->setCurrentIndex(2);
    height->setEnabled(true);
    nasal->setEnabled(true);
    temporal->setEnabled(true);
    // B is 40, so the height's limit is half of it, 20: the first answer, 25, is refused and the
    // second, 5, is kept.
    ASSERT_NEAR(editor->state.ShapeB, 40, 1e-9);

    // Answers are used in order: 25 and 5 for the height box, 12 for the nasal box.
    testsupport::ScriptedKeypad keypad({QStringLiteral("25\n"), QStringLiteral("5\n"), QStringLiteral("12\n")});
    QTest::mouseClick(height, Qt::LeftButton);
    settle();
    // 25 is above half of B: the keypad opened again, showing 0.
    EXPECT_EQ(keypad.shown, (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(height->text(), QStringLiteral("5.00"));
    EXPECT_EQ(base(height), QColor(Qt::yellow));
    EXPECT_EQ(editor->HelpPanel->text(), ValueBoxHelp(ValueBox::ShelfHeight));

    QTest::mouseClick(nasal, Qt::LeftButton);
    settle();
    // Two runs for the height box and one for the nasal box.
    EXPECT_EQ(keypad.runs(), 3);
    EXPECT_EQ(nasal->text(), QStringLiteral("12.00"));
    // Leaving the height box takes its highlight away.
    EXPECT_EQ(base(height), QColor(Qt::white));
    EXPECT_EQ(editor->HelpPanel->text(), ValueBoxHelp(ValueBox::ShelfNasalStart));

    // Typed beyond B and left: emptied, the focus stays, no keypad opens.
    nasal->setText(QStringLiteral("40.01"));
    // 40.01 is above B, which is 40, so leaving the box refuses the value.
    QTest::mouseClick(temporal, Qt::LeftButton);
    settle();
    EXPECT_TRUE(nasal->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), nasal);
    // Still 3: a refused typed value opens no keypad.
    EXPECT_EQ(keypad.runs(), 3);
    EXPECT_EQ(base(nasal), QColor(Qt::yellow));
}

TEST_F(ValueEntryWindow, NewValueBoxKeypadInJobModeAndRoundingBeforeASizeButton)
{
    auto editor = open(36, false);
    QLineEdit *box = editor->NewValuetxt;
    testsupport::ScriptedKeypad keypad({QStringLiteral("44\n"), QStringLiteral("45\n")});
    QTest::mouseClick(box, Qt::LeftButton);
    settle();
    // Outside job mode a click only highlights the box and shows its help.
    EXPECT_EQ(keypad.runs(), 0);
    EXPECT_EQ(base(box), QColor(Qt::yellow));
    EXPECT_EQ(editor->HelpPanel->text(), ValueBoxHelp(ValueBox::NewValue));

    // A global flag, so it is set back to false below to keep it from reaching the rest of the
    // test.
    app::CommandLineJobMode = true;
    QTest::mouseClick(box, Qt::LeftButton);
    settle();
    QTest::mouseClick(box, Qt::LeftButton);
    settle();
    // One keypad per click; the text is the second answer, 45, which replaced 44.
    EXPECT_EQ(keypad.runs(), 2);
    EXPECT_EQ(box->text(), QStringLiteral("45.00"));
    app::CommandLineJobMode = false;

    // Three decimals, so the size button has to round: 45.678 becomes 45.68.
    box->setText(QStringLiteral("45.678"));
    QTest::mouseClick(editor->cmdShapeChange[SizeA], Qt::LeftButton);
    settle();
    EXPECT_NEAR(editor->state.ShapeA, 45.68, 1e-6);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(base(box), QColor(Qt::yellow)); // stays yellow after leaving
    EXPECT_TRUE(editor->HelpPanel->text().isEmpty());
}

TEST_F(ValueEntryWindow, ACommaTypedIntoANumberBoxIsTheDecimalPoint)
{
    auto editor = open(36, false);
    QLineEdit *size = editor->NewValuetxt;
    QTest::mouseClick(size, Qt::LeftButton);
    settle();
    // keyClicks types one character at a time, so the comma is converted as it is typed.
    QTest::keyClicks(size, QStringLiteral("53,5"));
    EXPECT_EQ(size->text(), QStringLiteral("53.5"));
    QTest::mouseClick(editor->cmdShapeChange[SizeA], Qt::LeftButton);
    settle();
    EXPECT_NEAR(editor->state.ShapeA, 53.5, 1e-6);

    // Typed, never what the program puts in.
    for (QLineEdit *box : {editor->ShelfWidthtxt, editor->ShelfDisttxt[0], editor->ShelfDisttxt[1],
                           editor->edgeFinish->BevelStartAngletxt, editor->edgeFinish->BevelEndAngletxt}) {
        box->setEnabled(true); // as when the shape has a shelf or edge-finish segments
        // setText is the program's own input, so it keeps its comma.
        box->setText(QStringLiteral("1,5"));
        EXPECT_EQ(box->text(), QStringLiteral("1,5"));
        box->clear();
        QTest::keyClicks(box, QStringLiteral("2,25"));
        EXPECT_EQ(box->text(), QStringLiteral("2.25"));
    }
}

// A paste takes the keys' rule: its comma is the point, in the size box and
// in the shelf and edge-finish boxes, whose readers see the box's text.
TEST_F(ValueEntryWindow, ACommaPastedIntoANumberBoxIsTheDecimalPoint)
{
    auto editor = open(36, false);
    QLineEdit *size = editor->NewValuetxt;
    QTest::mouseClick(size, Qt::LeftButton);
    settle();
    QApplication::clipboard()->setText(QStringLiteral("53,5"));
    // Ctrl+V pastes from the clipboard set just above.
    QTest::keyClick(size, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(size->text(), QStringLiteral("53.5"));
    QTest::mouseClick(editor->cmdShapeChange[SizeA], Qt::LeftButton);
    settle();
    EXPECT_NEAR(editor->state.ShapeA, 53.5, 1e-6);

    for (QLineEdit *box : {editor->ShelfWidthtxt, editor->ShelfDisttxt[0], editor->ShelfDisttxt[1],
                           editor->edgeFinish->BevelStartAngletxt, editor->edgeFinish->BevelEndAngletxt}) {
        box->setEnabled(true);
        box->setText(QStringLiteral("7"));
        // Selecting the 7 makes the insert replace it, so the whole text is the inserted one.
        box->setSelection(0, 1);
        box->insert(QStringLiteral("12,25")); // as a paste puts it in
        EXPECT_EQ(box->text(), QStringLiteral("12.25"));
        // 5 is the end of "12.25", where the cursor lands after the insert.
        EXPECT_EQ(box->cursorPosition(), 5);
    }
    // The panel holds the boxes' text, and the last text set in both bevel boxes was 12.25.
    EXPECT_EQ(editor->edgeFinish->panel.BevelStartAngletxt, QStringLiteral("12.25"));
    EXPECT_EQ(editor->edgeFinish->panel.BevelEndAngletxt, QStringLiteral("12.25"));
}

TEST_F(ValueEntryWindow, RightPressOpensTheMenuAndAddsTheNearestTracePoint)
{
    auto editor = open(40, true);
    ShapeEditorState &s = editor->state;
    // Twice life size, with a floor of 1, so the press lands at a known zoom.
    s.ViewScale = std::max(s.LifeSizeScale, 1.0) * 2;
    editor->SSTab2->setCurrentIndex(1);
    ASSERT_EQ(editor->handles.TLine.size(), 40u);
    // A grabbed point set in advance, which the right press must clear to -1.
    s.GrabbedTracePoint = 7;

    // Right on the midpoint of the line from point 0 to point 1.
    const LayoutLine &line = editor->handles.TLine[1];
    // Layout coordinates times HBias and VBias give pixels on the picture.
    const QPoint at(int(std::lround((line.X1 + line.X2) / 2 * app::HBias)),
                    int(std::lround((line.Y1 + line.Y2) / 2 * app::VBias)));
    const auto item = [&](const char *name) { return editor->rightClickItems.at(QString::fromLatin1(name)); };
    // Both items start in the opposite state, so the checks below show that the press set them.
    item("mnuAddTracePoints")->setEnabled(false);
    item("mnuAddShelfPoints")->setEnabled(true);
    QTest::mousePress(editor->TracePicMagnified, Qt::RightButton, {}, at);
    EXPECT_TRUE(editor->mnuRightClick->isVisible());
    // Enabled for an outline with its own angles and no shelf.
    EXPECT_TRUE(item("mnuAddTracePoints")->isEnabled());
    EXPECT_FALSE(item("mnuAddShelfPoints")->isEnabled());
    EXPECT_FALSE(item("mnuDeleteSelectedShelfPoints")->isEnabled());
    EXPECT_EQ(s.GrabbedTracePoint, -1);
    EXPECT_EQ(s.RightClickX, s.MouseDownX);
    EXPECT_EQ(s.RightClickY, s.MouseDownY);

    // The new point must land between the old angles 0 and 1, pushing the old point 1 to index 2.
    const double before0 = s.TraceAngles[0], before1 = s.TraceAngles[1];
    item("mnuAddTracePoints")->trigger();
    // Hidden so the open menu does not outlast the test.
    editor->mnuRightClick->hide();
    ASSERT_EQ(s.TraceRadii.size(), 41u);
    EXPECT_GT(s.TraceAngles[1], before0);
    EXPECT_LT(s.TraceAngles[1], before1);
    EXPECT_EQ(s.TraceAngles[2], before1);
    EXPECT_EQ(editor->handles.TLine.size(), 41u); // redrawn
}

} // namespace
