/*
 * Drives the numeric keypad dialog through the shared app::KeypadExchange. Each test hands in a
 * value, a sign permission, a length limit and a format, then opens a frmKeypad. It works the
 * dialog with clicks, keys or a paste, and checks both the text box and the value written back
 * into the exchange. The modal path runs through platform::ScopedDialogRunner, whose lambda stands
 * in for the user and whose return value becomes the dialog result. TearDown resets the globals so
 * one test's exchange cannot reach the next.
 */
#include "base/app_globals.h"
#include "platform/modal.h"
#include "widgets/frm_keypad.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class KeypadWindow : public ::testing::Test
{
protected:
    void TearDown() override { app::resetToDefaults(); }
    // Fills the exchange in the order value, sign permission, maximum length, format. Every test
    // calls it before building a keypad, because the box shows the handed value as soon as the
    // window opens.
    static void hand(const char *value, short allowNegative, short maxLength, const char *format)
    {
        app::KeypadExchange = {QString::fromLatin1(value), allowNegative, maxLength, QString::fromLatin1(format)};
    }
};

TEST_F(KeypadWindow, RunsModallyAndHandsTheValueBack)
{
    // -1 allows a sign, so the change-sign button is enabled. The opening text is the value put
    // through the format, so -2.5 becomes -2.50.
    hand("-2.5", -1, 6, "###.00");
    QString shown, selected;
    // The text and selection are read before any click, because the first digit replaces the fully
    // selected opening text.
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &keypad = static_cast<frmKeypad &>(dialog);
        keypad.show();
        shown = keypad.NumberTxt->text();
        selected = keypad.NumberTxt->selectedText();
        EXPECT_TRUE(keypad.cmdChangeSign->isEnabled());
        // With a sign allowed, a fresh entry shows its sign: 7 replaces the selection and appears
        // as +7.
        QTest::mouseClick(keypad.cmdNum[7], Qt::LeftButton);
        EXPECT_EQ(keypad.NumberTxt->text(), QStringLiteral("+7"));
        QTest::mouseClick(keypad.cmdChangeSign, Qt::LeftButton);
        EXPECT_EQ(keypad.NumberTxt->selectedText(), QStringLiteral("7"));
        // Changing the sign left the digits selected, so 5 replaces the 7 and 3 follows it, giving
        // -53.
        QTest::mouseClick(keypad.cmdNum[5], Qt::LeftButton);
        QTest::mouseClick(keypad.cmdNum[3], Qt::LeftButton);
        EXPECT_EQ(keypad.NumberTxt->text(), QStringLiteral("-53"));
        QTest::mouseClick(keypad.cmdEnter, Qt::LeftButton);
        return keypad.result();
    });
    frmKeypad::showKeypad(nullptr);
    EXPECT_EQ(shown, QStringLiteral("-2.50"));
    EXPECT_EQ(selected, QStringLiteral("-2.50"));
    // Enter returns the entry through the format, so -53 comes back as -53.00.
    EXPECT_EQ(app::KeypadExchange.Value, QStringLiteral("-53.00"));
}

TEST_F(KeypadWindow, KeyboardEntryAndClosing)
{
    // 0 forbids a sign: the change-sign button is disabled and the box opens on 2.5, without the
    // minus.
    hand("-2.5", 0, 6, "###.00");
    {
        frmKeypad keypad;
        keypad.show();
        EXPECT_FALSE(keypad.cmdChangeSign->isEnabled());
        EXPECT_EQ(keypad.NumberTxt->text(), QStringLiteral("2.5"));
        // Esc does nothing; the title-bar close keeps the caller's value.
        QTest::keyClick(keypad.NumberTxt, Qt::Key_Escape);
        EXPECT_TRUE(keypad.isVisible());
        keypad.close();
        // A rejected close leaves the exchange exactly as handed in, minus sign included.
        EXPECT_EQ(keypad.result(), QDialog::Rejected);
        EXPECT_EQ(app::KeypadExchange.Value, QStringLiteral("-2.5"));
    }
    {
        frmKeypad keypad;
        keypad.show();
        keypad.NumberTxt->clear();
        // The limit of 6 counts typed characters: of nine digits only the first six are kept.
        QTest::keyClicks(keypad.NumberTxt, QStringLiteral("123456789"));
        EXPECT_EQ(keypad.NumberTxt->text(), QStringLiteral("123456")); // typing stops at the limit
        keypad.NumberTxt->setText(QStringLiteral("1234.5"));
        QTest::keyClick(keypad.NumberTxt, Qt::Key_Return); // Enter released in the box
        EXPECT_EQ(keypad.result(), QDialog::Accepted);
        EXPECT_EQ(app::KeypadExchange.Value, QStringLiteral("1234.5"));
    }
}

