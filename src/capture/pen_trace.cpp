/*
 * Follows a scanned pen line as a chain of pixels and turns it into a centred, scaled and smoothed
 * trace in millimetres. TraceEdge finds a start pixel on the diagonal. It then keeps appending the
 * first neighbour that IsNewEdgePixel accepts, and backs out of dead ends by painting them as
 * paper. The walk's state lives in the globals of mod_twain_EdgeScan, and g_listed mirrors
 * EdgePixels from entry 2 on, so the set and linear lookups agree. ProcessScannedEdge runs the
 * trace, checks the pixel count, may store calibration factors, then fills PenTracePoints and
 * passes them to SmoothTrace before drawing and saving.
 */
#include "capture/pen_trace.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/scanned_bitmap.h"
#include "capture/scanned_trace_display.h"
#include "capture/scanner_calibration.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"
#include "platform/settings_store.h"

#include <QString>

#include <cmath>
#include <unordered_set>

namespace mod_twain_EdgeScan
{

namespace
{

// The eight neighbours in the order they are tried: down-right first, then right, up, left and
// down, with Y growing downwards. The first one accepted wins, so this order sets the walking
// direction.
constexpr int NeighbourX[8] = {1, 1, 1, 0, -1, -1, -1, 0};
constexpr int NeighbourY[8] = {1, 0, -1, -1, -1, 0, 1, 1};

// Packs x into the upper 32 bits and y's 32 bits into the lower ones, giving one set key per pixel
// position.
long long key(long x, long y)
{
    return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(y);
}

// Listed pixels from entry 2 on (entry 1 may close the contour).
std::unordered_set<long long> g_listed;

bool insideBitmap(const Clsbitmap &bitmap, long x, long y)
{
    return x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height();
}

// Any position outside the bitmap reads the gray of -1, which is the same as black.
long grayAt(const Clsbitmap &bitmap, long x, long y)
{
    if (insideBitmap(bitmap, x, y))
        return PixelGray(bitmap.pixel(static_cast<int>(x), static_cast<int>(y)));
    return PixelGray(-1);
}

bool cancelled()
{
    return app::StandbyCancelled;
}

// Grows EdgePixels by one. EdgePixelCapacity only counts up in steps of 64 and does not bound the
// vector. Entry 1 stays out of g_listed so the walk can come back to it and close the contour.
void append(long x, long y)
{
    ++EdgePixelCount;
    if (EdgePixelCount > EdgePixelCapacity)
        EdgePixelCapacity += 64;
    EdgePixels.resize(static_cast<std::size_t>(EdgePixelCount));
    EdgePixels.back() = {x, y};
    if (EdgePixelCount >= 2)
        g_listed.insert(key(x, y));
}

// Drops the newest entry and, from entry 2 on, its key, so g_listed keeps matching entries
// 2..count. On an empty list it does nothing.
void removeLast()
{
    if (EdgePixelCount <= 0)
        return;
    if (EdgePixelCount >= 2) {
        const PixelXY &p = EdgePixels.back();
        g_listed.erase(key(p.X, p.Y));
    }
    --EdgePixelCount;
    EdgePixels.pop_back();
}

// The start search: false when it found no line.
bool findStart(const Clsbitmap &bitmap, ShapeEditorHost &host)
{
    // The start is 1/20 of each side in from the top-left corner, e.g. (100, 70) on a 2000 x 1400
    // scan.
    const long w = bitmap.Width(), h = bitmap.Height();
    EdgeX = static_cast<long>(numtext::roundToInteger(w / 20.0));
    EdgeY = static_cast<long>(numtext::roundToInteger(h / 20.0));
    host.ProcessEvents();
    // The paper: three equal grays on the diagonal.
    while (!(grayAt(bitmap, EdgeX, EdgeY) == grayAt(bitmap, EdgeX + 1, EdgeY + 1) &&
             grayAt(bitmap, EdgeX, EdgeY) == grayAt(bitmap, EdgeX + 2, EdgeY + 2))) {
        // Outside the bitmap all three samples read the same black, so the walk along the diagonal
        // stops there at the latest.
        ++EdgeX;
        ++EdgeY;
    }
    // The colour later used to paint dead ends. It is -1 when the diagonal ran out of the bitmap,
    // and then the next loop returns false at once.
    EdgeBackgroundColor = insideBitmap(bitmap, EdgeX, EdgeY)
                              ? bitmap.pixel(static_cast<int>(EdgeX), static_cast<int>(EdgeY))
                              : -1;
    EdgeBackgroundGray = PixelGray(EdgeBackgroundColor);
    // The line: the first other gray further on.
    for (;;) {
        ++EdgeX;
        ++EdgeY;
        // No line is found before the right or bottom border, or Cancel was pressed, so the trace
        // gets no start and ends empty.
        if (EdgeX >= w || cancelled() || EdgeY >= h)
            return false;
        if (grayAt(bitmap, EdgeX, EdgeY) != EdgeBackgroundGray)
            return true;
    }
}

} // namespace

long PixelGray(long colour)
{
    return capture::grayOfColor(colour);
}

bool IsNewEdgePixel(const Clsbitmap &bitmap, ShapeEditorHost &host, VisitedLookup lookup)
{
    // Beyond the picture nothing is drawn: outside reads black, but a line
    // touching the border must not lead the walk out, where a dead end
    // cannot be painted and would be entered again for ever.
    if (!insideBitmap(bitmap, EdgeX, EdgeY))
        return false;
    if (grayAt(bitmap, EdgeX, EdgeY) == EdgeBackgroundGray)
        return false;
    host.ProcessEvents();
    // Both lookups skip entry 1, so the start pixel can be accepted again, and re-entering it is
    // how the walk closes.
    if (lookup == VisitedLookup::LinearSearch) {
        for (long i = EdgePixelCount; i >= 2; --i) {
            const PixelXY &p = EdgePixels[static_cast<std::size_t>(i - 1)];
            if (p.X == EdgeX && p.Y == EdgeY)
                return false;
            if (cancelled())
                return false;
        }
    } else {
        if (g_listed.count(key(EdgeX, EdgeY)))
            return false;
        // The linear search looks at Cancel after every entry it passes.
        if (EdgePixelCount >= 2 && cancelled())
            return false;
    }
    // Only a line pixel with paper in one of its eight neighbours is accepted, which keeps the
    // walk on the border of the drawn line. A neighbour outside the bitmap reads black, not paper.
    for (int k = 0; k < 8; ++k)
        if (grayAt(bitmap, EdgeX + NeighbourX[k], EdgeY + NeighbourY[k]) == EdgeBackgroundGray)
            return true;
    return false;
}

void TraceEdge(Clsbitmap &bitmap, ShapeEditorHost &host, VisitedLookup lookup)
{
    // Every trace starts from empty state, and the set is cleared too, so nothing from an earlier
    // trace counts as visited.
    EdgePixelCapacity = 256;
    EdgePixels.clear();
    EdgePixels.reserve(256);
    EdgePixelCount = 0;
    g_listed.clear();
    if (!findStart(bitmap, host)) {
        EdgePixelCount = 0;
        return;
    }
    append(EdgeX, EdgeY);
    // Reaching this position again ends the walk as a closed contour.
    const PixelXY first = EdgePixels.front();
    for (;;) {
        const PixelXY current = EdgePixels.back();
        bool accepted = false;
        for (int k = 0; k < 8 && !accepted; ++k) {
            EdgeX = current.X + NeighbourX[k];
            EdgeY = current.Y + NeighbourY[k];
            accepted = IsNewEdgePixel(bitmap, host, lookup);
        }
        if (accepted) {
            append(EdgeX, EdgeY);
        } else {
            // A dead end: paint it as paper and step back.
            bitmap.setPixel(static_cast<int>(current.X), static_cast<int>(current.Y), EdgeBackgroundColor);
            // Once painted as paper, the dead-end pixel fails IsNewEdgePixel, so after stepping
            // back the walk tries the next neighbour instead of re-entering it.
            removeLast();
        }
        // The walk stops when backtracking has emptied the list, when Cancel is pressed, or when
        // it has come back to its first pixel.
        if (EdgePixelCount == 0 || cancelled())
            break;
        const PixelXY &last = EdgePixels.back();
        if (last.X == first.X && last.Y == first.Y)
            break;
    }
    // A closed contour ends on its first pixel again.
    removeLast();
    g_listed.clear();
}

void SmoothTrace(const ShapeEditorState &state, ShapeEditorHost &host, int passes)
{
    host.ShowMessage(QStringLiteral("Smoothing Data..."));
    host.ProcessEvents();
    // Passes below 1 mean twice the Smooth setting, e.g. Smooth 3 gives 6 passes.
    int n = passes >= 1 ? passes : 2 * state.Smooth;
    if (app::CalibrationScanActive)
        n = 20;
    std::vector<PointXY> &points = PenTracePoints;
    const long count = static_cast<long>(points.size());
    // An empty trace or zero passes leaves the points as they are, but the message is still shown
    // and cleared.
    if (count > 0 && n > 0) {
        // The weights sum to 16, the divisor below, so a run of equal values stays unchanged.
        static constexpr double Weights[7] = {1, 2, 3, 4, 3, 2, 1};
        std::vector<double> values(static_cast<std::size_t>(count)), work(values.size());
        // Wraps indices around the closed contour: with 100 points, i = -2 reads entry 98 and i =
        // 101 reads entry 1.
        const auto at = [count](long i) { return static_cast<std::size_t>(((i % count) + count) % count); };
        for (int axis = 0; axis < 2; ++axis) {
            for (long i = 0; i < count; ++i)
                values[static_cast<std::size_t>(i)] =
                    axis == 0 ? points[static_cast<std::size_t>(i)].X : points[static_cast<std::size_t>(i)].Y;
            // Each pass reads values and writes work, then swaps the two, so every point is
            // averaged from the previous pass only.
            for (int pass = 0; pass < n; ++pass) {
                for (long i = 0; i < count; ++i) {
                    double sum = 0;
                    for (int k = -3; k <= 3; ++k)
                        sum += Weights[k + 3] * values[at(i + k)];
                    work[static_cast<std::size_t>(i)] = sum / 16;
                }
                values.swap(work);
            }
            for (long i = 0; i < count; ++i)
                (axis == 0 ? points[static_cast<std::size_t>(i)].X : points[static_cast<std::size_t>(i)].Y) =
                    values[static_cast<std::size_t>(i)];
        }
    }
    host.ShowMessage(QString());
    host.ProcessEvents();
}

} // namespace mod_twain_EdgeScan

