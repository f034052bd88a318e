#include "inventory/command_line_job.h"
#include "inventory_fixture.h"

#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "import/edger/edger_import.h"
#include "inventory/frm_frame_inventory.h"
#include "platform/file_locks.h"
#include "platform/modal.h"
#include "platform/settings_store.h"
#include "app/other_workstation.h"
#include "records/frm_frame_edit_high_res.h"
#include "records/record_model.h"
#include "support/fault_injection.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <grp.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

QString dataFile(const char *name) { return QStringLiteral(VANTREL_EDGER_PACKETS "/") + QLatin1String(name); }

class CommandLineJob : public InventoryTest
{
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        ASSERT_TRUE(db.isOpen());
        // The settings file as a lab leaves it, edited by hand.
        testsupport::writeFile(platform::SettingsFile(),
                               "\xEF\xBB\xBF# Lens room station 2\n[Properties]\nLabName=Lens Room\n");
        job = testsupport::readFile(dataFile("frame.vca"));
        jobPath = db.file(QStringLiteral("job 1.vca"));
        testsupport::writeFile(jobPath, job);
        services = inventory::DefaultJobServices();
        services.findEditId = [] {};
        services.editRecord = [this] {
            ++edits;
            app::ShapeEditorResult = editorResult;
            if (editorResult == 3)
                return inventory::JobEdit::Discarded;
            return editorStored ? inventory::JobEdit::Stored : inventory::JobEdit::NotStored;
        };
    }
    void TearDown() override
    {
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        records::OpenEyeChoice = nullptr;
        InventoryTest::TearDown();
    }
    // The record editor's run on the job's row, as the main window makes it.
    static inventory::JobEdit recordEditorRun()
    {
        frmFrameEditHighRes editor;
        editor.Form_Load();
        return inventory::JobEditOf(editor);
    }
    bool run(const app::NativePath &commandLine)
    {
        app::CommandLineJobFile = commandLine;
        return inventory::EditCommandLineJob(services);
    }
    static int rows(const char *table)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [%1]").arg(QLatin1String(table)));
        return rs.recordCount();
    }
    QByteArray lastFromEdger() const { return testsupport::readFile(db.file(QStringLiteral("LastFileFromTavix.txt"))); }
    // For a fault table: imports the job at `path` once, so that every run
    // gets that row back from its import, and keeps the database holding it.
    void importOnce(const QString &path)
    {
        imported = services.importJob(path);
        ASSERT_EQ(imported.outcome, importing::Outcome::Added);
        importedRow = app::CurrentRecordId;
        services.importJob = [this](const app::NativePath &) {
            app::CurrentRecordId = importedRow;
            return imported;
        };
        mod_Quarn_DB::CloseDatabase();
        pristine = testsupport::readFile(db.databasePath());
    }
    // A fault run's start: that database, no job rows remembered, the job file as sent.
    void startOver(const QString &path)
    {
        mod_Quarn_DB::CloseDatabase();
        QFile::remove(db.databasePath() + QStringLiteral("-journal"));
        testsupport::writeFile(db.databasePath(), pristine);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        testsupport::writeFile(path, job);
    }

    testsupport::TestDatabase db;
    platform::ScopedScriptedPrompt prompt;
    inventory::CommandLineJobServices services;
    QByteArray job;
    QString jobPath;
    int editorResult = 1;
    bool editorStored = true;
    int edits = 0;
    importing::FileResult imported;
    QString importedRow;
    QByteArray pristine;
};

} // namespace

TEST_F(CommandLineJob, NoJobFileIsANormalStart)
{
    testsupport::writeFile(db.file(QStringLiteral(".hidden")), job);
    QDir(db.folder()).mkdir(QStringLiteral("folder"));
    app::StartFolder = db.folder();
    for (const QString &line : {QString(), QStringLiteral("folder"), QStringLiteral("missing.vca"),
                                QStringLiteral(".hidden"), db.file(QStringLiteral("folder"))}) {
        app::CommandLineJobMode = true;
        EXPECT_FALSE(run(line)) << line.toStdString();
        EXPECT_FALSE(app::CommandLineJobMode);
    }
    // A relative name is one of the folder the program was started in, not
    // of the program folder.
    const QTemporaryDir elsewhere;
    app::StartFolder = elsewhere.path();
    EXPECT_FALSE(run(QStringLiteral("job 1.vca")));
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("LastFileFromTavix.txt"))));
    EXPECT_EQ(edits, 0);
}

TEST_F(CommandLineJob, TheEditorsResultDecidesWhatBecomesOfTheFile)
{
    addFrame({{QStringLiteral("Manufacturer"), QStringLiteral("Acme/Optical")},
              {QStringLiteral("Style Name"), QStringLiteral("Nova")},
              {QStringLiteral("EyeSize"), 52}});
    // A relative name with blanks, as the edger's arguments joined by single blanks.
    app::StartFolder = db.folder();
    ASSERT_TRUE(run(QStringLiteral("job 1.vca")));
    EXPECT_TRUE(app::CommandLineJobMode);
    EXPECT_EQ(app::ShapeEditorResult, 1);
    EXPECT_EQ(lastFromEdger(), job);
    const QByteArray written = testsupport::readFile(jobPath);
    EXPECT_TRUE(written.contains("JOB=10442")) << written.toStdString();
    EXPECT_TRUE(written.contains("TRCFMT=1;"));
    EXPECT_EQ(testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt"))), written);
    EXPECT_EQ(rows("FrameInventory"), 1); // the stored frame stays, the temporary row is gone
    EXPECT_EQ(rows("VCADrillData"), 0);

    testsupport::writeFile(jobPath, job);
    editorResult = 0;
    ASSERT_TRUE(run(jobPath));
    EXPECT_EQ(app::ShapeEditorResult, 0);
    EXPECT_NE(testsupport::readFile(jobPath), job);

    testsupport::writeFile(jobPath, job);
    editorResult = 3;
    ASSERT_TRUE(run(jobPath));
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_FALSE(QFile::exists(jobPath));
    EXPECT_EQ(rows("FrameInventory"), 1);
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(CommandLineJob, AnEditThatWasNotStoredLeavesTheJobFileAsItWas)
{
    // A save that failed has told the user why; a file that could not be
    // written is said once, with the file.
    struct Case {
        bool stored;
        bool written;
        const char *said;
    } cases[] = {{false, true, nullptr},
                 {true, false, "The edited job could not be written to the job file: "}};
    for (const Case &c : cases) {
        prompt->shown.clear();
        testsupport::writeFile(jobPath, job);
        editorStored = c.stored;
        bool wrote = false;
        services.writeJob = [&](const app::NativePath &, const mod_Quarn_DB::FileIdentity &,
                                const QByteArray &, QString &error) {
            error = QStringLiteral("No space left on device");
            wrote = c.written;
            return c.written ? mod_Quarn_DB::WriteBack::Written : mod_Quarn_DB::WriteBack::Failed;
        };
        ASSERT_TRUE(run(jobPath));
        EXPECT_EQ(app::ShapeEditorResult, 3);
        EXPECT_EQ(testsupport::readFile(jobPath), job);
        EXPECT_EQ(lastFromEdger(), job);
        if (c.said) {
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].text,
                      QLatin1String(c.said) + QDir::toNativeSeparators(jobPath) +
                          QStringLiteral("\n\nNo space left on device\n\nChoose Retry to try again, or Cancel to "
                                         "give up the edit and leave the job file as it was sent."));
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Export Errors"));
            EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::RetryCancel);
        } else {
            EXPECT_TRUE(prompt->shown.empty());
        }
        EXPECT_EQ(rows("FrameInventory"), 0);
        EXPECT_EQ(wrote, c.written && c.stored);
    }
}

// A job folder that takes no new file at the write-back has the job file
// written in place. Where the file itself cannot be written either (a full
// disk), the row keeps the edit while the user may try again, the message
// names the cause, and Cancel ends with 3 and the file as it was sent.
TEST_F(CommandLineJob, AJobFileThatCannotBeWrittenMayBeTriedAgain)
{
    const QTemporaryDir jobs;
    const QString path = testsupport::writeFile(QDir(jobs.path()).filePath(QStringLiteral("job 1.vca")), job);
    const auto write = services.writeJob;
    using testsupport::ExistingFiles;
    const struct {
        const char *name;
        int refusedTries; // the first tries that find the folder refusing
        ExistingFiles existing;
        int error;
        std::deque<platform::Answer> answers;
        int tries;
        bool written;
    } cases[] = {
        {"a folder that takes no new file", 9, ExistingFiles::Writable, EACCES, {}, 1, true},
        {"retry after room was made", 1, ExistingFiles::ReadOnly, ENOSPC, {platform::Answer::Retry}, 2, true},
        {"retry, still full, then cancel", 9, ExistingFiles::ReadOnly, ENOSPC,
         {platform::Answer::Retry, platform::Answer::Cancel}, 2, false},
        {"cancel", 1, ExistingFiles::ReadOnly, ENOSPC, {platform::Answer::Cancel}, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(path, job);
        prompt->shown.clear();
        prompt->answers = c.answers;
        int tries = 0;
        QList<int> rowsAtTry;
        services.writeJob = [&](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                                const QByteArray &packet, QString &error) {
            rowsAtTry << rows("FrameInventory");
            if (++tries > c.refusedTries)
                return write(file, asRead, packet, error);
            const testsupport::NoNewFilesIn refusing(jobs.path(), c.error, c.existing);
            return write(file, asRead, packet, error);
        };
        ASSERT_TRUE(run(path));
        EXPECT_EQ(tries, c.tries);
        EXPECT_EQ(rowsAtTry, QList<int>(c.tries, 1)); // the edit is there at every try
        EXPECT_EQ(app::ShapeEditorResult, c.written ? editorResult : 3);
        const QByteArray after = testsupport::readFile(path);
        if (c.written) {
            EXPECT_NE(after, job);
            EXPECT_TRUE(after.contains("TRCFMT=1;"));
            EXPECT_EQ(testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt"))), after);
        } else {
            EXPECT_EQ(after, job);
        }
        ASSERT_EQ(prompt->shown.size(), std::size_t(c.written ? c.tries - 1 : c.tries));
        for (const platform::MessageRequest &shown : prompt->shown) {
            EXPECT_EQ(shown.buttons, platform::Buttons::RetryCancel);
            EXPECT_TRUE(shown.text.contains(QDir::toNativeSeparators(path))) << shown.text.toStdString();
            EXPECT_TRUE(shown.text.contains(QStringLiteral(
                "The folder takes no new file, and the file itself could not be written: No space left on device")))
                << shown.text.toStdString();
        }
        EXPECT_EQ(rows("FrameInventory"), 0);
        EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
        EXPECT_EQ(QDir(jobs.path()).entryList(QDir::Files), QStringList{QStringLiteral("job 1.vca")});
    }
}

// The end of a job acts on the file that was read and nothing else. A job
// whose name leads elsewhere at the end (the database through a link, a new
// file, a FIFO, none) is neither written nor deleted: a save ends with 3, the
// edit in LastFileToTavix.txt and a message naming the job file; a discard
// ends with 3 and says nothing. A job that was a link when read is written
// where the link leads, the edger's own set-up, unless that is a file of the
// program; discarded, the link goes and the file it leads to stays.
TEST_F(CommandLineJob, TheEndOfAJobActsOnlyOnTheFileThatWasRead)
{
    const QTemporaryDir jobs, elsewhere;
    const QString path = QDir(jobs.path()).filePath(QStringLiteral("job 1.vca"));
    const QString linked = QDir(elsewhere.path()).filePath(QStringLiteral("job 1.vca"));
    const QByteArray other = "REQ=FIL\r\nJOB=other\r\n";
    enum class Sent { File, Link };
    enum class Swap { None, LinkToDatabase, OtherFile, Fifo, Gone, LinkNowToDatabase };
    const struct {
        const char *name;
        Sent sent;
        Swap swap;
        bool asRead; // the name leads to the file read at the end
    } cases[] = {
        {"as read", Sent::File, Swap::None, true},
        {"swapped for a link to the database", Sent::File, Swap::LinkToDatabase, false},
        {"swapped for another file", Sent::File, Swap::OtherFile, false},
        {"swapped for a FIFO", Sent::File, Swap::Fifo, false},
        {"gone", Sent::File, Swap::Gone, false},
        {"a link when read", Sent::Link, Swap::None, true},
        {"a link that now leads to the database", Sent::Link, Swap::LinkNowToDatabase, false},
    };
    const auto edit = services.editRecord;
    for (const auto &c : cases)
        for (const bool discard : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (discard ? ", discarded" : ", saved"));
            for (const QByteArray &left : testsupport::fileNamesIn(jobs.path()))
                ASSERT_TRUE(mod_Quarn_DB::RemoveFile(
                    app::NativePath::fromBytes(QFile::encodeName(jobs.path()) + '/' + left)));
            testsupport::writeFile(c.sent == Sent::Link ? linked : path, job);
            if (c.sent == Sent::Link) {
                ASSERT_TRUE(QFile::link(linked, path));
            }
            QFile::remove(db.file(QStringLiteral("LastFileToTavix.txt")));
            prompt->shown.clear();
            editorResult = discard ? 3 : 1;
            services.editRecord = [&] {
                const inventory::JobEdit edited = edit();
                if (c.swap == Swap::OtherFile) {
                    // Made beside it and renamed over it, as an edger replaces a file.
                    testsupport::writeFile(path + QStringLiteral(".new"), other);
                    EXPECT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                                       QFile::encodeName(path).constData()),
                              0);
                } else if (c.swap != Swap::None) {
                    QFile::remove(path);
                }
                if (c.swap == Swap::LinkToDatabase || c.swap == Swap::LinkNowToDatabase) {
                    EXPECT_TRUE(QFile::link(db.databasePath(), path));
                }
                if (c.swap == Swap::Fifo) {
                    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
                }
                return edited;
            };
            ASSERT_TRUE(run(path));
            EXPECT_EQ(app::ShapeEditorResult, c.asRead && !discard ? editorResult : 3);
            EXPECT_EQ(QFileInfo(path).isSymLink(),
                      (c.sent == Sent::Link && !(discard && c.asRead)) || c.swap == Swap::LinkToDatabase);
            EXPECT_EQ(testsupport::IntegrityCheck(db.databasePath()), QStringLiteral("ok"));
            EXPECT_TRUE(testsupport::readFile(db.databasePath()).startsWith("SQLite format 3"));
            EXPECT_EQ(rows("FrameInventory"), 0);
            if (c.sent == Sent::Link && (discard || !c.asRead)) {
                EXPECT_EQ(testsupport::readFile(linked), job);
            }
            if (c.swap == Swap::OtherFile) {
                EXPECT_EQ(testsupport::readFile(path), other);
            }
            // Nothing is left beside it.
            EXPECT_EQ(testsupport::fileNamesIn(jobs.path()), (discard && c.asRead) || c.swap == Swap::Gone
                                                                 ? QList<QByteArray>()
                                                                 : QList<QByteArray>{"job 1.vca"});
            if (discard) {
                EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("LastFileToTavix.txt"))));
                EXPECT_TRUE(prompt->shown.empty());
                continue;
            }
            const QByteArray sentTo = testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt")));
            EXPECT_TRUE(sentTo.contains("TRCFMT=1;")) << "the edit is kept";
            if (c.asRead) {
                EXPECT_EQ(testsupport::readFile(c.sent == Sent::Link ? linked : path), sentTo);
                EXPECT_TRUE(prompt->shown.empty());
                continue;
            }
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Export Errors"));
            EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::Ok);
            EXPECT_EQ(
                prompt->shown[0].text,
                QStringLiteral("The edited job could not be written to the job file: ") +
                    QDir::toNativeSeparators(path) +
                    QStringLiteral(
                        "\n\nThe job file is no longer the file that was read: its name now leads to "
                        "another file, or to none. Nothing was written there.\n\nThe edited job is kept "
                        "in: ") +
                    QDir::toNativeSeparators(db.file(QStringLiteral("LastFileToTavix.txt"))));
        }
}

