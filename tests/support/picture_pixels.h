#pragma once
// Reading what a TracePicture shows: its pixels in an image, and where a
// colour lies among them.

#include "trace/trace_picture.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace testsupport
{

// The picture painted into an image of its size; outside `exposed` (when
// given) the image keeps `fill`.
inline QImage render(const TracePicture &picture, QRect exposed = QRect(), QColor fill = Qt::magenta)
{
    QImage image(picture.pixelSize(), QImage::Format_RGB32);
    image.fill(fill);
    QPainter painter(&image);
    picture.paint(painter, exposed.isNull() ? QRect(QPoint(0, 0), picture.pixelSize()) : exposed);
    return image;
}

// The bounding box of the pixels of one colour.
inline QRect extent(const QImage &image, QColor colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

inline int countOf(const QImage &image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

inline int countNotOf(const QImage &image, QColor colour)
{
    return image.width() * image.height() - countOf(image, colour);
}

// True when a pixel of the colour lies within one pixel of (x, y).
inline bool near(const QImage &image, double x, double y, QColor colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixelColor(qRound(x) + dx, qRound(y) + dy) == colour)
                return true;
    return false;
}

// The first `most` places, row by row, where two images of one size differ.
inline std::vector<QPoint> differences(const QImage &a, const QImage &b, std::size_t most = 3)
{
    std::vector<QPoint> found;
    for (int y = 0; y < a.height() && found.size() < most; ++y)
        for (int x = 0; x < a.width() && found.size() < most; ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                found.emplace_back(x, y);
    return found;
}

} // namespace testsupport
