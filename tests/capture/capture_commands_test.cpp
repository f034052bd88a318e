/*
 * Tests ScanCapture, which runs scanner captures and calibrations for the shape editor, against a
 * scripted scan driver, a scripted prompt, and host and window objects that record their calls.
 * The driver draws a white disc on black into a black-and-white BMP, and its static hang flags
 * make open or acquire block until cancel. Settings such as Emulation1, ScanPreview, HResolution
 * and the radius bias file decide whether a capture first offers a calibration, which edge finder
 * and dpi it uses, and whether it asks for confirmation. SetUp installs the driver factory and a
 * wait override that records each delay instead of waiting; TearDown puts both back.
 */
#include "capture/capture_commands.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "capture/scanner_calibration.h"
#include "editor/core/shape_editor_state.h"
#include "platform/prompt.h"
#include "platform/scanner.h"
#include "platform/screen_metrics.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "support/fake_shape_editor.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <sane/sane.h>

using namespace capture;

namespace
{

// A scanner that writes a generated picture: a white disc on black.
struct ScriptedScanner {
    // When false, open fails, which is the "Unable to open" case.
    bool opens = true;
    int width = 400, height = 360;
    double radius = 145; // pixels
    std::vector<platform::ScanSettings> asked;
    std::vector<QString> devices;
    std::function<void()> whileScanning; // runs on the window's side while the scan runs
    // A nonzero value is returned from acquire and no picture is written.
    int failure = 0;                      // a result code instead of a file
    // Where the device hangs until it is cancelled: 1 while it opens, 2 while it scans.
    static inline std::atomic<int> hangs = 0;
    static inline std::atomic<bool> cancelled = false;
    static void hang()
    {
        while (!cancelled)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};
// Set in SetUp so that drivers made by the factory reach this test's scanner; reset to null in
// TearDown.
ScriptedScanner *g_scanner = nullptr;

struct ScriptedDriver : platform::ScanDriver {
    bool open(const QString &device) override
    {
        // A hang while opening blocks until cancel, then reports that the device did not open.
        if (ScriptedScanner::hangs == 1) {
            ScriptedScanner::hang();
            return false;
        }
        g_scanner->devices.push_back(device);
        return g_scanner->opens;
    }
    int acquire(const platform::ScanSettings &s, const QString &file) override
    {
        if (ScriptedScanner::hangs == 2) {
            ScriptedScanner::hang();
            // A hang while scanning blocks until cancel, then returns the SANE cancelled status
            // offset by ScanStatusBase.
            return platform::ScanStatusBase + int(SANE_STATUS_CANCELLED);
        }
        g_scanner->asked.push_back(s);
        if (g_scanner->failure)
            return g_scanner->failure;
        QImage image(g_scanner->width, g_scanner->height, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The disc is centred with a 145-pixel radius, so a calibrated scan should find the same
        // radius at every angle.
        p.drawEllipse(QPointF(g_scanner->width / 2.0, g_scanner->height / 2.0), g_scanner->radius, g_scanner->radius);
        p.end();
        // The picture is reduced to one bit per pixel before it is written, and the result is
        // mapped to ScanWritten or ScanFileNotWritten.
        return platform::writeBlackAndWhiteBmp(image.convertToFormat(QImage::Format_Mono), file)
                   ? platform::ScanWritten
                   : platform::ScanFileNotWritten;
    }
    void cancel() override { ScriptedScanner::cancelled = true; }
    void close() override {}
};

struct Host : testsupport::RecordingEditorHost {
    std::function<void(const QString &)> onMessage;
    void ShowMessage(const QString &text) override
    {
        // Each message is logged with a "ShowMessage " prefix. An empty message closes the standby
        // window, so the log then ends with the bare prefix.
        log << QStringLiteral("ShowMessage ") + text;
        if (onMessage)
            onMessage(text);
    }
    void ShowSaveTraceFrame() override { log << QStringLiteral("SaveTraceFrame"); }
    void SetMainTab(int tab) override
    {
        // Tab changes are logged as "SSTab2 n" so a test can check that one never happened.
        log << QStringLiteral("SSTab2 %1").arg(tab);
        mainTab = tab;
    }
    int MatrixIndex() const override { return 0; }
    QString ThresholdText() const override { return QStringLiteral("20"); }
    int mainTab = -1;
};

struct Window : CaptureWindow {
    // Read through ScanOptionIndex: 1 selects the shelf finder for an ordinary scan.
    int option = 0;
    QStringList log;
    bool panelEnabled = true;
    void BringToFront() override {}
    void SetCapturePanelEnabled(bool enabled) override { panelEnabled = enabled; }
    void SetSaveTraceFrameVisible(bool visible) override { log << QStringLiteral("SaveTraceFrame %1").arg(visible); }
    int ScanOptionIndex() const override { return option; }
    void ShowScannedImage(const QString &) override { log << QStringLiteral("Image1"); }
    void SetMagnifiedPicture(const QImage &) override { log << QStringLiteral("Magnified"); }
};

struct Capture : ::testing::Test {
    testsupport::FreshSettings settings;
    testsupport::TempAppFolder folder;
    platform::ScopedScriptedPrompt prompt;
    ShapeEditorState state;
    Host host;
    Window window;
    ScriptedScanner scanner;
    // Declared after state, host and window, so those are built before capture, which takes them
    // in its constructor.
    ScanCapture capture{state, host, window};
    std::vector<double> waits;

