/*
 * Tests the edge finders, which read a scanned bitmap into trace radii, and optionally shelf
 * radii, in a ShapeEditorState, reporting to the window through an editor host. FakeHost logs
 * every host call, so tests can compare the exact order of calls, and its RefreshShape redraws the
 * trace so that measures such as ShapeC are computed. Images are painted with QPainter, either as
 * concentric gray discs or as a white disc joined to a white strip. The fixture gives fresh
 * settings, a temporary app folder and a scripted prompt. It sets app globals in SetUp and resets
 * them in TearDown, and calibrated() writes the radius bias file the finders read before
 * converting.
 */
#include "capture/edge_finders.h"

#include "base/app_globals.h"
#include "capture/scanned_bitmap.h"
#include "capture/scanner_calibration.h"
#include "editor/core/shape_editor_state.h"
#include "editor/view/trace_measures.h"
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

// The window's side of the finders; every call is logged. The full redraw
// measures the outline as the window's does.
struct FakeHost : testsupport::RecordingEditorHost {
    // The state is held by reference, so it must outlive the host.
    explicit FakeHost(ShapeEditorState &s) : state(s) {}
    ShapeEditorState &state;

    void ShowMessage(const QString &text) override { log << QStringLiteral("ShowMessage ") + text; }
    void ShowSaveTraceFrame() override { log << QStringLiteral("SaveTraceFrame"); }
    void SetMainTab(int tab) override { log << QStringLiteral("SSTab2 %1").arg(tab); }
    void SetOptionTab(int tab) override { log << QStringLiteral("SSTab1 %1").arg(tab); }
    void ShowHourglass() override { log << QStringLiteral("Hourglass"); }
    void ShowDefaultPointer() override { log << QStringLiteral("DefaultPointer"); }
    void DrawTraceHandles() override { log << QStringLiteral("TraceHandles"); }
    void DrawShelfHandles() override { log << QStringLiteral("ShelfHandles"); }
    void RefreshShape() override
    {
        // Logging through the base first keeps RefreshShape in the call list before the redraw's
        // own entries.
        RecordingEditorHost::RefreshShape();
        DrawTraceInBackGround(state, *this);
    }
    // The calls without the label captions.
    QStringList calls() const
    {
        // Label captions are dropped so that the expected call lists do not depend on caption
        // text.
        QStringList out;
        for (const QString &entry : log)
            if (!entry.startsWith(QStringLiteral("SetLabelCaption")))
                out << entry;
        return out;
    }
};

// Concentric discs about (cx, cy): gray levels from the outside in.
Clsbitmap scan(int w, int h, QPointF centre, std::vector<std::pair<double, int>> discs, int background = 0)
{
    // Discs are painted in the order given, each over the last, so the list must run from the
    // largest disc inwards.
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

// A bright disc in the middle of a dark square image with a bright strip.
Clsbitmap lensWithStrip(int size, double radius, const QRectF &strip)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(size / 2.0, size / 2.0), radius, radius);
    // The strip is painted in the same white as the disc, so where they touch they read as one
    // bright region.
    p.drawRect(strip);
    p.end();
    Clsbitmap b;
    b.SetBitmap(image);
    return b;
}

// Members are built in declaration order, so state exists before host binds to it.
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
        // These non-default angles let the tests see the finders replace them with a single 0.
        state.TraceAngles = {5, 6};
        state.ShelfAngles = {5, 6};
    }
    void TearDown() override
    {
        app::TracePointCount = 400;
        app::CalibrationScanActive = false;
        app::ScanEye = 0;
    }
    // Writes the given bytes as the radius bias file in the temporary folder.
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
    // A radius 10 away from the rest, at a tolerance of exactly 10, still passes.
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
    // Eye 0 mirrors only for FaceDown "1", and " 1" counts the same; eye 1 mirrors for "0" and for
    // the unparsable "abc", but not for "1" or "2".
    for (const auto &c : cases)
        EXPECT_EQ(ShouldMirrorScan(c.eye, QString::fromLatin1(c.faceDown)), c.mirror) << c.eye << c.faceDown;
}

