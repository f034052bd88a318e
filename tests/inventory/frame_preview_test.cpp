// The frame preview drawn into an image of the window's picture size: what is
// drawn, where, how wide and in which colours; and where its values come from.

#include "drill/drill_drawing.h"
#include "inventory/frame_preview.h"
#include "inventory_fixture.h"

#include "platform/settings_store.h"
#include "support/picture_pixels.h"
#include "trace/list_helpers.h"
#include "trace/trace_picture.h"

using testsupport::countOf;
using testsupport::render;
using tracetest::repeated;

namespace
{

const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);

// The preview's designed size, at 96 dots per inch.
TracePicture previewPicture()
{
    // 449 by 333 pixels at 96 dots per inch, drawn white on black.
    TracePicture picture(QSize(449, 333), 96, 96);
    picture.setBackColor(Qt::black);
    picture.setForeColor(Qt::white);
    return picture;
}

// The pixel of a point in millimetres, Y up, on the picture's millimetre scale.
QPointF pixelOf(double x, double y)
{
    // The centre (224.5, 166.5) is the middle of the 449 by 333 picture, counted in pixel centres.
    // Y is subtracted because pixel rows grow downward.
    return {224.5 + x * app::ScreenPixelsPerMmX, 166.5 - y * app::ScreenPixelsPerMmY};
}

bool near(const QImage &image, const QPointF &at, const QColor &color)
{
    return testsupport::near(image, at.x(), at.y(), color);
}

// A circle of 20 mm with a shelf of 15 mm, 360 points each.
inventory::PreviewLists circle()
{
    // The lists hold trace radii, trace angles, shelf radii and a fourth list, with both angle
    // lists left empty.
    return {repeated(360, "20"), {}, repeated(360, "15"), {}};
}

// A feature as the preview reads it: millimetres from the centre, Y up.
struct Feature {
    bool rectangle;
    double x, y, endX, endY, diameter;
};

// Only the reference-centre set is filled, since the preview reads its points from that set.
VCADrillDataRow rowOf(const Feature &f)
{
    VCADrillDataRow row;
    row.Rectangle = f.rectangle;
    row.Sets[ReferenceCenter] = {f.x, f.y, f.endX, f.endY};
    row.HoleDiam = f.diameter;
    return row;
}

class FramePreview : public ::testing::Test
{
protected:
    // The tests change app::HBias, so each test ends by restoring the defaults.
    void TearDown() override { app::resetToDefaults(); }
    testsupport::FreshSettings settings;
};

} // namespace

TEST_F(FramePreview, AShortOutlineLeavesAClearedPictureThatStillShowsTheFeatures)
{
    TracePicture picture = previewPicture();
    // A full circle draws green first, so the cleared picture that follows is a real change.
    inventory::DrawPreviewOutline(picture, circle());
    ASSERT_GT(countOf(render(picture), Green), 0);

    int refreshes = 0;
    picture.setRefreshHandler([&refreshes] { ++refreshes; });
    // Three points are too few for an outline. The picture is cleared to all black and the window
    // is asked to refresh.
    inventory::DrawPreviewOutline(picture, {repeated(3, "20"), {}, {}, {}});
    EXPECT_EQ(countOf(render(picture), Black), 449 * 333);
    EXPECT_GT(refreshes, 0); // the window shows the cleared picture

    inventory::DrawPreviewFeatures(picture, {rowOf({false, 10, 5, 0, 0, 2})});
    const QImage image = render(picture);
    EXPECT_GT(countOf(image, Blue), 0);
    // Features still draw on a cleared picture, and they add only blue pixels.
    EXPECT_EQ(countOf(image, Black) + countOf(image, Blue), 449 * 333);
}

