#pragma once
// Colour numbers as the program stores them: red + 256 * green + 65536 * blue,
// or, with the top bit set, a system colour named by its index
// (0x80000005 window background, 0x80000008 window text, ...).

#include <QColor>
#include <QPalette>

#include <cstdint>

namespace olecolor {

using OleColor = std::uint32_t;

inline constexpr OleColor SystemColorBit = 0x80000000u;
inline constexpr OleColor WindowBackground = SystemColorBit | 5u;
inline constexpr OleColor WindowText = SystemColorBit | 8u;

// The colour a number stands for; system colours come from the palette's
// matching role. An unknown system index or a number with other high bits
// gives an invalid QColor.
QColor toQColor(OleColor value, const QPalette &palette);

} // namespace olecolor
