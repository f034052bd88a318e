/*
 * Checks how Clsbitmap holds a scanned image and reads it back. Each test builds a small QImage
 * with known pixels, loads it with SetBitmap and compares pixel colours, grays, block averages and
 * interpolated grays at real-valued coordinates. Coordinates off the image are included.
 */
#include "capture/scanned_bitmap.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace capture;

namespace
{
// Fails the calling test if SetBitmap rejects the image, then returns the loaded bitmap by value.
Clsbitmap bitmapOf(const QImage &image)
{
    Clsbitmap b;
    EXPECT_TRUE(b.SetBitmap(image));
    return b;
}
} // namespace

TEST(ScannedBitmap, HoldsA32BitCopyAndReleases)
{
    // A one-bit image is stored as RGB32. After release the size reads 0 and pixel reads give -1,
    // and a null QImage is refused.
    QImage mono(30, 20, QImage::Format_Mono);
    mono.fill(1);
    Clsbitmap b = bitmapOf(mono);
    EXPECT_EQ(b.Width(), 30);
    EXPECT_EQ(b.Height(), 20);
    EXPECT_EQ(b.ImageDC().format(), QImage::Format_RGB32);
    b.release();
    EXPECT_FALSE(b.isLoaded());
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(GetBitmapPixelColor(b, 0, 0), -1);
    EXPECT_FALSE(b.SetBitmap(QImage()));
}

TEST(ScannedBitmap, PixelColoursAndGrays)
{
    QImage image(4, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(255, 255, 255));
    image.setPixel(2, 0, qRgb(0, 0, 0));
    image.setPixel(3, 0, qRgb(0, 0, 255));
    const Clsbitmap b = bitmapOf(image);
    // Red reads back as 0x0000FF and blue as 0xFF0000, so the colour has red in the low byte. Gray
    // is the mean of the three channels, so a pure primary gives 255 / 3 = 85. Columns 4 and -1
    // lie off the image and give colour -1 and gray 0.
    struct Case {
        double x;
        long colour;
        long gray;
    } cases[] = {
        {0, 0x0000FF, 85}, {1, 0xFFFFFF, 255}, {2, 0, 0}, {3, 0xFF0000, 85}, {4, -1, 0}, {-1, -1, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GetBitmapPixelColor(b, c.x, 0), c.colour) << c.x;
        EXPECT_EQ(GrayScaleColor(b, c.x, 0), c.gray) << c.x;
    }
    EXPECT_EQ(grayOfColor(-1), 0);
}

TEST(ScannedBitmap, CoordinatesRoundHalvesToEven)
{
    // Each column's red value equals its index, so the colour read back tells which column the
    // rounding chose.
    QImage image(16, 1, QImage::Format_RGB32);
    for (int x = 0; x < 16; ++x)
        image.setPixel(x, 0, qRgb(x, 0, 0));
    const Clsbitmap b = bitmapOf(image);
    // Halves go to the even column: 10.5 gives 10 and 11.5 gives 12. -0.5 gives column 0, and y
    // 0.4 rounds to row 0.
    struct Case {
        double x;
        long column;
    } cases[] = {{10.5, 10}, {11.5, 12}, {2.5, 2}, {3.5, 4}, {10.49, 10}, {10.51, 11}, {-0.5, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(GetBitmapPixelColor(b, c.x, 0.4), c.column) << c.x;
}

// The sum is divided by the whole block even where the block leaves the image, and the result is
// truncated. For example, 255 / 49 = 5.2 gives 5.
TEST(ScannedBitmap, BlockAverages)
{
    QImage dark(30, 30, QImage::Format_RGB32);
    dark.fill(Qt::black);
    dark.setPixel(10, 10, qRgb(255, 255, 255));
    const Clsbitmap d = bitmapOf(dark);
    // The white pixel lies 2 columns and rows away from (12, 12).
    EXPECT_EQ(AveragePixelColor(d, 12, 12, -1), 5);  // 7 x 7: 255 / 49
    EXPECT_EQ(AveragePixelColor(d, 12, 12, 1), 0);   // 3 x 3 misses it
    EXPECT_EQ(AveragePixelColor(d, 12, 12, 2), 10);  // 5 x 5: 255 / 25
    EXPECT_EQ(AveragePixelColor(d, 10, 10, 0), 255); // the pixel itself
    EXPECT_EQ(AveragePixelColor(d, 11, 11, 1), 28);  // 255 / 9

    QImage white(20, 10, QImage::Format_RGB32);
    white.fill(Qt::white);
    const Clsbitmap w = bitmapOf(white);
    EXPECT_EQ(AveragePixelColor(w, 19, 5, 1), 170); // a column outside counts 0
    EXPECT_EQ(AveragePixelColor(w, 19, 9, 1), 113); // corner: 4 of 9 inside
    EXPECT_EQ(AveragePixelColor(w, 10, 5, 4), 255);
}

TEST(ScannedBitmap, InterpolatedGrays)
{
    // Grays 0 and 100 on the top row, 40 and 200 below.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(1, 0, qRgb(100, 100, 100));
    image.setPixel(0, 1, qRgb(40, 40, 40));
    image.setPixel(1, 1, qRgb(200, 200, 200));
    const Clsbitmap b = bitmapOf(image);
    // Bilinear: the centre (0.5, 0.5) is the mean (0 + 100 + 40 + 200) / 4 = 85, and (0, 0.25) is
    // 0 + 0.25 × 40 = 10. Even 0.01 outside the pixel grid gives -1, with no clamping.
    const struct {
        double x, y, gray;
    } cases[] = {{0, 0, 0},     {1, 1, 200},    {0.5, 0, 50},  {0, 0.25, 10}, {0.5, 0.5, 85},
                 {1, 0.5, 150}, {-0.01, 0, -1}, {0, 1.01, -1}, {1.01, 1, -1}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(InterpolatedGray(b, c.x, c.y), c.gray) << c.x << ", " << c.y;
}
