/*
 * Tests the start-up function Main against a temporary program folder, a user locale with ","
 * decimals and "dd.MM.yyyy" dates, and a scripted prompt that records each message and returns
 * queued answers. The fixture replaces most StartupServices hooks with lambdas that append to the
 * events list. Tests compare that list's order, the shown messages, the result's keepRunning and
 * exitCode, the version stored in CompanyInfo and the app globals. Some tests swap in
 * programStartupServices and answer the real login dialog through ScopedDialogRunner. Loop tests
 * call TearDown and SetUp themselves between cases. Fault helpers (FaultVfs, LockHolder,
 * DiskFullIn, NoNewFilesIn, DamageTail) make the disk or database refuse work.
 */
#include "app/startup.h"
#include "app/startup_windows.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/mouse_pointer.h"
#include "base/regional_settings.h"
#include "db/db_connection.h"
#include "db/frm_upgrade_database.h"
#include "db/integrity_check.h"
#include "db/recordset.h"
#include "inventory/command_line_job.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/qt_prompt.h"
#include "platform/settings_store.h"
#include "support/fault_injection.h"
#include "platform/wait.h"
#include "oval_packet.h"
#include "support/test_database.h"
#include "support/test_support.h"
#include "users/frm_get_password.h"
#include "widgets/message_frm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <optional>

#include <gtest/gtest.h>

using namespace mod_Quarn_Config;
using namespace mod_Quarn_RegionalSettings;

namespace {

// Arguments as the system gives them.
QList<QByteArray> systemArguments(const QStringList &texts)
{
    // Each text goes through QFile::encodeName, the local file-system encoding, so Main gets the
    // bytes a process receives on its command line; order is kept and an empty list gives no
    // arguments.
    QList<QByteArray> arguments;
    for (const QString &text : texts)
        arguments.append(QFile::encodeName(text));
    return arguments;
}

// Built from the build's major, minor and patch numbers; start-up stamps this text into
// CompanyInfo, and the tests compare stored versions and the caption against it.
const QString ThisVersion =
    app::versionText(VANTREL_VERSION_MAJOR, VANTREL_VERSION_MINOR, VANTREL_VERSION_PATCH);

// A program folder, a user with "," decimals, scripted answers and services
// that record what start-up asked of them.
class Startup : public ::testing::Test
{
protected:
    // Runs before each test and again from loop tests to reset a case. The temporary folder lives
    // as long as the fixture, so both database files are removed here to start every case with
    // neither.
    void SetUp() override
    {
        m_oldCurrent = QDir::currentPath();
        QFile::remove(file(QStringLiteral("Frames.mdb")));
        QFile::remove(file(QStringLiteral("Master.bdm")));
        events.clear();
        prompt->shown.clear();
        prompt->answers.clear();
        // The user's "," and "dd.MM.yyyy" are set after the reset so expectEndedEarly can check
        // that an early end puts them back.
        resetProcessLocale();
        SetLocaleValue(LOCALE_SDECIMAL, QStringLiteral(","));
        SetLocaleValue(LOCALE_SSHORTDATE, QStringLiteral("dd.MM.yyyy"));

        // Hooks that are not replaced below keep their core behaviour.
        services = coreStartupServices();
        // Reads engine when called, not when set up, so a case may change engine after SetUp.
        services.engineVersion = [this] { return engine; };
        services.copyTemplate = [this](const QString &from, const QString &to, QString *error) {
            // Recorded before copying, so a copy that fails still shows as "copy" in events.
            events << QStringLiteral("copy");
            const bool copied = mod_Quarn_DB::CopyToNewFile(from, to, error);
            copiedBytes = testsupport::readFile(to);
            return copied;
        };
        services.upgradeDatabase = [this](const QString &database, const QString &model) {
            events << QStringLiteral("upgrade");
            // Main must close its connection before the upgrade and reopen it afterwards;
            // cleanDatabase checks the reopened side.
            EXPECT_FALSE(mod_Quarn_DB::DbConnection().isOpen()); // the file is closed while upgraded
            EXPECT_EQ(database, file(QStringLiteral("Frames.mdb")));
            EXPECT_EQ(model, file(QStringLiteral("Master.bdm")));
            // Overwriting the file with text makes the reopen after the upgrade fail, which is the
            // road ADatabaseThatCannotBeReopenedEndsByTheReopenRoad checks.
            if (upgradeBreaksFile)
                testsupport::writeFile(database, "no database any more");
            return upgradeSucceeds;
        };
        services.cleanDatabase = [this](const mod_Quarn_DB::ConversionProgress &) {
            events << QStringLiteral("clean");
            EXPECT_TRUE(mod_Quarn_DB::DbConnection().isOpen());
            // A default-constructed ConversionFailure; tests that need the real clean-up put
            // coreStartupServices().cleanDatabase back.
            return mod_Quarn_DB::ConversionFailure{};
        };
        services.showUpgradeWindow = [this] { events << QStringLiteral("show upgrade"); };
        services.unloadUpgradeWindow = [this] {
            // Records how many messages were shown before the unload, e.g. "unload upgrade:1"
            // after the new-installation question, "unload upgrade:0" when nothing was asked.
            events << QStringLiteral("unload upgrade:%1").arg(prompt->shown.size());
        };
        services.showMainWindow = [this] {
            events << QStringLiteral("main window");
            // Empty keeps the program running; a value is the code the main window ends with, as
            // TheSameVersionIsCleanedOnce shows with StartupExitCode giving keepRunning false.
            return mainWindowEnds;
        };
    }

