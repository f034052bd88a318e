#include "inventory/command_line_job.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/file_helpers.h"
#include "base/translate.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "db/integrity_check.h"
#include "db/recordset.h"
#include "drill/drill_row.h"
#include "import/edger/edger_import.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "trace/packet_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace inventory
{

namespace
{

const QString UnfinishedRowsKey = QStringLiteral("UnfinishedJobRows");

// "ID:JOB in hex" entries joined by ";".
void saveUnfinishedRows(const QList<JobRow> &rows)
{
    QStringList entries;
    for (const JobRow &row : rows)
        entries << QString::number(row.id) + QLatin1Char(':') + QString::fromLatin1(row.job.toUtf8().toHex());
    platform::SaveSetting(UnfinishedRowsKey, entries.join(QLatin1Char(';')));
}

void forgetRow(qint32 id)
{
    QList<JobRow> rows = UnfinishedJobRows();
    rows.removeIf([id](const JobRow &row) { return row.id == id; });
    saveUnfinishedRows(rows);
}

// The JOB of a stored row: none when there is no such row, nothing at all
// when the table cannot be read.
std::optional<std::optional<QString>> storedJob(qint32 id)
{
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select [JOB] from [FrameInventory] where [ID] = ?"), {id}) ||
        !rs.lastError().isEmpty())
        return std::nullopt;
    if (rs.isEmpty())
        return std::optional<QString>();
    return std::optional<QString>(rs.text(QStringLiteral("JOB")));
}

// "Unable to edit this job!" and the reasons, a paragraph each.
QString notEdited(const QStringList &reasons)
{
    QStringList paragraphs{modTranslate::Translate(QStringLiteral("Unable to edit this job!"))};
    for (const QString &reason : reasons)
        if (!reason.isEmpty())
            paragraphs << reason;
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString keptText(const QString &job)
{
    return modTranslate::Translate(QStringLiteral("The job file was kept as it was:")) + QLatin1Char(' ') +
           QDir::toNativeSeparators(job);
}

void failure(const char *title, const QStringList &reasons)
{
    platform::messageBox(notEdited(reasons), platform::Buttons::Ok,
                         modTranslate::Translate(QString::fromLatin1(title)), platform::Icon::Critical);
}

// The same file or folder, symbolic links followed where both exist.
bool samePath(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath(), canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Writes the edited job to its file while the row still holds the edit; a
// file that cannot be written (a full disk) may be tried again. False when
// the user gives up: the file stays as it was sent.
bool writeBack(const CommandLineJobServices &services, const QString &job)
{
    for (;;) {
        {
            const mod_Quarn_DB::OneLockWait once;
            if (services.writeJob(job))
                return true;
        }
        const platform::Answer answer = platform::messageBox(
            modTranslate::Translate(QStringLiteral("The edited job could not be written to the job file:")) +
                QLatin1Char(' ') + QDir::toNativeSeparators(job) + QStringLiteral("\n\n") +
                modTranslate::Translate(QStringLiteral("Make room for it and choose Retry, or choose Cancel to "
                                                       "give up the edit and leave the job file as it was sent.")),
            platform::Buttons::RetryCancel, modTranslate::Translate(QStringLiteral("Export Errors")),
            platform::Icon::Exclamation);
        if (answer != platform::Answer::Retry)
            return false;
    }
}

} // namespace

CommandLineJobServices DefaultJobServices()
{
    CommandLineJobServices services;
    services.importJob = [](const QString &file) {
        edgerimport::ImportContext context;
        context.CommandLineJobMode = true;
        context.readFile = [](const QString &path) { return mod_Quarn_DB::ReadFileBytes(path); };
        context.SkippedFiles = nullptr;
        return edgerimport::ImportThisQuarnJobFile(file, file, context);
    };
    services.writeJob = [](const QString &file) {
        return mod_Quarn_DB::WriteOMAFile(file, mod_Quarn_DB::FrameFileExport, app::CurrentRecordId);
    };
    services.deleteRow = [](const QString &id) {
        const std::optional<qint32> frame = mod_ConvertDrillPoints::FrameIdOf(id);
        return frame && !mod_Quarn_DB::DeleteFrame(*frame, mod_Quarn_DB::FrameRowsWith::DrillData).failed();
    };
    return services;
}

QList<JobRow> UnfinishedJobRows()
{
    QList<JobRow> rows;
    for (const QString &entry :
         platform::GetSetting(UnfinishedRowsKey, QString()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint32 id = entry.section(QLatin1Char(':'), 0, 0).toInt(&ok);
        if (ok && id > 0)
            rows.append(
                {id, QString::fromUtf8(QByteArray::fromHex(entry.section(QLatin1Char(':'), 1).toLatin1()))});
    }
    return rows;
}

void RememberUnfinishedJobRow(const JobRow &row)
{
    QList<JobRow> rows = UnfinishedJobRows();
    rows.append(row);
    saveUnfinishedRows(rows);
}

void RemoveUnfinishedJobRows()
{
    for (const JobRow &row : UnfinishedJobRows()) {
        const std::optional<std::optional<QString>> job = storedJob(row.id);
        if (!job)
            continue; // the table cannot be read now: next time
        // Gone, or an ID that names another frame (a database put back from a copy).
        const bool ours = job->has_value() && **job == row.job;
        if (ours && mod_Quarn_DB::DeleteFrame(row.id, mod_Quarn_DB::FrameRowsWith::DrillData).failed())
            continue;
        forgetRow(row.id);
    }
}

QString CommandLineJobPath(const QString &commandLine, const QString &folder)
{
    if (commandLine.isEmpty())
        return {};
    const QFileInfo info(QDir(folder), commandLine);
    if (!info.exists() || !info.isFile() || info.fileName().startsWith(QLatin1Char('.')))
        return {};
    return info.absoluteFilePath();
}

bool IsProgramFile(const QString &path)
{
    const QFileInfo file(path);
    if (QCoreApplication::instance()) {
        if (samePath(file.absoluteFilePath(), QCoreApplication::applicationFilePath()))
            return true;
    }
    if (app::AppPath.isEmpty() || !samePath(file.absolutePath(), app::AppPath))
        return false;
    const QString name = file.fileName();
    // The database's own name begins those of its journal files.
    if (name.startsWith(QFileInfo(app::DatabasePath).fileName()) ||
        mod_Quarn_DB::IsBackupCopyName(app::DatabasePath, name))
        return true;
    if (name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) // a language file
        return true;
    const QString kept[] = {QFileInfo(app::TemplateDbPath).fileName(), QFileInfo(app::ToolsIniPath).fileName(),
                            QStringLiteral("LastFileFromTavix.txt"), QStringLiteral("LastFileToTavix.txt")};
    return std::find(std::begin(kept), std::end(kept), name) != std::end(kept);
}

void ShowJobDatabaseBusy(const QString &job)
{
    platform::messageBox(
        notEdited({modTranslate::Translate(QStringLiteral(
                       "The database is busy: another workstation is using it. Please try again in a moment.")),
                   keptText(job)}),
        platform::Buttons::Ok, modTranslate::Translate(QStringLiteral("Database Busy")),
        platform::Icon::Exclamation);
}

bool EditCommandLineJob(const CommandLineJobServices &services)
{
    const QString job = CommandLineJobPath(app::CommandLineJobFile, app::StartFolder);
    if (job.isEmpty()) {
        app::CommandLineJobMode = false;
        return false;
    }
    // A copy of what the edger sent, for support; a failing copy changes nothing.
    const QByteArray sent = mod_Quarn_DB::ReadFileBytes(job);
    mod_Quarn_DB::WriteFileBytes(app::joinPath(app::AppPath, QStringLiteral("LastFileFromTavix.txt")), sent);

    app::CommandLineJobMode = true;
    app::LoggedIn = true;
    app::CurrentRecordId = QStringLiteral("-1");
    app::ShapeEditorResult = 0;
    importing::FileResult imported;
    {
        // Rows earlier jobs could not remove go first; both answer within
        // one wait for another workstation's lock.
        const mod_Quarn_DB::OneLockWait once;
        RemoveUnfinishedJobRows();
        imported = services.importJob(job);
    }
    if (imported.outcome != importing::Outcome::Added && imported.outcome != importing::Outcome::Updated) {
        // Only a job read as a packet that makes no row is the file's fault.
        // A file that is no packet was never a job (a photo, the database),
        // and after a failure of the database the edger keeps its job.
        const bool deleted = imported.outcome == importing::Outcome::Refused && imported.brokenPacket &&
                             !IsProgramFile(job) && QFile::remove(job);
        failure("Import Failed", {imported.reason, deleted ? QString() : keptText(job)});
        app::ShapeEditorResult = mod_Quarn_Config::StartupExitCode;
        return true;
    }
    const QString row = app::CurrentRecordId;
    // Remembered until it is removed, however this run ends.
    const std::optional<qint32> rowId = mod_ConvertDrillPoints::FrameIdOf(row);
    if (const auto stored = rowId ? storedJob(*rowId) : std::nullopt; stored && stored->has_value())
        RememberUnfinishedJobRow({*rowId, **stored});
    if (!imported.notes.isEmpty())
        platform::messageBox(QFileInfo(job).fileName() + QStringLiteral(":\n\n") +
                                 imported.notes.join(QLatin1Char('\n')),
                             platform::Buttons::Ok, modTranslate::Translate(QStringLiteral("Incomplete Job")),
                             platform::Icon::Exclamation);
    services.findEditId();
    switch (services.editRecord()) {
    case JobEdit::Declined:  // nothing was edited
    case JobEdit::NotStored: // the user was told why, and gave up
        // The job stays as it was sent.
        app::ShapeEditorResult = 3;
        break;
    case JobEdit::Discarded:
        app::ShapeEditorResult = 3;
        if (!IsProgramFile(job))
            QFile::remove(job);
        break;
    case JobEdit::Stored:
        if (!writeBack(services, job))
            app::ShapeEditorResult = 3;
        break;
    }
    const mod_Quarn_DB::OneLockWait once;
    if (services.deleteRow(row) && rowId)
        forgetRow(*rowId);
    return true;
}

} // namespace inventory
