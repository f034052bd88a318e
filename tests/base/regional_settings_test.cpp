/*
 * Checks that CheckRegionalSettings forces fixed number and date values on the process ("."
 * decimal, "," grouping, "/" date separator, M/d/yyyy short date), which QLocale also reports, and
 * sets LocaleSaved after keeping the user's own values. RestoreLocale then writes the saved values
 * back over any change made in between. The process locale is reset at both ends so the forced
 * values do not carry into other tests.
 */
#include "base/regional_settings.h"

#include <QLocale>

#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace mod_Quarn_RegionalSettings;

TEST(RegionalSettings, ForcesAndRestoresTheProcessValues)
{
    resetProcessLocale();
    // A user whose settings use "," decimals and "." grouping.
    SetLocaleValue(LOCALE_SDECIMAL, QStringLiteral(","));
    SetLocaleValue(LOCALE_STHOUSAND, QStringLiteral("."));
    SetLocaleValue(LOCALE_SSHORTDATE, QStringLiteral("dd.MM.yyyy"));

    CheckRegionalSettings();
    EXPECT_TRUE(LocaleSaved);
    EXPECT_EQ(GetLocaleValue(LOCALE_SDECIMAL), QStringLiteral("."));
    EXPECT_EQ(GetLocaleValue(LOCALE_STHOUSAND), QStringLiteral(","));
    EXPECT_EQ(GetLocaleValue(LOCALE_SDATE), QStringLiteral("/"));
    EXPECT_EQ(GetLocaleValue(LOCALE_SSHORTDATE), QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(GetLocaleValue(LOCALE_SLONGDATE), QStringLiteral("dddd, MMMM dd, yyyy"));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral("."));

    // Changed by hand during the run: the saved value wins at the end.
    SetLocaleValue(LOCALE_SDECIMAL, QStringLiteral(";"));
    RestoreLocale();
    EXPECT_EQ(GetLocaleValue(LOCALE_SDECIMAL), QStringLiteral(","));
    EXPECT_EQ(GetLocaleValue(LOCALE_STHOUSAND), QStringLiteral("."));
    EXPECT_EQ(GetLocaleValue(LOCALE_SSHORTDATE), QStringLiteral("dd.MM.yyyy"));

    // A second check keeps the first save.
    CheckRegionalSettings();
    // This still brings back "," because the second check kept the first save rather than saving
    // the forced values over it.
    RestoreLocale();
    EXPECT_EQ(GetLocaleValue(LOCALE_SDECIMAL), QStringLiteral(","));
    EXPECT_EQ(GetLocaleValue(0), QString());
    EXPECT_EQ(GetLocaleValue(91), QString());
    resetProcessLocale();
}