    void SetUp() override
    {
        g_scanner = &scanner;
        platform::setScanDriverFactory([] { return std::make_unique<ScriptedDriver>(); });
        // Records the seconds of each wait, so the preview and confirmation delays can be compared
        // without real waiting.
        platform::setWaitOverride([this](double s) { waits.push_back(s); });
        // 40 trace points keep each scan quick; TearDown restores 400.
        app::TracePointCount = 40;
        app::ScanEye = 0;
        app::CalibrationScanActive = false;
        // The diameter named in the calibration prompt; half of it, 29 mm, is the radius a
        // calibrated scan should measure.
        app::CalDiam = QStringLiteral("58.00");
        state.TempImageFile = folder.file(QStringLiteral("scan.tmp"));
    }
    void TearDown() override
    {
        platform::setScanDriverFactory(nullptr);
        platform::setWaitOverride([](double) { platform::processEvents(); });
        g_scanner = nullptr;
        app::TracePointCount = 400;
        app::CalibrationScanActive = false;
    }
    static void set(const char *key, const char *value)
    {
        platform::SaveSetting(QString::fromLatin1(key), QString::fromLatin1(value));
    }
    QStringList texts()
    {
        QStringList out;
        // Keeps only the first line of each prompt, so long messages compare by their lead
        // sentence.
        for (const auto &m : prompt->shown)
            out << m.text.section(QLatin1Char('\n'), 0, 0);
        return out;
    }
    // A calibration capture of the disc through the menu command.
    void calibrate()
    {
        // A single OK answers the prompt to insert the calibration trace.
        prompt->answers = {platform::Answer::Ok};
        capture.Calibratemnu_Click();
    }
};

} // namespace

TEST_F(Capture, WithoutACalibrationFileTheScanOffersACalibrationAndNeverScans)
{
    // Cancelling the offered calibration ends the command before any scan.
    prompt->answers = {platform::Answer::Cancel};
    capture.cmdScanRightLens_Click();
    EXPECT_TRUE(scanner.asked.empty());
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("CALIBRATION WARNING"));
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("The current calibration data is not appropriate for the current trace resolution.\n\n"
                             "Click OK to calibrate your scanner for the current trace resolution, or select "
                             "Cancel to abort."));
    // The undo stack still has its one entry, so no undo point was added.
    EXPECT_TRUE(state.UndoStack.size() == 1); // no undo point either

    prompt->shown.clear();
    // OK to the offer and OK to the insert prompt run the calibration capture at 1200 dpi. It
    // writes the radius bias file and stores the image width, 400, as HResolution, and the lens
    // scan does not follow.
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
    capture.cmdScanRightLens_Click();
    ASSERT_EQ(scanner.asked.size(), 1u); // the calibration capture only
    EXPECT_EQ(scanner.asked[0].dpi, 1200);
    EXPECT_TRUE(RadiusBiasFileExists());
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HResolution"), QString()), QStringLiteral("400"));
    EXPECT_EQ(texts(), (QStringList{"The current calibration data is not appropriate for the current trace resolution.",
                                    "Insert a good black pen trace of a perfectly round 58.00 mm lens in the selected "
                                    "capture device.",
                                    "Process complete. New values are now in effect."}));
    EXPECT_FALSE(app::CalibrationScanActive);
}

