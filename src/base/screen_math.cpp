/*
 * Twip arithmetic with no window behind it. axisFlags, resizeRatios and scaleControl form the
 * resize path: choose the edges, compute current over saved ratios, then scale a saved geometry.
 * The remaining functions turn the screen's work area into twips and derive window positions from
 * it. Rounding to whole twips goes through whole.
 */
#include "base/screen_math.h"

#include "base/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace screenmath {

namespace {
// Rounds to a whole number, halves to even, held in 32 bits.
int whole(double value)
{
    // Halves go to even, so 2.5 gives 2. The clamp holds values beyond int at its limits instead
    // of letting them wrap.
    const long long r = numtext::roundToInteger(value);
    return static_cast<int>(
        std::clamp<long long>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

AxisFlags axisFlags(const QString &tag)
{
    // Upper-casing makes "@lt" equal to "@LT". A letter counts wherever it stands, and any flag it
    // does not name turns off: "@LT" scales left and top only.
    const QString flags = tag.toUpper();
    if (!flags.startsWith(QLatin1Char('@')))
        return {};
    return {flags.contains(QLatin1Char('L')), flags.contains(QLatin1Char('T')),
            flags.contains(QLatin1Char('W')), flags.contains(QLatin1Char('H'))};
}

std::optional<Ratios> resizeRatios(double currentWidth, double currentHeight, int savedWidth, int savedHeight)
{
    if (savedWidth == 0 || savedHeight == 0)
        return std::nullopt;
    // Example: a current width of 1200 over a saved 800 gives horizontal 1.5. Vertical comes
    // first, as the struct orders it.
    return Ratios{currentHeight / savedHeight, currentWidth / savedWidth};
}

ScaledGeometry scaleControl(SavedGeometry &saved, bool onTabControl, double currentLeft,
                            const AxisFlags &flags, const Ratios &ratios)
{
    ScaledGeometry out;
    double left = saved.Left * ratios.horizontal;
    if (onTabControl) {
        if (currentLeft < 0) {
            // Example with saved Left 1000 and ratio 1.5: saved becomes -74000 and left becomes
            // 1000 * 1.5 - 75000 = -73500. Only the visible part is scaled; the offset is not.
            if (saved.Left >= 0)
                saved.Left -= HiddenTabOffset;
            left = (saved.Left + static_cast<double>(HiddenTabOffset)) * ratios.horizontal - HiddenTabOffset;
        } else {
            // When the control is visible again, -74000 + 75000 brings the saved Left back to
            // 1000.
            if (saved.Left < 0)
                saved.Left += HiddenTabOffset;
            left = saved.Left * ratios.horizontal;
        }
    }
    if (flags.left)
        out.left = left;
    if (flags.top)
        out.top = saved.Top * ratios.vertical;
    if (flags.width)
        out.width = saved.Width * ratios.horizontal;
    if (flags.height)
        out.height = saved.Height * ratios.vertical;
    return out;
}

float fontRatio(int screenDpi)
{
    if (screenDpi <= 0)
        return 1.0f;
    // Example: 120 dpi gives 0.8, and 96 dpi gives 1.
    return 96.0f / static_cast<float>(screenDpi);
}

FontSize scaledFontSize(float points, float ratio)
{
    // Example with ratio 0.8: 8 points becomes Small Fonts at 7.5, while 10 points scales to 8.
    if (ratio < 1.0f && points <= 8.0f)
        return {true, points - 0.5f};
    return {false, points * ratio};
}

WorkArea workAreaTwips(const platform::ScreenMetrics &screen)
{
    const QRect &r = screen.workArea;
    const double tx = screen.twipsPerPixelX();
    const double ty = screen.twipsPerPixelY();
    // Right and bottom edges lie just outside the area, as x + width.
    return {whole(r.x() * tx), whole(r.y() * ty), whole((r.x() + r.width()) * tx),
            whole((r.y() + r.height()) * ty)};
}

Point centerFormPosition(const WorkArea &area, double windowWidth, double windowHeight, float moveUpDn)
{
    // Example: bottom 9000, moveUpDn 1 and height 3000 give |4500 - 1500| = 3000. The absolute
    // value turns a negative result positive rather than clamping it.
    int y = whole(std::fabs(area.bottom / 2.0 * moveUpDn - windowHeight / 2));
    int x = whole(std::fabs(area.right / 2.0 - windowWidth / 2));
    if (y < area.top)
        y = area.top;
    // This bottom check runs after the top check, so it wins for a window taller than the area.
    if (area.bottom - windowHeight < y)
        y = whole(area.bottom - windowHeight);
    // x is kept from going left of the area, but nothing stops it passing the right edge.
    if (x < area.left)
        x = area.left;
    return {x, y};
}

int hCenterLeft(const WorkArea &area, double objectWidth)
{
    return whole(area.right / 2.0 - objectWidth / 2);
}

TwipsRect fitScreenPlacement(const platform::ScreenMetrics &screen, float percent)
{
    // Every edge, position included, is multiplied by the fraction: 50 halves them all.
    const float p = std::min(percent, 100.0f) / 100.0f;
    const QRect &r = screen.workArea;
    const double tx = screen.twipsPerPixelX();
    const double ty = screen.twipsPerPixelY();
    return {r.x() * tx * p, r.y() * ty * p, (r.x() + r.width()) * tx * p, (r.y() + r.height()) * ty * p};
}

bool fitScreenCentres(float percent)
{
    return std::min(percent, 100.0f) / 100.0f < 1.0f;
}

Span vFitScreenSpan(const WorkArea &area, bool useFullScreen)
{
    int top = area.top;
    // Example: a work area with top 0 gives start 250 and length bottom - 250.
    if (!useFullScreen && top == 0)
        top = 250;
    return {static_cast<double>(top), static_cast<double>(area.bottom - top)};
}

Span hFitScreenSpan(const platform::ScreenMetrics &screen)
{
    const QRect &r = screen.workArea;
    const double tx = screen.twipsPerPixelX();
    return {r.x() * tx, r.width() * tx};
}

} // namespace screenmath
