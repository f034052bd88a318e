#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "editor/features/edge_finish_segments.h"
#include "editor/view/editor_painting.h"
#include "editor/view/handle_layout.h"
#include "editor/view/trace_measures.h"
#include "support/fake_shape_editor.h"
#include "support/picture_pixels.h"
#include "support/test_support.h"
#include "trace/trace_picture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace
{

using mod_Quarn_Config::colorFromNumber;

bool near(QColor a, QColor b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

const QColor Blue = colorFromNumber(16711680);
const QColor Green = colorFromNumber(65280);
const QColor Magenta = colorFromNumber(16711935);

// A 400 x 400 picture at 4 pixels per millimetre (100 mm a side); the trace
// picture the window keeps, fed by the measuring routines.
class TracePaintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        s.TraceRadii = std::vector<double>(400, 25);
        host.bevelColour = [this](double x1, double y1, double x2, double y2) {
            QString edge;
            return int(::GetBevelColorEdgeAndIndex(s, 0, 0, x1, y1, x2, y2, edge));
        };
    }

    QImage draw()
    {
        DrawTraceInBackGround(s, host);
        if (!host.paintedTraces.empty())
            PaintTraceDrawing(picture, host.paintedTraces.back());
        DrawShelfInBackGround(s, host);
        if (!host.paintedShelves.empty())
            PaintShelfDrawing(picture, host.paintedShelves.back());
        return testsupport::render(picture, QRect(), Qt::gray);
    }

    // Pixels of `colour` in row y between x0 and x1.
    static int countInRow(const QImage &image, int y, int x0, int x1, QColor colour)
    {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += near(image.pixelColor(x, y), colour) ? 1 : 0;
        return n;
    }

    testsupport::FreshSettings settings;
    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
    TracePicture picture{QSize(400, 400), 101.6, 101.6};
};

TEST_F(TracePaintingTest, BoxFollowsTheMillimetreScaleAndTheBias)
{
    struct Case {
        double hBias;
        int left, right; // box columns
    };
    for (const Case c : {Case{1.0, 100, 300}, Case{1.1, 90, 310}}) {
        SCOPED_TRACE(c.hBias);
        app::HBias = c.hBias;
        host.paintedTraces.clear();
        const QImage image = draw();
        // Box columns at the quarter height, outside the circle.
        for (int x : {c.left, c.right})
            EXPECT_TRUE(near(image.pixelColor(x - 1, 120), Blue) || near(image.pixelColor(x, 120), Blue)) << x;
        EXPECT_FALSE(near(image.pixelColor(c.left - 3, 120), Blue));
        EXPECT_FALSE(near(image.pixelColor(c.right + 3, 120), Blue));
        // The box's top row lies at 25 mm whatever the horizontal bias.
        EXPECT_TRUE(near(image.pixelColor(c.left + 5, 100), Blue));
        EXPECT_NEAR(app::ScreenPixelsPerMmX, 4 * c.hBias, 1e-9);
    }
}

TEST_F(TracePaintingTest, CentreCrossSpansThePicture)
{
    const QImage image = draw();
    for (QPoint p : {QPoint(1, 200), QPoint(398, 200), QPoint(200, 1), QPoint(200, 398)})
        EXPECT_TRUE(near(image.pixelColor(p), Blue)) << p.x() << "," << p.y();
}

TEST_F(TracePaintingTest, SegmentsColourTheOutlineByEdgeType)
{
    const QImage plain = draw();
    // 45 degrees up and down: (270.7, 129.3) and (270.7, 270.7).
    EXPECT_TRUE(near(plain.pixelColor(270, 129), Blue));
    EXPECT_TRUE(near(plain.pixelColor(270, 270), Blue));

    s.EdgeFinishSegments = EmptySegmentList();
    s.EdgeFinishSegments.append(EdgeFinishSegment{QStringLiteral("R"), QStringLiteral("1"), 0, 180});
    s.EdgeFinishSegments.append(EdgeFinishSegment{QStringLiteral("R"), QStringLiteral("3"), 180, 360});
    const QImage coloured = draw();
    EXPECT_TRUE(near(coloured.pixelColor(270, 129), Green));
    EXPECT_TRUE(near(coloured.pixelColor(129, 129), Green));
    EXPECT_TRUE(near(coloured.pixelColor(270, 270), Magenta));
    EXPECT_TRUE(near(coloured.pixelColor(129, 270), Magenta));
}

TEST_F(TracePaintingTest, LineIsWiderOnTheMagnifiedTab)
{
    // Row 150 crosses the outline near 30 degrees, away from box and cross.
    const int narrow = countInRow(draw(), 150, 275, 300, Blue);
    host.tab2 = 1;
    const int wide = countInRow(draw(), 150, 275, 300, Blue);
    EXPECT_GE(narrow, 2);
    EXPECT_GT(wide, narrow);
}

