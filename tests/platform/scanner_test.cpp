#include "platform/scanner.h"

#include "platform/modal.h"
#include "platform/scan_source_dialog.h"
#include "support/blocking_device_search.h"
#include "support/held_library_close.h"
#include "support/held_thread_cancel.h"
#include "support/test_support.h"
#include "support/window_walk.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>
#include <sane/sane.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

namespace
{

// SANE's test backend behind a private configuration folder. SANE reads
// SANE_CONFIG_DIR once per process, so one folder serves the whole binary;
// the read-error build runs with a test.conf of its own.
#ifndef SANE_TEST_CONF
#define SANE_TEST_CONF ""
#endif

class SaneTestBackend : public ::testing::Test
{
protected:
    static QTemporaryDir &config()
    {
        static QTemporaryDir dir;
        return dir;
    }
    static void SetUpTestSuite()
    {
        testsupport::writeFile(config().filePath(QStringLiteral("dll.conf")), "test\n");
        testsupport::writeFile(config().filePath(QStringLiteral("test.conf")), SANE_TEST_CONF);
        qputenv("SANE_CONFIG_DIR", config().path().toLocal8Bit());
        // Keeps the backend mapped after sane_exit, so that what it keeps is
        // still named by the leak checker.
        static void *backend = dlopen(SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);
        (void)backend;
    }
    QString file() const { return m_work.filePath(QStringLiteral("scan.tmp")); }

    // After a search, the program's end while SANE's own end waits in the
    // backend for ever, as a backend waiting on its device does.
    [[noreturn]] void endTheProgramWhileSanesEndBlocks()
    {
        alarm(30);
        const bool found = !platform::scanDevices().empty();
        // SANE has read its configuration: the process leaves nothing behind.
        config().remove();
        m_work.remove();
        static const testsupport::HeldLibraryClose held; // let go only by exit's teardown
        // Ended by quick_exit: SANE's end must still wait in the backend.
        at_quick_exit([] {
            if (testsupport::HeldLibraryClose::waiting() != 1)
                std::_Exit(2);
        });
        alarm(10); // a program that waits on SANE's end is ended instead
        platform::exitProgram(found ? 0 : 1);
    }

    static platform::ScanSettings at(double dpi)
    {
        platform::ScanSettings s;
        s.dpi = dpi;
        return s;
    }
    static bool onlyBlackAndWhite(const QImage &image)
    {
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7) {
                const QRgb c = image.pixel(x, y);
                if (c != qRgb(0, 0, 0) && c != qRgb(255, 255, 255))
                    return false;
            }
        return true;
    }

    QTemporaryDir m_work;
};