TEST_F(FramePreview, FeaturesArePlacedYUpWithPensOfTheirDiameter)
{
    struct Case {
        const char *what;
        double hBias;
        Feature feature;
        double width, height; // of the blue pixels; 0: from the feature's extent
    };
    // A width or height of 0 means it comes from the feature's extent. The slot runs 20 mm across
    // with a 1 mm pen, so it is its length plus 4 pixels wide and 4 pixels high. The rectangle is
    // drawn one pixel wide, so its box is the corner distance plus 1 pixel on each axis.
    const Case cases[] = {
        {"2 mm hole", 1, {false, 10, 5, 0, 0, 2}, 8, 8},
        {"0 mm hole is drawn as 1 mm", 1, {false, -12, -7, 0, 0, 0}, 4, 4},
        {"2 mm hole, calibrated 1.5 wider", 1.5, {false, 10, 5, 0, 0, 2}, 12, 12},
        {"slot", 1, {false, -10, 5, 10, 5, 1}, 0, 4},
        {"rectangle", 1, {true, -5, 8, 5, -4, 3}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        app::HBias = c.hBias;
        TracePicture picture = previewPicture();
        inventory::DrawPreviewOutline(picture, {});
        inventory::DrawPreviewFeatures(picture, {rowOf(c.feature)});
        const QImage image = render(picture);
        const QRect blue = testsupport::extent(image, Blue);
        const Feature &f = c.feature;
        const bool single = f.endX == 0 && f.endY == 0;
        const QPointF start = pixelOf(f.x, f.y);
        const QPointF end = single ? start : pixelOf(f.endX, f.endY);
        const QPointF middle = (start + end) / 2;
        // QRect::center gives whole pixel numbers, and adding 0.5 puts them on the pixel-centre
        // scale that pixelOf uses.
        EXPECT_NEAR(blue.center().x() + 0.5, middle.x(), 1.0);
        EXPECT_NEAR(blue.center().y() + 0.5, middle.y(), 1.0);
        const double expectedWidth = c.width ? c.width : std::abs(end.x() - start.x()) + (f.rectangle ? 1 : 4);
        const double expectedHeight = c.height ? c.height : std::abs(end.y() - start.y()) + 1;
        EXPECT_NEAR(blue.width(), expectedWidth, 1.0);
        EXPECT_NEAR(blue.height(), expectedHeight, 1.0);
        if (single) {
            // Round, not square: the corners of its box stay dark.
            EXPECT_NE(image.pixelColor(blue.topLeft()), Blue);
            EXPECT_NE(image.pixelColor(blue.bottomRight()), Blue);
            EXPECT_EQ(image.pixelColor(blue.center()), Blue);
        }
        if (f.rectangle) {
            // An outline one pixel wide: the inside stays dark.
            EXPECT_NE(image.pixelColor(blue.center()), Blue);
            // A one-pixel frame around a w by h box has 2(w + h) - 4 pixels, because each corner
            // would otherwise be counted twice.
            EXPECT_NEAR(countOf(image, Blue), 2 * (blue.width() + blue.height()) - 4, 4);
        }
    }

    // A row without values is a 1 mm hole at the centre.
    app::HBias = 1;
    TracePicture picture = previewPicture();
    inventory::DrawPreviewOutline(picture, {});
    inventory::DrawPreviewFeatures(picture, {VCADrillDataRow{}});
    const QRect dot = testsupport::extent(render(picture), Blue);
    EXPECT_NEAR(dot.width(), 4, 1.0);
    EXPECT_NEAR(dot.center().x() + 0.5, 224.5, 1.0);
    EXPECT_NEAR(dot.center().y() + 0.5, 166.5, 1.0);
}

TEST_F(FramePreview, HolePensFollowDiameterAndCalibration)
{
    // The cases fit a width of diameter x 4 x HBias, rounded half to even: 0.625 gives 2.5 and
    // becomes 2, 0.875 gives 3.5 and becomes 4, and 2 x 1.1 gives 8.8 and becomes 9. A diameter of
    // zero or less uses the 1 mm fallback. A huge diameter stops at 10000, and the width never
    // drops below 1.
    const struct {
        double diameter, hBias;
        int pixels;
    } cases[] = {
        {2, 1, 8},      {0, 1, 4},      {-3, 1, 4},   {0.625, 1, 2}, // 2.5 to the even 2
        {0.875, 1, 4},  {2, 1.1, 9},    {1e300, 1, 10000},           // 3.5 to 4; a wild value stays whole
        {0.01, 1, 1},                                                // never below one pixel
    };
    for (const auto &c : cases) {
        app::HBias = c.hBias;
        EXPECT_EQ(mod_ConvertDrillPoints::DrillPenWidth(c.diameter, inventory::PreviewFallbackDiameter), c.pixels)
            << c.diameter << " x " << c.hBias;
    }
}

TEST_F(FramePreview, ColoursComeFromTheSettingsAtEveryDrawing)
{
    const struct {
        const char *traceColor, *shelfColor, *backColor;
        QColor trace, shelf, back;
    } cases[] = {
        {nullptr, nullptr, nullptr, Green, Red, Black},
        {"255", "65280", "8421504", Red, Green, QColor(128, 128, 128)},
    };
    // One picture is redrawn for both cases, so the second drawing must read the settings saved in
    // between.
    TracePicture picture = previewPicture();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.traceColor ? c.traceColor : "defaults");
        if (c.traceColor) {
            // The saved numbers must show as the colours listed next to them in the case.
            platform::SaveSetting(QStringLiteral("TraceColor"), QString::fromLatin1(c.traceColor));
            platform::SaveSetting(QStringLiteral("ShelfColor"), QString::fromLatin1(c.shelfColor));
            platform::SaveSetting(QStringLiteral("TraceBackColor"), QString::fromLatin1(c.backColor));
        }
        inventory::DrawPreviewOutline(picture, circle());
        const QImage image = render(picture);
        // A 20 mm radius at 45 degrees lies 20 / sqrt(2) = 14.142 mm along each axis. The 15 mm
        // shelf lies at 10.607 mm.
        EXPECT_TRUE(near(image, pixelOf(14.142, 14.142), c.trace));   // the outline at 45 degrees
        EXPECT_TRUE(near(image, pixelOf(10.607, 10.607), c.shelf));   // the shelf at 45 degrees
        EXPECT_TRUE(near(image, pixelOf(20, 20), Blue));              // a corner of the box
        // Pixel (2, 2) is away from every line, so it shows the background colour.
        EXPECT_EQ(image.pixelColor(2, 2), c.back);
    }
}

