/*
 * Drives the two FRAMES CD import windows end to end, using scripted prompts and a replaced modal
 * runner, and checks what they show, list and store. Each test fills the prompt's answers and
 * files queues before opening a window. It installs a dialog runner lambda that acts as the user
 * inside the modal FramesCdImportWindow and returns the window's result. Afterwards it inspects
 * the prompt titles and the FrameInventory rows left behind. The fixture opens a test database,
 * fresh settings and a temporary folder that cdFile writes the CD's files into, and unloads
 * translations around each test so English text is compared.
 */
#include "base/app_globals.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "import/frames/frm_import_vca_points.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using platform::Answer;

// Volumes that hold nothing; `onSearch` runs when the search asks for them.
class EmptyVolumes : public framescd::VolumeAccess
{
public:
    // Called from volumes(), so a test can count the drive searches and check the window's state
    // at that moment; when empty, the search runs without a hook.
    std::function<void()> onSearch;
    QStringList volumes() const override
    {
        if (onSearch)
            onSearch();
        // An empty list means no drive is ever found, so the Yes road ends in "CD not Found".
        return {};
    }
};

// Counts the times a widget was shown.
class ShowSpy : public QObject
{
public:
    int shows = 0;
    // Returning false lets every event reach the widget; the filter only counts Show events, so
    // shows > 0 means the window appeared at least once.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

class FramesCdWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Unloading translations before each test keeps every title and label compared below in
        // its English form.
        ASSERT_TRUE(database.isOpen());
        modTranslate::Unload();
    }
    void TearDown() override
    {
        modTranslate::Unload();
        // Resets app globals such as CurrentRecordId, which the imports set, so no test sees
        // another's values.
        app::resetToDefaults();
    }

    // Writes bytes (a single "x" by default) under the temporary CD folder; a name with a slash
    // such as "Acme/a1.txt" lands in a subfolder, which the index tests rely on.
    QString cdFile(const QString &name, const QByteArray &bytes = "x")
    {
        return testsupport::writeFile(QDir(cd.path()).filePath(name), bytes);
    }
    // Joins the first three columns of each top-level row with "|", e.g. "Acme
    // Optics|<cd>/Acme/|2" for name, path and style count.
    static QStringList rowTexts(const FramesCdImportWindow &w)
    {
        QStringList out;
        for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = w.ListView1->topLevelItem(i);
            out << item->text(0) + "|" + item->text(1) + "|" + item->text(2);
        }
        return out;
    }
    // Titles of all prompts shown so far, in the order they appeared.
    QStringList titles()
    {
        QStringList out;
        for (const auto &shown : prompt->shown)
            out << shown.title;
        return out;
    }
    // JOB of each FrameInventory row in ID order, which is the order the import stored them.
    QStringList storedJobs()
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] order by [ID]"));
        QStringList jobs;
        for (bool on = rs.moveFirst(); on; on = rs.moveNext())
            jobs << rs.text(QStringLiteral("JOB"));
        return jobs;
    }

    testsupport::TestDatabase database;
    testsupport::FreshSettings settings;
    // Lives as long as the fixture; tests fill its answers and files queues before opening a
    // window, and read shown and fileRequests afterwards.
    platform::ScopedScriptedPrompt prompt;
    QTemporaryDir cd;
};