// A shared job folder with the sticky bit (mode 1777, root's), the job file
// the edger's user's with mode 666, the program run as another user: the
// rename onto the job is refused, so the file itself is written, and stays
// the edger's.
TEST_F(CommandLineJob, AJobInAStickySharedFolderIsWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the job file belongs to one user while the program runs as another";
    constexpr uid_t Edger = 1;     // daemon
    constexpr uid_t Program = 65534; // nobody
    const QTemporaryDir jobs;
    const QString path = testsupport::writeFile(QDir(jobs.path()).filePath(QStringLiteral("job 1.vca")), job);
    ASSERT_EQ(::chmod(QFile::encodeName(jobs.path()).constData(), 01777), 0);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), Edger, Edger), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    // The program folder is the other user's to write in (LastFileToTavix.txt).
    ASSERT_EQ(::chmod(QFile::encodeName(db.folder()).constData(), 0777), 0);
    const auto write = services.writeJob;
    services.writeJob = [&](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                            const QByteArray &packet, QString &error) {
        // The write-back runs as the other user.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Program) != 0 || ::setuid(Program) != 0)
            _exit(90);
        return write(file, asRead, packet, error);
    };
    const int status = testsupport::RunInChild([&] {
        run(path);
        // (The settings store, root's, may say it cannot be saved.)
        for (const platform::MessageRequest &shown : prompt->shown)
            if (shown.text.contains(QDir::toNativeSeparators(path)))
                _exit(91);
        _exit(app::ShapeEditorResult);
    });
    EXPECT_EQ(status, editorResult);
    const QByteArray after = testsupport::readFile(path);
    EXPECT_TRUE(after.contains("TRCFMT=1;")) << after.left(200).toStdString();
    EXPECT_EQ(testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt"))), after);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, Edger);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    EXPECT_EQ(QDir(jobs.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("job 1.vca")});
}

// The write-back killed at each call that changes a file, on the usual road
// and in place (a job folder that takes no new file), for a job named in
// UTF-8 and one whose name's bytes are no UTF-8. The job file holds the bytes
// sent or the new packet, or, in place only, nothing or the new packet with
// NUL bytes for its first line (never a packet with a tail of the old file);
// whenever it is not as sent, LastFileToTavix.txt holds the new packet.
// Beside it at most the write-back's own temporary file is left.
TEST_F(CommandLineJob, TheWriteBackKilledAtEveryCall)
{
    const QTemporaryDir jobs;
    const QString copy = db.file(QStringLiteral("LastFileToTavix.txt"));
    const QByteArray earlier = "REQ=FIL\r\nJOB=earlier\r\n";
    testsupport::FileCallFaults faults({jobs.path(), db.folder()});
    bool inPlace = false;
    std::optional<testsupport::FileFault> fault;
    const auto write = services.writeJob;
    services.writeJob = [&](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                            const QByteArray &packet, QString &error) {
        std::optional<testsupport::NoNewFilesIn> refusing;
        if (inPlace)
            refusing.emplace(jobs.path(), ENOSPC);
        fault ? faults.arm(*fault) : faults.count();
        const mod_Quarn_DB::WriteBack result = write(file, asRead, packet, error);
        faults.disarm();
        return result;
    };
    int kills = 0;
    for (const QByteArray &name : {QByteArray("job 1.vca"), QByteArray("job\xff 1.vca")}) {
        SCOPED_TRACE(name.toHex().toStdString());
        const app::NativePath path = app::NativePath::fromBytes(QFile::encodeName(jobs.path()) + '/' + name);
        const auto prepare = [&] {
            for (const QByteArray &left : testsupport::fileNamesIn(jobs.path()))
                ASSERT_TRUE(
                    mod_Quarn_DB::RemoveFile(app::NativePath::fromBytes(path.folder().bytes() + '/' + left)));
            testsupport::writeFile(path, job);
            testsupport::writeFile(copy, earlier);
        };
        // The packet this job's write-back writes.
        inPlace = false;
        fault.reset();
        prepare();
        ASSERT_TRUE(run(path));
        const QByteArray written = testsupport::readFile(path);
        ASSERT_TRUE(written.contains("TRCFMT=1;"));
        ASSERT_GT(written.size(), job.size() / 2);
        const qsizetype head = written.indexOf('\n') + 1;
        const QByteArray blankHead = QByteArray(head, '\0') + written.mid(head);
        const QRegularExpression temporary(QStringLiteral("^\\.%1\\.vantrel-[A-Za-z0-9]{6}$")
                                               .arg(QRegularExpression::escape(QString::fromLatin1(name))));
        for (const bool road : {false, true}) {
            inPlace = road;
            SCOPED_TRACE(inPlace ? "in place" : "usual");
            prepare();
            fault.reset();
            ASSERT_TRUE(run(path));
            ASSERT_EQ(testsupport::readFile(path), written);
            const int calls = faults.calls();
            const QStringList counted = faults.counted();
            ASSERT_GT(calls, 3) << counted.join(QStringLiteral(", ")).toStdString();
            for (int nth = 1; nth <= calls; ++nth) {
                SCOPED_TRACE("killed at " + counted.value(nth - 1).toStdString());
                prepare();
                fault = testsupport::FileFault{testsupport::FileCall::Change, nth, testsupport::KillProcess};
                EXPECT_EQ(testsupport::RunInChild([&] { run(path); }), 137);
                ++kills;
                const QByteArray after = testsupport::readFile(path);
                const bool cut = inPlace && (after.isEmpty() || after == blankHead);
                EXPECT_TRUE(after == job || after == written || cut) << after.left(60).toStdString();
                if (after != job) {
                    EXPECT_EQ(testsupport::readFile(copy), written);
                }
                QList<QByteArray> left = testsupport::fileNamesIn(jobs.path());
                EXPECT_TRUE(left.removeOne(name));
                EXPECT_LE(left.size(), 1);
                for (const QByteArray &other : left)
                    EXPECT_TRUE(temporary.match(QString::fromLatin1(other)).hasMatch())
                        << other.toStdString();
            }
        }
        prepare(); // a name the temporary folder's removal does not reach
        mod_Quarn_DB::RemoveFile(path);
    }
    std::printf("write-back killed at %d calls\n", kills);
}

// A job file that cannot be written is said for what it is: a read-only file
// (mode 0444, whoever runs the program, root too) in a folder that takes new
// files and in one that takes none, and a write in place cut short by a full
// disk, for a job named in UTF-8 and one whose name's bytes are no UTF-8 (shown
// as "\xFF"). The file stays as it was sent, the edit in LastFileToTavix.txt.
TEST_F(CommandLineJob, AJobFileThatCannotBeWrittenIsNamedForWhy)
{
    const QTemporaryDir jobs;
    testsupport::FileCallFaults faults({jobs.path()});
    const struct {
        const char *name;
        bool noNewFile;
        mode_t mode;
        const char *failing; // the counted call that fails, on the job file; none: no fault
        int error;
        QString said;
    } cases[] = {
        {"a read-only file", false, 0444, nullptr, 0, QStringLiteral("The file is read-only.")},
        {"a read-only file, in place", true, 0444, nullptr, 0, QStringLiteral("The file is read-only.")},
        {"in place, a full disk", true, 0644, "pwrite", ENOSPC,
         QStringLiteral(
             "The folder takes no new file, and the file itself could not be written: No space left on "
             "device")},
    };
    const struct {
        QByteArray name;
        const char *shown;
    } names[] = {{"job 1.vca", "job 1.vca"}, {"job\xff 1.vca", "job\\xFF 1.vca"}};
    const auto write = services.writeJob;
    for (const auto &n : names) {
        const app::NativePath path =
            app::NativePath::fromBytes(QFile::encodeName(jobs.path()) + '/' + n.name);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + n.shown);
            std::optional<testsupport::FileFault> fault;
            services.writeJob = [&](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                                    const QByteArray &packet, QString &error) {
                std::optional<testsupport::NoNewFilesIn> refusing;
                if (c.noNewFile)
                    refusing.emplace(jobs.path(), EACCES);
                fault ? faults.arm(*fault) : faults.count();
                const mod_Quarn_DB::WriteBack result = write(file, asRead, packet, error);
                faults.disarm();
                return result;
            };
            if (c.failing) {
                // Where the call falls, from a run without the fault.
                testsupport::writeFile(path, job);
                ASSERT_TRUE(run(path));
                const int nth = int(faults.counted().indexOf(QLatin1String(c.failing) + QLatin1Char(' ') +
                                                             QFile::decodeName(n.name))) +
                                1;
                ASSERT_GT(nth, 0) << faults.counted().join(QStringLiteral(", ")).toStdString();
                fault = testsupport::FileFault{testsupport::FileCall::Change, nth, c.error};
            }
            testsupport::writeFile(path, job);
            ASSERT_EQ(::chmod(path.data(), c.mode), 0);
            QFile::remove(db.file(QStringLiteral("LastFileToTavix.txt")));
            prompt->shown.clear();
            ASSERT_TRUE(run(path));
            EXPECT_EQ(faults.fired(), c.failing != nullptr);
            EXPECT_EQ(app::ShapeEditorResult, 3);
            EXPECT_EQ(testsupport::readFile(path), job);
            struct stat info {};
            ASSERT_EQ(::stat(path.data(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            ASSERT_EQ(::chmod(path.data(), 0644), 0);
            EXPECT_TRUE(
                testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt"))).contains("TRCFMT=1;"));
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].text,
                      QStringLiteral("The edited job could not be written to the job file: ") +
                          QDir(jobs.path()).filePath(QString::fromUtf8(n.shown)) + QStringLiteral("\n\n") +
                          c.said +
                          QStringLiteral(
                              "\n\nChoose Retry to try again, or Cancel to give up the edit and leave the "
                              "job file as it was sent."));
            EXPECT_EQ(testsupport::fileNamesIn(jobs.path()), QList<QByteArray>{n.name});
        }
        ASSERT_TRUE(mod_Quarn_DB::RemoveFile(path));
    }
}

// A write-back killed between its temporary file and the rename leaves that
// file beside the job; the next write-back in the folder removes it, but
// neither one another write-back holds nor a file that only looks like one.
TEST_F(CommandLineJob, ALeftoverOfAKilledWriteBackGoesWithTheNextOne)
{
    const QTemporaryDir jobs;
    const QDir folder(jobs.path());
    const QString path = folder.filePath(QStringLiteral("job 1.vca"));
    testsupport::FileCallFaults faults({jobs.path()});
    std::optional<testsupport::FileFault> fault;
    const auto write = services.writeJob;
    services.writeJob = [&](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                            const QByteArray &packet, QString &error) {
        fault ? faults.arm(*fault) : faults.count();
        const mod_Quarn_DB::WriteBack result = write(file, asRead, packet, error);
        faults.disarm();
        return result;
    };
    testsupport::writeFile(path, job);
    ASSERT_TRUE(run(path));
    const QByteArray written = testsupport::readFile(path);
    const int rename = int(faults.counted().indexOf(QStringLiteral("rename job 1.vca"))) + 1;
    ASSERT_GT(rename, 0) << faults.counted().join(QStringLiteral(", ")).toStdString();

    testsupport::writeFile(path, job);
    fault = testsupport::FileFault{testsupport::FileCall::Change, rename, testsupport::KillProcess};
    ASSERT_EQ(testsupport::RunInChild([&] { run(path); }), 137);
    fault.reset();
    QStringList left = folder.entryList(QDir::Files | QDir::Hidden);
    ASSERT_TRUE(left.removeOne(QStringLiteral("job 1.vca")));
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.job 1\\.vca\\.vantrel-[A-Za-z0-9]{6}$")).match(left[0]).hasMatch())
        << left[0].toStdString();
    EXPECT_EQ(testsupport::readFile(folder.filePath(left[0])), written);
    EXPECT_EQ(testsupport::readFile(path), job);

    // Another write-back's, still held, and a file of the edger's.
    const QString held = testsupport::writeFile(folder.filePath(QStringLiteral(".job 2.vca.vantrel-Ab12Cd")), "held");
    QFile holding(held);
    ASSERT_TRUE(holding.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(holding.handle(), LOCK_EX | LOCK_NB), 0);
    testsupport::writeFile(folder.filePath(QStringLiteral("job 1.vca.vantrel-Ab12Cd")), "the edger's");
    ASSERT_TRUE(run(path));
    EXPECT_EQ(testsupport::readFile(path), written);
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral(".job 2.vca.vantrel-Ab12Cd"), QStringLiteral("job 1.vca"),
                           QStringLiteral("job 1.vca.vantrel-Ab12Cd")}));
}

// The write-back with one retry under every I/O fault of the database: the
// job file is the whole packet or as it was sent, the database stays whole,
// and the temporary row is gone or remembered for the next job.
TEST_F(CommandLineJob, AWriteBackWithARetryUnderEveryDatabaseFault)
{
    const QTemporaryDir jobs;
    const QString path = testsupport::writeFile(QDir(jobs.path()).filePath(QStringLiteral("job 1.vca")), job);
    importOnce(path);
    const auto write = services.writeJob;
    int tries = 0;
    services.writeJob = [&](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                            const QByteArray &packet, QString &error) {
        if (++tries > 1)
            return write(file, asRead, packet, error);
        const testsupport::NoNewFilesIn full(jobs.path(), ENOSPC, testsupport::ExistingFiles::ReadOnly);
        return write(file, asRead, packet, error);
    };
    testsupport::FaultVfs vfs;
    const auto prepare = [&] {
        startOver(path);
        prompt->answers = {platform::Answer::Retry};
        tries = 0;
    };
    const auto operation = [&] { return run(path) && app::ShapeEditorResult != 3; };
    const int runs = testsupport::ForEachFault(vfs, prepare, operation, [&](const testsupport::Fault &fault, bool ok) {
        SCOPED_TRACE(fault.describe().toStdString());
        const QByteArray after = testsupport::readFile(path);
        if (ok) {
            EXPECT_TRUE(after.contains("TRCFMT=1;") && after.endsWith("\r\n")) << after.right(40).toStdString();
        } else {
            EXPECT_EQ(after, job);
        }
        EXPECT_EQ(rows("FrameInventory"), inventory::UnfinishedJobRows().size());
        mod_Quarn_DB::CloseDatabase();
        EXPECT_EQ(testsupport::IntegrityCheck(db.databasePath()), QStringLiteral("ok"));
    });
    EXPECT_GT(runs, 0);
    mod_Quarn_DB::CloseDatabase();
}