// The pen-trace device needs its own calibration, not the lens calibration file: once calibrated it scans.
TEST_F(Capture, ThePenTraceDeviceScansAfterItsCalibration)
{
    set("Emulation1", "3");
    set("ScanPreview", "0");
    // Offered a calibration; OK, OK to the prompt, OK to the captured image, OK to the success.
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok, platform::Answer::Ok, platform::Answer::Ok};
    // Emulation1 3 is the pen-trace device. Its calibration reports X,Y success and writes no
    // radius bias file, yet it counts as calibrated for the next scan.
    capture.cmdScanRightLens_Click();
    ASSERT_EQ(scanner.asked.size(), 1u);
    ASSERT_TRUE(texts().contains(QStringLiteral("X,Y Calibration was successful.")));
    EXPECT_FALSE(RadiusBiasFileExists());

    prompt->shown.clear();
    prompt->answers = {platform::Answer::Ok}; // the captured image
    capture.cmdScanRightLens_Click();
    EXPECT_EQ(scanner.asked.size(), 2u);
    EXPECT_FALSE(texts().contains(
        QStringLiteral("The current calibration data is not appropriate for the current trace resolution.")));
    // A good scan switches to the trace data tab.
    EXPECT_EQ(host.mainTab, TraceDataTab);

    // A factor that is missing or no positive number is no calibration.
    for (const char *factor : {"", "0", "-2", "abc"}) {
        // Each bad YCalibration value brings back the calibration offer, and the Cancel answer
        // leaves the scan count at two.
        SCOPED_TRACE(factor);
        set("YCalibration", factor);
        prompt->shown.clear();
        prompt->answers = {platform::Answer::Cancel};
        capture.cmdScanRightLens_Click();
        EXPECT_EQ(scanner.asked.size(), 2u);
        EXPECT_EQ(texts(), QStringList{QStringLiteral(
                               "The current calibration data is not appropriate for the current trace resolution.")});
    }
}

TEST_F(Capture, AnUncalibratedWidthAsksToCalibrateAndAcquiresNothing)
{
    // A radius bias file exists, but a zero or unreadable HResolution still demands calibration
    // with Yes, No and Cancel. No and Cancel both acquire nothing and leave the panel enabled
    // again.
    testsupport::writeFile(RadiusBiasFile(), "5\r\n5\r\n");
    for (const char *stored : {"0", "abc"}) {
        for (platform::Answer answer : {platform::Answer::No, platform::Answer::Cancel}) {
            SCOPED_TRACE(std::string(stored) + " " + std::to_string(int(answer)));
            set("HResolution", stored);
            prompt->shown.clear();
            prompt->answers = {answer};
            capture.cmdScanRightLens_Click();
            EXPECT_TRUE(scanner.asked.empty());
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].text,
                      QStringLiteral("You must calibrate the image capture device before continuing.\nCalibrate now?"));
            EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
            EXPECT_TRUE(window.panelEnabled);
        }
    }
}