    // Also called by loop tests before SetUp. The current folder is restored because Main moves it
    // to AppPath; globals, locale, the write hold and the pointer are reset so no case sees
    // another's state.
    void TearDown() override
    {
        mod_Quarn_DB::CloseDatabase();
        db::HoldWrites(QString());
        app::showDefaultPointer();
        QDir::setCurrent(m_oldCurrent);
        app::resetToDefaults();
        resetProcessLocale();
    }

    QString folder() const { return m_folder.path(); }
    QString file(const QString &name) const { return m_folder.filePath(name); }
    // QFile::copy will not overwrite an existing file, so this relies on SetUp having removed
    // Master.bdm.
    void putTemplate() { QFile::copy(testsupport::templateDatabasePath(), file(QStringLiteral("Master.bdm"))); }
    // Frames.mdb made from the template, with the given stored version.
    void putDatabase(const QVariant &storedVersion)
    {
        putTemplate();
        QFile::copy(testsupport::templateDatabasePath(), file(QStringLiteral("Frames.mdb")));
        // Owner read and write are set so start-up and execute can write the copy whatever
        // permissions the template file has.
        QFile::setPermissions(file(QStringLiteral("Frames.mdb")), QFile::ReadOwner | QFile::WriteOwner);
        setStoredVersion(storedVersion);
    }
    void setStoredVersion(const QVariant &version)
    {
        // execute binds only a value with a valid type, so an invalid version is turned into a
        // typed null string to store SQL NULL rather than bind nothing.
        execute(QStringLiteral("UPDATE \"CompanyInfo\" SET \"ThisAppVersion\" = ?"),
                version.isValid() ? version : QVariant(QMetaType::fromType<QString>()));
    }
    // Runs one statement on Frames.mdb through a connection of its own.
    void execute(const QString &sql, const QVariant &value = QVariant())
    {
        // A connection name of its own keeps this helper apart from the program's connection.
        const QString name = QStringLiteral("startup_test_setup");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file(QStringLiteral("Frames.mdb")));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.prepare(sql);
            if (value.metaType().isValid())
                q.addBindValue(value);
            ASSERT_TRUE(q.exec()) << sql.toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }
    QVariant storedVersion()
    {
        // Closing first makes OpenCompanyInfo read the row as it is now, not a row kept from an
        // earlier open.
        mod_Quarn_DB::CompanyInfoRs().close();
        EXPECT_TRUE(mod_Quarn_DB::OpenCompanyInfo());
        return mod_Quarn_DB::CompanyInfoRs().value(QStringLiteral("ThisAppVersion"));
    }

    StartupResult run(const QStringList &arguments = {})
    {
        // Uses the fixture's folder as the program path and the shared services, so hook changes
        // made by a test apply.
        return Main(m_folder.path(), systemArguments(arguments), services);
    }

    // An early end: exit code 3, the user's regional values back, no main window.
    void expectEndedEarly(const StartupResult &result)
    {
        EXPECT_FALSE(result.keepRunning);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_EQ(GetLocaleValue(LOCALE_SDECIMAL), QStringLiteral(","));
        EXPECT_EQ(GetLocaleValue(LOCALE_SSHORTDATE), QStringLiteral("dd.MM.yyyy"));
        EXPECT_FALSE(events.contains(QStringLiteral("main window")));
    }

    testsupport::FreshSettings settings;
    platform::ScopedScriptedPrompt prompt;
    StartupServices services;
    // A version above the 2.8 minimum, so the engine check passes unless a test changes it.
    QString engine = QStringLiteral("3.40.1");
    bool upgradeSucceeds = true;
    bool upgradeBreaksFile = false;
    // Empty by default, so showMainWindow lets the program keep running.
    std::optional<int> mainWindowEnds;
    // Bytes of the new database right after copyTemplate, compared with Master.bdm.
    QByteArray copiedBytes;
    QStringList events;

private:
    QTemporaryDir m_folder;
    QString m_oldCurrent;
};

// Compares a recorded message's text, title, buttons and icon in one call.
void expectMessage(const platform::MessageRequest &m, const QString &text, const QString &title,
                   platform::Buttons buttons, platform::Icon icon)
{
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.title, title);
    EXPECT_EQ(m.buttons, buttons);
    EXPECT_EQ(m.icon, icon);
}

const QString QuestionText = QStringLiteral(
    "New program installation detected!\n\nClick OK to create new startup files, or click Cancel to exit.");

} // namespace

