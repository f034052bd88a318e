/*
 * Exercises the text box rules at two levels: free functions in textbox that take a BoxState
 * (text, caret, selection length) and return the filtered state, and a Rules object that reads and
 * writes a Box through state and setState. Rules adds focus memory, Escape, colours, limits and a
 * guard against re-entry. Most filter tables go through runCases, which starts every input with
 * nothing selected and compares the whole returned state. FakeBox holds the state in memory and
 * can run a callback whenever a write changes its text, standing in for a change handler that
 * calls the rules again.
 */
#include "base/regional_settings.h"
#include "base/text_box_rules.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace textbox;

inline void PrintTo(const BoxState &s, std::ostream *os)
{
    *os << '"' << s.text.toStdString() << "\" caret " << s.selStart << " sel " << s.selLength;
}

namespace {

using Filter = std::function<BoxState(const BoxState &)>;

// One table row: the filter runs on text with the caret at caret and must return expected with the
// caret at expectedCaret; the selection is 0 on both sides.
struct FilterCase {
    const char *name;
    Filter filter;
    QString text;
    int caret;
    QString expected;
    int expectedCaret;
};

// A state with nothing selected; boxAtEnd sets the caret to the text length, so "12/3" gives caret
// 4.
BoxState box(const QString &text, int caret) { return {text, caret, 0}; }
BoxState boxAtEnd(const QString &text) { return box(text, static_cast<int>(text.size())); }

// Compares text, caret and selection as one value, so a filter that gets the text right but leaves
// the caret in the wrong place still fails; the row name and the input text go into the failure
// message.
void runCases(const std::vector<FilterCase> &cases)
{
    for (const FilterCase &c : cases) {
        const BoxState out = c.filter(box(c.text, c.caret));
        EXPECT_EQ(out, (BoxState{c.expected, c.expectedCaret, 0})) << c.name << " on \"" << c.text.toStdString() << '"';
    }
}

// Limits are {minimum, maximum}, as the clamping rows show: with Zero100, "150" becomes "100" and
// "-5" becomes "0".
const Limits Zero100{0, 100};
const Limits Zero50{0, 50};

// The record editor's fields.
Filter fixedDec(int places, bool zeros, bool negative, std::optional<Limits> limits)
{
    // Fixes Numeric_FixedDec's settings in the order decimal places, padding the decimals with
    // zeros, allowing a leading minus, and optional limits, so each field fits the Filter type.
    return [=](const BoxState &b) { return Numeric_FixedDec(b, places, zeros, negative, limits); };
}
// Whole degrees from -30 to 30, one padded decimal from 0 to 50 with no sign, and two padded
// decimals from -20 to 20.
const Filter EdgeAngle = fixedDec(0, false, true, Limits{-30, 30});
const Filter Dbl = fixedDec(1, true, false, Zero50);
const Filter ShelfOffset = fixedDec(2, true, true, Limits{-20, 20});

} // namespace