#if defined(SANE_SLOW)
// The backend hands over a thousand bytes every 0.2 s: a scan takes minutes.
// Cancel and the time limit end the wait at once, also while the backend's
// cancel waits for its reader thread (held here, as a reader that never ends
// holds it); the device closes once that cancel has returned.
TEST_F(SaneTestBackend, CancelAndTheTimeLimitEndTheWaitAndTheDeviceOpensAgain)
{
    using std::chrono::milliseconds;
    const struct {
        const char *name;
        bool cancel;
        bool held;
        int expected;
    } cases[] = {{"cancelled", true, false, platform::ScanCancelled},
                 {"timed out", false, false, platform::ScanTimedOut},
                 {"cancelled while the backend's cancel waits", true, true, platform::ScanCancelled},
                 {"timed out while the backend's cancel waits", false, true, platform::ScanTimedOut},
                 {"cancelled again", true, false, platform::ScanCancelled}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<testsupport::HeldThreadCancel> hold;
        if (c.held)
            hold.emplace();
        // A window that waited on the backend would wait for ever: the hold
        // ends on its own after a while, and the time taken tells.
        std::thread release;
        std::atomic<bool> returned = false;
        if (c.held)
            release = std::thread([&] {
                for (int i = 0; i < 100 && !returned; ++i)
                    std::this_thread::sleep_for(milliseconds(50));
                if (!returned)
                    hold.reset();
            });
        bool opened = false;
        QElapsedTimer clock;
        clock.start();
        // Held, the cancel comes once the backend's reader runs: a cancel
        // before the scan starts has no reader to wait for.
        const qint64 cancelAt = c.held ? 1000 : 0;
        qint64 stoppedAt = -1;
        const auto stop = [&] {
            if (!c.cancel || !opened || clock.elapsed() < cancelAt)
                return false;
            if (stoppedAt < 0)
                stoppedAt = clock.elapsed();
            return true;
        };
        const int result = platform::acquireImage(QStringLiteral("test:0"), at(600), file(), [&] { opened = true; },
                                                  stop, milliseconds(c.cancel ? 20000 : 1500));
        const qint64 took = clock.elapsed() - std::max<qint64>(stoppedAt, 0);
        returned = true;
        if (release.joinable())
            release.join();
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(opened);
        EXPECT_LT(took, c.cancel ? 1000 : 2500);
        EXPECT_FALSE(QFile::exists(file())) << took;
        if (c.held) {
            EXPECT_TRUE(QTest::qWaitFor([] { return testsupport::HeldThreadCancel::waiting() == 1; }, 5000));
            EXPECT_TRUE(platform::scannerStarted());
            hold.reset();
        }
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                platform::shutdownScanner();
                return !platform::scannerStarted();
            },
            10000));
    }
}
#elif defined(SANE_READ_ERROR)
// The device's reason comes as soon as the read fails, also while the backend
// still ends its scan: its cancel waits for the reader thread, held here as a
// reader that never ends holds it. Until that scan has ended, each new scan
// says at once that the scanner is busy and leaves no thread behind; then
// the device opens again.
TEST_F(SaneTestBackend, AReadErrorIsReportedAtOnceWritesNothingAndTheDeviceOpensAgain)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the backend's cancel held" : "the backend's cancel free");
        std::optional<testsupport::HeldThreadCancel> hold;
        if (held)
            hold.emplace();
        bool opened = false;
        const int result = platform::acquireImage(QStringLiteral("test:0"), at(100), file(), [&] { opened = true; },
                                                  {}, std::chrono::seconds(10));
        EXPECT_TRUE(opened);
        EXPECT_EQ(result, platform::ScanStatusBase + int(SANE_STATUS_IO_ERROR));
        EXPECT_FALSE(QFile::exists(file()));
        if (!held)
            continue;
        EXPECT_TRUE(QTest::qWaitFor([] { return testsupport::HeldThreadCancel::waiting() == 1; }, 10000));
        const qsizetype threads = testsupport::threadCount();
        for (int attempt = 0; attempt < 3; ++attempt) {
            SCOPED_TRACE(attempt);
            QElapsedTimer clock;
            clock.start();
            opened = false;
            EXPECT_EQ(platform::acquireImage(QStringLiteral("test:0"), at(100), file(), [&] { opened = true; }, {},
                                             std::chrono::seconds(10)),
                      platform::ScanBusy);
            EXPECT_LT(clock.elapsed(), platform::ScanBusyWait.count() + 1000);
            EXPECT_FALSE(opened);
            EXPECT_LE(testsupport::threadCount(), threads);
        }
        hold.reset();
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                platform::shutdownScanner();
                return !platform::scannerStarted();
            },
            10000));
    }
}
#else
TEST_F(SaneTestBackend, AcquiresTheScanAreaAsABlackAndWhiteBmpAndOverwritesIt)
{
    ASSERT_EQ(platform::scanDevices().front().name, QStringLiteral("test:0"));
    int openedCalls = 0;
    ASSERT_EQ(platform::acquireImage(QStringLiteral("test:0"), at(600), file(), [&] { ++openedCalls; }),
              platform::ScanWritten);
    EXPECT_EQ(openedCalls, 1);
    QImage first(file(), "BMP");
    ASSERT_FALSE(first.isNull());
    // 88.9 x 76.2 mm at 600 dpi, as near as the backend's fixed-point area allows.
    EXPECT_NEAR(first.width(), 2100, 8);
    EXPECT_NEAR(first.height(), 1800, 8);
    EXPECT_EQ(first.depth(), 1);
    EXPECT_TRUE(onlyBlackAndWhite(first));

    // The device opens again, and the second scan replaces the first file.
    ASSERT_EQ(platform::acquireImage(QString(), at(300), file()), platform::ScanWritten);
    QImage second(file(), "BMP");
    EXPECT_NEAR(second.width(), 1050, 4);
}