TEST_F(Startup, FirstStartCreatesTheDatabaseFromTheTemplate)
{
    putTemplate();
    prompt->answers.push_back(platform::Answer::Ok);
    // Two arguments, the first with a space, so the joined command line and the argument list can
    // both be checked.
    const StartupResult result = run({QStringLiteral("/jobs/job 1.vca"), QStringLiteral("x")});

    EXPECT_TRUE(result.keepRunning);
    // The only message is the new-installation question.
    ASSERT_EQ(prompt->shown.size(), 1u);
    expectMessage(prompt->shown[0], QuestionText, QStringLiteral("Create New Database"), platform::Buttons::OkCancel,
                  platform::Icon::None);
    EXPECT_EQ(copiedBytes, testsupport::readFile(file(QStringLiteral("Master.bdm"))));
    // The template carries no version: the new file is upgraded and stamped at once.
    EXPECT_EQ(events, (QStringList{"copy", "show upgrade", "upgrade", "clean", "unload upgrade:1", "clean",
                                   "main window"}));
    EXPECT_EQ(storedVersion().toString(), ThisVersion);

    // The arguments are joined with single spaces.
    EXPECT_EQ(app::CommandLine.shown(), QStringLiteral("/jobs/job 1.vca x"));
    EXPECT_EQ(app::CommandLineArguments, (QStringList{"/jobs/job 1.vca", "x"}));
    EXPECT_EQ(app::MinTracePoints, 4);
    EXPECT_EQ(app::AppPath, folder());
    // Canonical paths are compared because the temporary folder may be reached through a symbolic
    // link.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(app::AppPath).canonicalFilePath());
    EXPECT_EQ(app::ToolsIniPath, file(QStringLiteral("Tools.ini")));
    EXPECT_EQ(app::AppVersionText, ThisVersion);
    EXPECT_EQ(app::AppCaption, QStringLiteral("Vantrel ") + ThisVersion + QLatin1Char(' ') + LegalNotice());
    // The run keeps the forced formats; the pointer is back to normal.
    EXPECT_EQ(GetLocaleValue(LOCALE_SDECIMAL), QStringLiteral("."));
    EXPECT_FALSE(app::hourglassShown());
}

TEST_F(Startup, CancelOnTheQuestionEndsWithoutAFile)
{
    putTemplate();
    prompt->answers.push_back(platform::Answer::Cancel);
    expectEndedEarly(run());
    EXPECT_EQ(prompt->shown.size(), 1u);
    // Nothing was copied, upgraded or cleaned.
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Frames.mdb"))));
}

TEST_F(Startup, NeitherDatabaseFileEndsWithTheMissingFilesMessage)
{
    // A folder by the database's name is no database file.
    QDir(folder()).mkdir(QStringLiteral("Frames.mdb"));
    // No Master.bdm is placed either, so no question is asked and only the missing-files message
    // shows.
    expectEndedEarly(run());
    ASSERT_EQ(prompt->shown.size(), 1u);
    expectMessage(prompt->shown[0],
                  QStringLiteral("Essential database files needed for the operation of this program were not found!"
                                 "\n\nIf the cause of this problem can not be determined,you may need to reinstall "
                                 "the program from the original CD.\n\nClick OK to exit program."),
                  QStringLiteral("Database Files Missing"), platform::Buttons::Ok, platform::Icon::Critical);
    EXPECT_TRUE(events.isEmpty());
}