// Every road here ends before the import dialog runs. Yes searches the drives, Cancel quits, and
// No browses for a file. An empty browsed path counts as cancelled and shows no "CD not Found",
// while a path to a missing file does show it.
TEST_F(FramesCdWindows, OpeningRoadsThatCloseTheWindow)
{
    struct Case {
        const char *name;
        std::deque<Answer> answers;
        std::deque<QString> files;
        bool shownBeforeSearch;
        QStringList titles;
    };
    const QString missing = QDir(cd.path()).filePath("none.txt");
    const Case cases[] = {
        {"Yes, no CD", {Answer::Yes}, {}, true, {"Import FRAMES TracingPoints Data", "CD not Found"}},
        {"Cancel", {Answer::Cancel}, {}, false, {"Import FRAMES TracingPoints Data"}},
        {"browse cancelled", {Answer::No}, {QString()}, false, {"Import FRAMES TracingPoints Data"}},
        {"browse to a missing file", {Answer::No}, {missing}, false,
         {"Import FRAMES TracingPoints Data", "CD not Found"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt is shared by the whole loop, so shown is cleared and both queues are replaced
        // for each case.
        prompt->shown.clear();
        prompt->answers = c.answers;
        prompt->files = c.files;
        frmImportVCATracingPoints window;
        ShowSpy spy;
        window.installEventFilter(&spy);
        auto volumes = std::make_unique<EmptyVolumes>();
        int searches = 0;
        // Only the Yes case searches, and it must do so after the window is visible; the other
        // cases never show it.
        volumes->onSearch = [&] {
            ++searches;
            EXPECT_TRUE(window.isVisible());
        };
        framescd::ScopedVolumeAccess access(std::move(volumes));
        int modalRuns = 0;
        // Counts modal runs; the comma expression returns 0 as the dialog result. None of these
        // cases may reach it.
        platform::ScopedDialogRunner runner([&](QDialog &) { return ++modalRuns, 0; });
        window.Open();
        EXPECT_EQ(titles(), c.titles);
        EXPECT_EQ(searches, c.shownBeforeSearch ? 1 : 0);
        EXPECT_EQ(spy.shows > 0, c.shownBeforeSearch);
        // Whatever the road, Open leaves the window hidden.
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(modalRuns, 0);
    }
    // The last case, a browsed file that does not exist, left the "CD not Found" message as its
    // final prompt.
    EXPECT_EQ(prompt->shown.back().text,
              "A FRAMES Tracing Points CD was not found! The CD must be inserted into the drive before running "
              "this import utility, or you must manually select the location of the first tracing points file.");
}

TEST_F(FramesCdWindows, TracingCdListedAndImported)
{
    // Each index line is a folder, a tab and a manufacturer name; "bad line" has no tab and gives
    // no row. Only .txt files count as styles, so Acme has 2 (notes.doc is ignored) and Bold has
    // 1, 3 in all.
    cdFile("DISK_DIR.txt", "Acme\tAcme Optics\r\nBold\tBold Frames\r\nbad line\r\n");
    cdFile("Acme/a1.txt", "JOB=A1\r\nFMFR=Acme\r\n");
    cdFile("Acme/a2.txt", "JOB=A2\r\nFMFR=Acme\r\n");
    cdFile("Acme/notes.doc");
    cdFile("Bold/b1.txt", "JOB=B1\r\n");

    // No means browse, and the browsed file is the index itself.
    prompt->answers = {Answer::No};
    prompt->files = {QDir(cd.path()).filePath("DISK_DIR.txt")};
    QStringList rows;
    QString totals, progress;
    bool overwrite = false;
    // The runner acts as the user inside the modal window and returns its result as the dialog's
    // exit code.
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &w = static_cast<FramesCdImportWindow &>(dialog);
        EXPECT_TRUE(w.isEnabled());
        rows = rowTexts(w);
        totals = w.Label3->text();
        overwrite = w.OverwriteTraceCheck->isChecked();
        EXPECT_EQ(w.windowTitle(), "Frames Tracing Points Data Import");
        EXPECT_EQ(w.ListView1->headerItem()->text(2), "# of Styles");
        // Esc only raises the flag.
        QTest::keyClick(w.ListView1, Qt::Key_Escape);
        EXPECT_TRUE(w.AbortRequested);
        EXPECT_TRUE(w.isVisible());
        // Also while the window is disabled, as during a run.
        w.AbortRequested = false;
        w.setEnabled(false);
        QTest::keyClick(w.ListView1, Qt::Key_Escape);
        EXPECT_TRUE(w.AbortRequested);
        w.setEnabled(true);
        // Command4 ticks the highlighted row only, so Acme is checked and Bold stays unchecked.
        w.ListView1->topLevelItem(0)->setSelected(true);
        QTest::mouseClick(w.Command4, Qt::LeftButton);
        EXPECT_EQ(w.ListView1->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(w.ListView1->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // Command1 imports the checked rows, a1 and a2, so TotalImported is 2 and the label keeps
        // the last progress line.
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        progress = w.Label3->text();
        EXPECT_EQ(w.TotalImported, 2);
        // Command2 closes the window; its result ends the runner.
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        return w.result();
    });
    frmImportVCATracingPoints::ShowImport(nullptr);

    const QString folder = cd.path() + "/";
    EXPECT_EQ(rows, (QStringList{"Acme Optics|" + folder + "Acme/|2", "Bold Frames|" + folder + "Bold/|1"}));
    EXPECT_EQ(totals, "2 Manufacturers (Total Styles: 3)");
    // The overwrite box starts ticked.
    EXPECT_TRUE(overwrite);
    EXPECT_EQ(progress, "Importing(2):    ");
    EXPECT_EQ(titles(), (QStringList{"Import FRAMES TracingPoints Data", "Manufacturer List", "Import Detail"}));
    EXPECT_EQ(prompt->fileRequests.at(0).title, "Browse & Select the tracing points File (DISK-DIR.TXT)");
    // Only Acme's files were imported, in file order.
    EXPECT_EQ(storedJobs(), (QStringList{"A1", "A2"}));
    db::Recordset last;
    last.open(QStringLiteral("select * from [FrameInventory] where [JOB] = 'A2'"));
    // CurrentRecordId holds the ID of the row written last, A2.
    EXPECT_EQ(app::CurrentRecordId, last.text(QStringLiteral("ID")));
}

// A CD mounted here may show its names in another case than its index.
TEST_F(FramesCdWindows, TracingFoldersMatchTheIndexWhateverTheirCase)
{
    // The index, the folders and the files disagree in case, and the index names a GONE folder
    // that does not exist.
    cdFile("DISK_DIR.TXT", "ACME\tAcme Optics\r\nbold\tBold Frames\r\nGONE\tGone Frames\r\n");
    cdFile("acme/A1.TXT", "JOB=A1\r\n");
    cdFile("acme/a2.txt", "JOB=A2\r\n");
    cdFile("BOLD/B1.Txt", "JOB=B1\r\n");

    prompt->answers = {Answer::No};
    prompt->files = {QDir(cd.path()).filePath("DISK_DIR.TXT")};
    QStringList rows;
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &w = static_cast<FramesCdImportWindow &>(dialog);
        rows = rowTexts(w);
        for (int i = 0; i < w.ListView1->topLevelItemCount(); ++i)
            w.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        return w.result();
    });
    frmImportVCATracingPoints::ShowImport(nullptr);

    const QString folder = cd.path() + "/";
    // Rows keep the index's spelling of each folder. Acme's two files are counted despite their
    // mixed-case extensions, and GONE lists 0 styles.
    EXPECT_EQ(rows, (QStringList{"Acme Optics|" + folder + "ACME/|2", "Bold Frames|" + folder + "bold/|1",
                                 "Gone Frames|" + folder + "GONE/|0"}));
    EXPECT_EQ(storedJobs(), (QStringList{"A1", "A2", "B1"}));
    EXPECT_EQ(prompt->shown.back().title, "Import Detail");
    // The summary adds one line for each listed folder that is missing from the CD.
    EXPECT_EQ(prompt->shown.back().text,
              "Total Imported: 3\nTotal Updated: 0\nTotal Skipped: 0 (Incomplete or bad data)\n\n"
              "Gone Frames: The folder \"GONE\" that the index names is not on the CD.");
}

