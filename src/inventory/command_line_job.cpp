#include "inventory/command_line_job.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/file_helpers.h"
#include "base/translate.h"
#include "db/frame_rows.h"
#include "db/recordset.h"
#include "drill/drill_row.h"
#include "import/edger/edger_import.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "trace/packet_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

void failure(const char *title, const QString &reason = QString())
{
    QString text = modTranslate::Translate(QStringLiteral("Unable to edit this job!"));
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    platform::messageBox(text, platform::Buttons::Ok, modTranslate::Translate(QString::fromLatin1(title)),
                         platform::Icon::Critical);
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

bool EditCommandLineJob(const CommandLineJobServices &services)
{
    const QString job = CommandLineJobPath(app::CommandLineJobFile, app::AppPath);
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
    // Rows earlier jobs could not remove go first.
    RemoveUnfinishedJobRows();
    const importing::FileResult imported = services.importJob(job);
    if (imported.outcome != importing::Outcome::Added && imported.outcome != importing::Outcome::Updated) {
        // Only a file that makes no row is the file's fault; after any other
        // failure the edger keeps its job.
        if (imported.outcome == importing::Outcome::Refused)
            QFile::remove(job);
        failure("Import Failed", imported.reason);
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
        QFile::remove(job);
        break;
    case JobEdit::Stored:
        if (!services.writeJob(job)) {
            // The edit did not reach the file: the edger keeps its job as it was.
            failure("Export Errors", modTranslate::Translate(QStringLiteral(
                                         "The edited job could not be written to the job file:")) +
                                         QLatin1Char(' ') + QDir::toNativeSeparators(job));
            app::ShapeEditorResult = 3;
        }
        break;
    }
    if (services.deleteRow(row) && rowId)
        forgetRow(*rowId);
    return true;
}

} // namespace inventory