// SANE starts at the first scan and stays for the next one; it ends only at
// program exit.
TEST_F(SaneTestBackend, SaneStartsOnceAndEndsAtExit)
{
    for (int scan = 0; scan < 2; ++scan) {
        ASSERT_EQ(platform::acquireImage(QStringLiteral("test:0"), at(100), file()), platform::ScanWritten);
        EXPECT_TRUE(platform::scannerStarted());
    }
    platform::shutdownScanner();
    EXPECT_FALSE(platform::scannerStarted());
    EXPECT_EQ(platform::acquireImage(QStringLiteral("test:0"), at(100), file()), platform::ScanWritten);
    EXPECT_TRUE(platform::scannerStarted());
    platform::shutdownScanner();
}

// The program ends within its wait when, after a search, SANE's own end
// never returns: the windows are gone, and the process does not stay.
TEST_F(SaneTestBackend, TheProgramEndsWhileSanesOwnEndBlocks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endTheProgramWhileSanesEndBlocks(), ::testing::ExitedWithCode(0), "");
}

// A scanner configured after SANE started, when none was found, is found by
// the next scan and the next device list without a restart of the program.
TEST_F(SaneTestBackend, AScannerConfiguredAfterAFailedScanIsFound)
{
    const QString dll = config().filePath(QStringLiteral("dll.conf"));
    platform::shutdownScanner();
    testsupport::writeFile(dll, "");
    EXPECT_EQ(platform::acquireImage(QString(), at(100), file()), platform::ScanNotOpened);
    EXPECT_TRUE(platform::scannerStarted());
    testsupport::writeFile(dll, "test\n");
    EXPECT_EQ(platform::acquireImage(QString(), at(100), file()), platform::ScanWritten);

    platform::shutdownScanner();
    testsupport::writeFile(dll, "");
    EXPECT_TRUE(platform::scanDevices().empty());
    testsupport::writeFile(dll, "test\n");
    EXPECT_FALSE(platform::scanDevices().empty());
    platform::shutdownScanner();
}

TEST_F(SaneTestBackend, AnUnknownDeviceDoesNotOpen)
{
    testsupport::writeFile(file(), "old");
    bool opened = false;
    EXPECT_EQ(platform::acquireImage(QStringLiteral("test:9"), at(600), file(), [&] { opened = true; }),
              platform::ScanNotOpened);
    EXPECT_FALSE(opened);
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old"));
}

// A device whose close does not return until the test lets it, and whose
// cancel takes its time, as a driver waiting for its own reader does. Its
// scan runs until it is cancelled when `endless` is set.
struct SlowDevice : platform::ScanDriver {
    static inline std::mutex mutex;
    static inline std::condition_variable changed;
    static inline bool closeHeld = false;
    static inline bool endless = false;
    static inline std::atomic<int> opens = 0, closes = 0;
    static inline std::atomic<bool> cancelled = false, cancelling = false, closedWhileCancelling = false;

    static void reset(bool holdClose, bool runUntilCancelled)
    {
        const std::lock_guard lock(mutex);
        closeHeld = holdClose;
        endless = runUntilCancelled;
        opens = closes = 0;
        cancelled = cancelling = closedWhileCancelling = false;
    }
    static void releaseClose()
    {
        {
            const std::lock_guard lock(mutex);
            closeHeld = false;
        }
        changed.notify_all();
    }
    bool open(const QString &) override
    {
        ++opens;
        return true;
    }
    int acquire(const platform::ScanSettings &, const QString &) override
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [] { return !endless || cancelled; });
        return endless ? platform::ScanStatusBase + int(SANE_STATUS_CANCELLED) : platform::ScanWritten;
    }
    void cancel() override
    {
        cancelling = true;
        {
            const std::lock_guard lock(mutex);
            cancelled = true;
        }
        changed.notify_all(); // the scan ends while the cancel still runs
        std::this_thread::sleep_for(std::chrono::seconds(1));
        cancelling = false;
    }
    void close() override
    {
        if (cancelling)
            closedWhileCancelling = true;
        std::unique_lock lock(mutex);
        changed.wait(lock, [] { return !closeHeld; });
        ++closes;
    }
};

class ScanAcquisition : public ::testing::Test
{
protected:
    void SetUp() override { platform::setScanDriverFactory([] { return std::make_unique<SlowDevice>(); }); }
    void TearDown() override
    {
        SlowDevice::releaseClose();
        // The device of the last case has closed before the next case opens one.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                platform::shutdownScanner();
                return !platform::scannerStarted();
            },
            5000));
        platform::setScanDriverFactory(nullptr);
    }
    QTemporaryDir m_work;
    QString file() const { return m_work.filePath(QStringLiteral("scan.tmp")); }
};

