/*
 * Records drawings as pixel-space commands and replays them onto a painter. drawLine converts its
 * endpoints through transform() when called, so a later scale change does not move lines already
 * drawn; draw() stores the transform with its painting. paint() replays only commands whose padded
 * bounds meet the exposed area. changedSince compares two pictures command by command to find the
 * pixel areas a repaint must cover.
 */
#include "trace/trace_picture.h"

#include "base/twips.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr double MmPerInch = 25.4;
}

TracePicture::TracePicture(const QSize &pixels, double dpiX, double dpiY) : m_pixels(pixels)
{
    // A non-positive resolution falls back to the screen only here; setResolution later ignores
    // such values and keeps the old ones.
    m_dpiX = dpiX > 0 ? dpiX : app::logicalDpiX();
    m_dpiY = dpiY > 0 ? dpiY : app::logicalDpiY();
}

void TracePicture::setPixelSize(const QSize &pixels) { m_pixels = pixels; }

void TracePicture::setResolution(double dpiX, double dpiY)
{
    if (dpiX > 0)
        m_dpiX = dpiX;
    if (dpiY > 0)
        m_dpiY = dpiY;
}

double TracePicture::widthMm() const { return m_pixels.width() / m_dpiX * MmPerInch; }
double TracePicture::heightMm() const { return m_pixels.height() / m_dpiY * MmPerInch; }

void TracePicture::setScaleMode(ScaleMode mode)
{
    // Freezing the current extent keeps the picture where it is. Example: switching from
    // Millimetres to User keeps the millimetre width and height, with origin 0,0, as the user
    // scale.
    if (mode == ScaleMode::User) {
        m_left = scaleLeft();
        m_top = scaleTop();
        m_width = scaleWidth();
        m_height = scaleHeight();
    }
    m_mode = mode;
}

bool TracePicture::setScale(double left, double top, double right, double bottom)
{
    const double width = right - left;
    const double height = bottom - top;
    // A zero or non-finite extent would make transform() divide by zero or yield NaN, so the scale
    // is left untouched.
    if (width == 0 || height == 0 || !std::isfinite(width) || !std::isfinite(height) || !std::isfinite(left) ||
        !std::isfinite(top))
        return false;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    m_mode = ScaleMode::User;
    return true;
}

double TracePicture::scaleLeft() const { return m_mode == ScaleMode::User ? m_left : 0; }
double TracePicture::scaleTop() const { return m_mode == ScaleMode::User ? m_top : 0; }

double TracePicture::scaleExtent(bool horizontal) const
{
    switch (m_mode) {
    case ScaleMode::User:
        return horizontal ? m_width : m_height;
    case ScaleMode::Millimetres:
        return horizontal ? widthMm() : heightMm();
    case ScaleMode::Pixels:
        break;
    }
    // Pixels mode measures in pixels, so transform() is the identity unless the pixel size is
    // empty.
    return horizontal ? m_pixels.width() : m_pixels.height();
}

QTransform TracePicture::transform() const
{
    const double w = scaleWidth(), h = scaleHeight();
    // A zero extent, such as an empty picture in Pixels or Millimetres mode, gives a zero scale
    // instead of a division by zero. Example: a user scale from 0 to 200 across 400 pixels gives
    // sx 2, and a left of 50 gives a translation of -100.
    const double sx = w != 0 ? m_pixels.width() / w : 0;
    const double sy = h != 0 ? m_pixels.height() / h : 0;
    return {sx, 0, 0, sy, -scaleLeft() * sx, -scaleTop() * sy};
}

QPen TracePicture::pen(const QColor &color) const
{
    // An outline draws thousands of lines in a few colours: they share one pen each.
    if (m_lastPen.style() == Qt::SolidLine && m_lastPen.color() == color && m_lastPen.width() == m_drawWidth)
        return m_lastPen;
    QPen p(color, m_drawWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setCosmetic(true);
    m_lastPen = p;
    return p;
}

void TracePicture::clear() { m_commands.clear(); }

void TracePicture::drawLine(const QPointF &from, const QPointF &to, const QColor &color)
{
    Command c;
    c.line = QLineF(toPixels(from), toPixels(to));
    c.pen = pen(color);
    // Half the pen width covers the stroke and its round caps; one pixel more leaves room for
    // rounding when the box becomes an exposed rectangle.
    const double margin = m_drawWidth / 2.0 + 1;
    c.bounds = QRectF(c.line.p1(), c.line.p2()).normalized().adjusted(-margin, -margin, margin, margin);
    m_commands.push_back(std::move(c));
}

void TracePicture::draw(const QRectF &bounds, Painting painting)
{
    if (!painting)
        return;
    Command c;
    c.transform = transform();
    c.pen = pen(m_foreColor);
    c.painting = std::move(painting);
    const double margin = m_drawWidth / 2.0 + 1;
    // The bounds are in current units, so they are mapped with the same transform the painting
    // will run under.
    c.bounds = c.transform.mapRect(bounds.normalized()).adjusted(-margin, -margin, margin, margin);
    m_commands.push_back(std::move(c));
}

void TracePicture::refresh() const
{
    if (m_refresh)
        m_refresh();
}

void TracePicture::paint(QPainter &painter, const QRect &exposed) const
{
    painter.save();
    painter.setClipRect(exposed, Qt::IntersectClip);
    painter.fillRect(exposed, m_backColor);
    const QRectF area(exposed);
    for (const Command &c : m_commands) {
        // A command whose padded bounds miss the exposed area is skipped, so a painting's bounds
        // must cover all it draws.
        if (!c.bounds.intersects(area))
            continue;
        painter.setPen(c.pen);
        painter.setBrush(Qt::NoBrush);
        if (!c.painting) {
            // A stroke without length is a round dot as wide as its pen.
            if (c.line.p1() == c.line.p2())
                painter.drawPoint(c.line.p1());
            else
                painter.drawLine(c.line);
            continue;
        }
        painter.save();
        // The painting's transform is combined with the painter's own, so the painting draws in
        // current units.
        painter.setTransform(c.transform, true);
        c.painting(painter);
        painter.restore();
    }
    painter.restore();
}

std::vector<QRect> TracePicture::changedSince(const TracePicture &earlier, std::size_t limit) const
{
    const QRect whole(QPoint(0, 0), m_pixels);
    // A different size, background or command count leaves no index-by-index comparison to make,
    // so the whole picture is repainted.
    if (m_pixels != earlier.m_pixels || m_backColor != earlier.m_backColor ||
        m_commands.size() != earlier.m_commands.size())
        return {whole};
    std::vector<QRect> changed;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < m_commands.size(); ++i) {
        const Command &now = m_commands[i], &before = earlier.m_commands[i];
        // A painting's output cannot be compared, so a painting at either index forces a full
        // repaint.
        if (now.painting || before.painting)
            return {whole};
        if (now.line == before.line && now.pen == before.pen)
            continue;
        if (++differing > limit)
            return {whole};
        // Both places are marked, clipped to the picture: the old one to erase the line, the new
        // one to draw it. Example: with limit 2, a third differing line returns the whole picture.
        for (const QRectF &bounds : {before.bounds, now.bounds}) {
            const QRect area = bounds.toAlignedRect() & whole;
            if (!area.isEmpty())
                changed.push_back(area);
        }
    }
    return changed;
}