using PreviewSource = InventoryTest;

TEST_F(PreviewSource, ListsOfTheCurrentRowAndFeaturesOfOneSideInIdOrder)
{
    // The empty third radius must stay in the list as an empty entry.
    const qlonglong id = addFrame({{QStringLiteral("R-TraceData"), QStringLiteral("20;21;;22")},
                                   {QStringLiteral("R-TraceUnevenAngles"), QStringLiteral("0;90;180;270")},
                                   {QStringLiteral("L-ShelfData"), QStringLiteral("15;16")}});
    const qlonglong other = addFrame({});
    addDrill(id, "R", {{QStringLiteral("Hole X"), 3.5}, {QStringLiteral("Hole Y"), -2},
                       {QStringLiteral("Hole End X"), 6}, {QStringLiteral("Hole End Y"), 1},
                       {QStringLiteral("Hole Diam"), 1.6}, {QStringLiteral("Rectangle"), true}});
    addDrill(id, "L", {{QStringLiteral("Hole X"), 9}});
    addDrill(id, "R", {}); // nothing but its side
    addDrill(other, "R", {{QStringLiteral("Hole X"), 7}});

    db::Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id}));
    // Side 0 reads the right-eye columns and side 1 the left-eye columns. This frame has no right
    // shelf, so that list is empty.
    const inventory::PreviewLists right = inventory::ReadPreviewLists(rs, 0);
    EXPECT_EQ(right.traceRadii, (QStringList{"20", "21", "", "22"}));
    EXPECT_EQ(right.traceAngles, (QStringList{"0", "90", "180", "270"}));
    EXPECT_TRUE(right.shelfRadii.isEmpty());
    EXPECT_EQ(inventory::ReadPreviewLists(rs, 1).shelfRadii, (QStringList{"15", "16"}));
    // With no current row, all lists come back empty.
    rs.moveNext(); // no current row
    EXPECT_TRUE(inventory::ReadPreviewLists(rs, 0).traceRadii.isEmpty());

    // The features are read by frame ID and side, in drill ID order. The right side gets the full
    // row and then the empty one. The left drill and the other frame's drill are left out.
    const auto features = inventory::ReadPreviewFeatures(static_cast<qint32>(id), 0);
    ASSERT_EQ(features.size(), 2u);
    EXPECT_TRUE(features[0].Rectangle);
    EXPECT_EQ(features[0].Sets[ReferenceCenter], (DrillCoordinates{3.5, -2.0, 6.0, 1.0}));
    EXPECT_EQ(features[0].HoleDiam, 1.6);
    EXPECT_FALSE(features[1].Rectangle);
    // A drill row with only its side set gives default coordinates.
    EXPECT_EQ(features[1].Sets[ReferenceCenter], DrillCoordinates{});
    const auto left = inventory::ReadPreviewFeatures(static_cast<qint32>(id), 1);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].Sets[ReferenceCenter].X, 9);
}
