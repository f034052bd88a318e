/*
 * Checks pen tracing of a scanned line drawing. `TraceEdge` starts at the first line pixel on the
 * diagonal from (10, 10), walks the black line on white paper, and fills the global `EdgePixels`
 * and `EdgePixelCount`. `ProcessScannedEdge` runs the whole path: the trace, the bad-trace
 * refusal, calibration or scaling into `PenTracePoints`, smoothing by `SmoothTrace`, and the offer
 * to save. These globals and the app flags are shared across tests, so `SetUp` resets them, and
 * `contour` must copy the pixels before the next trace overwrites them. `PenHost` logs messages
 * and lets a test act inside the event loop, for instance to cancel partway through.
 */
#include "capture/pen_trace.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "capture/scanned_bitmap.h"
#include "editor/core/shape_editor_state.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "support/fake_shape_editor.h"
#include "support/test_support.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace mod_twain_EdgeScan;

namespace
{

// The window's side: the standby window, the slider and letting events run.
struct PenHost : testsupport::RecordingEditorHost {
    // Runs on each `ProcessEvents` call, which lets a test change state while a trace is under
    // way.
    std::function<void()> onEvents;
    // Logs each message with a prefix, so the order of showing and hiding the standby text can be
    // checked.
    void ShowMessage(const QString &text) override { log << QStringLiteral("ShowMessage ") + text; }
    void ProcessEvents() override
    {
        if (onEvents)
            onEvents();
    }
};

// White paper with black lines drawn by `draw` (no antialiasing).
QImage paper(int w, int h, const std::function<void(QPainter &)> &draw, int penWidth = 0)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Pen width 0 draws one-pixel lines. With no antialiasing hint every pixel is pure black or
    // white.
    p.setPen(QPen(Qt::black, penWidth));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return image;
}

Clsbitmap bitmapOf(const QImage &image)
{
    Clsbitmap b;
    b.SetBitmap(image);
    return b;
}

// Copies the first `EdgePixelCount` entries of the global list as (x, y) pairs.
std::vector<std::pair<long, long>> contour()
{
    std::vector<std::pair<long, long>> out;
    for (long i = 0; i < EdgePixelCount; ++i)
        out.emplace_back(EdgePixels[std::size_t(i)].X, EdgePixels[std::size_t(i)].Y);
    return out;
}

struct PenTrace : ::testing::Test {
    testsupport::FreshSettings settings;
    testsupport::TempAppFolder folder;
    platform::ScopedScriptedPrompt prompt;
    ShapeEditorState state;
    PenHost host;

    void SetUp() override
    {
        // The cancel and calibration flags are global and survive between tests. CalDiam is the 58
        // mm diameter the calibration test divides by.
        app::StandbyCancelled = false;
        app::CalibrationScanActive = false;
        app::CalDiam = QStringLiteral("58.00");
        PenTracePoints.clear();
    }
    void TearDown() override
    {
        app::StandbyCancelled = false;
        app::CalibrationScanActive = false;
    }
    // True only if the first Bad Trace message has exactly this text and the critical icon.
    bool shownBadTrace()
    {
        for (const auto &m : prompt->shown)
            if (m.title == QStringLiteral("Bad Trace"))
                return m.text == QStringLiteral(
                                     "Unable to collect an adequate number of points.\nPlease try again.") &&
                       m.icon == platform::Icon::Critical;
        return false;
    }
};

} // namespace

TEST_F(PenTrace, FollowsAClosedLineOnce)
{
    // A pen line thick enough that the diagonal cannot slip through it.
    Clsbitmap b = bitmapOf(paper(
        200, 200, [](QPainter &p) { p.drawEllipse(QPointF(100, 100), 60, 50); }, 3));
    TraceEdge(b, host);
    const auto pixels = contour();
    ASSERT_GT(pixels.size(), 250u);
    // The first line pixel on the diagonal from (10, 10).
    const long d = pixels.front().first;
    EXPECT_EQ(pixels.front().second, d);
    for (long k = 10; k < d; ++k)
        EXPECT_EQ(b.pixel(int(k), int(k)), 0xFFFFFF);
    EXPECT_EQ(b.pixel(int(d), int(d)), 0);
    // Every listed pixel once, each a line pixel next to the paper; the list
    // ends beside its first pixel without repeating it.
    const std::set<std::pair<long, long>> distinct(pixels.begin(), pixels.end());
    EXPECT_EQ(distinct.size(), pixels.size());
    for (const auto &[x, y] : pixels) {
        EXPECT_EQ(b.pixel(int(x), int(y)), 0);
        EXPECT_EQ(PixelGray(b.pixel(int(x), int(y))), 0);
    }
    // The last pixel is within two steps, counted across and down, of the first.
    EXPECT_LE(std::abs(pixels.back().first - d) + std::abs(pixels.back().second - d), 2);
    EXPECT_EQ(EdgeBackgroundGray, 255);
}

