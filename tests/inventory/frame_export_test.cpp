// Export of frame, VCA and job files from the listed rows.

#include "inventory/frame_export.h"
#include "inventory_fixture.h"

#include "db/db_connection.h"
#include "drill/drill_records.h"
#include "platform/settings_store.h"
#include "platform/view_file.h"
#include "support/fault_injection.h"
#include "support/test_support.h"
#include "trace/packet_writer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <optional>

using inventory::ExportFrameData;
using inventory::ExportServices;

namespace
{
// Tests ExportFileName and ExportFrameData, which export listed inventory rows as frame (type 0),
// VCA (type 1) or job (type 2) files. The fixture swaps in export services that return a fixed
// folder and record the chooser's start and title. They also record each written file relative to
// the temporary folder, refuse ids listed in refuse, and record viewed paths. Each test adds rows,
// opens the list with the newest row current, calls ExportFrameData with an option and a type,
// then checks the prompts, the files on disk and the remembered folder settings.
const QString Acme = QStringLiteral("Acme");
} // namespace

// Fixture over InventoryTest, which provides addFrame and the recording prompt used by every test.
class FrameExport : public InventoryTest
{
protected:
    qlonglong frame(const QString &manufacturer, const QString &style, const QString &eyeSize, const QString &job)
    {
        return addFrame({{"Manufacturer", manufacturer}, {"Style Name", style}, {"EyeSize", eyeSize}, {"JOB", job}});
    }
    // The listed rows, the current one the last.
    db::Recordset &list()
    {
        // Rows are ordered by ID and the last is made current, so an option that exports the
        // current row acts on the newest frame. frrs is a member so the returned reference
        // outlives this call.
        frrs.open(QStringLiteral("select * from [FrameInventory] order by [ID]"));
        frrs.moveLast();
        return frrs;
    }
    // Services that choose `folder` and record what is written and viewed.
    ExportServices services(const QString &folder)
    {
        // Starts from the defaults so any service not replaced here behaves as in the application.
        ExportServices s = inventory::DefaultExportServices();
        // Records the start folder and title, then returns the fixed folder whatever was asked.
        s.chooseFolder = [this, folder](const QString &start, const QString &title) {
            starts << start;
            titles << title;
            return folder;
        };
        s.writeFile = [this](const QString &path, int type, const QString &id) {
            // A refused id returns FileNotWritten without writing or recording anything.
            if (refuse.contains(id))
                return mod_Quarn_DB::PacketFile::FileNotWritten;
            // Recorded relative to out so the cases can list short paths such as "Acme/Acme Nova
            // 52 Eye.Frame".
            written << QDir(out.path()).relativeFilePath(path);
            return mod_Quarn_DB::WritePacketFile(path, type, id, mod_Quarn_NewOMAcode::BuildDrillRecords);
        };
        s.viewFile = [this](const QString &path) {
            viewed << path;
            return true;
        };
        // The only root is out's path with a trailing slash. A chosen folder counts as a root only
        // when it carries that slash, as in the first manufacturer-folder case but not the last.
        s.drives = {out.path() + QStringLiteral("/")};
        return s;
    }
    QString path(const QString &relative) const { return out.filePath(relative); }

    db::Recordset frrs;
    QTemporaryDir out;
    // Filled by the service lambdas during an export; refuse is set by tests to make the writer
    // fail for given ids.
    QStringList starts, titles, written, viewed, refuse;
};

