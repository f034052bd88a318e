/*
 * Tests the record form's field logic against a jobs::JobSettings model, with no window involved.
 * fill loads the settings and the new-job defaults so the combo lists have entries, and choose
 * picks a list entry by its item code. Most cases turn on each text field's typed flag: typed text
 * is limited, validated and copied to its twin, while stored text passes through unchanged. The
 * tests also cover focus handling (placeholders, help text, the exchange between fields 1 and 26),
 * the rule that a new record's left eye follows the right, combo and check box checks, and the
 * state computed for the timer.
 */
#include "records/field_input.h"

#include "base/app_globals.h"
#include "jobs/job_settings.h"

#include <gtest/gtest.h>

using jobs::JobSettings;
using records::TimerInputs;

namespace
{
// A model with its lists filled as for a new record.
void fill(JobSettings &jobs)
{
    // The tests read and pick list entries, so the settings are loaded first and then the new-job
    // defaults are applied.
    jobs.LoadJobSettings();
    jobs.SetDefaultsForNewJob();
}

// Chooses the entry with this code in a list.
void choose(JobSettings &jobs, int list, int code)
{
    // Matches on itemData rather than position. With no match, the list index is left as it was;
    // with duplicate codes, the last match wins.
    const jobs::ComboEntries &entries = jobs.ComboFields(list).entries;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].itemData == code)
            jobs.SetListIndex(list, i);
}
} // namespace

// Only typed text fills a twin, and the box it fills counts as typed: a save
// stores what it shows. Stored texts fill nothing.
TEST(FieldInput, ConditionalCopyInBothStates)
{
    // Each row gives follows, then each box's text and typed flag before and after. When
    // following, a typed source overwrites even a typed target ("6" becomes "5.5"). Otherwise a
    // typed box fills an untyped one that is empty or "?" in either direction (typed "4.0" fills a
    // stored "?" source), and that box becomes typed. Two typed boxes keep "3" and "4", and two
    // untyped boxes never change.
    const struct {
        bool follows;
        const char *target;
        bool targetTyped;
        const char *source;
        bool sourceTyped;
        const char *targetAfter, *sourceAfter;
        bool targetTypedAfter, sourceTypedAfter;
    } cases[] = {
        {true, "6", true, "5.5", true, "5.5", "5.5", true, true},
        {true, "", false, "", false, "", "", false, false},
        {false, "", false, "4.0", true, "4.0", "4.0", true, true},
        {false, "?", false, "4.0", true, "4.0", "4.0", true, true},
        {false, "4.0", true, "?", false, "4.0", "4.0", true, true},
        {false, "3", true, "4", true, "3", "4", true, true},
        {false, "?", false, "", true, "", "", true, true},
        // Stored texts stay where they are.
        {false, "", false, "4.0", false, "", "4.0", false, false},
        {false, "?", false, "4.5", false, "?", "4.5", false, false},
        {false, "4.0", false, "", false, "4.0", "", false, false},
    };
    for (const auto &c : cases) {
        jobs::TextField target{QString::fromLatin1(c.target)}, source{QString::fromLatin1(c.source)};
        target.typed = c.targetTyped;
        source.typed = c.sourceTyped;
        records::ConditionalCopyFields(c.follows, target, source);
        SCOPED_TRACE(std::string(c.target) + "<-" + c.source);
        EXPECT_EQ(target.text, QString::fromLatin1(c.targetAfter));
        EXPECT_EQ(source.text, QString::fromLatin1(c.sourceAfter));
        EXPECT_EQ(target.typed, c.targetTypedAfter);
        EXPECT_EQ(source.typed, c.sourceTypedAfter);
    }
}

