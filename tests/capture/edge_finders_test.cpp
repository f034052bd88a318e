#include "capture/edge_finders.h"

#include "base/app_globals.h"
#include "capture/scanned_bitmap.h"
#include "capture/scanner_calibration.h"
#include "editor/core/shape_editor_state.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "support/fake_shape_editor.h"
#include "support/test_support.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace capture;

namespace
{

// The window with the operations of other parts reduced to what the finders
// rely on; every call is logged.
struct FakeHost : testsupport::RecordingEditorHost {
    explicit FakeHost(ShapeEditorState &s) : state(s) {}
    ShapeEditorState &state;
    double measuredC = 150;
    int smooth = 10;
    bool smoothedAZero = false; // a radius of 0 reached the smoothing

    void ShowMessage(const QString &text) override { log << QStringLiteral("ShowMessage ") + text; }
    void ShowSaveTraceFrame() override { log << QStringLiteral("SaveTraceFrame"); }
    void SetMainTab(int tab) override { log << QStringLiteral("SSTab2 %1").arg(tab); }
    void SetOptionTab(int tab) override { log << QStringLiteral("SSTab1 %1").arg(tab); }
    void ShowHourglass() override { log << QStringLiteral("Hourglass"); }
    void ShowDefaultPointer() override { log << QStringLiteral("DefaultPointer"); }
    int SmoothValue() const override { return smooth; }
    void SmoothTrace(int passes, bool) override
    {
        log << QStringLiteral("SmoothTrace %1").arg(passes);
        std::vector<double> &t = state.TraceRadii;
        smoothedAZero = smoothedAZero || std::count(t.begin(), t.end(), 0.0) > 0;
        const int n = app::CalibrationScanActive ? 10 : passes < 1 ? smooth : passes;
        const std::size_t m = t.size();
        if (m < 5)
            return;
        for (int p = 0; p < n; ++p) {
            const std::vector<double> r = t;
            for (std::size_t i = 0; i < m; ++i)
                t[i] = (r[(i + m - 1) % m] + 2 * r[i] + r[(i + 1) % m]) / 4;
        }
    }
    void AutoBlend() override { log << QStringLiteral("AutoBlend"); }
    void MirrorShape() override { log << QStringLiteral("MirrorShape"); }
    void MirrorShelf() override { log << QStringLiteral("MirrorShelf"); }
    void DrawTraceInBackGround() override
    {
        log << QStringLiteral("DrawTrace");
        state.ShapeC = measuredC;
    }
    void DrawShelfInBackGround() override { log << QStringLiteral("DrawShelf"); }
    void DrawTraceHandles() override { log << QStringLiteral("TraceHandles"); }
    void DrawShelfHandles() override { log << QStringLiteral("ShelfHandles"); }
    void RefreshShape() override
    {
        RecordingEditorHost::RefreshShape();
        state.ShapeC = measuredC;
    }
};

// Concentric discs about (cx, cy): gray levels from the outside in.
Clsbitmap scan(int w, int h, QPointF centre, std::vector<std::pair<double, int>> discs, int background = 0)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(background, background, background));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    for (const auto &[radius, gray] : discs) {
        p.setBrush(QColor(gray, gray, gray));
        p.drawEllipse(centre, radius, radius);
    }
    p.end();
    Clsbitmap b;
    b.SetBitmap(image);
    return b;
}

struct EdgeFinders : ::testing::Test {
    testsupport::FreshSettings settings;
    testsupport::TempAppFolder folder;
    platform::ScopedScriptedPrompt prompt;
    ShapeEditorState state;
    FakeHost host{state};

