/*
 * Checks DrawScannedTrace, which takes the global PenTracePoints (millimetre points about an
 * origin). It stores the shape measures in ShapeEditorState, writes labels through the host and
 * draws the trace into the host's TracePicture, scaled by the global HBias and VBias screen
 * factors. XYTraceFileBytes builds the text of a trace file. SaveXYTrace asks for a job number and
 * writes that text under XYTraces. The fixture resets the global factors before and after each
 * test, because they outlive a test and some tests change them.
 */
#include "capture/scanned_trace_display.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/pen_trace.h"
#include "editor/core/shape_editor_state.h"
#include "platform/prompt.h"
#include "support/fake_shape_editor.h"
#include "support/picture_pixels.h"
#include "support/test_support.h"
#include "trace/trace_picture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using mod_twain_EdgeScan::PenTracePoints;

namespace
{

// Fake editor host that serves a 400 × 400 picture at 96 dpi and records whether image 1 is shown.
struct DisplayHost : testsupport::RecordingEditorHost {
    TracePicture picture{QSize(400, 400), 96, 96};
    bool image1Visible = true;
    TracePicture *SourceContainer() override { return &picture; }
    void SetImage1Visible(bool visible) override { image1Visible = visible; }
};

// Returns n evenly spaced points on a circle about the origin. The first point is (radius, 0) and
// the angle grows from there.
std::vector<PointXY> circle(int n, double radius)
{
    std::vector<PointXY> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return points;
}

struct ScannedTraceDisplay : ::testing::Test {
    testsupport::FreshSettings settings;
    testsupport::TempAppFolder folder;
    platform::ScopedScriptedPrompt prompt;
    ShapeEditorState state;
    DisplayHost host;

    void SetUp() override { resetFactors(); }
    void TearDown() override
    {
        resetFactors();
        // Unloads translations so that the english.csv loaded by one test does not change the
        // texts of the next.
        modTranslate::Unload();
    }
    static void resetFactors()
    {
        app::HBias = 1;
        app::VBias = 1;
        app::ScanEye = 0;
    }
    QString traceFile(const QString &name) const { return folder.file(QStringLiteral("XYTraces/") + name); }
};

} // namespace

TEST_F(ScannedTraceDisplay, MeasuresAndLabelsOfACircle)
{
    // A circle of radius 25 mm gives 50 for A, B and ED, and 2π × 25 ≈ 157.08 for C.
    PenTracePoints = circle(400, 25);
    EXPECT_TRUE(mod_twain_Config::DrawScannedTrace(state, host));
    EXPECT_NEAR(state.ShapeA, 50, 1e-9);
    EXPECT_NEAR(state.ShapeB, 50, 1e-9);
    EXPECT_NEAR(state.ShapeC, 157.08, 0.005);
    EXPECT_NEAR(state.ShapeED, 50, 1e-9);
    // Every point is 25 mm away up to rounding noise: EDA is whichever comes out farthest.
    const std::array<QString, 6> expected{"A:  50.00",
                                          "B:  50.00",
                                          "C: 157.08",
                                          "ED:  50.00",
                                          "EDA:    " + numtext::format(state.ShapeEDA, "####0"),
                                          "Side:  Right"};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(host.labels[std::size_t(mod_twain_Config::ScannedTraceLabelIndexes[i])], expected[i]);
    // Drawing the trace hides image 1.
    EXPECT_FALSE(host.image1Visible);

    app::ScanEye = 1;
    // ScannedTraceLabelTexts takes the eye separately: ScanEye 0 gave "Right" above and 1 gives
    // "Left".
    EXPECT_EQ(mod_twain_Config::ScannedTraceLabelTexts({}, 1)[5], QStringLiteral("Side:  Left"));
    // The farthest point's own direction.
    std::vector<PointXY> shifted = circle(400, 25);
    // One point moved out to (-30, -30) becomes the farthest. ED is twice its distance and EDA is
    // its direction in degrees, 225.
    shifted[137] = {-30, -30};
    const auto m = mod_twain_Config::MeasureScannedTrace(shifted);
    EXPECT_NEAR(m.EDA, 225, 1e-9);
    EXPECT_NEAR(m.ED, 2 * std::hypot(30, 30), 1e-9);
    shifted[0] = {50, 0};
    EXPECT_EQ(mod_twain_Config::MeasureScannedTrace(shifted).EDA, 0); // the first point takes part
}

