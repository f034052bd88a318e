#pragma once
// Every number-text rule of the program: reading numbers from text, rounding,
// format patterns and date texts. Nothing here depends on the process locale.

#include <QByteArray>
#include <QDateTime>
#include <QString>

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
// value's 15-significant-digit decimal form.
double roundTo(double value, int places);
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

} // namespace numtext
