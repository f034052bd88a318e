#pragma once
// Decimal-string forms of the rounding and number-text rules of numtext. They
// build and read decimal digit strings, so they are exact but slow: numtext
// uses them only where binary arithmetic could decide otherwise, and the tests
// compare the fast routines with them.

#include <string>

namespace numtext::decimal {

// The double of a decimal text (sign, digits, ".", optional "e" exponent). A
// value too large reads the largest double, or infinity with
// overflowToInfinity; one too small reads 0.
double toDouble(const std::string &text, bool overflowToInfinity = false);

// The double nearest to the value rounded to n places, exact halves to even;
// halves are judged on the 15-significant-digit form.
double roundTo(double value, int places);

// The largest whole number not above the value's 15-significant-digit form.
double wholePart(double value);

// The value rounded to `fraction` places (halves on the 15-significant-digit
// form, to even or away from zero) as integer digits (empty for none, possibly
// with leading zeros) and exactly `fraction` fraction digits. False when the
// rounded value is 0.
bool roundFixed(double value, int fraction, bool halfEven, std::string &intPart, std::string &fracPart);

// Up to 15 significant digits, no trailing zeros, "0" before the point, E
// notation below 1E-4 and from 1E15.
std::string shortest(double value);

} // namespace numtext::decimal
