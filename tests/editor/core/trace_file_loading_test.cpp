#include "base/app_globals.h"
#include "editor/core/trace_file_loading.h"
#include "platform/settings_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{

std::vector<double> points(std::size_t n)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = double(i);
    return v;
}

TEST(ReducePointDensityTest, ThinsDenseOutlinesToAbout600Points)
{
    struct Case {
        std::size_t before, after, step;
    };
    const Case cases[] = {{1200, 600, 2}, {2400, 600, 4}, {901, 451, 2},
                          {1501, 751, 2}, {900, 900, 1},  {601, 601, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before);
        std::vector<double> radii = points(c.before);
        std::vector<double> angles = points(c.before);
        ReducePointDensity(radii, angles);
        ASSERT_EQ(radii.size(), c.after);
        ASSERT_EQ(angles.size(), c.after);
        for (std::size_t i = 0; i < c.after; ++i) {
            ASSERT_EQ(radii[i], double(i * c.step));
            ASSERT_EQ(angles[i], double(i * c.step));
        }
    }
}

TEST(TraceFileSettingsTest, LanguageIndexAndEvenChoices)
{
    testsupport::FreshSettings settings;
    const std::pair<const char *, int> languages[] = {
        {"english", 0}, {"french", 1},  {"german", 2}, {"italian", 3}, {"portuguese", 4},
        {"spanish", 5}, {"SPANISH", 5}, {"German", 2}, {"dutch", 0},   {"", 0},
    };
    EXPECT_EQ(GetLanguageIndex(), 0); // missing: english
    for (const auto &[language, index] : languages) {
        platform::SaveSetting(QStringLiteral("Language"), QString::fromLatin1(language));
        EXPECT_EQ(GetLanguageIndex(), index) << language;
    }

    EXPECT_EQ(GetUseEvenShape(), 1);
    EXPECT_EQ(GetUseEvenShelf(), 1);
    platform::SaveSetting(QStringLiteral("UseEvenShape"), QStringLiteral("0"));
    platform::SaveSetting(QStringLiteral("UseEvenShelf"), QStringLiteral("no"));
    EXPECT_EQ(GetUseEvenShape(), 0);
    EXPECT_EQ(GetUseEvenShelf(), 0);
}

} // namespace