// Each row also checks where the caret lands. Every dropped character lowers the caret by one,
// wherever it stood. In "alpha no symbols" the space turns into "_" and "1" and "!" go, so the
// caret at 0 falls to -2 and is moved to the end, 5.
TEST(TextBoxRules, CharacterFilters)
{
    // The lambdas bind each filter's flags so all of them fit the one Filter signature that
    // runCases calls.
    auto noSym = [](const BoxState &b) { return AlphaNumeric_NoSymbols(b); };
    auto path = [](bool drive, bool noSpaces, bool upper) {
        return [=](const BoxState &b) { return AlphaNumeric_PathValidOnly(b, drive, noSpaces, upper); };
    };
    auto all = [](bool collapse) { return [=](const BoxState &b) { return AlphaNumeric_All(b, collapse); }; };
    auto alpha = [](bool collapse) { return [=](const BoxState &b) { return Alpha_All(b, collapse); }; };
    auto alphaNoSym = [](const BoxState &b) { return Alpha_NoSymbols(b); };
    auto withSym = [](const BoxState &b) { return Numeric_WithSymbols(b); };
    // Numeric_Pos keeps only the first point ("1.2.3" becomes "1.23") and drops even a lone minus.
    // Numeric_All keeps a leading minus but drops one inside the number: "5-3.1.2" becomes
    // "53.12".
    auto numPos = [](const BoxState &b) { return Numeric_Pos(b); };
    auto numAll = [](const BoxState &b) { return Numeric_All(b, std::nullopt); };
    // Integer_All drops the point itself, so "-1.5" becomes "-15" rather than a rounded or cut
    // value.
    auto intAll = [](const BoxState &b) { return Integer_All(b, std::nullopt); };
    // This path is 23 characters long, so caret 23 is its end. With the drive flag, the two quotes
    // and * ? | < > go (23 to 16). Without it, ":" and both backslashes go as well (23 to 13).
    const QString dosPath = QStringLiteral("C:\\my \"dir\"\\a*b?|<>.txt");
    runCases({
        {"no symbols", noSym, QStringLiteral("my file-1.txt"), 13, QStringLiteral("my_file1txt"), 11},
        {"path, drive", path(true, false, false), dosPath, 23, QStringLiteral("C:\\my dir\\ab.txt"), 16},
        {"path, no drive", path(false, false, false), dosPath, 23, QStringLiteral("Cmy dirab.txt"), 13},
        {"path, no spaces, upper", path(true, true, true), QStringLiteral("a b\tc/d"), 7, QStringLiteral("ABCD"), 4},
        {"all", all(false), QStringLiteral("a   b"), 5, QStringLiteral("a   b"), 5},
        {"all, collapsing", all(true), QStringLiteral("a   b"), 5, QStringLiteral("a b"), 3},
        {"alpha, digit ends a run", alpha(true), QStringLiteral("a 1 b"), 5, QStringLiteral("a  b"), 4},
        {"alpha no symbols", alphaNoSym, QStringLiteral("ab c_1!"), 0, QStringLiteral("ab_c_"), 5},
        {"with symbols", withSym, QStringLiteral("1a.2-B"), 6, QStringLiteral("1.2-"), 4},
        {"numeric pos, second point", numPos, QStringLiteral("1.2.3"), 5, QStringLiteral("1.23"), 4},
        {"numeric pos, lone minus", numPos, QStringLiteral("-"), 1, QString(), 0},
        {"numeric all, lone minus", numAll, QStringLiteral("-"), 1, QStringLiteral("-"), 1},
        {"numeric all, inner minus", numAll, QStringLiteral("5-3.1.2"), 7, QStringLiteral("53.12"), 5},
        {"integer all", intAll, QStringLiteral("-1.5"), 4, QStringLiteral("-15"), 3},
        {"empty text", noSym, QString(), 0, QString(), 0},
        // Characters dropped after the caret still move it; below 0 it goes to the end.
        {"caret below 0", alpha(false), QStringLiteral("a1b2"), 1, QStringLiteral("ab"), 2},
        {"caret after drop", alpha(false), QStringLiteral("ab12"), 2, QStringLiteral("ab"), 0},
        // Outside Windows-1252: neither letter nor digit.
        {"non-8-bit", noSym, QStringLiteral("a\u4E2Db"), 3, QStringLiteral("ab"), 2},
    });
}

