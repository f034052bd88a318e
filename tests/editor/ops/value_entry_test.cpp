/*
 * Tests the value-entry rules for the editor's number boxes: the per-box limit check, how the
 * new-value box is rounded on leaving, the keypad settings and help text per box, and the keypad
 * loops that reopen until an entry is accepted. KeypadHost opens the real keypad and records each
 * status help text it is given. In each test a ScriptedKeypad supplies the typed text and records
 * what the keypad first showed on each run. A script ending in a newline acts as Enter, and one
 * without it closes the keypad. Each test gets the fixture's state and a host built on it.
 */
#include "editor/ops/value_entry.h"

#include "measuring_host.h"
#include "support/editor_state_fixture.h"
#include "support/scripted_keypad.h"
#include "widgets/frm_keypad.h"

#include <cmath>

namespace
{

// A host whose keypad is the real frmKeypad, run through the dialog runner.
class KeypadHost : public MeasuringHost
{
public:
    using MeasuringHost::MeasuringHost;
    // Every text passed to ShowStatusHelp, in order. ShelfKeypadReopensUntilTheValueIsWithinLimits
    // counts these and checks the last one.
    QStringList help;
    void ShowKeypad() override { frmKeypad::showKeypad(nullptr); }
    void ShowStatusHelp(const QString &text) override { help << text; }
};

class ValueEntryTest : public EditorStateTest
{
protected:
    // Built from the base fixture's state, which already exists when this member is initialised.
    KeypadHost khost{state};
};

TEST_F(ValueEntryTest, LimitsOfTheBoxes)
{
    struct Case {
        ValueBox box;
        const char *text;
        bool accepted;
    };
    // The third argument is 30, so the height may run from -2 to 15 (half of 30) and the distances
    // from 0 to 30, both ends included. Empty and non-numeric text pass, so only a number that
    // parses is range-checked. The new value must be above 0.005.
    const Case cases[] = {
        {ValueBox::ShelfHeight, "-2", true},        {ValueBox::ShelfHeight, "-2.01", false},
        {ValueBox::ShelfHeight, "15", true},        {ValueBox::ShelfHeight, "15.01", false},
        {ValueBox::ShelfHeight, "", true},          {ValueBox::ShelfHeight, "+3.00", true},
        {ValueBox::ShelfNasalStart, "0", true},     {ValueBox::ShelfNasalStart, "30", true},
        {ValueBox::ShelfNasalStart, "-0.01", false}, {ValueBox::ShelfNasalStart, "30.01", false},
        {ValueBox::ShelfTemporalEnd, "30.01", false}, {ValueBox::ShelfTemporalEnd, "abc", true},
        {ValueBox::NewValue, "0.004", false},       {ValueBox::NewValue, "0.005", false},
        {ValueBox::NewValue, "0.006", true}
    };
    for (const Case &c : cases)
        EXPECT_EQ(WithinLimits(c.box, QString::fromLatin1(c.text), 30), c.accepted) << c.text;
}

TEST_F(ValueEntryTest, NewValueIsRoundedAndWrittenPlainOnLeaving)
{
    // Trailing zeros are dropped and the value is rounded to two decimals (12.346 gives 12.35). A
    // leading number is kept from "7mm". Zero, negative values, values that round below 0.01, and
    // text with no number all give an empty box.
    const std::pair<const char *, const char *> cases[] = {
        {"12.5", "12.5"}, {"12.50", "12.5"}, {"12", "12"},   {"12.346", "12.35"}, {"0", ""},
        {"-3", ""},       {"abc", ""},       {"", ""},       {"7mm", "7"},        {"0.001", ""},
    };
    for (const auto &[text, result] : cases)
        EXPECT_EQ(NewValueOnLeaving(QString::fromLatin1(text)), QString::fromLatin1(result)) << text;
}

TEST_F(ValueEntryTest, KeypadSettingsAndHelpPerBox)
{
    struct Case {
        ValueBox box;
        short sign;
        short length;
        const char *format;
    };
    // Only the new-value box takes six characters with three integer places. Only the height box
    // has AllowNegative set, to -1. Every box hands back the given value unchanged.
    const Case cases[] = {{ValueBox::NewValue, 0, 6, "###.00"},
                          {ValueBox::ShelfHeight, -1, 5, "##.00"},
                          {ValueBox::ShelfNasalStart, 0, 5, "##.00"},
                          {ValueBox::ShelfTemporalEnd, 0, 5, "##.00"}};
    for (const Case &c : cases) {
        const app::KeypadEntry e = KeypadSettings(c.box, QStringLiteral("4.5"));
        EXPECT_EQ(e.Value, QStringLiteral("4.5"));
        EXPECT_EQ(e.AllowNegative, c.sign);
        EXPECT_EQ(e.MaxLength, c.length);
        EXPECT_EQ(e.Format, QString::fromLatin1(c.format));
    }
    EXPECT_EQ(ValueBoxHelp(ValueBox::ShelfNasalStart),
              QStringLiteral("Enter the distance in millimeters from the lens bottom to start the nasal portion of "
                             "the shelf, or enter 0 to make the shelf cover the entire lens circumference:"));
}

TEST_F(ValueEntryTest, ShelfKeypadReopensUntilTheValueIsWithinLimits)
{
    // With B at 30, the height limit is 15 and the distance limit is 30.
    state.ShapeB = 30;
    {
        // Height: 16 is above B / 2; the keypad opens again showing 0, and Enter gives "0".
        testsupport::ScriptedKeypad keypad({QStringLiteral("16\n"), QStringLiteral("\n")});
        // The height box shows "0" for "0.00" and returns the bare "0". The distance box below
        // returns "12.50" with two decimals.
        EXPECT_EQ(ShelfBoxKeypad(state, khost, ValueBox::ShelfHeight, QStringLiteral("0.00")), QStringLiteral("0"));
        EXPECT_EQ(keypad.shown, (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    }
    {
        // Distance: the reopened keypad is empty.
        testsupport::ScriptedKeypad keypad({QStringLiteral("31\n"), QStringLiteral("12.5\n")});
        EXPECT_EQ(ShelfBoxKeypad(state, khost, ValueBox::ShelfNasalStart, QStringLiteral("4.00")),
                  QStringLiteral("12.50"));
        EXPECT_EQ(keypad.shown, (QStringList{QStringLiteral("4.00"), QString()}));
    }
    {
        // Closed without Enter: the previous text stays.
        testsupport::ScriptedKeypad keypad({QStringLiteral("9")});
        EXPECT_EQ(ShelfBoxKeypad(state, khost, ValueBox::ShelfTemporalEnd, QStringLiteral("7.00")),
                  QStringLiteral("7.00"));
        // Closing without Enter ends the loop after a single run, even though "9" was typed.
        EXPECT_EQ(keypad.runs(), 1);
    }
    {
        // A previous text out of range (B has shrunk), closed twice without Enter: empty in the end.
        testsupport::ScriptedKeypad keypad;
        // 40 is above the distance limit of 30. The empty script closes both runs without Enter,
        // and the out-of-range text is dropped.
        EXPECT_EQ(ShelfBoxKeypad(state, khost, ValueBox::ShelfTemporalEnd, QStringLiteral("40.00")), QString());
        EXPECT_EQ(keypad.runs(), 2);
    }
    // One help text per keypad run: 2 + 2 + 1 + 2 runs across the four blocks gives 7.
    EXPECT_EQ(khost.help.size(), 7);
    EXPECT_EQ(khost.help.last(), ValueBoxHelp(ValueBox::ShelfTemporalEnd));
}

TEST_F(ValueEntryTest, ShelfBoxLeftOutOfRangeIsEmptiedAndKeepsTheFocus)
{
    state.ShapeB = 30;
    // 15.01 is just over the height limit of 15 (B / 2).
    const ShelfBoxLeaving out = ShelfBoxOnLeaving(state, ValueBox::ShelfHeight, QStringLiteral("15.01"));
    EXPECT_TRUE(out.Text.isEmpty());
    EXPECT_TRUE(out.KeepFocus);
    // 30 is exactly the distance limit, so it is kept and the focus may move on.
    const ShelfBoxLeaving in = ShelfBoxOnLeaving(state, ValueBox::ShelfNasalStart, QStringLiteral("30"));
    EXPECT_EQ(in.Text, QStringLiteral("30"));
    EXPECT_FALSE(in.KeepFocus);
}

TEST_F(ValueEntryTest, NewValueClickOpensTheKeypadOnlyInJobMode)
{
    testsupport::ScriptedKeypad keypad({QStringLiteral("41.2\n"), QStringLiteral("5\n")});
    // CommandLineJobMode is not yet set here, so the click returns the text as given and the
    // keypad never runs.
    EXPECT_EQ(NewValueClicked(khost, QStringLiteral("3")), QStringLiteral("3"));
    EXPECT_EQ(keypad.runs(), 0);
    app::CommandLineJobMode = true;
    EXPECT_EQ(NewValueClicked(khost, QStringLiteral("3")), QStringLiteral("41.20"));
    // The second run shows the first result, "41.20". Each accepted entry comes back with two
    // decimals.
    EXPECT_EQ(NewValueClicked(khost, QStringLiteral("41.20")), QStringLiteral("5.00"));
    EXPECT_EQ(keypad.shown, (QStringList{QStringLiteral("3"), QStringLiteral("41.20")}));
}

TEST_F(ValueEntryTest, SizeButtonsDispatch)
{
    state.TraceRadii = circle(36, 20);
    state.ApplyChangeCheck = {1, 0, 0};
    // Called before the buttons are used and again after the radii are changed by hand below.
    khost.RefreshShape();
    // "A" resizes to the box's value and empties the box.
    EXPECT_EQ(cmdShapeChange_Click(state, khost, 4, QStringLiteral("50")), QString());
    EXPECT_NEAR(state.ShapeA, 50, 1e-6);
    // Nothing carried out: the box keeps its text.
    const auto undo = state.UndoStack.size();
    // Empty and non-numeric text leave ShapeA alone, add no undo entry and are returned as given.
    EXPECT_EQ(cmdShapeChange_Click(state, khost, 4, QString()), QString());
    EXPECT_EQ(cmdShapeChange_Click(state, khost, 4, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(state.UndoStack.size(), undo);
    EXPECT_NEAR(state.ShapeA, 50, 1e-6);
    // Re-Center ignores the box: an off-centre outline comes back about its box centre.
    for (std::size_t i = 0; i < 9; ++i)
        state.TraceRadii[i] += 2;
    khost.RefreshShape();
    // Guards the check below: unless the two half widths differ by more than 1.5 first, the
    // re-centring would prove nothing.
    ASSERT_GT(std::abs(state.ShapeHalfA[1] - state.ShapeHalfA[0]), 1.5);
    EXPECT_EQ(cmdShapeChange_Click(state, khost, ReCenterButton, QStringLiteral("50")), QStringLiteral("50"));
    // Re-Center adds exactly one undo entry and returns the box text "50" untouched.
    EXPECT_EQ(state.UndoStack.size(), undo + 1);
    EXPECT_NEAR(state.ShapeHalfA[0], state.ShapeHalfA[1], 0.01);
}

} // namespace
