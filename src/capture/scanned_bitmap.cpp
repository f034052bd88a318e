/*
 * Holds the scanned picture as 32-bit pixels and samples it as colour numbers and gray levels for
 * the edge finders. Every sampler goes through Clsbitmap::pixel, so any position outside reads -1
 * and therefore gray 0. Coordinates become pixels through nearestPixel.
 */
#include "capture/scanned_bitmap.h"

#include "base/number_text.h"

#include <algorithm>
#include <cmath>

bool Clsbitmap::SetBitmap(const QImage &image)
{
    // Released first, so a failed load leaves the bitmap empty with size 0.
    release();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return false;
    m_image = image.convertToFormat(QImage::Format_RGB32);
    if (m_image.isNull())
        return false;
    m_width = m_image.width();
    m_height = m_image.height();
    return true;
}

void Clsbitmap::release()
{
    m_image = QImage();
    m_width = 0;
    m_height = 0;
}

long Clsbitmap::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return -1;
    // Reorders the RGB32 value so red lands in the lowest byte of the colour number.
    const QRgb p = reinterpret_cast<const QRgb *>(m_image.constScanLine(y))[x];
    return static_cast<long>(qRed(p)) | (static_cast<long>(qGreen(p)) << 8) |
           (static_cast<long>(qBlue(p)) << 16);
}

void Clsbitmap::setPixel(int x, int y, long colour)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    // The inverse of pixel's layout; -1 has every bit set and paints white.
    const int r = static_cast<int>(colour & 0xFF);
    const int g = static_cast<int>((colour >> 8) & 0xFF);
    const int b = static_cast<int>((colour >> 16) & 0xFF);
    reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = qRgb(r, g, b);
}

namespace capture
{

long grayOfColor(long colour)
{
    // Channels come out by division, so -1 gives blue 0, green 0 and red -1, a gray of 0. 0x204060
    // gives 32 + 64 + 96 = 192, a gray of 64.
    const long b = colour / 65536;
    const long g = (colour - b * 65536) / 256;
    const long r = colour - b * 65536 - g * 256;
    // A sum of three whole numbers divided by 3 never ends in one half.
    return std::lround(static_cast<double>(b + g + r) / 3.0);
}

long long nearestPixel(double coordinate)
{
    // Away from a half the plain rounding is the rule; near one the number
    // module decides on the value's 15-digit form.
    const double fraction = coordinate - std::floor(coordinate);
    // E.g. 3.2 gives 3 here, while 2.5, or anything beyond 1e9, goes to numtext.
    if (std::abs(fraction - 0.5) > 1e-6 && std::abs(coordinate) < 1e9)
        return static_cast<long long>(std::nearbyint(coordinate));
    return numtext::roundToInteger(coordinate);
}

namespace
{
int clampedPixel(double coordinate)
{
    const long long p = nearestPixel(coordinate);
    // Clamping to -1..1e9 keeps the value in int range, and any such position outside the bitmap
    // reads -1.
    if (p < -1)
        return -1;
    if (p > 1'000'000'000)
        return 1'000'000'000;
    return static_cast<int>(p);
}
} // namespace

long GetBitmapPixelColor(const Clsbitmap &bitmap, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return -1;
    return bitmap.pixel(clampedPixel(x), clampedPixel(y));
}

long GrayScaleColor(const Clsbitmap &bitmap, double x, double y)
{
    return grayOfColor(GetBitmapPixelColor(bitmap, x, y));
}

long AveragePixelColor(const Clsbitmap &bitmap, double x, double y, int w)
{
    if (w < 0)
        w = 3;
    if (w == 0)
        return GrayScaleColor(bitmap, x, y);
    long sum = 0;
    long count = 0;
    for (int i = -w; i <= w; ++i)
        for (int j = -w; j <= w; ++j) {
            sum += GrayScaleColor(bitmap, x + i, y + j);
            ++count;
        }
    return std::lround(static_cast<double>(sum) / static_cast<double>(count));
}

double InterpolatedGray(const Clsbitmap &bitmap, double x, double y)
{
    // The point must lie within the pixel centres, so x0 and y0 below are its floor.
    if (!(x >= 0 && y >= 0 && x <= bitmap.Width() - 1 && y <= bitmap.Height() - 1))
        return -1;
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    // On the last column or row the neighbour is the pixel itself, so the blend reduces to that
    // pixel's gray.
    const int x1 = std::min(x0 + 1, bitmap.Width() - 1), y1 = std::min(y0 + 1, bitmap.Height() - 1);
    const double fx = x - x0, fy = y - y0;
    const auto gray = [&bitmap](int px, int py) { return static_cast<double>(grayOfColor(bitmap.pixel(px, py))); };
    // E.g. x = 10.25 goes a quarter of the way from column 10's gray to column 11's, and the two
    // rows are then blended by fy.
    const double upper = gray(x0, y0) + (gray(x1, y0) - gray(x0, y0)) * fx;
    const double lower = gray(x0, y1) + (gray(x1, y1) - gray(x0, y1)) * fx;
    return upper + (lower - upper) * fy;
}

} // namespace capture
