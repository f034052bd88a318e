/*
 * Holds the swatch grid as pairs of swatch index and colour number, laid out as they are shown.
 * Colors() turns it into a table ordered by index, built once on its first call; At reads the grid
 * directly and FirstOfColor searches the table.
 */
#include "base/color_swatches.h"

namespace colorswatches {

namespace {

// For example, rgb(255, 128, 0) = 255 + 256·128 = 33023.
constexpr long rgb(long r, long g, long b) { return r + 256 * g + 65536 * b; }

struct Cell {
    int index;
    long color;
};

// Row by row from the top, column by column from the left.
constexpr Cell Grid[Rows][Columns] = {
    {{0, rgb(0, 0, 0)}, {9, rgb(128, 0, 0)}, {14, rgb(128, 64, 0)}, {19, rgb(128, 128, 0)},
     {24, rgb(0, 128, 0)}, {29, rgb(0, 128, 128)}, {34, rgb(0, 0, 128)}, {39, rgb(128, 0, 128)}},
    {{2, rgb(128, 128, 128)}, {8, rgb(192, 0, 0)}, {13, rgb(192, 64, 0)}, {18, rgb(192, 192, 0)},
     {23, rgb(0, 192, 0)}, {28, rgb(0, 192, 192)}, {33, rgb(0, 0, 192)}, {38, rgb(192, 0, 192)}},
    {{3, rgb(192, 192, 192)}, {7, rgb(255, 0, 0)}, {12, rgb(255, 128, 0)}, {17, rgb(255, 255, 0)},
     {22, rgb(0, 255, 0)}, {27, rgb(0, 255, 255)}, {32, rgb(0, 0, 255)}, {37, rgb(255, 0, 255)}},
    {{4, rgb(224, 224, 224)}, {6, rgb(255, 128, 128)}, {11, rgb(255, 192, 128)}, {16, rgb(255, 255, 128)},
     {21, rgb(128, 255, 128)}, {26, rgb(128, 255, 255)}, {31, rgb(128, 128, 255)}, {36, rgb(255, 128, 255)}},
    {{5, rgb(255, 255, 255)}, {1, rgb(255, 192, 192)}, {10, rgb(255, 224, 192)}, {15, rgb(255, 255, 192)},
     {20, rgb(192, 255, 192)}, {25, rgb(192, 255, 255)}, {30, rgb(192, 192, 255)}, {35, rgb(255, 192, 255)}},
};

// Each index 0..39 appears exactly once in the grid, so every slot of the table is written; a slot
// left unwritten would stay 0, which is black.
std::array<long, Count> byIndex()
{
    std::array<long, Count> colors{};
    for (const auto &row : Grid)
        for (const Cell &cell : row)
            colors[static_cast<std::size_t>(cell.index)] = cell.color;
    return colors;
}

} // namespace

const std::array<long, Count> &Colors()
{
    // The function-local static is built on the first call only; C++ makes that first
    // initialisation thread-safe.
    static const std::array<long, Count> colors = byIndex();
    return colors;
}

int At(int row, int column)
{
    if (row < 0 || row >= Rows || column < 0 || column >= Columns)
        return -1;
    // Out-of-range positions give -1; At(0, 1) gives 9, the dark red.
    return Grid[row][column].index;
}

int FirstOfColor(long color)
{
    // Pure red, 255, is found at index 7; a colour not in the grid gives -1.
    for (int i = 0; i < Count; ++i)
        if (Colors()[static_cast<std::size_t>(i)] == color)
            return i;
    return -1;
}

} // namespace colorswatches