// While an earlier scan's device has not closed, every new scan says at once
// that the scanner is busy, asks nothing of a device and leaves no thread
// behind; once the device has closed, scans work again.
TEST_F(ScanAcquisition, ADeviceThatDoesNotCloseMakesTheNextScansBusyAtOnceWithoutAThreadEach)
{
    SlowDevice::reset(true, false);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::acquireImage(QString(), {}, file()), platform::ScanWritten);
    EXPECT_LT(clock.elapsed(), platform::ScanCloseWait.count() + 1000);
    const qsizetype threads = testsupport::threadCount();
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        // The last attempt is cancelled while it waits for the scanner.
        const bool cancel = attempt == 2;
        bool opened = false;
        clock.restart();
        EXPECT_EQ(platform::acquireImage(QString(), {}, file(), [&] { opened = true; }, [&] { return cancel; },
                                         std::chrono::seconds(10)),
                  cancel ? platform::ScanCancelled : platform::ScanBusy);
        EXPECT_LT(clock.elapsed(), platform::ScanBusyWait.count() + 1000);
        EXPECT_FALSE(opened);
        EXPECT_TRUE(QTest::qWaitFor([&] { return testsupport::threadCount() == threads; }, 3000));
    }
    EXPECT_EQ(SlowDevice::opens.load(), 1);
    EXPECT_EQ(platform::scanFailureText(platform::ScanBusy),
              QStringLiteral("Device busy: the scanner is still finishing the last scan. Try again in a moment; if "
                             "it stays busy, check the scanner."));

    SlowDevice::releaseClose();
    EXPECT_EQ(platform::acquireImage(QString(), {}, file()), platform::ScanWritten);
    EXPECT_EQ(SlowDevice::opens.load(), 2);
    EXPECT_EQ(SlowDevice::closes.load(), 2);
}

// Select Source while the last scan's device has not closed shows at once
// and says, as a scan would, that the scanner is busy, within the scan's own
// wait; the source chosen before stays.
TEST_F(ScanAcquisition, TheSourceChoiceSaysTheScannerIsBusyWhileTheLastScansDeviceCloses)
{
    testsupport::FreshSettings settings;
    platform::setChosenScanDevice(QStringLiteral("test:0"));
    SlowDevice::reset(true, false);
    ASSERT_EQ(platform::acquireImage(QString(), {}, file()), platform::ScanWritten);

    QElapsedTimer clock;
    qint64 shownAfter = -1, toldAfter = -1;
    QString notice;
    int listed = -1;
    const platform::ScopedDialogRunner modal([](QDialog &d) { return d.exec(); });
    testsupport::WindowWalk walk(10000);
    walk.then(QStringLiteral("the source choice"), [] { return testsupport::WindowWalk::modal<platform::ScanSourceDialog>(); },
              [&] { shownAfter = clock.elapsed(); })
        .then(QStringLiteral("the search ended"),
              [] {
                  auto *choice = testsupport::WindowWalk::modal<platform::ScanSourceDialog>();
                  return choice && !choice->searching();
              },
              [&] {
                  toldAfter = clock.elapsed();
                  auto *choice = testsupport::WindowWalk::modal<platform::ScanSourceDialog>();
                  if (choice->notice()->isVisible())
                      notice = choice->notice()->text();
                  listed = choice->list()->count();
                  choice->accept(); // OK with nothing listed
              });
    walk.start();
    QTimer::singleShot(0, [&] {
        clock.start();
        platform::SelectImageSource(nullptr);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return walk.finished() || walk.timedOut(); }, 15000));
    EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();
    EXPECT_LT(shownAfter, 500);
    EXPECT_LT(toldAfter, platform::ScanBusyWait.count() + 1000);
    EXPECT_EQ(notice, platform::scanFailureText(platform::ScanBusy));
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(SlowDevice::opens.load(), 1);
    EXPECT_EQ(platform::chosenScanDevice(), QStringLiteral("test:0"));
}