// The job's save under every I/O fault of the database while another
// workstation changes the job's row (the row then stays, without the job's
// mark) or deletes it (the job is stored anew): the job file is the edit or
// as it was sent, the database stays whole, the other workstation's change
// stays, and every row left that bears the job's mark is remembered for the
// next job. A row stored anew whose read back failed counts as changed
// elsewhere: it stays, without the mark.
TEST_F(CommandLineJob, AJobsRowChangedOrDeletedElsewhereUnderEveryDatabaseFault)
{
    const QTemporaryDir jobs;
    const QString path = testsupport::writeFile(QDir(jobs.path()).filePath(QStringLiteral("job 1.vca")), job);
    importOnce(path);
    services.editRecord = recordEditorRun;
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted elsewhere" : "changed elsewhere");
        // The other workstation's change, then the shape editor's Save Job
        // and Exit; a save that fails is given up.
        bool theirsStored = false;
        records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
            theirsStored =
                db::Execute(deleted ? QStringLiteral("delete from [FrameInventory] where [ID] = ?")
                                    : QStringLiteral("update [FrameInventory] set [Notes] = 'theirs' "
                                                     "where [ID] = ?"),
                            {importedRow.toLongLong()}) == 1;
            record.SetFieldText(records::exchange::Manufacturer, QStringLiteral("Edited"));
            app::ShapeEditorResult =
                record.StoreJob(QStringLiteral("Save Job and Exit")) == records::JobSave::Stored ? 0 : 3;
        };
        testsupport::FaultVfs vfs;
        const auto prepare = [&] {
            startOver(path);
            prompt->shown.clear();
            theirsStored = false;
        };
        const auto operation = [&] { return run(path) && app::ShapeEditorResult != 3; };
        // Without a fault: nothing asked, the edit written back; a changed
        // row stays as a frame like any other, a deleted one leaves nothing.
        prepare();
        ASSERT_TRUE(operation());
        EXPECT_TRUE(prompt->shown.empty());
        EXPECT_TRUE(testsupport::readFile(path).contains("FMFR=Edited\r\n"));
        EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                        QStringLiteral("select Notes, Data2 from FrameInventory")),
                  deleted ? QStringList() : QStringList{QStringLiteral("theirs|NULL")});
        EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
        const int runs =
            testsupport::ForEachFault(vfs, prepare, operation, [&](const testsupport::Fault &fault, bool ok) {
                SCOPED_TRACE(fault.describe().toStdString());
                const QByteArray after = testsupport::readFile(path);
                if (ok) {
                    EXPECT_TRUE(after.contains("FMFR=Edited\r\n") && after.endsWith("\r\n"))
                        << after.left(200).toStdString();
                    EXPECT_TRUE(prompt->shown.empty()) << prompt->shown[0].title.toStdString();
                } else {
                    EXPECT_EQ(after, job);
                    // One message says why: the disk refused the save.
                ASSERT_EQ(prompt->shown.size(), 1u);
                EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Disk Error"));
                EXPECT_TRUE(prompt->shown[0].text.contains(QDir::toNativeSeparators(db.databasePath())));
                }
                // The other workstation's change stays, whatever the job's end read.
                if (theirsStored && !deleted) {
                    EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                                    QStringLiteral("select Notes from FrameInventory")),
                              QStringList{QStringLiteral("theirs")});
                }
                QSet<qint32> remembered;
                for (const inventory::JobRow &left : inventory::UnfinishedJobRows())
                    remembered << left.id;
                for (const QString &left : testsupport::DumpRows(
                         db.databasePath(), QStringLiteral("select ID, Data2 from FrameInventory"))) {
                    const qint32 id = left.section(QLatin1Char('|'), 0, 0).toInt();
                    const bool marked = mod_Quarn_DB::HoldsJobRowMark(left.section(QLatin1Char('|'), 1));
                    EXPECT_TRUE(remembered.contains(id) || !marked) << left.toStdString();
                }
                mod_Quarn_DB::CloseDatabase();
                EXPECT_EQ(testsupport::IntegrityCheck(db.databasePath()), QStringLiteral("ok"));
            });
        EXPECT_GT(runs, 0);
        std::printf("%d faulted runs\n", runs);
    }
    records::OpenEyeChoice = nullptr;
    mod_Quarn_DB::CloseDatabase();
}

// A temporary row the database would not let go (busy at the end of the run,
// or the process ended before) is removed by the next job, with the drill
// rows the edit stored, and only while it is the row as the job left it. An
// entry an earlier version remembered without a fingerprint cannot tell a
// row a user has changed: its row stays, as do rows of another job number.
TEST_F(CommandLineJob, ATemporaryRowLeftBehindGoesWithTheNextJob)
{
    const qlonglong other = addFrame({{QStringLiteral("JOB"), QStringLiteral("10442")}});
    const qlonglong earlier = addFrame({{QStringLiteral("JOB"), QStringLiteral("10442")}});
    const auto removeRow = services.deleteRow;
    services.deleteRow = [](const QString &) { return false; };
    services.editRecord = [&] {
        // The edit's save, recorded before its commit as every save of a job's row is.
        db::Transaction save;
        addDrill(app::CurrentRecordId.toLongLong(), "R");
        EXPECT_EQ(mod_Quarn_DB::JobRowCommitRecorded(qint32(app::CurrentRecordId.toLongLong()), false).cause,
                  platform::SettingsSave::Saved);
        EXPECT_TRUE(save.commit());
        app::ShapeEditorResult = 1;
        return inventory::JobEdit::Stored;
    };
    ASSERT_TRUE(run(jobPath));
    ASSERT_EQ(rows("FrameInventory"), 3);
    const QList<inventory::JobRow> left = inventory::UnfinishedJobRows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_NE(left[0].id, other);
    EXPECT_EQ(left[0].job, QStringLiteral("10442"));
    // Remembered IDs that are not that row: another job number, gone, and
    // without a fingerprint.
    inventory::RememberUnfinishedJobRow({qint32(other), QStringLiteral("other"), {}, {}, {}});
    inventory::RememberUnfinishedJobRow({left[0].id + 100, QStringLiteral("10442"), {}, {}, {}});
    platform::SaveSetting(QStringLiteral("UnfinishedJobRows"),
                          platform::GetSetting(QStringLiteral("UnfinishedJobRows"), QString()) +
                              QStringLiteral(";%1:%2").arg(earlier).arg(QLatin1String(QByteArray("10442").toHex())));
    ASSERT_EQ(inventory::UnfinishedJobRows().size(), 4);

    services.deleteRow = removeRow;
    testsupport::writeFile(jobPath, job);
    qsizetype remembered = -1;
    services.editRecord = [&] {
        remembered = inventory::UnfinishedJobRows().size(); // this run's own row
        app::ShapeEditorResult = 3;
        return inventory::JobEdit::Discarded;
    };
    ASSERT_TRUE(run(jobPath));
    EXPECT_EQ(remembered, 1);
    EXPECT_EQ(testsupport::DumpRows(db.databasePath(), QStringLiteral("select [ID] from [FrameInventory]")),
              (QStringList{QString::number(other), QString::number(earlier)}));
    EXPECT_EQ(rows("VCADrillData"), 0);
    EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
}

// A refused file is deleted only when it was read as a job that makes no
// row, and only while its name leads to that file. A file that is no packet
// (a photo, a copy of the database, the database named from the program
// folder), a file the program keeps in its folder and a file renamed onto
// the job's name after it was read stay byte for byte, the database whole,
// and the message says so.
TEST_F(CommandLineJob, OnlyAJobThatMakesNoRowIsDeleted)
{
    const QByteArray broken = "REQ=FIL\r\nJOB=9\r\nTRCFMT=1;12;E;R;F\r\nR=2500;2450;2300\r\n";
    addFrame({{QStringLiteral("JOB"), QStringLiteral("10442")}, {QStringLiteral("Data1"), QString::fromLatin1(broken)}});
    QByteArray photo;
    {
        QBuffer buffer(&photo);
        buffer.open(QIODevice::WriteOnly);
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(&buffer, "JPG"));
    }
    const QTemporaryDir elsewhere;
    const QString programFolder = db.folder(), other = elsewhere.path();
    const QString cutShort = QStringLiteral("The trace is cut short.");
    const QString noPacket = QStringLiteral("The file is not a trace packet.");
    // A packet whose trace the program cannot read goes back as it came.
    const QByteArray format6 = "REQ=FIL\r\nJOB=9\r\nTRCFMT=6;12;E;R;F\r\nR=AAAA\r\n";
    const QString unreadable = QStringLiteral("The trace format is not one that can be read.");
    const struct {
        QString folder;
        const char *name;
        QByteArray bytes; // empty: the file as it is
        QString reason;
        bool deleted;
        QByteArray next = {}; // renamed onto the name once the job was read
    } cases[] = {
        {other, "job.vca", broken, cutShort, true},
        {other, "job.vca", broken, cutShort, false, "REQ=FIL\r\nJOB=next\r\n"},
        {other, "photo.jpg", photo, noPacket, false},
        {other, "format 6.vca", format6, unreadable, false},
        {other, "Frames copy.mdb", testsupport::readFile(db.databasePath()), noPacket, false},
        {programFolder, "Frames.mdb", {}, noPacket, false},
        {programFolder, "Master.bdm", broken, cutShort, false},
        {programFolder, "Frames-20240131-235959.mdb", broken, cutShort, false},
        {programFolder, "Tools.ini", broken, cutShort, false},
        {programFolder, "english.csv", broken, cutShort, false},
        {programFolder, "LastFileFromTavix.txt", broken, cutShort, false},
        {programFolder, "LastFileToTavix.txt", broken, cutShort, false},
    };
    const QStringList stored = testsupport::DumpRows(db.databasePath(), QStringLiteral("select * from [FrameInventory]"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QDir(c.folder).filePath(QLatin1String(c.name));
        if (!c.bytes.isEmpty())
            testsupport::writeFile(path, c.bytes);
        const QByteArray sent = c.next.isEmpty() ? testsupport::readFile(path) : c.next;
        prompt->shown.clear();
        app::StartFolder = c.folder;
        services.importJob = [&, import =
                                     inventory::DefaultJobServices().importJob](const app::NativePath &file) {
            const importing::FileResult result = import(file);
            if (!c.next.isEmpty()) {
                testsupport::writeFile(path + QStringLiteral(".new"), c.next);
                EXPECT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                                   QFile::encodeName(path).constData()),
                          0);
            }
            return result;
        };
        ASSERT_TRUE(run(QString::fromLatin1(c.name)));
        EXPECT_EQ(app::ShapeEditorResult, 3);
        EXPECT_EQ(edits, 0);
        EXPECT_EQ(QFile::exists(path), !c.deleted);
        if (!c.deleted) {
            EXPECT_EQ(testsupport::readFile(path), sent);
        }
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
        QString said = QStringLiteral("Unable to edit this job!\n\n") + c.reason;
        said += (c.deleted ? QStringLiteral("\n\nThe job file was deleted: ")
                           : QStringLiteral("\n\nThe job file was kept as it was: ")) +
                QDir::toNativeSeparators(path);
        EXPECT_EQ(prompt->shown[0].text, said);
        EXPECT_EQ(testsupport::DumpRows(db.databasePath(), QStringLiteral("select * from [FrameInventory]")), stored);
        EXPECT_EQ(testsupport::IntegrityCheck(db.databasePath()), QStringLiteral("ok"));
    }
    // The program itself, wherever it was started from.
    EXPECT_TRUE(inventory::IsProgramFile(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(inventory::IsProgramFile(QDir(programFolder).filePath(QStringLiteral("job.vca"))));
    EXPECT_FALSE(inventory::IsProgramFile(QDir(other).filePath(QStringLiteral("Tools.ini"))));
}

// A file larger than any packet is refused before it is read or copied: the
// copy of the last job received stays as it was, and so does the file.
TEST_F(CommandLineJob, AFileLargerThanAPacketIsRefusedBeforeItIsCopied)
{
    const QByteArray earlier = "REQ=FIL\r\nJOB=earlier\r\n";
    testsupport::writeFile(db.file(QStringLiteral("LastFileFromTavix.txt")), earlier);
    const QTemporaryDir jobs;
    const QString path = testsupport::writeFile(QDir(jobs.path()).filePath(QStringLiteral("huge.vca")), job);
    constexpr qint64 Size = 64 * 1024 * 1024;
    ASSERT_TRUE(QFile::resize(path, Size)); // a packet's start, then zeros
    int imports = 0;
    const auto import = services.importJob;
    services.importJob = [&](const app::NativePath &file) {
        ++imports;
        return import(file);
    };
    ASSERT_TRUE(run(path));
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_EQ(imports, 0);
    EXPECT_EQ(edits, 0);
    EXPECT_EQ(lastFromEdger(), earlier);
    EXPECT_EQ(QFileInfo(path).size(), Size);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("Unable to edit this job!\n\nThe file is too large for a trace packet: 67,108,864 bytes "
                             "(a packet holds at most 2,097,152 bytes).\n\nThe job file was kept as it was: ") +
                  QDir::toNativeSeparators(path));
    EXPECT_EQ(rows("FrameInventory"), 0);
}

TEST_F(CommandLineJob, TheMainWindowEndsWithTheResultWithoutLoginOrList)
{
    int dialogs = 0;
    platform::ScopedDialogRunner runner([&](QDialog &) {
        ++dialogs; // the login would be one
        return 0;
    });
    for (int result : {1, 0, 3}) {
        testsupport::writeFile(jobPath, job);
        editorResult = result;
        frmFrameInventory::adjustJobServices = [this](inventory::CommandLineJobServices &s) {
            s.editRecord = services.editRecord;
        };
        app::CommandLine = jobPath;
        EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(result));
    }
    frmFrameInventory::adjustJobServices = [](inventory::CommandLineJobServices &s) {
        s.importJob = [](const app::NativePath &) {
            return importing::FileResult{importing::Outcome::Refused, 0, QString(), {}};
        };
    };
    testsupport::writeFile(jobPath, job);
    EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(3));
    frmFrameInventory::adjustJobServices = nullptr;
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
    // The job ended before any event loop ran: a later modal run still runs.
    QEventLoop later;
    QTimer::singleShot(0, &later, [&] { later.exit(7); });
    EXPECT_EQ(later.exec(), 7);
}

// Unloaded while the program's event loop runs, the main window of a job ends
// that loop with the editor's result.
TEST_F(CommandLineJob, AnUnloadWhileTheProgramRunsEndsItWithTheResult)
{
    frmFrameInventory w;
    app::CommandLineJobMode = true;
    app::ShapeEditorResult = 1;
    QTimer::singleShot(0, &w, [&] { w.Form_Unload(); });
    QTimer::singleShot(10000, &w, [] { QCoreApplication::exit(-1); }); // never ended
    EXPECT_EQ(QApplication::exec(), 1);
}

namespace
{
// The records of a packet, one "LABEL=value" a line; a list the writer
// continues over several lines of one label is joined into one record.
QStringList packetRecords(const QByteArray &packet)
{
    QStringList out;
    QString lastLabel;
    for (const QString &line : QString::fromLatin1(packet).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (line.isEmpty())
            continue;
        const QString label = line.section(QLatin1Char('='), 0, 0);
        static const QStringList lists = {"R", "A", "Z", "ZA", "_S", "_SA"};
        if (label == lastLabel && lists.contains(label))
            out.last() += QLatin1Char(';') + line.section(QLatin1Char('='), 1);
        else
            out << line;
        lastLabel = label;
    }
    return out;
}
} // namespace

