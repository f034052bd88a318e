/*
 * Tests the configuration helpers: colour settings parsed from stored text, conversion between
 * colour numbers and QColor, the lens material tables, plane geometry, the angle constants, Wait,
 * and the version text. The colour test reads a fresh settings store through FreshSettings, so
 * earlier tests cannot change the defaults it checks. The Wait test clears the wait override so
 * the real clock is used, and sets back an override that only processes events when it ends.
 */
#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace mod_Quarn_Config;

TEST(ConfigHelpers, ColourGettersReadTheSettings)
{
    testsupport::FreshSettings settings;
    // Defaults from an empty store: trace 65280, shelf 255, trace background 0.
    EXPECT_EQ(GetTraceColor(), 65280);
    EXPECT_EQ(GetShelfColor(), 255);
    EXPECT_EQ(GetTraceBackColor(), 0);
    struct Case {
        const char *text;
        long colour;
    } cases[] = {{"16711680", 16711680}, {"16711680abc", 0}, {"abc", 0}, {"12.5", 12}, {"13.5", 14}, {" 7 ", 7}};
    for (const auto &c : cases) {
        platform::SaveSetting(QStringLiteral("TraceColor"), QString::fromLatin1(c.text));
        EXPECT_EQ(GetTraceColor(), c.colour) << c.text;
    }
}

TEST(ConfigHelpers, ColourNumbers)
{
    EXPECT_EQ(colorFromNumber(65280), QColor(0, 255, 0));
    // Red sits in the lowest byte, then green, then blue. The same layout gives 192 + 256*64 for
    // red 192 and green 64 below.
    EXPECT_EQ(colorFromNumber(0x804020), QColor(0x20, 0x40, 0x80)); // red in the low byte
    EXPECT_EQ(colorNumber(QColor(192, 64, 0)), 192 + 256 * 64);
}

TEST(ConfigHelpers, LensMaterialTables)
{
    InitLensMaterials();
    // Eleven names, with index 0 ("?") standing for no known material.
    ASSERT_EQ(LensMaterialNames.size(), 11);
    EXPECT_EQ(LensMaterialNames[0], QStringLiteral("?"));
    EXPECT_EQ(LensMaterialNames[4], QStringLiteral("Pattern"));
    EXPECT_EQ(LensMaterialNames[10], QStringLiteral("AR CR-39"));
    EXPECT_EQ(VendorMaterialCodes[9], 4);
    for (int code : VendorMaterialCodes)
        EXPECT_NE(code, 3); // nothing maps to Glass
}

TEST(ConfigHelpers, PointToSegmentDistance)
{
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(0, 1, 0, 0, 2, 0), 1);
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(1, 1, 0, 0, 2, 0), 1);
    // (5,0) lies beyond the end (2,0), so the distance is measured to that end: 3.
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(5, 0, 0, 0, 2, 0), 3);
    // A segment 1e-9 long is treated as having no length, and the function returns the value 9999
    // instead of a distance.
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(1, 1, 0, 0, 0, 1e-9), 9999);
    // A projection within the first 0.00001 of the segment counts as before it.
    EXPECT_DOUBLE_EQ(PointToSegmentDistance(0.000001, 3, 0, 0, 1, 0), std::hypot(0.000001, 3.0));
    EXPECT_DOUBLE_EQ(PointDistance(0, 0, 3, 4), 5);
}

TEST(ConfigHelpers, CircleFromThreePoints)
{
    double cx = 99, cy = 99;
    // (1,0), (0,1) and (-1,0) lie on the unit circle. The radius is returned, and the centre is
    // written through cx and cy.
    EXPECT_DOUBLE_EQ(CircleFromThreePoints(1, 0, 0, 1, -1, 0, cx, cy), 1);
    EXPECT_NEAR(cx, 0, 1e-12);
    EXPECT_NEAR(cy, 0, 1e-12);
    EXPECT_DOUBLE_EQ(CircleFromThreePoints(0, 0, 2, 0, 1, 1, cx, cy), 1);
    EXPECT_DOUBLE_EQ(cx, 1);
    EXPECT_DOUBLE_EQ(cy, 0);

    // Collinear points: no circle, never mistaken for a small one.
    cx = cy = 42;
    double r = CircleFromThreePoints(0, 0, 1, 1, 2, 2, cx, cy);
    EXPECT_TRUE(std::isinf(r) && r > 0);
    // Collinear input returns +infinity and writes nothing to the centre outputs, so 42 is kept.
    // The same holds for three equal points below.
    EXPECT_EQ(cx, 42);
    EXPECT_EQ(cy, 42);
    EXPECT_TRUE(std::isinf(CircleFromThreePoints(1, 1, 1, 1, 1, 1, cx, cy)));
}

TEST(ConfigHelpers, AngleConstants)
{
    EXPECT_DOUBLE_EQ(Pi(), 3.14159265358979323846);
    EXPECT_DOUBLE_EQ(RadiansPerDegree() * 180, Pi());
    EXPECT_DOUBLE_EQ(DegreesPerRadian() * Pi(), 180);
}

TEST(ConfigHelpers, WaitRunsEventsOnAMonotonicClock)
{
    platform::setWaitOverride({});
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    // The zero-delay timer can only fire if Wait runs pending events, and the elapsed time shows a
    // full 50 ms passed. A negative wait returns at once.
    Wait(0.05);
    EXPECT_TRUE(fired);
    EXPECT_GE(t.elapsed(), 50);
    t.restart();
    Wait(-1);
    EXPECT_LT(t.elapsed(), 20);
    platform::setWaitOverride([](double) { platform::processEvents(); });
}

TEST(AppGlobals, VersionText)
{
    struct Case {
        int revision;
        const char *text;
    } cases[] = {{0, "1.08"}, {5, "1.08.00.05"}, {100, "1.08.01"}, {123, "1.08.01.23"}, {2500, "1.08.25"}};
    for (const auto &c : cases)
        EXPECT_EQ(app::versionText(1, 8, c.revision), QString::fromLatin1(c.text));
}