namespace mod_twain_Config
{

namespace
{

// A stored factor; 0 or less, or not a number, counts as 1.
double calibrationFactor(const QString &key)
{
    const double v = numtext::leadingNumber(platform::GetSetting(key, QStringLiteral("1")));
    return std::isfinite(v) && v > 0 ? v : 1.0;
}

void badTrace(ShapeEditorHost &host)
{
    using modTranslate::Translate;
    host.MessageBox(Translate(QStringLiteral("Unable to collect an adequate number of points.")) +
                        QLatin1Char('\n') + Translate(QStringLiteral("Please try again.")),
                    platform::Buttons::Ok, Translate(QStringLiteral("Bad Trace")), platform::Icon::Critical);
}

} // namespace

bool PenTraceCalibrated()
{
    // Both factors must parse as finite positive numbers; the first failure returns false.
    for (const char *key : {"XCalibration", "YCalibration"}) {
        const auto v = numtext::parseNumber(platform::GetSetting(QString::fromLatin1(key), QString()));
        if (!v || !std::isfinite(*v) || *v <= 0)
            return false;
    }
    return true;
}

bool ProcessScannedEdge(ShapeEditorState &state, ShapeEditorHost &host, Clsbitmap &bitmap)
{
    using namespace mod_twain_EdgeScan;
    using modTranslate::Translate;
    TraceEdge(bitmap, host);
    const long n = EdgePixelCount;
    // The contour's pixel box, started at entry 0 and widened by every later entry.
    long minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (long i = 0; i < n; ++i) {
        const PixelXY &p = EdgePixels[static_cast<std::size_t>(i)];
        if (i == 0 || p.X < minX)
            minX = p.X;
        if (i == 0 || p.X > maxX)
            maxX = p.X;
        if (i == 0 || p.Y < minY)
            minY = p.Y;
        if (i == 0 || p.Y > maxY)
            maxY = p.Y;
    }
    // Fewer than 50 contour pixels, including an empty trace, is refused with a message.
    if (n < 50) {
        badTrace(host);
        return false;
    }
    if (app::CalibrationScanActive) {
        const double diameter = numtext::leadingNumber(app::CalDiam);
        // The factors are pixels per millimetre: a box 1000 pixels wide around a 50 mm circle
        // gives an X factor of 20.
        const double x = static_cast<double>(maxX - minX) / diameter;
        const double y = static_cast<double>(maxY - minY) / diameter;
        // A factor that is no positive number would leave every later trace unscaled.
        if (!(std::isfinite(x) && x > 0 && std::isfinite(y) && y > 0)) {
            badTrace(host);
            return false;
        }
        platform::SaveSetting(QStringLiteral("XCalibration"), numtext::shortest(x));
        platform::SaveSetting(QStringLiteral("YCalibration"), numtext::shortest(y));
        // Saved before the bitmap is released below, while Width still holds the scan's size.
        capture::SaveResolution(bitmap.Width());
        host.MessageBox(Translate(QStringLiteral("X,Y Calibration was successful.")), platform::Buttons::Ok,
                        Translate(QStringLiteral("X,Y Calibration")), platform::Icon::None);
    }
    bitmap.release();

    // In a calibration these read back the factors just saved, so the calibration trace is scaled
    // by them too.
    const double xCal = calibrationFactor(QStringLiteral("XCalibration"));
    const double yCal = calibrationFactor(QStringLiteral("YCalibration"));
    // Centres on the middle of the pixel box and flips Y so it grows upwards. With box X 100..1100
    // and factor 20, pixel X 1100 becomes (1100 - 600) / 20 = 25 mm.
    const double cx = (minX + maxX) / 2.0, cy = (minY + maxY) / 2.0;
    PenTracePoints.assign(static_cast<std::size_t>(n), PointXY());
    for (long i = 0; i < n; ++i) {
        const PixelXY &p = EdgePixels[static_cast<std::size_t>(i)];
        PenTracePoints[static_cast<std::size_t>(i)] = {(static_cast<double>(p.X) - cx) / xCal,
                                                       -(static_cast<double>(p.Y) - cy) / yCal};
    }
    // Passes 0 lets SmoothTrace choose: twice the Smooth setting, or 20 in a calibration.
    SmoothTrace(state, host, 0);
    DrawScannedTrace(state, host);
    // A calibration run ends by clearing its flag and saves no trace file; an ordinary run saves
    // the XY trace.
    if (app::CalibrationScanActive)
        app::CalibrationScanActive = false;
    else
        mod_twain_EdgeScan::SaveXYTrace(PenTracePoints);
    return true;
}

} // namespace mod_twain_Config