    void SetUp() override
    {
        app::TracePointCount = 40;
        app::ScanEye = 0;
        app::CalibrationScanActive = false;
        app::CalDiam = QStringLiteral("58.00");
        state.TraceAngles = {5, 6};
        state.ShelfAngles = {5, 6};
    }
    void TearDown() override
    {
        app::TracePointCount = 400;
        app::CalibrationScanActive = false;
        app::ScanEye = 0;
    }
    void calibrated(const QByteArray &file) { testsupport::writeFile(RadiusBiasFile(), file); }
    QStringList messages()
    {
        QStringList out;
        for (const auto &m : prompt->shown)
            out << m.text;
        return out;
    }
};

} // namespace

TEST(EdgeFinderSteps, Roundness)
{
    const std::vector<double> round(40, 100.0);
    std::vector<double> egg = round;
    egg[0] = 110;
    EXPECT_TRUE(IsRoundEnough(round, 0));
    EXPECT_FALSE(IsRoundEnough(egg, MillimeterScale(112, 8)));
    EXPECT_TRUE(IsRoundEnough(egg, MillimeterScale(113, 8)));
    EXPECT_TRUE(IsRoundEnough(egg, 10)); // equal to the tolerance passes
    // Quarter indices are rounded halves to even: N = 6 reads 0, 2 (1.5), 3, 4 (4.5).
    EXPECT_FALSE(IsRoundEnough({0, 0, 9, 0, 0, 0}, 1));
    EXPECT_TRUE(IsRoundEnough({0, 9, 0, 0, 0, 0}, 1));
}

TEST(EdgeFinderSteps, MirrorRule)
{
    struct Case {
        int eye;
        const char *faceDown;
        bool mirror;
    } cases[] = {{0, "0", false}, {0, "1", true},  {0, "2", false}, {1, "0", true},
                 {1, "1", false}, {1, "2", false}, {0, " 1", true}, {1, "abc", true}};
    for (const auto &c : cases)
        EXPECT_EQ(ShouldMirrorScan(c.eye, QString::fromLatin1(c.faceDown)), c.mirror) << c.eye << c.faceDown;
}

TEST(EdgeFinderSteps, Exchange)
{
    std::vector<double> trace{100, 100, 100, 100}, shelf{130, 0, 90, 100};
    ExchangeTraceAndShelf(trace, shelf);
    EXPECT_EQ(trace, (std::vector<double>{130, 100, 100, 100}));
    EXPECT_EQ(shelf, (std::vector<double>{100, 0, 0, 100}));
}

TEST_F(EdgeFinders, OrdinaryScan)
{
    calibrated("20\r\n20\r\n");
    const Clsbitmap bitmap = scan(300, 300, {150, 150}, {{80, 255}});
    ProcessTraceEvenlySpacedPoints(state, host, bitmap);
    EXPECT_EQ(host.log, (QStringList{"SSTab2 0", "ProcessEvents", "SmoothTrace 0", "DrawTrace", "DrawShelf",
                                     "DrawTrace", "DrawShelf", "TraceHandles", "ShelfHandles",
                                     "SaveTraceFrame", "DefaultPointer"}));
    ASSERT_EQ(state.TraceRadii.size(), 40u);
    for (double r : state.TraceRadii)
        EXPECT_NEAR(r, 77.0 / 20, 0.15); // the edge is met about 3 px early
    EXPECT_EQ(state.ShelfRadii, std::vector<double>{0});
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0});
    EXPECT_EQ(state.ViewScale, 20);
    EXPECT_EQ(state.ShapeC, 150);
    EXPECT_EQ(state.LensCentreX, 150);
    EXPECT_EQ(state.LensCentreY, 150);
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(EdgeFinders, SizeAdjustmentAndMirroring)
{
    calibrated("20\r\n20\r\n");
    const Clsbitmap bitmap = scan(300, 300, {150, 150}, {{80, 255}});
    struct Case {
        const char *offset;
        const char *faceDown;
        double factor;
        double shapeC;
        bool mirrored;
    } cases[] = {
        {".250", "0", 150.25 / 150, 150.25, false},
        {"0.25mm", "1", 1, 150, true},
        {"abc", "2", 1, 150, false},
    };
    std::vector<double> plain;
    {
        ShapeEditorState st;
        FakeHost h(st);
        ProcessTraceEvenlySpacedPoints(st, h, bitmap);
        plain = st.TraceRadii;
    }
    for (const auto &c : cases) {
        platform::SaveSetting(QStringLiteral("Offset"), QString::fromLatin1(c.offset));
        platform::SaveSetting(QStringLiteral("FaceDown"), QString::fromLatin1(c.faceDown));
        ShapeEditorState st;
        FakeHost h(st);
        ProcessTraceEvenlySpacedPoints(st, h, bitmap);
        for (std::size_t i = 0; i < plain.size(); ++i)
            EXPECT_EQ(st.TraceRadii[i], c.factor == 1 ? plain[i] : 150.25 * plain[i] / 150) << c.offset;
        EXPECT_EQ(st.ShapeC, c.shapeC);
        EXPECT_EQ(h.log.contains(QStringLiteral("MirrorShape")), c.mirrored);
        EXPECT_EQ(st.ShelfRadii, std::vector<double>{0});
    }
}

