#include "platform/scanner.h"

#include "support/held_thread_cancel.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <dlfcn.h>
#include <sane/sane.h>

#include <optional>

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
TEST_F(SaneTestBackend, CancelAndTheTimeLimitEndTheWaitAndTheDeviceOpensAgain)
{
    using std::chrono::milliseconds;
    const struct {
        const char *name;
        bool cancel;
        int expected;
    } cases[] = {{"cancelled", true, platform::ScanCancelled},
                 {"timed out", false, platform::ScanTimedOut},
                 {"cancelled again", true, platform::ScanCancelled}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool opened = false;
        QElapsedTimer clock;
        clock.start();
        const int result = platform::acquireImage(
            QStringLiteral("test:0"), at(600), file(), [&] { opened = true; },
            [&] { return c.cancel && opened; }, milliseconds(c.cancel ? 20000 : 1500));
        EXPECT_EQ(result, c.expected);
        EXPECT_TRUE(opened);
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_FALSE(QFile::exists(file())) << clock.elapsed();
    }
    platform::shutdownScanner();
}
#elif defined(SANE_READ_ERROR)
// The device's reason comes as soon as the read fails, also while the backend
// still ends its scan: its cancel waits for the reader thread, held here as a
// reader that never ends holds it. Once the scan has ended the device opens
// again.
TEST_F(SaneTestBackend, AReadErrorIsReportedAtOnceWritesNothingAndTheDeviceOpensAgain)
{
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the backend's cancel held" : "the backend's cancel free");
        std::optional<testsupport::HeldThreadCancel> hold;
        if (held)
            hold.emplace();
        bool opened = false;
        const int result = platform::acquireImage(QStringLiteral("test:0"), at(100), file(), [&] { opened = true; },
                                                  {}, std::chrono::seconds(30));
        EXPECT_TRUE(opened);
        EXPECT_EQ(result, platform::ScanStatusBase + int(SANE_STATUS_IO_ERROR));
        EXPECT_FALSE(QFile::exists(file()));
        if (!held)
            continue;
        EXPECT_TRUE(QTest::qWaitFor([] { return testsupport::HeldThreadCancel::waiting() == 1; }, 10000));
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