TEST_F(PenTrace, TheVisitedLookupAgreesWithTheLinearSearch)
{
    // Branches, a crossing and a filled block make the walk revisit pixels and meet dead ends. The
    // two lookups must still agree.
    const std::function<void(QPainter &)> drawings[] = {
        [](QPainter &p) {
            p.setPen(QPen(Qt::black, 3));
            p.drawEllipse(QPointF(40, 40), 25, 20);
        },
        [](QPainter &p) {
            p.drawRect(10, 10, 40, 30);
            p.drawLine(30, 40, 30, 38);
        },
        [](QPainter &p) {
            p.drawPolygon(QPolygon({QPoint(8, 8), QPoint(60, 20), QPoint(30, 55)}));
        },
        [](QPainter &p) {
            p.drawEllipse(QPointF(40, 40), 25, 20);
            p.drawEllipse(QPointF(40, 40), 10, 10);
            p.drawLine(5, 40, 75, 40);
        },
        [](QPainter &p) {
            p.drawRect(3, 3, 74, 74);
            p.fillRect(20, 20, 15, 15, Qt::black);
        },
    };
    for (const auto &draw : drawings) {
        const QImage image = paper(80, 80, draw);
        Clsbitmap a = bitmapOf(image), b = bitmapOf(image);
        // The contour is copied before the second trace overwrites the globals.
        TraceEdge(a, host, VisitedLookup::Set);
        const auto bySet = contour();
        TraceEdge(b, host, VisitedLookup::LinearSearch);
        EXPECT_GT(bySet.size(), 40u);
        EXPECT_EQ(bySet, contour());
        // Dead ends are painted into the bitmap, so equal images mean the same ones were painted.
        EXPECT_EQ(a.ImageDC(), b.ImageDC()); // the same dead ends painted
    }
}

TEST_F(PenTrace, ALineOnThePicturesBorderKeepsTheWalkInside)
{
    // The left side lies on column 0 and the bottom on the last row: beyond
    // them the picture reads black, but the walk must not go out there.
    Clsbitmap b = bitmapOf(paper(100, 80, [](QPainter &p) {
        // With one-pixel lines the box covers columns 0 to 60 and rows 5 to 79, so its left side
        // lies on column 0 and its bottom on the last row.
        p.drawRect(0, 5, 60, 74);
        p.drawLine(20, 79, 99, 79);
    }));
    TraceEdge(b, host);
    const auto pixels = contour();
    ASSERT_GT(pixels.size(), 200u);
    for (const auto &[x, y] : pixels) {
        EXPECT_TRUE(x >= 0 && x < 100) << x;
        EXPECT_TRUE(y >= 0 && y < 80) << y;
    }
    Clsbitmap again = bitmapOf(paper(100, 80, [](QPainter &p) {
        p.drawRect(0, 5, 60, 74);
        p.drawLine(20, 79, 99, 79);
    }));
    TraceEdge(again, host, VisitedLookup::LinearSearch);
    EXPECT_EQ(contour(), pixels);
}

TEST_F(PenTrace, ADeadEndIsPaintedAndLeft)
{
    // A stub of two pixels up from the bottom side: its tip is a dead end.
    Clsbitmap b = bitmapOf(paper(120, 120, [](QPainter &p) {
        // The box covers columns 20 to 100 and rows 20 to 80. The diagonal from (10, 10) meets it
        // at the corner (20, 20).
        p.drawRect(20, 20, 80, 60);
        p.drawPoint(60, 79);
        p.drawPoint(60, 78);
    }));
    TraceEdge(b, host);
    const auto pixels = contour();
    // The tip is painted white and left out of the list, while the stub pixel joining the side is
    // listed once.
    EXPECT_EQ(b.pixel(60, 78), 0xFFFFFF);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), std::make_pair(60L, 78L)), 0);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), std::make_pair(60L, 79L)), 1);
    EXPECT_EQ(pixels.front(), std::make_pair(20L, 20L));
    // The box's perimeter is about 2 × (80 + 60) = 280 pixels.
    EXPECT_GT(pixels.size(), 270u); // the walk went on round the box
}

