// The scan road of the shape editor window on SANE's test device, behind a
// private configuration folder whose test.conf each step rewrites (SANE reads
// it when it starts, so SANE is ended between steps).

#include "app/setup_frm.h"
#include "capture/scanner_calibration.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/scanner.h"
#include "platform/screen_metrics.h"
#include "session_host.h"
#include "support/blocking_device_search.h"
#include "support/held_thread_cancel.h"
#include "support/picture_pixels.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <dlfcn.h>

namespace
{

class SaneScanWindow : public EditorRun
{
protected:
    static void SetUpTestSuite()
    {
        testsupport::writeFile(config().filePath(QStringLiteral("dll.conf")), "test\n");
        qputenv("SANE_CONFIG_DIR", config().path().toLocal8Bit());
        // Keeps the backend mapped after sane_exit, so that what it keeps is
        // still named by the leak checker.
        static void *backend = dlopen(SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);
        (void)backend;
    }
    static QTemporaryDir &config()
    {
        static QTemporaryDir dir;
        return dir;
    }
    void TearDown() override
    {
        platform::shutdownScanner();
        EditorRun::TearDown();
    }
    // The device for the next scans: its picture, or a status its reads end with.
    static void device(const char *picture, const char *readStatus = "Default")
    {
        platform::shutdownScanner();
        testsupport::writeFile(config().filePath(QStringLiteral("test.conf")),
                               QByteArray("test-picture \"") + picture + "\"\nread-status-code \"" + readStatus +
                                   "\"\n");
    }
};

// Each push button shown on the panel lies whole inside `free`.
void expectWholeOnScreen(QWidget *panel, const QRect &free)
{
    int shown = 0;
    for (QPushButton *b : panel->findChildren<QPushButton *>()) {
        if (!b->isVisible())
            continue;
        ++shown;
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(free.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())));
        EXPECT_EQ(b->visibleRegion(), QRegion(b->rect()));
    }
    EXPECT_GT(shown, 10);
}

} // namespace

// "Scan Drawing" on a 1366 x 768 screen: the calibration and a lens scan of
// the device's grid bring the editing panel whole onto the screen with the
// scan on "Scanned Image"; a blank page finds no lens and a jammed feeder is
// told at once, also while the device still ends its scan, both keeping the
// scanned shape, which Save Exit then stores. Until that device has closed, a
// calibration is told at once that the scanner is busy.
TEST_F(SaneScanWindow, TheScanRoadOnTheTestDevice)
{
    platform::ScreenMetrics screen;
    screen.screenSize = QSize(1366, 768);
    screen.workArea = QRect(0, 0, 1366, 740);
    const platform::ScopedScreenMetrics fixed(screen);
    host.record.editAction = QStringLiteral("SCAN");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    platform::ScopedScriptedPrompt prompt;

    device("Grid");
    // The warning, the calibration prompt, "not round enough: continue?", "complete".
    prompt->answers = {platform::Answer::Ok, platform::Answer::Ok, platform::Answer::Yes, platform::Answer::Ok};
    editor.cmdScanRightLens->click();
    ASSERT_TRUE(capture::RadiusBiasFileExists());
    ASSERT_FALSE(editor.SaveTraceFrame->isVisible());
    editor.cmdScanRightLens->click();
    QApplication::processEvents();
    ASSERT_TRUE(editor.SaveTraceFrame->isVisible());
    const std::vector<double> grid = editor.state.TraceRadii;
    ASSERT_EQ(grid.size(), 400u);
    EXPECT_GT(editor.state.ShapeA, 1.0);
    EXPECT_TRUE(screen.workArea.contains(editor.frameGeometry()));
    expectWholeOnScreen(editor.SaveTraceFrame, screen.workArea);
    if (editor.Frame2->isVisible())
        expectWholeOnScreen(editor.Frame2, screen.workArea);
    editor.SSTab2->setCurrentIndex(2);
    QApplication::processEvents();
    const QImage scanned = editor.SSTab2->currentWidget()->grab().toImage();
    EXPECT_GT(testsupport::countOf(scanned, Qt::black), scanned.width());
    EXPECT_GT(testsupport::countOf(scanned, Qt::white), scanned.width());
    editor.SSTab2->setCurrentIndex(0);

    device("Solid white");
    prompt->shown.clear();
    prompt->answers = {platform::Answer::Yes}; // go on past the missing points
    editor.cmdScanRightLens->click();
    ASSERT_FALSE(prompt->shown.empty());
    EXPECT_TRUE(prompt->shown.back().text.startsWith(QLatin1String("No lens was found")))
        << prompt->shown.back().text.toStdString();
    EXPECT_EQ(editor.state.TraceRadii, grid);

    // The backend's cancel held, as a reader thread that never ends holds it.
    device("Grid", "SANE_STATUS_JAMMED");
    prompt->shown.clear();
    {
        const testsupport::HeldThreadCancel held;
        editor.cmdScanRightLens->click();
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_TRUE(prompt->shown.front().text.contains(QLatin1String("The document feeder is jammed.")))
            << prompt->shown.front().text.toStdString();
        EXPECT_EQ(editor.state.TraceRadii, grid);
        EXPECT_TRUE(editor.SaveTraceFrame->isVisible());
        EXPECT_EQ(testsupport::HeldThreadCancel::waiting(), 1);
        // No earlier picture comes forward: the tab and its buttons stay.
        EXPECT_EQ(editor.SSTab2->currentIndex(), 0);
        EXPECT_TRUE(editor.Command1->isVisible());
        EXPECT_TRUE(editor.Command11->isVisible());

        // While that scan's device has not closed, a calibration says at
        // once that the scanner is busy, on the tab it was started from.
        editor.SSTab2->setCurrentIndex(1);
        prompt->shown.clear();
        prompt->answers = {platform::Answer::Ok};
        QElapsedTimer clock;
        clock.start();
        editor.Calibratemnu->trigger();
        EXPECT_LT(clock.elapsed(), platform::ScanBusyWait.count() + 1500);
        ASSERT_EQ(prompt->shown.size(), 2u);
        EXPECT_TRUE(prompt->shown.back().text.contains(QLatin1String("Device busy: the scanner is still finishing")))
            << prompt->shown.back().text.toStdString();
        EXPECT_EQ(editor.SSTab2->currentIndex(), 1);
        EXPECT_TRUE(editor.Command1->isVisible());
        EXPECT_EQ(editor.state.TraceRadii, grid);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            platform::shutdownScanner();
            return !platform::scannerStarted();
        },
        10000));

    editor.Command1->click();
    ASSERT_TRUE(editor.Unloaded());
    EXPECT_EQ(host.record.fields[records::exchange::RTraceData].count(QLatin1Char(';')) + 1, 400);
}

