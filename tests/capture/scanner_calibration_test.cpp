/*
 * Checks the scanner calibration helpers. SaveRadiusBias writes RadiusBias.dat from traced pixel
 * radii, and ApplyRadiusBias reads it back to turn pixel radii into millimetres and set a
 * pixels-per-millimetre scale. Also covered are the stored horizontal resolution and the
 * circumference size adjustment kept in the Offset setting, with its prompt and stored texts. Each
 * test gets fresh settings and a temporary app folder, and the global CalDiam is set back to
 * "58.00" after each.
 */
#include "capture/scanner_calibration.h"

#include "base/app_globals.h"
#include "platform/settings_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace capture;

namespace
{
struct ScannerCalibration : ::testing::Test {
    testsupport::FreshSettings settings;
    testsupport::TempAppFolder folder;
    // CalDiam is a process-wide global, so it is restored rather than left to the next test.
    void TearDown() override { app::CalDiam = QStringLiteral("58.00"); }
};

QByteArray repeated(const QByteArray &line, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}
} // namespace

TEST_F(ScannerCalibration, CalibrationFileRoundTrip)
{
    // With CalDiam 58.00, radii of 600 px give 600 / 29 = 20.689655172414 px per mm on every line.
    // With RadiusComp 1.00 the line is 600 / (29 + 1) = 20. Conversion then subtracts RadiusComp,
    // so 600 / 20 - 1 = 29 and a shelf of 0 becomes -1. Without the key the shelf stays 0.
    struct Case {
        const char *radiusComp; // nullptr: no key
        QByteArray line;
    } cases[] = {{nullptr, "20.689655172414\r\n"}, {"1.00", "20\r\n"}};
    for (const auto &c : cases) {
        if (c.radiusComp)
            platform::SaveSetting(QStringLiteral("RadiusComp"), QString::fromLatin1(c.radiusComp));
        EXPECT_TRUE(SaveRadiusBias(std::vector<double>(400, 600.0)));
        EXPECT_EQ(testsupport::readFile(folder.file(QStringLiteral("RadiusBias.dat"))),
                  repeated(c.line, 400));
        EXPECT_TRUE(RadiusBiasFileExists());
        std::vector<double> trace{600.0}, shelf{0.0};
        double scale = 0;
        ASSERT_TRUE(ApplyRadiusBias(trace, shelf, scale));
        EXPECT_NEAR(trace[0], 29, 1e-9) << c.line.constData();
        EXPECT_EQ(shelf[0], c.radiusComp ? -1.0 : 0.0);
        EXPECT_EQ(scale, c.radiusComp ? 20.0 : 20.689655172414);
    }
}

TEST_F(ScannerCalibration, MeanIgnoresTheFirstLine)
{
    // The first line is skipped and the rest are averaged: "900, 20, 20" gives 20. A last line
    // without a line end still counts, and bare LF line ends work. "abc" counts as 0, so (0 + 4) /
    // 2 = 2. With only one line, or an empty file, the scale is left alone.
    struct Case {
        QByteArray file;
        double expected; // -1: ViewScale unchanged
    } cases[] = {
        {"20\r\n20\r\n20\r\n", 20},  {"900\r\n20\r\n20\r\n", 20}, {"20\r\n", -1}, {"", -1}, {"5\r\n7", 7},
        {"1\r\n10\r\n11\r\n", 10.5}, {"1\nabc\n4\n", 2},
    };
    for (const auto &c : cases) {
        testsupport::writeFile(RadiusBiasFile(), c.file);
        double scale = 3.25;
        ComputePixelsPerMM(scale);
        EXPECT_EQ(scale, c.expected < 0 ? 3.25 : c.expected) << c.file.constData();
    }
    // With no file at all, ComputePixelsPerMM also leaves the scale as it was.
    QFile::remove(RadiusBiasFile());
    EXPECT_FALSE(RadiusBiasFileExists());
    double scale = 3.25;
    ComputePixelsPerMM(scale);
    EXPECT_EQ(scale, 3.25);
}

TEST_F(ScannerCalibration, NoUsableCalibrationConvertsNothing)
{
    // A file with no data line, or whose mean is 0, makes ApplyRadiusBias return false and leaves
    // the radii and the scale unchanged.
    for (const QByteArray &file : {QByteArray("20\r\n"), QByteArray("20\r\n0\r\n")}) {
        testsupport::writeFile(RadiusBiasFile(), file);
        std::vector<double> trace{600.0}, shelf{0.0};
        double scale = 3.25;
        EXPECT_FALSE(ApplyRadiusBias(trace, shelf, scale));
        EXPECT_EQ(trace[0], 600.0);
        EXPECT_EQ(scale, 3.25);
    }
}