TEST_F(PenTrace, TooFewPointsOrNoLineIsABadTrace)
{
    struct Case {
        std::function<void(QPainter &)> draw;
        bool bad;
    } cases[] = {
        // Nothing on the diagonal from (10, 10).
        {[](QPainter &p) { p.drawRect(10, 120, 50, 60); }, true},
        // The walk round a box of 13 x 13 lists 49 pixels (it cuts three
        // corners); a bump outside its right side adds one.
        {[](QPainter &p) { p.drawRect(30, 30, 13, 13); }, true},
        {[](QPainter &p) {
             p.drawRect(30, 30, 13, 13);
             p.drawPoint(44, 36);
         },
         false},
    };
    for (const auto &c : cases) {
        prompt->shown.clear();
        Clsbitmap b = bitmapOf(paper(200, 200, c.draw));
        mod_twain_Config::ProcessScannedEdge(state, host, b);
        EXPECT_EQ(shownBadTrace(), c.bad);
        // On success the bitmap is released once read. After a bad trace it is still loaded.
        EXPECT_EQ(b.isLoaded(), c.bad); // released once read
        if (!c.bad) {
            EXPECT_EQ(EdgePixelCount, 50);
            EXPECT_EQ(PenTracePoints.size(), 50u);
            ASSERT_EQ(prompt->inputRequests.size(), 1u); // offered for saving
        }
        prompt->inputRequests.clear();
    }
}

TEST_F(PenTrace, Calibration)
{
    app::CalibrationScanActive = true;
    // The ellipse spans 700 × 696 pixels. XCalibration should be 700 / 58 pixels per mm and
    // YCalibration 696 / 58, with HResolution the picture's 760-pixel size.
    Clsbitmap b = bitmapOf(paper(760, 760, [](QPainter &p) { p.drawEllipse(QRect(30, 30, 700, 696)); }));
    mod_twain_Config::ProcessScannedEdge(state, host, b);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("XCalibration"), QString()), numtext::shortest(700.0 / 58));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("YCalibration"), QString()), numtext::shortest(696.0 / 58));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HResolution"), QString()), QStringLiteral("760"));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("X,Y Calibration was successful."));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("X,Y Calibration"));
    EXPECT_TRUE(prompt->inputRequests.empty());
    // Calibration creates no traces folder and makes no offer to save.
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("XYTraces"))).exists());
    EXPECT_FALSE(app::CalibrationScanActive);
    // The circle now measures its diameter in millimetres; 20 passes were run.
    EXPECT_NEAR(state.ShapeA, 58, 0.2);
    EXPECT_NEAR(state.ShapeB, 58, 0.2);
    const std::vector<PointXY> smoothed = PenTracePoints;
    const double xCal =
        numtext::leadingNumber(platform::GetSetting(QStringLiteral("XCalibration"), QString()));
    const double yCal =
        numtext::leadingNumber(platform::GetSetting(QStringLiteral("YCalibration"), QString()));
    PenTracePoints.clear();
    // Rebuilds the points from the raw pixels, centred on (380, 378), scaled by the stored factors
    // and with Y flipped to point up. Twenty passes of `SmoothTrace` must reproduce the
    // calibration result exactly.
    for (long i = 0; i < EdgePixelCount; ++i)
        PenTracePoints.push_back(
            {(EdgePixels[std::size_t(i)].X - 380.0) / xCal, -(EdgePixels[std::size_t(i)].Y - 378.0) / yCal});
    SmoothTrace(state, host, 20);
    ASSERT_EQ(PenTracePoints.size(), smoothed.size());
    for (std::size_t i = 0; i < smoothed.size(); ++i) {
        EXPECT_DOUBLE_EQ(PenTracePoints[i].X, smoothed[i].X);
        EXPECT_DOUBLE_EQ(PenTracePoints[i].Y, smoothed[i].Y);
    }
}

TEST_F(PenTrace, ACalibrationWithoutAFactorStoresNothing)
{
    app::CalibrationScanActive = true;
    // A zero diameter gives no calibration factor. The trace is refused and no setting is written.
    app::CalDiam = QStringLiteral("0");
    Clsbitmap b = bitmapOf(paper(200, 200, [](QPainter &p) { p.drawEllipse(QPointF(100, 100), 50, 50); }));
    mod_twain_Config::ProcessScannedEdge(state, host, b);
    EXPECT_TRUE(shownBadTrace());
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("XCalibration")));
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("HResolution")));
}