// Scanning Device while the scanner search does not end, closed with Cancel,
// then Scan Right Lens: the scan says at once that the search holds the
// scanner, not that a scan is still finishing, and the shape stays.
TEST_F(SaneScanWindow, AScanWhileASearchHoldsTheScannerSaysTheSearchHoldsIt)
{
    device("Grid");
    testsupport::BlockingDeviceSearch search(testsupport::BlockingDeviceSearch::ForEver,
                                             {{QStringLiteral("test:0"), {}, {}, {}}});
    {
        SetupFrm setup;
        setup.show();
        const platform::ScopedDialogRunner cancel([&](QDialog &choice) {
            QTimer::singleShot(0, &choice, [&] {
                (void)QTest::qWaitFor([&] { return search.waiting() == 1; }, 5000);
                choice.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
            });
            return choice.exec();
        });
        setup.Command3->click();
    }
    ASSERT_EQ(search.waiting(), 1);

    host.record.editAction = QStringLiteral("SCAN");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    // Calibrated for the lens scans.
    ASSERT_TRUE(capture::SaveRadiusBias(std::vector<double>(400, 1.0)));
    platform::SaveSetting(QStringLiteral("HResolution"), QStringLiteral("2100"));
    const std::vector<double> before = editor.state.TraceRadii;
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Ok};
    QElapsedTimer clock;
    clock.start();
    editor.cmdScanRightLens->click();
    EXPECT_LT(clock.elapsed(), platform::ScanBusyWait.count() + 1500);
    ASSERT_EQ(prompt->shown.size(), 1u);
    const QString told = prompt->shown.back().text;
    EXPECT_TRUE(told.contains(QLatin1String("Device busy: the search for scanners has not ended")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("finishing the last scan"))) << told.toStdString();
    EXPECT_EQ(editor.state.TraceRadii, before);

    search.release();
    EXPECT_TRUE(QTest::qWaitFor([] { return !platform::scannerStarted(); }, 10000));
    editor.Command1->click();
}
