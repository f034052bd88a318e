#pragma once
// Colour numbers as the settings and the prompt keep them: red + 256 green +
// 65536 blue.

#include <QColor>

namespace platform {

inline QColor colorFromNumber(long number)
{
    return {static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
            static_cast<int>((number >> 16) & 0xFF)};
}

inline long colorNumber(const QColor &color)
{
    return static_cast<long>(color.red()) + 256L * color.green() + 65536L * color.blue();
}

} // namespace platform