// Going by these rows, a clamp writes the limit and puts the caret at 0 for Integer_All and
// Numeric_All, while text with no digits stays empty instead of taking the minimum. The value is
// checked after filtering too: "5x9" filters to "59", above 50, so it becomes "50".
TEST(TextBoxRules, LimitsClampTheValueBeforeAndAfterFiltering)
{
    auto intAll = [](Limits l) { return [=](const BoxState &b) { return Integer_All(b, l); }; };
    auto numAll = [](Limits l) { return [=](const BoxState &b) { return Numeric_All(b, l); }; };
    // Integer_Pos clamps only to an optional maximum and keeps the caret where it was ("150" caret
    // 3 becomes "100" caret 3). A dropped minus lowers the caret as in the character filters.
    auto intPos = [](std::optional<double> max) { return [=](const BoxState &b) { return Integer_Pos(b, max); }; };
    // The flag turns the -32767 bound on. A number too large to read still gives "-32767" with the
    // flag off.
    auto intNeg = [](bool limit) { return [=](const BoxState &b) { return Integer_Neg(b, limit); }; };
    // Four hundred nines, beyond the range of a double, to reach the too-large rows.
    const QString huge = QString(400, QLatin1Char('9'));
    runCases({
        {"int all above", intAll(Zero100), QStringLiteral("150"), 3, QStringLiteral("100"), 0},
        {"int all below", intAll(Zero100), QStringLiteral("-5"), 2, QStringLiteral("0"), 0},
        {"int all, read before filter", intAll(Zero100), QStringLiteral("12abc"), 5, QStringLiteral("12"), 2},
        {"int all, no number", intAll(Zero100), QStringLiteral("abc"), 3, QString(), 0},
        {"int all, 5x9", intAll(Zero50), QStringLiteral("5x9"), 3, QStringLiteral("50"), 0},
        {"num all, 5x9", numAll(Zero50), QStringLiteral("5x9"), 3, QStringLiteral("50"), 0},
        {"num all, decimal limit", numAll(Limits{0, 99.9}), QStringLiteral("120"), 3, QStringLiteral("99.9"), 0},
        {"num all, too large", numAll(Zero100), huge, 0, QStringLiteral("100"), 0},
        {"int pos above", intPos(100.0), QStringLiteral("150"), 3, QStringLiteral("100"), 3},
        {"int pos, minus dropped", intPos(100.0), QStringLiteral("-5"), 2, QStringLiteral("5"), 1},
        {"int pos, no limit", intPos(std::nullopt), QStringLiteral("150"), 3, QStringLiteral("150"), 3},
        {"int pos, caret clamped", intPos(100.0), QStringLiteral("x"), 0, QString(), 0},
        {"int neg below", intNeg(true), QStringLiteral("-40000"), 6, QStringLiteral("-32767"), 6},
        {"int neg, no limit", intNeg(false), QStringLiteral("-40000"), 6, QStringLiteral("-40000"), 6},
        {"int neg, too large", intNeg(false), huge, 0, QStringLiteral("-32767"), 1},
    });
}

// Both filters put a minus in front when the text lacks one, which moves the caret one place
// right: "5" caret 1 becomes "-5" caret 2. For "12a" caret 3, dropping "a" and adding "-" cancel,
// so the caret stays at 3. Numeric_Neg leaves a single character unchecked ("x" gives "-x"). An
// inner minus is dropped like any other character: "-1-2" caret 1 becomes "-12" caret 0.
TEST(TextBoxRules, NegativeFiltersAlwaysStartWithMinus)
{
    auto intNeg = [](const BoxState &b) { return Integer_Neg(b, false); };
    auto numNeg = [](const BoxState &b) { return Numeric_Neg(b); };
    runCases({
        {"empty", intNeg, QString(), 0, QStringLiteral("-"), 1},
        {"empty", numNeg, QString(), 0, QStringLiteral("-"), 1},
        {"one digit", intNeg, QStringLiteral("5"), 1, QStringLiteral("-5"), 2},
        {"one character unchecked", numNeg, QStringLiteral("x"), 1, QStringLiteral("-x"), 2},
        {"lone minus", intNeg, QStringLiteral("-"), 1, QStringLiteral("-"), 1},
        {"second point", numNeg, QStringLiteral("-1.2.3"), 6, QStringLiteral("-1.23"), 5},
        {"no minus", intNeg, QStringLiteral("12a"), 3, QStringLiteral("-12"), 3},
        {"inner minus", numNeg, QStringLiteral("-1-2"), 1, QStringLiteral("-12"), 0},
    });
}

