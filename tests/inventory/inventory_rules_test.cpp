/*
 * Tests for the inventory rules. They check how a window title and the two program files under a
 * root pick the edger software, that the drive root holds the program folder, how a stored
 * DisableVCA value hides the VCA commands, and what the folder settings default to.
 */
#include "inventory/inventory_rules.h"

#include "base/app_globals.h"
#include "platform/settings_store.h"
#include "platform/top_level_windows.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(EdgerSoftware, ATavixWindowAndTheProgramFilesDecide)
{
    const struct {
        const char *window; // nullptr: no window
        bool tavix, quarn;
        int expected;
    } cases[] = {
        {nullptr, true, true, 0},       {"Notes - tavix.txt", true, false, 2},
        {"TAVIX Edger", true, true, 2}, {"Tavix", false, true, 1},
        {"tAvIx", false, false, 0},     {"Tavi x", true, true, 0},
    };
    // Each case gets a new temporary root and fake window system, so no files or windows carry
    // over between cases.
    for (const auto &c : cases) {
        QTemporaryDir root;
        platform::ScopedFakeWindowSystem windows;
        // A Terminal window is always present, so only the case's own window can decide the
        // result.
        windows->windows.push_back({1, QStringLiteral("Terminal"), 0, true, true});
        if (c.window)
            windows->windows.push_back({2, QString::fromLatin1(c.window), 0, true, true});
        if (c.tavix)
            testsupport::writeFile(root.filePath(QStringLiteral("tavix/tavix.exe")), "MZ");
        if (c.quarn)
            testsupport::writeFile(root.filePath(QStringLiteral("marlock/qvx/quarn.exe")), "MZ");
        // As the cases show, the title must contain tavix in any case. Then tavix.exe gives 2, and
        // quarn.exe alone gives 1; "Tavix" with only quarn.exe gives 1, while "Tavi x" gives 0
        // even with both files.
        EXPECT_EQ(inventory::DetectEdgerSoftware(root.path()), c.expected) << (c.window ? c.window : "none");
    }

    // Only ordinary files count: a folder of that name is no program.
    QTemporaryDir root;
    platform::ScopedFakeWindowSystem windows;
    windows->windows.push_back({2, QStringLiteral("Tavix"), 0, true, true});
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("tavix/tavix.exe")));
    testsupport::writeFile(root.filePath(QStringLiteral("marlock/qvx/quarn.exe")), "MZ");
    // A folder named tavix.exe with quarn.exe beside it gives 1, the same as when tavix.exe is
    // missing.
    EXPECT_EQ(inventory::DetectEdgerSoftware(root.path()), 1);
}

TEST(EdgerSoftware, TheDriveRootHoldsTheProgramFolder)
{
    testsupport::TempAppFolder folder;
    const QString root = inventory::ProgramDriveRoot();
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_TRUE(folder.path().startsWith(root)) << root.toStdString();
}

TEST(MainWindowSettings, TheVCACommandsAreHiddenWhileDisableVCAReadsOne)
{
    testsupport::FreshSettings settings;
    // A leading number equal to 1 hides the commands, with a space before it or text after it
    // allowed. " 1.0" reads as 1, but "2", "" and "on" do not.
    EXPECT_TRUE(inventory::VCACommandsHidden()); // missing: "1"
    const struct {
        const char *stored;
        bool hidden;
    } cases[] = {{"1", true},  {" 1.0", true}, {"1abc", true}, {"0", false},
                 {"2", false}, {"", false},    {"on", false}};
    for (const auto &c : cases) {
        platform::SaveSetting(QStringLiteral("DisableVCA"), QString::fromLatin1(c.stored));
        EXPECT_EQ(inventory::VCACommandsHidden(), c.hidden) << c.stored;
    }
}

TEST(MainWindowSettings, FolderSettingsWithTheirDefaults)
{
    testsupport::FreshSettings settings;
    testsupport::TempAppFolder folder;
    inventory::ReadFolderSettings();
    EXPECT_EQ(app::SaveFolder, folder.file(QStringLiteral("Frames")));
    EXPECT_TRUE(QFileInfo(app::SaveFolder).isDir());
    EXPECT_EQ(app::CalDiam, QStringLiteral("58.00"));

    // A folder that cannot be made stays in use; nothing is reported.
    testsupport::writeFile(folder.file(QStringLiteral("blocked")), "x");
    // blocked is an ordinary file, so blocked/Frames cannot be created.
    platform::SaveSetting(QStringLiteral("SaveFolder"), folder.file(QStringLiteral("blocked/Frames")));
    platform::SaveSetting(QStringLiteral("CalDiam"), QStringLiteral("60.5"));
    inventory::ReadFolderSettings();
    EXPECT_EQ(app::SaveFolder, folder.file(QStringLiteral("blocked/Frames")));
    EXPECT_FALSE(QFileInfo(app::SaveFolder).exists());
    EXPECT_EQ(app::CalDiam, QStringLiteral("60.5"));
    // The app globals are restored so later tests start from the defaults.
    app::resetToDefaults();
}
