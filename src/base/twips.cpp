/*
 * Converts twip measures to pixels at the screen's logical resolution. Each conversion asks the
 * platform's screen metrics for the dpi of its own axis, so a rectangle's left and width follow
 * the horizontal dpi and its top and height the vertical one.
 */
#include "base/twips.h"

#include "platform/screen_metrics.h"

#include <cmath>

namespace app {

namespace {
constexpr double TwipsPerInch = 1440.0;

double dpi(bool horizontal)
{
    const platform::ScreenMetrics screen = platform::screenMetrics();
    return horizontal ? screen.dpiX : screen.dpiY;
}

// The result is twips × dpi / 1440, rounded with halves away from zero. At 96 dpi, 1440 twips give
// 96 pixels and 15 twips give exactly 1.
int pixels(double twips, bool horizontal) { return static_cast<int>(std::lround(twips * dpi(horizontal) / TwipsPerInch)); }
} // namespace

double logicalDpiX() { return dpi(true); }
double logicalDpiY() { return dpi(false); }

int twipsToPixelsX(double twips) { return pixels(twips, true); }
int twipsToPixelsY(double twips) { return pixels(twips, false); }
QSize twipsSize(double width, double height) { return {twipsToPixelsX(width), twipsToPixelsY(height)}; }
QRect twipsRect(double left, double top, double width, double height)
{
    return {QPoint(twipsToPixelsX(left), twipsToPixelsY(top)), twipsSize(width, height)};
}

} // namespace app