TEST_F(EdgeFinders, MissingRaysOfAnOrdinaryScanAreFilledBeforeSmoothing)
{
    calibrated("20\r\n20\r\n");
    // The disc reaches within 15 px of each side: the four axis rays miss it.
    const Clsbitmap bitmap = scan(300, 300, {150, 150}, {{135, 255}});
    ProcessTraceEvenlySpacedPoints(state, host, bitmap);
    EXPECT_TRUE(host.log.contains(QStringLiteral("SmoothTrace 0")));
    EXPECT_FALSE(host.smoothedAZero);
    for (double r : state.TraceRadii)
        EXPECT_GT(r, 5);
}

TEST_F(EdgeFinders, NoToTheQuestionDrawsNothing)
{
    calibrated("20\r\n20\r\n");
    app::TracePointCount = 50;
    prompt->answers = {platform::Answer::No};
    ProcessTraceEvenlySpacedPoints(state, host, scan(300, 300, {150, 150}, {{80, 0}}));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(prompt->shown[0].text.startsWith(QStringLiteral("There are at least 40 out of 50 ")));
    EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(host.log, (QStringList{"SSTab2 0", "ProcessEvents"}));
    EXPECT_EQ(state.TraceRadii, std::vector<double>(50, 0.0));
}

TEST_F(EdgeFinders, NoCalibrationStopsBeforeConverting)
{
    for (const QByteArray &file : {QByteArray(), QByteArray("20\r\n"), QByteArray("1\r\n0\r\n")}) {
        if (file.isEmpty())
            QFile::remove(RadiusBiasFile());
        else
            calibrated(file);
        ShapeEditorState st;
        FakeHost h(st);
        st.ViewScale = 7;
        prompt->shown.clear();
        ProcessTraceEvenlySpacedPoints(st, h, scan(300, 300, {150, 150}, {{80, 255}}));
        EXPECT_EQ(messages(), QStringList{"You must calibrate the image capture device before continuing."});
        EXPECT_FALSE(h.log.contains(QStringLiteral("DrawTrace")));
        EXPECT_FALSE(h.log.contains(QStringLiteral("SaveTraceFrame")));
        EXPECT_EQ(st.ViewScale, 7);
    }
}

TEST_F(EdgeFinders, Calibration)
{
    app::CalibrationScanActive = true;
    const Clsbitmap bitmap = scan(300, 300, {150, 150}, {{80, 255}});
    ProcessTraceEvenlySpacedPoints(state, host, bitmap);
    EXPECT_EQ(host.log, (QStringList{"SSTab2 0", "ProcessEvents", "SmoothTrace 10", "ShowMessage ",
                                     "DrawTrace", "DrawShelf"}));
    const QList<QByteArray> lines = testsupport::readFile(RadiusBiasFile()).split('\n');
    EXPECT_EQ(lines.size(), 41); // 40 lines and the empty rest after the last
    EXPECT_TRUE(lines[0].endsWith('\r'));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HResolution"), QString()), QStringLiteral("300"));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Process complete. New values are now in effect."));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Round Shape Calibration"));
    EXPECT_FALSE(app::CalibrationScanActive);
    double mean = 0;
    for (double r : state.TraceRadii)
        mean += r / 40;
    EXPECT_NEAR(mean, 29, 0.05); // the pattern measures its nominal size
}

