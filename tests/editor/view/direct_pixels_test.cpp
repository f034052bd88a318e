/*
 * Tests DirectPixels, which sets a line's pixels straight into the image a painter draws on,
 * against QPainter stroking the same cosmetic one-pixel round-capped line. drawnByPainter and
 * drawnDirectly start from the same white image, translation and clip, and
 * testsupport::differences lists every pixel where the two disagree. The second test lists painter
 * and image settings under which DirectPixels::of must hand out nothing, plus a plain case where
 * it must succeed.
 */
#include "editor/view/direct_pixels.h"

#include "support/picture_pixels.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace
{

// The one colour both drawings use, so any stray or missing pixel shows as a difference.
constexpr QRgb Ink = 0xff2040c0;

QImage blank(QImage::Format format)
{
    // Filled white so that pixels neither drawing touches compare equal.
    QImage image(120, 90, format);
    image.fill(Qt::white);
    return image;
}

struct Placing {
    QPoint offset; // the painter's translation, as a widget's place in its window
    QRect clip;    // painter coordinates
};

QImage drawnByPainter(QImage::Format format, const Placing &at, const QLineF &line)
{
    QImage image = blank(format);
    QPainter p(&image);
    p.translate(at.offset);
    // The clip is set after the translation, so it is in painter coordinates, the same ones
    // drawnDirectly passes to clipped().
    p.setClipRect(at.clip);
    QPen pen(QColor::fromRgb(Ink), 1);
    // A cosmetic pen stays one device pixel wide whatever the transform.
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(line);
    return image;
}

QImage drawnDirectly(QImage::Format format, const Placing &at, const QLineF &line)
{
    QImage image = blank(format);
    QPainter p(&image);
    p.translate(at.offset);
    // Read after the translation so the offset is part of what DirectPixels sees. Every format and
    // placing used here is one it must accept.
    std::optional<DirectPixels> pixels = DirectPixels::of(p);
    EXPECT_TRUE(pixels);
    if (pixels)
        pixels->line(line.p1(), line.p2(), pixels->clipped(at.clip), Ink);
    return image;
}

TEST(DirectPixels, LinesSetThePixelsTheRasterEngineWould)
{
    // Hand-picked lines (level, upright, diagonal, shorter than a pixel, of no
    // length, on pixel centres and edges, ends far outside the image) and a
    // seeded spread of random ones, some with one end thousands of pixels out.
    std::vector<QLineF> lines = {
        {10, 20, 100, 20},        {10.5, 20.5, 100.5, 20.5},
        {40, 5, 40, 85},          {40.5, 5, 40.5, 85},
        {5, 5, 85, 85},           {85, 5, 5, 85},
        {30.2, 40.6, 30.9, 40.7}, {50, 50, 50, 50},
        {50.4, 50.4, 50.4, 50.4}, {60, 45, 16444, 3000},
        {60, 45, -9000, -40000},  {-20, 95, 140, -10},
        {12.3, 8.7, 81.1, 55.2},  {81.1, 55.2, 12.3, 8.7},
        {0, 0, 119, 89},          {119.5, 0, 0, 89.5},
        {70, 60, 70 + 1e-13, 60}, {-0.4, 10.2, -0.4, 10.2},
        {119.6, 30, 119.6, 30},
    };
    // A fixed seed keeps the random lines the same from run to run.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> near(-30, 150), far(-40000, 40000);
    for (int i = 0; i < 600; ++i) {
        const double x1 = near(random), y1 = near(random);
        // When i is a multiple of 3, the second end comes from the far range, up to 40000 pixels
        // outside the image.
        lines.emplace_back(x1, y1, i % 3 ? near(random) : far(random), i % 3 ? near(random) : far(random));
    }
    // One unmoved placing clipped to the whole image, and two offset ones whose clips reach past
    // the image's edges.
    const Placing placings[] = {
        {{0, 0}, {0, 0, 120, 90}}, {{17, -6}, {-3, 20, 70, 45}}, {{-40, 25}, {45, -10, 90, 60}}};
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
        for (const Placing &at : placings)
            for (const QLineF &line : lines) {
                const std::vector<QPoint> wrong = testsupport::differences(drawnByPainter(format, at, line),
                                                                           drawnDirectly(format, at, line));
                // Stops at the first line that differs and reports its first wrong pixel.
                ASSERT_TRUE(wrong.empty())
                    << "line " << line.x1() << "," << line.y1() << " to " << line.x2() << "," << line.y2()
                    << " offset " << at.offset.x() << "," << at.offset.y() << " format " << int(format)
                    << ": pixel " << wrong.front().x() << "," << wrong.front().y();
            }
}

TEST(DirectPixels, OnlyWhereTheEngineWouldDrawTheSame)
{
    // Each of these changes what the engine draws: nothing is handed out.
    struct Case {
        const char *name;
        QImage::Format format;
        std::function<void(QPainter &)> set;
    };
    // Each case changes one thing from the accepted setup: a format other than RGB32 or
    // premultiplied ARGB32, a scale, a half-pixel shift, antialiasing, opacity or a composition
    // mode.
    const Case refused[] = {
        {"unpremultiplied image", QImage::Format_ARGB32, [](QPainter &) {}},
        {"16-bit image", QImage::Format_RGB16, [](QPainter &) {}},
        {"scaled", QImage::Format_RGB32, [](QPainter &p) { p.scale(2, 2); }},
        {"half-pixel translation", QImage::Format_RGB32, [](QPainter &p) { p.translate(0.5, 0); }},
        {"antialiased", QImage::Format_RGB32, [](QPainter &p) { p.setRenderHint(QPainter::Antialiasing); }},
        {"translucent", QImage::Format_RGB32, [](QPainter &p) { p.setOpacity(0.5); }},
        {"other composition", QImage::Format_RGB32,
         [](QPainter &p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
    };
    for (const Case &c : refused) {
        QImage image = blank(c.format);
        QPainter p(&image);
        c.set(p);
        EXPECT_FALSE(DirectPixels::of(p)) << c.name;
    }
    // The control case: an untouched painter on RGB32 is accepted, so each refusal above comes
    // from its one change.
    QImage image = blank(QImage::Format_RGB32);
    QPainter p(&image);
    EXPECT_TRUE(DirectPixels::of(p));
}

} // namespace
