#pragma once
// Lens photos made at test time: outlines drawn in millimetres (circles,
// ellipses, rounded rectangles, notched discs, regular polygons), photographed
// clean or blurred and noisy, and the drawn truth to measure an import
// against: its measures and its radius on each ray.

#include "trace/trace_measure.h"

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace testsupport
{

// A lens outline in millimetres about its centre (Y down, as in a picture).
struct LensShape {
    const char *name;
    std::vector<QPointF> points;
};

inline std::vector<QPointF> turned(std::vector<QPointF> points, double degrees)
{
    const double a = degrees * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    for (QPointF &p : points)
        p = QPointF(c * p.x() - s * p.y(), s * p.x() + c * p.y());
    return points;
}

// A rounded rectangle of `width` x `height` mm with corners of `corner` mm
// (a corner of half the height is a slot, of half both sides an ellipse
// scaled from a circle).
inline std::vector<QPointF> roundedRectangle(double width, double height, double corner)
{
    std::vector<QPointF> points;
    const double hx = width / 2 - corner, hy = height / 2 - corner;
    constexpr int PerCorner = 900;
    for (int q = 0; q < 4; ++q) {
        const double sx = (q == 0 || q == 3) ? 1 : -1, sy = q < 2 ? 1 : -1;
        for (int k = 0; k <= PerCorner; ++k) {
            const double a = (q * 90 + 90.0 * k / PerCorner) * std::numbers::pi / 180;
            points.emplace_back(sx * hx + corner * std::cos(a), sy * hy + corner * std::sin(a));
        }
    }
    return points;
}

inline std::vector<QPointF> ellipse(double width, double height)
{
    std::vector<QPointF> points;
    for (int k = 0; k < 3600; ++k) {
        const double a = k * std::numbers::pi / 1800;
        points.emplace_back(width / 2 * std::cos(a), height / 2 * std::sin(a));
    }
    return points;
}

// The outline joining radii of `radii` mm, evenly spaced counter-clockwise
// from the right, with straight lines: a packet's few points drawn as a lens.
inline std::vector<QPointF> joinedRadii(const std::vector<double> &radii)
{
    std::vector<QPointF> points;
    for (std::size_t k = 0; k < radii.size(); ++k) {
        const double a = 2 * std::numbers::pi * double(k) / double(radii.size());
        points.emplace_back(radii[k] * std::cos(a), -radii[k] * std::sin(a));
    }
    return points;
}

// A regular polygon of `corners` corners, `acrossCorners` mm across them
// (twice the distance of a corner from the middle), a corner at `degrees`
// (counter-clockwise from the right, as the rays count).
inline std::vector<QPointF> regularPolygon(double acrossCorners, int corners, double degrees = 0)
{
    return turned(joinedRadii(std::vector<double>(std::size_t(corners), acrossCorners / 2)), -degrees);
}

// A disc of `diameter` mm with a square-cornered notch `width` mm wide and
// `depth` mm deep at its rim (its bottom straight, its walls parallel to its
// middle line), the notch's middle at `degrees` (counter-clockwise from the
// right, as the rays count).
inline std::vector<QPointF> notchedDisc(double diameter, double width, double depth, double degrees)
{
    const double r = diameter / 2, half = width / 2, wall = std::asin(half / r);
    const double a = degrees * std::numbers::pi / 180;
    const QPointF middle(std::cos(a), -std::sin(a)), side(std::sin(a), std::cos(a));
    std::vector<QPointF> points;
    constexpr int Steps = 3600;
    for (int k = 0; k <= Steps; ++k) {
        const double t = wall + (2 * std::numbers::pi - 2 * wall) * k / Steps;
        points.push_back(r * std::cos(t) * middle + r * std::sin(t) * side);
    }
    points.push_back((r - depth) * middle - half * side);
    points.push_back((r - depth) * middle + half * side);
    return points;
}

// The middle of the outline's box: the centre an import measures from.
inline QPointF boxCentre(const std::vector<QPointF> &points)
{
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const QPointF &p : points) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    return {(minX + maxX) / 2, (minY + maxY) / 2};
}

// Where the ray from `centre` at `radians` (counter-clockwise, Y down) leaves
// the outline: its farthest crossing.
inline double radiusOnRay(const std::vector<QPointF> &points, QPointF centre, double radians)
{
    const QPointF d(std::cos(radians), -std::sin(radians));
    double farthest = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF p = points[i] - centre, e = points[(i + 1) % points.size()] - points[i];
        const double den = d.x() * e.y() - d.y() * e.x();
        if (std::fabs(den) < 1e-15)
            continue;
        const double t = (p.x() * e.y() - p.y() * e.x()) / den, u = (p.x() * d.y() - p.y() * d.x()) / den;
        if (u >= -1e-12 && u <= 1 + 1e-12) // a ray through a corner meets both its sides there
            farthest = std::max(farthest, t);
    }
    return farthest;
}

