// The edge finders on any scanned picture: the pen-trace contour following
// (both visited-pixel look-ups must agree), the ray search and the outline of
// an imported picture.

#include "capture/image_import.h"
#include "capture/pen_trace.h"
#include "capture/ray_search.h"
#include "capture/scanned_bitmap.h"
#include "fuzz_support.h"
#include "support/fake_shape_editor.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

namespace
{

// The window's side: events, the standby window and messages do nothing.
class QuietHost : public testsupport::RecordingEditorHost
{
public:
    void ProcessEvents() override {}
    platform::Answer MessageBox(const QString &, platform::Buttons, const QString &, platform::Icon) override
    {
        return platform::Answer::Yes;
    }
};

// Width and height from the first two bytes (1 to 48), one bit per pixel
// after them (1 black), white beyond the data; each pixel drawn `scale` wide.
QImage picture(const uint8_t *data, size_t size, int scale)
{
    const int w = size > 0 ? 1 + data[0] % 48 : 1;
    const int h = size > 1 ? 1 + data[1] % 48 : 1;
    QImage image(w * scale, h * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t bit = static_cast<size_t>(y * w + x);
            const size_t byte = 2 + bit / 8;
            if (byte < size && (data[byte] >> (bit % 8)) & 1)
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        image.setPixel(x * scale + dx, y * scale + dy, qRgb(0, 0, 0));
        }
    return image;
}

std::vector<std::pair<long, long>> traced(const QImage &image, mod_twain_EdgeScan::VisitedLookup lookup)
{
    using namespace mod_twain_EdgeScan;
    Clsbitmap bitmap;
    bitmap.SetBitmap(image);
    QuietHost host;
    TraceEdge(bitmap, host, lookup);
    if (EdgePixelCount < 0 || static_cast<size_t>(EdgePixelCount) != EdgePixels.size())
        std::abort();
    std::vector<std::pair<long, long>> out;
    for (const PixelXY &p : EdgePixels)
        out.emplace_back(p.X, p.Y);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::programFolder();
    const QImage small = picture(data, size, 1);
    const auto bySet = traced(small, mod_twain_EdgeScan::VisitedLookup::Set);
    if (bySet != traced(small, mod_twain_EdgeScan::VisitedLookup::LinearSearch))
        std::abort(); // the look-up must find what the linear search finds
    if (std::set<std::pair<long, long>>(bySet.begin(), bySet.end()).size() != bySet.size())
        std::abort(); // every pixel once

    const QImage bigPicture = picture(data, size, 10);
    Clsbitmap big;
    big.SetBitmap(bigPicture);
    capture::RaySearchParams params;
    params.width = big.Width();
    params.height = big.Height();
    params.rays = 24;
    params.threshold = 20;
    params.halfWidth = 1;
    params.twoEdges = size > 2 && (data[2] & 0x80);
    capture::RaySearchHooks hooks;
    hooks.blockGray = [&big](double x, double y) { return capture::AveragePixelColor(big, x, y, 1); };
    hooks.askContinue = [](const QString &) { return true; };
    const capture::RaySearchResult result = capture::searchRays(params, hooks);
    for (double r : result.traceRadii)
        if (!(r >= 0) || !std::isfinite(r))
            std::abort();

    const capture::PictureOutline outline = capture::outlineFromPicture(bigPicture, 300, 24);
    if (outline.error.isEmpty() == outline.radii.empty())
        std::abort(); // an outline or a reason, never both or neither
    for (double r : outline.radii)
        if (!(r > 0) || !std::isfinite(r))
            std::abort();
    return 0;
}
