/*
 * Tests the numtext routines that read numbers out of text, round them, and write them back as
 * pattern-formatted, shortest or date and time texts. Reading is checked on a shared case table
 * through both the byte and the QString overloads, then for radix prefixes, a plain reader without
 * exponent, a whole-text parser and a signed whole-number parser. Rounding and formatting cases
 * pin which halves go up and which go to even. The last test switches the Qt default locale and
 * the C numeric locale to German, expects the same results, then resets both.
 */
#include "base/number_text.h"
#include "base/regional_settings.h"

#include <QLocale>

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace numtext;

namespace {

// A text and the value leadingNumber must give for it through either overload.
struct LeadingCase {
    const char *text;
    double value;
};

// Reading stops at the first character that cannot continue the number, so "1,5" reads 1 and
// "1.2.3" reads 1.2. Spaces, tabs and newlines inside it are skipped, so "\t7\n8" gives 78. D
// works as an exponent letter like E, a bare trailing "e" is dropped ("2e" gives 2), and a text
// with no number reads 0.
const LeadingCase kLeading[] = {
    {"", 0},         {"?", 0},          {"abc", 0},       {"12.5", 12.5},    {"  12 . 5mm", 12.5},
    {"-3", -3},      {"+4.25", 4.25},   {"1e3", 1000},    {"1.5D2", 150},    {"2e", 2},
    {"1.2.3", 1.2},  {".5", 0.5},       {"-.5", -0.5},    {"5.", 5},         {"\t7\n8", 78},
    {"1,5", 1},      {"-", 0},          {".", 0},         {"12abc", 12},     {"3e-2x", 0.03},
    {"&H10", 0},     {"1 000", 1000},   {"0.29", 0.29},   {"-0", 0},
};

} // namespace

TEST(NumberText, LeadingNumberReadsTheNumberAtTheStart)
{
    // Both readers run on every entry, so they must agree case by case.
    for (const auto &c : kLeading) {
        EXPECT_DOUBLE_EQ(leadingNumber(std::string_view(c.text)), c.value) << c.text;
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    }
}

TEST(NumberText, LeadingNumberReadsRadixPrefixesWhenAsked)
{
    // The second argument turns on &H hex and &O octal prefixes. &HFFFF reads as -1, taken as a
    // 16-bit value, while the longer &HFF0000 keeps 16711680; an unknown prefix such as &X, or the
    // flag off, reads 0.
    EXPECT_DOUBLE_EQ(leadingNumber("&H10", true), 16);
    EXPECT_DOUBLE_EQ(leadingNumber("&hff", true), 255);
    EXPECT_DOUBLE_EQ(leadingNumber("&HFFFF", true), -1);  // 16-bit
    EXPECT_DOUBLE_EQ(leadingNumber("&HFF0000", true), 16711680);
    EXPECT_DOUBLE_EQ(leadingNumber("&O17", true), 15);
    EXPECT_DOUBLE_EQ(leadingNumber("&X1", true), 0);
    EXPECT_DOUBLE_EQ(leadingNumber("&H10", false), 0);
}

TEST(NumberText, LeadingPlainNumberHasNoExponentAndOverflowsToInfinity)
{
    // The plain reader stops at the "e", so "1e5" gives 1, and it ignores &H. Spaces between sign
    // and digits are skipped, so " - 1 2.5x" gives -12.5.
    EXPECT_DOUBLE_EQ(leadingPlainNumber(QStringLiteral("1e5")), 1);
    EXPECT_DOUBLE_EQ(leadingPlainNumber(QStringLiteral("&H10")), 0);
    EXPECT_DOUBLE_EQ(leadingPlainNumber(QStringLiteral(" - 1 2.5x")), -12.5);
    EXPECT_DOUBLE_EQ(leadingPlainNumber(QStringLiteral("-")), 0);
    const QString huge = QStringLiteral("1") + QString(400, QLatin1Char('0'));
    // Overflow differs by reader: leadingPlainNumber gives plus or minus HUGE_VAL, while
    // leadingNumber caps at the largest finite double. A text too small for a double gives 0 in
    // both.
    EXPECT_EQ(leadingPlainNumber(huge), HUGE_VAL);
    EXPECT_EQ(leadingPlainNumber(QStringLiteral("-") + huge), -HUGE_VAL);
    // Too small for a double reads 0, not the largest value.
    const QString tiny = QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
    EXPECT_EQ(leadingPlainNumber(tiny), 0.0);
    EXPECT_EQ(leadingNumber(tiny), 0.0);
    EXPECT_EQ(leadingNumber(huge), std::numeric_limits<double>::max());
}

