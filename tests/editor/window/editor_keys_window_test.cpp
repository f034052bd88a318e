// The shape editor sees keys before its controls: each Alt command runs
// whichever control has the keyboard, once per press, and its letter reaches
// no control. Keys come to the window as X delivers them: Alt goes down
// first, the letter carries its text, Alt comes up last.

#include "editor/window/frm_shape_scanner_editor.h"

#include "base/app_globals.h"
#include "support/fake_shape_editor.h"
#include "support/scripted_keypad.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace
{

class EditorKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        ASSERT_TRUE(database.isOpen());
        app::CurrentRecordId = QString::number(testsupport::addFrame({{QStringLiteral("R-A"), 50.0}}));
        app::EyeEditMode = 0;
        // Two radii in turn: smoothing changes the outline.
        QStringList radii;
        for (int i = 0; i < 60; ++i)
            radii << QLatin1String(i % 2 ? "24" : "20");
        record.fields[records::exchange::RTraceData] = radii.join(QLatin1Char(';'));
        record.editAction = QStringLiteral("EDIT");
    }
    void TearDown() override { app::resetToDefaults(); }

    // The editor shown and active with a hole added 10 mm right of the centre
    // and selected, so that the Drilling tab shows it.
    std::unique_ptr<frmShapeScannerEditor> open()
    {
        auto editor = std::make_unique<frmShapeScannerEditor>(record);
        EXPECT_TRUE(editor->Form_Load());
        editor->resize(1000, 760);
        editor->show();
        editor->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        editor->Timer1->stop();
        editor->state.RightClickX = int(editor->state.MagnifiedWidth / 2.0 + 10 * editor->state.ViewScale);
        editor->state.RightClickY = int(editor->state.MagnifiedHeight / 2.0);
        editor->rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
        EXPECT_EQ(editor->state.SelectedDrill, 1);
        return editor;
    }
    // Brings the control's tabs to the front and gives it the keyboard.
    static void focus(frmShapeScannerEditor &editor, QWidget *control)
    {
        for (QTabWidget *tabs : editor.findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(control))
                    tabs->setCurrentIndex(i);
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    static void alt(frmShapeScannerEditor &editor, Qt::Key letter)
    {
        QTest::keyClick(editor.windowHandle(), letter, Qt::AltModifier);
    }
    // What a control shows of its own: a box's text, a list's choice, a check.
    static QString shown(const QWidget *control)
    {
        if (const auto *box = qobject_cast<const QLineEdit *>(control))
            return box->text();
        if (const auto *list = qobject_cast<const QComboBox *>(control))
            return list->currentText();
        if (const auto *check = qobject_cast<const QCheckBox *>(control))
            return QLatin1String(check->isChecked() ? "checked" : "clear");
        return QString();
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    testsupport::FakeRecordEditor record;
};

} // namespace

TEST_F(EditorKeys, EveryAltCommandRunsWhicheverControlHasTheKeyboard)
{
    using Control = std::function<QWidget *(frmShapeScannerEditor &)>;
    const struct {
        const char *kind;
        Control control;
        Qt::Key exit; // Save Exit or Save Job and Exit
    } cases[] = {
        {"value box, a value typed", [](frmShapeScannerEditor &e) -> QWidget * { return e.NewValuetxt; }, Qt::Key_S},
        {"read-only box after the keypad", [](frmShapeScannerEditor &e) -> QWidget * { return e.DrillWidth; },
         Qt::Key_J},
        {"drop-down list", [](frmShapeScannerEditor &e) -> QWidget * { return e.DrillAngleCombo; }, Qt::Key_J},
        {"check box", [](frmShapeScannerEditor &e) -> QWidget * { return e.HideRadiusLinesCheck; }, Qt::Key_S},
        {"button", [](frmShapeScannerEditor &e) -> QWidget * { return e.cmdReCenter; }, Qt::Key_S},
        {"picture", [](frmShapeScannerEditor &e) -> QWidget * { return e.TracePicMagnified; }, Qt::Key_J},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        record.drillChanges.clear();
        auto editor = open();
        QWidget *control = c.control(*editor);
        if (control == editor->DrillWidth) {
            testsupport::ScriptedKeypad keypad({QStringLiteral("2.22\n")});
            QTest::mouseClick(editor->DrillWidth, Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_EQ(keypad.runs(), 1);
            ASSERT_TRUE(editor->DrillWidth->isReadOnly());
        }
        const std::vector<double> original = editor->state.TraceRadii;
        editor->ChangeSizeCommand[2]->click(); // "+" beside A
        const std::vector<double> larger = editor->state.TraceRadii;
        ASSERT_NE(larger, original);

        focus(*editor, control);
        ASSERT_EQ(QApplication::focusWidget(), control);
        if (control == editor->NewValuetxt) {
            editor->NewValuetxt->clear();
            for (const char typed : {'5', '0', '.', '2'})
                QTest::keyClick(editor->windowHandle(), typed);
            ASSERT_EQ(editor->NewValuetxt->text(), QStringLiteral("50.2"));
        }
        const QString before = shown(control);
        // Each command from the control, its letter reaching no control.
        const auto command = [&](Qt::Key letter) {
            focus(*editor, control);
            alt(*editor, letter);
            EXPECT_EQ(shown(control), before) << char(letter);
        };
        command(Qt::Key_U);
        EXPECT_EQ(editor->state.TraceRadii, original);
        command(Qt::Key_R);
        EXPECT_EQ(editor->state.TraceRadii, larger);
        // One press, one smoothing: a single undo takes it back.
        command(Qt::Key_M);
        EXPECT_NE(editor->state.TraceRadii, larger);
        command(Qt::Key_U);
        EXPECT_EQ(editor->state.TraceRadii, larger);
        command(Qt::Key_B);
        EXPECT_NE(editor->state.TraceRadii, larger);
        command(Qt::Key_A);
        EXPECT_EQ(editor->cmdSelectArea->text(), QStringLiteral("Unselect Area"));
        command(Qt::Key_A);
        EXPECT_EQ(editor->cmdSelectArea->text(), QStringLiteral("Select Area"));
        command(c.exit);
        EXPECT_TRUE(editor->Unloaded());
        EXPECT_EQ(app::ShapeEditorResult, c.exit == Qt::Key_S ? 1 : 0);
    }
}

// Alt+S with the keyboard on the Drill Angle list saves the hole with the
// angle as the mouse chose it: the list never takes the letter as a choice.
TEST_F(EditorKeys, AltSOnTheDrillAngleListSavesTheAngleAsChosen)
{
    auto editor = open();
    focus(*editor, editor->DrillAngleCombo);
    editor->DrillAngleCombo->setCurrentIndex(0);
    editor->DrillAngleCombo->activated(0); // "Normal to Front"
    ASSERT_EQ(QApplication::focusWidget(), editor->DrillAngleCombo);

    alt(*editor, Qt::Key_S);
    EXPECT_TRUE(editor->Unloaded());
    EXPECT_EQ(app::ShapeEditorResult, 1);
    EXPECT_EQ(editor->DrillAngleCombo->currentIndex(), 0);
    ASSERT_EQ(record.drillChanges.count(QStringLiteral("R")), 1u);
    const QVector<VCADrillDataRow> &rows = record.drillChanges[QStringLiteral("R")].rows;
    ASSERT_FALSE(rows.isEmpty());
    for (const VCADrillDataRow &row : rows)
        EXPECT_EQ(row.AngleMode, QStringLiteral("0"));
}