TEST_F(TracePaintingTest, ShelfLeavesItsGapsEmpty)
{
    s.ShelfRadii = std::vector<double>(400, 20);
    std::fill(s.ShelfRadii.begin() + 50, s.ShelfRadii.begin() + 81, 0.0);
    const QColor shelf = colorFromNumber(mod_Quarn_Config::GetShelfColor());
    const QImage image = draw();
    // Point 150 at 135 degrees is drawn; point 65 at 58.5 degrees lies in the gap.
    EXPECT_TRUE(near(image.pixelColor(143, 143), shelf));
    EXPECT_FALSE(near(image.pixelColor(242, 132), shelf));
    EXPECT_FALSE(near(image.pixelColor(241, 131), shelf));
}

TEST_F(TracePaintingTest, TwoPointTraceKeepsThePreviousPicture)
{
    const QImage before = draw();
    s.TraceRadii = {30, 30};
    EXPECT_EQ(draw(), before);
}

TEST_F(TracePaintingTest, OverviewIsThePictureScaledWithItsMarks)
{
    draw();
    const QSize small(360, 360);
    QImage overview = OverviewImage(picture, small);
    ASSERT_EQ(overview.size(), small);
    // The box's left column at 100 becomes 90.
    EXPECT_TRUE(near(overview.pixelColor(90, 108), Blue, 80));
    EXPECT_FALSE(near(overview.pixelColor(80, 108), Blue, 80));

    OverviewMarks marks;
    marks.SelectShapeSmall = {20, 20, 100, 60, true};
    marks.HLineSmall = {200, 300, 340, 300, 0, 1, true, 0};
    marks.VLineSmall = {270, 250, 270, 350, 0, 1, true, 0};
    {
        QPainter p(&overview);
        PaintOverviewMarks(p, marks);
    }
    const QColor yellow = colorFromNumber(65535);
    int yellowOnBorder = 0;
    for (int x = 20; x <= 120; ++x)
        yellowOnBorder += near(overview.pixelColor(x, 20), yellow, 10) ? 1 : 0;
    EXPECT_GT(yellowOnBorder, 20);
    EXPECT_LT(yellowOnBorder, 100); // dotted, not solid
    EXPECT_TRUE(near(overview.pixelColor(230, 300), Qt::white, 10));
    EXPECT_TRUE(near(overview.pixelColor(270, 340), Qt::white, 10));

    marks = OverviewMarks{};
    QImage hidden = OverviewImage(picture, small);
    const QImage copy = hidden;
    {
        QPainter p(&hidden);
        PaintOverviewMarks(p, marks);
    }
    EXPECT_EQ(hidden, copy);
}

// The kept overview repaints only the changed lines, yet every image is the
// one a whole new rendering gives.
TEST_F(TracePaintingTest, KeptOverviewMatchesAWholeRenderingAfterEveryEdit)
{
    s.TraceRadii = std::vector<double>(120, 25);
    const QSize small(360, 360);
    OverviewRenderer kept;
    const std::function<void()> edits[] = {
        [] {},
        [this] { s.TraceRadii[10] = 27; },                      // one point out
        [this] { s.TraceRadii[10] = 25; },                      // and back
        [this] { s.TraceRadii[0] = s.TraceRadii[1] = 31; },     // across the seam, the box grows
        [this] {                                                // a bevel recolours a run of lines
            s.EdgeFinishSegments = EmptySegmentList();
            s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 30, 90});
        },
        [this] { s.ShelfRadii = std::vector<double>(120, 23); }, // a shelf appears
        [this] { s.TraceRadii.push_back(25); },                 // another point count
        [this] { for (double &r : s.TraceRadii) r += 1; },      // everything moves
    };
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        edits[i]();
        draw();
        EXPECT_EQ(kept.image(picture, small), OverviewImage(picture, small)) << "edit " << i;
    }
}

