/*
 * Checks the trace drawing by rendering it and finding its parts by colour, and checks the
 * measures it reports. The fixture draws into one 400 by 300 pixel TracePicture at 96 dpi through
 * DrawTraceAndMeasure. That call also fills the five eye values and sets the app-wide screen
 * scale. The TracePicture tests cover scale modes, recorded commands, partial repainting and
 * changedSince on their own.
 */
#include "base/app_globals.h"
#include "platform/settings_store.h"
#include "support/picture_pixels.h"
#include "support/test_support.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"

#include "list_helpers.h"

#include <gtest/gtest.h>

using namespace mod_Quarn_NewOMAcode;
using tracetest::list;
using tracetest::repeated;
using testsupport::extent;
using testsupport::near;
using testsupport::render;

namespace {

// Colours are longs with red in the low byte and blue in the high byte: Blue, 0xFF0000, renders as
// Qt::blue and Red, 255, as Qt::red.
constexpr long Green = 65280, Blue = 0xFF0000, Red = 255, Black = 0;
constexpr double Dpi = 96;
// 96 / 25.4 gives about 3.78 pixels per millimetre, the factor behind every pixel expectation
// below.
constexpr double PixelsPerMm = Dpi / 25.4;

class TraceDrawing : public ::testing::Test
{
protected:
    // Tests change app::HBias and the screen scale globals, so these are reset both before and
    // after each test.
    void SetUp() override { app::resetToDefaults(); }
    void TearDown() override { app::resetToDefaults(); }

    void drawOutline(const QStringList &radii, const QStringList &angles = {}, bool mirror = false, int side = 0,
                     const QStringList &shelf = {}, const QStringList &shelfAngles = {})
    {
        // Green colours the outline, Black the background and Blue the box and centre lines, as
        // the pixel checks show; Red colours the shelf.
        DrawTraceAndMeasure(picture, mirror, side, radii, angles, A, B, C, ED, EDA, Green, Black, Blue, shelf,
                            shelfAngles, Red);
    }

    testsupport::FreshSettings settings; // "TraceColor" at its default, green
    // The drawing puts its origin at the picture centre, (200, 150).
    TracePicture picture{QSize(400, 300), Dpi, Dpi};
    EyeValues A{}, B{}, C{}, ED{}, EDA{};
};

} // namespace

TEST_F(TraceDrawing, CalibrationCircleAtTrueSize)
{
    int refreshes = 0;
    // Counts refresh requests; one drawing is expected to raise at least two.
    picture.setRefreshHandler([&] { ++refreshes; });
    drawOutline(repeated(400, "25.00"));

    // The screen scale comes from the picture's 96 dpi, not from the outline.
    EXPECT_DOUBLE_EQ(app::ScreenPixelsPerMmX, PixelsPerMm);
    EXPECT_DOUBLE_EQ(app::ScreenPixelsPerMmY, PixelsPerMm);
    // 157.08 is 50π to hundredths, since 400 points make nearly a true 50 mm circle.
    EXPECT_EQ((std::array<double, 5>{A[0], B[0], C[0], ED[0], EDA[0]}),
              (std::array<double, 5>{50, 50, 157.08, 50, 0}));
    EXPECT_GE(refreshes, 2);

    const QImage image = render(picture);
    const QRect circle = extent(image, Qt::green);
    const double diameter = 50 * PixelsPerMm; // 189 pixels
    // Three pixels of slack allow for pen width and antialiased edges.
    EXPECT_NEAR(circle.width(), diameter, 3);
    EXPECT_NEAR(circle.height(), diameter, 3);
    EXPECT_NEAR(circle.center().x(), 200, 2);
    EXPECT_NEAR(circle.center().y(), 150, 2);

    // The box touches the circle; the centre lines run from the edges to it only.
    const QRect lines = extent(image, Qt::blue);
    EXPECT_EQ(lines, QRect(0, 0, 400, 300));
    EXPECT_EQ(image.pixelColor(2, 150), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(200, 2), QColor(Qt::blue));
    // (150, 150) lies inside the circle, whose radius is about 94.5 pixels, so the horizontal
    // centre line stops before it; (200, 120) checks the vertical line likewise.
    EXPECT_EQ(image.pixelColor(150, 150), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(200, 120), QColor(Qt::black));
    // 25 mm left of centre is about x = 105.5, where the box's left side touches the circle.
    EXPECT_TRUE(near(image, 200 - 25 * PixelsPerMm, 100, Qt::blue));
}

