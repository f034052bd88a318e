#pragma once
// Drawing straight into the pixels under a raster painter, for what the
// magnified view draws by the thousand and whose pixels are known exactly:
// one-pixel lines and opaque rectangles. Each sets the pixels the raster
// engine would, without the engine's per-call cost; a line is stepped only
// where it crosses the clip, where the engine steps it to the device's edge.

#include <QPointF>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <optional>

class QPainter;

class DirectPixels
{
public:
    // The painter's pixels when it draws on a 32-bit image through a
    // whole-pixel translation, by plain source-over at full opacity, without
    // antialiasing, within a system clip of at most one rectangle; nothing
    // otherwise. Painter coordinates are taken with no world transform.
    static std::optional<DirectPixels> of(QPainter &painter);

    // A rectangle in painter coordinates as device pixels within the image
    // and the system clip.
    QRect clipped(const QRect &area) const;
    // Fills a rectangle given in device pixels (already clipped) with an
    // opaque colour.
    void fill(const QRect &device, QRgb colour);
    // A one-pixel line with round caps from a to b (painter coordinates), as
    // the engine draws it with a cosmetic pen, set only within `clip` (device
    // pixels, already clipped).
    void line(QPointF a, QPointF b, const QRect &clip, QRgb colour);

private:
    DirectPixels() = default;

    std::uint32_t *m_bits = nullptr;
    std::int64_t m_stride = 0; // pixels a row
    QPoint m_offset;           // painter to device
    QRect m_device;            // the image
    QRect m_clip;              // the system clip within the image
};
