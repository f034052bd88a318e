/*
 * Converts twips, at 1440 per inch, into pixels at the primary screen's logical DPI, separately
 * for each axis. When there is no screen, or it reports a DPI of 0 or less, 96 DPI is used.
 */
#include "app/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace app {

namespace {
constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackDpi = 96.0;

double dpi(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FallbackDpi;
    const double d = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return d > 0 ? d : FallbackDpi;
}

// At 96 DPI, 1440 twips gives 96 pixels and 15 twips gives 1; lround rounds halves away from zero,
// so 7 twips (0.47) gives 0.
int pixels(double twips, bool horizontal) { return static_cast<int>(std::lround(twips * dpi(horizontal) / TwipsPerInch)); }
} // namespace

double logicalDpiX() { return dpi(true); }
double logicalDpiY() { return dpi(false); }

int twipsToPixelsX(double twips) { return pixels(twips, true); }
int twipsToPixelsY(double twips) { return pixels(twips, false); }
QSize twipsSize(double width, double height) { return {twipsToPixelsX(width), twipsToPixelsY(height)}; }
QRect twipsRect(double left, double top, double width, double height)
{
    // Each value is converted on its own, so the right edge is left plus converted width, not
    // converted (left + width).
    return {QPoint(twipsToPixelsX(left), twipsToPixelsY(top)), twipsSize(width, height)};
}

} // namespace app