TEST(EdgeFinderSteps, Exchange)
{
    std::vector<double> trace{100, 100, 100, 100}, shelf{130, 0, 90, 100};
    // By index: where the shelf exceeds the trace (130 over 100) the two swap; where it is below
    // the trace (90) the shelf becomes 0; equal values and a zero shelf stay as they are.
    ExchangeTraceAndShelf(trace, shelf);
    EXPECT_EQ(trace, (std::vector<double>{130, 100, 100, 100}));
    EXPECT_EQ(shelf, (std::vector<double>{100, 0, 0, 100}));
}

TEST_F(EdgeFinders, OrdinaryScan)
{
    calibrated("20\r\n20\r\n");
    // A white disc of radius 80 px, centred on a black 300 px square.
    const Clsbitmap bitmap = scan(300, 300, {150, 150}, {{80, 255}});
    ProcessTraceEvenlySpacedPoints(state, host, bitmap);
    // The expected order runs: main tab, one event pass, two trace paints, handles, the save
    // frame, then the pointer restored.
    EXPECT_EQ(host.calls(),
              (QStringList{"SSTab2 0", "ProcessEvents", "PaintTrace", "PaintTrace", "TraceHandles",
                           "ShelfHandles", "SaveTraceFrame", "DefaultPointer"}));
    ASSERT_EQ(state.TraceRadii.size(), 40u);
    for (double r : state.TraceRadii)
        EXPECT_NEAR(r, 77.0 / 20, 0.15); // the edge is met about 3 px early
    EXPECT_EQ(state.ShelfRadii, std::vector<double>{0});
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0});
    EXPECT_EQ(state.ViewScale, 20);
    // ShapeC is the outline's length as measured by the redraw: about 2π × 3.85.
    EXPECT_NEAR(state.ShapeC, 2 * M_PI * 77.0 / 20, 0.5); // measured by the drawing
    EXPECT_EQ(state.LensCentreX, 150);
    EXPECT_EQ(state.LensCentreY, 150);
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(EdgeFinders, SizeAdjustmentAndMirroring)
{
    calibrated("20\r\n20\r\n");
    // A lens with a nose to the right: rays 0 and 20 differ.
    const Clsbitmap bitmap = lensWithStrip(300, 80, QRectF(150, 140, 110, 20));
    struct Case {
        const char *offset;
        const char *faceDown;
        double offsetValue; // 0: not adjusted
        bool mirrored;
    } cases[] = {
        {".250", "0", 0.25, false},
        {"0.25mm", "1", 0, true},
        {"abc", "2", 0, false},
    };
    // A first run with no Offset or FaceDown setting gives the reference radii and length.
    std::vector<double> plain;
    double plainC = 0;
    {
        ShapeEditorState st;
        FakeHost h(st);
        ProcessTraceEvenlySpacedPoints(st, h, bitmap);
        plain = st.TraceRadii;
        plainC = st.ShapeC;
    }
    // With 40 rays, ray 20 points opposite ray 0, so mirroring left to right swaps which of the
    // two is longer.
    const bool rightLonger = plain[0] > plain[20];
    ASSERT_GT(std::abs(plain[0] - plain[20]), 1);
    for (const auto &c : cases) {
        platform::SaveSetting(QStringLiteral("Offset"), QString::fromLatin1(c.offset));
        platform::SaveSetting(QStringLiteral("FaceDown"), QString::fromLatin1(c.faceDown));
        ShapeEditorState st;
        FakeHost h(st);
        ProcessTraceEvenlySpacedPoints(st, h, bitmap);
        EXPECT_EQ((st.TraceRadii[0] > st.TraceRadii[20]) != rightLonger, c.mirrored) << c.faceDown;
        if (!c.mirrored) {
            // A parsed offset scales every radius by (C + offset) / C. For example, C = 20 and
            // offset 0.25 give a factor of 20.25 / 20 = 1.0125. An unparsed offset leaves the
            // radii exactly as they were.
            for (std::size_t i = 0; i < plain.size(); ++i)
                EXPECT_EQ(st.TraceRadii[i],
                          c.offsetValue ? (plainC + c.offsetValue) * plain[i] / plainC : plain[i])
                    << c.offset;
        }
        // Whatever the case, the length grows by exactly the parsed offset and by nothing
        // otherwise.
        EXPECT_NEAR(st.ShapeC, plainC + c.offsetValue, 1e-9);
        EXPECT_EQ(st.ShelfRadii, std::vector<double>{0});
    }
}

