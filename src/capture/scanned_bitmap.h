#pragma once
// The scanned bitmap and the pixel samplers of the edge finders.
//
// Colours are 0x00BBGGRR numbers (red in the lowest byte); a position outside
// the bitmap reads -1 (all bits set), whose gray level is 0: outside is black.

#include <QImage>

class Clsbitmap
{
public:
    // Takes a copy of the image as 32-bit pixels. False (and nothing held)
    // for an image without pixels.
    bool SetBitmap(const QImage &image);
    // The pixels; writable, so a trace may paint over what it has visited.
    const QImage &ImageDC() const { return m_image; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool isLoaded() const { return !m_image.isNull(); }
    // Frees the pixels; the bitmap then has no size.
    void release();

    // The colour of pixel (x, y), or -1 outside.
    long pixel(int x, int y) const;
    // Paints one pixel; nothing outside.
    void setPixel(int x, int y, long colour);

private:
    QImage m_image;
    int m_width = 0;
    int m_height = 0;
};

namespace capture
{

// The gray level 0..255 of a colour number: (blue + green + red) / 3 rounded,
// the channels taken arithmetically, so -1 reads 0.
long grayOfColor(long colour);

// Whole pixel of a coordinate: nearest, halves to the even neighbour.
long long nearestPixel(double coordinate);

// The colour of the pixel nearest to (x, y), or -1 outside the bitmap.
long GetBitmapPixelColor(const Clsbitmap &bitmap, double x, double y);
// The gray level of that pixel.
long GrayScaleColor(const Clsbitmap &bitmap, double x, double y);
// The mean gray of the (2w + 1) x (2w + 1) pixels around (x, y), rounded;
// outside pixels count as 0. A negative w means 3; w = 0 one pixel.
long AveragePixelColor(const Clsbitmap &bitmap, double x, double y, int w);
// The gray level at (x, y) between the four pixels around it, each pixel's
// gray lying at its centre (whole coordinates); -1 when one of them is outside.
double InterpolatedGray(const Clsbitmap &bitmap, double x, double y);

} // namespace capture
