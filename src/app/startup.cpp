/*
 * Runs the program's start. It records the command line, checks the database engine version, and
 * creates the database from the template on a first run. It then opens and checks the database
 * file, upgrades it when its stored program version differs, runs the cleaning pass that converts
 * frame records, and hands over to the main window. A failing step shows its message and returns
 * endEarly()'s result. The engine, copy, upgrade, clean and window steps are called through
 * StartupServices; coreStartupServices gives the real database steps and empty window steps.
 */
#include "app/startup.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/mouse_pointer.h"
#include "base/number_text.h"
#include "base/regional_settings.h"
#include "db/clean_database.h"
#include "db/db_connection.h"
#include "db/integrity_check.h"
#include "db/upgrade_database.h"
#include "inventory/command_line_job.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "trace/value_lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <cmath>

namespace mod_Quarn_Config {

namespace {

const QString LF = QStringLiteral("\n");

// The start did not reach its normal end, and the exit code is the fixed StartupExitCode, not a
// code from the main window.
StartupResult endEarly()
{
    return {false, StartupExitCode};
}

// Start-up's messages are shown as written: the translations are loaded later.
void showEngineMessage()
{
    platform::messageBox(QStringLiteral("The SQLite driver for Qt is not installed on this computer.") + LF + LF +
                             QStringLiteral("Install the package libqt6sql6-sqlite and start the program again.") +
                             LF + LF + QStringLiteral("Click OK to exit."),
                         platform::Buttons::Ok, QStringLiteral("Database Driver Missing"), platform::Icon::None);
}

void showMissingFilesMessage()
{
    platform::messageBox(
        QStringLiteral("Essential database files needed for the operation of this program were not found!") + LF +
            LF + QStringLiteral("If the cause of this problem can not be determined") + QStringLiteral(",") +
            QStringLiteral("you may need to reinstall the program from the original CD.") + LF + LF +
            QStringLiteral("Click OK to exit program."),
        platform::Buttons::Ok, QStringLiteral("Database Files Missing"), platform::Icon::Critical);
}

bool askCreateDatabase()
{
    return platform::messageBox(QStringLiteral("New program installation detected!") + LF + LF +
                                    QStringLiteral("Click OK to create new startup files, or click Cancel to exit."),
                                platform::Buttons::OkCancel, QStringLiteral("Create New Database"),
                                platform::Icon::None) == platform::Answer::Ok;
}

void showCopyFailure(const QString &reason)
{
    QString text = QStringLiteral("Unable to create the new database! The copy of the template could not be "
                                  "written:") +
                   LF + LF + QDir::toNativeSeparators(app::DatabasePath) + LF + LF;
    // copyTemplate's reason is added only when it gave one; otherwise the message has just the
    // path and the advice.
    if (!reason.isEmpty())
        text += reason + LF + LF;
    platform::messageBox(text +
                             QStringLiteral("Make room on the disk of the program folder (or have it checked) and "
                                            "start the program again.") +
                             LF + LF + QStringLiteral("Click OK to exit."),
                         platform::Buttons::Ok, QStringLiteral("Disk Error"), platform::Icon::Critical);
}

void showDatabaseError(const QString &text)
{
    platform::messageBox(text, platform::Buttons::Ok, QStringLiteral("Database Error"), platform::Icon::Critical);
}

void showDatabaseBusy()
{
    platform::messageBox(mod_Quarn_DB::DatabaseBusyText() + LF + LF + QStringLiteral("Click OK to exit."),
                         platform::Buttons::Ok, QStringLiteral("Database Busy"), platform::Icon::Exclamation);
}

// The start's one wait for another workstation's lock, ended however the
// start ends.
struct StartLockWait {
    // Begin and End are paired by scope: every return in Main after startWait, failing or not,
    // ends the wait through the destructor. Copying is deleted so no second End can run for one
    // Begin.
    StartLockWait() { mod_Quarn_DB::BeginStartLockWait(); }
    ~StartLockWait() { mod_Quarn_DB::EndStartLockWait(); }
    StartLockWait(const StartLockWait &) = delete;
    StartLockWait &operator=(const StartLockWait &) = delete;
};

bool askGoOnWithDamagedDatabase(const QString &text, const QString &details)
{
    // No is passed as the default answer, and only an explicit Yes lets the start go on with the
    // damaged file.
    platform::MessageRequest request{text, QStringLiteral("Database Error"), platform::Buttons::YesNo,
                                     platform::Icon::Critical, details, platform::Answer::No};
    return platform::prompt().message(request) == platform::Answer::Yes;
}

// The disk that holds `path`: its mount point, and its device where known.
QString diskOf(const QString &path)
{
    // Uses the file's folder, so it works whether or not the file exists. When the storage can't
    // be resolved, the folder itself is shown. A disk mounted at /data on device /dev/sdb1 gives
    // "/data (/dev/sdb1)".
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (!disk.isValid())
        return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    const QString device = QString::fromLocal8Bit(disk.device());
    return QDir::toNativeSeparators(disk.rootPath()) +
           (device.isEmpty() ? QString() : QStringLiteral(" (") + device + QLatin1Char(')'));
}

void showConversionFailed(int engineCode)
{
    QString text = QStringLiteral("The frame records of the database could not be converted for this program "
                                  "version. Nothing was changed.") +
                   LF + LF + QStringLiteral("Database: ") + QDir::toNativeSeparators(app::DatabasePath) + LF +
                   QStringLiteral("Disk: ") + diskOf(app::DatabasePath) + LF + LF;
    // A lock-out is tested first and also picks the title. Engine code 0 is grouped with disk
    // faults, so a failure without an engine code gets the disk advice. Any other code is shown by
    // number.
    if (db::IsLockedOut(engineCode))
        text += mod_Quarn_DB::DatabaseBusyText();
    else if (db::IsDiskFault(engineCode) || engineCode == 0)
        text +=
            QStringLiteral("The disk is full or could not be read or written: make room on it (or have it "
                           "checked) and start the program again.");
    else
        text += QStringLiteral("The database could not store the conversion (error %1).").arg(engineCode);
    text += LF + LF + QStringLiteral("Click OK to exit.");
    platform::messageBox(text, platform::Buttons::Ok,
                         db::IsLockedOut(engineCode) ? QStringLiteral("Database Busy")
                                                     : QStringLiteral("Database Error"),
                         platform::Icon::Critical);
}

// The housekeeping, with the standby window while it converts the frame rows.
mod_Quarn_DB::ConversionFailure cleanDatabase(const StartupServices &services)
{
    const mod_Quarn_DB::ConversionFailure failure =
        services.cleanDatabase([&services](qint64 done, qint64 total) {
            services.showStandby(QStringLiteral("Converting Frame Records: %1 of %2").arg(done).arg(total));
        });
    services.unloadStandby();
    return failure;
}

// A conversion that failed ends the start: the database is closed as it was
// before it, and the failure is said.
bool endOnConversionFailure(const mod_Quarn_DB::ConversionFailure &failure)
{
    // True means go on. On failure the database is closed and the locale and pointer restored
    // before the message, so callers only have to return.
    if (!failure.failed)
        return true;
    mod_Quarn_DB::CloseDatabase();
    mod_Quarn_RegionalSettings::RestoreLocale();
    app::showDefaultPointer();
    showConversionFailed(failure.engineCode);
    return false;
}

} // namespace

StartupServices coreStartupServices()
{
    StartupServices s;
    // The real engine, copy, upgrade and clean steps. The window steps do nothing, and
    // showMainWindow gives no exit code, which Main turns into {true, 0}.
    s.engineVersion = mod_Quarn_UpgradeDatabase::GetADOVersion;
    s.copyTemplate = mod_Quarn_DB::CopyToNewFile;
    s.upgradeDatabase = mod_Quarn_UpgradeDatabase::UpgradeDatabase;
    s.cleanDatabase = [](const mod_Quarn_DB::ConversionProgress &progress) {
        mod_Quarn_DB::ConversionFailure failure;
        mod_Quarn_DB::CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText, progress, &failure);
        return failure;
    };
    s.showStandby = [](const QString &) {};
    s.unloadStandby = [] {};
    s.showUpgradeWindow = [] {};
    s.unloadUpgradeWindow = [] {};
    s.showMainWindow = [] { return std::optional<int>(); };
    return s;
}