TEST_F(FrameExport, FileNamesByType)
{
    // Surrounding spaces are trimmed: " Nova " gives "Nova" and " 10442 " gives "10442".
    frame(Acme, QStringLiteral(" Nova "), QStringLiteral("52"), QStringLiteral(" 10442 "));
    // The apostrophe and "%" are each replaced by "-".
    frame(Acme, QStringLiteral("O'Brien"), QStringLiteral("52"), QStringLiteral("1%2"));
    // A manufacturer of "." and, on the next row, an empty style give no frame name. An empty job
    // and "12/3" give no VCA or job name.
    frame(QStringLiteral("."), QStringLiteral("Nova"), QStringLiteral("52"), QString());
    frame(Acme, QString(), QStringLiteral("52"), QStringLiteral("12/3"));
    db::Recordset &rs = list();
    const auto names = [&](int type) {
        QStringList all;
        for (bool on = rs.moveFirst(); on; on = rs.moveNext())
            all << inventory::ExportFileName(rs, type);
        return all;
    };
    EXPECT_EQ(names(0), (QStringList{"Acme Nova 52 Eye.Frame", "Acme O-Brien 52 Eye.Frame", "", ""}));
    EXPECT_EQ(names(1), (QStringList{"10442.VCA", "1-2.VCA", "", ""}));
    EXPECT_EQ(names(2), (QStringList{"10442.Job", "1-2.Job", "", ""}));
    // The setting replaces the ".VCA" extension.
    platform::SaveSetting(QStringLiteral("VCAExportFileExtension"), QStringLiteral(".txt"));
    EXPECT_EQ(names(1).first(), QStringLiteral("10442.txt"));
    // A ":" in the configured extension becomes "-" as well.
    platform::SaveSetting(QStringLiteral("VCAExportFileExtension"), QStringLiteral(".v:a"));
    EXPECT_EQ(names(1).first(), QStringLiteral("10442.v-a"));
}

TEST_F(FrameExport, PreChecksStopBeforeTheFolderChooser)
{
    // Empty style and job "12/3" make each type fail its own pre-check on the current row.
    frame(Acme, QString(), QStringLiteral("52"), QStringLiteral("12/3"));
    ExportFrameData(list(), 1, 0, services(out.path()));
    ExportFrameData(list(), 1, 2, services(out.path()));
    ExportFrameData(list(), 1, 1, services(out.path()));
    ASSERT_EQ(prompt->shown.size(), 3u);
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("One or more of the following fields contain missing information or invalid data:\n\n"
                             "Manufacturer: Acme\nStyle Name: \nEye Size: 52\n\n"
                             "This must be corrected before data can be exported to a frame file."));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Frame Export Error"));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(prompt->shown[1].text,
              QStringLiteral("The following field contains missing information or invalid data:\n\nJob: 12/3\n\n"
                             "This must be corrected before data can be exported to a VCA file."));
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Job Export Error"));
    EXPECT_EQ(prompt->shown[2].title, QStringLiteral("VCA File Export Error"));
    // Each pre-check returns before the folder chooser, so no start is recorded and no folder is
    // remembered.
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("LastJobExportDir")));
}

TEST_F(FrameExport, AnEmptyJobIsAnExportError)
{
    // An empty job passes the pre-check that "12/3" fails, so the folder is chosen and the row
    // fails during the export.
    const qlonglong id = frame(Acme, QStringLiteral("Nova"), QStringLiteral("52"), QString());
    ExportFrameData(list(), 1, 2, services(out.path()));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Export Errors"));
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("\nThe requested Frame Export operation completed with errors.\n\nTotal Exported: 0\n\n"
                             "Total Failed: 1 (Missing or Illegal Job number)\n\n"));
    EXPECT_TRUE(written.isEmpty());
    // The exported row becomes the current record id even though no file was written.
    EXPECT_EQ(app::CurrentRecordId, QString::number(id));
    // The folder was remembered as soon as it was chosen.
    EXPECT_EQ(platform::GetSetting(QStringLiteral("LastJobExportDir"), QString()), out.path());
    EXPECT_EQ(titles, QStringList{"Select Folder for Job Export"});
}

