/*
 * Tests FolderBrowser, which takes a list of drive roots and a current directory and keeps one
 * open folder. Its entries list the open folder's ancestors from the drive root down, then the
 * folder's subfolders, each with a level and an open flag. openFolder takes a Fallback that
 * decides, when the asked folder cannot be shown, whether the current folder stays open or the
 * nearest existing parent opens. setDrive opens a drive by index, and driveOf finds the drive that
 * holds a path. A temporary tree stands for a second drive beside "/".
 */
#include "base/folder_browser.h"
#include "support/test_support.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A temporary tree that stands for a mounted drive beside "/".
class FolderBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hidden folder and the file are there so the listing can show that neither appears
        // among the subfolders.
        for (const char *folder : {"A/B", "A/c", "A/.hidden", "A/b2", "Z"})
            QDir().mkpath(drive.filePath(QString::fromLatin1(folder)));
        testsupport::writeFile(drive.filePath(QStringLiteral("A/file.txt")), "x");
    }
    QString at(const char *relative) const { return drive.filePath(QString::fromLatin1(relative)); }
    static QStringList names(const FolderBrowser &b)
    {
        QStringList out;
        for (const FolderEntry &e : b.entries())
            out << QString::number(e.level) + (e.open ? QStringLiteral("*") : QString()) + e.name;
        return out;
    }
    QTemporaryDir drive;
    // The missing drive is never created, so it stands for a drive that cannot be read.
    const QString missingDrive = drive.filePath(QStringLiteral("unmounted"));
};

TEST_F(FolderBrowserTest, ListsAncestorsThenSubfolders)
{
    // The browser opens the current directory at once, and the drive index is 1 because that
    // directory lies under the temporary root.
    FolderBrowser b({QStringLiteral("/"), drive.path()}, at("A/B"));
    EXPECT_EQ(b.openFolder(), at("A/B"));
    EXPECT_EQ(b.driveIndex(), 1);

    ASSERT_TRUE(b.openFolder(at("A"), FolderBrowser::Fallback::KeepCurrent));
    // The listing starts at the drive root, not at "/", even though the temporary root lies under
    // "/". A follows at level 1, then A's subfolders at level 2 in the order B, b2, c.
    EXPECT_EQ(names(b), (QStringList{QStringLiteral("0*") + drive.path() + QLatin1Char('/'), QStringLiteral("1*A"),
                                     QStringLiteral("2B"), QStringLiteral("2b2"), QStringLiteral("2c")}));
    EXPECT_EQ(b.entries().at(2).path, at("A/B"));

    // A drive's root keeps its trailing "/"; "/" is itself.
    ASSERT_TRUE(b.openFolder(drive.path() + QStringLiteral("/A/.."), FolderBrowser::Fallback::KeepCurrent));
    EXPECT_EQ(b.openFolder(), drive.path() + QLatin1Char('/'));
    ASSERT_TRUE(b.openFolder(QStringLiteral("/"), FolderBrowser::Fallback::KeepCurrent));
    EXPECT_EQ(b.openFolder(), QStringLiteral("/"));
    EXPECT_EQ(b.entries().first().name, QStringLiteral("/"));
}

TEST_F(FolderBrowserTest, FolderThatCannotBeShownFollowsTheCallersFallback)
{
    FolderBrowser b({QStringLiteral("/"), drive.path()}, at("Z"));
    EXPECT_FALSE(b.openFolder(at("A/gone/deeper"), FolderBrowser::Fallback::KeepCurrent));
    EXPECT_EQ(b.openFolder(), at("Z"));
    // With NearestExistingParent the call still returns false, because the asked folder was not
    // opened, but the nearest existing ancestor, A, is opened.
    EXPECT_FALSE(b.openFolder(at("A/gone/deeper"), FolderBrowser::Fallback::NearestExistingParent));
    EXPECT_EQ(b.openFolder(), at("A"));
    // A file is no folder: its folder opens.
    EXPECT_FALSE(b.openFolder(at("A/B/../file.txt"), FolderBrowser::Fallback::NearestExistingParent));
    EXPECT_EQ(b.openFolder(), at("A"));
    // Relative paths start at the current directory.
    EXPECT_TRUE(b.openFolder(QStringLiteral("../A/c"), FolderBrowser::Fallback::KeepCurrent));
    EXPECT_EQ(b.openFolder(), at("A/c"));
}

TEST_F(FolderBrowserTest, ChoosingADriveOpensItsCurrentFolder)
{
    FolderBrowser b({QStringLiteral("/"), drive.path(), missingDrive}, at("A/B"));
    b.openFolder(at("Z"), FolderBrowser::Fallback::KeepCurrent);
    // The drive holding the current directory opens that directory, another its root.
    ASSERT_TRUE(b.setDrive(0));
    EXPECT_EQ(b.openFolder(), QStringLiteral("/"));
    ASSERT_TRUE(b.setDrive(1));
    EXPECT_EQ(b.openFolder(), at("A/B"));
    // A drive that cannot be read changes nothing.
    EXPECT_FALSE(b.setDrive(2));
    EXPECT_FALSE(b.setDrive(7));
    EXPECT_EQ(b.openFolder(), at("A/B"));
    // The missing drive lies inside drive 1 too, yet driveOf gives 2, so the deeper root is chosen
    // even for a path that does not exist.
    EXPECT_EQ(b.driveOf(missingDrive + QStringLiteral("/x")), 2);
}

} // namespace