TEST(TextBoxRules, FixedDecimals)
{
    const Filter oneZeros = fixedDec(1, true, false, std::nullopt);
    const Filter twoZeros = fixedDec(2, true, false, std::nullopt);
    // With a sign allowed and no padding, leading zeros after a minus stay ("-007"). A lone minus
    // also stays unless the limits exclude 0, in which case it is clamped like the value 0: with
    // {5, 20} it becomes "5" caret 0.
    const Filter signed2 = fixedDec(2, false, true, std::nullopt);
    const Filter unsigned2 = fixedDec(2, false, false, std::nullopt);
    // The DBL rows show that the limits see the minus before it is stripped: "-3" clamps to "0"
    // caret 0, while the unlimited "negative dropped" row only loses its sign.
    runCases({
        {"no point, no zeros added", oneZeros, QStringLiteral("5"), 1, QStringLiteral("5"), 1},
        {"point padded", oneZeros, QStringLiteral("5."), 2, QStringLiteral("5.0"), 2},
        {"decimals cut", oneZeros, QStringLiteral("5.25"), 4, QStringLiteral("5.2"), 3},
        {"leading zeros", oneZeros, QStringLiteral("007.5"), 5, QStringLiteral("7.5"), 3},
        {"leading zeros before caret", oneZeros, QStringLiteral("007.5"), 1, QStringLiteral("7.5"), 0},
        {"zero whole part kept", oneZeros, QStringLiteral("00.5"), 4, QStringLiteral("00.5"), 4},
        {"lone point", twoZeros, QStringLiteral("."), 1, QStringLiteral(".00"), 1},
        {"letters only", twoZeros, QStringLiteral("abc"), 3, QString(), 0},
        {"extra points", unsigned2, QStringLiteral("1.2.3.4"), 7, QStringLiteral("1.23"), 4},
        {"negative kept", signed2, QStringLiteral("-007"), 4, QStringLiteral("-007"), 4},
        {"negative dropped", unsigned2, QStringLiteral("-5"), 2, QStringLiteral("5"), 1},
        {"lone minus, sign allowed", signed2, QStringLiteral("-"), 1, QStringLiteral("-"), 1},
        {"lone minus, no sign", unsigned2, QStringLiteral("-"), 1, QString(), 0},
        {"lone minus, limits admit 0", fixedDec(2, false, true, Limits{-20, 20}), QStringLiteral("-"), 1,
         QStringLiteral("-"), 1},
        {"lone minus, limits exclude 0", fixedDec(2, false, true, Limits{5, 20}), QStringLiteral("-"), 1,
         QStringLiteral("5"), 0},
        {"edge angle below", EdgeAngle, QStringLiteral("-45"), 3, QStringLiteral("-30"), 0},
        {"edge angle, no decimals", EdgeAngle, QStringLiteral("12.7"), 4, QStringLiteral("12"), 2},
        {"DBL above", Dbl, QStringLiteral("60"), 2, QStringLiteral("50"), 0},
        {"DBL below", Dbl, QStringLiteral("-3"), 2, QStringLiteral("0"), 0},
        {"DBL within", Dbl, QStringLiteral("18"), 2, QStringLiteral("18"), 2},
        {"DBL, 5x9", Dbl, QStringLiteral("5x9"), 3, QStringLiteral("50"), 0},
        {"shelf offset below", ShelfOffset, QStringLiteral("-25"), 3, QStringLiteral("-20"), 0},
        {"shelf offset padded", ShelfOffset, QStringLiteral("-3.1"), 4, QStringLiteral("-3.10"), 4},
        {"percent limit", fixedDec(1, true, false, Limits{0, 99.9}), QStringLiteral("150"), 3,
         QStringLiteral("99.9"), 0},
    });
    // An empty text is left as it is, selection included.
    const BoxState empty{QString(), 0, 0};
    // Even with 0 as the minimum, the empty text is not raised to "0".
    EXPECT_EQ(Numeric_FixedDec(empty, 1, true, false, Zero50), empty);
}