TEST_F(FrameExport, ManufacturerFolderAtARootOrUnderQvxFrames)
{
    frame(QStringLiteral("Other"), QStringLiteral("Fine"), QStringLiteral("50"), QStringLiteral("1"));
    frame(Acme, QStringLiteral("Nova"), QStringLiteral("52"), QStringLiteral("2"));
    struct Case {
        QString chosen;
        short option;
        QStringList files;
    } cases[] = {
        {out.path() + QStringLiteral("/"), 1, {"Acme/Acme Nova 52 Eye.Frame"}},
        {path(QStringLiteral("lab/QVX/Frames")), 1, {"lab/QVX/Frames/Acme/Acme Nova 52 Eye.Frame"}},
        {path(QStringLiteral("lab/qvx/frames")), 1, {"lab/qvx/frames/Acme Nova 52 Eye.Frame"}},
        {out.path(), 0, {"Other Fine 50 Eye.Frame", "Acme Nova 52 Eye.Frame"}},
    };
    for (const Case &c : cases) {
        // Creates the chosen folder so the writer can put files in or below it.
        QDir().mkpath(c.chosen);
        written.clear();
        // Option 1 exports only the current Acme row. A manufacturer subfolder appears at a root
        // or under "QVX/Frames" with that case, not under "qvx/frames". Option 0 writes both rows.
        ExportFrameData(list(), c.option, 0, services(c.chosen));
        EXPECT_EQ(written, c.files) << c.chosen.toStdString();
        for (const QString &file : c.files)
            EXPECT_TRUE(QFileInfo(path(file)).isFile()) << file.toStdString();
        // The chosen folder is remembered exactly as given, including a trailing slash.
        EXPECT_EQ(platform::GetSetting(QStringLiteral("LastFrameExportDir"), QString()), c.chosen);
    }
    EXPECT_TRUE(prompt->shown.empty()); // "AllowExportView" missing: no message
}

TEST_F(FrameExport, ViewerAndWriteFailures)
{
    frame(Acme, QStringLiteral("Nova"), QStringLiteral("52"), QStringLiteral("1"));
    const qlonglong second = frame(Acme, QStringLiteral("Nova"), QStringLiteral("54"), QStringLiteral("2"));
    // With no job, the third row fails during export.
    frame(Acme, QStringLiteral("Nova"), QStringLiteral("56"), QString());

    platform::SaveSetting(QStringLiteral("AllowExportView"), QStringLiteral("1"));
    // Answering Yes to the view prompt opens the last file written, 2.VCA.
    prompt->answers = {platform::Answer::Yes};
    ExportFrameData(list(), 0, 1, services(out.path()));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("View Last Exported File"));
    EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("\nThe requested Frame Export operation completed with errors.\n\nTotal Exported: 2\n\n"
                             "Total Failed: 1 (Missing or Illegal Job number)\n\n"
                             "Exported file(s) are located in the ") +
                  out.path() +
                  QStringLiteral(" folder with the Job number as the filename.\n\n"
                                 "Would you like to View/Edit the last exported file or save this file to an "
                                 "alternate location?"));
    EXPECT_EQ(viewed, QStringList{path(QStringLiteral("2.VCA"))});
    // The export walks the list to its end.
    EXPECT_TRUE(frrs.eof());

    // A file the writer could not write is not counted, and always reported.
    refuse = {QString::number(second)};
    // Both settings show the same error summary rather than the view prompt. The second run finds
    // 1.Job from the first, hence "Files Replaced".
    for (const char *allow : {"0", "1"}) {
        platform::SaveSetting(QStringLiteral("AllowExportView"), QLatin1String(allow));
        prompt->shown.clear();
        ExportFrameData(list(), 0, 2, services(out.path()));
        ASSERT_EQ(prompt->shown.size(), 1u) << allow;
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Export Errors"));
        EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
        EXPECT_EQ(prompt->shown[0].text,
                  QStringLiteral(
                      "\nThe requested Frame Export operation completed with errors.\n\nTotal Exported: 1\n\n"
                      "Total Failed: 1 (Missing or Illegal Job number)\n\nTotal Not Written: 1 (The file "
                      "could not be written)\n\n") +
                      // The second run writes over the first one's file.
                      (QLatin1String(allow) == QLatin1String("1")
                           ? QStringLiteral(
                                 "Files Replaced: 1 (A file of the same name was in the folder before)\n\n")
                           : QString()) +
                      QStringLiteral("Exported file(s) are located in the ") + out.path() +
                      QStringLiteral(" folder with the Job number as the filename.\n\n"));
    }
    // Still the single file viewed earlier: neither run offered the viewer once a file was not
    // written.
    EXPECT_EQ(viewed.size(), 1);
}

