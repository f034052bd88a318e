#include "base/keypad.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr short True = -1;

struct Case {
    const char *value;
    short allowNegative;
    short maxLength;
    const char *format;
    // Keys: digits, "." point, "s" sign, "<" back, "E" Enter, "A" the box gains the focus.
    const char *keys;
    const char *text;
};

QString run(const Case &c, KeypadEditor &editor)
{
    for (const char *k = c.keys; *k; ++k) {
        switch (*k) {
        case '.':
            editor.pressDecimal();
            break;
        case 's':
            editor.pressChangeSign();
            break;
        case '<':
            editor.pressBackspace();
            break;
        case 'E':
            editor.pressEnter();
            break;
        case 'A':
            editor.focusGained();
            break;
        default:
            editor.pressDigit(*k - '0');
        }
    }
    return editor.text();
}

TEST(Keypad, KeySequences)
{
    const Case cases[] = {
        // Signed: the value is shown formatted with its sign; a digit over the selection keeps a "+".
        {"-2.5", True, 6, "###.00", "", "-2.50"},
        {"-2.5", True, 6, "###.00", "A7", "+7"},
        {"-2.5", True, 6, "###.00", "A7E", "7.00"},
        {"0", True, 6, "###.00", "A5", "+5"},
        {"", True, 6, "###.00", "", "0"},
        {"abc", True, 6, "###.00", "A5", "+5"},
        // Unsigned: the "-" goes, nothing else changes until Enter.
        {"-2.5", 0, 6, "###.00", "", "2.5"},
        {"-2.5", 0, 6, "###.00", "E", "2.50"},
        // The sign key keeps the number selected, so digits replace it.
        {"-2.5", True, 6, "###.00", "A7s", "-7"},
        {"-2.5", True, 6, "###.00", "A7s53", "-53"},
        {"0", True, 6, "###.00", "<s4", "-4"},
        {"12", 0, 6, "###.00", "s", "-12"},
        // The point key: appended, or alone over a whole selection.
        {"12", 0, 6, "###.00", ".", "12."},
        {"12", 0, 6, "###.00", "..", "12.."},
        {"12", 0, 6, "###.00", "..E", "12.00"},
        {"12", 0, 6, "###.00", "A.", "."},
        {"", 0, 6, "###.00", ".", "."},
        // Enter without a number gives "0"; numbers below 1 lose the leading zero.
        {"+", 0, 6, "###.00", "E", "0"},
        {".", 0, 6, "###.00", "E", "0"},
        {"", 0, 6, "###.00", "E", "0"},
        {"0.5", 0, 6, "###.00", "E", ".50"},
        {"-0.5", True, 6, "###.00", "E", "-.50"},
        {"5", True, 5, "##.00", "E", "5.00"},
        // The length limit cuts what the keypad puts into the box.
        {"123.45", True, 6, "###.00", "", "+123.4"},
        {"123.45", True, 6, "###.00", "E", "123.40"},
        {"1234.5", 0, 6, "###.00", "E", "1234.5"},
        {"12", 0, 3, "", "34", "123"},
        {"12", True, 0, "", "", "+12"},
        // Back: nothing on an empty text, the sign alone goes.
        {"", 0, 6, "###.00", "<", ""},
        {"+", 0, 6, "###.00", "<", ""},
        {"12.5", 0, 6, "###.00", "<<", "12"},
        // No format or a string format: the text stays as typed.
        {"12abc", 0, 0, "", "E", "12abc"},
        {"12abc", 0, 0, "&&&&", "E", "12abc"},
        // A sign flag other than True signs at load but adds no "+" to a digit.
        {"5", 1, 6, "###.00", "A7", "7"},
    };
    for (const Case &c : cases) {
        app::KeypadEntry entry;
        entry.Value = QString::fromLatin1(c.value);
        entry.AllowNegative = c.allowNegative;
        entry.MaxLength = c.maxLength;
        entry.Format = QString::fromLatin1(c.format);
        KeypadEditor editor(entry);
        EXPECT_EQ(run(c, editor), QString::fromLatin1(c.text))
            << c.value << " signed " << c.allowNegative << " max " << c.maxLength << " " << c.format << " keys "
            << c.keys;
    }
}

TEST(Keypad, SelectionAfterKeys)
{
    app::KeypadEntry entry{QStringLiteral("-2.5"), True, 6, QStringLiteral("###.00")};
    KeypadEditor editor(entry);
    EXPECT_TRUE(editor.signEnabled());
    editor.focusGained();
    EXPECT_EQ(editor.selectionStart(), 0);
    EXPECT_EQ(editor.selectionLength(), 5);
    editor.pressDigit(7);
    EXPECT_EQ(editor.selectionLength(), 0);
    editor.pressChangeSign(); // -7: the 7 selected
    EXPECT_EQ(editor.selectionStart(), 1);
    EXPECT_EQ(editor.selectionLength(), 1);

    // A sign alone: caret at the start, nothing selected.
    editor.setEntry(QString(), 0, 0);
    editor.pressChangeSign();
    EXPECT_EQ(editor.text(), QStringLiteral("-"));
    EXPECT_EQ(editor.selectionStart(), 0);
    EXPECT_EQ(editor.selectionLength(), 0);

    // A selection in the middle takes the rest of the text with it.
    editor.setEntry(QStringLiteral("-123.4"), 2, 1);
    editor.pressDigit(9);
    EXPECT_EQ(editor.text(), QStringLiteral("-19"));
    EXPECT_EQ(editor.selectionStart(), 3);

    KeypadEditor unsignedEditor(app::KeypadEntry{QStringLiteral("-4"), 0, 0, QString()});
    EXPECT_FALSE(unsignedEditor.signEnabled());
}

TEST(Keypad, FormatSigned)
{
    EXPECT_EQ(KeypadEditor::FormatSigned(12, QStringLiteral("###.00")), QStringLiteral("+12.00"));
    EXPECT_EQ(KeypadEditor::FormatSigned(0, QStringLiteral("###.00")), QStringLiteral("+.00"));
    EXPECT_EQ(KeypadEditor::FormatSigned(-3.5, QStringLiteral("###.00")), QStringLiteral("-3.50"));
    EXPECT_EQ(KeypadEditor::FormatSigned(2.5, QString()), QStringLiteral("+2.5"));
}

} // namespace