// Each target pixel is the average of its footprint: a flat colour stays
// exactly itself, fractional footprints share their edge pixels by area.
TEST(AreaScaleTest, AveragesEachFootprint)
{
    const quint32 black = 0xff000000, white = 0xffffffff, grey = 0xff336699;
    struct Case {
        std::vector<quint32> source; // one row
        int width, height, targetWidth, targetHeight;
        std::vector<int> reds; // of the target's first row
    };
    const Case cases[] = {
        {{grey}, 7, 5, 3, 2, {0x33, 0x33, 0x33}},
        {{black, white, black, white}, 4, 1, 2, 1, {128, 128}},
        {{black, white, black}, 3, 1, 2, 1, {85, 85}},
        {{black, white, black, white, white}, 5, 3, 5, 3, {0, 255, 0, 255, 255}},
        {{white, black}, 2, 1, 4, 1, {255, 255, 0, 0}},
    };
    for (const Case &c : cases) {
        QImage source(c.width, c.height, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                source.setPixel(x, y, c.source[std::size_t(x) % c.source.size()]);
        QImage target(c.targetWidth, c.targetHeight, QImage::Format_ARGB32_Premultiplied);
        target.fill(Qt::red);
        AreaScale(source, target, target.rect());
        for (int x = 0; x < c.targetWidth; ++x) {
            EXPECT_EQ(qRed(target.pixel(x, 0)), c.reds[std::size_t(x)]) << c.width << " to " << c.targetWidth << " x " << x;
            EXPECT_EQ(qAlpha(target.pixel(x, c.targetHeight - 1)), 255);
        }
    }
}

// 12 points of 20 mm on a 1000 x 1000 magnified picture at 10 pixels per mm.
class MagnifiedPaintingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        app::HBias = app::VBias = 1.0;
        s.MagnifiedWidth = s.MagnifiedHeight = 1000;
        s.LifeSizeScale = 10.0 / 1.5;
        s.ViewScale = 10;
        s.TraceRadii = std::vector<double>(12, 20);
    }

    QImage paint(QRect exposed = QRect(0, 0, 1000, 1000))
    {
        QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        PaintMagnified(p, exposed, 1.0, 1.0, 16777215, layers, grid, layout);
        return image;
    }

    void layOut()
    {
        DrawTraceHandles(s, host, layout, options);
        DrawShelfHandles(s, layout, options);
    }

    testsupport::FreshSettings settings;
    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
    HandleLayout layout;
    HandleOptions options;
    MagnifiedLayers layers;
    GridLayout grid;
};

TEST_F(MagnifiedPaintingTest, HandlesAndLinesFollowZoomAndBoxes)
{
    // Point 3 at (500, 300): its handle's border, its radius line at (500, 400)
    // and the circumference line from point 2 (600, 326.8) to it.
    const QPoint handleBorder(500, 295), radius(500, 400), circumference(550, 313);
    struct Case {
        const char *name;
        bool lifeSize, hideCircumference, hideRadius;
        bool handle, radiusLine, circumferenceLine;
    };
    const Case cases[] = {
        {"magnified", false, false, false, true, true, true},
        {"life size", true, false, false, false, false, true},
        {"no radius lines", false, false, true, true, false, true},
        {"no circumference lines", false, true, false, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        options.AtLifeSize = c.lifeSize;
        options.HideCircumferenceLines = c.hideCircumference;
        options.HideRadiusLines = c.hideRadius;
        layOut();
        const QImage image = paint();
        const QColor blue = Blue; // no edge-finish segments
        bool border = false; // antialiased: a pale blue across two rows
        for (int dy = -2; dy <= 2; ++dy)
            border = border || near(image.pixelColor(handleBorder + QPoint(0, dy)), blue, 110);
        EXPECT_EQ(border, c.handle);
        EXPECT_EQ(near(image.pixelColor(radius), Green) || near(image.pixelColor(radius - QPoint(1, 0)), Green),
                  c.radiusLine);
        EXPECT_EQ(near(image.pixelColor(circumference), blue), c.circumferenceLine);
    }
}

TEST_F(MagnifiedPaintingTest, ShelfHandlesAreFilledInTheShelfColour)
{
    s.ShelfRadii = std::vector<double>(12, 15);
    layOut();
    // Shelf point 3 at (500, 350), its handle one pixel right and below.
    const QImage image = paint();
    EXPECT_TRUE(near(image.pixelColor(504, 352), colorFromNumber(mod_Quarn_Config::GetShelfColor())));
}

TEST_F(MagnifiedPaintingTest, HandlesLookLikeTheCirclesTheyStandFor)
{
    // A handle alone, at whole and fractional places and at two device pixel
    // ratios, against an antialiased circle drawn straight onto the picture.
    struct Case {
        double left, top, size;
        bool filled;
        qreal ratio;
    };
    const Case cases[] = {{40, 30, 10, false, 1},      {40.3, 30.7, 10, false, 1}, {40.96, 30.02, 10, true, 1},
                          {40.5, 30.25, 10, false, 2}, {40.6, 30.1, 12.5, true, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " ratio " << c.ratio);
        HandleShape handle{c.left, c.top, c.size, c.size, 65280, 255, true, 1};
        layout = HandleLayout();
        layout.TLine[0].Visible = layout.TRLine[0].Visible = false;
        (c.filled ? layout.sPointshape : layout.Pointshape)[0] = handle;
        const auto picture = [&] {
            QImage image(int(100 * c.ratio), int(80 * c.ratio), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::white);
            return image;
        };
        QImage stamped = picture(), drawn = picture();
        {
            QPainter p(&stamped);
            PaintMagnified(p, QRect(0, 0, 100, 80), 1.0, 1.0, -1, layers, grid, layout);
        }
        {
            QPainter p(&drawn);
            p.setRenderHint(QPainter::Antialiasing);
            if (c.filled) {
                p.setPen(Qt::NoPen);
                p.setBrush(colorFromNumber(255));
            } else {
                QPen pen(colorFromNumber(65280), 1);
                pen.setCosmetic(true);
                p.setPen(pen);
            }
            p.drawEllipse(QRectF(c.left, c.top, c.size, c.size));
        }
        int painted = 0, worst = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = stamped.pixelColor(x, y), b = drawn.pixelColor(x, y);
                painted += b != Qt::white ? 1 : 0;
                worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                                  std::abs(a.blue() - b.blue())});
            }
        EXPECT_GT(painted, 20);
        EXPECT_LE(worst, 48); // within a 32nd of a pixel of where the circle stands
    }
}