TEST_F(FramesCdWindows, DrillingCdListedAndImported)
{
    // The drilling index is lower case with LF line ends, and its first column is a file-name
    // prefix, not a folder.
    cdFile("disk_dir.txt", "AC\tAcme\nBO\tBold\n");
    // Styles are the .txt files whose names start with a prefix, in any case: AC1.txt and ac2.TXT
    // for AC, BO1.txt for BO.
    cdFile("AC1.txt", "JOB=D1\r\nDRILLE=R;CR;5;1;1;;;;0;F;;\r\n");
    cdFile("ac2.TXT", "JOB=D2\r\n");
    cdFile("BO1.txt", "JOB=D3\r\n");

    // No browses; the two Ok answers are queued for later prompts.
    prompt->answers = {Answer::No, Answer::Ok, Answer::Ok};
    prompt->files = {QDir(cd.path()).filePath("BO1.txt")}; // any file of the folder
    QStringList rows;
    QString totals;
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &w = static_cast<FramesCdImportWindow &>(dialog);
        rows = rowTexts(w);
        totals = w.Label3->text();
        // The data path is the browsed file's folder, with a trailing slash.
        EXPECT_EQ(w.CdDataPath, cd.path() + "/");
        w.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        w.ListView1->topLevelItem(1)->setCheckState(0, Qt::Checked);
        w.ListView1->topLevelItem(1)->setSelected(true);
        QTest::mouseClick(w.Command5, Qt::LeftButton); // unticks the highlighted row
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        return w.result();
    });
    frmImportVCADrillingPoints::ShowImport(nullptr);

    // Unlike tracing, rows show the prefix in the path column, and the totals label has no blank
    // after the colon.
    EXPECT_EQ(rows, (QStringList{"Acme|AC|2", "Bold|BO|1"}));
    EXPECT_EQ(totals, "2 Manufacturers (Total Styles:3)");
    // Command5 unticked Bold, so only AC's two files were stored.
    EXPECT_EQ(storedJobs(), (QStringList{"D1", "D2"}));
    EXPECT_EQ(titles().last(), "Import Detail");
    EXPECT_EQ(prompt->shown.back().text,
              "Total Imported: 2\nTotal Updated: 0\nTotal Skipped: 0 (Incomplete or bad data)");
}

TEST_F(FramesCdWindows, AMissingIndexClosesTheWindow)
{
    // The browsed folder holds no disk_dir file, so the window reports it and closes before any
    // modal run.
    cdFile("other.txt");
    prompt->answers = {Answer::No};
    prompt->files = {QDir(cd.path()).filePath("other.txt")};
    int modalRuns = 0;
    platform::ScopedDialogRunner runner([&](QDialog &) { return ++modalRuns, 0; });
    frmImportVCADrillingPoints::ShowImport(nullptr);
    EXPECT_EQ(modalRuns, 0);
    // The first prompt is the opening question and the second is the critical error.
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].title, "Required File not Found");
    EXPECT_EQ(prompt->shown[1].text, "The manufacturer's list file is not present! (DISK_DIR.txt)");
    EXPECT_EQ(prompt->shown[1].icon, platform::Icon::Critical);
}

} // namespace
