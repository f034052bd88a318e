#include "records/frm_edit_man_frame_eye.h"

#include "base/twips.h"
#include "platform/owned_process.h"
#include "platform/wait.h"
#include "support/fake_shape_editor.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace ex = records::exchange;

class ManualFrameEye : public ::testing::Test
{
protected:
    void SetUp() override
    {
        record.SetFieldText(ex::Remarks, QStringLiteral("old remarks"));
        record.SetFieldText(ex::UPC, QStringLiteral("4711"));
        record.SetFieldText(ex::Manufacturer, QString());
        record.SetFieldText(ex::StyleName, QStringLiteral("Round"));
        record.SetFieldText(ex::EyeSize, QStringLiteral("52"));
    }
    std::unique_ptr<frmEditManFrameEye> open()
    {
        auto dialog = std::make_unique<frmEditManFrameEye>(
            record, frmEditManFrameEye::Keyboard{QStringLiteral("sleep"), {QStringLiteral("30")}});
        dialog->Form_Load();
        dialog->show();
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    void key(frmEditManFrameEye &dialog, Qt::Key k)
    {
        QTest::keyClick(dialog.windowHandle(), k);
        QApplication::processEvents();
    }
    testsupport::FakeRecordEditor record;
};

TEST_F(ManualFrameEye, CopiesTheFieldsInAndOutOnOkOnly)
{
    auto dialog = open();
    EXPECT_EQ(dialog->size(), app::twipsSize(8595, 4845));
    EXPECT_EQ(dialog->pos(), QPoint(app::twipsToPixelsX(1), app::twipsToPixelsY(1)));
    EXPECT_EQ(dialog->fieldText(0), QStringLiteral("old remarks"));
    EXPECT_EQ(dialog->fieldText(1), QStringLiteral("4711"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtFields[1]); // UPC first

    // Enter and Down move on through the multi-line fields, Up back.
    key(*dialog, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtFields[0]);
    key(*dialog, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtFields[2]);
    // The empty manufacturer shows "?" selected.
    auto *manufacturer = static_cast<QLineEdit *>(dialog->txtFields[2]);
    EXPECT_EQ(manufacturer->text(), QStringLiteral("?"));
    EXPECT_EQ(manufacturer->selectedText(), QStringLiteral("?"));
    key(*dialog, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtFields[0]);
    static_cast<QPlainTextEdit *>(dialog->txtFields[0])->setPlainText(QStringLiteral("new remarks"));
    dialog->Command1->click();
    EXPECT_EQ(record.FieldText(ex::Manufacturer), QString()); // passed through: as it was
    EXPECT_EQ(record.FieldText(ex::Remarks), QStringLiteral("new remarks"));
    EXPECT_EQ(record.FieldText(ex::EyeSize), QStringLiteral("52"));

    auto cancelled = open();
    static_cast<QLineEdit *>(cancelled->txtFields[3])->setText(QStringLiteral("Other"));
    cancelled->Command2->click();
    EXPECT_EQ(record.FieldText(ex::StyleName), QStringLiteral("Round"));
}

TEST_F(ManualFrameEye, TheKeyboardRunsWhileAFieldHasTheFocusAndOnlyOursIsStopped)
{
    QProcess users;
    users.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(users.waitForStarted());

    auto dialog = open();
    const qint64 first = dialog->KeyboardProcessId;
    ASSERT_NE(first, 0);
    EXPECT_TRUE(platform::isOwnedProcessRunning(first));
    key(*dialog, Qt::Key_Down); // to Remarks: stopped, and a new one started
    const qint64 second = dialog->KeyboardProcessId;
    EXPECT_NE(second, first);
    EXPECT_FALSE(platform::isOwnedProcessRunning(first));
    EXPECT_TRUE(platform::isOwnedProcessRunning(second));
    dialog->Command1->click();
    EXPECT_FALSE(platform::isOwnedProcessRunning(second));

    auto cancelled = open();
    const qint64 third = cancelled->KeyboardProcessId;
    cancelled->Command2->click();
    EXPECT_FALSE(platform::isOwnedProcessRunning(third));

    EXPECT_EQ(users.state(), QProcess::Running);
    users.kill();
    users.waitForFinished();
}

// The eye box limits typing to two characters but keeps a longer stored size,
// and OK copies only what was typed.
TEST_F(ManualFrameEye, OkKeepsWhatWasOnlyPassedThrough)
{
    record.SetFieldText(ex::EyeSize, QStringLiteral("145"));
    record.SetFieldText(ex::StyleName, QStringLiteral(" padded  "));
    auto dialog = open();
    auto *eye = static_cast<QLineEdit *>(dialog->txtFields[4]);
    for (int i = 0; i < 5; ++i)
        key(*dialog, Qt::Key_Return);
    EXPECT_EQ(eye->text(), QStringLiteral("145"));
    dialog->Command1->click();
    EXPECT_EQ(record.FieldText(ex::EyeSize), QStringLiteral("145"));
    EXPECT_EQ(record.FieldText(ex::StyleName), QStringLiteral(" padded  "));
    EXPECT_EQ(record.FieldText(ex::Remarks), QStringLiteral("old remarks"));

    auto typed = open();
    auto *box = static_cast<QLineEdit *>(typed->txtFields[4]);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("567"));
    EXPECT_EQ(box->text(), QStringLiteral("56"));
    typed->Command1->click();
    EXPECT_EQ(record.FieldText(ex::EyeSize), QStringLiteral("56"));
}

// An edit survives leaving its box and coming back to it: the box is trimmed
// again on the way in, and OK still stores what was typed.
TEST_F(ManualFrameEye, AnEditSurvivesAReturnToItsBox)
{
    auto dialog = open();
    auto *upc = static_cast<QPlainTextEdit *>(dialog->txtFields[1]);
    ASSERT_EQ(QApplication::focusWidget(), upc);
    upc->selectAll();
    QTest::keyClicks(upc, QStringLiteral("0815 "));
    key(*dialog, Qt::Key_Down); // to Remarks
    key(*dialog, Qt::Key_Up);   // back to the UPC, trimmed
    EXPECT_EQ(upc->toPlainText(), QStringLiteral("0815"));
    key(*dialog, Qt::Key_Down);
    key(*dialog, Qt::Key_Return); // through the empty manufacturer, which shows "?"
    dialog->Command1->click();
    EXPECT_EQ(record.FieldText(ex::UPC), QStringLiteral("0815"));
    EXPECT_EQ(record.FieldText(ex::Remarks), QStringLiteral("old remarks"));
    EXPECT_EQ(record.FieldText(ex::Manufacturer), QString());
}

// Another window in front for a while is no leaving of the box: its on-screen
// keyboard keeps running, and the next key goes on after what was typed.
TEST_F(ManualFrameEye, AnotherWindowInFrontLeavesTheBoxAsItWas)
{
    auto dialog = open();
    auto *name = static_cast<QLineEdit *>(dialog->txtFields[3]);
    for (int i = 0; i < 3; ++i)
        key(*dialog, Qt::Key_Down); // past Remarks and the manufacturer to the style name, selected
    ASSERT_EQ(QApplication::focusWidget(), name);
    for (const Qt::Key k : {Qt::Key_O, Qt::Key_V, Qt::Key_A, Qt::Key_L})
        key(*dialog, k);
    ASSERT_EQ(name->text(), QStringLiteral("oval"));
    const qint64 keyboard = dialog->KeyboardProcessId;
    {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), name);
    EXPECT_EQ(dialog->KeyboardProcessId, keyboard);
    EXPECT_TRUE(platform::isOwnedProcessRunning(keyboard));
    key(*dialog, Qt::Key_S);
    EXPECT_EQ(name->text().toStdString(), "ovals");
    dialog->Command2->click();
}