TEST_F(EdgeFinders, MissingRaysOfAnOrdinaryScanAreFilledBeforeSmoothing)
{
    calibrated("20\r\n20\r\n");
    // The disc reaches within 15 px of each side: the four axis rays miss it.
    const Clsbitmap bitmap = scan(300, 300, {150, 150}, {{135, 255}});
    ProcessTraceEvenlySpacedPoints(state, host, bitmap);
    // Filled from its neighbours, a missing ray ends level with them.
    for (std::size_t i : {0u, 10u, 20u, 30u})
        EXPECT_NEAR(state.TraceRadii[i], state.TraceRadii[i + 1], 0.3) << i;
}

TEST_F(EdgeFinders, NoToTheQuestionDrawsNothing)
{
    calibrated("20\r\n20\r\n");
    app::TracePointCount = 50;
    prompt->answers = {platform::Answer::No};
    // A black disc on a black background leaves no edge, so every ray misses.
    ProcessTraceEvenlySpacedPoints(state, host, scan(300, 300, {150, 150}, {{80, 0}}));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(prompt->shown[0].text.startsWith(QStringLiteral("There are at least 40 out of 50 ")));
    EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNo);
    // Answering No stops after the first event pass: nothing is painted and the radii stay zero.
    EXPECT_EQ(host.calls(), (QStringList{"SSTab2 0", "ProcessEvents"}));
    EXPECT_EQ(state.TraceRadii, std::vector<double>(50, 0.0));
}

TEST_F(EdgeFinders, NoCalibrationStopsBeforeConverting)
{
    // The three files are no calibration file at all, a file of one line only, and a file whose
    // values the finders refuse.
    for (const QByteArray &file : {QByteArray(), QByteArray("20\r\n"), QByteArray("1\r\n0\r\n")}) {
        if (file.isEmpty())
            QFile::remove(RadiusBiasFile());
        else
            calibrated(file);
        ShapeEditorState st;
        FakeHost h(st);
        // A ViewScale left at 7 shows the finders stopped before converting pixels.
        st.ViewScale = 7;
        prompt->shown.clear();
        ProcessTraceEvenlySpacedPoints(st, h, scan(300, 300, {150, 150}, {{80, 255}}));
        EXPECT_EQ(messages(), QStringList{"You must calibrate the image capture device before continuing."});
        EXPECT_FALSE(h.calls().contains(QStringLiteral("DrawTrace")));
        EXPECT_FALSE(h.calls().contains(QStringLiteral("SaveTraceFrame")));
        EXPECT_EQ(st.ViewScale, 7);
    }
}

TEST_F(EdgeFinders, Calibration)
{
    app::CalibrationScanActive = true;
    const Clsbitmap bitmap = scan(300, 300, {150, 150}, {{80, 255}});
    // No bias file exists here, since the run is the one that writes it.
    ProcessTraceEvenlySpacedPoints(state, host, bitmap);
    // The disc is measured, never drawn as the shape.
    EXPECT_EQ(host.calls(), (QStringList{"SSTab2 0", "ProcessEvents", "ShowMessage "}));
    const QList<QByteArray> lines = testsupport::readFile(RadiusBiasFile()).split('\n');
    // Forty CRLF-ended lines give 41 pieces when split on newlines.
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
    // CalDiam is set to 58.00 in SetUp, so the nominal radius is 58 / 2 = 29.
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
        EXPECT_FALSE(host.calls().contains(QStringLiteral("PaintTrace")));
    }
    {
        // The file cannot be written.
        prompt->shown.clear();
        app::CalibrationScanActive = true;
        ShapeEditorState st;
        FakeHost h(st);
        // A 100-byte file size limit makes writing the bias file fail.
        testsupport::FileSizeLimit limit(100);
        ProcessTraceEvenlySpacedPoints(st, h, scan(300, 300, {150, 150}, {{80, 255}}));
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_TRUE(prompt->shown[0].text.startsWith(aborted + " \n\n" + RadiusBiasFile() + "\n"));
        EXPECT_FALSE(h.calls().contains(QStringLiteral("DrawTrace")));
    }
    // After both aborts the old calibration, the resolution setting and the calibration flag are
    // all left untouched.
    EXPECT_EQ(testsupport::readFile(RadiusBiasFile()), QByteArray("20\r\n20\r\n"));
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("HResolution")));
    EXPECT_TRUE(app::CalibrationScanActive);
}

