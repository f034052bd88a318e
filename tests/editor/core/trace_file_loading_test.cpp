/*
 * Tests three parts of trace file loading. ReducePointDensity thins radius and angle lists in
 * step. LoadTraceFromVCAFile reads a packet file named by the state's ImageImportFileName from a
 * folder into the trace and shelf lists. The settings readers turn stored strings into a language
 * index and the even-shape and even-shelf choices.
 */
#include "base/app_globals.h"
#include "editor/core/trace_file_loading.h"
#include "platform/settings_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{

// Each value equals its index, so a kept value shows which original point it was.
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
    // Each case is {before, after, step}. Every step-th point is kept from index 0. For example,
    // 901 points at step 2 keep indexes 0, 2, ..., 900, which is 451 points. Lists of 900 or 601
    // are left whole.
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

QByteArray packet(const char *lines, const char *lineEnd)
{
    return QByteArray(lines).replace("\n", lineEnd);
}

TEST(LoadTraceFromVCAFileTest, ReadsTheRightEyeWhateverTheLineEnds)
{
    // The right-eye trace uses the U format, so its A line becomes the angle list. Values are
    // divided by 100, so 2500 gives 25 and 9000 gives 90. The shelf uses the E format, and the
    // left-eye trace after it must not replace the right one.
    const char *lines = "REQ=FIL\nTRCFMT=1;4;U;R;F\nR=2500;2600;2700;2800\nA=9000;18000;27000;0\n"
                        "SHLFFMT=1;4;E;R;F\nS=2000;2100;2200;2300\n"
                        "TRCFMT=1;4;E;L;F\nR=1000;1000;1000;1000\n";
    // Every packet is tried with LF, CR and CRLF line ends.
    for (const char *lineEnd : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(QByteArray(lineEnd).toHex().toStdString());
        testsupport::TempAppFolder folder;
        ShapeEditorState state;
        testsupport::writeFile(folder.file(state.ImageImportFileName), packet(lines, lineEnd));

        ASSERT_TRUE(LoadTraceFromVCAFile(state, folder.path()));

        // The angle-0 point, radius 2800, leads the lists, and the other points follow in their
        // original order.
        EXPECT_EQ(state.TraceRadii, (std::vector<double>{28, 25, 26, 27}));
        EXPECT_EQ(state.TraceAngles, (std::vector<double>{0, 90, 180, 270}));
        EXPECT_EQ(state.ShelfRadii, (std::vector<double>{20, 21, 22, 23}));
        EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
    }
}

TEST(LoadTraceFromVCAFileTest, ShortListsBecomeAbsentAndMissingListsStay)
{
    struct Case {
        const char *packet;
        std::vector<double> traceRadii, shelfRadii;
    };
    const Case cases[] = {
        // Three trace points: absent. No shelf in the packet: the shelf stays.
        {"TRCFMT=1;3;E;R;F\nR=2500;2500;2500\n", {0.0}, {7, 8}},
        // A one-value shelf is no shelf, as the edger is sent none: the shelf stays.
        {"TRCFMT=1;4;E;R;F\nR=2500;2500;2500;2500\nSHLFFMT=1;1;E;R;F\nS=2000\n", {25, 25, 25, 25}, {7, 8}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.packet);
        testsupport::TempAppFolder folder;
        ShapeEditorState state;
        state.ShelfRadii = {7, 8};
        state.ShelfAngles = {1, 2};
        testsupport::writeFile(folder.file(state.ImageImportFileName), c.packet);

        ASSERT_TRUE(LoadTraceFromVCAFile(state, folder.path()));

        EXPECT_EQ(state.TraceRadii, c.traceRadii);
        // In both cases the trace angles end as the single 0.0 entry.
        EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
        EXPECT_EQ(state.ShelfRadii, c.shelfRadii);
    }
}

TEST(LoadTraceFromVCAFileTest, AMissingFileLeavesEveryList)
{
    testsupport::TempAppFolder folder;
    ShapeEditorState state;
    state.TraceRadii = {1, 2, 3, 4};
    state.TraceAngles = {5, 6, 7, 8};
    // Without the file the call returns false and no list is touched. The shelf radius list keeps
    // its default single 0.0.
    EXPECT_FALSE(LoadTraceFromVCAFile(state, folder.path()));
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(state.TraceAngles, (std::vector<double>{5, 6, 7, 8}));
    EXPECT_EQ(state.ShelfRadii, std::vector<double>{0.0});
}

TEST(TraceFileSettingsTest, LanguageIndexAndEvenChoices)
{
    testsupport::FreshSettings settings;
    // Language names match regardless of case. Unknown or empty names give 0, the same as english.
    const std::pair<const char *, int> languages[] = {
        {"english", 0}, {"french", 1},  {"german", 2}, {"italian", 3}, {"portuguese", 4},
        {"spanish", 5}, {"SPANISH", 5}, {"German", 2}, {"dutch", 0},   {"", 0},
    };
    EXPECT_EQ(GetLanguageIndex(), 0); // missing: english
    for (const auto &[language, index] : languages) {
        platform::SaveSetting(QStringLiteral("Language"), QString::fromLatin1(language));
        EXPECT_EQ(GetLanguageIndex(), index) << language;
    }

    // With nothing stored, both choices read 1. A stored "0" or "no" reads as 0.
    EXPECT_EQ(GetUseEvenShape(), 1);
    EXPECT_EQ(GetUseEvenShelf(), 1);
    platform::SaveSetting(QStringLiteral("UseEvenShape"), QStringLiteral("0"));
    platform::SaveSetting(QStringLiteral("UseEvenShelf"), QStringLiteral("no"));
    EXPECT_EQ(GetUseEvenShape(), 0);
    EXPECT_EQ(GetUseEvenShelf(), 0);
}

} // namespace