TEST_F(TraceDrawing, HorizontalFactorWidensTheDrawing)
{
    // Only the horizontal factor grows, so the circle becomes an ellipse of about 208 by 189
    // pixels.
    app::HBias = 1.1;
    drawOutline(repeated(400, "25"));
    EXPECT_DOUBLE_EQ(app::ScreenPixelsPerMmX, 1.1 * PixelsPerMm);
    EXPECT_DOUBLE_EQ(app::ScreenPixelsPerMmY, PixelsPerMm);
    const QRect circle = extent(render(picture), Qt::green);
    EXPECT_NEAR(circle.width(), 1.1 * 50 * PixelsPerMm, 3);
    EXPECT_NEAR(circle.height(), 50 * PixelsPerMm, 3);
    EXPECT_DOUBLE_EQ(A[0], 50); // the measures do not depend on the screen
}

TEST_F(TraceDrawing, DirectionsMirrorAndSettingColour)
{
    platform::SaveSetting(QStringLiteral("TraceColor"), QStringLiteral("16776960")); // cyan, not the green passed
    // Four evenly spaced radii put the 20 mm one at 0 degrees; the 1 mm ones stay within about 4
    // pixels of centre.
    drawOutline(list("20;1;1;1"));
    QRect drawn = extent(render(picture), Qt::cyan);
    EXPECT_GT(drawn.right(), 200 + 19 * PixelsPerMm); // 0 degrees: right of the centre
    EXPECT_LT(drawn.left(), 200);

    drawOutline(list("20;1;1;1"), {}, true);
    drawn = extent(render(picture), Qt::cyan);
    EXPECT_LT(drawn.left(), 200 - 19 * PixelsPerMm); // mirrored: left
    EXPECT_GT(drawn.right(), 200);
    EXPECT_LT(drawn.right(), 210);

    // The second of four radii lies at 90 degrees and is drawn upward: pixel y grows down,
    // millimetre y up.
    drawOutline(list("1;20;1;1"));
    drawn = extent(render(picture), Qt::cyan);
    EXPECT_LT(drawn.top(), 150 - 19 * PixelsPerMm); // 90 degrees: above
    EXPECT_GT(drawn.bottom(), 150);
    EXPECT_LT(drawn.bottom(), 160);
}