TEST_F(ScannerCalibration, AFailedWriteKeepsTheOlderFile)
{
    testsupport::writeFile(RadiusBiasFile(), "20\r\n20\r\n");
    QString error;
    {
        // A write over 100 bytes fails. SaveRadiusBias returns false with an error text, and the
        // earlier file contents survive.
        testsupport::FileSizeLimit limit(100);
        EXPECT_FALSE(SaveRadiusBias(std::vector<double>(400, 600.0), &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readFile(RadiusBiasFile()), QByteArray("20\r\n20\r\n"));
}

TEST_F(ScannerCalibration, CalibrationWidth)
{
    // HResolution is 0 when the setting is missing or not a whole number such as "12ab".
    // SameResolution compares against that stored value.
    EXPECT_EQ(HResolution(), 0);
    EXPECT_FALSE(SameResolution(4200));
    SaveResolution(4200);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HResolution"), QString()), QStringLiteral("4200"));
    EXPECT_EQ(HResolution(), 4200);
    EXPECT_TRUE(SameResolution(4200));
    EXPECT_FALSE(SameResolution(4201));
    platform::SaveSetting(QStringLiteral("HResolution"), QStringLiteral("12ab"));
    EXPECT_EQ(HResolution(), 0);
    EXPECT_NEAR(MillimeterScale(4200, 8), 373.333333333333, 1e-9);
    // A resolution of 0 gives a scale of 0.
    EXPECT_EQ(MillimeterScale(0, 8), 0);
}

TEST_F(ScannerCalibration, SizeAdjustment)
{
    // Offset must be a plain number: "0.25mm", "abc", a missing key and ".000" all read as 0.
    struct Case {
        const char *offset; // nullptr: no key
        double expected;
    } cases[] = {{".250", 0.25}, {"-.100", -0.1}, {"0.25mm", 0}, {"abc", 0}, {nullptr, 0}, {".000", 0}};
    for (const auto &c : cases) {
        if (c.offset)
            platform::SaveSetting(QStringLiteral("Offset"), QString::fromLatin1(c.offset));
        else
            platform::DeleteSetting(QStringLiteral("Offset"));
        EXPECT_EQ(SizeAdjustmentOffset(), c.expected) << (c.offset ? c.offset : "none");
    }
    std::vector<double> radii{30, 25};
    // Each radius is scaled by (150 + 0.25) / 150, so 30 becomes 30.05.
    EXPECT_TRUE(ApplySizeAdjustment(radii, 150, 0.25));
    EXPECT_EQ(radii, (std::vector<double>{150.25 * 30 / 150, 150.25 * 25 / 150}));
    // A zero first argument or a zero offset returns false and leaves the radii as they were.
    EXPECT_FALSE(ApplySizeAdjustment(radii, 0, 0.25));
    EXPECT_FALSE(ApplySizeAdjustment(radii, 150, 0));
    EXPECT_EQ(radii, (std::vector<double>{150.25 * 30 / 150, 150.25 * 25 / 150}));
}

TEST_F(ScannerCalibration, SizeAdjustmentCommandTexts)
{
    // With no Offset stored, the prompt shows ".000mm" and suggests "0".
    const SizeAdjustmentPrompt none = sizeAdjustmentPrompt();
    EXPECT_EQ(none.title, QStringLiteral("Circumference Size Adjustment"));
    EXPECT_EQ(none.defaultText, QStringLiteral("0"));
    EXPECT_EQ(
        none.prompt,
        QStringLiteral(
            "The circumference size adjustment is currently set to .000mm.\n\n"
            "Changing this setting will affect future traces only. Previously saved traces will not be "
            "affected.\n\nA circumference size adjustment from -.25 to +.25 is the usual range. Use the "
            "size results from test lenses to determine the best value for your system.\n\nEnter the new "
            "circumference size adjustment (+ or -) and click OK or Cancel to keep the current value."));
    // The prompt shows the stored text as it is. The default text drops the leading zero and the
    // trailing zeros.
    struct Stored {
        const char *offset, *shown, *defaultText;
    } stored[] = {{".250", ".250mm.", ".25"}, {"-.100", "-.100mm.", "-.1"}, {"1.500", "1.500mm.", "1.5"}};
    for (const auto &c : stored) {
        platform::SaveSetting(QStringLiteral("Offset"), QString::fromLatin1(c.offset));
        const SizeAdjustmentPrompt p = sizeAdjustmentPrompt();
        EXPECT_TRUE(p.prompt.contains(QStringLiteral("set to ") + QString::fromLatin1(c.shown))) << c.offset;
        EXPECT_EQ(p.defaultText, QString::fromLatin1(c.defaultText));
    }
    // Answers are stored signed with three decimals and no leading zero. Reading stops at the
    // first character that is not part of a number, so "-1/4" stores "-1.000" and "abc" stores
    // ".000". An empty answer stores nothing.
    struct Answer {
        const char *typed;
        const char *stored; // nullptr: nothing
    } answers[] = {{"0.3", ".300"}, {"-1/4", "-1.000"}, {"abc", ".000"}, {"", nullptr}, {"1.5", "1.500"},
                   {"-,15", "-.150"}, {"0,3", ".300"}}; // a typed "," is the decimal point
    for (const auto &a : answers) {
        const auto s = sizeAdjustmentToStore(QString::fromLatin1(a.typed));
        if (!a.stored)
            EXPECT_FALSE(s.has_value());
        else
            EXPECT_EQ(s.value_or(QString()), QString::fromLatin1(a.stored)) << a.typed;
    }
}