// Collapsing shrinks each run of spaces to one and moves the caret back by the characters removed:
// "a  b  " caret 6 becomes "A B " caret 4. The upper filter keeps "ß" as one character, so the
// length and the caret stay the same.
TEST(TextBoxRules, CaseFilters)
{
    auto lower = [](bool c) { return [=](const BoxState &b) { return CaseLower(b, c); }; };
    auto upper = [](bool c) { return [=](const BoxState &b) { return CaseUpper(b, c); }; };
    auto proper = [](bool c) { return [=](const BoxState &b) { return CaseProper(b, c); }; };
    runCases({
        {"lower", lower(false), QStringLiteral("AB  \u00C9"), 2, QStringLiteral("ab  \u00E9"), 2},
        {"lower, collapsing", lower(true), QStringLiteral("A  B"), 4, QStringLiteral("a b"), 3},
        {"upper keeps length", upper(false), QStringLiteral("stra\u00DFe"), 6, QStringLiteral("STRA\u00DFE"), 6},
        {"upper, collapsing", upper(true), QStringLiteral("a  b  "), 6, QStringLiteral("A B "), 4},
        {"proper, caret clamped", proper(true), QStringLiteral("a   b"), 5, QStringLiteral("A B"), 3},
    });
}

// ProperCaseString lowers everything and raises the first letter of each word, so "USA" becomes
// "Usa". A word starts after a space, a quote, a bracket or any of - / . &. "Mc" at a word's start
// raises the next letter, but not inside a word ("amcx"). A letter after an apostrophe is raised
// in "o'brien" and after the opening quote of "'n'", but not in "it's".
TEST(TextBoxRules, ProperCase)
{
    struct {
        QString in;
        bool collapse;
        QString out;
    } cases[] = {
        {QStringLiteral("john mcdonald"), false, QStringLiteral("John McDonald")},
        {QStringLiteral("o'brien"), false, QStringLiteral("O'Brien")},
        {QStringLiteral("rock 'n' roll"), false, QStringLiteral("Rock 'N' Roll")},
        {QStringLiteral("it's ok 'yes' 'no'"), false, QStringLiteral("It's Ok 'Yes' 'No'")},
        {QStringLiteral("USA"), false, QStringLiteral("Usa")},
        {QStringLiteral("say \"hi\" (now)"), false, QStringLiteral("Say \"Hi\" (Now)")},
        {QStringLiteral("smith-jones/a.b&c"), false, QStringLiteral("Smith-Jones/A.B&C")},
        {QStringLiteral("amcx"), false, QStringLiteral("Amcx")},
        {QStringLiteral("hello   world"), true, QStringLiteral("Hello World")},
        {QStringLiteral("hello   world"), false, QStringLiteral("Hello   World")},
        {QStringLiteral("end "), false, QStringLiteral("End ")},
        {QString(), false, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProperCaseString(c.in, c.collapse), c.out) << c.in.toStdString();
}

// Trims both ends and collapses runs of spaces only; tabs are neither trimmed nor collapsed, and
// text of spaces alone gives an empty string.
TEST(TextBoxRules, TrimString)
{
    EXPECT_EQ(mTrimString(QStringLiteral("  a   b  ")), QStringLiteral("a b"));
    EXPECT_EQ(mTrimString(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(mTrimString(QStringLiteral("    ")), QString());
    EXPECT_EQ(mTrimString(QStringLiteral("\ta  b\t")), QStringLiteral("\ta b\t"));
}

// From these rows, "#" takes a digit and "@" a letter, and any other mask character is written in
// ("12jan99" becomes "12-jan-99"). Input that fits so far keeps its text and reports the accepted
// colour, with filled set only when the whole mask is met. A refused character reports Red and
// leaves the text as typed, cut to the mask's length. Empty text sets no colour, and an empty mask
// clears the text and counts as filled.
TEST(TextBoxRules, Masks)
{
    const QString date = QStringLiteral("##/##/####");
    // MaskedText reports this colour for input that fits, so its value only has to differ from
    // Red.
    const OleColor accepted = 0x123456;
    struct {
        QString mask;
        BoxState in;
        BoxState out;
        bool filled;
        // std::nullopt means MaskedText reports no colour at all.
        std::optional<OleColor> color;
    } cases[] = {
        {date, boxAtEnd(QStringLiteral("12345678")), boxAtEnd(QStringLiteral("12/34/5678")), true, accepted},
        {date, boxAtEnd(QStringLiteral("12/3")), boxAtEnd(QStringLiteral("12/3")), false, accepted},
        {date, {QStringLiteral("1a"), 1, 1}, {QStringLiteral("1a"), 1, 1}, false, Red},
        {date, box(QString(), 0), box(QString(), 0), false, std::nullopt},
        // The mask ends the scan: what is left over is dropped.
        {date, boxAtEnd(QStringLiteral("1234567890")), boxAtEnd(QStringLiteral("12/34/5678")), true, accepted},
        {date, boxAtEnd(QStringLiteral("12/34/5678999")), boxAtEnd(QStringLiteral("12/34/5678")), true, accepted},
        // Cut to the mask before a refusal.
        {date, box(QStringLiteral("12/34/567x9999"), 0), boxAtEnd(QStringLiteral("12/34/567x")), false, Red},
        {QStringLiteral("##-@@@-##"), boxAtEnd(QStringLiteral("12jan99")), boxAtEnd(QStringLiteral("12-jan-99")),
         true, accepted},
        {QStringLiteral("##-@@@-##"), boxAtEnd(QStringLiteral("123")), boxAtEnd(QStringLiteral("123")), false, Red},
        {QString(), boxAtEnd(QStringLiteral("abc")), box(QString(), 0), true, std::nullopt},
    };
    for (const auto &c : cases) {
        const MaskOutcome o = MaskedText(c.in, c.mask, accepted);
        EXPECT_EQ(o.box, c.out) << c.in.text.toStdString();
        EXPECT_EQ(o.filled, c.filled) << c.in.text.toStdString();
        EXPECT_EQ(o.foreColor, c.color) << c.in.text.toStdString();
    }
}

// After CheckRegionalSettings, LOCALE_IDATE reads "0" and the mask matches the forced M/d/yyyy
// short date. Later changes to the short date are followed without another check: "dd.MM.yyyy"
// gives "##-@@@-##", "yyyy-MM-dd" gives "####/##/##", and an empty short date gives an empty mask.
// The decimal separator stays "." throughout.
TEST(TextBoxRules, DateMaskFollowsTheProgramsShortDate)
{
    using namespace mod_Quarn_RegionalSettings;
    resetProcessLocale();
    CheckRegionalSettings();
    EXPECT_EQ(GetLocaleString(LOCALE_IDATE), QStringLiteral("0"));
    EXPECT_EQ(GetDateMask(), QStringLiteral("##/##/####"));
    const struct {
        const char *shortDate;
        const char *mask;
    } cases[] = {{"dd.MM.yyyy", "##-@@@-##"}, {"yyyy-MM-dd", "####/##/##"}, {"", ""}};
    for (const auto &c : cases) {
        SetLocaleValue(LOCALE_SSHORTDATE, QString::fromLatin1(c.shortDate));
        EXPECT_EQ(GetDateMask(), QString::fromLatin1(c.mask)) << c.shortDate;
    }
    EXPECT_EQ(GetLocaleString(LOCALE_SDECIMAL), QStringLiteral("."));
    RestoreLocale();
    resetProcessLocale();
}

// On Escape, KeyUp replaces the text with the remembered focus text, caret at its end, and clears
// the key either way. An empty memory restores nothing. When the text already equals the memory,
// the caret stays at 1 instead of moving to the end. Other keys pass through untouched.
TEST(TextBoxRules, EscapeRestoresTheFocusText)
{
    const QString focus = QStringLiteral("abc");
    struct {
        QString remembered;
        int key;
        BoxState out;
        int keyAfter;
    } cases[] = {
        {focus, KeyEscape, boxAtEnd(focus), 0},
        {QString(), KeyEscape, box(QStringLiteral("abx"), 1), 0},
        {QStringLiteral("abx"), KeyEscape, box(QStringLiteral("abx"), 1), 0},
        {focus, 'A', box(QStringLiteral("abx"), 1), 'A'},
    };
    for (const auto &c : cases) {
        int key = c.key;
        EXPECT_EQ(KeyUp(box(QStringLiteral("abx"), 1), c.remembered, key), c.out) << c.remembered.toStdString();
        EXPECT_EQ(key, c.keyAfter);
    }
}

// Typing fills in the list item that starts with the text before the caret plus the key, ignoring
// case, and selects the rest. On an empty box, "p" gives "Plastic" caret 1 selection 6, and "L"
// then gives caret 2 selection 5; the key is consumed and listIndex names the match. With no
// match, the key passes on when allowNoMatch is set and is swallowed when not. Backspace moves the
// selection start back one and passes the key on. At caret 0 with allowNoMatch off, it changes
// nothing and swallows the key. Enter is consumed and asks for a Tab.
TEST(TextBoxRules, AutoMatch)
{
    const QStringList list{QStringLiteral("Metal"), QStringLiteral("Plastic")};
    const BoxState empty;
    struct {
        const char *name;
        BoxState in;
        int key;
        bool allowNoMatch;
        BoxState out;
        int index;
        int keyAfter;
        bool tab;
    } cases[] = {
        {"first letter", empty, 'p', true, {QStringLiteral("Plastic"), 1, 6}, 1, 0, false},
        {"prefix before caret", {QStringLiteral("Plastic"), 1, 6}, 'L', true, {QStringLiteral("Plastic"), 2, 5}, 1, 0,
         false},
        {"no match passes", {QStringLiteral("Plastic"), 1, 6}, 'x', true, {QStringLiteral("Plastic"), 1, 6}, -1, 'x',
         false},
        {"no match refused", empty, 'x', false, empty, -1, 0, false},
        {"backspace", {QStringLiteral("Plastic"), 2, 5}, 8, true, {QStringLiteral("Plastic"), 1, 6}, -1, 8, false},
        {"backspace at start", {QStringLiteral("Metal"), 0, 5}, 8, false, {QStringLiteral("Metal"), 0, 5}, -1, 0,
         false},
        {"enter", {QStringLiteral("Metal"), 5, 0}, 13, true, {QStringLiteral("Metal"), 5, 0}, -1, 0, true},
    };
    for (const auto &c : cases) {
        int key = c.key;
        const AutoMatchOutcome o = AutoMatch(c.in, list, key, c.allowNoMatch);
        EXPECT_EQ(o.combo, c.out) << c.name;
        EXPECT_EQ(o.listIndex, c.index) << c.name;
        EXPECT_EQ(key, c.keyAfter) << c.name;
        EXPECT_EQ(o.sendTab, c.tab) << c.name;
    }
}

namespace {

// A text box in memory; a write can run a callback, as a change handler would.
class FakeBox : public Box
{
public:
    // Tests set this directly so their setup does not count as a write or run the callback.
    BoxState s;
    // Both stay empty until a rule sets a colour, so a test can check that no colour was applied.
    std::optional<OleColor> fore, back;
    // Counts every setState call, whether or not the text changed.
    int writes = 0;
    std::function<void()> onWrite;

    BoxState state() const override { return s; }
    // The new state is stored before onWrite runs, so a nested rule sees the written text. A write
    // that only moves the caret runs no callback.
    void setState(const BoxState &state) override
    {
        const bool changed = state.text != s.text;
        s = state;
        ++writes;
        if (changed && onWrite)
            onWrite();
    }
    void setForeColor(OleColor c) override { fore = c; }
    void setBackColor(OleColor c) override { back = c; }
};

} // namespace

// A fresh Rules has colour change and space collapsing off, both limits at 0, and these focus and
// normal colours; LostFocus writes the normal pair back, as FocusEscapeAndColours checks.
TEST(TextBoxRules, DefaultsAndProperties)
{
    Rules r;
    EXPECT_FALSE(r.pAllowColorChange());
    EXPECT_FALSE(r.pRemoveExtraSpaces());
    EXPECT_EQ(r.pBackColor_GotFocus(), 0xEEFFEAu);
    EXPECT_EQ(r.pForeColor_GotFocus(), 0u);
    EXPECT_EQ(r.pBackColor_Normal(), 0x80000005u);
    EXPECT_EQ(r.pForeColor_Normal(), 0x80000008u);
    EXPECT_EQ(r.pMaxValue(), 0.0);
    EXPECT_EQ(r.pMinValue(), 0.0);
}

// Numeric_FixedDec writes "0x7.55" as "7.5": x dropped, leading zero removed, one decimal kept,
// caret 6 to 3. That write fires onWrite, which calls two more filters on the same box. Both
// return without writing while the first filter is still running, so the text stays "7.5" after a
// single write.
TEST(TextBoxRules, AFilterRunFromItsOwnWriteReturnsAtOnce)
{
    Rules r;
    r.pMinValue(0);
    r.pMaxValue(50);
    FakeBox b;
    b.s = boxAtEnd(QStringLiteral("0x7.55"));
    int nested = 0;
    b.onWrite = [&] {
        ++nested;
        r.Numeric_Pos(b); // would turn "7.5" into "75" if it ran
        r.Integer_All(b, false);
    };
    r.Numeric_FixedDec(b, 1, true, false, true);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(b.s, (BoxState{QStringLiteral("7.5"), 3, 0}));
    EXPECT_EQ(b.writes, 1);

    // The guard is released: the next call runs.
    b.onWrite = nullptr;
    // With nothing else running, Integer_All now drops the point, giving "75", and the result ends
    // at "50", the maximum set above.
    r.Integer_All(b, true);
    EXPECT_EQ(b.s.text, QStringLiteral("50"));
}

// GotFocus selects all the text and remembers it, so Escape after an edit brings "Ray Ban" back
// with the caret at its end. LostFocus forgets it, so a later Escape leaves "Oakley", though the
// key is still cleared.
TEST(TextBoxRules, FocusEscapeAndColours)
{
    Rules r;
    FakeBox b;
    b.s = box(QStringLiteral("Ray Ban"), 3);

    r.GotFocus(&b);
    EXPECT_EQ(b.s, (BoxState{QStringLiteral("Ray Ban"), 0, 7}));
    EXPECT_FALSE(b.back.has_value()); // colour change is off by default

    b.s = boxAtEnd(QStringLiteral("Oakley"));
    int key = KeyEscape;
    r.KeyUp(b, key);
    EXPECT_EQ(b.s, boxAtEnd(QStringLiteral("Ray Ban")));
    EXPECT_EQ(key, 0);

    r.LostFocus(&b);
    b.s = boxAtEnd(QStringLiteral("Oakley"));
    key = KeyEscape;
    r.KeyUp(b, key);
    EXPECT_EQ(b.s.text, QStringLiteral("Oakley"));
    EXPECT_EQ(key, 0);

    // With colour change on, GotFocus applies the focus pair and LostFocus the normal pair.
    r.pAllowColorChange(true);
    r.pBackColor_GotFocus(0xFFFF);
    r.pForeColor_GotFocus(0x10);
    r.GotFocus(&b);
    EXPECT_EQ(b.back, 0xFFFFu);
    EXPECT_EQ(b.fore, 0x10u);
    r.LostFocus(&b);
    EXPECT_EQ(b.back, 0x80000005u);
    EXPECT_EQ(b.fore, 0x80000008u);

    // Accepted mask input takes the focus text colour while colour change is on, else the normal one.
    b.s = boxAtEnd(QStringLiteral("1"));
    // MaskedText returns false because "1" fills only one of the two "#" positions.
    EXPECT_FALSE(r.MaskedText(b, QStringLiteral("##")));
    EXPECT_EQ(b.fore, 0x10u);
    r.pAllowColorChange(false);
    EXPECT_FALSE(r.MaskedText(b, QStringLiteral("##")));
    EXPECT_EQ(b.fore, 0x80000008u);
    b.s = boxAtEnd(QStringLiteral("x"));
    EXPECT_FALSE(r.MaskedText(b, QStringLiteral("##")));
    EXPECT_EQ(b.fore, Red);
}