TEST_F(MagnifiedPaintingTest, WideLinesCoverWhatTheRasterEngineWould)
{
    // A circumference line alone against the same line stroked by QPainter
    // with a round-ended pen: at most a pixel or two where an edge passes
    // exactly through pixel centres.
    struct Case {
        QLineF line;
        int width;
    };
    const Case cases[] = {
        {{20, 30, 70, 30}, 3},         {{20, 30.5, 70, 30.5}, 3},   {{40, 10, 40, 60}, 3},
        {{40.5, 10, 40.5, 60}, 2},     {{12.3, 8.7, 81.1, 55.2}, 3}, {{81.1, 55.2, 12.3, 8.7}, 2},
        {{30.2, 40.6, 31.1, 40.9}, 3}, {{50.4, 50.4, 50.4, 50.4}, 3}, {{60.25, 20.75, 20.5, 64.1}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.x1() << "," << c.line.y1() << " to " << c.line.x2() << ","
                                        << c.line.y2() << " width " << c.width);
        layout = HandleLayout();
        layout.Pointshape[0].Visible = layout.TRLine[0].Visible = false;
        layout.TLine[0] = {c.line.x1(), c.line.y1(), c.line.x2(), c.line.y2(), 255, c.width, true, 1};
        QImage filled(100, 80, QImage::Format_ARGB32_Premultiplied), stroked = filled;
        filled.fill(Qt::white);
        stroked.fill(Qt::white);
        {
            QPainter p(&filled);
            PaintMagnified(p, QRect(0, 0, 100, 80), 1.0, 1.0, -1, layers, grid, layout);
        }
        {
            QPainter p(&stroked);
            QPen pen(colorFromNumber(255), c.width);
            pen.setCosmetic(true);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(c.line);
        }
        int painted = 0, different = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 100; ++x) {
                painted += stroked.pixel(x, y) != filled.pixel(0, 0) ? 1 : 0;
                different += stroked.pixel(x, y) != filled.pixel(x, y) ? 1 : 0;
            }
        EXPECT_EQ(painted > 0, c.line.length() > 0); // the engine leaves out a line of no length
        EXPECT_LE(different, 2);
    }
}

TEST_F(MagnifiedPaintingTest, DrawnStraightIntoTheImageAsThePainterDrawsIt)
{
    // A dense outline with its shelf and the cross-hair, painted with one
    // exposed rectangle and no clip of the painter's own (one-pixel lines and
    // wide lines set straight into the image's pixels) and again under a clip
    // (all drawn by QPainter): the same pixels, for the whole picture and for
    // parts of it.
    s.TraceRadii.resize(2400);
    s.ShelfRadii.resize(2400);
    for (std::size_t i = 0; i < 2400; ++i) {
        s.TraceRadii[i] = 40 + 3 * std::cos(double(i) / 190);
        s.ShelfRadii[i] = i % 400 < 40 ? 0 : 37 + 2 * std::sin(double(i) / 70);
    }
    s.ViewScale = 7.3;
    layOut();
    layout.HLine = {480, 300.5, 520, 300.5, 0, 1, true, 0};
    layout.VLine = {500.5, 280, 500.5, 320, 0, 1, true, 0};
    for (const QRect exposed : {QRect(0, 0, 1000, 1000), QRect(433, 471, 180, 150), QRect(700, 80, 260, 400)}) {
        SCOPED_TRACE(testing::Message() << exposed.x() << "," << exposed.y());
        QImage direct(1000, 1000, QImage::Format_ARGB32_Premultiplied), drawn = direct;
        for (QImage *image : {&direct, &drawn}) {
            image->fill(Qt::transparent);
            QPainter p(image);
            if (image == &drawn)
                p.setClipRect(image->rect());
            PaintMagnified(p, exposed, 1.0, 1.0, 16777215, layers, grid, layout);
        }
        const std::vector<QPoint> wrong = testsupport::differences(direct, drawn);
        EXPECT_TRUE(wrong.empty()) << "pixel " << wrong.front().x() << "," << wrong.front().y();
    }
}