// 50 mm at 96 dpi is 50 × 96 / 25.4 ≈ 189 px wide, with 3 px allowed for the pen.
TEST_F(ScannedTraceDisplay, DrawsAtTrueSizeTimesTheScreenFactors)
{
    PenTracePoints = circle(400, 25);
    const QColor green(0, 255, 0);
    host.picture.setForeColor(green);
    host.picture.setScaleMode(TracePicture::ScaleMode::Pixels);
    mod_twain_Config::DrawScannedTrace(state, host);
    const QRect plain = testsupport::extent(testsupport::render(host.picture), green);
    EXPECT_NEAR(plain.width(), 50 * 96 / 25.4, 3);
    // The picture keeps the scale mode it had before drawing.
    EXPECT_EQ(host.picture.scaleMode(), TracePicture::ScaleMode::Pixels); // the scale it had

    // HBias scales only the horizontal size on screen. The stored measures stay in millimetres.
    app::HBias = 1.1;
    mod_twain_Config::DrawScannedTrace(state, host);
    const QRect wider = testsupport::extent(testsupport::render(host.picture), green);
    EXPECT_NEAR(double(wider.width()) / plain.width(), 1.1, 0.02);
    EXPECT_NEAR(wider.height(), plain.height(), 1);
    EXPECT_NEAR(state.ShapeA, 50, 1e-9); // measures stay in millimetres
    // The blue centre lines cross in the middle.
    const QImage image = testsupport::render(host.picture);
    // Both blue centre lines pass through pixel 200, the middle of the 400 px picture.
    EXPECT_TRUE(testsupport::near(image, 200, 5, QColor(0, 0, 255)));
    EXPECT_TRUE(testsupport::near(image, 5, 200, QColor(0, 0, 255)));

    // Factors of zero or below are put back to 1 in the globals before drawing, so the width
    // matches the plain drawing.
    app::HBias = 0;
    app::VBias = -2;
    mod_twain_Config::DrawScannedTrace(state, host);
    EXPECT_EQ(app::HBias, 1);
    EXPECT_EQ(app::VBias, 1);
    EXPECT_NEAR(testsupport::extent(testsupport::render(host.picture), green).width(), plain.width(), 1);
}

TEST_F(ScannedTraceDisplay, ShortListsAndAFirstPointAtTheOrigin)
{
    // With only 9 points the call still returns true, but only the centre lines are drawn and
    // ShapeA keeps its old value 7.
    state.ShapeA = 7;
    PenTracePoints = circle(9, 25);
    EXPECT_TRUE(mod_twain_Config::DrawScannedTrace(state, host));
    EXPECT_EQ(host.picture.commandCount(), 2u); // the centre lines only
    EXPECT_EQ(state.ShapeA, 7);

    PenTracePoints = circle(400, 25);
    // A first point at the origin makes the call return false. Nothing more is drawn, the measures
    // stay and image 1 stays visible.
    PenTracePoints[0] = {0, 0};
    host.image1Visible = true;
    EXPECT_FALSE(mod_twain_Config::DrawScannedTrace(state, host));
    EXPECT_EQ(host.picture.commandCount(), 2u); // untouched
    EXPECT_EQ(state.ShapeA, 7);
    EXPECT_TRUE(host.image1Visible);
}

TEST_F(ScannedTraceDisplay, XYTraceFileBytes)
{
    // Points are written with two decimals, comma-separated, one per CRLF line, after a first line
    // and before a closing "0,0". As expected here, -0.004 is written as "0.00" without a sign and
    // -1.005 as "-1.01". For 400 points that makes 400 + 2 = 402 line ends.
    EXPECT_EQ(mod_twain_EdgeScan::XYTraceFileBytes({{-12.5, 3}, {0.004, 100}, {-0.004, -1.005}}),
              QByteArray("\x01\r\n-12.50,3.00\r\n0.00,100.00\r\n0.00,-1.01\r\n0,0\r\n"));
    const QByteArray many = mod_twain_EdgeScan::XYTraceFileBytes(circle(400, 25));
    EXPECT_EQ(many.count("\r\n"), 402);
    EXPECT_TRUE(many.endsWith("\r\n0,0\r\n"));
}

