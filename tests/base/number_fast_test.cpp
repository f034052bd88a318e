// The binary rounding and formatting routines against the decimal-string
// forms they fall back to, over random and adversarial values.
#include "base/number_decimal.h"
#include "base/number_text.h"

#include <gtest/gtest.h>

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