TEST_F(MagnifiedPaintingTest, SameRayKeepsEveryPixelOutsideTheMovedSpan)
{
    // Radius lines from the centre along level, upright, diagonal and other
    // directions, the second longer or shorter and its end off by rounding
    // noise. Where SameRay holds, the two rays painted alone differ in no
    // pixel outside the span between their ends: what the repaint relies on.
    const auto rayAlone = [&](const LayoutLine &ray) {
        layout = HandleLayout();
        layout.Pointshape[0].Visible = layout.TLine[0].Visible = false;
        layout.TRLine[0] = ray;
        QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        PaintMagnified(p, image.rect(), 1.0, 1.0, -1, layers, grid, layout);
        return image;
    };
    int same = 0, apart = 0;
    for (const double degrees : {0.0, 90.0, 180.0, 270.0, 45.0, 135.0, 30.0, 211.7})
        for (const double noise : {0.0, 4e-11, -4e-11, 3e-13})
            for (const auto &[from, to] : {std::pair{210.0, 330.0}, std::pair{330.0, 205.5}}) {
                const double a = degrees * M_PI / 180, c = std::cos(a), s = -std::sin(a);
                const LayoutLine before{500, 500, 500 + from * c, 500 + from * s, 65280, 1, true, 7};
                const LayoutLine after{500, 500, 500 + to * c + noise, 500 + to * s - noise, 65280, 1, true, 7};
                if (!SameRay(before, after)) {
                    ++apart;
                    continue;
                }
                ++same;
                const QImage first = rayAlone(before), second = rayAlone(after);
                const QRect span = QRectF(QPointF(before.X2, before.Y2), QPointF(after.X2, after.Y2))
                                       .normalized()
                                       .toAlignedRect()
                                       .adjusted(-5, -5, 5, 5);
                for (const QPoint &at : testsupport::differences(first, second, 1000))
                    ASSERT_TRUE(span.contains(at)) << degrees << " degrees, noise " << noise << ": pixel "
                                                   << at.x() << "," << at.y();
            }
    EXPECT_GT(same, 40);
    // A different start, colour or direction is another ray.
    const LayoutLine ray{500, 500, 700, 400, 255, 1, true, 3};
    EXPECT_TRUE(SameRay(ray, {500, 500, 900, 300, 255, 1, true, 3}));
    EXPECT_FALSE(SameRay(ray, {500, 501, 900, 300, 255, 1, true, 3}));
    EXPECT_FALSE(SameRay(ray, {500, 500, 900, 300, 65280, 1, true, 3}));
    EXPECT_FALSE(SameRay(ray, {500, 500, 900, 301, 255, 1, true, 3}));
    EXPECT_FALSE(SameRay(ray, {500, 500, 300, 600, 255, 1, true, 3}));
    EXPECT_FALSE(SameRay(ray, {500, 500, 900, 300, 255, 1, false, 3}));
}

TEST_F(MagnifiedPaintingTest, LayersPaintInOrderAndOnlyWhereExposed)
{
    PaintElement under;
    under.Shape = PaintElement::Kind::Rectangle;
    under.Rect = QRectF(100, 100, 50, 50);
    under.FillColour = 255;
    PaintElement over = under;
    over.Rect = QRectF(120, 120, 50, 50);
    over.FillColour = 65280;
    layers.Overlay = {under};
    layers.Drills = {over};
    PaintElement far = under;
    far.Rect = QRectF(800, 800, 50, 50);
    layers.Overlay.push_back(far);
    grid.GridLine[0] = {100, 145, 200, 145, 16711680, 1, true, 0}; // over the overlay, under the drills
    grid.GridLine.push_back({100, 600, 200, 600, 16711680, 1, false, 0});
    layers.SelectShape = {90, 90, 100, 100, true};

    QImage image = paint();
    EXPECT_TRUE(near(image.pixelColor(110, 110), colorFromNumber(255)));
    EXPECT_TRUE(near(image.pixelColor(130, 130), Green)); // drills above the overlay
    EXPECT_TRUE(near(image.pixelColor(110, 145), Blue));
    EXPECT_TRUE(near(image.pixelColor(130, 145), Green));
    EXPECT_FALSE(near(image.pixelColor(150, 600), Blue)); // hidden
    EXPECT_TRUE(near(image.pixelColor(820, 820), colorFromNumber(255)));
    int dots = 0;
    for (int y = 91; y < 110; ++y)
        dots += near(image.pixelColor(90, y), Qt::black, 60) ? 1 : 0;
    EXPECT_GT(dots, 3);
    EXPECT_LT(dots, 19);

    // A small exposed region: nothing is painted outside it.
    image = paint(QRect(100, 100, 40, 40));
    EXPECT_TRUE(near(image.pixelColor(110, 110), colorFromNumber(255)));
    EXPECT_EQ(image.pixelColor(820, 820).alpha(), 0);
    EXPECT_EQ(image.pixelColor(160, 160).alpha(), 0);
}