TEST(FieldInput, ANewRecordsLeftEyeFollowsUntilALeftListHadTheFocus)
{
    JobSettings jobs;
    fill(jobs);
    // Fields 15 and 16 act as a right and left pair. While following, leaving 15 copies "5.5" into
    // 16, and leaving an edited 16 puts "5.5" back.
    jobs.NewRecordFollowsRight = true;
    jobs.txtFields[15].text = QStringLiteral("5.5");
    records::TextField_LostFocus(jobs, 15);
    EXPECT_EQ(jobs.txtFields[16].text, QStringLiteral("5.5"));
    jobs.txtFields[16].text = QStringLiteral("6");
    records::TextField_LostFocus(jobs, 16);
    EXPECT_EQ(jobs.txtFields[16].text, QStringLiteral("5.5"));
    // Focus on a left list ends following, so afterwards field 16 keeps its own "6" and field 15
    // is untouched.
    jobs.ComboFields_GotFocus(jobs::LBevelPlacementList);
    EXPECT_FALSE(jobs.NewRecordFollowsRight);
    jobs.txtFields[16].text = QStringLiteral("6");
    records::TextField_LostFocus(jobs, 16);
    EXPECT_EQ(jobs.txtFields[16].text, QStringLiteral("6"));
    EXPECT_EQ(jobs.txtFields[15].text, QStringLiteral("5.5"));
    // Leaving any twin fills every empty twin from a typed one; a field left empty shows "?".
    jobs.txtFields[5].text = QStringLiteral("4.0");
    // Field 5 is typed and field 7 is empty, so leaving field 8 fills 7 from 5; field 8 itself was
    // left empty and ends with "?".
    jobs.txtFields[5].typed = true;
    jobs.txtFields[7].text = QString();
    jobs.txtFields[8].text = QString();
    records::TextField_LostFocus(jobs, 8);
    EXPECT_EQ(jobs.txtFields[7].text, QStringLiteral("4.0"));
    EXPECT_EQ(jobs.txtFields[8].text, QStringLiteral("?"));
    EXPECT_EQ(jobs.Helptxt, QString());
}

TEST(FieldInput, FocusFillsUpcAndJobAndShowsPlaceholders)
{
    JobSettings jobs;
    fill(jobs);
    // The stored "?" in field 1 counts as empty. An untyped Job # in field 26 fills nothing, but
    // once it is typed, focusing field 1 copies it trimmed (" 12345 " becomes "12345") and marks
    // field 1 typed.
    jobs.txtFields[1].text = QStringLiteral("?");
    jobs.txtFields[26].text = QStringLiteral(" 12345 ");
    records::TextField_GotFocus(jobs, 1);
    EXPECT_EQ(jobs.txtFields[1].text, QStringLiteral("?")); // a stored Job # fills nothing
    jobs.txtFields[26].typed = true;
    records::TextField_GotFocus(jobs, 1);
    EXPECT_EQ(jobs.txtFields[1].text, QStringLiteral("12345"));
    EXPECT_TRUE(jobs.txtFields[1].typed);
    // The copy also runs the other way: with field 26 emptied, focusing it takes "777" from field
    // 1, while the non-empty field 1 keeps its text.
    jobs.txtFields[1].text = QStringLiteral("777");
    jobs.txtFields[26].text = QString();
    records::TextField_GotFocus(jobs, 1);
    EXPECT_EQ(jobs.txtFields[1].text, QStringLiteral("777"));
    records::TextField_GotFocus(jobs, 26);
    EXPECT_EQ(jobs.txtFields[26].text, QStringLiteral("777"));
    // Placeholders, selected; the help line.
    jobs.txtFields[8].text = QString();
    // The placeholder "0.0" comes up fully selected (3 characters), so typing replaces it.
    records::TextField_GotFocus(jobs, 8);
    EXPECT_EQ(jobs.txtFields[8].text, QStringLiteral("0.0"));
    EXPECT_EQ(jobs.txtFields[8].selLength, 3);
    // Left untouched, the box is as empty as before: "?"; typed, "0.0" stays.
    records::TextField_LostFocus(jobs, 8);
    EXPECT_EQ(jobs.txtFields[8].text, QStringLiteral("?"));
    // The same "0.0" survives leaving once it is typed; the flag decides, not the text.
    jobs.txtFields[8].text = QStringLiteral("0.0");
    jobs.txtFields[8].typed = true;
    records::TextField_LostFocus(jobs, 8);
    EXPECT_EQ(jobs.txtFields[8].text, QStringLiteral("0.0"));
    // A box the user cannot type into shows no placeholder.
    jobs.txtFields[17].text = QString();
    records::TextField_GotFocus(jobs, 17);
    records::TextField_LostFocus(jobs, 17);
    EXPECT_EQ(jobs.txtFields[17].text, QString());
    jobs.txtFields[3].text = QString();
    // Field 3 takes "?" as its placeholder instead of "0.0", and its focus sets the help line.
    records::TextField_GotFocus(jobs, 3);
    EXPECT_EQ(jobs.txtFields[3].text, QStringLiteral("?"));
    EXPECT_EQ(jobs.Helptxt, QStringLiteral("Enter frame style name."));
    // Nothing while loading.
    jobs.LoadingRecord = true;
    jobs.txtFields[2].text = QString();
    records::TextField_GotFocus(jobs, 2);
    EXPECT_EQ(jobs.txtFields[2].text, QString());
}