// What a source choice shows once its search has ended or its wait has
// passed: the notice when one is shown, and the devices listed.
struct ChoiceSeen {
    QString notice;
    QStringList listed;
};
ChoiceSeen openSourceChoice()
{
    platform::ScanSourceDialog choice;
    EXPECT_EQ(choice.notice()->text(), platform::ScanSourceDialog::searchingText());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !choice.searching(); }, 5000));
    ChoiceSeen seen;
    if (choice.notice()->isVisibleTo(&choice))
        seen.notice = choice.notice()->text();
    for (int i = 0; i < choice.list()->count(); ++i)
        seen.listed << choice.list()->item(i)->data(Qt::UserRole).toString();
    return seen;
}

// A search that the backend keeps holds the scanner, as a scan does, until
// the backend returns: a choice closed leaves it to run, the next opening
// waits for that same search rather than asking the backend again, and a
// scan meanwhile is busy within the scan's own wait, says that the search
// holds the scanner and opens no device.
// Once the backend has returned, the next opening searches anew.
TEST_F(ScanAcquisition, ASearchKeptByTheBackendHoldsTheScannerUntilItReturns)
{
    testsupport::FreshSettings settings;
    platform::setScanSearchWait(std::chrono::milliseconds(200));
    SlowDevice::reset(false, false);
    testsupport::BlockingDeviceSearch search(testsupport::BlockingDeviceSearch::ForEver,
                                             {{QStringLiteral("test:0"), {}, {}, {}}});
    const QString notEnded = platform::ScanSourceDialog::searchNotEndedText();
    EXPECT_EQ(openSourceChoice().notice, notEnded);
    EXPECT_TRUE(QTest::qWaitFor([&] { return search.waiting() == 1; }, 5000));

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(platform::acquireImage(QString(), {}, file()), platform::ScanBusySearching);
    EXPECT_LT(clock.elapsed(), platform::ScanBusyWait.count() + 1000);
    EXPECT_EQ(SlowDevice::opens.load(), 0);
    EXPECT_EQ(platform::scanFailureText(platform::ScanBusySearching),
              QStringLiteral("Device busy: the search for scanners has not ended (a scanner may not be answering). "
                             "Try again in a moment; if it stays busy, check the scanners."));

    EXPECT_EQ(openSourceChoice().notice, notEnded);
    EXPECT_EQ(search.calls(), 1);

    search.release();
    EXPECT_TRUE(QTest::qWaitFor([] { return !platform::scannerStarted(); }, 5000));
    const ChoiceSeen after = openSourceChoice();
    EXPECT_EQ(after.notice, QString());
    EXPECT_EQ(after.listed, QStringList{QStringLiteral("test:0")});
    EXPECT_EQ(search.calls(), 2);
    EXPECT_EQ(platform::acquireImage(QString(), {}, file()), platform::ScanWritten);
    platform::setScanSearchWait(std::chrono::milliseconds(0));
}

// A library of the backend's, torn down at exit as a crypto library's
// cleanup is: its teardown lets the backend's search go on, which then uses
// it.
struct BackendLibrary {
    std::atomic<bool> torn = false;
    std::atomic<bool> used = false;
    testsupport::BlockingDeviceSearch *search = nullptr;
    ~BackendLibrary()
    {
        torn = true;
        search->release();
        for (int i = 0; i < 200 && !used; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};

// The program's end while the backend keeps a search that a choice began.
[[noreturn]] void endTheProgramWhileTheBackendKeepsASearch()
{
    alarm(10); // a program that waits on the search would hang: it is ended instead
    static BackendLibrary library;
    testsupport::BlockingDeviceSearch search(testsupport::BlockingDeviceSearch::ForEver, {}, [] {
        if (library.torn)
            std::abort();
        library.used = true;
    });
    library.search = &search;
    {
        const platform::ScanSourceDialog choice;
        (void)QTest::qWaitFor([&] { return search.waiting() == 1; }, 5000);
    }
    platform::exitProgram(search.waiting() == 1 ? 0 : 1);
}

// The program ends at once while the backend keeps a search, also when a
// library the backend uses is torn down at exit: nothing waits on the
// search, SANE is left to it, no teardown runs under it, and nothing is
// reported as leaked.
TEST(ScanDeviceSearchAtExit, TheProgramEndsAtOnceWhileTheBackendKeepsASearch)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endTheProgramWhileTheBackendKeepsASearch(), ::testing::ExitedWithCode(0), "");
}