TEST_F(KeypadWindow, ATypedCommaIsTheDecimalPoint)
{
    // Each case types into a keypad opened on 7. The comma shows as a point, and the value is the
    // typed number put through the format, so -0,75 comes back as -.75 without its leading zero.
    struct Case {
        short allowNegative, maxLength;
        const char *format, *typed, *shown, *value;
    } cases[] = {
        {0, 6, "###.00", "1,5", "1.5", "1.50"},
        {0, 6, "###.00", "53,35", "53.35", "53.35"},
        {-1, 6, "###.00", "-0,75", "-0.75", "-.75"},
        {-1, 5, "##.00", ",5", ".5", ".50"},
        {0, 6, "###.00", "1,2,3", "1.2.3", "1.20"}, // the number ends at its second point
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        hand("7", c.allowNegative, c.maxLength, c.format);
        frmKeypad keypad;
        keypad.show();
        // The whole text is selected on opening: typing replaces it.
        QTest::keyClicks(keypad.NumberTxt, QString::fromLatin1(c.typed));
        EXPECT_EQ(keypad.NumberTxt->text(), QString::fromLatin1(c.shown));
        QTest::keyClick(keypad.NumberTxt, Qt::Key_Return);
        EXPECT_EQ(keypad.result(), QDialog::Accepted);
        EXPECT_EQ(app::KeypadExchange.Value, QString::fromLatin1(c.value));
    }
}

// Another window in front for a while leaves the entry as the user left it:
// the next digit goes on after the typed ones.
TEST_F(KeypadWindow, AnotherWindowInFrontLeavesTheEntryAsItWas)
{
    // Focus moves to another window and back. The box must regain focus without reselecting its
    // text, or the 3 would replace 12 instead of following it.
    hand("2.5", 0, 6, "###.00");
    frmKeypad keypad;
    keypad.show();
    keypad.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&keypad));
    QTest::keyClicks(keypad.NumberTxt, QStringLiteral("12"));
    ASSERT_EQ(keypad.NumberTxt->text(), QStringLiteral("12"));
    {
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    keypad.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&keypad));
    EXPECT_EQ(QApplication::focusWidget(), keypad.NumberTxt);
    EXPECT_EQ(keypad.NumberTxt->selectedText().toStdString(), "");
    // The key goes to the window, not the box, so it lands wherever the keypad put its focus.
    QTest::keyClick(keypad.windowHandle(), Qt::Key_3);
    EXPECT_EQ(keypad.NumberTxt->text().toStdString(), "123");
}

} // namespace

// A pasted text is taken as the same keys typed: a comma is the decimal
// point, and what is no number comes to what typing it comes to.
TEST_F(KeypadWindow, APastedTextIsTakenAsTheSameKeysTyped)
{
    // Every text is entered both ways in a keypad opened on 7, and the two must agree. abc stays
    // in the box but yields 0, and 2,5 mm yields 2.50.
    struct Case {
        short allowNegative;
        const char *text, *shown, *value;
    } cases[] = {
        {0, "1,5", "1.5", "1.50"},
        {0, "53,35", "53.35", "53.35"},
        {-1, "-0,75", "-0.75", "-.75"},
        {0, "1,2,3", "1.2.3", "1.20"},
        {0, "abc", "abc", "0"},
        {0, "2,5 mm", "2.5 mm", "2.50"},
    };
    for (const Case &c : cases) {
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.text << (pasted ? " pasted" : " typed"));
            hand("7", c.allowNegative, 6, "###.00");
            frmKeypad keypad;
            keypad.show();
            // The whole text is selected on opening: the paste replaces it.
            if (pasted) {
                QApplication::clipboard()->setText(QString::fromLatin1(c.text));
                QTest::keyClick(keypad.NumberTxt, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(keypad.NumberTxt, QString::fromLatin1(c.text));
            }
            EXPECT_EQ(keypad.NumberTxt->text(), QString::fromLatin1(c.shown));
            QTest::mouseClick(keypad.cmdEnter, Qt::LeftButton);
            EXPECT_EQ(keypad.result(), QDialog::Accepted);
            EXPECT_EQ(app::KeypadExchange.Value, QString::fromLatin1(c.value));
        }
    }
}