// A job opened and saved as a job without an edit comes back with the records
// it held; the writer adds its own (listed on the output).
TEST_F(CommandLineJob, AJobSavedWithoutAnEditKeepsItsRecords)
{
    records::OpenEyeChoice = [](records::RecordEditorLink &) { app::ShapeEditorResult = 1; };
    services.editRecord = [] {
        frmFrameEditHighRes editor;
        editor.Form_Load();
        return editor.CommandLineSaved() ? inventory::JobEdit::Stored : inventory::JobEdit::NotStored;
    };
    // Records the import or the writer rewrite by rules of their own.
    const QStringList rewritten = {
        QStringLiteral("FMFR=Acme/Optical"), // the import puts "-" for characters not allowed in file names
        QStringLiteral("_BEVEL=L;2;0"),      // a segment without its end angle is written as the full circle
        QStringLiteral("DBL=17.5"),          // the writer's own DBL= takes the place of the job's
    };
    const struct {
        const char *name;
        QByteArray sent;
        QStringList expectedAdded; // records the writer adds
    } cases[] = {
        {"frame.vca", testsupport::readFile(dataFile("frame.vca")),
         {"FMFR=Acme-Optical", "HBOX=51;49.3", "VBOX=47;49", "CIRC=153.01;153.01", "FED=53;53",
          "FEDAX=30;120"}},
        {"format5_right.vca", testsupport::readFile(dataFile("format5_right.vca")),
         {"FTYP=?", "ETYP=?", "HBOX=48;49.8", "VBOX=46.5;50.5", "CIRC=133.74;141.87", "FED=50;52", "FEDAX=0;90",
          "_BEVEL=L;0;0;35999"}},
        // A public-style job: a job number with letters, no frame or edge type (the
        // writer's "0": not known; never the list's first entry).
        {"letters", "REQ=FIL\r\nJOB=L419413101\r\nDO=B\r\nFMFR=Public\r\nFRAM=Sample\r\nEYESIZ=52.5\r\n"
                    "DBL=17.5\r\nTRCFMT=1;8;E;R;F\r\nR=2500;2450;2300;2450;2500;2450;2300;2450\r\n"
                    "TRCFMT=1;8;E;L;F\r\nR=2500;2450;2300;2450;2500;2450;2300;2450\r\n",
         {"DBL=17.50", "FTYP=0", "ETYP=0", "HBOX=50;50", "VBOX=46;46", "CIRC=148.71;148.71", "FED=50;50",
          "FEDAX=0;0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, c.sent);
        prompt->answers = {platform::Answer::No, platform::Answer::No};
        ASSERT_TRUE(run(jobPath));
        EXPECT_NE(app::ShapeEditorResult, 3);
        const QByteArray written = testsupport::readFile(jobPath);
        EXPECT_TRUE(written.endsWith("\r\n") && !written.endsWith("\r\n\r\n"))
            << "one line end after the last record: " << written.right(40).toStdString();
        QStringList after = packetRecords(written);
        for (const QString &record : packetRecords(c.sent)) {
            if (rewritten.contains(record))
                continue;
            EXPECT_TRUE(after.removeOne(record)) << "lost or changed: " << record.toStdString();
        }
        EXPECT_EQ(after, c.expectedAdded);
        EXPECT_EQ(rows("FrameInventory"), 0);
    }
}

TEST_F(CommandLineJob, ADatabaseThatCannotStoreTheJobKeepsTheFileAndSaysWhy)
{
    // Busy (another workstation reads or writes), full, and damaged: none is
    // the file's fault, so the edger keeps its job byte for byte. A busy
    // database is named so; the others say the database's own message.
    const auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        prompt->shown.clear();
        testsupport::writeFile(jobPath, job);
        ASSERT_TRUE(run(jobPath));
        EXPECT_EQ(app::ShapeEditorResult, 3);
        EXPECT_EQ(testsupport::readFile(jobPath), job);
        EXPECT_EQ(lastFromEdger(), job);
        EXPECT_EQ(edits, 0);
        ASSERT_EQ(prompt->shown.size(), 1u);
        if (QLatin1String(what) == QLatin1String("busy")) {
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Database Busy"));
            EXPECT_EQ(prompt->shown[0].text,
                      QStringLiteral("Unable to edit this job!\n\nThe database is busy: another workstation is "
                                     "using it. Please try again in a moment.\n\nThe job file was kept as it was: ") +
                          QDir::toNativeSeparators(jobPath));
            return;
        }
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
        const QString said =
            QStringLiteral("Unable to edit this job!\n\nThe database could not store the file. ");
        EXPECT_TRUE(prompt->shown[0].text.startsWith(said)) << prompt->shown[0].text.toStdString();
        EXPECT_GT(prompt->shown[0].text.size(), said.size()) << "the database's own message";
    };

    const int timeout = mod_Quarn_DB::BusyTimeout();
    mod_Quarn_DB::SetBusyTimeout(50);
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    for (const testsupport::LockKind lock : {testsupport::LockKind::Read, testsupport::LockKind::Write}) {
        testsupport::LockHolder other(db.databasePath(), lock);
        ASSERT_TRUE(other.isHeld());
        check("busy");
    }
    mod_Quarn_DB::SetBusyTimeout(timeout);
    EXPECT_EQ(rows("FrameInventory"), 0);

    mod_Quarn_DB::CloseDatabase();
    {
        testsupport::FaultVfs vfs;
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        vfs.arm({testsupport::FaultCall::Write, 1, SQLITE_FULL, true});
        check("full");
        vfs.disarm();
        mod_Quarn_DB::CloseDatabase();
    }
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    EXPECT_EQ(rows("FrameInventory"), 0);

    for (int i = 0; i < 200; ++i)
        addFrame({{QStringLiteral("UPC"), QStringLiteral("U%1").arg(i)},
                  {QStringLiteral("Notes"), QString(300, QLatin1Char('n'))}});
    mod_Quarn_DB::CloseDatabase();
    testsupport::DamageTail(db.databasePath(), 0.25);
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    check("damaged");
}

TEST_F(CommandLineJob, DecliningToCreateAShapeEndsWith3AndLeavesTheFile)
{
    // The real record editor on a job without an outline; No and Cancel alike.
    const QByteArray noOutline = "REQ=FIL\r\nJOB=77\r\nFMFR=Acme\r\nDBL=18\r\n";
    platform::ScopedDialogRunner runner([](QDialog &) { return 0; });
    for (const platform::Answer answer : {platform::Answer::No, platform::Answer::Cancel}) {
        prompt->shown.clear();
        prompt->answers = {answer};
        testsupport::writeFile(jobPath, noOutline);
        app::CommandLine = jobPath;
        EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(3));
        EXPECT_EQ(testsupport::readFile(jobPath), noOutline);
        EXPECT_EQ(rows("FrameInventory"), 0);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Edit Shape"));
    }
}

// Another workstation saves the job's row from its list while the job runs
// (a connection of its own on the file): the row stays as stored there and is
// forgotten, whether the job is discarded or saved, and whether that save
// comes between the import and the record window's read, during the edit or
// while the job is written back. A row nobody else touched goes.
TEST_F(CommandLineJob, ARowAnotherWorkstationSavedDuringTheJobStays)
{
    enum class TheirSave { None, BeforeTheRead, WhileEditing, WhileWritingBack };
    const struct {
        const char *name;
        int result; // the shape editor's
        TheirSave theirs;
    } cases[] = {
        {"discarded", 3, TheirSave::None},
        {"discarded after their save", 3, TheirSave::WhileEditing},
        {"discarded, their save before the read", 3, TheirSave::BeforeTheRead},
        {"saved", 1, TheirSave::None},
        {"saved after their save", 1, TheirSave::WhileEditing},
        {"saved, their save before the read", 1, TheirSave::BeforeTheRead},
        {"their save while the job is written back", 1, TheirSave::WhileWritingBack},
    };
    const QString path = db.databasePath();
    const auto theySave = [&] {
        ASSERT_EQ(
            testsupport::DumpRows(path, QStringLiteral("update FrameInventory set Manufacturer = 'Keeper', "
                                                       "[Style Name] = 'Mine' where ID = %1")
                                            .arg(app::CurrentRecordId)),
            QStringList());
    };
    const auto writeJob = services.writeJob;
    services.editRecord = recordEditorRun;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, job);
        services.findEditId = [&] {
            if (c.theirs == TheirSave::BeforeTheRead)
                theySave();
        };
        records::OpenEyeChoice = [&](records::RecordEditorLink &) {
            if (c.theirs == TheirSave::WhileEditing)
                theySave();
            app::ShapeEditorResult = c.result;
        };
        services.writeJob = [&](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                                const QByteArray &packet, QString &error) {
            if (c.theirs == TheirSave::WhileWritingBack)
                theySave();
            return writeJob(file, asRead, packet, error);
        };
        prompt->shown.clear();
        ASSERT_TRUE(run(jobPath));
        EXPECT_EQ(app::ShapeEditorResult, c.result);
        EXPECT_EQ(testsupport::DumpRows(
                      path, QStringLiteral("select Manufacturer, [Style Name] from FrameInventory")),
                  c.theirs == TheirSave::None ? QStringList() : QStringList{QStringLiteral("Keeper|Mine")});
        EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
        EXPECT_EQ(QFile::exists(jobPath), c.result != 3);
        QStringList titles;
        for (const platform::MessageRequest &m : prompt->shown)
            titles << m.title;
        EXPECT_EQ(titles, QStringList()) << "nothing asked";
        testsupport::DumpRows(path, QStringLiteral("delete from FrameInventory"));
    }
}

namespace
{

// The rows of FrameInventory as "ID|Manufacturer|Notes|marked", read on the
// program's connection.
QStringList frameRows()
{
    QStringList out;
    db::Recordset rs;
    EXPECT_TRUE(rs.open(QStringLiteral("select [ID], [Manufacturer], [Notes], [Data2] from [FrameInventory] "
                                       "order by [ID]")));
    for (bool row = rs.moveFirst(); row; row = rs.moveNext())
        out << QStringList{rs.text(QStringLiteral("ID")), rs.text(QStringLiteral("Manufacturer")),
                           rs.text(QStringLiteral("Notes")),
                           mod_Quarn_DB::HoldsJobRowMark(rs.text(QStringLiteral("Data2")))
                               ? QStringLiteral("marked")
                               : QString()}
                   .join(QLatin1Char('|'));
    return out;
}

// Has the job's import start another workstation's save (`sql`, its
// outcome in `theirSave`) while it holds the database, just before the job
// records its row.
void theySaveWhileTheImportHoldsTheDatabase(inventory::CommandLineJobServices &services, const QString &database,
                                            const QString &sql, std::future<QStringList> &theirSave)
{
    services.importJob = [&theirSave, database, sql, import = services.importJob](const app::NativePath &file) {
        const auto record = mod_Quarn_DB::BeforeJobRowCommit;
        mod_Quarn_DB::BeforeJobRowCommit = [&theirSave, database, sql, record](qint32 id, bool changedElsewhere) {
            if (!theirSave.valid())
                theirSave = testsupport::theySaveMeanwhile(database, sql);
            return record(id, changedElsewhere);
        };
        return import(file);
    };
}

} // namespace

// A whole job (its import, Save Job and Exit through the record editor, the
// write-back and the removal of its row) killed before each call that
// changes a file of the program folder, the job's folder or the settings:
// alone, while another workstation changes the job's row, and while another
// deletes it (the job's save stores it anew). After each kill, with what it
// left in the settings folder (a lock file of the settings left empty too),
// the next job at the station and an import of the same frame: the next job
// holds nobody up (another workstation's save begun while its import holds
// the database is stored), no row bears a job's mark, the frame a user
// stored and a row another workstation changed stay, no row of the killed
// job is left as a frame, and the import finds a row left for it as a frame
// like any other.
// What another workstation does to the job's row meanwhile; each kind runs as
// a test of its own, so that the three share the machine's cores.
enum class OtherWorkstation { None, Changes, Deletes };

class WholeJobKilled : public CommandLineJob, public ::testing::WithParamInterface<OtherWorkstation>
{
};

TEST_P(WholeJobKilled, BeforeEveryFileChange)
{
    const QTemporaryDir jobs;
    const QTemporaryDir signs; // what the other workstation did, outside the watched folders
    const QString path = QDir(jobs.path()).filePath(QStringLiteral("job 1.vca"));
    const QString next = QDir(jobs.path()).filePath(QStringLiteral("next.vca"));
    const QString theirsDone = QDir(signs.path()).filePath(QStringLiteral("theirs"));
    const QString keeper =
        QString::number(addFrame({{QStringLiteral("Manufacturer"), QStringLiteral("Keeper")},
                                  {QStringLiteral("Style Name"), QStringLiteral("Mine")}}));
    mod_Quarn_DB::CloseDatabase();
    pristine = testsupport::readFile(db.databasePath());
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
    testsupport::FileCallFaults faults({jobs.path(), db.folder(), platform::SettingsFolder()});

    using Other = OtherWorkstation;
    const Other other = GetParam();
    // The record editor's command-line run, without its window.
    struct ModelRun {
        const records::RecordModel &model;
        bool saved;
        bool CommandLineDeclined() const { return model.ShapeDeclined; }
        bool CommandLineSaved() const { return saved; }
        bool CommandLineSaveFailed() const { return model.JobSaveFailed; }
        bool CommandLineRowChangedElsewhere() const { return model.RowChangedElsewhere; }
    };
    services.editRecord = [] {
        records::RecordModel model;
        model.OpenFrameRecord();
        const bool saved = model.CommandLineRun();
        return inventory::JobEditOf(ModelRun{model, saved});
    };
    records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
        if (other != Other::None)
            testsupport::FileCallFaults::uncounted([&] {
                EXPECT_EQ(
                    testsupport::DumpRows(
                        db.databasePath(),
                        (other == Other::Deletes
                             ? QStringLiteral("delete from FrameInventory where ID = %1")
                             : QStringLiteral("update FrameInventory set Notes = 'theirs' where ID = %1"))
                            .arg(app::CurrentRecordId)),
                    QStringList());
                testsupport::writeFile(theirsDone, "done");
            });
        record.SetFieldText(records::exchange::Remarks, QStringLiteral("Edited"));
        app::ShapeEditorResult =
            record.StoreJob(QStringLiteral("Save Job and Exit")) == records::JobSave::Stored ? 0 : 3;
    };
    inventory::CommandLineJobServices nextJob = inventory::DefaultJobServices();
    std::future<QStringList> theirSave;
    theySaveWhileTheImportHoldsTheDatabase(
        nextJob, db.databasePath(),
        QStringLiteral("update FrameInventory set [Style Name] = 'Theirs' where ID = %1").arg(keeper), theirSave);
    nextJob.findEditId = [] {};
    nextJob.editRecord = [] {
        app::ShapeEditorResult = 3;
        return inventory::JobEdit::Discarded;
    };
    const auto prepare = [&] {
        mod_Quarn_DB::CloseDatabase();
        QFile::remove(db.databasePath() + QStringLiteral("-journal"));
        testsupport::writeFile(db.databasePath(), pristine);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        testsupport::writeFile(path, job);
        QFile::remove(theirsDone);
    };
    int kills = 0;
    {
        prepare();
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        faults.count();
        ASSERT_TRUE(run(path));
        faults.disarm();
        ASSERT_EQ(app::ShapeEditorResult, 0);
        ASSERT_TRUE(testsupport::readFile(path).contains("Edited"));
        const int calls = faults.calls();
        const QStringList counted = faults.counted();
        ASSERT_GT(calls, 10);
        for (int nth = 1; nth <= calls; ++nth) {
            // Within a run of writes to one file, the first and the last; an
            // open that changes nothing leaves what the next call's kill leaves.
            const QString call = counted.value(nth - 1);
            if ((call.startsWith(QLatin1String("pwrite ")) && counted.value(nth - 2) == call &&
                 counted.value(nth) == call) ||
                call.startsWith(QLatin1String("open (changes nothing) ")))
                continue;
            SCOPED_TRACE("killed before " + QString::number(nth).toStdString() + ": " +
                         counted.value(nth - 1).toStdString());
            prepare();
            EXPECT_EQ(testsupport::RunInChild([&] {
                          if (!mod_Quarn_DB::OpenDatabase())
                              _exit(2);
                          faults.arm({testsupport::FileCall::Change, nth, testsupport::KillProcess});
                          run(path);
                      }),
                      137);
            ++kills;
            ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
            const bool theirs = other == Other::Changes && QFile::exists(theirsDone);
            // The next job at the station, discarded.
            testsupport::writeFile(next, job);
            app::CommandLineJobFile = next;
            theirSave = {};
            ASSERT_TRUE(inventory::EditCommandLineJob(nextJob));
            ASSERT_TRUE(theirSave.valid());
            EXPECT_EQ(theirSave.get(), QStringList());
            EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                            QStringLiteral("select [Style Name] from FrameInventory where ID = %1")
                                                .arg(keeper)),
                      QStringList{QStringLiteral("Theirs")});
            QStringList left = frameRows();
            EXPECT_TRUE(left.removeOne(keeper + QStringLiteral("|Keeper||")));
            if (theirs) {
                ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
                EXPECT_TRUE(left[0].endsWith(QStringLiteral("|theirs|"))) << left[0].toStdString();
            } else {
                EXPECT_EQ(left, QStringList());
            }
            EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
            // An import of the same frame takes a row left as a frame.
            edgerimport::ImportContext context;
            context.CommandLineJobMode = false;
            context.SkippedFiles = nullptr;
            context.NotedFiles = nullptr;
            testsupport::writeFile(next, job);
            const importing::FileResult result = edgerimport::ImportThisQuarnJobFile(next, next, context);
            EXPECT_EQ(result.outcome, theirs ? importing::Outcome::Updated : importing::Outcome::Added);
            EXPECT_EQ(frameRows().size(), 2);
        }
    }
    records::OpenEyeChoice = nullptr;
    mod_Quarn_DB::CloseDatabase();
    std::printf("whole job killed at %d calls\n", kills);
}

