/*
 * Covers the conversion of colour numbers to QColor and the focus filter that attaches to line
 * edits. The filter recolours the focused box, restores its text on Escape, cleans up numbers and
 * does type-ahead in combo boxes. One filter object is attached to several widgets. Its state
 * follows the focus, so the order of the focus changes in these tests matters.
 */
#include "base/ole_color.h"
#include "widgets/text_box.h"

#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(OleColor, PlainAndSystemColours)
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Text, QColor(4, 5, 6));
    // The low byte is red. For example, 0xEEFFEA gives red 0xEA = 234, green 0xFF = 255 and blue
    // 0xEE = 238.
    EXPECT_EQ(olecolor::toQColor(0xFF, palette), QColor(255, 0, 0));
    EXPECT_EQ(olecolor::toQColor(0xEEFFEA, palette), QColor(234, 255, 238));
    EXPECT_EQ(olecolor::toQColor(olecolor::WindowBackground, palette), QColor(1, 2, 3));
    EXPECT_EQ(olecolor::toQColor(olecolor::WindowText, palette), QColor(4, 5, 6));
    // Values with the high bit set are looked up in the palette. An index with no mapping, or
    // another high byte, gives an invalid colour.
    EXPECT_FALSE(olecolor::toQColor(0x80000019, palette).isValid()); // no system colour 25
    EXPECT_FALSE(olecolor::toQColor(0x01000000, palette).isValid());
}

TEST(TextBox, FocusColoursEscapeAndAutoMatch)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(QStringLiteral("Ray Ban"));
    auto *second = new QLineEdit(QStringLiteral("12"));
    auto *combo = new QComboBox;
    combo->setEditable(true);
    combo->addItems({QStringLiteral("Metal"), QStringLiteral("Plastic")});
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(combo);

    clsTextBox filter(&window);
    filter.pAllowColorChange(true);
    // In the same byte order, 0xFFFF is red 255, green 255, blue 0, which is the yellow expected
    // below.
    filter.pBackColor_GotFocus(0xFFFF);
    filter.pForeColor_GotFocus(0);
    filter.pBackColor_Normal(0xFFFFFF);
    filter.pForeColor_Normal(0);
    // Only the two line edits are attached. The combo box is reached only through the explicit
    // AutoMatch calls.
    filter.attach(first);
    filter.attach(second);

    window.show();
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(window.isActiveWindow());

    // The first box got the focus when the window opened.
    const QColor yellow(255, 255, 0);
    const QColor white(255, 255, 255);
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(first->palette().color(QPalette::Base), yellow);
    EXPECT_EQ(first->palette().color(QPalette::Text), QColor(0, 0, 0));
    // Gaining the focus selects the whole text.
    EXPECT_EQ(first->selectedText(), QStringLiteral("Ray Ban"));

    // Escape on release brings back the text the box had on focus, and stops there.
    first->setText(QStringLiteral("Oakley"));
    QKeyEvent escape(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // A true return means the filter consumed the release. The restored text ends with the cursor
    // after its 7 characters.
    EXPECT_TRUE(QApplication::sendEvent(first, &escape));
    EXPECT_EQ(first->text(), QStringLiteral("Ray Ban"));
    EXPECT_EQ(first->cursorPosition(), 7);

    second->setFocus(Qt::TabFocusReason);
    // Leaving a box puts back its normal colours, and the box that gains the focus takes the focus
    // colours.
    EXPECT_EQ(first->palette().color(QPalette::Base), white);
    EXPECT_EQ(second->palette().color(QPalette::Base), yellow);

    // The filters write through to the widget.
    second->setText(QStringLiteral("x5.25y"));
    filter.Numeric_FixedDec(second, 1, true, false, false);
    // With these arguments the letters are dropped and only one decimal is kept: 5.25 is cut to
    // 5.2, not rounded.
    EXPECT_EQ(second->text(), QStringLiteral("5.2"));

    // Type-ahead in an editable combo box.
    combo->setFocus(Qt::TabFocusReason);
    combo->setEditText(QString());
    int key = 'p';
    filter.AutoMatch(combo, key, false);
    // A matched key is set to 0 so it is not typed a second time. The untyped rest of the item
    // stays selected, so the next key overwrites it.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Plastic"));
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("lastic"));

    key = 'x';
    filter.AutoMatch(combo, key, true);
    // "Px" matches no item, so the key is handed back unchanged and the text stays as it was.
    EXPECT_EQ(key, 'x');
    EXPECT_EQ(combo->currentText(), QStringLiteral("Plastic"));

    // The box left behind forgot its text: Escape there restores nothing.
    EXPECT_EQ(second->palette().color(QPalette::Base), white);
    second->setText(QStringLiteral("7"));
    QKeyEvent escape2(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(second, &escape2);
    EXPECT_EQ(second->text(), QStringLiteral("7"));

    // Enter moves the focus on.
    key = 13;
    // Enter is consumed and moves the focus on. From the combo box it wraps round to the first
    // box.
    filter.AutoMatch(combo, key, true);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

TEST(TextBox, EscapeInABoxDoesNotCloseItsDialog)
{
    QDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    clsTextBox box;
    box.attach(edit);
    dialog.show();
    edit->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    EXPECT_TRUE(dialog.isVisible());
    // Without the filter a QDialog rejects on an Escape press. Visibility is the real check,
    // because Rejected is also the dialog's untouched default result.
    EXPECT_EQ(dialog.result(), QDialog::Rejected); // untouched default, dialog still open
}