TEST_F(ScannedTraceDisplay, SavingAsksForTheJobNumber)
{
    const std::vector<PointXY> points{{1, 2}, {3, 4}};
    const QByteArray bytes = mod_twain_EdgeScan::XYTraceFileBytes(points);
    // Translations of the prompt and its title are not used.
    testsupport::writeFile(folder.file(QStringLiteral("english.csv")),
                           "Save XY Trace Data,Sauver\r\nTrace Saved,Sauvee\r\n");
    modTranslate::LoadTranslations();

    // Answers are used in order. Cancel and the empty answer save nothing, show nothing and create
    // no folder. " J1 " is trimmed to J1.txt, and the second "J1" replaces the one-point file. "
    // " trims to empty and gives ".txt", so the emptiness check applies to the untrimmed answer.
    prompt->inputs = {std::nullopt, QStringLiteral(""), QStringLiteral(" J1 "), QStringLiteral("J1"),
                      QStringLiteral("  ")};
    for (int i = 0; i < 2; ++i)
        mod_twain_EdgeScan::SaveXYTrace(points); // Cancel, empty
    EXPECT_TRUE(prompt->shown.empty());
    EXPECT_FALSE(QDir(folder.file(QStringLiteral("XYTraces"))).exists());

    mod_twain_EdgeScan::SaveXYTrace({{9, 9}});
    mod_twain_EdgeScan::SaveXYTrace(points); // replaces
    mod_twain_EdgeScan::SaveXYTrace(points); // blanks only: ".txt"
    EXPECT_EQ(testsupport::readFile(traceFile(QStringLiteral("J1.txt"))), bytes);
    EXPECT_EQ(testsupport::readFile(traceFile(QStringLiteral(".txt"))), bytes);
    // All five answers asked for input, but only the three saves showed a message.
    ASSERT_EQ(prompt->inputRequests.size(), 5u);
    EXPECT_EQ(
        prompt->inputRequests[0].prompt,
        QStringLiteral("Enter the job number you want to assign to this trace or click Cancel to abort."));
    EXPECT_EQ(prompt->inputRequests[0].title, QStringLiteral("Save XY Trace Data"));
    EXPECT_TRUE(prompt->inputRequests[0].defaultText.isEmpty());
    ASSERT_EQ(prompt->shown.size(), 3u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("The trace data has been saved."));
    // Only the success message's title goes through the loaded translation.
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Sauvee"));
}

TEST_F(ScannedTraceDisplay, SavingRefusesFolderSeparatorsAndKeepsAnOlderFile)
{
    // The first three names contain ".." or a folder separator and each is refused with an error.
    // The fourth save of J2 is cut off by a 100-byte file limit, since 400 points take far more.
    // The older J2.txt must still hold "older".
    const std::vector<PointXY> points = circle(400, 25);
    testsupport::writeFile(traceFile(QStringLiteral("J2.txt")), "older");
    prompt->inputs = {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                      QStringLiteral("J2")};
    for (int i = 0; i < 3; ++i)
        mod_twain_EdgeScan::SaveXYTrace(points);
    {
        testsupport::FileSizeLimit limit(100);
        mod_twain_EdgeScan::SaveXYTrace(points);
    }
    ASSERT_EQ(prompt->shown.size(), 4u);
    for (const auto &m : prompt->shown) {
        EXPECT_TRUE(m.text.startsWith(QStringLiteral("There was a problem saving the trace data. ")))
            << m.text.toStdString();
        // The fixed prefix is 43 characters, so this checks that some detail follows it.
        EXPECT_GT(m.text.size(), 44);
        EXPECT_EQ(m.title, QStringLiteral("Error Saving Trace"));
        EXPECT_EQ(m.icon, platform::Icon::Critical);
    }
    EXPECT_EQ(testsupport::readFile(traceFile(QStringLiteral("J2.txt"))), QByteArray("older"));
    // No file was written outside XYTraces, and the refused names left nothing inside it.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("x.txt"))));
    const QStringList inside = QDir(folder.file(QStringLiteral("XYTraces"))).entryList(QDir::Files);
    EXPECT_EQ(inside, QStringList{"J2.txt"});
}