TEST_F(Capture, ACalibratedScanOfTheDiscMeasuresItsSize)
{
    calibrate();
    ASSERT_TRUE(RadiusBiasFileExists());
    host.log.clear();
    window.log.clear();
    prompt->shown.clear();
    capture.cmdScanRightLens_Click();
    ASSERT_EQ(scanner.asked.size(), 2u);
    ASSERT_EQ(state.TraceRadii.size(), 40u);
    // Calibration maps the 145-pixel radius to 29 mm, so one pixel is 29 / 145 = 0.2 mm, and each
    // of the 40 radii must lie within that of 29.
    const double pixel = 29.0 / scanner.radius; // one pixel in millimetres
    for (double r : state.TraceRadii)
        EXPECT_NEAR(r, 29.0, pixel);
    EXPECT_TRUE(host.log.contains(QStringLiteral("SaveTraceFrame")));
    EXPECT_TRUE(host.log.contains(QStringLiteral("ShowMessage Scanning Image.  Please Standby...")));
    EXPECT_TRUE(host.log.contains(QStringLiteral("ShowMessage Computing Measurements...")));
    EXPECT_EQ(host.mainTab, TraceDataTab);
    EXPECT_EQ(window.log.first(), QStringLiteral("SaveTraceFrame 0"));
    EXPECT_TRUE(window.panelEnabled);
    // The scanned bitmap is released and the grabbed point cleared once measuring ends.
    EXPECT_FALSE(capture.TraceBitmap.isLoaded()); // released after the scan
    EXPECT_EQ(state.GrabbedTracePoint, -1);
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(Capture, AnImageOfAnotherWidthIsRefused)
{
    calibrate();
    state.TraceRadii = {1, 2, 3, 4};
    prompt->shown.clear();
    // A 401-pixel image no longer matches the stored 400. The scan is refused, the scanned image
    // tab is shown, and the earlier radii stay.
    scanner.width += 1;
    capture.cmdScanRightLens_Click();
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("This image can not be used!\n\nThe captured image does not match the resolution or size "
                             "used during calibration.\n\nYou must recalibrate or rescan the trace using the same "
                             "resolution and size used during calibration.\n\nClick OK to return to the main menu."));
    EXPECT_EQ(host.mainTab, ScannedImageTab);
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{1, 2, 3, 4}));
    // A calibration capture is never refused for its width.
    calibrate();
    // A calibration takes the new width and stores 401.
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HResolution"), QString()), QStringLiteral("401"));
}

TEST_F(Capture, TheEdgeFinderFollowsDeviceCalibrationAndOption)
{
    struct Case {
        const char *emulation;
        bool calibration;
        int option;
        const char *finder; // "lens", "shelf" or "pen"
    };
    // Emulation 3 always uses the pen finder at 600 dpi, whatever the calibration flag or option.
    // Every other value, including the unreadable "x", scans at 1200 dpi, and option 1 picks the
    // shelf finder only for an ordinary scan.
    const Case cases[] = {
        {"3", false, 0, "pen"}, {"3", true, 1, "pen"},     {"0", true, 1, "lens"},
        {"0", false, 0, "lens"}, {"0", false, 1, "shelf"}, {"x", false, 0, "lens"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.emulation) + (c.calibration ? " calibration " : " scan ") + c.finder);
        QFile::remove(RadiusBiasFile());
        set("Emulation1", c.emulation);
        set("HResolution", "400");
        window.option = c.option;
        scanner.asked.clear();
        prompt->answers = {platform::Answer::Ok, platform::Answer::Ok, platform::Answer::Ok};
        app::CalibrationScanActive = c.calibration;
        state.ShelfRadii = {0.0};
        host.log.clear();
        EXPECT_EQ(capture.CaptureTrace(state.TempImageFile), 0);
        app::CalibrationScanActive = false;
        // The finder is inferred from its traces: a calibration that writes the bias file used the
        // lens finder, a 600 dpi scan used the pen finder, and more than one shelf radius means
        // the shelf finder.
        const std::string finder = c.calibration
                                       ? (RadiusBiasFileExists() ? "lens" : "pen")
                                   : scanner.asked.at(0).dpi == 600 ? "pen"
                                   : state.ShelfRadii.size() > 1    ? "shelf"
                                                                    : "lens";
        EXPECT_EQ(finder, c.finder);
        EXPECT_EQ(scanner.asked.at(0).dpi, std::string(c.finder) == "pen" ? 600 : 1200);
        EXPECT_EQ(host.mainTab, TraceDataTab);
        EXPECT_EQ(host.log.last(), QStringLiteral("ShowMessage ")); // the standby window closed
    }
}