// The first start on a full disk: the copy says that it failed and why,
// once, and leaves nothing, so the next start asks again.
TEST_F(Startup, ACopyTheDiskRefusesIsNamedWithItsCause)
{
    // Each case refuses the copy one way: no new file may be made, or only 5000 bytes fit.
    const struct {
        const char *name;
        qint64 room; // -1: no new file at all
    } cases[] = {{"no room for a new file", -1}, {"room for part of the copy", 5000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp without TearDown is enough here: the files are removed and events and prompt
        // cleared.
        SetUp();
        putTemplate();
        prompt->answers.push_back(platform::Answer::Ok);
        std::optional<testsupport::NoNewFilesIn> noNewFile;
        std::optional<testsupport::DiskFullIn> full;
        if (c.room < 0)
            noNewFile.emplace(folder());
        else
            full.emplace(folder(), c.room);
        const StartupResult result = run();
        // The faults are lifted before the checks, so the listing below sees the real folder.
        noNewFile.reset();
        full.reset();
        expectEndedEarly(result);
        // First the new-installation question, then the disk error.
        ASSERT_EQ(prompt->shown.size(), 2u);
        const platform::MessageRequest &said = prompt->shown[1];
        EXPECT_EQ(said.title, QStringLiteral("Disk Error"));
        EXPECT_EQ(said.icon, platform::Icon::Critical);
        EXPECT_TRUE(said.text.startsWith(QStringLiteral("Unable to create the new database!"))) << said.text.toStdString();
        EXPECT_TRUE(said.text.contains(QDir::toNativeSeparators(file(QStringLiteral("Frames.mdb")))));
        EXPECT_TRUE(said.text.contains(QStringLiteral("No space left on device"))) << said.text.toStdString();
        EXPECT_EQ(events, QStringList{"copy"});
        // No partly written Frames.mdb is left behind.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("Master.bdm")});
    }
}

// The edger names its job in the file system's bytes, UTF-8 or not. Every
// name of a file reaches the job road as that file's own bytes, nothing said
// at the start; a name of no file starts as usual.
TEST_F(Startup, AJobIsNamedInTheFileSystemsBytes)
{
    // The stored version is current, so no upgrade or question gets in the way.
    putDatabase(ThisVersion);
    const QTemporaryDir jobs;
    const QByteArray sent = "REQ=FIL\r\nJOB=7\r\n";
    const struct {
        QByteArray name;
        bool exists;
    } cases[] = {
        {QByteArray("j\xc3\xb6") + "b 7.vca", true},
        {"job\xff.vca", true},
        {"\xe9t\xe9 \xc3\xa9t\xc3\xa9.vca", true},
        {"gone\xff.vca", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toHex().toStdString());
        mod_Quarn_DB::CloseDatabase();
        events.clear();
        prompt->shown.clear();
        // Joined as bytes, not as QString, so a name that is not valid UTF-8 is kept as it is.
        const app::NativePath path =
            app::NativePath::fromBytes(QFile::encodeName(jobs.path()) + '/' + c.name);
        if (c.exists)
            testsupport::writeFile(path, sent);
        QDir::setCurrent(jobs.path());
        // Split at the space as a shell would, e.g. one name becomes two arguments;
        // CommandLine.bytes() must join them back to exactly c.name.
        const StartupResult result = Main(folder(), c.name.split(' '), services);
        EXPECT_TRUE(result.keepRunning);
        // The streamed part runs only when the check fails, so shown[0] is read only when a
        // message exists.
        EXPECT_TRUE(prompt->shown.empty()) << prompt->shown[0].text.toStdString();
        EXPECT_TRUE(events.contains(QStringLiteral("main window")));
        EXPECT_EQ(app::CommandLine.bytes(), c.name);
        // A name that is no file gives an empty job path, and the start goes on as without a job.
        EXPECT_EQ(inventory::CommandLineJobPath(app::CommandLine, app::StartFolder).bytes(),
                  c.exists ? path.bytes() : QByteArray());
        EXPECT_EQ(testsupport::readFile(path), c.exists ? sent : QByteArray());
        // Removed by native path because the temporary folder's cleanup works on names it can
        // decode.
        mod_Quarn_DB::RemoveFile(path); // a name the temporary folder's removal does not reach
    }
}

TEST_F(Startup, ADatabaseThatCannotBeOpenedEndsByTheOpenRoad)
{
    putTemplate();
    testsupport::writeFile(file(QStringLiteral("Frames.mdb")), "not a database");
    expectEndedEarly(run());
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].text, QStringLiteral("Unable to find or open the database!"));
    EXPECT_TRUE(events.isEmpty());
}

// Another workstation holds the database at the start (reading, writing or
// locking it whole), with a job from the folder the program was started in or
// without one. Everything up to the login or the job's editor waits for the
// lock once (the clean-up, the list's check and the job's import share the
// wait), and a start the lock keeps from its work says "Database Busy", never
// the engine's number; the job file stays as it was sent.
TEST_F(Startup, ABusyDatabaseAtTheStartIsWaitedForOnceAndNamed)
{
    putDatabase(ThisVersion);
    // A row whose list codes the start puts right.
    execute(QStringLiteral("INSERT INTO \"FrameInventory\" (\"JOB\", \"R-EType\") VALUES ('7', 2)"));
    const QTemporaryDir jobs;
    // A job file with 36 oval traces after its request lines.
    const QByteArray sent = "REQ=FIL\r\nJOB=7\r\n" + testsupport::ovalTraces(36);
    const QString job = testsupport::writeFile(QDir(jobs.path()).filePath(QStringLiteral("job 7.vca")), sent);
    const QString busy =
        QStringLiteral("The database is busy: another workstation is using it. Please try again in a moment.");
    const QString jobBusy = QStringLiteral("Unable to edit this job!\n\n") + busy +
                            QStringLiteral("\n\nThe job file was kept as it was: ") + QDir::toNativeSeparators(job);
    // The real services run the clean-up, the list check and the job import, which all meet the
    // lock.
    services = programStartupServices();
    int logins = 0;
    // Rejecting the login ends the program with exit code 3, as the loop expects in every case.
    platform::ScopedDialogRunner login([&](QDialog &) {
        ++logins;
        return static_cast<int>(QDialog::Rejected);
    });
    // Waiting is replaced by a no-op so the lock waits cost no time.
    platform::setWaitOverride([](double) {});
    const int timeout = mod_Quarn_DB::BusyTimeout();
    // A short busy timeout; restored after the loop.
    mod_Quarn_DB::SetBusyTimeout(200);
    const struct {
        testsupport::LockKind lock;
        const char *name;
        bool withJob;
        const char *said; // nullptr: the login shows
    } cases[] = {
        {testsupport::LockKind::Read, "read", false, nullptr},
        {testsupport::LockKind::Write, "write", false, nullptr},
        {testsupport::LockKind::Exclusive, "exclusive", false, "start"},
        {testsupport::LockKind::Read, "read", true, "job"},
        {testsupport::LockKind::Write, "write", true, "job"},
        {testsupport::LockKind::Exclusive, "exclusive", true, "job"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.withJob ? " with a job" : " without a job"));
        mod_Quarn_DB::CloseDatabase();
        prompt->shown.clear();
        logins = 0;
        QDir::setCurrent(jobs.path());
        // Held for one case; the holder is destroyed at the end of each loop pass.
        testsupport::LockHolder other(file(QStringLiteral("Frames.mdb")), c.lock);
        ASSERT_TRUE(other.isHeld());
        const int waitsBefore = mod_Quarn_DB::LockWaits();
        const StartupResult result =
            Main(folder(), c.withJob ? QList<QByteArray>{"job", "7.vca"} : QList<QByteArray>{}, services);
        // Exactly one wait: the steps that share the wait must not each wait again.
        EXPECT_EQ(mod_Quarn_DB::LockWaits() - waitsBefore, 1);
        EXPECT_FALSE(result.keepRunning);
        EXPECT_EQ(result.exitCode, 3);
        if (!c.said) {
            EXPECT_EQ(logins, 1);
            EXPECT_TRUE(prompt->shown.empty()) << prompt->shown[0].title.toStdString();
            continue;
        }
        EXPECT_EQ(logins, 0);
        ASSERT_EQ(prompt->shown.size(), 1u);
        expectMessage(prompt->shown[0], c.withJob ? jobBusy : busy + QStringLiteral("\n\nClick OK to exit."),
                      QStringLiteral("Database Busy"), platform::Buttons::Ok, platform::Icon::Exclamation);
        // The job file's bytes are unchanged after the refusal.
        EXPECT_EQ(testsupport::readFile(job), sent);
    }
    platform::setWaitOverride({});
    mod_Quarn_DB::SetBusyTimeout(timeout);
    mod_Quarn_DB::CloseDatabase();
    // Still one row in FrameInventory after all six starts.
    EXPECT_EQ(testsupport::DumpRows(file(QStringLiteral("Frames.mdb")), QStringLiteral("select count(*) from [FrameInventory]")),
              QStringList{QStringLiteral("1")});
}