TEST(FieldInput, ValidationAppliesTheLimitsOfEachField)
{
    JobSettings jobs;
    fill(jobs);
    // The placement code changes the limits for field 8. Under code 1, "25" becomes "20" and "7.5"
    // becomes "7.50". Under PlacementPercent, "25" stays and "25.25" becomes "25.2".
    const int percent = jobs::PlacementPercent;
    // Other limits traced by the rows: field 9 clamps to ±30 and drops decimals ("12.7" gives
    // "12"). Field 28 caps at 50 with one decimal. Field 26 keeps letters and leading zeros but
    // turns "0", "-5" and "" into "?". Field 1 turns letters or "0" into "?", and CR LF into LF
    // with the ends trimmed.
    const struct {
        int field;
        const char *text;
        std::optional<int> placement; // code chosen in the field's placement list
        const char *expected;
    } cases[] = {
        {9, "45", {}, "30"},       {9, "-35", {}, "-30"},   {9, "12.7", {}, "12"},
        {8, "7.5", 1, "7.50"},     {8, "7", 1, "7"},        {8, "25", 1, "20"},
        {8, "25", percent, "25"}, {8, "25.25", percent, "25.2"}, {28, "55", {}, "50"},   {28, "1.25", {}, "1.2"},
        {15, "13", {}, "12"},      {11, "-25", 1, "-20"},   {11, "3.5", 1, "3.50"},
        {26, "00042", {}, "00042"}, {26, "J-1", {}, "J-1"}, {26, "W3B", {}, "W3B"}, {26, "0", {}, "?"},
        {26, "-5", {}, "?"},       {26, "", {}, "?"},       {1, "ABC-1", {}, "?"},
        {1, "0", {}, "?"},         {1, "", {}, "?"},        {1, "12\r\n34 ", {}, "12\n34"},
        {2, "  Acme\r ", {}, "Acme"},
    };
    // The placement for field 8 is picked in the right bevel list and the one for field 11 in the
    // left shelf list; rows without a placement choose nothing, so lists keep earlier choices.
    const auto placementList = [](int field) {
        return field == 8 ? jobs::RBevelPlacementList : jobs::LShelfPlacementList;
    };
    for (const auto &c : cases) {
        if (c.placement)
            choose(jobs, placementList(c.field), *c.placement);
        jobs.Helptxt = QStringLiteral("help");
        // Only typed text is limited (see the next test), so each value is marked typed.
        jobs.txtFields[c.field].typed = true;
        const records::TextValidation v =
            records::ValidateTextField(jobs, c.field, QString::fromLatin1(c.text), false, {});
        EXPECT_EQ(v.text, QString::fromLatin1(c.expected)) << c.field << " " << c.text;
        // The result is also written into the model's field, and a passing validation clears the
        // help line.
        EXPECT_EQ(jobs.txtFields[c.field].text, v.text);
        EXPECT_FALSE(v.refused);
        EXPECT_EQ(jobs.Helptxt, QString());
    }
}