TEST_F(MagnifiedPaintingTest, SelectedSegmentHandlesStandAtItsAnglesInItsColour)
{
    // A groove from 90 to 180 degrees: axis lines 22 mm (220 units) up and left
    // of the centre, magenta, with markers at their ends; none without a selection.
    s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("3"), 90, 180});
    s.SelectedSegment = 1;
    layOut();
    DrawThisBevelHandle(s, host, layers.Segment);
    QImage image = paint();
    const QColor magenta = colorFromNumber(16711935);
    EXPECT_TRUE(near(image.pixelColor(501, 380), magenta));  // start axis, above the outline
    EXPECT_TRUE(near(image.pixelColor(380, 500), magenta));  // end axis, left of it
    EXPECT_TRUE(near(image.pixelColor(500 - 4, 280), magenta)); // start marker beside the line's end
    EXPECT_FALSE(near(image.pixelColor(620, 500), magenta));

    s.SelectedSegment = 0;
    DrawThisBevelHandle(s, host, layers.Segment);
    image = paint();
    EXPECT_FALSE(near(image.pixelColor(501, 380), magenta));
    EXPECT_FALSE(near(image.pixelColor(500 - 4, 280), magenta));
}

TEST_F(MagnifiedPaintingTest, RepaintOfTheChangedRegionGivesTheFullPicture)
{
    // Each change, repainted only in the region MagnifiedRepaint hands out over
    // the picture as it was, must give the picture painted whole afterwards.
    struct Case {
        const char *name;
        std::size_t points;
        std::function<void()> change;
    };
    const auto moveTrace = [&](std::size_t p, double r) {
        s.TraceRadii[p] = r;
        DrawThisTraceHandle(s, host, layout, options, int(p), true);
    };
    const Case cases[] = {
        {"trace point out", 12, [&] { moveTrace(3, 26); }},
        {"trace point in, closing line", 12, [&] { moveTrace(0, 14.5); }},
        {"last trace point", 12, [&] { moveTrace(11, 23); }},
        {"shelf point", 12,
         [&] {
             s.ShelfRadii[4] = 17.3;
             DrawThisShelfHandle(s, host, layout, options, 4, true);
         }},
        {"shelf point into a gap", 12,
         [&] {
             s.ShelfRadii[6] = 0;
             DrawThisShelfHandle(s, host, layout, options, 6, true);
         }},
        {"point turned as well", 12,
         [&] {
             s.TraceAngles = std::vector<double>(12, 0);
             for (std::size_t i = 0; i < 12; ++i)
                 s.TraceAngles[i] = 30.0 * double(i);
             s.TraceAngles[5] = 140;
             moveTrace(5, 21);
         }},
        {"dense outline, many points", 2400,
         [&] {
             for (std::size_t p = 7; p < 2400; p += 97)
                 moveTrace(p, 40 + double(p % 5) * 0.37);
         }},
        {"points dragged far along their rays", 2400,
         [&] {
             for (std::size_t p = 31; p < 2400; p += 211)
                 moveTrace(p, 45.3 - double(p % 3) * 0.9);
         }},
        {"cross-hair and selection box", 12,
         [&] {
             layout.HLine = {480, 300, 520, 300, 0, 1, true, 0};
             layout.VLine = {500, 280, 500, 320, 0, 1, true, 0};
             s.SelectShape = {200, 220, 150, 90, true};
         }},
        {"segment handles", 12,
         [&] {
             s.SelectedSegment = 1;
             DrawThisBevelHandle(s, host, layers.Segment);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s = ShapeEditorState();
        s.MagnifiedWidth = s.MagnifiedHeight = 1000;
        s.LifeSizeScale = 10.0 / 1.5;
        s.ViewScale = 10;
        s.TraceRadii = std::vector<double>(c.points, c.points > 12 ? 40 : 20);
        s.ShelfRadii = std::vector<double>(c.points, c.points > 12 ? 38 : 15);
        s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 20, 75});
        layout = HandleLayout();
        layers.Segment = SegmentHandles();
        layOut();
        MagnifiedRepaint repaint;
        ASSERT_FALSE(repaint.Take(layout, layers.Segment, s.SelectShape, 1.0, 1.0)); // first: everything
        layers.SelectShape = s.SelectShape;
        QImage picture = paint();

        c.change();
        layers.SelectShape = s.SelectShape;
        const std::optional<QRegion> region = repaint.Take(layout, layers.Segment, s.SelectShape, 1.0, 1.0);
        ASSERT_TRUE(region);
        EXPECT_FALSE(region->isEmpty());
        {
            QPainter p(&picture);
            PaintMagnified(p, *region, 1.0, 1.0, 16777215, layers, grid, layout);
        }
        const std::vector<QPoint> wrong = testsupport::differences(picture, paint());
        EXPECT_TRUE(wrong.empty()) << "pixel " << wrong.front().x() << "," << wrong.front().y();
        long area = 0;
        for (const QRect &r : *region)
            area += long(r.width()) * r.height();
        EXPECT_LT(area, 1000L * 1000 / 10);
        // Nothing changed since: nothing to repaint; a full layout: everything.
        const std::optional<QRegion> again = repaint.Take(layout, layers.Segment, s.SelectShape, 1.0, 1.0);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->isEmpty());
        DrawTraceHandles(s, host, layout, options);
        EXPECT_FALSE(repaint.Take(layout, layers.Segment, s.SelectShape, 1.0, 1.0));
    }
}

