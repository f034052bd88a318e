/*
 * Gives the primary screen's work area, size and logical pixels per inch, asked of Qt at each
 * call, unless a ScopedScreenMetrics object has fixed them; such objects nest, each putting back
 * what was fixed before it.
 */
#include "platform/screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

namespace {
std::optional<ScreenMetrics> &fixedMetrics()
{
    static std::optional<ScreenMetrics> metrics;
    return metrics;
}
} // namespace

ScreenMetrics screenMetrics()
{
    if (fixedMetrics())
        return *fixedMetrics();
    ScreenMetrics metrics;
    // Without a QGuiApplication (none, or only a QCoreApplication) the cast fails, so no screen is
    // asked.
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen)
        return metrics;
    metrics.workArea = screen->availableGeometry();
    metrics.screenSize = screen->geometry().size();
    // A dpi of zero or below keeps 96, so twipsPerPixelX never divides by zero.
    if (screen->logicalDotsPerInchX() > 0)
        metrics.dpiX = screen->logicalDotsPerInchX();
    if (screen->logicalDotsPerInchY() > 0)
        metrics.dpiY = screen->logicalDotsPerInchY();
    return metrics;
}

ScopedScreenMetrics::ScopedScreenMetrics(const ScreenMetrics &metrics) : m_previous(fixedMetrics())
{
    fixedMetrics() = metrics;
}

ScopedScreenMetrics::~ScopedScreenMetrics()
{
    fixedMetrics() = m_previous;
}

} // namespace platform