TEST_F(EdgeFinders, CalibrationAborts)
{
    const QString aborted = QStringLiteral("Trace calibration has been aborted.");
    calibrated("20\r\n20\r\n");
    {
        // A missing ray would be written as 0.
        app::CalibrationScanActive = true;
        ProcessTraceEvenlySpacedPoints(state, host, scan(300, 300, {150, 150}, {{135, 255}}));
        EXPECT_EQ(messages(), QStringList{aborted + " Please try again with a perfectly round shape."});
        EXPECT_FALSE(host.log.contains(QStringLiteral("SmoothTrace 10")));
    }
    {
        // The file cannot be written.
        prompt->shown.clear();
        app::CalibrationScanActive = true;
        ShapeEditorState st;
        FakeHost h(st);
        testsupport::FileSizeLimit limit(100);
        ProcessTraceEvenlySpacedPoints(st, h, scan(300, 300, {150, 150}, {{80, 255}}));
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_TRUE(prompt->shown[0].text.startsWith(aborted + " \n\n" + RadiusBiasFile() + "\n"));
        EXPECT_FALSE(h.log.contains(QStringLiteral("DrawTrace")));
    }
    EXPECT_EQ(testsupport::readFile(RadiusBiasFile()), QByteArray("20\r\n20\r\n"));
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("HResolution")));
    EXPECT_TRUE(app::CalibrationScanActive);
}

TEST_F(EdgeFinders, LensAndShelf)
{
    calibrated("1\r\n1\r\n");
    platform::SaveSetting(QStringLiteral("Offset"), QStringLiteral(".250"));
    // A lens edge at 130 px with a shelf step at 100 px.
    const Clsbitmap bitmap = scan(800, 800, {400, 400}, {{130, 128}, {100, 255}});
    ProcessTraceandShelfEvenlySpacedPoints(state, host, bitmap);
    EXPECT_EQ(host.log, (QStringList{"SSTab1 0", "ProcessEvents", "SmoothTrace 0", "AutoBlend", "DrawTrace",
                                     "DrawShelf", "DrawTrace", "ProcessEvents", "RefreshShape",
                                     "SaveTraceFrame", "DefaultPointer"}));
    ASSERT_EQ(state.TraceRadii.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_NEAR(state.TraceRadii[i], 128 * 150.25 / 150, 2);
        EXPECT_NEAR(state.ShelfRadii[i], 97, 1.5); // not adjusted
    }
    EXPECT_EQ(state.ShapeC, 150.25);
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0});
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0});
}

TEST_F(EdgeFinders, LensAndShelfFillsTheOutlineButNotTheShelfGaps)
{
    calibrated("1\r\n1\r\n");
    platform::SaveSetting(QStringLiteral("FaceDown"), QStringLiteral("1"));
    // One edge only, and a bright strip to the right that hides it from ray 0.
    QImage image(800, 800, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(400, 400), 100, 100);
    p.drawRect(QRectF(400, 380, 400, 40));
    p.end();
    Clsbitmap bitmap;
    bitmap.SetBitmap(image);
    ProcessTraceandShelfEvenlySpacedPoints(state, host, bitmap);
    EXPECT_FALSE(host.smoothedAZero);
    EXPECT_TRUE(host.log.contains(QStringLiteral("MirrorShape")));
    EXPECT_TRUE(host.log.contains(QStringLiteral("MirrorShelf")));
    EXPECT_GT(state.TraceRadii[0], 90);
    EXPECT_EQ(state.ShelfRadii, std::vector<double>(40, 0.0));
}