TEST(NumberText, WholeTextNumericTest)
{
    struct Case {
        const char *text;
        bool numeric;
        double value;
    } cases[] = {
        {"12.5", true, 12.5},   {" -3 ", true, -3},      {"1,000", true, 1000},  {"1,000.25", true, 1000.25},
        {"1e3", true, 1000},    {".5", true, 0.5},       {"5.", true, 5},        {"+2", true, 2},
        {"", false, 0},         {" ", false, 0},         {"abc", false, 0},      {"16711680abc", false, 0},
        {"1.2.3", false, 0},    {"12-", false, 0},       {",5", false, 0},       {"1e", false, 0},
        {"-", false, 0},        {".", false, 0},         {"1 2", false, 0},      {"?", false, 0},
    };
    // parseNumber accepts only a text that is a number in full. Outer spaces and thousands commas
    // pass, but trailing text, an inner space, a bare sign or point, a dangling exponent or a
    // leading comma leave it empty.
    for (const auto &c : cases) {
        auto v = parseNumber(QString::fromLatin1(c.text));
        EXPECT_EQ(v.has_value(), c.numeric) << c.text;
        if (c.numeric && v) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
    EXPECT_FALSE(isNumeric(QStringLiteral("12\u00B0")));
}

TEST(NumberText, WholeNumbersAreSignAndDigitsOnly)
{
    const struct {
        const char *text;
        std::optional<qint64> value;
    } cases[] = {
        {"12", 12}, {"-7", -7}, {"+3", 3}, {"0", 0}, {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"", {}}, {"12x", {}}, {" 12", {}}, {"12.0", {}}, {"1,2", {}}, {"1e3", {}}, {"-", {}},
        {"9223372036854775808", {}}, {"\u0661", {}},
    };
    // Only an optional sign and ASCII digits within qint64 give a value. One past the maximum, any
    // space, point, comma or exponent, or a non-ASCII character gives none.
    for (const auto &c : cases)
        EXPECT_EQ(parseWholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(NumberText, RoundsHalvesToEvenOnTheDecimalForm)
{
    struct Case {
        double value;
        int places;
        double expected;
    } cases[] = {
        {2.5, 0, 2},         {3.5, 0, 4},          {-2.5, 0, -2},        {-3.5, 0, -4},
        {0.125, 2, 0.12},    {0.375, 2, 0.38},     {1.005, 2, 1.0},      {1.015, 2, 1.02},
        {2.675, 2, 2.68},    {0.5, 0, 0},          {1.5, 0, 2},          {0.05, 1, 0.0},
        {0.15, 1, 0.2},      {-0.125, 2, -0.12},   {123.456, 2, 123.46}, {0.1 + 0.2, 12, 0.3},
        {1e-20, 2, 0},       {99.995, 2, 100.0},   {0.0049, 2, 0},       {0.0051, 2, 0.01},
        {12345678.125, 2, 12345678.12},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(roundTo(c.value, c.places), c.expected) << c.value << " to " << c.places;

    EXPECT_EQ(roundToInteger(2.5), 2);
    EXPECT_EQ(roundToInteger(3.5), 4);
    // roundToInteger follows the same tie rule, so -0.5 gives 0.
    EXPECT_EQ(roundToInteger(-0.5), 0);
    EXPECT_EQ(roundToInteger(16711680.4), 16711680);
}

TEST(NumberText, WholeHundredthsTakeTheDecimalForm)
{
    struct Case {
        double mm;
        long long hundredths;
    } cases[] = {
        {0.29, 29}, {1.15, 115}, {2.3, 230}, {-0.255, -26}, {25.349, 2534}, {79.99, 7999},
        {0.0, 0},   {-1.0, -100}, {0.001, 0}, {-0.001, -1}, {4.35, 435},    {1234.56, 123456},
    };
    // wholeHundredths floors the value in hundredths on its decimal form: 0.29 gives 29, -0.255
    // gives -26 and -0.001 gives -1.
    for (const auto &c : cases) {
        // A naive floor of x * 100 gets several of these wrong.
        EXPECT_EQ(wholeHundredths(c.mm), c.hundredths) << c.mm;
    }
    EXPECT_DOUBLE_EQ(wholePart(-2.5), -3);
    // The decimal form also decides here: 2.9999999999999996 reads as 3, although the double lies
    // below it.
    EXPECT_DOUBLE_EQ(wholePart(2.9999999999999996), 3);

    // Values beyond 64 bits keep their sign; no number gives 0.
    constexpr long long Max = std::numeric_limits<long long>::max();
    constexpr long long Min = std::numeric_limits<long long>::min();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(wholeHundredths(1e300), Max);
    EXPECT_EQ(wholeHundredths(inf), Max);
    EXPECT_EQ(wholeHundredths(-1e300), Min);
    EXPECT_EQ(wholeHundredths(std::nan("")), 0);
    EXPECT_EQ(roundToInteger(inf), Max);
    EXPECT_EQ(roundToInteger(std::nan("")), 0);
}

TEST(NumberText, FormatPatterns)
{
    struct Case {
        double value;
        const char *pattern;
        const char *expected;
    } cases[] = {
        {0.5, "####.00", ".50"},       {0.5, "####0.00", "0.50"},      {0.5, "###0.00", "0.50"},
        {1.005, "0.00", "1.01"},       {2.675, "0.00", "2.68"},        {0.125, "0.00", "0.13"},
        {-0.125, "0.00", "-0.13"},     {1234.5, "###0.00", "1234.50"}, {5.0 / 100, "00.00", "00.05"},
        {123.0 / 100, "00.00", "01.23"}, {0.25, "###.000", ".250"},    {0.0, "###.000", ".000"},
        {0.0, "#.00", ".00"},          {12.345, "###0.000", "12.345"}, {2.5, "#####0", "3"},
        {0.0, "########", ""},         {-0.001, "0.00", "0.00"},       {99.999, "0.00", "100.00"},
        {7.0, "######0.00", "7.00"},   {1234567.891, "#######0.00", "1234567.89"},
        {-12.5, "#####0", "-13"},      {50.0, "0.0", "50.0"},           {0.05, "0.0", "0.1"},
        {1234567, "###,###,###,##0", "1,234,567"}, {0, "###,###,###,##0", "0"},
        {512, "###,###,###,##0", "512"}, {1024, "###,###,###,##0", "1,024"},
        {-1234.5, "#,##0.00", "-1,234.50"}, {123456, "#,##0", "123,456"},
    };
    // format rounds halves away from zero, unlike roundTo, so 0.125 gives 0.13 and 2.5 with
    // "#####0" gives 3. A "#" place prints nothing for a zero, so 0.5 with "####.00" loses its
    // leading zero, while each "0" forces a digit, so "00.00" pads to two whole digits. Commas
    // group by thousands. A negative that rounds to zero prints unsigned, and zero under an
    // all-"#" pattern gives an empty text.
    for (const auto &c : cases)
        EXPECT_EQ(format(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected))
            << c.value << " " << c.pattern;
    // A "&" pattern leaves the text as it is.
    EXPECT_EQ(formatText(QStringLiteral("12.5"), QStringLiteral("&&&")), QStringLiteral("12.5"));
}

TEST(NumberText, ShortestText)
{
    struct Case {
        double value;
        const char *expected;
    } cases[] = {
        {0.0, "0"},         {-0.0, "0"},      {0.25, "0.25"},       {20.0, "20"},         {-3.5, "-3.5"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {1e-5, "1E-05"}, {0.0001, "0.0001"},
        {1e15, "1E+15"},    {123456789012345.0, "123456789012345"}, {-1.5e20, "-1.5E+20"}, {12.3456789, "12.3456789"},
    };
    // shortest writes at most 15 significant digits. It switches to an E form with a signed
    // two-digit exponent below 0.0001 and from 1E15 on; -0.0 loses its sign.
    for (const auto &c : cases)
        EXPECT_EQ(shortest(c.value), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(NumberText, ShortestTextWithoutLeadingZero)
{
    struct Case {
        double value;
        const char *expected;
    } cases[] = {
        {0.25, ".25"}, {-0.1, "-.1"}, {0.0, "0"}, {1.5, "1.5"}, {-12.0, "-12"}, {1e-5, "1E-05"},
    };
    // Like shortest, but the 0 before the point of a value under 1 in magnitude is dropped; zero
    // itself stays "0".
    for (const auto &c : cases)
        EXPECT_EQ(shortestWithoutLeadingZero(c.value), QString::fromLatin1(c.expected)) << c.expected;
}

TEST(NumberText, DateAndTimeTexts)
{
    QDateTime afternoon(QDate(2014, 3, 7), QTime(15, 4, 9));
    QDateTime midnight(QDate(2026, 12, 31), QTime(0, 30, 0));
    QDateTime noon(QDate(2026, 1, 2), QTime(12, 0, 0));
    // "mm" reads as the month at the start of a pattern and as minutes after "hh"; "nn" is also
    // minutes. An AMPM or ampm token switches hh to the 12-hour clock with an upper-case suffix,
    // so 0:30 shows as 12:30 AM and noon as 12:00 PM.
    EXPECT_EQ(formatDateTime(afternoon, QStringLiteral("mm/dd/yyyy")), QStringLiteral("03/07/2014"));
    EXPECT_EQ(formatDateTime(afternoon, QStringLiteral("hh mm AMPM")), QStringLiteral("03 04 PM"));
    EXPECT_EQ(formatDateTime(afternoon, QStringLiteral("hh:mm ampm")), QStringLiteral("03:04 PM"));
    EXPECT_EQ(formatDateTime(midnight, QStringLiteral("hh:mm ampm")), QStringLiteral("12:30 AM"));
    EXPECT_EQ(formatDateTime(noon, QStringLiteral("hh:mm AMPM")), QStringLiteral("12:00 PM"));
    EXPECT_EQ(formatDateTime(afternoon, QStringLiteral("hh:nn:ss")), QStringLiteral("15:04:09"));
    EXPECT_EQ(formatDateTime(afternoon, QStringLiteral("MM/dd/yyyy")), QStringLiteral("03/07/2014"));
}

// The program's numbers never follow the process locale.
TEST(NumberText, SameResultsUnderACommaDecimalLocale)
{
    // Kept so the Qt default can be restored. The C locale is reset to "C" rather than to its
    // earlier value.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale returns null when the named locale is not installed, so a second name is tried. If
    // both fail, the C-level part of the test runs under the unchanged locale.
    const char *german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!german)
        german = std::setlocale(LC_NUMERIC, "de_DE");

    EXPECT_DOUBLE_EQ(leadingNumber("12.5"), 12.5);
    // Even under German settings the comma is not a decimal point: "12,5" reads 12, and "1,000.5"
    // parses with the comma as a thousands separator.
    EXPECT_DOUBLE_EQ(leadingNumber("12,5"), 12);
    EXPECT_EQ(parseNumber(QStringLiteral("1,000.5")).value_or(-1), 1000.5);
    EXPECT_EQ(format(1.005, QStringLiteral("0.00")), QStringLiteral("1.01"));
    EXPECT_EQ(shortest(0.25), QStringLiteral("0.25"));
    EXPECT_DOUBLE_EQ(roundTo(2.675, 2), 2.68);
    EXPECT_EQ(wholeHundredths(0.29), 29);
    EXPECT_EQ(formatDateTime(QDateTime(QDate(2014, 3, 7), QTime(9, 5)), QStringLiteral("mm/dd/yyyy hh:mm ampm")),
              QStringLiteral("03/07/2014 09:05 AM"));

    // The resets run even after failures, since EXPECT checks never leave the test; an ASSERT
    // above would skip them and leak the German locale into later tests.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(previous);
}