TEST_F(MagnifiedPaintingTest, ElementIndexFollowsZoomsRelayoutsAndPointCounts)
{
    // After each change the picture is painted in small tiles, each looking
    // up only the elements near it; then the view is brought up to date as the
    // window does it (the changed region, or everything after a full layout),
    // and tiled again. All must equal the picture painted whole from a copy of
    // the layout whose index is thrown away. Moving every point leaves too
    // much for the index to follow: the first tile after it and the whole
    // picture go over every element, the other tiles rebuild the index.
    const auto reference = [&] {
        const HandleLayout copy = layout;
        copy.Grid.invalidate();
        QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        PaintMagnified(p, QRect(0, 0, 1000, 1000), 1.0, 1.0, 16777215, layers, grid, copy);
        return image;
    };
    const auto tiled = [&] {
        QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        for (int y = 0; y < 1000; y += 100)
            for (int x = 0; x < 1000; x += 100)
                PaintMagnified(p, QRect(x, y, 100, 100), 1.0, 1.0, 16777215, layers, grid, layout);
        return image;
    };
    const auto moveTrace = [&](std::size_t p, double r) {
        s.TraceRadii[p] = r;
        DrawThisTraceHandle(s, host, layout, options, int(p), true);
    };
    const auto moveAll = [&](double r) {
        for (std::size_t p = 0; p < s.TraceRadii.size(); ++p)
            moveTrace(p, r + double(p % 3));
    };
    const auto resize = [&](std::size_t points) {
        s.TraceRadii.resize(points, 20);
        s.ShelfRadii.resize(points, 15);
        layOut();
    };
    const struct {
        const char *name;
        std::function<void()> change;
    } steps[] = {
        {"point moved across the picture", [&] { moveTrace(3, 45); }},
        {"moved on", [&] { moveTrace(3, 48); }},
        {"zoomed in",
         [&] {
             s.ViewScale = 14;
             layOut();
         }},
        {"moved after the zoom", [&] { moveTrace(9, 30); }},
        {"points added", [&] { resize(16); }},
        {"new point moved", [&] { moveTrace(15, 33); }},
        {"points removed", [&] { resize(8); }},
        {"last point moved", [&] { moveTrace(7, 12); }},
        {"shelf points moved, placed apart from the full layout's whole pixels",
         [&] {
             for (int p = 0; p < 8; ++p) {
                 s.ShelfRadii[std::size_t(p)] = 15.5;
                 DrawThisShelfHandle(s, host, layout, options, p, true);
             }
         }},
        {"every point moved", [&] { moveAll(26); }},
        {"every point moved again", [&] { moveAll(23); }},
        {"one point moved after them", [&] { moveTrace(2, 31); }},
    };
    s.ShelfRadii = std::vector<double>(12, 15);
    layOut();
    MagnifiedRepaint repaint;
    repaint.Take(layout, layers.Segment, s.SelectShape, 1.0, 1.0);
    QImage view = paint();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const QImage expected = reference();
        EXPECT_TRUE(tiled() == expected);
        const std::optional<QRegion> region = repaint.Take(layout, layers.Segment, s.SelectShape, 1.0, 1.0);
        QPainter p(&view);
        PaintMagnified(p, region ? *region : QRegion(0, 0, 1000, 1000), 1.0, 1.0, 16777215, layers, grid,
                       layout);
        p.end();
        EXPECT_TRUE(view == expected);
        EXPECT_TRUE(tiled() == expected);
    }
}

