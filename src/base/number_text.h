#pragma once
// Every number-text rule of the program: reading numbers from text, rounding,
// format patterns and date texts. Nothing here depends on the process locale.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace numtext {

// The number at the start of a text: blanks, tabs and line feeds are ignored
// wherever they stand; optional sign, digits, "." decimal point, optional
// exponent (E or D). With allowRadix, "&H" and "&O" prefixes read hexadecimal
// and octal (16-bit or 32-bit signed, as written). No number reads 0.
double leadingNumber(std::string_view text, bool allowRadix = false);
double leadingNumber(const QString &text, bool allowRadix = false);
double leadingNumber(QStringView text);
inline double leadingNumber(const char *text, bool allowRadix = false)
{
    return leadingNumber(std::string_view(text), allowRadix);
}
inline double leadingNumber(const QByteArray &text, bool allowRadix = false)
{
    return leadingNumber(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), allowRadix);
}

// The plain number at the start of a text: blanks ignored wherever they stand,
// optional sign, digits and one "." (no exponent, no "&H"). No number reads 0;
// a value too large for a double reads plus or minus infinity.
double leadingPlainNumber(const QString &text);

// The whole-text numeric test: blanks around, optional sign, digits with at most
// one "." and optional "," group separators, optional exponent.
std::optional<double> parseNumber(std::string_view text);
std::optional<double> parseNumber(const QString &text);
std::optional<double> parseNumber(QStringView text);
inline std::optional<double> parseNumber(const char *text) { return parseNumber(std::string_view(text)); }
bool isNumeric(const QString &text);
// A whole-text whole number: optional sign and decimal digits only, nothing
// around them; nullopt for anything else or a value beyond 64 bits.
std::optional<qint64> parseWholeNumber(const QString &text);

// Rounds to n decimal places: the double nearest to the decimal value rounded
// to n places, exact halves to the even neighbour. Halves are judged on the
// value's 15-significant-digit decimal form. Inline below: loops over points
// round several numbers per point.
inline double roundTo(double value, int places);
// Rounds to a whole number, halves to even (2.5 -> 2, 3.5 -> 4).
long long roundToInteger(double value);
// The largest whole number not above the value, judged on its
// 15-significant-digit form, so 0.29 * 100 gives 29.
double wholePart(double value);
// wholePart(value * 100): the "rounded down" hundredths of packet values.
long long wholeHundredths(double value);

// A format pattern such as "###0.00", "####.00", "00.00" or "#####0": "0" is a
// digit always written, "#" one written only when significant, a "," in the
// whole part groups its digits by thousands ("###,##0": 1,234,567); halves
// round away from zero on the 15-significant-digit form.
QString format(double value, const QString &pattern);

// A format pattern read once, for formatting many values.
struct FormatPattern {
    explicit FormatPattern(QStringView pattern);
    int minInt = 0;           // "0" digits before the point
    int fraction = 0;         // digits after the point
    int fractionRequired = 0; // the "0" digits right after the point
    bool point = false;
    bool grouped = false;     // a "," before the point: thousands separators
};
// Appends format(value, pattern) to a Latin-1 text.
void appendFormat(std::string &out, double value, const FormatPattern &pattern);
// The string format: a pattern made of "&" placeholders shows the text.
QString formatText(const QString &text, const QString &pattern);

// The shortest text of a double: up to 15 significant digits, no trailing
// zeros, "0" before the point, "." decimal, E notation below 1E-4 and from 1E15.
QString shortest(double value);
std::string shortestStd(double value);
// The same without the "0" before the point: ".25", "-.1"; 0 stays "0".
QString shortestWithoutLeadingZero(double value);
void appendShortest(std::string &out, double value);
// Writes the shortest text at p, which has room for ShortestRoom characters;
// returns its end.
constexpr std::size_t ShortestRoom = 24;
char *writeShortest(char *p, double value);
// A whole text that is a plain number (optional "-", digits, one ".") with
// at most `places` decimals (0 to 15), as a whole number of 10^-places units
// below 1E15; false for anything else. Such a text reads as
// units / 10^places.
bool fixedPoint(QStringView text, int places, std::int64_t &units);
// Writes units / 10^places (|units| below 1E15) without trailing zeros: the
// shortest text of that value when it is 0 or at least 1E-4. Room as above.
char *writeFixedPoint(char *p, std::int64_t units, int places);
// The same digits always as a plain decimal ("0.00001", "1000000000000000"):
// the texts written into packets.
QString plain(double value);
void appendPlain(std::string &out, double value);
// The number shortest(value) reads back as: the double nearest to the value's
// 15-significant-digit form (0 for a value that is not finite).
double shortestValue(double value);

