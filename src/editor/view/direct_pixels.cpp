#include "editor/view/direct_pixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace
{

// Division rounding down or up, for a positive divisor.
std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    return a >= 0 ? (a + b - 1) / b : -(-a / b);
}

bool wholePixels(double v)
{
    return std::isfinite(v) && v == std::trunc(v) && std::abs(v) < 1e6;
}

// Cuts the ends to lo..hi along one axis (u), moving them along the line on
// the other (v). False when nothing is left.
bool cutAlong(double &u1, double &v1, double &u2, double &v2, double lo, double hi)
{
    if (u1 < lo) {
        if (u2 <= lo)
            return false;
        v1 += (v2 - v1) / (u2 - u1) * (lo - u1);
        u1 = lo;
    } else if (u1 > hi) {
        if (u2 >= hi)
            return false;
        v1 += (v2 - v1) / (u2 - u1) * (hi - u1);
        u1 = hi;
    }
    if (u2 < lo) {
        v2 += (v2 - v1) / (u2 - u1) * (lo - u2);
        u2 = lo;
    } else if (u2 > hi) {
        v2 += (v2 - v1) / (u2 - u1) * (hi - u2);
        u2 = hi;
    }
    return true;
}

// Cuts the segment to just outside the device, first across, then down, as
// the engine does before it steps a line (the pixels depend on where the ends
// are cut). False when nothing is left.
bool cutToDevice(double &x1, double &y1, double &x2, double &y2, const QRect &device)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    return cutAlong(x1, y1, x2, y2, device.left() - 1, device.right() + 2) &&
           cutAlong(y1, x1, y2, x2, device.top() - 1, device.bottom() + 2);
}

} // namespace

std::optional<DirectPixels> DirectPixels::of(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return std::nullopt;
    const auto *image = static_cast<const QImage *>(engine->paintDevice());
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxTranslate || !wholePixels(device.dx()) || !wholePixels(device.dy()))
        return std::nullopt;
    if (painter.opacity() != 1.0 || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
        painter.testRenderHint(QPainter::Antialiasing))
        return std::nullopt;
    const QRegion system = engine->systemClip();
    if (system.rectCount() > 1)
        return std::nullopt;
    DirectPixels pixels;
    // The engine draws into the image's own buffer: no copy is made here.
    pixels.m_bits = reinterpret_cast<std::uint32_t *>(const_cast<uchar *>(image->constBits()));
    pixels.m_stride = image->bytesPerLine() / 4;
    pixels.m_offset = QPoint(int(device.dx()), int(device.dy()));
    pixels.m_device = image->rect();
    pixels.m_clip = system.isEmpty() ? pixels.m_device : pixels.m_device & system.boundingRect();
    return pixels;
}

QRect DirectPixels::clipped(const QRect &area) const
{
    return area.translated(m_offset) & m_clip;
}

void DirectPixels::fill(const QRect &device, QRgb colour)
{
    const QRect r = device & m_clip;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        std::uint32_t *row = m_bits + y * m_stride;
        std::fill(row + r.left(), row + r.right() + 1, colour);
    }
}

// The engine's aliased cosmetic line: the ends, cut to the device, in 1/64
// pixel (truncated); the line is steep when it spans more rows than columns.
// Along the major axis each end reaches half a pixel further (round caps) and
// the pixels run from the rounded start to before the rounded end; across it
// the place is kept in 1/65536 pixel and stepped by a fixed increment.
void DirectPixels::line(QPointF a, QPointF b, const QRect &clip, QRgb colour)
{
    const QRect r = clip & m_clip;
    if (r.isEmpty())
        return;
    if (a == b) { // the engine draws one point
        const double x = a.x() + m_offset.x(), y = a.y() + m_offset.y();
        if (x > r.left() - 1 && x < r.right() + 1 && y > r.top() - 1 && y < r.bottom() + 1) {
            const QPoint at(qRound(x), qRound(y));
            if (r.contains(at))
                m_bits[at.y() * m_stride + at.x()] = colour;
        }
        return;
    }
    double ax = a.x() + m_offset.x(), ay = a.y() + m_offset.y();
    double bx = b.x() + m_offset.x(), by = b.y() + m_offset.y();
    if (!cutToDevice(ax, ay, bx, by, m_device))
        return;
    int x1 = int(ax * 64), y1 = int(ay * 64), x2 = int(bx * 64), y2 = int(by * 64);
    const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!steep) { // step along x: swap the axes and swap them back when setting
        std::swap(x1, y1);
        std::swap(x2, y2);
        if (x1 == x2 && y1 == y2)
            return;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int inc = int(std::int64_t(x2 - x1) * 65536 / (y2 - y1));
    y1 -= 32;
    y2 += 32;
    const int first = (y1 + 32) >> 6, end = (y2 + 32) >> 6;
    if (first == end)
        return;
    const std::int64_t start =
        std::int64_t(x1) * 1024 - (inc >> 1) + ((first * 64 + (inc > 0 ? 32 : 0) - y1) * inc >> 6);
    // Steps k = 0.. from `first` whose place across, (start + k inc) >> 16,
    // lies within the clip across: an interval, as the place moves one way.
    const std::int64_t low = std::int64_t(steep ? r.left() : r.top()) * 65536 - start;
    const std::int64_t high = (std::int64_t(steep ? r.right() : r.bottom()) + 1) * 65536 - 1 - start;
    std::int64_t kFrom = std::int64_t(steep ? r.top() : r.left()) - first,
                 kTo = std::int64_t(end) - 1 - first;
    kTo = std::min(kTo, std::int64_t(steep ? r.bottom() : r.right()) - first);
    if (inc == 0) {
        if (low > 0 || high < 0)
            return;
    } else if (inc > 0) {
        kFrom = std::max(kFrom, ceilDiv(low, inc));
        kTo = std::min(kTo, floorDiv(high, inc));
    } else {
        kFrom = std::max(kFrom, ceilDiv(-high, -std::int64_t(inc)));
        kTo = std::min(kTo, floorDiv(-low, -std::int64_t(inc)));
    }
    kFrom = std::max<std::int64_t>(kFrom, 0);
    std::int64_t at = start + kFrom * inc;
    if (steep) {
        std::uint32_t *row = m_bits + (first + kFrom) * m_stride;
        for (std::int64_t k = kFrom; k <= kTo; ++k, at += inc, row += m_stride)
            row[at >> 16] = colour;
    } else {
        for (std::int64_t k = kFrom; k <= kTo; ++k, at += inc)
            m_bits[(at >> 16) * m_stride + first + k] = colour;
    }
}