// Cancel and the time limit end the wait at once, although the driver's
// cancel takes its time; the device closes only after that cancel returned,
// even when the scan ends while it runs.
TEST_F(ScanAcquisition, AStopNeverWaitsOnTheDriversCancelAndTheDeviceClosesAfterIt)
{
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "timed out");
        SlowDevice::reset(false, true);
        const std::chrono::milliseconds limit(cancel ? 20000 : 300);
        QElapsedTimer clock;
        clock.start();
        const int result = platform::acquireImage(
            QString(), {}, file(), {}, [&] { return cancel && SlowDevice::opens > 0; }, limit);
        EXPECT_EQ(result, cancel ? platform::ScanCancelled : platform::ScanTimedOut);
        EXPECT_LT(clock.elapsed(), (cancel ? 0 : limit.count()) + 500);
        EXPECT_TRUE(QTest::qWaitFor([] { return SlowDevice::closes == 1; }, 5000));
        EXPECT_TRUE(SlowDevice::cancelled);
        EXPECT_FALSE(SlowDevice::closedWhileCancelling);
    }
}

TEST(ScanFitting, ValuesAreFittedOntoWhatTheDeviceOffers)
{
    EXPECT_EQ(platform::nearestOffered({300, 1000}, 1200), 1000);
    EXPECT_EQ(platform::nearestOffered({300, 1000}, 600), 300);
    EXPECT_EQ(platform::nearestOffered({}, 600), 600);
    EXPECT_EQ(platform::fitToRange(0, 215.9, 0, 88.9), 88.9);
    EXPECT_EQ(platform::fitToRange(0, 50, 0, 88.9), 50);
    EXPECT_EQ(platform::fitToRange(75, 1200, 25, 610), 600);
    EXPECT_EQ(platform::fitToRange(0, 1210, 200, 1210), 1200);
    EXPECT_EQ(std::lround(platform::mapThreshold(0, 100, 128)), 50);
    EXPECT_EQ(platform::mapThreshold(0, 255, 128), 128);
}

TEST(ScanFitting, GrayAndColourFramesAreThresholdedAt128)
{
    using F = platform::ScanFrame;
    const auto frame = [](F::Format format, int depth, int ppl, int bpl, QByteArray data) {
        F f;
        f.format = format;
        f.depth = depth;
        f.pixelsPerLine = ppl;
        f.bytesPerLine = bpl;
        f.lines = int(data.size() / bpl);
        f.data = std::move(data);
        return f;
    };
    struct Case {
        const char *name;
        std::vector<F> frames;
    };
    // Every case is one line of four pixels: black, black, white, white.
    const std::vector<Case> cases = {
        {"gray 8", {frame(F::Gray, 8, 4, 4, QByteArray("\x00\x7f\x80\xff", 4))}},
        {"gray 16", {frame(F::Gray, 16, 4, 8, QByteArray("\xff\x00\xff\x7f\x00\x80\xff\xff", 8))}},
        {"lineart", {frame(F::Gray, 1, 4, 1, QByteArray("\xc0", 1))}},
        {"rgb", {frame(F::Rgb, 8, 4, 12, QByteArray("\xff\x00\x00" "\x7f\x7f\x7f" "\x80\x80\x80" "\xff\xff\xff", 12))}},
        {"three pass",
         {frame(F::Red, 8, 4, 4, QByteArray("\xff\x7f\x80\xff", 4)), frame(F::Green, 8, 4, 4, QByteArray("\x00\x7f\x80\xff", 4)),
          frame(F::Blue, 8, 4, 4, QByteArray("\x00\x7f\x80\xff", 4))}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = platform::blackAndWhiteImage(c.frames);
        ASSERT_EQ(image.size(), QSize(4, 1));
        const QString path = dir.filePath(QStringLiteral("bw.bmp"));
        ASSERT_TRUE(platform::writeBlackAndWhiteBmp(image, path));
        const QImage read(path, "BMP");
        ASSERT_EQ(read.depth(), 1);
        const std::vector<QRgb> want = {qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 255)};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(read.pixel(x, 0), want[size_t(x)]) << "pixel " << x;
    }
    // Frames that do not make a picture give nothing to write.
    EXPECT_TRUE(platform::blackAndWhiteImage({frame(F::Gray, 8, 4, 2, QByteArray("\x00\x00", 2))}).isNull());
    EXPECT_FALSE(platform::writeBlackAndWhiteBmp(QImage(), dir.filePath(QStringLiteral("none.bmp"))));
}

#endif

} // namespace
