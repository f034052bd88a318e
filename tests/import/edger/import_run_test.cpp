// The import loop, its abort question and summary, and the folder listing,
// without the window.

#include "import/edger/import_run.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "platform/prompt.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace edgerimport;
using platform::Answer;

namespace
{

// A fake importer: counts each file as imported and records the calls; Esc
// "pressed" during the files named in `escDuring`.
struct FakeRun {
    // imported holds the full path of each call in order. pumps counts processEvents calls, and
    // statuses collects every text passed to setStatus.
    QStringList imported;
    QStringList escDuring;
    int pumps = 0;
    QStringList statuses;
    ImportLoop loop()
    {
        // The folder joined with a row name gives the paths checked below, for example
        // "/data/in/a.vca".
        ImportLoop l;
        l.folder = QStringLiteral("/data/in");
        // Bumping app::ImportedCount feeds the summary's Imported total. Setting
        // ImportAbortRequested inside the call mimics an Esc arriving while that file is being
        // imported.
        l.importFile = [this](const QString &path, const QString &name) {
            imported << path;
            ++app::ImportedCount;
            if (escDuring.contains(name))
                app::ImportAbortRequested = true;
        };
        l.processEvents = [this] { ++pumps; };
        l.setStatus = [this](const QString &text) { statuses << text; };
        return l;
    }
};

// a and c are ticked, b and d are not. Because the unticked d follows c, c is the last ticked
// file.
const QList<ListedFile> Rows{{"a.vca", true}, {"b.vca", false}, {"c.vca", true}, {"d.vca", false}};

} // namespace

class ImportRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modTranslate::Unload();
        app::resetToDefaults();
    }
    void TearDown() override { app::resetToDefaults(); }
    // Wraps ImportDataNow in StartImport the way the dialog does. overwrite is passed straight
    // through and defaults to true.
    bool start(FakeRun &run, const QList<ListedFile> &rows, bool overwrite = true)
    {
        const ImportLoop loop = run.loop();
        return StartImport(rows, [&] { return ImportDataNow(rows, loop); }, overwrite);
    }
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(ImportRun, NothingCheckedKeepsTheWindowOpen)
{
    FakeRun run;
    // A list with nothing ticked and an empty list both return false, which keeps the window open.
    // Each shows the Nothing Selected box, giving two boxes in all, and no file is imported.
    EXPECT_FALSE(start(run, {{"a.vca", false}}));
    EXPECT_FALSE(start(run, {}));
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("No frames have been marked for import!"));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Nothing Selected"));
    EXPECT_TRUE(run.imported.isEmpty());
}

TEST_F(ImportRun, CheckedFilesOnlyThenTheSummary)
{
    FakeRun run;
    // The abort flag set before the run is cleared before any file, so no question is asked.
    app::ImportAbortRequested = true; // an Esc before the run is forgotten
    ASSERT_TRUE(start(run, Rows));
    EXPECT_EQ(run.imported, (QStringList{"/data/in/a.vca", "/data/in/c.vca"}));
    // One pump per imported file and one at the end: unchecked rows pump nothing.
    EXPECT_EQ(run.pumps, 3);
    // setStatus is called once, with empty text, at the end of the run.
    EXPECT_EQ(run.statuses, QStringList{QString()});
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Detail"));
    // There is no Skipped line because overwrite is true and nothing was skipped. ImportedCount
    // and the abort flag are both reset after the run.
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Total Imported: 2\nTotal Updated: 0\n"));
    EXPECT_EQ(app::ImportedCount, 0);
    EXPECT_FALSE(app::ImportAbortRequested);
}

TEST_F(ImportRun, SummaryLines)
{
    // These cases show when the Skipped line appears: when the fourth argument is false, or when
    // the skipped count is above 0. Without it, the text ends in a newline. With it, the text ends
    // after the Skipped line.
    EXPECT_EQ(ImportSummary(1, 2, 0, true), QStringLiteral("Total Imported: 1\nTotal Updated: 2\n"));
    EXPECT_EQ(ImportSummary(1, 0, 3, false),
              QStringLiteral("Total Imported: 1\nTotal Updated: 0\nTotal Skipped: 3 (Duplicates or bad data)"));
    // Files that could not be read count as skipped even with the box ticked.
    EXPECT_EQ(ImportSummary(0, 0, 1, true),
              QStringLiteral("Total Imported: 0\nTotal Updated: 0\nTotal Skipped: 1 (Duplicates or bad data)"));
}