TEST_F(EdgeFinders, LensAndShelf)
{
    // With a calibration of 1, the radii stay close to the pixel distances found.
    calibrated("1\r\n1\r\n");
    // A lens edge at 130 px with a shelf step at 100 px.
    const Clsbitmap bitmap = scan(800, 800, {400, 400}, {{130, 128}, {100, 255}});
    double plainC = 0;
    {
        ShapeEditorState st;
        FakeHost h(st);
        ProcessTraceandShelfEvenlySpacedPoints(st, h, bitmap);
        plainC = st.ShapeC;
    }
    platform::SaveSetting(QStringLiteral("Offset"), QStringLiteral(".250"));
    ProcessTraceandShelfEvenlySpacedPoints(state, host, bitmap);
    // This finder opens the option tab, paints the shelf as well, and refreshes the shape through
    // a second event pass.
    EXPECT_EQ(host.calls(), (QStringList{"SSTab1 0", "ProcessEvents", "PaintTrace", "PaintShelf",
                                         "PaintTrace", "ProcessEvents", "RefreshShape", "PaintTrace",
                                         "SaveTraceFrame", "DefaultPointer"}));
    ASSERT_EQ(state.TraceRadii.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) {
        EXPECT_NEAR(state.TraceRadii[i], 128, 2);  // the outer edge
        EXPECT_NEAR(state.ShelfRadii[i], 97, 1.5); // the inner one, not adjusted
    }
    // Only the outline takes the offset; the length grows by exactly 0.25.
    EXPECT_EQ(state.ShapeC, plainC + 0.25);
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0});
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0});
    // The blend is expected to add one undo point.
    EXPECT_EQ(state.UndoStack.size(), 2u); // the blend's undo point
}

TEST_F(EdgeFinders, LensAndShelfFillsTheOutlineButNotTheShelfGaps)
{
    calibrated("1\r\n1\r\n");
    // One edge only, and a bright strip to the right that hides it from ray 0;
    // rays 1 and 39 meet the strip's edge instead, farther out.
    const Clsbitmap bitmap = lensWithStrip(800, 100, QRectF(400, 380, 400, 40));
    std::vector<double> asFound;
    for (const char *faceDown : {"0", "1"}) {
        platform::SaveSetting(QStringLiteral("FaceDown"), QString::fromLatin1(faceDown));
        ShapeEditorState st;
        FakeHost h(st);
        ProcessTraceandShelfEvenlySpacedPoints(st, h, bitmap);
        const std::vector<double> &t = st.TraceRadii;
        // With one edge only, every shelf ray misses, and shelf gaps stay at 0.
        EXPECT_EQ(st.ShelfRadii, std::vector<double>(40, 0.0)) << faceDown;
        if (asFound.empty()) {
            asFound = t;
            // Ray 0, missing, is filled level with its neighbours.
            EXPECT_GT(t[0], 90);
            EXPECT_NEAR(t[0], t[1], 3);
            EXPECT_NEAR(t[0], t[39], 3);
            continue;
        }
        // Mirrored left to right: the point at i x 9 degrees moves to 180 - i x 9.
        for (std::size_t i = 0; i < 40; ++i)
            EXPECT_NEAR(t[(60 - i) % 40], asFound[i], 1e-9) << i;
    }
}