TEST_F(TraceDrawing, ShelfGapsAndShortShelves)
{
    // Radii 20, 20, 0, 20, 20, 20 at 0, 60, ... 300 degrees, no outline.
    drawOutline({}, {}, false, 0, list("20;20;0;20;20;20"));
    const QImage image = render(picture);
    // Maps millimetres to pixels about (200, 150), flipping y.
    auto red = [&](double xMm, double yMm) { return near(image, 200 + xMm * PixelsPerMm, 150 - yMm * PixelsPerMm, Qt::red); };
    const double s = 17.320508075688775; // 20 sin 60
    // Each point is a segment's midpoint: 0 to 60 degrees runs from (20, 0) to (10, s), giving
    // (15, s/2).
    EXPECT_TRUE(red(15, s / 2));   // 0 -> 60
    // The zero radius sits at the origin, and the segments to and from it are left undrawn.
    EXPECT_FALSE(red(5, s / 2));   // 60 -> the gap
    EXPECT_FALSE(red(-10, 0));     // the gap -> 180
    EXPECT_TRUE(red(-15, -s / 2)); // 180 -> 240
    EXPECT_TRUE(red(0, -s));       // 240 -> 300
    // The segment from the last point back to the first is drawn too.
    EXPECT_TRUE(red(15, -s / 2));  // closing, 300 -> 0

    // The empty outline: the centre lines cross the whole picture; measures are 0.
    EXPECT_EQ(image.pixelColor(200, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(10, 150), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(200, 150), QColor(Qt::blue));
    EXPECT_EQ((std::array<double, 5>{A[0], B[0], C[0], ED[0], EDA[0]}), (std::array<double, 5>{0, 0, 0, 0, 0}));

    // Beside a 400-point outline, a three-point shelf counts as short and draws no red.
    drawOutline(repeated(400, "10"), {}, false, 0, list("20;20;20"));
    EXPECT_TRUE(extent(render(picture), Qt::red).isNull());
}

TEST_F(TraceDrawing, MeasuresAreMeasureTracesAndTheStateIsLeftAsDrawn)
{
    // All points right of the centre: the box drawn is 10 mm wide about the origin, A is 5.
    picture.setScaleMode(TracePicture::ScaleMode::Pixels);
    drawOutline(list("10;10;10"), list("-60;0;60"), false, 1);
    EXPECT_DOUBLE_EQ(A[1], 10); // mirrored by the measure for the left eye
    drawOutline(list("10;10;10"), list("-60;0;60"));
    EXPECT_DOUBLE_EQ(A[0], 5);
    const QImage image = render(picture);
    EXPECT_TRUE(near(image, 200 - 5 * PixelsPerMm, 140, Qt::blue)); // box side at -5 mm

    // The scale mode set before drawing is in force again, while the pen width and colours stay as
    // the drawing's last step left them.
    EXPECT_EQ(picture.scaleMode(), TracePicture::ScaleMode::Pixels);
    EXPECT_EQ(picture.drawWidth(), 1);
    EXPECT_EQ(picture.foreColor(), QColor(Qt::blue));
    EXPECT_EQ(picture.backColor(), QColor(Qt::black));
}

TEST(TracePicture, ScaleModesAndFailedScales)
{
    app::resetToDefaults();
    // 254 pixels at 254 dpi and 127 at 127 dpi are both 25.4 mm, so there are 10 pixels per mm
    // across and 5 down.
    TracePicture picture(QSize(254, 127), 254, 127); // 25.4 x 25.4 mm
    EXPECT_EQ(picture.toPixels({10, 20}), QPointF(10, 20));
    picture.setScaleMode(TracePicture::ScaleMode::Millimetres);
    EXPECT_DOUBLE_EQ(picture.scaleWidth(), 25.4);
    // In millimetres the origin is the top-left corner, so (1, 2) mm becomes (10, 10) pixels.
    EXPECT_EQ(picture.toPixels({1, 2}), QPointF(10, 10));

    // A rejected scale returns false and leaves the mode as it was.
    EXPECT_FALSE(picture.setScale(5, 5, 5, 10));
    EXPECT_EQ(picture.scaleMode(), TracePicture::ScaleMode::Millimetres);

    app::ScreenPixelsPerMmX = app::ScreenPixelsPerMmY = 7;
    // With HBias 0 the horizontal factor keeps its 7, while the vertical one is recomputed from
    // 127 dpi as 5.
    app::HBias = 0;
    SetMillimetreScale(picture);
    EXPECT_EQ(picture.scaleMode(), TracePicture::ScaleMode::Millimetres);
    EXPECT_EQ(app::ScreenPixelsPerMmX, 7);
    EXPECT_DOUBLE_EQ(app::ScreenPixelsPerMmY, 5);

    // HBias 2 doubles 10 pixels per mm to 20 and gives a centred user scale: 254 / 20 = 12.7 mm
    // wide, so left is -6.35; 127 / 5 = 25.4 mm high, so top is -12.7.
    app::HBias = 2;
    SetMillimetreScale(picture);
    EXPECT_EQ(picture.scaleMode(), TracePicture::ScaleMode::User);
    EXPECT_DOUBLE_EQ(picture.scaleLeft(), -6.35);
    EXPECT_DOUBLE_EQ(picture.scaleTop(), -12.7);
    EXPECT_DOUBLE_EQ(app::ScreenPixelsPerMmX, 20);
    EXPECT_EQ(picture.toPixels({0, 0}), QPointF(127, 63.5));

    // Switching to the user mode keeps the current scale.
    picture.setScaleMode(TracePicture::ScaleMode::Pixels);
    // Moving from Pixels to User keeps the pixel scale, so the width stays 254.
    picture.setScaleMode(TracePicture::ScaleMode::User);
    EXPECT_DOUBLE_EQ(picture.scaleWidth(), 254);
    app::resetToDefaults();
}

TEST(TracePicture, LaterDrawingsAndExposedRegions)
{
    app::resetToDefaults();
    TracePicture picture(QSize(200, 200), Dpi, Dpi);
    picture.setBackColor(Qt::black);
    SetMillimetreScale(picture);
    picture.setForeColor(Qt::yellow);
    // A drill hole of 4 mm at (10, 0) mm, drawn in millimetres.
    picture.draw(QRectF(8, -2, 4, 4), [](QPainter &p) { p.drawEllipse(QPointF(10, 0), 2.0, 2.0); });
    picture.drawLine({-20, -20}, {-10, -20}, Qt::red);
    // Each draw or drawLine call adds one recorded command.
    EXPECT_EQ(picture.commandCount(), 2u);

    QImage image = render(picture);
    const QRect hole = extent(image, Qt::yellow);
    // 10 mm right of centre is 100 + 37.8 ≈ 137.8 pixels.
    EXPECT_NEAR(hole.center().x(), 100 + 10 * PixelsPerMm, 1.5);
    EXPECT_NEAR(hole.width(), 4 * PixelsPerMm, 2);

    // Only the exposed part is painted.
    image = render(picture, QRect(0, 0, 100, 200));
    EXPECT_TRUE(extent(image, Qt::yellow).isNull());
    EXPECT_FALSE(extent(image, Qt::red).isNull());
    // Outside the exposed rectangle not even the back colour is painted, so the pixel keeps its
    // magenta.
    EXPECT_EQ(image.pixelColor(150, 100), QColor(Qt::magenta));
    EXPECT_EQ(image.pixelColor(50, 100), QColor(Qt::black));

    picture.clear();
    EXPECT_EQ(picture.commandCount(), 0u);
    EXPECT_TRUE(extent(render(picture), Qt::red).isNull());
}

TEST(TracePicture, ChangedSinceNamesThePlacesOfTheLinesThatDiffer)
{
    TracePicture before(QSize(200, 100), Dpi, Dpi);
    for (int i = 0; i < 10; ++i)
        before.drawLine(QPointF(10 * i, 50), QPointF(10 * i + 10, 50), Qt::red);
    const QRect whole(0, 0, 200, 100);

    // A copy holds the same commands, so nothing differs.
    TracePicture after = before;
    EXPECT_TRUE(after.changedSince(before, 4).empty());

    after.clear();
    for (int i = 0; i < 10; ++i)
        after.drawLine(QPointF(10 * i, 50), QPointF(10 * i + 10, i == 3 ? 70 : 50),
                       i == 7 ? Qt::blue : Qt::red);
    const std::vector<QRect> changed = after.changedSince(before, 4);
    ASSERT_EQ(changed.size(), 4u); // line 3 moved, line 7 recoloured: where each was and is
    // The rectangles come in command order, old place before new: where segment 3 was, where it is
    // now, then segment 7.
    EXPECT_TRUE(changed[0].contains(QRect(30, 50, 10, 1)));
    EXPECT_TRUE(changed[1].contains(QRect(30, 50, 10, 20)));
    EXPECT_TRUE(changed[2].contains(QRect(70, 50, 10, 1)));
    // The new place of segment 3 is bounded tightly and not widened into its neighbour.
    EXPECT_LT(changed[1].width(), 20);
    EXPECT_EQ(after.changedSince(before, 1), std::vector<QRect>{whole}); // more than the limit

    TracePicture longer = before;
    longer.drawLine(QPointF(0, 0), QPointF(1, 1));
    TracePicture painted = longer; // a painting cannot be compared, even with itself
    painted.draw(QRectF(0, 0, 1, 1), [](QPainter &) {});
    TracePicture resized = before;
    resized.setPixelSize(QSize(100, 100));
    // A different command count, a painting command or a changed pixel size each yield the whole
    // picture, the last at its new size.
    EXPECT_EQ(longer.changedSince(before, 4), std::vector<QRect>{whole});
    EXPECT_EQ(painted.changedSince(painted, 4), std::vector<QRect>{whole});
    EXPECT_EQ(resized.changedSince(before, 4), std::vector<QRect>{QRect(0, 0, 100, 100)});
}