TEST_F(ImportRun, EscAsksAfterTheFileYesAborts)
{
    FakeRun run;
    // Even when Esc comes during the last ticked file, the question is still asked after that
    // file.
    run.escDuring = {"c.vca"}; // the last checked file
    prompt->answers = {Answer::Yes};
    // With overwrite false, "Skipped: 0" shows. The answer Yes leads to three boxes: the question,
    // the Aborted notice and the summary. Both files were imported before the abort took effect.
    ASSERT_TRUE(start(run, Rows, false));
    EXPECT_EQ(run.imported.size(), 2);
    ASSERT_EQ(prompt->shown.size(), 3u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Abort Import?"));
    EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Import Aborted"));
    EXPECT_EQ(prompt->shown[1].text,
              QStringLiteral("The frame data import process has been aborted.\n\nClick OK to continue."));
    EXPECT_EQ(prompt->shown[2].text,
              QStringLiteral("Total Imported: 2\nTotal Updated: 0\nTotal Skipped: 0 (Duplicates or bad data)"));
}

TEST_F(ImportRun, EscAnsweredNoGoesOnAndAsksAgain)
{
    FakeRun run;
    // Esc during a and again during c, answered No both times, asks twice and imports both files.
    // ImportDataNow is called directly here and shows no summary, so only the two questions are
    // recorded.
    run.escDuring = {"a.vca", "c.vca"};
    prompt->answers = {Answer::No, Answer::No};
    const QList<ListedFile> rows = Rows;
    EXPECT_EQ(ImportDataNow(rows, run.loop()), 1);
    EXPECT_EQ(run.imported.size(), 2);
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Abort Import?"));
    EXPECT_FALSE(app::ImportAbortRequested);

}

TEST_F(ImportRun, EscAfterTheLastCheckedFileIsNeverAsked)
{
    // Esc arrives while only unchecked rows remain (seen at the final pump).
    FakeRun run;
    ImportLoop loop = run.loop();
    int pumps = 0;
    // The third pump is the final one after a and c, so this Esc arrives when no ticked file is
    // left. Only the summary appears, and the flag is still cleared.
    loop.processEvents = [&] {
        if (++pumps == 3)
            app::ImportAbortRequested = true;
    };
    const QList<ListedFile> rows = Rows;
    EXPECT_TRUE(StartImport(rows, [&] { return ImportDataNow(rows, loop); }, true));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Detail"));
    EXPECT_FALSE(app::ImportAbortRequested);
}

TEST_F(ImportRun, CommandLineJobShowsNoSummary)
{
    FakeRun run;
    // In command-line job mode the summary box is suppressed, and StartImport still returns true.
    app::CommandLineJobMode = true;
    EXPECT_TRUE(start(run, Rows));
    EXPECT_TRUE(prompt->shown.empty());
}

TEST(ImportListing, RegularVisibleFilesWithSizeAndDate)
{
    QTemporaryDir dir;
    // The hidden file, the file inside the hidden folder and the subfolder are all left out,
    // leaving two rows. 1234567 bytes shows with separators as "1,234,567", and 512 shows none.
    testsupport::writeFile(dir.filePath(QStringLiteral("big.vca")), QByteArray(1234567, 'x'));
    testsupport::writeFile(dir.filePath(QStringLiteral("small.job")), QByteArray(512, 'x'));
    testsupport::writeFile(dir.filePath(QStringLiteral(".hidden.vca")), "x");
    testsupport::writeFile(dir.filePath(QStringLiteral(".cache/inner.vca")), "x");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    QFile file(dir.filePath(QStringLiteral("small.job")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2024, 3, 9), QTime(23, 59)), QFileDevice::FileModificationTime));
    file.close();

    QList<FileRow> rows = ListFolderFiles(dir.path());
    // ListFolderFiles' order is not under test, so the rows are sorted by name before being
    // indexed.
    std::sort(rows.begin(), rows.end(), [](const FileRow &a, const FileRow &b) { return a.name < b.name; });
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].name, QStringLiteral("big.vca"));
    EXPECT_EQ(rows[0].size, QStringLiteral("1,234,567"));
    EXPECT_EQ(rows[1].size, QStringLiteral("512"));
    EXPECT_EQ(rows[1].date, QStringLiteral("2024/03/09"));
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE(ListFolderFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
}