// The cross-hair in black or white, whichever stands out from the background
// colour (white over a picture); the selection box in black dots on white, so
// that it shows over a dark scan and a white photo alike.
TEST_F(MagnifiedPaintingTest, CrossHairAndSelectionBoxStandOutFromTheBackground)
{
    layout.HLine = {100, 100, 140, 100, 0, 1, true, 0};
    layout.VLine = {120, 80, 120, 120, 0, 1, true, 0};
    layers.SelectShape = {300, 300, 100, 60, true};
    const struct {
        int back; // -1: a picture of the ground colour behind the drawing
        QColor ground, mark;
    } cases[] = {{0, Qt::black, Qt::white},         {16777215, Qt::white, Qt::black},
                 {0x202060, Qt::black, Qt::white},  {0xC0E0E0, Qt::white, Qt::black},
                 {-1, Qt::black, Qt::white},        {-1, Qt::white, Qt::white}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.back);
        SCOPED_TRACE(c.ground.name().toStdString());
        QImage image(500, 500, QImage::Format_ARGB32);
        image.fill(c.ground);
        QPainter p(&image);
        PaintMagnified(p, QRect(0, 0, 500, 500), 1.0, 1.0, c.back, layers, grid, layout);
        p.end();
        EXPECT_EQ(image.pixelColor(105, 100), c.mark);
        EXPECT_EQ(image.pixelColor(120, 85), c.mark);
        for (const QColor ink : {QColor(Qt::black), QColor(Qt::white)}) {
            int onBorder = 0;
            for (int x = 300; x <= 400; ++x)
                onBorder += image.pixelColor(x, 300) == ink ? 1 : 0;
            EXPECT_GT(onBorder, 20) << ink.name().toStdString();
        }
    }
}

TEST(RotatePicture, TurnsClockwiseIntoASquareAboutTheCentre)
{
    QImage photo(400, 300, QImage::Format_ARGB32);
    photo.fill(Qt::white);
    photo.setPixelColor(300, 200, Qt::red);
    photo.setPixelColor(301, 200, Qt::red);
    photo.setPixelColor(300, 201, Qt::red);
    photo.setPixelColor(301, 201, Qt::red);
    const QImage turned = RotatePicture(photo, 90);
    ASSERT_EQ(turned.size(), QSize(400, 400));
    // (300, 200) is 100 right of (200, 200); a quarter turn clockwise puts it 100 below.
    EXPECT_TRUE(near(turned.pixelColor(199, 300), Qt::red, 90)) << turned.pixelColor(199, 300).name().toStdString();
    // The photo is 300 high: turned, it leaves the left 100 columns uncovered.
    EXPECT_EQ(turned.pixelColor(5, 5).alpha(), 0);
    EXPECT_EQ(turned.pixelColor(105, 5).alpha(), 255);
    EXPECT_TRUE(RotatePicture(QImage(), 10).isNull());
}

TEST(RotateImage, StepsTheAngleAndTurnsThePhotoAsLoaded)
{
    app::resetToDefaults();
    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
    s.TraceRadii = std::vector<double>(12, 20); // undo points need an outline
    s.OriginalLensPhoto = QImage(400, 400, QImage::Format_ARGB32);
    s.OriginalLensPhoto.fill(Qt::white);
    for (int y = 0; y < 3; ++y)
        for (int x = 380; x < 383; ++x)
            s.OriginalLensPhoto.setPixelColor(x, 199 + y, Qt::red);
    // The mark at (381, 200) on the right; a turn clockwise as shown moves it down.
    for (int i = 0; i < 3; ++i)
        RotateImage_Click(s, host, 1);
    EXPECT_DOUBLE_EQ(s.OverlayRotation, 0.75);
    const int shift = int(std::lround(181 * std::sin(0.75 * M_PI / 180)));
    ASSERT_EQ(shift, 2);
    EXPECT_TRUE(near(s.WorkingLensPhoto.pixelColor(381, 200 + shift), Qt::red, 120));
    EXPECT_TRUE(host.windowEnabled);
    EXPECT_TRUE(host.log.contains(QStringLiteral("SetWindowEnabled(0)")));

    RotateImage_Click(s, host, 0);
    EXPECT_DOUBLE_EQ(s.OverlayRotation, 0.5);
    s.RestoreRadius(host);
    EXPECT_DOUBLE_EQ(s.OverlayRotation, 0.75);

    ShapeEditorState left;
    app::EyeEditMode = 1;
    RotateImage_Click(left, host, 1);
    EXPECT_DOUBLE_EQ(left.OverlayRotation, -0.25);
    EXPECT_TRUE(left.WorkingLensPhoto.isNull()); // no photo: nothing to turn
}

} // namespace
