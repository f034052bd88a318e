#pragma once
// The colour picker's 40 swatches: 8 columns (greys, reds, oranges, yellows,
// greens, cyans, blues, magentas) by 5 rows, darkest at the top.

#include <array>

namespace colorswatches {

inline constexpr int Count = 40;
inline constexpr int Columns = 8;
inline constexpr int Rows = 5;

// The colour number (red + 256 green + 65536 blue) of each swatch by index.
const std::array<long, Count> &Colors();
// The index of the swatch shown in a row (0 at the top) and column (0 at the left).
int At(int row, int column);
// The first swatch, in index order, with exactly this colour; -1 when none.
int FirstOfColor(long color);

} // namespace colorswatches