// Text the user only passed through (a stored value) is neither trimmed,
// limited nor replaced, on focus or on leaving.
TEST(FieldInput, PassingThroughKeepsAStoredText)
{
    JobSettings jobs;
    fill(jobs);
    const struct {
        int field;
        const char *text;
    } cases[] = {{26, "L419413101"}, {26, "A-77-12345678"}, {1, "ABC-5"}, {4, "52.5"}, {28, "55"},
                 {10, "25"},         {9, "45"},           {3, " padded  "}, {8, "7.5"}};
    // Each value here would change if it were typed; for example, "45" in field 9 would become
    // "30" and "55" in field 28 would become "50".
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        jobs.txtFields[c.field].text = text;
        jobs.txtFields[c.field].typed = false;
        records::TextField_GotFocus(jobs, c.field);
        EXPECT_EQ(jobs.txtFields[c.field].text, text) << c.field << " focus";
        EXPECT_EQ(records::ValidateTextField(jobs, c.field, text, false, {}).text, text) << c.field;
    }
    // A Job # with letters is not replaced by the UPC, nor the UPC by it.
    jobs.txtFields[26].text = QStringLiteral("A-77");
    jobs.txtFields[1].text = QStringLiteral("ABC-5");
    records::TextField_GotFocus(jobs, 26);
    records::TextField_GotFocus(jobs, 1);
    EXPECT_EQ(jobs.txtFields[26].text, QStringLiteral("A-77"));
    EXPECT_EQ(jobs.txtFields[1].text, QStringLiteral("ABC-5"));
    // An empty one takes the other's text, and its typing with it.
    jobs.txtFields[1].text = QString();
    jobs.txtFields[26].typed = true;
    records::TextField_GotFocus(jobs, 1);
    EXPECT_EQ(jobs.txtFields[1].text, QStringLiteral("A-77"));
    EXPECT_TRUE(jobs.txtFields[1].typed);
}

TEST(FieldInput, AStoredUpcIsRefusedOnlyOnANewRecord)
{
    JobSettings jobs;
    std::vector<QString> looked;
    // Records each code it is asked about, names the table that holds it, and reports "123" and
    // "9'9" as taken; the quote shows the code arrives exactly as entered.
    const records::UpcLookup lookup = [&](const QString &upc, QString &table) {
        looked.push_back(upc);
        table = QStringLiteral("Frame Inventory");
        return upc == QLatin1String("123") || upc == QLatin1String("9'9");
    };
    // The help line is set so the test can show that a refusal leaves it alone, unlike a passing
    // validation.
    jobs.Helptxt = QStringLiteral("help");
    records::TextValidation v = records::ValidateTextField(jobs, 1, QStringLiteral("123"), true, lookup);
    EXPECT_TRUE(v.refused);
    EXPECT_EQ(v.message, QStringLiteral("An item in the Frame Inventory is already assigned to this barcode so it "
                                        "can not be used again.\n\nPlease assign a different code to this product."));
    EXPECT_EQ(jobs.Helptxt, QStringLiteral("help"));
    EXPECT_FALSE(records::ValidateTextField(jobs, 1, QStringLiteral("124"), true, lookup).refused);
    EXPECT_TRUE(records::ValidateTextField(jobs, 1, QStringLiteral("9'9"), true, lookup).refused);
    // On a record that is not new, the lookup is not called: looked ends with only the three
    // earlier codes.
    EXPECT_FALSE(records::ValidateTextField(jobs, 1, QStringLiteral("123"), false, lookup).refused);
    EXPECT_EQ(looked, (std::vector<QString>{"123", "124", "9'9"}));
}

TEST(FieldInput, CheckComboChoice)
{
    // An empty list never passes, and a list with a chosen entry passes whatever its entry's case.
    // With nothing chosen the check fails and writes the out-parameter: -1 for the text "?" and 0
    // for an empty text.
    jobs::ComboList empty;
    EXPECT_FALSE(records::CheckComboChoice(empty, QStringLiteral("?")));
    jobs::ComboList list;
    list.entries = {{QStringLiteral("Plastic"), 1}, {QStringLiteral("Metal"), 2}};
    list.listIndex = 1;
    EXPECT_TRUE(records::CheckComboChoice(list, QStringLiteral("?")));
    list.entries[1].text = QStringLiteral("METAL");
    EXPECT_TRUE(records::CheckComboChoice(list, QStringLiteral("?")));
    list.listIndex = -1;
    // Starting from 5 proves that the call wrote the value.
    int choose = 5;
    EXPECT_FALSE(records::CheckComboChoice(list, QStringLiteral("?"), &choose));
    EXPECT_EQ(choose, -1);
    EXPECT_FALSE(records::CheckComboChoice(list, QString(), &choose));
    EXPECT_EQ(choose, 0);
}