// Rows the database does not give (a read failing on its disk) are reported
// with the database and the frames, not as files that could not be written.
TEST_F(FrameExport, RowsTheDatabaseCannotGiveNameTheDatabaseAndTheFrames)
{
    const qlonglong first = frame(Acme, QStringLiteral("Nova"), QStringLiteral("52"), QStringLiteral("1"));
    const qlonglong second = frame(Acme, QStringLiteral("Nova"), QStringLiteral("54"), QStringLiteral("2"));
    mod_Quarn_DB::CloseDatabase();
    // The fault layer is installed before the database is reopened so the new connection reads
    // through it.
    testsupport::FaultVfs vfs;
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    // The list is opened before the fault is armed, so only the later row reads fail.
    db::Recordset &rows = list();
    vfs.arm({testsupport::FaultCall::Read, 1, SQLITE_IOERR, true});
    ExportFrameData(rows, 0, 2, services(out.path()));
    vfs.disarm();
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Export Errors"));
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("\nThe requested Frame Export operation completed with errors.\n\nTotal Exported: 0\n\n"
                             "Total Not Read: 2 (These frames could not be read from the database ") +
                  QDir::toNativeSeparators(database.databasePath()) +
                  QStringLiteral(": Frame ID %1, %2)\n\n").arg(first).arg(second));
    EXPECT_TRUE(QDir(out.path()).isEmpty());
    // Closed while vfs still exists, so no database call reaches the fault layer after it is
    // destroyed.
    rows.close();
    mod_Quarn_DB::CloseDatabase();
}

TEST_F(FrameExport, AnEmptyListDoesNothing)
{
    // With no rows, nothing is chosen or shown.
    ExportFrameData(list(), 0, 0, services(out.path()));
    EXPECT_TRUE(starts.isEmpty());
    EXPECT_TRUE(prompt->shown.empty());
}

// Every row that leaves no file of its own is reported, whatever
// "AllowExportView" says: rows without a name, and a row whose file a later
// row of the same name replaced. A file of a name that was in the folder
// before is said to be replaced.
TEST_F(FrameExport, RowsWithoutAFileOfTheirOwnAreReported)
{
    frame(Acme, QStringLiteral("Nova"), QStringLiteral("52"), QStringLiteral("1"));
    // Same manufacturer, style and eye size as the first row, so its file takes the first one's
    // place.
    frame(Acme, QStringLiteral("Nova"), QStringLiteral("52"), QStringLiteral("2")); // the same file name
    // The missing style fails this row; the fourth row gets its own file.
    frame(Acme, QString(), QStringLiteral("54"), QStringLiteral("3"));
    frame(Acme, QStringLiteral("Nova"), QStringLiteral("56"), QStringLiteral("4"));
    const QString summary =
        QStringLiteral(
            "\nThe requested Frame Export operation completed with errors.\n\nTotal Exported: 2\n\n"
            "Total Failed: 1 (Missing or illegal Manufacturer Name, Style Name, or EyeSize)\n\n"
            "Total Overwritten: 1 (A later row of this export has the same file name: its file took "
            "the place)\n\n%1Exported frame file(s) are located in the ") +
        out.path() +
        QStringLiteral(" folder with the Manufacturer, Style Name, and Eye Size as the filename.\n\n");
    // Only the second run finds both files already in the folder. In the first run the same-name
    // row counts as overwritten, not replaced.
    const QString before =
        QStringLiteral("Files Replaced: 2 (A file of the same name was in the folder before)\n\n");
    struct Case {
        const char *allow;
        QString title, text;
    } cases[] = {
        {"0", QStringLiteral("Export Errors"), summary.arg(QString())},
        {"1", QStringLiteral("View Last Exported File"),
         summary.arg(before) +
             QStringLiteral("Would you like to View/Edit the last exported file or save this file "
                            "to an alternate location?")},
    };
    for (const Case &c : cases) {
        platform::SaveSetting(QStringLiteral("AllowExportView"), QLatin1String(c.allow));
        prompt->shown.clear();
        ExportFrameData(list(), 0, 0, services(out.path()));
        ASSERT_EQ(prompt->shown.size(), 1u) << c.allow;
        EXPECT_EQ(prompt->shown[0].title, c.title);
        EXPECT_EQ(prompt->shown[0].text, c.text);
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files),
                  (QStringList{"Acme Nova 52 Eye.Frame", "Acme Nova 56 Eye.Frame"}));
    }

    // A VCA export over a job export's file of the same name says so.
    const QString job = QStringLiteral("4.Job");
    // A single row with job 4 becomes current for the two exports below.
    frrs.open(QStringLiteral("select * from [FrameInventory] where [JOB] = '4'"));
    ExportFrameData(frrs, 1, 2, services(out.path()));
    // With the VCA extension set to ".Job", the VCA export targets 4.Job, which the job export
    // just wrote.
    platform::SaveSetting(QStringLiteral("VCAExportFileExtension"), QStringLiteral(".Job"));
    prompt->shown.clear();
    ExportFrameData(frrs, 1, 1, services(out.path()));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(prompt->shown[0].text.contains(QStringLiteral(
        "Total Exported: 1\n\nFiles Replaced: 1 (A file of the same name was in the folder before)")))
        << prompt->shown[0].text.toStdString();
    EXPECT_TRUE(testsupport::readFile(path(job)).contains("JOB="));
}

