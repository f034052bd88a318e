#pragma once
// The primary screen as the windows see it: work area, size and logical
// pixels per inch. Asked afresh at every call; tests put a fixed screen in place.

#include <QRect>
#include <QSize>

#include <optional>

namespace platform {

struct ScreenMetrics {
    QRect workArea;     // pixels: the desktop less panels and docks
    QSize screenSize;   // pixels: the whole primary screen
    double dpiX = 96.0; // logical pixels per inch
    double dpiY = 96.0;

    // 1440 twips make an inch.
    double twipsPerPixelX() const { return 1440.0 / dpiX; }
    double twipsPerPixelY() const { return 1440.0 / dpiY; }
};

// The primary screen, or the screen a test put in place. Without a screen:
// an empty work area at 96 pixels per inch.
ScreenMetrics screenMetrics();

// Puts a fixed screen in place for the lifetime of the object.
class ScopedScreenMetrics
{
public:
    explicit ScopedScreenMetrics(const ScreenMetrics &metrics);
    ~ScopedScreenMetrics();
    ScopedScreenMetrics(const ScopedScreenMetrics &) = delete;
    ScopedScreenMetrics &operator=(const ScopedScreenMetrics &) = delete;

private:
    std::optional<ScreenMetrics> m_previous;
};

} // namespace platform