QString LegalNotice()
{
    return QStringLiteral("(C) Vantrel developers");
}

QString BuildAppCaption(const QString &versionText)
{
    return QStringLiteral("Vantrel ") + versionText + QLatin1Char(' ') + LegalNotice();
}

bool CheckDatabaseVersion(const StartupServices &services)
{
    const QVariant stored = mod_Quarn_DB::CompanyInfoRs().value(QStringLiteral("ThisAppVersion"));
    // A missing ThisAppVersion value reads as an empty version and is compared like any other.
    const QString storedVersion = stored.isValid() ? stored.toString() : QString();
    if (storedVersion != app::AppVersionText) {
        // Closed before the upgrade, which works on the file paths, and closed again after it. The
        // reopen below then starts a new connection whatever the upgrade left open.
        mod_Quarn_DB::CloseDatabase();
        services.showUpgradeWindow();
        const bool upgraded = services.upgradeDatabase(app::DatabasePath, app::TemplateDbPath);
        mod_Quarn_DB::CloseDatabase();
        if (!mod_Quarn_DB::OpenDatabase()) {
            mod_Quarn_RegionalSettings::RestoreLocale();
            services.unloadUpgradeWindow();
            showDatabaseError(QStringLiteral("Unable to open the database!"));
            app::showDefaultPointer();
            return false;
        }
        // A failed upgrade stays unstamped, so the next start tries again.
        if (upgraded) {
            db::Recordset &rs = mod_Quarn_DB::CompanyInfoRs();
            // The stamp is written only when setValue accepts the field; otherwise update is
            // skipped.
            if (rs.setValue(QStringLiteral("ThisAppVersion"), app::AppVersionText))
                rs.update();
        }
        // On the upgrade path the clean runs here, with the upgrade window still up, and again at
        // the return below. Without a version change only the clean at the return runs.
        const mod_Quarn_DB::ConversionFailure failure = cleanDatabase(services);
        services.unloadUpgradeWindow();
        app::showDefaultPointer();
        if (!endOnConversionFailure(failure))
            return false;
    }
    return endOnConversionFailure(cleanDatabase(services));
}