TEST_F(Capture, ThePenTraceConfirmationAndThePreview)
{
    struct Case {
        const char *emulation, *preview;
        bool asked, shownBeforeAsking, waitsTwoSeconds;
    };
    // The pen device always asks for confirmation. A preview shows the image before the question
    // and adds a two-second wait, and every capture waits one second first.
    const Case cases[] = {
        {"3", "0", true, false, false},
        {"3", "1", true, true, true},
        {"0", "1", false, false, true},
        {"0", "0", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.emulation) + "/" + c.preview);
        set("Emulation1", c.emulation);
        set("ScanPreview", c.preview);
        prompt->shown.clear();
        window.log.clear();
        waits.clear();
        prompt->answers = {platform::Answer::Ok};
        EXPECT_EQ(capture.AquireToFile(state.TempImageFile), 0);
        EXPECT_TRUE(capture.TraceBitmap.isLoaded());
        EXPECT_EQ(prompt->shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Image Captured"));
            EXPECT_EQ(prompt->shown[0].text,
                      QStringLiteral("The raw shape image has been captured and saved to the ") +
                          state.TempImageFile +
                          QStringLiteral(" file,\n\nClick OK when ready to process this image, or Cancel to abort."));
        }
        // The image is logged twice when the preview comes before the question.
        EXPECT_EQ(window.log.count(QStringLiteral("Image1")), c.shownBeforeAsking ? 2 : 1);
        EXPECT_EQ(waits, c.waitsTwoSeconds ? (std::vector<double>{1, 2}) : (std::vector<double>{1}));
    }
    // Cancel in the confirmation loads nothing. Its comma is no text of the language file.
    set("Emulation1", "3");
    prompt->answers = {platform::Answer::Cancel};
    // An empty language file is loaded so that the texts of the confirmation are appended. The
    // text is translated in pieces around the file name: "file" is appended, but no piece that is
    // only a comma.
    testsupport::writeFile(folder.file(QStringLiteral("english.csv")), "");
    modTranslate::LoadTranslations();
    // Cancel makes AquireToFile return 1 and leaves no bitmap loaded.
    EXPECT_EQ(capture.AquireToFile(state.TempImageFile), 1);
    modTranslate::Unload();
    EXPECT_FALSE(capture.TraceBitmap.isLoaded());
    const QByteArray language = testsupport::readFile(folder.file(QStringLiteral("english.csv")));
    EXPECT_TRUE(language.contains("\"file\"\r\n"));
    EXPECT_FALSE(language.contains("\",\""));
}

TEST_F(Capture, ASourceThatDoesNotOpenLoadsNothing)
{
    set("ScanDevice", "usb:gone");
    EXPECT_EQ(capture.AquireToFile(state.TempImageFile), 0);
    scanner.opens = false;
    // The first capture succeeds; once open fails, the call returns 1, reports it and closes the
    // standby window.
    EXPECT_EQ(capture.AquireToFile(state.TempImageFile), 1);
    EXPECT_FALSE(capture.TraceBitmap.isLoaded());
    // The device named by the ScanDevice setting is the one passed to open.
    EXPECT_EQ(scanner.devices.back(), QStringLiteral("usb:gone"));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Unable to open Twain Data Source"));
    EXPECT_EQ(host.log.last(), QStringLiteral("ShowMessage "));
}

// After a good capture, a lens or calibration scan that takes no picture
// tells its cause and leaves the tab, and so the buttons, and the picture on
// "Scanned Image" as they were.
TEST_F(Capture, AFailedScanTellsItsCauseAndBringsNoEarlierPictureForward)
{
    calibrate();
    ASSERT_TRUE(window.log.contains(QStringLiteral("Image1"))); // its picture on "Scanned Image"
    const struct {
        const char *name;
        bool calibration;
        int failure;
        int hangs;
        const char *cause;
    } cases[] = {
        {"a jammed lens scan", false, platform::ScanStatusBase + int(SANE_STATUS_JAMMED), 0, "The document feeder is jammed."},
        {"a jammed calibration", true, platform::ScanStatusBase + int(SANE_STATUS_JAMMED), 0, "The document feeder is jammed."},
        {"a scan past the time limit", false, 0, 2, "The scanner did not finish the scan in time."},
        {"a device that does not open in time", true, 0, 1, "The scanner did not respond in time."},
    };
    // A short time limit lets the hang cases end by timing out after 300 ms.
    capture.setScanTimeLimit(std::chrono::milliseconds(300));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scanner.failure = c.failure;
        ScriptedScanner::hangs = c.hangs;
        ScriptedScanner::cancelled = false;
        // The tab starts on the magnified view, so the test sees whether a failure moves it. A
        // failed calibration leaves it there, a failed lens scan moves to trace data, and neither
        // switches to tab 2.
        host.SetMainTab(MagnifiedTab);
        host.log.clear();
        window.log.clear();
        prompt->shown.clear();
        prompt->answers = {platform::Answer::Ok, platform::Answer::Ok};
        if (c.calibration)
            capture.Calibratemnu_Click();
        else
            capture.cmdScanRightLens_Click();
        ASSERT_FALSE(prompt->shown.empty());
        EXPECT_TRUE(prompt->shown.back().text.contains(QLatin1String(c.cause))) << prompt->shown.back().text.toStdString();
        EXPECT_EQ(host.mainTab, c.calibration ? MagnifiedTab : TraceDataTab);
        EXPECT_FALSE(host.log.contains(QStringLiteral("SSTab2 2"))) << host.log.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(window.log.contains(QStringLiteral("Image1")));
        // Shuts the scanner down until it reports stopped, within five seconds, so a device left
        // hanging does not reach the next case.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                platform::shutdownScanner();
                return !platform::scannerStarted();
            },
            5000));
    }
    // Clears the static flag so later tests see a device that does not hang.
    ScriptedScanner::hangs = 0;
}