INSTANTIATE_TEST_SUITE_P(CommandLineJob, WholeJobKilled,
                         ::testing::Values(OtherWorkstation::None, OtherWorkstation::Changes,
                                           OtherWorkstation::Deletes),
                         [](const ::testing::TestParamInfo<OtherWorkstation> &info) {
                             return std::string(info.param == OtherWorkstation::None      ? "Alone"
                                                : info.param == OtherWorkstation::Changes ? "ChangedElsewhere"
                                                                                          : "DeletedElsewhere");
                         });

// A second job started at the station while the first runs (another process
// on the same folder) removes only rows of jobs that have ended: the first
// job's row stays marked while it runs, and the first job writes its edit
// back from it and removes it at its end.
TEST_F(CommandLineJob, ASecondJobLeavesTheRowOfAJobThatRuns)
{
    const QTemporaryDir signs;
    const QString started = QDir(signs.path()).filePath(QStringLiteral("started"));
    const QString go = QDir(signs.path()).filePath(QStringLiteral("go"));
    const QString second = db.file(QStringLiteral("job 2.vca"));
    const auto waitFor = [](const QString &file) {
        for (int i = 0; i < 2000 && !QFile::exists(file); ++i)
            ::usleep(5000);
        return QFile::exists(file);
    };
    services.editRecord = [&] {
        testsupport::writeFile(started, "1");
        if (!waitFor(go))
            _exit(3);
        app::ShapeEditorResult = 0;
        return inventory::JobEdit::Stored;
    };
    mod_Quarn_DB::CloseDatabase();
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        if (!mod_Quarn_DB::OpenDatabase())
            _exit(2);
        run(jobPath);
        _exit(app::ShapeEditorResult == 0 ? 0 : 4);
    }
    const bool firstStarted = waitFor(started);
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    QStringList whileFirstRuns;
    if (firstStarted) {
        whileFirstRuns = frameRows();
        // The second job, discarded.
        testsupport::writeFile(second, job);
        services.editRecord = [] {
            app::ShapeEditorResult = 3;
            return inventory::JobEdit::Discarded;
        };
        run(second);
    }
    const QStringList afterSecond = frameRows();
    testsupport::writeFile(go, "1");
    int status = -1;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(firstStarted);
    ASSERT_EQ(whileFirstRuns.size(), 1);
    EXPECT_TRUE(whileFirstRuns[0].endsWith(QStringLiteral("|marked")));
    EXPECT_EQ(afterSecond, whileFirstRuns);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The first job wrote its row back, and its end removed it.
    EXPECT_TRUE(testsupport::readFile(jobPath).contains("TRCFMT=1;"));
    EXPECT_NE(testsupport::readFile(jobPath), job);
    EXPECT_EQ(frameRows(), QStringList());
    EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
}

// A job killed in its import leaves an entry for a row never stored, and its
// ID is handed out again: job C imports a row under it while job D's start
// has read the list of unfinished rows and not yet acted on the dead entry
// (the schedule forced at D's look at a running job's lock). D leaves C's
// row as it is, marked, whether the killed job's packet was the same or
// another; C's end removes it.
TEST_F(CommandLineJob, AStartLeavesTheRowOfAJobThatStartedWithIt)
{
    struct Case {
        const char *name;
        QByteArray killedJob;
    };
    const Case cases[] = {
        {"the same packet", job},
        {"another packet", QByteArray(job).replace("FRAM=Nova", "FRAM=Orbit")},
    };
    const QString heldToken = QStringLiteral("running-elsewhere");
    const QString heldLock = platform::SettingsFolder() + QStringLiteral("/.vantrel-job-") + heldToken +
                             QStringLiteral(".lock");
    const auto waitFor = [](const QString &file) {
        for (int i = 0; i < 2000 && !QFile::exists(file); ++i)
            ::usleep(5000);
        return QFile::exists(file);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir signs;
        const auto sign = [&signs](const char *name) { return QDir(signs.path()).filePath(QLatin1String(name)); };
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        mod_Quarn_DB::CloseDatabase();

        // The killed job: its row recorded, then killed before the commit.
        testsupport::writeFile(jobPath, c.killedJob);
        EXPECT_EQ(testsupport::RunInChild([&] {
                      if (!mod_Quarn_DB::OpenDatabase())
                          _exit(2);
                      services.importJob = [import = services.importJob](const app::NativePath &file) {
                          mod_Quarn_DB::BeforeJobRowCommit = [record = mod_Quarn_DB::BeforeJobRowCommit](
                                                                 qint32 id, bool changedElsewhere) {
                              if (record(id, changedElsewhere).cause == platform::SettingsSave::Saved)
                                  _exit(9);
                              return platform::SettingsSave::Refused;
                          };
                          return import(file);
                      };
                      run(jobPath);
                      _exit(3);
                  }),
                  9);
        const QList<inventory::JobRow> killed = inventory::UnfinishedJobRows();
        ASSERT_EQ(killed.size(), 1);
        // Its lock file was swept by a start since. Listed first: a job that
        // runs elsewhere, whose lock D looks at before it gets to the dead
        // entry.
        const QString heldEntry = QStringLiteral("9999:%1::%2:").arg(QLatin1String(QByteArray("E").toHex()), heldToken);
        QFile::remove(platform::SettingsFolder() + QStringLiteral("/.vantrel-job-") + killed[0].runningJob +
                      QStringLiteral(".lock"));
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"),
                              heldEntry + QLatin1Char(';') +
                                  platform::GetSetting(QStringLiteral("UnfinishedJobRows"), QString()));

        // Job C: holds the other job's lock, imports when told, and waits in its editor.
        testsupport::writeFile(jobPath, job);
        const pid_t jobC = ::fork();
        ASSERT_GE(jobC, 0);
        if (jobC == 0) {
            const platform::LockedFile held = platform::LockFile(heldLock);
            testsupport::writeFile(sign("ready"), "1");
            if (!held.isLocked() || !waitFor(sign("import")) || !mod_Quarn_DB::OpenDatabase())
                _exit(2);
            services.editRecord = [&] {
                testsupport::writeFile(sign("editing"), "1");
                if (!waitFor(sign("end")))
                    _exit(4);
                app::ShapeEditorResult = 3;
                return inventory::JobEdit::Discarded;
            };
            run(jobPath);
            _exit(app::ShapeEditorResult);
        }
        const bool ready = waitFor(sign("ready"));
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        QStringList whileCRuns;
        bool cStarted = false;
        if (ready) {
            // Job D's start, looking for the second time at the running
            // job's lock (the first is the sweep of lock files): counted once
            // with C waiting, then run with C's import at that moment.
            const QString listed = platform::GetSetting(QStringLiteral("UnfinishedJobRows"), QString());
            testsupport::FileCallFaults faults({platform::SettingsFolder()});
            faults.count(testsupport::FileCall::Lock);
            inventory::RemoveUnfinishedJobRows();
            const QStringList counted = faults.counted();
            faults.disarm();
            platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), listed);
            const QString look = QStringLiteral("flock .vantrel-job-") + heldToken + QStringLiteral(".lock");
            const qsizetype first = counted.indexOf(look);
            const qsizetype second = first < 0 ? -1 : counted.indexOf(look, first + 1);
            EXPECT_GE(second, 0) << counted.join(QLatin1Char(' ')).toStdString();
            if (second >= 0) {
                faults.arm({testsupport::FileCall::Lock, int(second) + 1, 0, false, [&] {
                                testsupport::writeFile(sign("import"), "1");
                                cStarted = waitFor(sign("editing"));
                            }});
                inventory::RemoveUnfinishedJobRows();
                faults.disarm();
                EXPECT_TRUE(faults.fired());
                whileCRuns = frameRows();
            }
        }
        testsupport::writeFile(sign("import"), "1");
        testsupport::writeFile(sign("end"), "1");
        int status = -1;
        ASSERT_EQ(::waitpid(jobC, &status, 0), jobC);
        ASSERT_TRUE(ready);
        ASSERT_TRUE(cStarted);
        // C's row, under the killed job's ID, still marked.
        EXPECT_EQ(whileCRuns.size(), 1);
        EXPECT_TRUE(whileCRuns.value(0).startsWith(QString::number(killed[0].id) + QLatin1Char('|')) &&
                    whileCRuns.value(0).endsWith(QStringLiteral("|marked")))
            << whileCRuns.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        EXPECT_EQ(frameRows(), QStringList());
        const QList<inventory::JobRow> left = inventory::UnfinishedJobRows();
        EXPECT_TRUE(std::none_of(left.cbegin(), left.cend(),
                                 [&](const inventory::JobRow &row) { return row.id == killed[0].id; }));
        QFile::remove(heldLock);
    }
}

// Retry after "Export Errors" writes the packet of the row as the job's save
// left it: a change another workstation stores meanwhile is not sent.
TEST_F(CommandLineJob, RetryWritesWhatTheJobsSaveStored)
{
    const auto write = services.writeJob;
    int tries = 0;
    QByteArray firstTry;
    services.writeJob = [&](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                            const QByteArray &packet, QString &error) {
        if (++tries > 1)
            return write(file, asRead, packet, error);
        firstTry = packet;
        EXPECT_EQ(
            testsupport::DumpRows(db.databasePath(),
                                  QStringLiteral("update FrameInventory set Remarks = 'B-EDIT' where ID = %1")
                                      .arg(app::CurrentRecordId)),
            QStringList());
        error = QStringLiteral("No space left on device");
        return mod_Quarn_DB::WriteBack::Failed;
    };
    prompt->answers = {platform::Answer::Retry};
    ASSERT_TRUE(run(jobPath));
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(app::ShapeEditorResult, 1);
    const QByteArray written = testsupport::readFile(jobPath);
    EXPECT_EQ(written, firstTry);
    EXPECT_FALSE(written.contains("B-EDIT")) << written.toStdString();
    // The row holds the other workstation's change: it stays.
    EXPECT_EQ(testsupport::DumpRows(db.databasePath(), QStringLiteral("select Remarks from FrameInventory")),
              QStringList{QStringLiteral("B-EDIT")});
}

// A discarded job whose file the system will not let go is kept, and the
// user is told which file and why; the job still ends with 3.
TEST_F(CommandLineJob, ADiscardedJobThatCannotBeDeletedIsSaid)
{
    editorResult = 3;
    const QTemporaryDir jobs;
    const QString path = testsupport::writeFile(QDir(jobs.path()).filePath(QStringLiteral("job 1.vca")), job);
    for (const int error : {EROFS, EIO, EACCES}) {
        SCOPED_TRACE(std::strerror(error));
        testsupport::writeFile(path, job);
        prompt->shown.clear();
        testsupport::FileCallFaults faults({jobs.path()});
        faults.arm({testsupport::FileCall::Change, 1, error, true});
        ASSERT_TRUE(run(path));
        faults.disarm();
        EXPECT_EQ(app::ShapeEditorResult, 3);
        EXPECT_EQ(testsupport::readFile(path), job);
        EXPECT_EQ(testsupport::fileNamesIn(jobs.path()), QList<QByteArray>{"job 1.vca"});
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Export Errors"));
        EXPECT_TRUE(prompt->shown[0].text.contains(QDir::toNativeSeparators(path)));
        EXPECT_TRUE(prompt->shown[0].text.contains(QString::fromLocal8Bit(std::strerror(error))))
            << prompt->shown[0].text.toStdString();
    }
}

namespace
{

// The list of unfinished rows as the settings file holds it (what a run
// killed now leaves the next job), not as this process may still cache it.
QSet<qint32> listedInSettingsFile()
{
    const QTemporaryDir copy;
    const QString path = QDir(copy.path()).filePath(QStringLiteral("copy.ini"));
    QFile::copy(QDir(platform::SettingsFolder()).filePath(QStringLiteral("Vantrel.ini")), path);
    QSet<qint32> ids;
    for (const QString &entry : QSettings(path, QSettings::IniFormat)
                                    .value(QStringLiteral("Properties/UnfinishedJobRows"))
                                    .toString()
                                    .split(QLatin1Char(';'), Qt::SkipEmptyParts))
        ids << entry.section(QLatin1Char(':'), 0, 0).toInt();
    return ids;
}

} // namespace