StartupResult Main(const QString &programFolder, const QList<QByteArray> &arguments, const StartupServices &services)
{
    app::MinTracePoints = app::MinTracePointsDefault;
    QStringList texts;
    for (const QByteArray &argument : arguments)
        texts.append(QFile::decodeName(argument));
    // CommandLine keeps the raw argument bytes joined with spaces. CommandLineArguments holds each
    // argument decoded with the file-name encoding.
    app::CommandLine = app::NativePath::fromBytes(arguments.join(' '));
    app::CommandLineArguments = texts;

    mod_Quarn_RegionalSettings::CheckRegionalSettings();
    app::showHourglass();

    app::setAppPath(programFolder);
    // A relative job file on the command line names a file of the folder
    // the program was started in.
    app::StartFolder = QDir::currentPath();
    // Must follow the StartFolder read above. From here, relative paths resolve against the
    // program folder.
    QDir::setCurrent(programFolder);

    // The leading number of the engine's version text must be at least 2.8. A version of 2.7 ends
    // the start here, before any database file is looked at.
    if (numtext::leadingNumber(services.engineVersion()) < 2.8) {
        mod_Quarn_RegionalSettings::RestoreLocale();
        showEngineMessage();
        app::showDefaultPointer();
        return endEarly();
    }

    app::AppVersionText = app::versionText(VANTREL_VERSION_MAJOR, VANTREL_VERSION_MINOR, VANTREL_VERSION_PATCH);
    app::AppCaption = BuildAppCaption(app::AppVersionText);

    // setAppPath set TemplateDbPath and DatabasePath.
    if (!mod_Quarn_DataGridPrinter::FileExists(app::DatabasePath)) {
        if (!mod_Quarn_DataGridPrinter::FileExists(app::TemplateDbPath)) {
            mod_Quarn_RegionalSettings::RestoreLocale();
            showMissingFilesMessage();
            return endEarly();
        }
        // Cancel ends the start with no further message.
        if (!askCreateDatabase()) {
            mod_Quarn_RegionalSettings::RestoreLocale();
            return endEarly();
        }
        app::showHourglass();
        // A failed copy leaves no file, so the next start asks again.
        if (QString error; !services.copyTemplate(app::TemplateDbPath, app::DatabasePath, &error)) {
            mod_Quarn_RegionalSettings::RestoreLocale();
            showCopyFailure(error);
            app::showDefaultPointer();
            return endEarly();
        }
    }

    // Everything up to the login or the job's editor waits for another
    // workstation's lock once.
    const StartLockWait startWait;
    if (QSqlError error; !mod_Quarn_DB::OpenDatabase(&error)) {
        mod_Quarn_RegionalSettings::RestoreLocale();
        // A job the edger sent while another workstation holds the database
        // stays as it was sent.
        const app::NativePath job = inventory::CommandLineJobPath(app::CommandLine, app::StartFolder);
        // Only a lock-out is told apart: it gets the busy message, or the job's own busy message
        // when the command line names a job. Any other open failure shows the engine's error and
        // then a general one.
        if (db::IsLockedOut(mod_Quarn_DB::EnginePrimaryCode(error))) {
            if (job.isEmpty())
                showDatabaseBusy();
            else
                inventory::ShowJobDatabaseBusy(job);
        } else {
            mod_Quarn_DB::ShowEngineError(error);
            showDatabaseError(QStringLiteral("Unable to find or open the database!"));
        }
        return endEarly();
    }
    // A damaged file is told of before anything writes to it; nothing does
    // unless the user chooses to go on with it.
    if (!mod_Quarn_DB::CheckDatabaseFile(app::DatabasePath, askGoOnWithDamagedDatabase)) {
        mod_Quarn_DB::CloseDatabase();
        mod_Quarn_RegionalSettings::RestoreLocale();
        app::showDefaultPointer();
        return endEarly();
    }

    // CheckDatabaseVersion has already shown its message and restored what it needs on failure, so
    // only the exit is left here.
    if (!CheckDatabaseVersion(services))
        return endEarly();

    // Runs only once the database is open, checked, versioned and cleaned.
    ReadScaleFactors();

    // An exit code from the main window means the run ended there and is passed on with false. No
    // code gives {true, 0}.
    const std::optional<int> ended = services.showMainWindow();
    app::showDefaultPointer();
    if (ended)
        return {false, *ended};
    return {true, 0};
}

} // namespace mod_Quarn_Config
