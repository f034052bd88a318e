#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace numtext {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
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
        if (std::from_chars(first, last, exponent).ec != std::errc())
            exponent = first != last && *first == '-' ? -1000000 : 1000000;
    }
    const std::string mantissa = text.substr(0, e);
    std::size_t point = mantissa.find('.');
    if (point == std::string::npos)
        point = mantissa.size();
    for (std::size_t i = 0; i < mantissa.size(); ++i)
        if (mantissa[i] >= '1' && mantissa[i] <= '9') {
            long weight = i < point ? static_cast<long>(point - i) - 1 : -static_cast<long>(i - point);
            return weight + exponent < 0;
        }
    return true;
}

double toDouble(const std::string &text, bool overflowToInfinity = false)
{
    double v = 0.0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched when out of range: decide the direction.
        bool neg = !text.empty() && text[0] == '-';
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
    if (value == 0.0 || !std::isfinite(value))
        return d;
    char buf[64];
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
    long keep = static_cast<long>(d.exp) + places + 1;
    if (keep >= static_cast<long>(d.digits.size()))
        return d.digits;
    std::string kept;
    bool up = false;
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
    return toDouble(s);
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
                intPart.assign(static_cast<std::size_t>(weight + 1), '0');
            }
            intPart[intPart.size() - 1 - static_cast<std::size_t>(weight)] = digits[i];
        } else {
            int idx = -weight - 1;
            if (idx < fraction)
                fracPart[static_cast<std::size_t>(idx)] = digits[i];
        }
    }
    if (intPart.empty() && !digits.empty() && firstExp >= 0)
        intPart = "0";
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
        num.insert(num[0] == '-' ? 1 : 0, "0");
    double v = toDouble(num, overflowToInfinity);
    return v == 0.0 ? 0.0 : v;
}

} // namespace

double leadingNumber(std::string_view text, bool allowRadix)
{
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
    QByteArray bytes = text.toLatin1();
    return leadingNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                         allowRadix);
}

std::optional<double> parseNumber(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::string_view t = text.substr(b, e - b);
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
        num.insert(num[0] == '-' ? 1 : 0, "0");
    double v = toDouble(num);
    return v == 0.0 ? 0.0 : v;
}

std::optional<double> parseNumber(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return std::nullopt;
    QByteArray bytes = text.toLatin1();
    return parseNumber(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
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

double roundTo(double value, int places)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    Decimal d = decimal15(value);
    int firstExp = 0;
    std::string kept = roundDigits(d, places, true, firstExp);
    if (kept == d.digits && firstExp == d.exp) {
        // Nothing beyond the kept places in the 15-digit form.
        if (static_cast<long>(d.exp) + places + 1 >= 15)
            return value;
    }
    double r = fromDigits(d.negative, kept, firstExp);
    return r == 0.0 ? 0.0 : r;
}

namespace {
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
} // namespace

long long roundToInteger(double value) { return toWhole(roundTo(value, 0)); }

double wholePart(double value)
{
    if (!std::isfinite(value))
        return value;
    Decimal d = decimal15(value);
    if (d.digits.empty())
        return 0.0;
    if (d.exp >= 14)
        return std::floor(value);
    std::string intDigits, fracDigits;
    splitFixed(d.digits, d.exp, 15, intDigits, fracDigits);
    bool frac = fracDigits.find_first_not_of('0') != std::string::npos;
    double whole = intDigits.empty() ? 0.0 : toDouble(intDigits);
    if (d.negative)
        whole = frac ? -(whole + 1.0) : -whole;
    return whole == 0.0 ? 0.0 : whole;
}

long long wholeHundredths(double value) { return toWhole(wholePart(value * 100.0)); }

QString format(double value, const QString &pattern)
{
    if (!std::isfinite(value))
        return shortest(value);
    int dot = static_cast<int>(pattern.indexOf(QLatin1Char('.')));
    QString intPat = dot < 0 ? pattern : pattern.left(dot);
    QString fracPat = dot < 0 ? QString() : pattern.mid(dot + 1);
    int minInt = static_cast<int>(intPat.count(QLatin1Char('0')));
    int fracDigits = static_cast<int>(fracPat.count(QLatin1Char('0')) + fracPat.count(QLatin1Char('#')));
    int fracRequired = 0;
    for (QChar c : fracPat) {
        if (c == QLatin1Char('0'))
            ++fracRequired;
        else
            break;
    }

    Decimal d = decimal15(value);
    int firstExp = 0;
    std::string kept = roundDigits(d, fracDigits, false, firstExp);
    std::string intPart, fracPart;
    splitFixed(kept, firstExp, fracDigits, intPart, fracPart);
    // Drop leading zeros, then pad to the required integer digits.
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? std::string() : intPart.substr(nz);
    if (static_cast<int>(intPart.size()) < minInt)
        intPart.insert(0, static_cast<std::size_t>(minInt) - intPart.size(), '0');
    // Optional fraction digits ("#") drop their trailing zeros.
    while (static_cast<int>(fracPart.size()) > fracRequired && !fracPart.empty() && fracPart.back() == '0')
        fracPart.pop_back();

    std::string out;
    bool zero = kept.empty();
    if (d.negative && !zero)
        out.push_back('-');
    out += intPart;
    if (dot >= 0) {
        out.push_back('.');
        out += fracPart;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString formatText(const QString &text, const QString &pattern)
{
    // "&" placeholders show a character or nothing and surplus characters
    // stand on the left, so the text itself is what shows.
    Q_UNUSED(pattern);
    return text;
}

std::string shortestStd(double value)
{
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
    int fraction = std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exp);
    splitFixed(d.digits, d.exp, fraction, intPart, fracPart);
    out += intPart.empty() ? std::string("0") : intPart;
    if (!fracPart.empty()) {
        out.push_back('.');
        out += fracPart;
    }
    return out;
}

QString shortest(double value) { return QString::fromStdString(shortestStd(value)); }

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