// A settings folder whose files cannot be written (a full disk) at a commit
// of the job's row: the commit is not made, and the user is told once,
// naming the file refused, the edit staying for a save once the disk is
// mended; at no moment does a row bear the job's mark without the settings
// file naming it, and the next job leaves nothing behind.
TEST_F(CommandLineJob, ASettingsFileThatCannotBeWrittenStopsTheJobsCommit)
{
    enum class Road { Import, Save, SaveGivenUp, StoredAnew };
    struct Case {
        const char *name;
        Road road;
        const char *command;
    };
    const Case cases[] = {
        {"the import", Road::Import, ""},
        {"Save Job and Exit, then again", Road::Save, "Save Job and Exit"},
        {"Save Job and Exit, given up", Road::SaveGivenUp, "Save Job and Exit"},
        {"Save Frame Exit of a row deleted elsewhere, then again", Road::StoredAnew, "Save Frame Exit"},
    };
    const QTemporaryDir jobs;
    const QString path = QDir(jobs.path()).filePath(QStringLiteral("job 1.vca"));
    const auto marked = [&] {
        QSet<qint32> ids;
        for (const QString &row : testsupport::DumpRows(
                 db.databasePath(),
                 QStringLiteral("select ID from FrameInventory where Data2 like '%JOBROW=%'")))
            ids << row.toInt();
        return ids;
    };
    const auto everyMarkedRowListed = [&] {
        const QSet<qint32> listed = listedInSettingsFile();
        // This process reads the list the file holds.
        QSet<qint32> read;
        for (const inventory::JobRow &row : inventory::UnfinishedJobRows())
            read << row.id;
        EXPECT_EQ(read, listed);
        for (const qint32 id : marked())
            EXPECT_TRUE(listed.contains(id)) << "row " << id << " bears the mark, unlisted";
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.editRecord = recordEditorRun;
        testsupport::writeFile(path, job);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        prompt->shown.clear();
        testsupport::FileCallFaults faults({platform::SettingsFolder()});
        const testsupport::FileFault full{testsupport::FileCall::Change, 1, ENOSPC, true};
        std::optional<records::JobSave> faulted;
        records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
            const QString id = app::CurrentRecordId;
            if (c.road == Road::StoredAnew) {
                EXPECT_EQ(
                    testsupport::DumpRows(db.databasePath(),
                                          QStringLiteral("delete from FrameInventory where ID = %1").arg(id)),
                    QStringList());
            }
            record.SetFieldText(records::exchange::Manufacturer, QStringLiteral("Edited"));
            faults.arm(full);
            faulted = record.StoreJob(QString::fromLatin1(c.command));
            EXPECT_TRUE(faults.fired());
            // Nothing stored, the edit still on screen.
            EXPECT_EQ(
                testsupport::DumpRows(db.databasePath(), QStringLiteral("select count(*) from FrameInventory "
                                                                        "where Manufacturer = 'Edited'")),
                QStringList{QStringLiteral("0")});
            EXPECT_EQ(record.FieldText(records::exchange::Manufacturer), QStringLiteral("Edited"));
            everyMarkedRowListed();
            app::ShapeEditorResult = 3;
            if (c.road == Road::SaveGivenUp)
                return;
            faults.disarm();
            if (record.StoreJob(QString::fromLatin1(c.command)) == records::JobSave::Stored)
                app::ShapeEditorResult = 0;
        };
        // Armed once the job holds its lock: a job that cannot make its lock
        // does not start at all.
        const auto import = services.importJob;
        services.importJob = [&](const app::NativePath &file) {
            if (c.road == Road::Import)
                faults.arm(full);
            return import(file);
        };
        ASSERT_TRUE(run(path));
        services.importJob = import;
        faults.disarm();
        everyMarkedRowListed();

        ASSERT_FALSE(prompt->shown.empty());
        EXPECT_EQ(prompt->shown.size(), 1u) << "one box for one failure";
        const platform::MessageRequest &told = prompt->shown[0];
        EXPECT_FALSE(told.text.contains(QStringLiteral("Missing Data")));
        // The first file the record opens there, the list's lock, is
        // refused: named, with its cause.
        EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(platform::SettingsFolder()) +
                                       QStringLiteral("/.vantrel-unfinished-rows.lock\nThe disk that holds the "
                                                      "folder is full.")))
            << told.text.toStdString();
        if (c.road == Road::Import) {
            EXPECT_EQ(told.title, QStringLiteral("Import Failed"));
            EXPECT_FALSE(faulted.has_value()) << "no edit of a job not stored";
            EXPECT_EQ(app::ShapeEditorResult, 3);
            EXPECT_EQ(testsupport::readFile(path), job);
            EXPECT_EQ(rows("FrameInventory"), 0);
            continue;
        }
        EXPECT_EQ(told.title, QStringLiteral("Disk Error"));
        EXPECT_TRUE(told.text.contains(QString::fromLatin1(c.command))) << "pressed again";
        ASSERT_TRUE(faulted.has_value());
        EXPECT_EQ(*faulted, records::JobSave::Kept);
        if (c.road == Road::SaveGivenUp) {
            EXPECT_EQ(app::ShapeEditorResult, 3);
            EXPECT_EQ(testsupport::readFile(path), job);
        } else {
            // Saved again once the disk took it: the edit went back.
            EXPECT_EQ(app::ShapeEditorResult, 0);
            EXPECT_TRUE(testsupport::readFile(path).contains("FMFR=Edited\r\n"));
        }
        // The next job at the station leaves no row of this one.
        testsupport::writeFile(path, job);
        services.editRecord = [] {
            app::ShapeEditorResult = 3;
            return inventory::JobEdit::Discarded;
        };
        ASSERT_TRUE(run(path));
        EXPECT_EQ(rows("FrameInventory"), 0);
        EXPECT_TRUE(listedInSettingsFile().isEmpty());
    }
    records::OpenEyeChoice = nullptr;
}

// A job over the settings' lock file left empty by a process that ended
// (killed between its creation and its write) records its row without
// waiting for it: another workstation's save, begun while the job's import
// holds the database, is stored, as the program waits for a lock.
TEST_F(CommandLineJob, ASettingsLockLeftEmptyHoldsNoOtherWorkstation)
{
    const qlonglong keeper = addFrame({{QStringLiteral("Manufacturer"), QStringLiteral("Keeper")}});
    testsupport::writeFile(platform::SettingsFile() + QStringLiteral(".lock"), QByteArray());
    std::future<QStringList> theirs;
    theySaveWhileTheImportHoldsTheDatabase(
        services, db.databasePath(),
        QStringLiteral("update FrameInventory set Notes = 'theirs' where ID = %1").arg(keeper), theirs);
    editorResult = 3;
    ASSERT_TRUE(run(jobPath));
    ASSERT_TRUE(theirs.valid());
    EXPECT_EQ(theirs.get(), QStringList());
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_EQ(frameRows(), QStringList{QString::number(keeper) + QStringLiteral("|Keeper|theirs|")});
    EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
}

// Two program folders (two databases) that share one settings folder: the row
// of a job of A that its process could not remove is left to A by B's jobs,
// even where B holds a frame under the same ID and job number, and A's next
// job removes it.
TEST_F(CommandLineJob, ProgramFoldersSharingTheSettingsRemoveOnlyTheirOwnJobRows)
{
    const auto removeRow = services.deleteRow;
    services.deleteRow = [](const QString &) { return false; };
    editorResult = 3;
    ASSERT_TRUE(run(jobPath));
    const QList<inventory::JobRow> left = inventory::UnfinishedJobRows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(QFileInfo(left[0].database).canonicalFilePath(), QFileInfo(db.databasePath()).canonicalFilePath());
    ASSERT_EQ(frameRows().size(), 1);
    EXPECT_TRUE(frameRows()[0].endsWith(QStringLiteral("|marked")));
    services.deleteRow = removeRow;
    {
        const testsupport::TestDatabase b;
        ASSERT_TRUE(b.isOpen());
        ASSERT_EQ(addFrame({{QStringLiteral("Manufacturer"), QStringLiteral("B's own")},
                            {QStringLiteral("JOB"), left[0].job}}),
                  left[0].id);
        const QString frames = QStringLiteral("select * from FrameInventory");
        const QStringList before = testsupport::DumpRows(b.databasePath(), frames);
        const QString jobInB = b.file(QStringLiteral("job b.vca"));
        testsupport::writeFile(jobInB, job);
        ASSERT_TRUE(run(jobInB));
        EXPECT_EQ(testsupport::DumpRows(b.databasePath(), frames), before);
        const QList<inventory::JobRow> listed = inventory::UnfinishedJobRows();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed[0].id, left[0].id);
    }
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    testsupport::writeFile(jobPath, job);
    ASSERT_TRUE(run(jobPath));
    EXPECT_EQ(frameRows(), QStringList());
    EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
}

// Another job's start that looks at a job's lock file between its creation
// and its lock takes it for one left behind, and removes it: the job makes
// and locks it anew, so that a start while it runs sees it running and
// leaves its row.
TEST_F(CommandLineJob, AJobsLockTakenAwayAsItIsMadeIsMadeAnew)
{
    editorResult = 3;
    testsupport::FileCallFaults faults({platform::SettingsFolder()});
    faults.count(testsupport::FileCall::Lock);
    ASSERT_TRUE(run(jobPath));
    faults.disarm();
    const QStringList counted = faults.counted();
    const auto created = std::find_if(counted.cbegin(), counted.cend(), [](const QString &call) {
                             return call.startsWith(QLatin1String("flock .vantrel-job-"));
                         }) -
                         counted.cbegin();
    ASSERT_LT(created, counted.size()) << counted.join(QLatin1Char(' ')).toStdString();

    testsupport::writeFile(jobPath, job);
    QStringList whileItRuns;
    // Another job's start, a process of its own.
    const auto anotherStart = [] {
        EXPECT_EQ(testsupport::RunInChild([] { inventory::RemoveUnfinishedJobRows(); }), 0);
    };
    services.editRecord = [&] {
        anotherStart();
        whileItRuns = frameRows();
        app::ShapeEditorResult = 3;
        return inventory::JobEdit::Discarded;
    };
    faults.arm({testsupport::FileCall::Lock, int(created) + 1, 0, false, anotherStart});
    ASSERT_TRUE(run(jobPath));
    faults.disarm();
    EXPECT_TRUE(faults.fired());
    ASSERT_EQ(whileItRuns.size(), 1);
    EXPECT_TRUE(whileItRuns[0].endsWith(QStringLiteral("|marked"))) << whileItRuns[0].toStdString();
    EXPECT_EQ(frameRows(), QStringList());
    EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
}

// Over NFS, where flock() is a whole-file fcntl() lock of the process, a job
// records its row, and its lock holds while it runs: after its own start
// looked at every job's lock file, and after another start did, another
// process finds it held and the row stays marked; the job's end removes it.
TEST_F(CommandLineJob, AJobsLockHoldsOverNfs)
{
    const testsupport::FlockAsOverNfs nfs(platform::SettingsFolder());
    std::vector<testsupport::LockSeen> seen;
    QStringList whileItRuns;
    services.editRecord = [&] {
        const QList<inventory::JobRow> rows = inventory::UnfinishedJobRows();
        const QString lock = rows.isEmpty() ? QString()
                                            : platform::SettingsFolder() + QStringLiteral("/.vantrel-job-") +
                                                  rows[0].runningJob + QStringLiteral(".lock");
        seen.push_back(testsupport::LockSeenByAnotherProcess(lock));
        EXPECT_EQ(testsupport::RunInChild([] { inventory::RemoveUnfinishedJobRows(); }), 0);
        seen.push_back(testsupport::LockSeenByAnotherProcess(lock));
        whileItRuns = frameRows();
        app::ShapeEditorResult = 3;
        return inventory::JobEdit::Discarded;
    };
    ASSERT_TRUE(run(jobPath));
    EXPECT_TRUE(prompt->shown.empty()) << prompt->shown.front().text.toStdString();
    EXPECT_EQ(seen, (std::vector{testsupport::LockSeen::Held, testsupport::LockSeen::Held}));
    ASSERT_EQ(whileItRuns.size(), 1);
    EXPECT_TRUE(whileItRuns[0].endsWith(QStringLiteral("|marked"))) << whileItRuns[0].toStdString();
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_FALSE(QFile::exists(jobPath));
    EXPECT_EQ(frameRows(), QStringList());
    EXPECT_TRUE(listedInSettingsFile().isEmpty());
}

// The lock of the list of unfinished rows that cannot be taken (no lock
// service over NFS) stops the change it guards: the import's commit is not
// made, the job ends with 3 and its file stays as it was sent.
TEST_F(CommandLineJob, AListLockThatFailsStopsTheJobsCommit)
{
    editorResult = 3;
    inventory::RemoveUnfinishedJobRows(); // lock files left behind go now, not in the counted run
    testsupport::FileCallFaults faults({platform::SettingsFolder()});
    faults.count(testsupport::FileCall::Lock);
    ASSERT_TRUE(run(jobPath));
    faults.disarm();
    const QStringList counted = faults.counted();
    const qsizetype guard = counted.indexOf(QStringLiteral("flock .vantrel-unfinished-rows.lock"));
    ASSERT_GE(guard, 0) << counted.join(QLatin1Char(' ')).toStdString();
    ASSERT_EQ(edits, 1);

    testsupport::writeFile(jobPath, job);
    faults.arm({testsupport::FileCall::Lock, int(guard) + 1, ENOLCK});
    ASSERT_TRUE(run(jobPath));
    faults.disarm();
    EXPECT_TRUE(faults.fired());
    EXPECT_EQ(edits, 1) << "no edit of a job not stored";
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
    // The cause it has: the list's lock, not the disk.
    EXPECT_TRUE(prompt->shown[0].text.contains(
        QDir::toNativeSeparators(platform::SettingsFolder() + QStringLiteral("/.vantrel-unfinished-rows.lock")) +
        QStringLiteral("\nThe system refused the lock.")))
        << prompt->shown[0].text.toStdString();
    EXPECT_FALSE(prompt->shown[0].text.contains(QStringLiteral("full"))) << prompt->shown[0].text.toStdString();
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_EQ(testsupport::readFile(jobPath), job);
    EXPECT_EQ(frameRows(), QStringList());
    EXPECT_TRUE(listedInSettingsFile().isEmpty());
}

// A job whose own lock file cannot be made (no descriptors, no room, no
// access) or locked would run where every other start takes it for ended:
// it does not start. It says why, naming the lock file, stores no row, keeps
// its file as sent and ends with 3. Each case runs in a process of its own,
// as a job does.
TEST_F(CommandLineJob, AJobWhoseLockCannotBeTakenDoesNotStart)
{
    struct Case {
        const char *name;
        testsupport::FileCall call;
        const char *callName;
        int error;
        const char *cause;
    };
    const Case cases[] = {
        {"no descriptors", testsupport::FileCall::Change, "open .vantrel-job-", EMFILE, "Too many files are open."},
        {"no room", testsupport::FileCall::Change, "open .vantrel-job-", ENOSPC,
         "The disk that holds the folder is full."},
        {"no access", testsupport::FileCall::Change, "open .vantrel-job-", EACCES,
         "The program may not make or open files in that folder."},
        {"lock refused", testsupport::FileCall::Lock, "flock .vantrel-job-", ENOLCK, "The system refused the lock."},
    };
    const QTemporaryDir reports;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        testsupport::writeFile(jobPath, job);
        editorResult = 3;
        testsupport::FileCallFaults faults({platform::SettingsFolder()});
        faults.count(c.call);
        ASSERT_TRUE(run(jobPath));
        faults.disarm();
        const QStringList counted = faults.counted();
        const auto at = std::find_if(counted.cbegin(), counted.cend(), [&](const QString &call) {
                            return call.startsWith(QLatin1String(c.callName));
                        }) -
                        counted.cbegin();
        ASSERT_LT(at, counted.size()) << counted.join(QLatin1Char(' ')).toStdString();

        testsupport::writeFile(jobPath, job);
        const QString report = QDir(reports.path()).filePath(QLatin1String(c.name));
        QStringList whileItRan;
        bool edited = false;
        services.editRecord = [&] {
            edited = true;
            // Another job's start meanwhile.
            EXPECT_EQ(testsupport::RunInChild([] { inventory::RemoveUnfinishedJobRows(); }), 0);
            whileItRan = frameRows();
            app::ShapeEditorResult = 1;
            return inventory::JobEdit::Stored;
        };
        ASSERT_EQ(testsupport::RunInChild([&] {
                      prompt->shown.clear();
                      faults.arm({c.call, int(at) + 1, c.error});
                      run(jobPath);
                      faults.disarm();
                      QStringList lines{QStringLiteral("result %1").arg(app::ShapeEditorResult),
                                        edited ? QStringLiteral("edited, rows meanwhile: ") +
                                                     whileItRan.join(QLatin1Char(' '))
                                               : QStringLiteral("not edited")};
                      for (const platform::MessageRequest &box : prompt->shown)
                          lines << box.title + QStringLiteral(": ") + box.text;
                      testsupport::writeFile(report, lines.join(QLatin1Char('\n')).toUtf8());
                  }),
                  0);
        const QStringList lines = QString::fromUtf8(testsupport::readFile(report)).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], QStringLiteral("result 3"));
        EXPECT_EQ(lines[1], QStringLiteral("not edited"));
        const QString told = lines.mid(2).join(QLatin1Char('\n'));
        EXPECT_TRUE(told.startsWith(QStringLiteral("Job Not Started: Unable to edit this job!\n\nThe job cannot start: "
                                                   "its lock file")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(
            QDir::toNativeSeparators(platform::SettingsFolder() + QStringLiteral("/.vantrel-job-"))))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.cause))) << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral("The job file was kept as it was: ") +
                                  QDir::toNativeSeparators(jobPath)))
            << told.toStdString();
        EXPECT_EQ(testsupport::readFile(jobPath), job);
        EXPECT_EQ(frameRows(), QStringList());
        EXPECT_TRUE(listedInSettingsFile().isEmpty());
        services.editRecord = [this] {
            ++edits;
            app::ShapeEditorResult = editorResult;
            return inventory::JobEdit::Discarded;
        };
    }
}

