#include "base/number_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace numtext::decimal {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when a decimal text (sign, digits, ".", optional exponent) is below 1
// in magnitude: the weight of its first significant digit is negative.
bool belowOne(const std::string &text)
{
    const std::size_t e = text.find_first_of("eE");
    long exponent = 0;
    if (e != std::string::npos) {
        const char *first = text.data() + e + 1;
        const char *last = text.data() + text.size();
        if (first != last && *first == '+')
            ++first;
        // An exponent that from_chars cannot read as a long, for example one with too many digits,
        // counts as huge: negative when it starts with "-", otherwise positive.
        if (std::from_chars(first, last, exponent).ec != std::errc())
            exponent = first != last && *first == '-' ? -1000000 : 1000000;
    }
    const std::string mantissa = text.substr(0, e);
    std::size_t point = mantissa.find('.');
    if (point == std::string::npos)
        point = mantissa.size();
    for (std::size_t i = 0; i < mantissa.size(); ++i)
        if (mantissa[i] >= '1' && mantissa[i] <= '9') {
            // The first non-zero digit gives the magnitude. In "0.005", i is 4 and point is 1, so
            // the weight is -3. With "e2" the total is -1, which is below one.
            long weight = i < point ? static_cast<long>(point - i) - 1 : -static_cast<long>(i - point);
            return weight + exponent < 0;
        }
    // A mantissa with no non-zero digit is zero, and zero is below one.
    return true;
}

double toDoubleImpl(const std::string &text, bool overflowToInfinity)
{
    double v = 0.0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched when out of range: decide the direction.
        bool neg = !text.empty() && text[0] == '-';
        // Underflow returns a zero of the text's sign. Overflow returns infinity or the largest
        // double, as the caller chose: "1e400" gives one of these, and "1e-400" gives 0.
        if (belowOne(text))
            return neg ? -0.0 : 0.0;
        const double big = overflowToInfinity ? std::numeric_limits<double>::infinity()
                                              : std::numeric_limits<double>::max();
        return neg ? -big : big;
    }
    return v;
}

// A decimal form: value = sign * 0.d1 d2 ... dn * 10^(exp + 1), i.e. digits[0]
// has weight 10^exp.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading zeros; empty for zero
    int exp = 0;
};

Decimal decimal15(double value)
{
    Decimal d;
    // Zero, infinity and NaN all give empty digits, which read as zero.
    if (value == 0.0 || !std::isfinite(value))
        return d;
    char buf[64];
    // Fourteen digits after the point make 15 significant digits. For example, 0.1 gives
    // "1.00000000000000e-01", which becomes digits "1" with exp -1.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    std::size_t pos = 0;
    if (s[pos] == '-') {
        d.negative = true;
        ++pos;
    }
    std::size_t e = s.find('e');
    for (std::size_t i = pos; i < e; ++i)
        if (isDigit(s[i]))
            d.digits.push_back(s[i]);
    d.exp = std::stoi(s.substr(e + 1));
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the digits down to weight 10^-places; returns the kept digit string
// (possibly empty meaning 0) with the weight of its first digit in `firstExp`.
// halfEven picks the tie rule.
std::string roundDigits(const Decimal &d, int places, bool halfEven, int &firstExp)
{
    firstExp = d.exp;
    if (d.digits.empty()) {
        firstExp = 0;
        return {};
    }
    // keep counts the digits down to 10^-places. Take "12345" with exp 1 (12.345) at 2 places:
    // keep is 4, the kept digits are "1234", and the tie on the 5 stays 12.34 under half-even or
    // becomes 12.35 otherwise.
    long keep = static_cast<long>(d.exp) + places + 1;
    if (keep >= static_cast<long>(d.digits.size()))
        return d.digits;
    std::string kept;
    bool up = false;
    // When keep is negative, the first digit lies at least two places below the last place kept,
    // so the value rounds down to zero.
    if (keep < 0) {
        up = false;
    } else {
        kept = d.digits.substr(0, static_cast<std::size_t>(keep));
        char first = d.digits[static_cast<std::size_t>(keep)];
        bool restNonZero = false;
        for (std::size_t i = static_cast<std::size_t>(keep) + 1; i < d.digits.size(); ++i)
            if (d.digits[i] != '0')
                restNonZero = true;
        if (first > '5' || (first == '5' && restNonZero))
            up = true;
        else if (first == '5') {
            if (halfEven) {
                // When keep is 0 nothing is kept, so the last digit counts as an even 0. Under
                // half-even, 0.005 to 2 places then gives 0, while 0.006 gives "1" at weight -2,
                // which is 0.01.
                int last = kept.empty() ? 0 : kept.back() - '0';
                up = (last % 2) == 1;
            } else {
                up = true;
            }
        }
    }
    if (keep <= 0) {
        // Everything is below the kept range.
        if (up) {
            firstExp = -places;
            return "1";
        }
        return {};
    }
    if (up) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // A carry through every digit adds a leading 1. For 9.995 at 2 places, "999" rounds up to
        // "1000", trailing zeros are dropped, and firstExp rises to 1, giving 10.
        if (i < 0) {
            kept.insert(kept.begin(), '1');
            firstExp += 1;
        } else {
            kept[static_cast<std::size_t>(i)] += 1;
        }
    }
    while (!kept.empty() && kept.back() == '0')
        kept.pop_back();
    if (kept.empty())
        firstExp = 0;
    return kept;
}