TEST_F(PenTrace, ScalesAndCentresWithYUp)
{
    // With the slider at 0 there is no smoothing pass, so the points stay exactly as scaled.
    state.Smooth = 0;
    struct Case {
        const char *x, *y;
        double xCal, yCal;
    } cases[] = {{"4", "2", 4, 2}, {"0", "-3", 1, 1}, {"abc", "2x", 1, 2}};
    for (const auto &c : cases) {
        platform::SaveSetting(QStringLiteral("XCalibration"), QString::fromLatin1(c.x));
        platform::SaveSetting(QStringLiteral("YCalibration"), QString::fromLatin1(c.y));
        // Box from row 100 to row 500 and column 100 to 300: centre (200, 300).
        Clsbitmap b = bitmapOf(paper(600, 600, [](QPainter &p) { p.drawRect(100, 100, 200, 400); }));
        mod_twain_Config::ProcessScannedEdge(state, host, b);
        ASSERT_FALSE(PenTracePoints.empty());
        // The first pixel is on the top side, row 100. Since Y is flipped about row 300, Y = (300
        // − 100) / yCal.
        EXPECT_EQ(EdgePixels[0].Y, 100);
        EXPECT_DOUBLE_EQ(PenTracePoints[0].Y, 200 / c.yCal);
        EXPECT_DOUBLE_EQ(PenTracePoints[0].X, (EdgePixels[0].X - 200) / c.xCal);
    }
    // Slider at 0: no pass, but the standby text shows and goes.
    EXPECT_TRUE(host.log.contains(QStringLiteral("ShowMessage Smoothing Data...")));
    const auto shown = host.log.lastIndexOf(QStringLiteral("ShowMessage Smoothing Data..."));
    // The next message comes straight after the standby text, with no smoothing pass between them.
    EXPECT_EQ(host.log.indexOf(QStringLiteral("ShowMessage "), shown), shown + 1);
}

TEST_F(PenTrace, OnePassAveragesSevenCyclicNeighbours)
{
    // A square sampled every 1 mm: 10 points a side, corners at 0, 10, 20, 30.
    std::vector<PointXY> square;
    // Forty points, ten to each side of a 10 × 10 square.
    for (int side = 0; side < 4; ++side)
        for (int k = 0; k < 10; ++k) {
            const double t = k;
            square.push_back(side == 0   ? PointXY{t, 0}
                             : side == 1 ? PointXY{10, t}
                             : side == 2 ? PointXY{10 - t, 10}
                                         : PointXY{0, 10 - t});
        }
    PenTracePoints = square;
    SmoothTrace(state, host, 1);
    for (std::size_t i = 0; i < square.size(); ++i) {
        // Index distance to the nearest corner. From 3 on, all seven neighbours lie on one
        // straight side, so their weighted mean is the point itself.
        const std::size_t fromCorner = std::min(i % 10, 10 - i % 10);
        if (fromCorner >= 3) {
            EXPECT_DOUBLE_EQ(PenTracePoints[i].X, square[i].X) << i;
            EXPECT_DOUBLE_EQ(PenTracePoints[i].Y, square[i].Y) << i;
        }
    }
    // Point 0 (a corner) from points 37, 38, 39, 0, 1, 2, 3: X = (3 + 2 * 2 + 1 + 0 ... ) / 16.
    EXPECT_DOUBLE_EQ(PenTracePoints[0].X, (0 * 1 + 0 * 2 + 0 * 3 + 0 * 4 + 1 * 3 + 2 * 2 + 3 * 1) / 16.0);
    EXPECT_DOUBLE_EQ(PenTracePoints[0].Y, (3 * 1 + 2 * 2 + 1 * 3 + 0 + 0 + 0 + 0) / 16.0);
}

TEST_F(PenTrace, CancelLeavesTwoFewer)
{
    // Cancels when 300 pixels have been listed. The count that is kept ends two lower, at 298, and
    // is still no bad trace.
    host.onEvents = [] {
        if (EdgePixelCount == 300)
            app::StandbyCancelled = true;
    };
    Clsbitmap b = bitmapOf(paper(400, 400, [](QPainter &p) { p.drawEllipse(QPointF(200, 200), 150, 150); }));
    mod_twain_Config::ProcessScannedEdge(state, host, b);
    EXPECT_EQ(EdgePixelCount, 298);
    EXPECT_EQ(PenTracePoints.size(), 298u);
    EXPECT_FALSE(shownBadTrace());
}