struct Measures {
    double a = 0, b = 0, c = 0, ed = 0;
};

// The measures of the drawn outline itself: box, perimeter, twice the
// largest distance from the middle of its box.
inline Measures truthOf(const std::vector<QPointF> &points)
{
    Measures m;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9, largest = 0;
    const QPointF centre = boxCentre(points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPointF &p = points[i], &q = points[(i + 1) % points.size()];
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
        largest = std::max(largest, std::hypot(p.x() - centre.x(), p.y() - centre.y()));
        m.c += std::hypot(q.x() - p.x(), q.y() - p.y());
    }
    m.a = maxX - minX;
    m.b = maxY - minY;
    m.ed = 2 * largest;
    return m;
}

// The measures of evenly spaced radii in millimetres, as the shape editor takes them.
inline Measures measuresOfRadii(const std::vector<double> &radii)
{
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    mod_Quarn_NewOMAcode::MeasureTrace(0, radii, {}, a, b, c, ed, eda);
    return {a[0], b[0], c[0], ed[0]};
}

// Flat noise from a fixed seed: gray levels 0 to 36, the same tile for
// every picture.
inline const QImage &noiseTile()
{
    static const QImage tile = [] {
        QImage image(512, 512, QImage::Format_Grayscale8);
        std::mt19937 random(84);
        std::uniform_int_distribution<int> flat(0, 36);
        for (int y = 0; y < image.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < image.width(); ++x)
                line[x] = uchar(flat(random));
        }
        return image;
    }();
    return tile;
}

// Where a photo places the centre of its outline: off its middle and off the pixel grid.
inline QPointF photoCentre(const QImage &photo) { return {photo.width() / 2.0 + 7.3, photo.height() / 2.0 - 4.6}; }

// A gray photo of a lens, 188 on 60: `shape` drawn at `dotsPerInch`, its
// centre a little off the picture's middle and off the pixel grid. A noisy
// photo is blurred (drawn 16 times over a 4 x 4 grid of offsets, the quartile
// middles of a normal spread of 1.4 pixels) and carries flat noise of up to
// 18 gray levels either way, `noiseLayers` times over (each adds another 18
// either way); `span` is the lens's step over the ground.
inline QImage photograph(const std::vector<QPointF> &shape, double dotsPerInch, bool noisy, int span = 128,
                         int noiseLayers = 1)
{
    constexpr int Ground = 60, Noise = 18;
    const double perMm = dotsPerInch / 25.4;
    const Measures box = truthOf(shape);
    const int w = int(std::ceil(box.a * perMm)) + 100, h = int(std::ceil(box.b * perMm)) + 100;
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(noisy ? Ground - Noise * noiseLayers : Ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Plus);
    painter.setPen(Qt::NoPen);
    QPolygonF polygon;
    const QPointF centre = photoCentre(image);
    for (const QPointF &p : shape)
        polygon << centre + p * perMm;
    if (noisy) {
        painter.setBrush(QColor(span / 16, span / 16, span / 16));
        for (double dx : {-1.150, -0.319, 0.319, 1.150})
            for (double dy : {-1.150, -0.319, 0.319, 1.150})
                painter.drawPolygon(polygon.translated(1.4 * dx, 1.4 * dy));
        const QImage &tile = noiseTile();
        for (int layer = 0; layer < noiseLayers; ++layer)
            for (int y = -layer * 57; y < h; y += tile.height())
                for (int x = -layer * 97; x < w; x += tile.width())
                    painter.drawImage(x, y, tile);
    } else {
        painter.setBrush(QColor(span, span, span));
        painter.drawPolygon(polygon);
    }
    painter.end();
    return image;
}

// Dark specks of 3 x 3 pixels at the ground's gray in the lens of a photo of
// `shape`, 6 pixels inside its edge on 12 rays: dust, or noise a search takes
// for the edge.
inline void speckle(QImage &photo, const std::vector<QPointF> &shape, double dotsPerInch)
{
    const double perMm = dotsPerInch / 25.4;
    const QPointF centre = boxCentre(shape);
    QPainter painter(&photo);
    for (int k = 0; k < 12; ++k) {
        const double a = (k * 30 + 7) * std::numbers::pi / 180;
        const double r = radiusOnRay(shape, centre, a) * perMm - 6;
        const QPointF at = photoCentre(photo) + centre * perMm + r * QPointF(std::cos(a), -std::sin(a));
        painter.fillRect(QRectF(at.x() - 1.5, at.y() - 1.5, 3, 3), QColor(60, 60, 60));
    }
}

} // namespace testsupport