// A start that cannot look at a running job's lock (the lock refused to it)
// cannot tell that job ended: it leaves the job's row, which the job's own
// end removes.
TEST_F(CommandLineJob, AStartThatCannotLookAtAJobsLockLeavesItsRow)
{
    QStringList whileItRuns;
    services.editRecord = [&] {
        const QList<inventory::JobRow> rows = inventory::UnfinishedJobRows();
        EXPECT_EQ(rows.size(), 1);
        const QString look = QStringLiteral("flock .vantrel-job-") + rows.value(0).runningJob +
                             QStringLiteral(".lock");
        // Another job's start: its second look at the lock (the first is the
        // sweep of lock files) is refused.
        EXPECT_EQ(testsupport::RunInChild([&] {
                      testsupport::FileCallFaults faults({platform::SettingsFolder()});
                      faults.count(testsupport::FileCall::Lock);
                      inventory::RemoveUnfinishedJobRows();
                      const QStringList counted = faults.counted();
                      const qsizetype first = counted.indexOf(look);
                      const qsizetype second = first < 0 ? -1 : counted.indexOf(look, first + 1);
                      if (second < 0)
                          _exit(5);
                      faults.arm({testsupport::FileCall::Lock, int(second) + 1, ENOLCK});
                      inventory::RemoveUnfinishedJobRows();
                      _exit(faults.fired() ? 0 : 6);
                  }),
                  0);
        whileItRuns = frameRows();
        app::ShapeEditorResult = 3;
        return inventory::JobEdit::Discarded;
    };
    ASSERT_TRUE(run(jobPath));
    ASSERT_EQ(whileItRuns.size(), 1);
    EXPECT_TRUE(whileItRuns[0].endsWith(QStringLiteral("|marked"))) << whileItRuns[0].toStdString();
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_EQ(frameRows(), QStringList());
    EXPECT_TRUE(inventory::UnfinishedJobRows().isEmpty());
}

// A job under a settings folder whose disk takes no more bytes: the main
// window's start stores the search field it chose without a word (the user
// changed nothing), and the job's row, which cannot be recorded, is told
// once, with the cause the settings store gives.
TEST_F(CommandLineJob, AJobUnderAFullSettingsDiskIsToldOnce)
{
    const testsupport::DiskFullIn full(platform::SettingsFolder());
    frmFrameInventory::adjustJobServices = [this](inventory::CommandLineJobServices &s) {
        s.editRecord = services.editRecord;
    };
    app::CommandLine = jobPath;
    EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(3));
    frmFrameInventory::adjustJobServices = nullptr;
    EXPECT_EQ(edits, 0);
    QStringList titles;
    for (const platform::MessageRequest &box : prompt->shown)
        titles << box.title;
    ASSERT_EQ(prompt->shown.size(), 1u) << titles.join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
    EXPECT_TRUE(prompt->shown[0].text.contains(platform::SettingsNotSavedText(platform::LastSettingsSave())))
        << prompt->shown[0].text.toStdString();
    EXPECT_EQ(testsupport::readFile(jobPath), job);
    EXPECT_EQ(rows("FrameInventory"), 0);
}

// The list of unfinished rows is changed as the settings file holds it under
// its lock: another job's entry is kept, though its write left the file with
// the size and time it had when this process last read it (a coarse clock).
TEST_F(CommandLineJob, AnotherJobsEntryIsKeptWhateverTheFilesSizeAndTime)
{
    const auto row = [](qint32 id, const char *token) {
        return inventory::JobRow{id, QStringLiteral("JOB"), {}, QLatin1String(token), app::DatabasePath};
    };
    testsupport::writeFile(platform::SettingsFile(), "[Properties]\n");
    inventory::RememberUnfinishedJobRow(row(1001, "aaaa"));
    ASSERT_EQ(inventory::UnfinishedJobRows().size(), 1);
    const testsupport::FileStamp before(platform::SettingsFile());
    // Another job: the first one's entry gone, its own in its place.
    ASSERT_EQ(testsupport::RunInChild([] {
                  QString list = platform::GetSetting(QStringLiteral("UnfinishedJobRows"), QString());
                  list.replace(QStringLiteral("1001:"), QStringLiteral("1002:"))
                      .replace(QStringLiteral(":aaaa:"), QStringLiteral(":bbbb:"));
                  _exit(platform::SaveSettingUntold(QStringLiteral("UnfinishedJobRows"), list) ? 0 : 1);
              }),
              0);
    ASSERT_TRUE(before.sameAsNow());
    inventory::RememberUnfinishedJobRow(row(1003, "cccc"));
    QStringList listed;
    for (const inventory::JobRow &left : inventory::UnfinishedJobRows())
        listed << QString::number(left.id) + QLatin1Char(':') + left.runningJob;
    EXPECT_EQ(listed, (QStringList{QStringLiteral("1002:bbbb"), QStringLiteral("1003:cccc")}));
    EXPECT_EQ(listedInSettingsFile(), (QSet<qint32>{1002, 1003}));
}

// Another process holds the lock of the list of unfinished rows (a job
// stopped in its commit, or any holder): the job waits for it a few seconds
// at most, and never while it holds the database. Let go during the wait, the
// job runs as usual; held all along, the job ends as one whose row could not
// be recorded: told once, naming the lock file, its file kept as sent and
// nothing stored. At every try of the lock while the other holds it, another
// workstation could write the database (the schedule forced at each try).
TEST_F(CommandLineJob, AJobWaitsForTheListsLockHoldingNoDatabase)
{
    const QString rowsLock = platform::SettingsFolder() + QStringLiteral("/.vantrel-unfinished-rows.lock");
    const QString database = db.databasePath();
    const struct {
        const char *name;
        int letGoAtTry; // 0: held all along
    } cases[] = {{"let go during the wait", 3}, {"held all along", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, job);
        prompt->shown.clear();
        edits = 0;
        // The holder: another process, holding the lock until told.
        int held[2], letGo[2];
        ASSERT_EQ(::pipe(held), 0);
        ASSERT_EQ(::pipe(letGo), 0);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            const platform::LockedFile lock = platform::LockFile(rowsLock);
            char sign = lock.isLocked() ? 'y' : 'n';
            if (::write(held[1], &sign, 1) != 1 || ::read(letGo[0], &sign, 1) < 0)
                _exit(1);
            _exit(0);
        }
        char sign = 0;
        ASSERT_EQ(::read(held[0], &sign, 1), 1);
        ASSERT_EQ(sign, 'y');
        bool holding = true;
        const auto release = [&] {
            if (!holding)
                return;
            holding = false;
            char go = 'g';
            EXPECT_EQ(::write(letGo[1], &go, 1), 1);
            int status = -1;
            EXPECT_EQ(::waitpid(holder, &status, 0), holder);
        };
        int tries = 0;
        QStringList heldDatabase;
        testsupport::FileCallFaults faults({platform::SettingsFolder()});
        faults.arm({testsupport::FileCall::Lock, 1, 0, true, [&] {
                        if (!holding || faults.counted().last() != QStringLiteral("flock .vantrel-unfinished-rows.lock"))
                            return;
                        ++tries;
                        const QStringList written = testsupport::DumpRows(
                            database, QStringLiteral("update FrameInventory set Notes = Notes where 0"));
                        if (!written.isEmpty()) {
                            heldDatabase << written;
                            release(); // the job would wait for ever
                        } else if (tries == c.letGoAtTry) {
                            release();
                        }
                    }});
        ASSERT_TRUE(run(jobPath));
        faults.disarm();
        release();
        ::close(held[0]), ::close(held[1]), ::close(letGo[0]), ::close(letGo[1]);

        EXPECT_EQ(heldDatabase, QStringList());
        EXPECT_GE(tries, c.letGoAtTry);
        EXPECT_EQ(frameRows(), QStringList());
        if (c.letGoAtTry != 0) {
            EXPECT_TRUE(prompt->shown.empty());
            EXPECT_EQ(edits, 1);
            EXPECT_EQ(app::ShapeEditorResult, 1);
            EXPECT_NE(testsupport::readFile(jobPath), job);
            continue;
        }
        EXPECT_EQ(edits, 0);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
        EXPECT_TRUE(prompt->shown[0].text.contains(QDir::toNativeSeparators(rowsLock) +
                                                   QStringLiteral("\nAnother process held it.")))
            << prompt->shown[0].text.toStdString();
        EXPECT_EQ(app::ShapeEditorResult, 3);
        EXPECT_EQ(testsupport::readFile(jobPath), job);
        EXPECT_TRUE(listedInSettingsFile().isEmpty());
    }
}

namespace
{

// Another process that takes a lock file of the settings folder when told
// (with flock(), as a job or a settings write of another program does) and
// lets it go when told.
class LockHolderProcess
{
public:
    explicit LockHolderProcess(const QString &path)
    {
        if (::pipe(m_ask) != 0 || ::pipe(m_answer) != 0)
            return;
        m_child = ::fork();
        if (m_child != 0)
            return;
        platform::LockedFile lock;
        for (char ask = 0; ::read(m_ask[0], &ask, 1) == 1 && ask != 'q';) {
            if (ask == 't')
                lock = platform::LockFile(path, std::chrono::steady_clock::now());
            else
                lock = platform::LockedFile();
            const char done = ask == 't' && !lock.isLocked() ? 'n' : 'y';
            if (::write(m_answer[1], &done, 1) != 1)
                break;
        }
        _exit(0);
    }
    ~LockHolderProcess()
    {
        if (m_child > 0) {
            const char quit = 'q';
            EXPECT_EQ(::write(m_ask[1], &quit, 1), 1);
            int status = -1;
            ::waitpid(m_child, &status, 0);
        }
        for (const int fd : {m_ask[0], m_ask[1], m_answer[0], m_answer[1]})
            if (fd >= 0)
                ::close(fd);
    }
    LockHolderProcess(const LockHolderProcess &) = delete;
    LockHolderProcess &operator=(const LockHolderProcess &) = delete;
    // Takes the lock at once: false when it could not.
    bool take() { return m_holds = tell('t'); }
    void letGo()
    {
        if (m_holds)
            tell('g');
        m_holds = false;
    }
    bool holds() const { return m_holds; }

private:
    bool tell(char ask)
    {
        char done = 0;
        return m_child > 0 && ::write(m_ask[1], &ask, 1) == 1 && ::read(m_answer[0], &done, 1) == 1 && done == 'y';
    }
    int m_ask[2] = {-1, -1};
    int m_answer[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_holds = false;
};

} // namespace

// The import made again after its record found the list of unfinished rows
// locked for a moment, under each I/O fault of the database from that record
// to the end of the import made again: the job file is the edit or as it was
// sent, the database stays whole, every row that bears the job's mark is
// remembered, and one box at most says why.
TEST_F(CommandLineJob, AnImportMadeAgainUnderEveryDatabaseFault)
{
    const QTemporaryDir jobs;
    const QString path = testsupport::writeFile(QDir(jobs.path()).filePath(QStringLiteral("job 1.vca")), job);
    const QString rowsLock = platform::SettingsFolder() + QStringLiteral("/.vantrel-unfinished-rows.lock");
    mod_Quarn_DB::CloseDatabase();
    pristine = testsupport::readFile(db.databasePath());
    testsupport::FaultVfs vfs;
    int records = 0, imports = 0, from = 0, to = 0;
    services.importJob = [&, import = services.importJob](const app::NativePath &file) {
        const auto record = mod_Quarn_DB::BeforeJobRowCommit;
        mod_Quarn_DB::BeforeJobRowCommit = [&](qint32 id, bool changedElsewhere) {
            if (++records > 1)
                return record(id, changedElsewhere);
            // Another holder of the list's lock at the first record.
            from = vfs.calls();
            const platform::LockedFile other = platform::LockFile(rowsLock);
            return record(id, changedElsewhere);
        };
        const importing::FileResult result = import(file);
        mod_Quarn_DB::BeforeJobRowCommit = record;
        if (++imports == 2)
            to = vfs.calls();
        return result;
    };
    const auto prepare = [&] {
        startOver(path);
        prompt->shown.clear();
        records = imports = 0;
    };
    const auto operation = [&] { return run(path) && app::ShapeEditorResult != 3; };
    const struct {
        testsupport::FaultCall call;
        int code;
    } kinds[] = {{testsupport::FaultCall::Read, SQLITE_IOERR},  {testsupport::FaultCall::Write, SQLITE_IOERR},
                 {testsupport::FaultCall::Write, SQLITE_FULL},  {testsupport::FaultCall::Sync, SQLITE_IOERR},
                 {testsupport::FaultCall::Lock, SQLITE_IOERR},  {testsupport::FaultCall::Open, SQLITE_IOERR}};
    int runs = 0;
    for (const auto &kind : kinds) {
        prepare();
        vfs.count(kind.call);
        ASSERT_TRUE(operation());
        vfs.disarm();
        ASSERT_EQ(imports, 2);
        EXPECT_TRUE(prompt->shown.empty());
        const int first = from + 1, last = to;
        for (int nth = first; nth <= last; ++nth, ++runs) {
            const testsupport::Fault fault{kind.call, nth, kind.code, false};
            SCOPED_TRACE(fault.describe().toStdString());
            prepare();
            vfs.arm(fault);
            const bool ok = operation();
            vfs.disarm();
            const QByteArray after = testsupport::readFile(path);
            if (ok) {
                EXPECT_TRUE(after.contains("TRCFMT=1;") && after != job);
                EXPECT_TRUE(prompt->shown.empty());
            } else {
                EXPECT_EQ(after, job);
                EXPECT_LE(prompt->shown.size(), 1u);
            }
            QSet<qint32> remembered;
            for (const inventory::JobRow &left : inventory::UnfinishedJobRows())
                remembered << left.id;
            for (const QString &left :
                 testsupport::DumpRows(db.databasePath(), QStringLiteral("select ID, Data2 from FrameInventory"))) {
                const bool marked = mod_Quarn_DB::HoldsJobRowMark(left.section(QLatin1Char('|'), 1));
                EXPECT_TRUE(remembered.contains(left.section(QLatin1Char('|'), 0, 0).toInt()) || !marked)
                    << left.toStdString();
            }
            mod_Quarn_DB::CloseDatabase();
            EXPECT_EQ(testsupport::IntegrityCheck(db.databasePath()), QStringLiteral("ok"));
        }
    }
    EXPECT_GT(runs, 0);
    std::printf("%d faulted runs\n", runs);
    mod_Quarn_DB::CloseDatabase();
}

// Another process holds, for a moment, a lock that the record of a job's
// commit takes (the list of unfinished rows', or the settings file's write
// lock), just as the commit (the import's, or a save's) is recorded: the job
// gives up its transaction, waits for the lock holding nothing of the
// database, and makes the commit once the lock is let go: no box, the edit
// stored and written back, the row removed at the end. At each try of the lock
// while it is held, another workstation could write the database.
TEST_F(CommandLineJob, AMomentaryHoldAtTheCommitIsWaitedForOutsideTheDatabase)
{
    enum class Road { Import, Save };
    const struct {
        const char *name;
        Road road;
        const char *lock;
    } cases[] = {
        {"the import, the list's lock", Road::Import, ".vantrel-unfinished-rows.lock"},
        {"the import, the settings' write lock", Road::Import, ".vantrel-settings.lock"},
        {"a save, the list's lock", Road::Save, ".vantrel-unfinished-rows.lock"},
        {"a save, the settings' write lock", Road::Save, ".vantrel-settings.lock"},
    };
    const QString database = db.databasePath();
    const inventory::CommandLineJobServices original = services;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, job);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        prompt->shown.clear();
        edits = 0;
        LockHolderProcess holder(platform::SettingsFolder() + QLatin1Char('/') + QLatin1String(c.lock));
        bool armed = false, took = false;
        int triesWhileHeld = 0;
        QStringList heldDatabase;
        testsupport::FileCallFaults faults({platform::SettingsFolder()});
        faults.arm({testsupport::FileCall::Lock, 1, 0, true, [&] {
                        if (!armed || faults.counted().last() != QStringLiteral("flock ") + QLatin1String(c.lock))
                            return;
                        const bool inTransaction = db::InTransaction(mod_Quarn_DB::DbConnection());
                        if (!took) {
                            // The commit's record: the other process takes the lock first.
                            if (inTransaction)
                                took = holder.take();
                            return;
                        }
                        if (!holder.holds())
                            return;
                        ++triesWhileHeld;
                        const QStringList written = testsupport::DumpRows(
                            database, QStringLiteral("update FrameInventory set Notes = Notes where 0"));
                        if (inTransaction || !written.isEmpty()) {
                            heldDatabase << (written.isEmpty() ? QStringLiteral("in a transaction") : written.join(' '));
                            holder.letGo();
                        } else if (triesWhileHeld == 2) {
                            holder.letGo();
                        }
                    }});
        std::optional<records::JobSave> saved;
        if (c.road == Road::Import) {
            services.importJob = [&, import = services.importJob](const app::NativePath &file) {
                armed = true;
                return import(file);
            };
        } else {
            services.editRecord = recordEditorRun;
            records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
                record.SetFieldText(records::exchange::Manufacturer, QStringLiteral("Edited"));
                armed = true;
                saved = record.StoreJob(QStringLiteral("Save Job and Exit"));
                app::ShapeEditorResult = saved == records::JobSave::Stored ? 0 : 3;
            };
        }
        ASSERT_TRUE(run(jobPath));
        faults.disarm();
        holder.letGo();
        services = original;
        records::OpenEyeChoice = nullptr;

        EXPECT_TRUE(took);
        EXPECT_GE(triesWhileHeld, 2) << "waited for";
        EXPECT_EQ(heldDatabase, QStringList());
        for (const platform::MessageRequest &box : prompt->shown)
            ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
        if (c.road == Road::Import) {
            EXPECT_EQ(edits, 1);
            EXPECT_EQ(app::ShapeEditorResult, 1);
            EXPECT_NE(testsupport::readFile(jobPath), job);
        } else {
            EXPECT_EQ(saved, std::optional<records::JobSave>(records::JobSave::Stored));
            EXPECT_EQ(app::ShapeEditorResult, 0);
            EXPECT_TRUE(testsupport::readFile(jobPath).contains("FMFR=Edited\r\n"));
        }
        EXPECT_EQ(frameRows(), QStringList());
        EXPECT_TRUE(listedInSettingsFile().isEmpty());
    }
}