TEST_F(Startup, TheEngineMustBeAtLeastVersion2Point8)
{
    const struct {
        const char *version;
        bool passes;
    } cases[] = {{"2.8", true}, {"6.1", true}, {"3.40.1", true}, {"2.7", false},
                 {"0", false},  {"", false},   {"SQLite", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        TearDown();
        SetUp();
        putDatabase(ThisVersion);
        engine = QString::fromLatin1(c.version);
        const StartupResult result = run();
        if (c.passes) {
            EXPECT_TRUE(result.keepRunning);
            EXPECT_TRUE(prompt->shown.empty());
            continue;
        }
        expectEndedEarly(result);
        EXPECT_TRUE(events.isEmpty());
        // The check comes before the database is opened or the hourglass shown.
        EXPECT_FALSE(mod_Quarn_DB::DbConnection().isOpen());
        EXPECT_FALSE(app::hourglassShown());
        ASSERT_EQ(prompt->shown.size(), 1u);
        expectMessage(prompt->shown[0],
                      QStringLiteral("The SQLite driver for Qt is not installed on this computer.\n\nInstall the "
                                     "package libqt6sql6-sqlite and start the program again.\n\nClick OK to exit."),
                      QStringLiteral("Database Driver Missing"), platform::Buttons::Ok, platform::Icon::None);
    }
}

TEST_F(Startup, AnotherStoredVersionIsUpgradedStampedAndCleanedTwice)
{
    // A different version, the current one with a trailing space, an empty text and NULL all count
    // as another version.
    const QVariant stored[] = {QStringLiteral("1.07"), ThisVersion + QLatin1Char(' '), QString(""), QVariant()};
    for (const QVariant &version : stored) {
        SCOPED_TRACE(version.toString().toStdString());
        TearDown();
        SetUp();
        putDatabase(version);
        EXPECT_TRUE(run().keepRunning);
        // "unload upgrade:0": no message was shown before the window went.
        EXPECT_EQ(events, (QStringList{"show upgrade", "upgrade", "clean", "unload upgrade:0", "clean",
                                       "main window"}));
        EXPECT_EQ(storedVersion().toString(), ThisVersion);
        EXPECT_TRUE(prompt->shown.empty());
    }
}

TEST_F(Startup, AFailedUpgradeIsNotStamped)
{
    putDatabase(QStringLiteral("1.07"));
    upgradeSucceeds = false;
    EXPECT_TRUE(run().keepRunning);
    // The same steps run when the upgrade fails; only the stamping is left out.
    EXPECT_EQ(events,
              (QStringList{"show upgrade", "upgrade", "clean", "unload upgrade:0", "clean", "main window"}));
    EXPECT_EQ(storedVersion().toString(), QStringLiteral("1.07"));
}

TEST_F(Startup, TheSameVersionIsCleanedOnce)
{
    putDatabase(ThisVersion);
    // HBias is read from the settings at start, as the last check shows.
    platform::SaveSetting(QStringLiteral("HBias"), QStringLiteral("1.25"));
    // The login was refused: no window is left and the process ends with 3.
    mainWindowEnds = mod_Quarn_Config::StartupExitCode;
    const StartupResult result = run();
    EXPECT_FALSE(result.keepRunning);
    EXPECT_EQ(result.exitCode, mod_Quarn_Config::StartupExitCode);
    // The same version skips the upgrade window, so cleaning runs only once.
    EXPECT_EQ(events, (QStringList{"clean", "main window"}));
    EXPECT_EQ(app::HBias, 1.25);
}

TEST_F(Startup, ADatabaseThatCannotBeReopenedEndsByTheReopenRoad)
{
    putDatabase(QStringLiteral("1.07"));
    // The upgrade overwrites the file, so reopening it fails.
    upgradeBreaksFile = true;
    expectEndedEarly(run());
    // The upgrade window goes after the engine's error and before the road's message.
    EXPECT_EQ(events, (QStringList{"show upgrade", "upgrade", "unload upgrade:1"}));
    ASSERT_EQ(prompt->shown.size(), 2u);
    // The engine's error comes first, then the road's own message.
    EXPECT_TRUE(prompt->shown[0].title.startsWith(QStringLiteral("System Error: ")));
    expectMessage(prompt->shown[1], QStringLiteral("Unable to open the database!"), QStringLiteral("Database Error"),
                  platform::Buttons::Ok, platform::Icon::Critical);
    EXPECT_FALSE(app::hourglassShown());
}

TEST_F(Startup, ScaleFactorsAreNumbersAboveZero)
{
    const struct {
        const char *stored; // nullptr: no setting
        double factor;
    } cases[] = {{"0", 1}, {"-1", 1}, {"abc", 1}, {nullptr, 1}, {"1.25", 1.25}, {" 0.5x", 0.5}};
    const char *keys[] = {"VBias", "HBias", "PHBias", "PVBias"};
    double *factors[] = {&app::VBias, &app::HBias, &app::PHBias, &app::PVBias};
    for (const auto &c : cases) {
        for (int k = 0; k < 4; ++k) {
            if (c.stored)
                platform::SaveSetting(QString::fromLatin1(keys[k]), QString::fromLatin1(c.stored));
            else
                platform::DeleteSetting(QString::fromLatin1(keys[k]));
            *factors[k] = 7; // whatever came before
        }
        // Reads all four keys at once.
        ReadScaleFactors();
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(*factors[k], c.factor) << keys[k] << " " << (c.stored ? c.stored : "missing");
    }
}

TEST_F(Startup, TheProgramServicesReachTheMainWindow)
{
    putTemplate();
    prompt->answers.push_back(platform::Answer::Ok);
    // The main window's login, accepted.
    platform::ScopedDialogRunner login([](QDialog &dialog) {
        // The dialog handed over must be the password dialog.
        EXPECT_TRUE(qobject_cast<frmGetPassword *>(&dialog));
        app::LoggedIn = true;
        return static_cast<int>(QDialog::Accepted);
    });
    const StartupResult result = Main(folder(), {}, programStartupServices());
    EXPECT_TRUE(result.keepRunning);
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_FALSE(frmUpgradeDatabase::isLoaded());
    // The template's own copy needed no change: stamped, nothing logged.
    EXPECT_EQ(storedVersion().toString(), ThisVersion);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("dbupgrade.log"))));

    QWidget *main = nullptr;
    // The main window is found by the caption start-up set.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == app::AppCaption)
            main = w;
    ASSERT_NE(main, nullptr);
    main->close();
    // Deletes the closed windows now rather than on a later pass of the event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The next start of a file another version left, with drill rows of no frame.
    mod_Quarn_DB::CloseDatabase();
    setStoredVersion(QStringLiteral("1.07"));
    // Two drill rows pointing at FrameID -1; the start must delete them.
    execute(QStringLiteral("INSERT INTO \"VCADrillData\" (\"FrameID\") VALUES (-1), (-1)"));
    EXPECT_TRUE(Main(folder(), {}, programStartupServices()).keepRunning);
    EXPECT_EQ(storedVersion().toString(), ThisVersion);
    db::Recordset orphans;
    ASSERT_TRUE(orphans.open(QStringLiteral("select * from \"VCADrillData\" where \"FrameID\" < 0")));
    EXPECT_EQ(orphans.recordCount(), 0);
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Startup, TheConversionOfAnOlderDatabaseRunsUnderTheStandbyWindow)
{
    putDatabase(ThisVersion);
    // UpgradeFlag 0 makes start-up convert the frame records.
    execute(QStringLiteral("UPDATE \"CompanyInfo\" SET \"UpgradeFlag\" = 0"));
    // A recursive count from 1 to 450 inserts 450 rows with R-A 50 and a trace.
    execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 450) "
                           "INSERT INTO \"FrameInventory\" (\"R-A\", \"R-TraceData\") SELECT 50, ? FROM n"),
            QStringLiteral("2000;2100;2200;2300"));
    // What the screen shows whenever start-up lets window events run.
    QStringList standby;
    // A zero-interval timer fires whenever start-up lets events run and records each new standby
    // text once.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (MessageFrm::isLoaded() && MessageFrm::instance()->isVisible() &&
            (standby.isEmpty() || standby.back() != MessageFrm::instance()->message()))
            standby << MessageFrm::instance()->message();
    });
    look.start(0);
    bool standbyAtLogin = true;
    platform::ScopedDialogRunner login([&](QDialog &) {
        // Records whether the standby window is still loaded when the login opens.
        standbyAtLogin = MessageFrm::isLoaded();
        app::LoggedIn = true;
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_TRUE(Main(folder(), {}, programStartupServices()).keepRunning);
    look.stop();
    ASSERT_FALSE(standby.isEmpty());
    EXPECT_EQ(standby.front(), QStringLiteral("Converting Frame Records: 0 of 450"));
    EXPECT_EQ(standby.back(), QStringLiteral("Converting Frame Records: 450 of 450"));
    // At least a first, a middle and a last text show that the count moves during the conversion.
    EXPECT_GE(standby.size(), 3); // it moves on while the rows are converted
    EXPECT_FALSE(standbyAtLogin);
    EXPECT_TRUE(prompt->shown.empty());
    db::Recordset left;
    ASSERT_TRUE(left.open(QStringLiteral("select * from \"FrameInventory\" where \"L-A\" = 50")));
    // Each converted row's L-A became 50, the R-A it was given.
    EXPECT_EQ(left.recordCount(), 450);

    // Converted once: the next start shows no standby window.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mod_Quarn_DB::CloseDatabase();
    standby.clear();
    look.start(0);
    EXPECT_TRUE(Main(folder(), {}, programStartupServices()).keepRunning);
    look.stop();
    // UpgradeFlag was set by the first start, so nothing is converted again.
    EXPECT_TRUE(standby.isEmpty());
    for (QWidget *w : QApplication::topLevelWidgets())
        w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Startup, ADamagedDatabaseIsWrittenOnlyWhenTheUserGoesOn)
{
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn);
        TearDown();
        SetUp();
        putDatabase(ThisVersion);
        execute(QStringLiteral("UPDATE \"CompanyInfo\" SET \"UpgradeFlag\" = 0"));
        // 200 rows of 300-character notes give the file enough pages for the damage to reach data.
        for (int i = 0; i < 200; ++i)
            execute(QStringLiteral("INSERT INTO \"FrameInventory\" (\"Notes\") VALUES (?)"),
                    QString(300, QLatin1Char('n')));
        // Damages the last quarter of the file.
        testsupport::DamageTail(file(QStringLiteral("Frames.mdb")), 0.25);
        // A copy beside the database whose path the question must name.
        testsupport::writeFile(file(QStringLiteral("Frames-20260301-090000.mdb")), "copy");
        const QByteArray damaged = testsupport::readFile(file(QStringLiteral("Frames.mdb")));
        // Without a queued answer the prompt takes the default, No.
        if (goOn)
            prompt->answers = {platform::Answer::Yes};

        const StartupResult result = run();
        ASSERT_EQ(prompt->shown.size(), 1u);
        const platform::MessageRequest asked = prompt->shown[0];
        EXPECT_EQ(asked.buttons, platform::Buttons::YesNo);
        EXPECT_EQ(asked.defaultButton, platform::Answer::No);
        EXPECT_TRUE(asked.text.contains(QDir::toNativeSeparators(file(QStringLiteral("Frames-20260301-090000.mdb")))))
            << asked.text.toStdString();
        // The engine's details go with the question.
        EXPECT_FALSE(asked.details.isEmpty());
        if (!goOn) {
            // The default ends the program and leaves the file as it was.
            expectEndedEarly(result);
            EXPECT_TRUE(events.isEmpty());
            EXPECT_FALSE(mod_Quarn_DB::DbConnection().isOpen());
            EXPECT_EQ(testsupport::readFile(file(QStringLiteral("Frames.mdb"))), damaged);
            // No journal file: nothing was written to the damaged file.
            EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Frames.mdb-journal"))));
        } else {
            EXPECT_TRUE(result.keepRunning);
            EXPECT_TRUE(events.contains(QStringLiteral("main window")));
            // An invalid refusal means the connection accepts writes once the user goes on.
            EXPECT_FALSE(db::WriteRefusal(mod_Quarn_DB::DbConnection()).isValid());
        }
    }
}