TEST(FieldInput, CheckBoxesMirrorAndFollow)
{
    JobSettings jobs;
    // Clicking box 0 sets box 3 to match and clicking box 5 sets box 2 to match. While following,
    // validating box 1 copies its state to box 4.
    jobs.Checkfields[0] = Qt::Checked;
    records::Checkfields_Click(jobs, 0);
    EXPECT_EQ(jobs.Checkfields[3], Qt::Checked);
    jobs.Checkfields[5] = Qt::Unchecked;
    jobs.Checkfields[2] = Qt::Checked;
    records::Checkfields_Click(jobs, 5);
    EXPECT_EQ(jobs.Checkfields[2], Qt::Unchecked);
    jobs.NewRecordFollowsRight = true;
    jobs.Checkfields[1] = Qt::Checked;
    jobs.Checkfields[4] = Qt::Unchecked;
    records::Checkfields_Validate(jobs, 1);
    EXPECT_EQ(jobs.Checkfields[4], Qt::Checked);
}

TEST(FieldInput, TheTimersState)
{
    // Each call starts from record "5", right shelf data with four ';'-separated values and left
    // with two, then applies one change.
    const auto state = [](auto change) {
        TimerInputs in;
        in.currentRecordId = QStringLiteral("5");
        in.rightShelfData = QStringLiteral("1;2;3;4");
        in.leftShelfData = QStringLiteral("1;2");
        change(in);
        return records::ComputeTimerState(in);
    };
    // Id "-1" selects the first tab and id "5" does not.
    EXPECT_TRUE(state([](TimerInputs &in) { in.currentRecordId = QStringLiteral("-1"); }).selectFirstTab);
    EXPECT_FALSE(state([](TimerInputs &) {}).selectFirstTab);
    // Lens information: rewritten only when it differs from the check box.
    EXPECT_EQ(state([](TimerInputs &in) { in.includeLensInfo = true; }).lensInfoEnabled, true);
    // Here the lens frames already match the ticked box, so nothing needs rewriting; unticked with
    // any frame enabled gives false.
    EXPECT_EQ(state([](TimerInputs &in) { in.includeLensInfo = true; in.lensFramesBothEnabled = true; })
                  .lensInfoEnabled,
              std::nullopt);
    EXPECT_EQ(state([](TimerInputs &in) { in.lensFrameAnyEnabled = true; }).lensInfoEnabled, false);
    EXPECT_EQ(state([](TimerInputs &) {}).lensInfoEnabled, std::nullopt);
    // Shelf data of 3 and 4 characters; VCA Export.
    EXPECT_TRUE(state([](TimerInputs &) {}).rightShelfEnabled);
    EXPECT_FALSE(state([](TimerInputs &) {}).leftShelfEnabled);
    // Right shelf data cut to two values disables the right shelf, as the left one already is.
    EXPECT_FALSE(state([](TimerInputs &in) { in.rightShelfData = QStringLiteral("1;2"); }).rightShelfEnabled);
    // vcaHidden is set by default, which hides the VCA export.
    EXPECT_TRUE(state([](TimerInputs &) {}).hideVcaExport);
    EXPECT_FALSE(state([](TimerInputs &in) { in.vcaHidden = false; }).hideVcaExport);

    // A disabled eye's shelf lists show "None"; enabled again, its own choice.
    JobSettings jobs;
    fill(jobs);
    // Index 1 is chosen first, so the test can show that re-enabling restores it instead of
    // leaving index 0.
    jobs.SetListIndex(jobs::RShelfPlacementList, 1);
    records::TimerState s;
    s.rightShelfEnabled = false;
    records::ApplyShelfState(jobs, s);
    EXPECT_EQ(jobs.ComboFields(jobs::RShelfPlacementList).listIndex, 0);
    EXPECT_FALSE(jobs.ComboFields(jobs::RShelfPlacementList).enabled);
    // Disabling the right shelf disables both of its lists and leaves the left ones enabled.
    EXPECT_FALSE(jobs.ComboFields(jobs::RShelfToolList).enabled);
    EXPECT_TRUE(jobs.ComboFields(jobs::LShelfToolList).enabled);
    s.rightShelfEnabled = true;
    records::ApplyShelfState(jobs, s);
    EXPECT_EQ(jobs.ComboFields(jobs::RShelfPlacementList).listIndex, 1);
    EXPECT_TRUE(jobs.ComboFields(jobs::RShelfPlacementList).enabled);
}
