// The binary rounding and formatting routines against the decimal-string
// forms they fall back to, over random and adversarial values.
#include "base/number_decimal.h"
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace numtext;

namespace {

bool sameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string show(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// format() built on the decimal-string rounding.
std::string decimalFormat(double value, const FormatPattern &p)
{
    if (!std::isfinite(value))
        return decimal::shortest(value);
    std::string intPart, fracPart;
    const bool nonZero = decimal::roundFixed(value, p.fraction, false, intPart, fracPart);
    const std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    if (static_cast<int>(intPart.size()) < p.minInt)
        intPart.insert(0, static_cast<std::size_t>(p.minInt) - intPart.size(), '0');
    while (static_cast<int>(fracPart.size()) > p.fractionRequired && fracPart.back() == '0')
        fracPart.pop_back();
    std::string out = value < 0 && nonZero ? "-" : "";
    out += intPart;
    if (p.point)
        out += "." + fracPart;
    return out;
}

// Values the binary routines find hardest: halves and near halves at the
// places asked for, x.xx5, products such as 0.29 * 100, whole numbers and
// their neighbours, outline values, tiny and huge magnitudes; all signs.
class ValueSource
{
public:
    explicit ValueSource(unsigned seed) : m_rng(seed) {}

    double next(int places)
    {
        double v = 0;
        switch (pick(9)) {
        case 0: // any magnitude
            v = std::uniform_real_distribution<double>(1, 10)(m_rng) * std::pow(10.0, pick(61) - 30);
            break;
        case 1: // a half at the place rounded to
            v = (double(pick(2000000)) + 0.5) / std::pow(10.0, places);
            break;
        case 2: // x.xx5 and its kin
            v = double(pick(1000000)) / 1000 + 0.0005 * (pick(3) - 1);
            break;
        case 3: // hundredths scaled: 0.29 * 100
            v = double(pick(100000)) / 100 * std::pow(10.0, pick(5));
            break;
        case 4: // outline millimetres and degrees
            v = std::uniform_real_distribution<double>(0, 400)(m_rng);
            break;
        case 5: // whole numbers
            v = double(pick(100000));
            break;
        case 6: // values with 15 digits in front of the place rounded to
            v = double(pick(1000)) + std::uniform_real_distribution<double>(0, 1)(m_rng);
            break;
        case 7: // a sum of short decimals
            v = double(pick(1000)) / 100 + double(pick(1000)) / 1000;
            break;
        default: // extremes
            v = std::pow(10.0, pick(600) - 300) * (pick(2) ? 1 : 7.25);
            break;
        }
        // A few units in the last place either way.
        for (int k = pick(7) - 3; k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? HUGE_VAL : -HUGE_VAL);
        return pick(2) ? -v : v;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

private:
    std::mt19937_64 m_rng;
};

} // namespace

TEST(NumberTextFast, MatchesTheDecimalFormsOnAMillionValues)
{
    const char *patterns[] = {"0.00", "####.00", "#####0", "###0.000", "0.0", "00.00", "#.####"};
    std::vector<FormatPattern> parsed;
    for (const char *p : patterns)
        parsed.emplace_back(QString::fromLatin1(p));
    const int placesMix[] = {12, 12, 12, 2, 2, 4, 1, 0, 6, 9, 15, 3};

    ValueSource source(20261212);
    int failures = 0;
    for (int i = 0; i < 1000000 && failures < 20; ++i) {
        const int places = placesMix[source.pick(std::size(placesMix))];
        const double v = source.next(places);
        const double fast = roundTo(v, places), slow = decimal::roundTo(v, places);
        if (!sameDouble(fast, slow)) {
            ADD_FAILURE() << "roundTo(" << show(v) << ", " << places << "): " << show(fast) << " vs " << show(slow);
            ++failures;
        }
        switch (i % 4) {
        case 0: {
            const double w = wholePart(v), ws = decimal::wholePart(v);
            if (!sameDouble(w, ws)) {
                ADD_FAILURE() << "wholePart(" << show(v) << "): " << show(w) << " vs " << show(ws);
                ++failures;
            }
            break;
        }
        case 1: {
            const std::string s = shortestStd(v), ss = decimal::shortest(v);
            if (s != ss) {
                ADD_FAILURE() << "shortest(" << show(v) << "): " << s << " vs " << ss;
                ++failures;
            }
            // The text reads back as shortestValue, through either reader.
            if (!sameDouble(leadingNumber(s), shortestValue(v)) ||
                !sameDouble(leadingNumber(" " + s), leadingNumber(s))) {
                ADD_FAILURE() << "reading " << s;
                ++failures;
            }
            break;
        }
        default: {
            const FormatPattern &p = parsed[std::size_t(i / 4) % parsed.size()];
            std::string f;
            appendFormat(f, v, p);
            const std::string fs = decimalFormat(v, p);
            if (f != fs) {
                ADD_FAILURE() << "format(" << show(v) << ", " << patterns[std::size_t(i / 4) % parsed.size()]
                              << "): " << f << " vs " << fs;
                ++failures;
            }
        }
        }
    }
}

TEST(NumberTextFast, RoundsValuesOfThreeAndMoreWholeDigits)
{
    // The 15-digit form decides these; the value itself must not come back.
    struct Case {
        double value;
        int places;
        double expected;
    } cases[] = {
        {359.9999999999999, 12, 360},
        {-359.9999999999999, 12, -360},
        {180.00000000000003, 12, 180},
        {101.00495037373169, 12, 101.004950373732},
        {-101.00495037373169, 12, -101.004950373732},
        {119.99999999999997, 12, 120},
        {1234.5678901234567, 12, 1234.567890123457},
        {100.1 + 0.2, 12, 100.3},
        {12345.678900000001, 10, 12345.6789},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(sameDouble(roundTo(c.value, c.places), c.expected))
            << show(c.value) << " to " << c.places << " gave " << show(roundTo(c.value, c.places));
        EXPECT_TRUE(sameDouble(decimal::roundTo(c.value, c.places), c.expected)) << show(c.value);
    }
}

TEST(NumberTextFast, RoundsNearTheHalvesOfTheFifteenDigitFormAsTheDecimalForm)
{
    // value * 10^places = x near k + 0.5, a few units in the last place
    // either way: below 1E14 on the bounds of the 15-digit forms that are the
    // half (k + 0.5 +- half a unit of the 15th digit), from 1E14 on on the
    // half itself, where the product may land on the half or a grid step or
    // two from it while the exact product lies on either side.
    ValueSource source(1415);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 20; ++i) {
        const int wholeDigits = 1 + source.pick(15), places = source.pick(16);
        std::string digits(1, static_cast<char>('1' + source.pick(9)));
        for (int d = 1; d < wholeDigits; ++d)
            digits += static_cast<char>('0' + source.pick(10));
        if (const int zeros = 14 - wholeDigits; zeros >= 0) // the 15th digit's unit is 10^-(15 - wholeDigits)
            digits += source.pick(2) ? "5" + std::string(static_cast<std::size_t>(zeros), '0') + "5"
                                     : "4" + std::string(static_cast<std::size_t>(zeros), '9') + "5";
        else
            digits += "5";
        const int point = wholeDigits - places;
        const std::string text = point > 0 ? digits.substr(0, static_cast<std::size_t>(point)) + "." +
                                                 digits.substr(static_cast<std::size_t>(point))
                                           : "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        for (int k = source.pick(9) - 4; k != 0; k += k > 0 ? -1 : 1)
            v = std::nextafter(v, k > 0 ? HUGE_VAL : -HUGE_VAL);
        v = i % 2 ? -v : v;
        const double fast = roundTo(v, places), slow = decimal::roundTo(v, places);
        if (!sameDouble(fast, slow)) {
            ADD_FAILURE() << "roundTo(" << show(v) << ", " << places << "): " << show(fast) << " vs " << show(slow);
            ++failures;
        }
    }
}

namespace {

// The plain decimal of a shortest text: "1.5E-05" -> "0.000015".
std::string expandExponent(const std::string &text)
{
    const std::size_t e = text.find('E');
    if (e == std::string::npos)
        return text;
    const bool negative = text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    const int exp = std::stoi(text.substr(e + 1));
    std::string out;
    if (exp < 0)
        out = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    else
        out = digits + std::string(static_cast<std::size_t>(exp + 1) - std::min(digits.size(), std::size_t(exp + 1)), '0');
    return negative ? "-" + out : out;
}

} // namespace

TEST(NumberTextFast, ShortestAndPlainTextsMatchTheDecimalForm)
{
    std::vector<double> values = {
        0.5, 2.5, 0.05, 0.125, 1.005, 359.9999999999999, 360, 179.85, 0.15, 1e-4, 9.9999e-5, 1.5e-5,
        1e-8, 9.99999999999999e-9, 1e15, 999999999999999, 999999999999999.5, 1e15 + 2, 123456789012345.6,
        0.1 + 0.2, 1.0 / 3, 2.0 / 3, 25.123456789012, 4.9e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
        1e22, 1e23, 12345678901234567890.0, 0.000123456789012345, 100, 2500, 1e14, 5e-5};
    // Short decimals with up to six places, as outlines hold them: the mirrored
    // angles of 2400 and 4000 points, hundredths and halves.
    for (int i = 0; i < 4000; ++i) {
        values.push_back(roundTo(i < 2400 ? 180 - i * 0.15 : 540 - (i - 2400) * 0.09, 12));
        values.push_back(i / 100.0);
        values.push_back((i + 0.5) / 1000.0);
        values.push_back(i * 1e-6);
        values.push_back(i * 1e10 + 0.25);
    }
    int failures = 0;
    for (double value : values) {
        for (double v = std::nextafter(value, 0), k = 0; k < 3 && failures < 20; ++k, v = std::nextafter(v, HUGE_VAL)) {
            for (const double signed_ : {v, -v}) {
                const std::string expected = decimal::shortest(signed_);
                const std::string text = shortestStd(signed_);
                char buf[ShortestRoom];
                const std::string written(buf, writeShortest(buf, signed_));
                const std::string plainText = plain(signed_).toStdString();
                if (text != expected || written != expected || plainText != expandExponent(expected)) {
                    ADD_FAILURE() << show(signed_) << ": " << text << " / " << written << " / " << plainText
                                  << " vs " << expected;
                    ++failures;
                }
            }
        }
    }
    EXPECT_EQ(shortestStd(359.9999999999999), "360");
    EXPECT_EQ(shortestStd(-1.5e-5), "-1.5E-05");
    EXPECT_EQ(shortestStd(1.7976931348623157e308), "1.79769313486232E+308");
    EXPECT_EQ(plain(1.5e-5), QStringLiteral("0.000015"));
}

TEST(NumberTextFast, ReadsUtf16TextsAsTheByteReadersDo)
{
    const char *texts[] = {"179.85", "-0.15", "2534", "5.", ".5", "-.5", "-0", "0.000", "123456789012345",
                           "1234567890123456", "12345678901234567890", "0.1234567890123456789", "1e5", "1E-3",
                           "12 34", " 12", "12 ", "1.2.3", "-", ".", "", "+7", "3,000", "12abc", "1d2", "&H10",
                           "9007199254740993", "1.00000000000000005", "-12.50;"};
    for (const char *t : texts) {
        const QString text = QString::fromLatin1(t);
        const double lead = leadingNumber(QStringView(text));
        EXPECT_TRUE(sameDouble(lead, leadingNumber(std::string_view(t)))) << t << " read " << show(lead);
        EXPECT_TRUE(sameDouble(leadingNumber(text), lead)) << t;
        const std::optional<double> whole = parseNumber(QStringView(text)), bytes = parseNumber(std::string_view(t));
        EXPECT_EQ(whole.has_value(), bytes.has_value()) << t;
        if (whole && bytes) {
            EXPECT_TRUE(sameDouble(*whole, *bytes)) << t;
        }
    }
    // Plain numbers of up to 17 digits with the point anywhere, against from_chars.
    ValueSource source(7);
    for (int i = 0; i < 200000; ++i) {
        std::string t = i % 2 ? "-" : "";
        const int digits = 1 + source.pick(17), point = source.pick(digits + 1);
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                t += '.';
            t += static_cast<char>('0' + source.pick(10));
        }
        double expected = 0;
        std::from_chars(t.data(), t.data() + t.size(), expected);
        expected = expected == 0 ? 0.0 : expected;
        const QString text = QString::fromLatin1(t);
        ASSERT_TRUE(sameDouble(leadingNumber(QStringView(text)), expected)) << t;
        ASSERT_TRUE(sameDouble(leadingNumber(std::string_view(t)), expected)) << t;
        ASSERT_TRUE(sameDouble(parseNumber(QStringView(text)).value_or(-1), expected)) << t;
    }
    // Beyond ASCII a character ends the number and makes no whole-text number.
    EXPECT_EQ(leadingNumber(QStringView(u"12\u00b0")), 12);
    EXPECT_FALSE(parseNumber(QStringView(u"12\u00b0")).has_value());
    // Up to 15 digits read as a whole number over a power of ten; a longer one
    // is read in full.
    EXPECT_TRUE(sameDouble(leadingNumber(QStringView(u"0.1")), 0.1));
    EXPECT_TRUE(sameDouble(leadingNumber(QStringView(u"9007199254740993")), 9007199254740992.0));
    EXPECT_TRUE(sameDouble(leadingNumber(QStringView(u"-0")), 0.0));
}