TEST_F(Startup, TheDamagedDatabaseMessageFitsALaptopScreen)
{
    // The message of a file with many broken pages, in the real message box;
    // the engine gives them as one text of many lines.
    QStringList lines{QStringLiteral("*** in database main ***")};
    // 120 broken-page lines, given as one multi-line text as the engine reports them.
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("Tree 4 page %1 cell 0: 2nd reference to page %2").arg(1000 + i).arg(2000 + i);
    const QStringList pages{lines.join(QLatin1Char('\n'))};
    const QString path = QStringLiteral("/home/lab/Vantrel/Frames.mdb");
    platform::MessageRequest request{mod_Quarn_DB::DamagedDatabaseText(path, pages), QStringLiteral("Database Error"),
                                     platform::Buttons::YesNo, platform::Icon::Critical,
                                     mod_Quarn_DB::DamagedDatabaseDetails(pages), platform::Answer::No};
    QSize shown;
    bool noIsDefault = false;
    // Runs once the modal box's event loop is running, reads its size and default button, then
    // clicks No to close it.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->size();
        noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        box->button(QMessageBox::No)->click();
    });
    platform::QtPrompt qt;
    EXPECT_EQ(qt.message(request), platform::Answer::No);
    EXPECT_TRUE(noIsDefault);
    EXPECT_GT(shown.height(), 0);
    // 700 by 1366 pixels is the limit the box must fit.
    EXPECT_LE(shown.height(), 700);
    EXPECT_LE(shown.width(), 1366);
}