// "View/Edit the last exported file" without a desktop viewer: the text
// editor of VISUAL or EDITOR, else a message naming the file.
TEST_F(FrameExport, TheLastFileOpensInTheTextEditorOrTheUserIsTold)
{
    frame(Acme, QStringLiteral("Nova"), QStringLiteral("52"), QStringLiteral("10442"));
    platform::SaveSetting(QStringLiteral("AllowExportView"), QStringLiteral("1"));
    // The desktop viewer always fails, so the default viewFile must fall back to VISUAL or EDITOR.
    platform::setDesktopViewerOverride([](const QUrl &) { return false; });
    // The current values are saved so they can be restored or unset at the end.
    const std::pair<const char *, std::optional<QByteArray>> environment[] = {
        {"VISUAL", qEnvironmentVariableIsSet("VISUAL") ? std::optional(qgetenv("VISUAL")) : std::nullopt},
        {"EDITOR", qEnvironmentVariableIsSet("EDITOR") ? std::optional(qgetenv("EDITOR")) : std::nullopt}};
    QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("10442.Job"));
    // A command that copies its file argument into copies, so a started editor leaves visible
    // evidence.
    const QString cp = QStringLiteral("cp -t \"") + copies.path() + QLatin1Char('"');
    struct Case {
        QString visual, editor;
        bool opens;
    } cases[] = {
        {cp, QString(), true},
        {QStringLiteral("/nonexistent/editor"), cp, true},
        {QStringLiteral("/nonexistent/editor"), QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.visual.toStdString() + " / " + c.editor.toStdString());
        qputenv("VISUAL", c.visual.toLocal8Bit());
        qputenv("EDITOR", c.editor.toLocal8Bit());
        // Removes any copy left by the previous case so the check below tests this case alone.
        QFile::remove(copy);
        prompt->shown.clear();
        prompt->answers = {platform::Answer::Yes};
        ExportServices s = services(out.path());
        // The real default viewer replaces the recording one for this test.
        s.viewFile = inventory::DefaultExportServices().viewFile;
        ExportFrameData(list(), 1, 2, s);
        if (c.opens) {
            // The editor runs as a separate process, so the copy is polled for up to ten seconds.
            const QDeadlineTimer deadline(10000);
            while (!QFile::exists(copy) && !deadline.hasExpired())
                QThread::msleep(10);
            EXPECT_TRUE(QFile::exists(copy));
            EXPECT_EQ(prompt->shown.size(), 1u);
        } else {
            // When no editor starts, a second prompt names the exported file.
            ASSERT_EQ(prompt->shown.size(), 2u);
            EXPECT_EQ(prompt->shown[1].title, QStringLiteral("View Last Exported File"));
            EXPECT_EQ(prompt->shown[1].text,
                      QStringLiteral(
                          "No viewer or text editor could be started for the exported file (set VISUAL or "
                          "EDITOR to a text editor):\n\n") +
                          path(QStringLiteral("10442.Job")));
        }
    }
    for (const auto &[name, value] : environment)
        value ? qputenv(name, *value) : qunsetenv(name);
    platform::setDesktopViewerOverride(nullptr);
}
