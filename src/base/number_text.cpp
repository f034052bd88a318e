#include "base/number_text.h"

#include "base/number_decimal.h"
#include "base/number_plain.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace numtext {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A byte after a plain number that the full reader would take as part of it.
bool continuesNumber(char c)
{
    return isBlank(c) || isDigit(c) || c == '.' || c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

using detail::MaxPow10;
using detail::Pow10;

// A byte or UTF-16 unit as the readers see it: beyond ASCII it is no part of
// a number.
template <typename Char> char asciiOf(Char c)
{
    const auto u = static_cast<std::make_unsigned_t<Char>>(c);
    return u < 0x80 ? static_cast<char>(u) : '?';
}

// The same as a double (shortPlainValue).
template <typename Char> bool readShortPlain(const Char *first, const Char *last, double &value, const Char *&end)
{
    bool negative = false;
    std::uint64_t whole = 0;
    int decimals = 0;
    if (!scanShortPlain(first, last, negative, whole, decimals, end))
        return false;
    value = shortPlainValue(negative, whole, decimals);
    return true;
}

// A plain number (optional "-", digits, one ".") at the start of the text,
// read when nothing follows it (wholeText) or nothing the full readers would
// take as part of it; false when the full readers must decide.
template <typename Char> bool readPlain(const Char *first, const Char *last, bool wholeText, double &value)
{
    if (first == last)
        return false;
    const Char *p = *first == Char('-') ? first + 1 : first;
    if (p == last || !(isDigit(asciiOf(*p)) || *p == Char('.')))
        return false;
    const Char *end = last;
    double v = 0.0;
    if (!readShortPlain(first, last, v, end)) {
        if constexpr (!std::is_same_v<Char, char>)
            return false;
        else {
            const auto res = std::from_chars(first, last, v, std::chars_format::fixed);
            if (res.ec != std::errc())
                return false;
            end = res.ptr;
        }
    }
    if (end != last && (wholeText || continuesNumber(asciiOf(*end))))
        return false;
    value = v == 0.0 ? 0.0 : v;
    return true;
}

bool readPlain(std::string_view text, bool wholeText, double &value)
{
    return readPlain(text.data(), text.data() + text.size(), wholeText, value);
}

// A UTF-16 text as the byte readers see it.
std::string asciiText(QStringView text)
{
    std::string out(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        out[static_cast<std::size_t>(i)] = asciiOf(text[i].unicode());
    return out;
}

// The decimal number at the start of a blank-free text: sign, digits, one "."
// and, with allowExponent, an exponent. No number reads 0. A value too large
// for a double reads the largest double, or infinity with overflowToInfinity.
double readDecimal(const std::string &s, bool allowExponent, bool overflowToInfinity)
{
    std::string num;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            num.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    while (i < s.size() && isDigit(s[i])) {
        num.push_back(s[i++]);
        anyDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        num.push_back('.');
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            num.push_back(s[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (allowExponent && i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        std::string e = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            if (s[j] == '-')
                e.push_back('-');
            ++j;
        }
        bool expDigit = false;
        while (j < s.size() && isDigit(s[j])) {
            e.push_back(s[j++]);
            expDigit = true;
        }
        if (expDigit)
            num += e;
    }
    if (!num.empty() && num.back() == '.')
        num.pop_back();
    if (num == "-" || num.empty())
        return 0.0;
    if (num[0] == '.' || (num[0] == '-' && num.size() > 1 && num[1] == '.'))
        num.insert(num.begin() + (num[0] == '-' ? 1 : 0), '0');
    double v = decimal::toDouble(num, overflowToInfinity);
    return v == 0.0 ? 0.0 : v;
}

} // namespace

double leadingNumber(std::string_view text, bool allowRadix)
{
    // A plain number followed by nothing, or by a byte that cannot continue
    // it, reads directly.
    if (double v = 0.0; readPlain(text, false, v))
        return v;

    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (!isBlank(c))
            s.push_back(c);

    if (allowRadix && s.size() >= 2 && s[0] == '&') {
        char kind = static_cast<char>(s[1] & ~0x20);
        int base = kind == 'H' ? 16 : (kind == 'O' ? 8 : 0);
        if (base != 0) {
            std::uint64_t v = 0;
            std::size_t n = 0;
            for (std::size_t i = 2; i < s.size(); ++i) {
                char c = s[i];
                int digit;
                if (isDigit(c))
                    digit = c - '0';
                else if (base == 16 && ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'))
                    digit = (c | 0x20) - 'a' + 10;
                else
                    break;
                if (digit >= base)
                    break;
                v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
                if (++n > 22)
                    break;
            }
            if (v <= 0xFFFF && ((base == 16 && n <= 4) || (base == 8 && v <= 0xFFFF && n <= 6)))
                return static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
            if (v <= 0xFFFFFFFFull)
                return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
            return static_cast<double>(v);
        }
        return 0.0;
    }

    return readDecimal(s, true, false);
}

double leadingPlainNumber(const QString &text)
{
    std::string s;
    s.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        const char b = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?';
        if (!isBlank(b))
            s.push_back(b);
    }
    return readDecimal(s, false, true);
}

double leadingNumber(const QString &text, bool allowRadix)
{
    if (!allowRadix)
        return leadingNumber(QStringView(text));
    QByteArray bytes = text.toLatin1();
    return leadingNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         allowRadix);
}

double leadingNumber(QStringView text)
{
    const char16_t *first = text.utf16();
    if (double v = 0.0; readPlain(first, first + text.size(), false, v))
        return v;
    return leadingNumber(std::string_view(asciiText(text)));
}

std::optional<double> parseNumber(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::string_view t = text.substr(b, e - b);
    // A plain number that is the whole text reads directly.
    if (double v = 0.0; readPlain(t, true, v))
        return v;
    std::string num;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-')
            num.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    while (i < t.size() && (isDigit(t[i]) || (t[i] == ',' && anyDigit))) {
        if (t[i] != ',')
            num.push_back(t[i]);
        else if (i + 1 >= t.size() || !isDigit(t[i + 1]))
            return std::nullopt;
        anyDigit = anyDigit || isDigit(t[i]);
        ++i;
    }
    if (i < t.size() && t[i] == '.') {
        num.push_back('.');
        ++i;
        while (i < t.size() && isDigit(t[i])) {
            num.push_back(t[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D')) {
        ++i;
        std::string ex = "e";
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            if (t[i] == '-')
                ex.push_back('-');
            ++i;
        }
        bool expDigit = false;
        while (i < t.size() && isDigit(t[i])) {
            ex.push_back(t[i++]);
            expDigit = true;
        }
        if (!expDigit)
            return std::nullopt;
        if (!num.empty() && num.back() == '.')
            num.pop_back();
        num += ex;
    }
    if (i != t.size())
        return std::nullopt;
    if (!num.empty() && num.back() == '.')
        num.pop_back();
    if (num[0] == '.' || (num[0] == '-' && num.size() > 1 && num[1] == '.'))
        num.insert(num.begin() + (num[0] == '-' ? 1 : 0), '0');
    double v = decimal::toDouble(num);
    return v == 0.0 ? 0.0 : v;
}

std::optional<double> parseNumber(const QString &text) { return parseNumber(QStringView(text)); }

std::optional<double> parseNumber(QStringView text)
{
    const char16_t *first = text.utf16();
    if (double v = 0.0; readPlain(first, first + text.size(), true, v))
        return v;
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return std::nullopt;
    return parseNumber(std::string_view(asciiText(text)));
}

bool isNumeric(const QString &text) { return parseNumber(text).has_value(); }

std::optional<qint64> parseWholeNumber(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

namespace {

constexpr std::uint64_t WholePow10[] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull};

// The 15-significant-digit form of a magnitude from 1E-8 to below 1E15,
// exactly as the decimal forms have it: magnitude ~ digits * 10^-scale, with
// 1E14 <= digits < 1E15 the correctly rounded (halves to even) 15 digits.
// False outside that range.
bool digits15Of(double magnitude, std::uint64_t &digits, int &scale)
{
    if (!(magnitude >= 1e-8 && magnitude < 1e15))
        return false;
    // floor(log10) of the magnitude or one less.
    const int binaryExponent = static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023;
    int m = 14 - static_cast<int>(std::floor(binaryExponent * 0.30102999566398120));
    if (m > MaxPow10)
        return false;
    double y = magnitude * Pow10[m];
    if (y >= 1e15) {
        if (--m < 0)
            return false;
        y = magnitude * Pow10[m];
    }
    // The product's own rounding error, exactly; with it the distance of the
    // exact product from the half above its whole part has the right sign.
    const double error = std::fma(magnitude, Pow10[m], -y);
    const auto below = static_cast<double>(static_cast<std::int64_t>(y)); // floor(y): y is below 1E15
    const double fromHalf = (y - below - 0.5) + error;
    digits = static_cast<std::uint64_t>(below);
    if (fromHalf > 0 || (fromHalf == 0 && (digits & 1) != 0))
        ++digits;
    if (digits >= WholePow10[15]) {
        digits /= 10;
        --m;
    }
    scale = m;
    return true;
}

using detail::decadeAbove;

// value * 10^places rounded to a whole number the way the decimal forms round
// it: on the 15-significant-digit form, halves to even or away from zero.
// False where only the decimal forms can tell (beyond the range of
// digits15Of, or with more than 15 significant digits kept).
// scaledWhole for a scaled value x near a half, where the 15-digit form of
// the value decides; inline in the roads that only it follows.
[[gnu::always_inline]] inline bool halfWhole(double value, int places, bool halfEven, double x, double &whole)
{
    const double ax = std::fabs(x);
    const auto below = static_cast<double>(static_cast<std::int64_t>(ax)); // floor(ax): ax is below 1E15
    const double fraction = ax - below;
    if (ax < 1e14) {
        // Below 1E14 the 15-digit form is a multiple of step, a tenth or less:
        // close enough to the half it is the half itself, and the rule for
        // halves decides. Near a power of ten the step is not known.
        const double above = decadeAbove(ax);
        const double decade = ax >= above / 10 ? above : above / 10;
        const double step = decade * 1e-15;
        if (ax > decade * (0.1 + 1e-13) && ax < decade * (1 - 1e-13) &&
            std::fabs(fraction - 0.5) < step * 0.495 - ax * 2.3e-16) {
            const bool belowEven = (static_cast<std::uint64_t>(below) & 1) == 0;
            whole = std::copysign(halfEven && belowEven ? below : below + 1, x);
            return true;
        }
    }
    std::uint64_t digits = 0;
    int scale = 0;
    if (!digits15Of(std::fabs(value), digits, scale))
        return false;
    const int drop = scale - places;
    if (drop < 0)
        return false;
    std::uint64_t kept = 0;
    if (drop <= 15) {
        const std::uint64_t unit = WholePow10[drop];
        kept = digits / unit;
        const std::uint64_t rest = digits % unit;
        const std::uint64_t half = unit / 2;
        if (drop > 0 && (rest > half || (rest == half && (!halfEven || (kept & 1) != 0))))
            ++kept;
    }
    whole = std::copysign(static_cast<double>(kept), value);
    return true;
}

bool scaledWhole(double value, int places, bool halfEven, double &whole)
{
    if (places < 0 || places > MaxPow10)
        return false;
    if (detail::wholeAwayFromHalf(value, places, whole))
        return true;
    const double x = value * Pow10[places];
    if (!(std::fabs(x) < 1e15))
        return false;
    return halfWhole(value, places, halfEven, x, whole);
}

// A whole double as a 64-bit integer: beyond the range the nearest end of it,
// not a number 0.
long long toWhole(double r)
{
    if (std::isnan(r))
        return 0;
    if (r >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (r <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

// The 15-significant-digit form of a finite non-zero value: its digits
// without trailing zeros (at most 15, the first one not 0) and the weight
// (power of ten) of the first digit.
struct Digits {
    bool negative = false;
    char digits[24];
    int count = 0;
    int exp = 0;
};

void readScientific(const char *first, const char *last, Digits &d)
{
    d.count = 0;
    d.negative = *first == '-';
    const char *p = d.negative ? first + 1 : first;
    for (; p != last && *p != 'e'; ++p)
        if (*p != '.')
            d.digits[d.count++] = *p;
    while (d.count > 1 && d.digits[d.count - 1] == '0')
        --d.count;
    int exp = 0;
    ++p; // 'e'
    const bool negativeExp = p != last && *p == '-';
    if (p != last && (*p == '-' || *p == '+'))
        ++p;
    std::from_chars(p, last, exp);
    d.exp = negativeExp ? -exp : exp;
}

void digits15(double value, Digits &d)
{
    std::uint64_t whole = 0;
    int scale = 0;
    if (digits15Of(std::fabs(value), whole, scale)) {
        d.negative = value < 0;
        std::to_chars(d.digits, d.digits + sizeof d.digits, whole); // 15 digits
        d.count = 15;
        while (d.count > 1 && d.digits[d.count - 1] == '0')
            --d.count;
        d.exp = 14 - scale;
        return;
    }
    char buf[48];
    // The shortest text that reads back as the value: when it needs at most
    // 15 digits it is the 15-digit form itself (the 15-digit grid is coarser
    // than the doubles there; not so among the subnormal values).
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    readScientific(buf, res.ptr, d);
    if (d.count <= 15 && std::fabs(value) >= std::numeric_limits<double>::min())
        return;
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    readScientific(buf, res.ptr, d);
}

} // namespace

double detail::roundToRest(double value, int places)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    // What wholeAwayFromHalf left: near a half, or beyond the binary range.
    double whole = 0.0;
    if (places < 0 || places > MaxPow10)
        return decimal::roundTo(value, places);
    const double x = value * Pow10[places];
    if (!(std::fabs(x) < 1e15) || !halfWhole(value, places, true, x, whole))
        return decimal::roundTo(value, places);
    return whole / Pow10[places] + 0.0;
}

long long roundToInteger(double value) { return toWhole(roundTo(value, 0)); }

double wholePart(double value)
{
    if (!std::isfinite(value))
        return value;
    const double below = std::floor(value);
    if (below == value)
        return value + 0.0;
    std::uint64_t digits = 0;
    int scale = 0;
    if (!digits15Of(std::fabs(value), digits, scale))
        return decimal::wholePart(value);
    if (scale <= 0)
        return below; // from 1E14 on
    if (scale >= 15) // below 1: the 15 places hold a digit of it
        return value < 0 ? -1.0 : 0.0;
    const std::uint64_t unit = WholePow10[scale];
    const auto whole = static_cast<double>(digits / unit);
    if (value >= 0)
        return whole;
    return digits % unit != 0 ? -(whole + 1.0) : -whole + 0.0;
}

long long wholeHundredths(double value) { return toWhole(wholePart(value * 100.0)); }

FormatPattern::FormatPattern(QStringView pattern)
{
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    const QStringView intPattern = dot < 0 ? pattern : pattern.left(dot);
    const QStringView fracPattern = dot < 0 ? QStringView() : pattern.mid(dot + 1);
    point = dot >= 0;
    grouped = intPattern.contains(QLatin1Char(','));
    minInt = static_cast<int>(intPattern.count(QLatin1Char('0')));
    fraction = static_cast<int>(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    for (QChar c : fracPattern) {
        if (c != QLatin1Char('0'))
            break;
        ++fractionRequired;
    }
}

void appendFormat(std::string &out, double value, const FormatPattern &pattern)
{
    if (!std::isfinite(value)) {
        appendShortest(out, value);
        return;
    }
    const auto fraction = static_cast<std::size_t>(std::max(pattern.fraction, 0));
    std::string slowInt, slowFrac;
    std::string_view intPart, fracPart;
    char buf[64];
    bool nonZero = false;
    double whole = 0.0;
    if (fraction + 16 <= sizeof buf && scaledWhole(value, pattern.fraction, false, whole)) {
        // The rounded value's digits with the fraction padded to its width.
        char *digits = buf + fraction;
        const auto res = std::to_chars(digits, buf + sizeof buf, static_cast<long long>(std::fabs(whole)));
        const auto count = static_cast<std::size_t>(res.ptr - digits);
        nonZero = whole != 0.0;
        if (count > fraction) {
            intPart = std::string_view(digits, count - fraction);
            fracPart = std::string_view(digits + count - fraction, fraction);
        } else {
            std::fill(digits + count - fraction, digits, '0');
            fracPart = std::string_view(digits + count - fraction, fraction);
        }
    } else {
        nonZero = decimal::roundFixed(value, pattern.fraction, false, slowInt, slowFrac);
        intPart = slowInt;
        fracPart = slowFrac;
    }
    const std::size_t firstNonZero = intPart.find_first_not_of('0');
    intPart = firstNonZero == std::string_view::npos ? std::string_view() : intPart.substr(firstNonZero);
    // Optional fraction digits ("#") drop their trailing zeros.
    const auto required = static_cast<std::size_t>(std::max(pattern.fractionRequired, 0));
    while (fracPart.size() > required && fracPart.back() == '0')
        fracPart.remove_suffix(1);

    if (value < 0 && nonZero)
        out.push_back('-');
    const auto minInt = static_cast<std::size_t>(std::max(pattern.minInt, 0));
    if (pattern.grouped) {
        std::string digits(minInt > intPart.size() ? minInt - intPart.size() : 0, '0');
        digits.append(intPart);
        for (std::size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                out.push_back(',');
            out.push_back(digits[i]);
        }
    } else {
        if (intPart.size() < minInt)
            out.append(minInt - intPart.size(), '0');
        out.append(intPart);
    }
    if (pattern.point) {
        out.push_back('.');
        out.append(fracPart);
    }
}

QString format(double value, const QString &pattern)
{
    std::string out;
    appendFormat(out, value, FormatPattern(pattern));
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString formatText(const QString &text, const QString &pattern)
{
    // "&" placeholders show a character or nothing and surplus characters
    // stand on the left, so the text itself is what shows.
    Q_UNUSED(pattern);
    return text;
}

namespace {

// A value with at most four decimals: when value * 10^4 is a whole number
// below 1E15 in binary, that number over 10^4 is the value's 15-digit form
// (it lies within a tenth of a unit of the 15th digit of the value). The
// result has its trailing zeros of the fraction dropped.
bool fewDecimals(double magnitude, std::uint64_t &whole, int &decimals)
{
    const double y = magnitude * 1e4;
    if (!(y < 1e15 && y >= 1))
        return false;
    const auto w = static_cast<std::uint64_t>(y);
    if (static_cast<double>(w) != y)
        return false;
    int d = 4;
    std::uint64_t q = w;
    while (d > 0 && q % 10 == 0) {
        q /= 10;
        --d;
    }
    whole = q;
    decimals = d;
    return true;
}

} // namespace

namespace {

constexpr char DigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes v as exactly `width` digits, with leading zeros; returns the end.
char *writePadded(char *p, std::uint64_t v, int width)
{
    char *end = p + width;
    char *q = end;
    for (; q - p >= 2; v /= 100) {
        q -= 2;
        std::memcpy(q, DigitPairs + 2 * (v % 100), 2);
    }
    if (q != p)
        *p = static_cast<char>('0' + v % 10);
    return end;
}

// v / 10^k for k from 0 to 15, each a division by a constant (a multiplication).
std::uint64_t divPow10(std::uint64_t v, int k)
{
    switch (k) {
    case 1: return v / WholePow10[1];
    case 2: return v / WholePow10[2];
    case 3: return v / WholePow10[3];
    case 4: return v / WholePow10[4];
    case 5: return v / WholePow10[5];
    case 6: return v / WholePow10[6];
    case 7: return v / WholePow10[7];
    case 8: return v / WholePow10[8];
    case 9: return v / WholePow10[9];
    case 10: return v / WholePow10[10];
    case 11: return v / WholePow10[11];
    case 12: return v / WholePow10[12];
    case 13: return v / WholePow10[13];
    case 14: return v / WholePow10[14];
    case 15: return v / WholePow10[15];
    default: return v;
    }
}

// Splits v into v / 10^k and v % 10^k.
std::uint64_t splitPow10(std::uint64_t v, int k, std::uint64_t &low)
{
    const std::uint64_t high = divPow10(v, k);
    low = v - high * WholePow10[k];
    return high;
}

// The number of digits of v, from 1 to below 1E15.
int digitCount(std::uint64_t v)
{
    // From the bit width (1233 / 4096 ~ log10 2): the count or one less.
    const int estimate = (static_cast<int>(std::bit_width(v | 1)) * 1233) >> 12;
    return estimate + (v >= WholePow10[estimate]);
}

// The 15-significant-digit form of a finite non-zero magnitude as a whole
// number of `count` digits (no trailing zeros after the point) whose first
// digit weighs 10^exp.
void digitsOf(double magnitude, std::uint64_t &whole, int &count, int &exp)
{
    int decimals = 0;
    if (fewDecimals(magnitude, whole, decimals)) {
        count = digitCount(whole);
        exp = count - 1 - decimals;
        return;
    }
    int scale = 0;
    if (digits15Of(magnitude, whole, scale)) {
        count = 15;
        while (whole % 10 == 0) {
            whole /= 10;
            --count;
        }
        exp = 14 - scale;
        return;
    }
    Digits d;
    digits15(magnitude, d);
    std::from_chars(d.digits, d.digits + d.count, whole);
    count = d.count;
    exp = d.exp;
}

// Writes the 15-significant-digit text of a finite value at p (room for 360
// characters), in E notation below 1E-4 and from 1E15 when eNotation is set,
// else always plain; returns the end. Digits are written in place, never
// copied: the texts are short and a call to memcpy costs more than they do.
char *writeDigits(char *p, double value, bool eNotation)
{
    if (value == 0.0) {
        *p++ = '0';
        return p;
    }
    std::uint64_t whole = 0;
    int count = 0, exp = 0;
    digitsOf(std::fabs(value), whole, count, exp);
    if (value < 0)
        *p++ = '-';
    if (eNotation && (exp < -4 || exp >= 15)) {
        std::uint64_t rest = 0;
        *p++ = static_cast<char>('0' + splitPow10(whole, count - 1, rest));
        if (count > 1) {
            *p++ = '.';
            p = writePadded(p, rest, count - 1);
        }
        *p++ = 'E';
        *p++ = exp < 0 ? '-' : '+';
        const int a = exp < 0 ? -exp : exp;
        return writePadded(p, static_cast<std::uint64_t>(a), a < 100 ? 2 : 3);
    }
    if (exp < 0) { // "0." and the digits after -exp - 1 zeros
        *p++ = '0';
        *p++ = '.';
        return writePadded(p, whole, count - exp - 1);
    }
    const int wholeDigits = exp + 1;
    if (count <= wholeDigits) {
        p = std::to_chars(p, p + 24, whole).ptr;
        for (int i = count; i < wholeDigits; ++i)
            *p++ = '0';
        return p;
    }
    std::uint64_t fraction = 0;
    p = std::to_chars(p, p + 24, splitPow10(whole, count - wholeDigits, fraction)).ptr;
    *p++ = '.';
    return writePadded(p, fraction, count - wholeDigits);
}

void appendDigits(std::string &out, double value, bool eNotation)
{
    if (!std::isfinite(value)) {
        out += decimal::shortest(value);
        return;
    }
    // Plain texts of the largest and smallest doubles take over 300.
    char buf[360];
    out.append(buf, writeDigits(buf, value, eNotation));
}

} // namespace

void appendShortest(std::string &out, double value) { appendDigits(out, value, true); }

char *writeShortest(char *p, double value)
{
    if (std::isfinite(value))
        return writeDigits(p, value, true);
    const std::string text = decimal::shortest(value);
    return std::copy(text.begin(), text.end(), p);
}

void appendPlain(std::string &out, double value) { appendDigits(out, value, false); }

bool fixedPoint(QStringView text, int places, std::int64_t &units)
{
    const char16_t *first = text.utf16();
    const char16_t *last = first + text.size();
    const char16_t *end = last;
    bool negative = false;
    std::uint64_t whole = 0;
    int decimals = 0;
    if (places < 0 || places > 15 || !scanShortPlain(first, last, negative, whole, decimals, end) ||
        end != last || decimals > places || whole >= WholePow10[15 - places + decimals])
        return false;
    const auto magnitude = static_cast<std::int64_t>(whole * WholePow10[places - decimals]);
    units = negative ? -magnitude : magnitude;
    return true;
}

char *writeFixedPoint(char *p, std::int64_t units, int places)
{
    if (units < 0)
        *p++ = '-';
    const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    std::uint64_t fraction = 0;
    p = std::to_chars(p, p + 24, splitPow10(magnitude, places, fraction)).ptr;
    if (fraction == 0)
        return p;
    *p++ = '.';
    p = writePadded(p, fraction, places);
    while (p[-1] == '0') // fraction is not 0: a digit other than 0 stops it
        --p;
    return p;
}

QString plain(double value)
{
    std::string out;
    appendPlain(out, value);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

std::string shortestStd(double value)
{
    std::string out;
    appendShortest(out, value);
    return out;
}

QString shortest(double value)
{
    std::string out;
    appendShortest(out, value);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

double shortestValue(double value)
{
    if (!std::isfinite(value) || value == 0.0)
        return 0.0;
    std::uint64_t whole = 0;
    int decimals = 0;
    if (fewDecimals(std::fabs(value), whole, decimals))
        return std::copysign(static_cast<double>(whole) / Pow10[decimals], value);
    Digits d;
    digits15(value, d);
    char buf[48];
    char *p = buf;
    if (d.negative)
        *p++ = '-';
    p = std::copy(d.digits, d.digits + d.count, p);
    *p++ = 'e';
    p = std::to_chars(p, buf + sizeof buf, d.exp - d.count + 1).ptr;
    return decimal::toDouble(std::string(buf, p));
}

QString shortestWithoutLeadingZero(double value)
{
    std::string s = shortestStd(value);
    if (s.starts_with("0."))
        s.erase(0, 1);
    else if (s.starts_with("-0."))
        s.erase(1, 1);
    return QString::fromStdString(s);
}

QString formatDateTime(const QDateTime &when, const QString &pattern)
{
    const QDate date = when.date();
    const QTime time = when.time();
    const QString lower = pattern.toLower();
    const bool twelve = lower.contains(QLatin1String("ampm")) || lower.contains(QLatin1String("am/pm"));
    auto two = [](int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    int shownHour = twelve ? hour12 : time.hour();

    QString out;
    bool afterHour = false;
    int i = 0;
    const int n = static_cast<int>(pattern.size());
    auto startsWith = [&](const char *tok) {
        return lower.mid(i).startsWith(QLatin1String(tok));
    };
    while (i < n) {
        if (startsWith("yyyy")) {
            out += QString::number(date.year()).rightJustified(4, QLatin1Char('0'));
            i += 4;
        } else if (startsWith("yy")) {
            out += two(date.year() % 100);
            i += 2;
        } else if (startsWith("ampm")) {
            bool pm = time.hour() >= 12;
            out += QLatin1String(pm ? "PM" : "AM");
            i += 4;
        } else if (startsWith("am/pm")) {
            bool pm = time.hour() >= 12;
            QString d = QLatin1String(pm ? "PM" : "AM");
            out += pattern.at(i).isLower() ? d.toLower() : d;
            i += 5;
        } else if (startsWith("hh")) {
            out += two(shownHour);
            i += 2;
            afterHour = true;
            continue;
        } else if (startsWith("h")) {
            out += QString::number(shownHour);
            i += 1;
            afterHour = true;
            continue;
        } else if (startsWith("mm")) {
            out += afterHour ? two(time.minute()) : two(date.month());
            i += 2;
        } else if (startsWith("m")) {
            out += afterHour ? QString::number(time.minute()) : QString::number(date.month());
            i += 1;
        } else if (startsWith("nn")) {
            out += two(time.minute());
            i += 2;
        } else if (startsWith("n")) {
            out += QString::number(time.minute());
            i += 1;
        } else if (startsWith("dd")) {
            out += two(date.day());
            i += 2;
        } else if (startsWith("d")) {
            out += QString::number(date.day());
            i += 1;
        } else if (startsWith("ss")) {
            out += two(time.second());
            i += 2;
        } else if (startsWith("s")) {
            out += QString::number(time.second());
            i += 1;
        } else {
            out += pattern.at(i);
            i += 1;
            // separators keep the hour context for a following "mm"
            continue;
        }
        afterHour = false;
    }
    return out;
}

} // namespace numtext