TEST_F(Capture, NoSecondCaptureStartsWhileOneRuns)
{
    calibrate();
    scanner.asked.clear();
    int attempts = 0;
    // The scanning message comes while a capture runs. Both commands are tried from there and are
    // refused, so only one acquire happens and no prompt appears.
    host.onMessage = [&](const QString &text) {
        if (text.startsWith(QStringLiteral("Scanning Image"))) {
            ++attempts;
            EXPECT_TRUE(capture.Running());
            capture.cmdScanRightLens_Click();
            capture.Calibratemnu_Click();
        }
    };
    prompt->shown.clear();
    capture.cmdScanRightLens_Click();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(scanner.asked.size(), 1u);
    EXPECT_TRUE(prompt->shown.empty());
    EXPECT_FALSE(capture.Running());
}

TEST_F(Capture, TheSettingsHandlers)
{
    // Each handler sets its value and also stores it as a setting.
    capture.ResolutionCombo_LostFocus(QStringLiteral("800"));
    EXPECT_EQ(app::TracePointCount, 800);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("TraceResolution"), QString()), QStringLiteral("800"));
    capture.Smooth_Change(7);
    EXPECT_EQ(state.Smooth, 7);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Smooth"), QString()), QStringLiteral("7"));
    capture.FaceDownCheck_Click(true);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("FaceDown"), QString()), QStringLiteral("1"));
}

TEST_F(Capture, TheSizeAdjustmentIsAskedAtTheLeftEdge)
{
    // The screen's available area starts at x 10, where the input box must be placed.
    platform::ScopedScreenMetrics screen({QRect(10, 20, 1000, 900), QSize(1010, 920), 96, 96});
    set("Offset", "0.25");
    prompt->inputs = {QStringLiteral("1.5")};
    capture.Offsetmnu_Click();
    ASSERT_EQ(prompt->inputRequests.size(), 1u);
    EXPECT_EQ(prompt->inputRequests[0].title, sizeAdjustmentPrompt().title);
    // The stored 0.25 is offered as ".25", with no leading zero.
    EXPECT_EQ(prompt->inputRequests[0].defaultText, QStringLiteral(".25"));
    EXPECT_EQ(prompt->inputRequests[0].position->x(), 10);
    // The answer "1.5" is stored with three decimals.
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Offset"), QString()), QStringLiteral("1.500"));
    // A cancelled input, given as an empty optional, leaves the stored offset as it was.
    prompt->inputs = {std::nullopt};
    capture.Offsetmnu_Click();
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Offset"), QString()), QStringLiteral("1.500"));
}

TEST(CaptureDelay, WaitsItsFullTimeOnAMonotonicClock)
{
    // Without an override, Delay really waits, and the monotonic timer must show at least the 50
    // ms asked for. The recording override comes back afterwards.
    platform::setWaitOverride(nullptr); // the real wait
    QElapsedTimer timer;
    timer.start();
    Delay(0.05);
    EXPECT_GE(timer.elapsed(), 50);
    platform::setWaitOverride([](double) { platform::processEvents(); });
}