// Date and time patterns: "mm/dd/yyyy", "hh mm AMPM", "hh:mm ampm", ...
// Tokens: yyyy yy mm m dd d hh h nn n ss s AMPM ampm AM/PM am/pm; "mm" right
// after an hour token means minutes. With a designator the clock has 12 hours.
QString formatDateTime(const QDateTime &when, const QString &pattern);

namespace detail {

inline constexpr double Pow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int MaxPow10 = 22;

// A power of ten above a magnitude below 1E15, at most ten times the
// smallest one: the smallest one above the magnitude's binary range.
constexpr std::array<double, 64> decadeTable()
{
    std::array<double, 64> t{};
    for (std::size_t e = 0; e < t.size(); ++e) {
        double top = 1; // 2^(binary exponent + 1) = 2^(e - 13)
        for (int k = static_cast<int>(e) - 13; k > 0; --k)
            top *= 2;
        for (int k = static_cast<int>(e) - 13; k < 0; ++k)
            top /= 2;
        std::size_t p = 0;
        while (p < std::size(Pow10) - 1 && Pow10[p] < top)
            ++p;
        t[e] = Pow10[p];
    }
    return t;
}
inline constexpr std::array<double, 64> DecadeTable = decadeTable();

inline double decadeAbove(double magnitude)
{
    const int e = std::max(0, static_cast<int>(std::bit_cast<std::uint64_t>(magnitude) >> 52) - 1023 + 14);
    return DecadeTable[static_cast<std::size_t>(std::min(e, 63))];
}

// value * 10^places (places 0..22) rounded to a whole number where the binary
// product decides it as the 15-significant-digit form does: away from a half
// by more than half a unit of its 15th digit (below 1E14) plus the product's
// own rounding (at most ax * 2^-53). From 1E14 on that form is the exact product rounded to a
// whole number; the product's grid there (2^-6 to 2^-3) holds the half, so a
// product off the half is a grid step from it, more than its rounding error,
// and the exact product lies on the same side. False near a half, on the
// half from 1E14 on, from 1E15 on (and for values that are not finite).
inline bool wholeAwayFromHalf(double value, int places, double &whole)
{
    const double x = value * Pow10[places];
    const double ax = std::fabs(x);
    if (!(ax < 1e15))
        return false;
    const auto below = static_cast<double>(static_cast<std::int64_t>(ax)); // floor: ax is below 1E15
    const double fraction = ax - below; // exact below 2^52
    if (ax < 1.000001e14) {
        // The power of ten above ax (or ten times it, from a product rounded
        // up to it): a unit of the 15th digit is a 1E-15th of it.
        const double above = decadeAbove(ax);
        const double decade = ax * 10 >= above ? above : above * 0.1;
        if (!(std::fabs(fraction - 0.5) > decade * 5.05e-16 + ax * 1.2e-16))
            return false;
    } else if (fraction == 0.5) {
        return false;
    }
    whole = std::copysign(fraction > 0.5 ? below + 1 : below, x);
    return true;
}

// roundTo where wholeAwayFromHalf does not decide.
double roundToRest(double value, int places);

} // namespace detail

inline double roundTo(double value, int places)
{
    // A whole number below 2^53 divided by an exact power of ten: the division
    // rounds once, to the double nearest the decimal value.
    if (double whole = 0.0;
        value != 0.0 && places >= 0 && places <= detail::MaxPow10 && detail::wholeAwayFromHalf(value, places, whole))
        return whole / detail::Pow10[places] + 0.0;
    return detail::roundToRest(value, places);
}

} // namespace numtext