TEST(NumberTextFast, FixedPointTextsReadAndWriteAsTheirNumbers)
{
    struct Case {
        const char *text;
        bool read;
        long long units; // at 4 places
    } cases[] = {
        {"179.85", true, 1798500}, {"-0.15", true, -1500},  {"5.", true, 50000},      {".5", true, 5000},
        {"-0", true, 0},           {"0.0001", true, 1},     {"00012.3000", true, 123000},
        {"99999999999.9999", true, 999999999999999},        {"100000000000", false, 0}, // 1E15 units
        {"0.00001", false, 0},     {"12.34567", false, 0},  {"1E2", false, 0},        {"", false, 0},
        {"-", false, 0},           {".", false, 0},         {" 12", false, 0},        {"12 ", false, 0},
        {"+7", false, 0},          {"3,000", false, 0},     {"1.2.3", false, 0},      {"12\u00b0", false, 0},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        std::int64_t units = 0;
        ASSERT_EQ(fixedPoint(text, 4, units), c.read) << c.text;
        if (!c.read)
            continue;
        EXPECT_EQ(units, c.units) << c.text;
        // The units are the number the text reads as, and written back give its shortest text.
        EXPECT_TRUE(sameDouble(static_cast<double>(units) / 1e4, parseNumber(text).value())) << c.text;
        char buf[ShortestRoom];
        EXPECT_EQ(std::string(buf, writeFixedPoint(buf, units, 4)), shortestStd(static_cast<double>(units) / 1e4))
            << c.text;
    }
    // Every place count, against the shortest text of the value.
    ValueSource source(11);
    for (int i = 0; i < 100000; ++i) {
        const int places = source.pick(16);
        std::int64_t units = static_cast<std::int64_t>(source.pick(1000000)) * (1 + source.pick(999999999));
        units = (i % 2 ? -units : units) % 1000000000000000;
        const double value = static_cast<double>(units) / std::pow(10.0, places);
        if (value != 0 && std::fabs(value) < 1e-4)
            continue;
        char buf[ShortestRoom];
        ASSERT_EQ(std::string(buf, writeFixedPoint(buf, units, places)), shortestStd(value)) << units << " " << places;
    }
}