// A job's save whose record cannot change the list of unfinished rows (its
// lock held by another process all along, its lock file that cannot be made)
// says so once, naming that file and its own cause: not the settings file,
// nor a full disk for a lock refused otherwise. Nothing is stored, and the
// edit stays for a save once the list can be changed.
TEST_F(CommandLineJob, AJobsSaveNotRecordedNamesTheListsLockAndItsCause)
{
    const struct {
        const char *name;
        int error; // EWOULDBLOCK: another process holds the lock all along
        const char *title;
        const char *cause;
    } cases[] = {
        {"held all along", EWOULDBLOCK, "Settings Busy", "Another process held it."},
        {"no access", EACCES, "Settings Not Saved", "The program may not make or open files in that folder."},
        {"no descriptors", EMFILE, "Settings Not Saved", "Too many files are open."},
    };
    const QString rowsLock = platform::SettingsFolder() + QStringLiteral("/.vantrel-unfinished-rows.lock");
    services.editRecord = recordEditorRun;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, job);
        prompt->shown.clear();
        LockHolderProcess holder(rowsLock);
        std::optional<records::JobSave> refused, again;
        QStringList storedMeanwhile;
        records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
            record.SetFieldText(records::exchange::Manufacturer, QStringLiteral("Edited"));
            testsupport::FileCallFaults faults({platform::SettingsFolder()});
            if (c.error == EWOULDBLOCK) {
                ASSERT_TRUE(holder.take());
            } else {
                // Made anew by the record, and refused.
                ASSERT_TRUE(QFile::remove(rowsLock));
                faults.arm({testsupport::FileCall::Change, 1, c.error, true});
            }
            refused = record.StoreJob(QStringLiteral("Save Job and Exit"));
            faults.disarm();
            holder.letGo();
            storedMeanwhile = testsupport::DumpRows(
                db.databasePath(), QStringLiteral("select count(*) from FrameInventory where Manufacturer = 'Edited'"));
            EXPECT_EQ(record.FieldText(records::exchange::Manufacturer), QStringLiteral("Edited"));
            again = record.StoreJob(QStringLiteral("Save Job and Exit"));
            app::ShapeEditorResult = again == records::JobSave::Stored ? 0 : 3;
        };
        ASSERT_TRUE(run(jobPath));
        records::OpenEyeChoice = nullptr;

        EXPECT_EQ(refused, std::optional<records::JobSave>(records::JobSave::Kept));
        EXPECT_EQ(storedMeanwhile, QStringList{QStringLiteral("0")});
        ASSERT_EQ(prompt->shown.size(), 1u);
        const platform::MessageRequest &told = prompt->shown[0];
        EXPECT_EQ(told.title, QLatin1String(c.title));
        EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(rowsLock) + QLatin1Char('\n') + QLatin1String(c.cause)))
            << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QDir::toNativeSeparators(platform::SettingsFile()))) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QStringLiteral("full"))) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QStringLiteral("Nothing was saved."))) << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QStringLiteral("Save Job and Exit"))) << "pressed again";
        EXPECT_EQ(again, std::optional<records::JobSave>(records::JobSave::Stored));
        EXPECT_TRUE(testsupport::readFile(jobPath).contains("FMFR=Edited\r\n"));
        EXPECT_EQ(frameRows(), QStringList());
        EXPECT_TRUE(listedInSettingsFile().isEmpty());
    }
}


// Another process takes a lock the record of a job's commit takes just as
// each record is made, and lets it go just as the job waits for it: the job
// makes the store again while its bound (five seconds from the first hold)
// lasts, then gives it up, at the import and at a save, naming that lock.
TEST_F(CommandLineJob, ALockHeldAtEveryRecordEndsTheTriesAtTheBound)
{
    enum class Road { Import, Save };
    const QString rowsLock = platform::SettingsFolder() + QStringLiteral("/.vantrel-unfinished-rows.lock");
    const inventory::CommandLineJobServices original = services;
    for (const Road road : {Road::Import, Road::Save}) {
        SCOPED_TRACE(road == Road::Import ? "the import" : "a save");
        testsupport::writeFile(jobPath, job);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        prompt->shown.clear();
        edits = 0;
        LockHolderProcess holder(rowsLock);
        int records = 0;
        bool armed = false;
        std::optional<std::chrono::steady_clock::time_point> first;
        testsupport::FileCallFaults faults({platform::SettingsFolder()});
        faults.arm({testsupport::FileCall::Lock, 1, 0, true, [&] {
                        if (!armed || faults.counted().last() != QStringLiteral("flock .vantrel-unfinished-rows.lock"))
                            return;
                        const auto now = std::chrono::steady_clock::now();
                        first = first.value_or(now);
                        // Far beyond the bound the other process stops, so that a
                        // job that keeps trying ends too.
                        if (now - *first > std::chrono::seconds(20))
                            holder.letGo();
                        else if (db::InTransaction(mod_Quarn_DB::DbConnection()) && !holder.holds())
                            records += holder.take() ? 1 : 0;
                        else
                            holder.letGo();
                    }});
        std::optional<records::JobSave> saved;
        QStringList storedMeanwhile;
        if (road == Road::Import) {
            services.importJob = [&, import = services.importJob](const app::NativePath &file) {
                armed = true;
                const importing::FileResult result = import(file);
                armed = false;
                holder.letGo();
                return result;
            };
        } else {
            services.editRecord = recordEditorRun;
            records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
                record.SetFieldText(records::exchange::Manufacturer, QStringLiteral("Edited"));
                armed = true;
                saved = record.StoreJob(QStringLiteral("Save Job and Exit"));
                armed = false;
                holder.letGo();
                storedMeanwhile = testsupport::DumpRows(
                    db.databasePath(),
                    QStringLiteral("select count(*) from FrameInventory where Manufacturer = 'Edited'"));
                app::ShapeEditorResult = 3;
            };
        }
        ASSERT_TRUE(run(jobPath));
        faults.disarm();
        services = original;
        records::OpenEyeChoice = nullptr;

        EXPECT_GE(records, 2) << "made again while the bound lasted";
        ASSERT_EQ(prompt->shown.size(), 1u);
        const platform::MessageRequest &told = prompt->shown[0];
        EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(rowsLock) + QStringLiteral("\nAnother process held it.")))
            << told.text.toStdString();
        if (road == Road::Import) {
            EXPECT_EQ(told.title, QStringLiteral("Import Failed"));
            EXPECT_EQ(edits, 0);
        } else {
            EXPECT_EQ(told.title, QStringLiteral("Settings Busy"));
            EXPECT_EQ(saved, std::optional<records::JobSave>(records::JobSave::Kept));
            EXPECT_EQ(storedMeanwhile, QStringList{QStringLiteral("0")});
        }
        EXPECT_EQ(app::ShapeEditorResult, 3);
        EXPECT_EQ(testsupport::readFile(jobPath), job);
        EXPECT_EQ(frameRows(), QStringList());
        EXPECT_TRUE(listedInSettingsFile().isEmpty());
    }
}

// A job's save whose record found one lock held, and whose wait then found
// the other held by another process for the rest of the job's bound, names
// the one that kept the store from being made: the settings file busy, or
// the list's lock file held. Nothing is stored.
TEST_F(CommandLineJob, AJobsSaveNamesTheLockThatKeptItsStoreFromBeingMadeAgain)
{
    const QString rowsLock = platform::SettingsFolder() + QStringLiteral("/.vantrel-unfinished-rows.lock");
    const QString settingsLock = platform::SettingsFolder() + QStringLiteral("/.vantrel-settings.lock");
    const struct {
        const char *name;
        bool listAtTheRecord; // else the settings' write lock; the other one through the wait
        QString named, notNamed;
    } cases[] = {
        {"the list's lock at the record, the settings' through the wait", true,
         QStringLiteral("another program is saving settings in that file:\n\n") +
             QDir::toNativeSeparators(platform::SettingsFile()),
         QDir::toNativeSeparators(rowsLock)},
        {"the settings' lock at the record, the list's through the wait", false,
         QDir::toNativeSeparators(rowsLock) + QStringLiteral("\nAnother process held it."),
         QDir::toNativeSeparators(platform::SettingsFile())},
    };
    services.editRecord = recordEditorRun;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(jobPath, job);
        platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QString());
        prompt->shown.clear();
        LockHolderProcess list(rowsLock), settings(settingsLock);
        LockHolderProcess &atRecord = c.listAtTheRecord ? list : settings;
        LockHolderProcess &throughWait = c.listAtTheRecord ? settings : list;
        const QString recordLock = QStringLiteral("flock ") + QFileInfo(c.listAtTheRecord ? rowsLock : settingsLock).fileName();
        bool armed = false, took = false;
        testsupport::FileCallFaults faults({platform::SettingsFolder()});
        faults.arm({testsupport::FileCall::Lock, 1, 0, true, [&] {
                        if (!armed)
                            return;
                        const QString call = faults.counted().last();
                        if (db::InTransaction(mod_Quarn_DB::DbConnection())) {
                            if (!took && call == recordLock)
                                took = atRecord.take();
                        } else if (atRecord.holds() && call == QStringLiteral("flock .vantrel-unfinished-rows.lock")) {
                            // The wait begins with the list's lock.
                            atRecord.letGo();
                            EXPECT_TRUE(throughWait.take());
                        }
                    }});
        std::optional<records::JobSave> saved;
        QStringList storedMeanwhile;
        records::OpenEyeChoice = [&](records::RecordEditorLink &record) {
            record.SetFieldText(records::exchange::Manufacturer, QStringLiteral("Edited"));
            armed = true;
            saved = record.StoreJob(QStringLiteral("Save Job and Exit"));
            armed = false;
            list.letGo();
            settings.letGo();
            storedMeanwhile = testsupport::DumpRows(
                db.databasePath(), QStringLiteral("select count(*) from FrameInventory where Manufacturer = 'Edited'"));
            app::ShapeEditorResult = 3;
        };
        ASSERT_TRUE(run(jobPath));
        faults.disarm();
        records::OpenEyeChoice = nullptr;

        EXPECT_TRUE(took);
        EXPECT_EQ(saved, std::optional<records::JobSave>(records::JobSave::Kept));
        EXPECT_EQ(storedMeanwhile, QStringList{QStringLiteral("0")});
        ASSERT_EQ(prompt->shown.size(), 1u);
        const platform::MessageRequest &told = prompt->shown[0];
        EXPECT_EQ(told.title, QStringLiteral("Settings Busy"));
        EXPECT_TRUE(told.text.contains(c.named)) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(c.notNamed)) << told.text.toStdString();
        EXPECT_EQ(testsupport::readFile(jobPath), job);
        EXPECT_EQ(frameRows(), QStringList());
    }
}