// An older database (its left eyes not yet converted) on a disk that refuses
// the conversion (full, an I/O error at a write or at the commit's sync), or
// locked by another workstation: the start says so, naming the database and
// its disk, and ends before any window with the file as it was, so no left
// eye is saved that a later conversion would overwrite. The next start that
// can convert does, and starts.
TEST_F(Startup, AConversionThatFailsIsSaidAndTheProgramDoesNotStart)
{
    // Lives for the whole test; armed for one fault per case and disarmed after each run.
    testsupport::FaultVfs vfs;
    const QString path = file(QStringLiteral("Frames.mdb"));
    // Rebuilds the file each case: 300 rows with R-A 50 and L-A 47.25, and UpgradeFlag 0 so
    // start-up converts.
    const auto olderDatabase = [&] {
        mod_Quarn_DB::CloseDatabase();
        QFile::remove(path);
        putDatabase(ThisVersion);
        execute(QStringLiteral("UPDATE \"CompanyInfo\" SET \"UpgradeFlag\" = 0"));
        execute(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO \"FrameInventory\" (\"R-A\", \"L-A\", \"R-TraceData\") "
                           "SELECT 50, 47.25, ? FROM n"),
            QStringLiteral("2000;2100;2200;2300"));
    };
    // Groups by L-A and L-TraceData, so any partly saved conversion would show as a second group.
    const QString rows =
        QStringLiteral("select [L-A], [L-TraceData], count(*) from FrameInventory group by 1, 2");
    const QString flag = QStringLiteral("select UpgradeFlag from CompanyInfo");
    // The root of the folder's volume, as the message names it.
    const QString disk = QDir::toNativeSeparators(QStorageInfo(folder()).rootPath());
    // The real clean-up, so the conversion actually writes.
    services.cleanDatabase = coreStartupServices().cleanDatabase;
    const int timeout = mod_Quarn_DB::BusyTimeout();
    const struct {
        const char *name;
        // The first write fails, the third write fails, or the first sync fails; nth 0 means
        // another workstation holds a write lock instead.
        testsupport::Fault fault; // nth 0: another workstation's write lock instead
        const char *title;
        const char *reason;
    } cases[] = {
        {"disk full",
         {testsupport::FaultCall::Write, 1, SQLITE_FULL, true},
         "Database Error",
         "The disk is full"},
        {"a later write error",
         {testsupport::FaultCall::Write, 3, SQLITE_IOERR},
         "Database Error",
         "The disk is full"},
        {"sync error", {testsupport::FaultCall::Sync, 1, SQLITE_IOERR}, "Database Error", "The disk is full"},
        {"busy", {testsupport::FaultCall::Any, 0}, "Database Busy", "The database is busy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        olderDatabase();
        const QStringList before = testsupport::DumpRows(path, rows);
        // All 300 rows unconverted: L-A 47.25, no left trace.
        ASSERT_EQ(before, QStringList{QStringLiteral("47.25|NULL|300")});
        prompt->shown.clear();
        events.clear();
        std::optional<testsupport::LockHolder> other;
        if (c.fault.nth == 0) {
            // A short timeout so the locked case ends quickly.
            mod_Quarn_DB::SetBusyTimeout(50);
            other.emplace(path, testsupport::LockKind::Write);
            ASSERT_TRUE(other->isHeld());
        } else {
            vfs.arm(c.fault);
        }
        const StartupResult result = run();
        if (c.fault.nth > 0) {
            EXPECT_TRUE(vfs.fired());
        }
        // Disarmed and unlocked before the checks read the file.
        vfs.disarm();
        other.reset();
        mod_Quarn_DB::SetBusyTimeout(timeout);
        expectEndedEarly(result);
        EXPECT_FALSE(mod_Quarn_DB::DbConnection().isOpen());
        ASSERT_EQ(prompt->shown.size(), 1u);
        const platform::MessageRequest &said = prompt->shown[0];
        EXPECT_EQ(said.title, QLatin1String(c.title));
        EXPECT_TRUE(said.text.contains(QStringLiteral("Database: ") + QDir::toNativeSeparators(path)))
            << said.text.toStdString();
        EXPECT_TRUE(said.text.contains(QStringLiteral("Disk: ") + disk)) << said.text.toStdString();
        EXPECT_TRUE(said.text.contains(QLatin1String(c.reason))) << said.text.toStdString();
        // The rows and the flag are as before the start.
        EXPECT_EQ(testsupport::DumpRows(path, rows), before);
        EXPECT_EQ(testsupport::DumpRows(path, flag), QStringList{QStringLiteral("0.0")});
    }

    prompt->shown.clear();
    events.clear();
    // Without faults the same file converts and the program starts.
    EXPECT_TRUE(run().keepRunning);
    EXPECT_TRUE(events.contains(QStringLiteral("main window")));
    EXPECT_TRUE(prompt->shown.empty());
    mod_Quarn_DB::CloseDatabase();
    EXPECT_EQ(
        testsupport::DumpRows(path, QStringLiteral("select [L-A], count(*) from FrameInventory group by 1")),
        QStringList{QStringLiteral("50.0|300")});
    EXPECT_EQ(testsupport::DumpRows(path, flag), QStringList{QStringLiteral("1.0")});
}