double fromDigits(bool negative, const std::string &digits, int firstExp)
{
    if (digits.empty())
        return 0.0;
    std::string s;
    if (negative)
        s.push_back('-');
    s.push_back(digits[0]);
    if (digits.size() > 1) {
        s.push_back('.');
        s.append(digits, 1, std::string::npos);
    }
    s.push_back('e');
    s += std::to_string(firstExp);
    // The text "-d.ddde<exp>" is parsed with overflow capped at the largest double, not infinity.
    return toDoubleImpl(s, false);
}

// Integer and fraction digit texts of digits*10^firstExp with exactly
// `fraction` fraction digits (padded with zeros).
void splitFixed(const std::string &digits, int firstExp, int fraction, std::string &intPart,
                std::string &fracPart)
{
    intPart.clear();
    fracPart.assign(static_cast<std::size_t>(std::max(fraction, 0)), '0');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int weight = firstExp - static_cast<int>(i);
        if (weight >= 0) {
            if (intPart.empty()) {
                // The integer text is sized from the first digit with a non-negative weight:
                // digits "12" with firstExp 3 give "1200".
                intPart.assign(static_cast<std::size_t>(weight + 1), '0');
            }
            intPart[intPart.size() - 1 - static_cast<std::size_t>(weight)] = digits[i];
        } else {
            int idx = -weight - 1;
            // Digits below the requested fraction are dropped, not rounded. When every digit is
            // fractional, intPart stays empty and the caller supplies the "0".
            if (idx < fraction)
                fracPart[static_cast<std::size_t>(idx)] = digits[i];
        }
    }
    if (intPart.empty() && !digits.empty() && firstExp >= 0)
        intPart.assign(1, '0');
}


// The exact value rounded to `places` places by the standard library.
double roundExact(double value, int places)
{
    char buf[400];
    // to_chars rounds the exact binary value, and the buffer holds the largest double's digits in
    // fixed form. If it is still too short, the value comes back unrounded.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, places);
    if (res.ec != std::errc())
        return value;
    return toDoubleImpl(std::string(buf, res.ptr), false);
}

} // namespace

double toDouble(const std::string &text, bool overflowToInfinity) { return toDoubleImpl(text, overflowToInfinity); }

double roundTo(double value, int places)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    const Decimal d = decimal15(value);
    const long keep = static_cast<long>(d.exp) + places + 1;
    // From the 17th significant digit on, the value itself is the nearest
    // double; at the 16th the 15-digit form has no digit at the last place.
    if (keep >= 17)
        return value;
    if (keep == 16)
        return roundExact(value, places) + 0.0;
    int firstExp = 0;
    // Rounding works on the 15-digit form. For roundTo(2.675, 2), that form is "2675" with exp 0,
    // the tie's last kept digit is 7 (odd), and the result is 2.68, although the exact binary
    // value lies just below 2.675.
    const std::string kept = roundDigits(d, places, true, firstExp);
    const double r = fromDigits(d.negative, kept, firstExp);
    return r == 0.0 ? 0.0 : r;
}

double wholePart(double value)
{
    if (!std::isfinite(value))
        return value;
    Decimal d = decimal15(value);
    if (d.digits.empty())
        return 0.0;
    // With exp at 14 or more, all 15 digits are at or above the units place, so there is no
    // fraction to look at.
    if (d.exp >= 14)
        return std::floor(value);
    std::string intDigits, fracDigits;
    // Fifteen fraction places catch the first non-zero fractional digit for any exp below 14,
    // which is all the test on the next line needs.
    splitFixed(d.digits, d.exp, 15, intDigits, fracDigits);
    bool frac = fracDigits.find_first_not_of('0') != std::string::npos;
    double whole = intDigits.empty() ? 0.0 : toDoubleImpl(intDigits, false);
    if (d.negative)
        whole = frac ? -(whole + 1.0) : -whole;
    return whole == 0.0 ? 0.0 : whole;
}

bool roundFixed(double value, int fraction, bool halfEven, std::string &intPart, std::string &fracPart)
{
    const Decimal d = decimal15(value);
    int firstExp = 0;
    const std::string kept = roundDigits(d, fraction, halfEven, firstExp);
    splitFixed(kept, firstExp, fraction, intPart, fracPart);
    // False when the value rounds to zero: 0.004 with 2 places leaves intPart empty and fracPart
    // "00". The parts never carry the sign.
    return !kept.empty();
}

std::string shortest(double value)
{
    // This also catches -0.0, which compares equal to 0.0 and prints as "0".
    if (value == 0.0)
        return "0";
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    Decimal d = decimal15(value);
    std::string out;
    if (d.negative)
        out.push_back('-');
    // Scientific form is used outside 1E-05 to below 1E+15. For example, 1e15 prints as "1E+15"
    // and 0.00001 as "1E-05".
    if (d.exp < -4 || d.exp >= 15) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.push_back(d.exp < 0 ? '-' : '+');
        int a = d.exp < 0 ? -d.exp : d.exp;
        if (a < 10)
            out.push_back('0');
        out += std::to_string(a);
        return out;
    }
    std::string intPart, fracPart;
    // The fraction length is the number of digits below the units place: "125" with exp 0 gives 2,
    // which prints "1.25".
    int fraction = std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exp);
    splitFixed(d.digits, d.exp, fraction, intPart, fracPart);
    // A value below one has no integer digits, so "0" is put in front: 0.5 prints as "0.5".
    out += intPart.empty() ? std::string("0") : intPart;
    if (!fracPart.empty()) {
        out.push_back('.');
        out += fracPart;
    }
    return out;
}

} // namespace numtext::decimal
