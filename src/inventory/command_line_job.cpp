#include "inventory/command_line_job.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/file_helpers.h"
#include "base/translate.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "db/integrity_check.h"
#include "db/recordset.h"
#include "drill/drill_records.h"
#include "drill/drill_row.h"
#include "import/edger/edger_import.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "trace/packet_writer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>

namespace inventory
{

namespace
{

const QString UnfinishedRowsKey = QStringLiteral("UnfinishedJobRows");

// "ID:JOB in hex:fingerprint in hex" entries joined by ";".
void saveUnfinishedRows(const QList<JobRow> &rows)
{
    QStringList entries;
    for (const JobRow &row : rows)
        entries << QString::number(row.id) + QLatin1Char(':') + QString::fromLatin1(row.job.toUtf8().toHex()) +
                       QLatin1Char(':') + QString::fromLatin1(row.fingerprint.toHex());
    platform::SaveSetting(UnfinishedRowsKey, entries.join(QLatin1Char(';')));
}

void forgetRow(qint32 id)
{
    QList<JobRow> rows = UnfinishedJobRows();
    rows.removeIf([id](const JobRow &row) { return row.id == id; });
    saveUnfinishedRows(rows);
}

// Adds each row's values, names and types included, to `hash`.
bool hashRows(QCryptographicHash &hash, const QString &sql, qint32 id, const QString &leftOut = QString())
{
    db::Recordset rs;
    if (!rs.open(sql, {id}) || !rs.lastError().isEmpty())
        return false;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    for (bool row = rs.moveFirst(); row; row = rs.moveNext()) {
        out << QStringLiteral("row");
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (rs.fieldName(i) != leftOut)
                out << rs.fieldName(i) << rs.value(i);
    }
    hash.addData(bytes);
    return true;
}

// The stored row of a job: none when there is no such row, nothing at all
// when the tables cannot be read. Its fingerprint covers every column of the
// frame row and of its drill rows (their own IDs left out).
std::optional<std::optional<JobRow>> storedJobRow(qint32 id)
{
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select [JOB] from [FrameInventory] where [ID] = ?"), {id}) ||
        !rs.lastError().isEmpty())
        return std::nullopt;
    if (rs.isEmpty())
        return std::optional<JobRow>();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hashRows(hash, QStringLiteral("select * from [FrameInventory] where [ID] = ?"), id) ||
        !hashRows(hash, QStringLiteral("select * from [VCADrillData] where [FrameID] = ? order by [ID]"), id,
                  QStringLiteral("ID")))
        return std::nullopt;
    return std::optional<JobRow>(JobRow{id, rs.text(QStringLiteral("JOB")), hash.result().left(16)});
}

// Remembers the row as it is stored now; a row that cannot be read keeps
// what was remembered.
void rememberAsLeft(qint32 id)
{
    const std::optional<std::optional<JobRow>> stored = storedJobRow(id);
    if (!stored || !stored->has_value())
        return;
    QList<JobRow> rows = UnfinishedJobRows();
    rows.removeIf([id](const JobRow &row) { return row.id == id; });
    rows.append(**stored);
    saveUnfinishedRows(rows);
}

// Removes the row with `remove` while it is as its job left it, and forgets
// it when removed, gone or changed since. Only a row still as the job left it
// goes: a row a user has changed since stays, as does one remembered without
// a fingerprint (by an earlier version, or as changed elsewhere), which
// cannot be told from a changed one; an ID that names another frame (a
// database put back from a copy) is forgotten as well. A row that stays
// loses the job's mark. The check and the removal share one transaction, so
// no other workstation changes the row in between. A database that is busy,
// or cannot read, remove or unmark the row now, leaves it remembered for the
// next job.
void removeIfAsLeft(const JobRow &row, const std::function<bool()> &remove)
{
    db::Transaction transaction;
    if (!transaction.isActive())
        return;
    const std::optional<std::optional<JobRow>> stored = storedJobRow(row.id);
    if (!stored)
        return;
    if (stored->has_value()) {
        const bool asLeft = !row.fingerprint.isEmpty() && (*stored)->fingerprint == row.fingerprint &&
                            (*stored)->job == row.job;
        if (!(asLeft ? remove() : mod_Quarn_DB::UnmarkJobRow(row.id)) || !transaction.commit())
            return;
    }
    forgetRow(row.id);
}

// Remembers the job's row `from`, now `to` (a row stored anew when another
// workstation deleted it), as changed: it stays when the job ends, unless the
// row as the job left it is taken again.
void rememberAsChanged(qint32 from, qint32 to)
{
    QList<JobRow> rows = UnfinishedJobRows();
    for (JobRow &row : rows)
        if (row.id == from) {
            row.id = to;
            row.fingerprint.clear();
        }
    saveUnfinishedRows(rows);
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

QString keptText(const app::NativePath &job)
{
    return modTranslate::Translate(QStringLiteral("The job file was kept as it was:")) + QLatin1Char(' ') +
           QDir::toNativeSeparators(job.shown());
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
// the user gives up, and when the job's name leads to another file now: the
// file stays as it was sent.
bool writeBack(const CommandLineJobServices &services, const app::NativePath &job,
               const mod_Quarn_DB::FileIdentity &asRead)
{
    for (;;) {
        QString error;
        mod_Quarn_DB::WriteBack written;
        {
            const mod_Quarn_DB::OneLockWait once;
            written = services.writeJob(job, asRead, error);
        }
        if (written == mod_Quarn_DB::WriteBack::Written)
            return true;
        QString text =
            modTranslate::Translate(QStringLiteral("The edited job could not be written to the job file:")) +
            QLatin1Char(' ') + QDir::toNativeSeparators(job.shown()) + QStringLiteral("\n\n");
        if (!error.isEmpty())
            text += error;
        if (written == mod_Quarn_DB::WriteBack::NotTheFileRead) {
            platform::messageBox(text, platform::Buttons::Ok, modTranslate::Translate(QStringLiteral("Export Errors")),
                                 platform::Icon::Critical);
            return false;
        }
        if (!error.isEmpty())
            text += QStringLiteral("\n\n");
        text += modTranslate::Translate(QStringLiteral(
            "Choose Retry to try again, or Cancel to give up the edit and leave the job file as it was sent."));
        const platform::Answer answer =
            platform::messageBox(text, platform::Buttons::RetryCancel,
                                 modTranslate::Translate(QStringLiteral("Export Errors")), platform::Icon::Exclamation);
        if (answer != platform::Answer::Retry)
            return false;
    }
}

QString lastFileToTavix()
{
    return QDir::toNativeSeparators(app::joinPath(app::AppPath, QStringLiteral("LastFileToTavix.txt")));
}

// Why the job file was not written in place.
QString keptElsewhereFailed(const QString &keptError)
{
    return modTranslate::Translate(QStringLiteral(
               "The job file is written in place only once the edit is kept, and it could not be kept in:")) +
           QLatin1Char(' ') + lastFileToTavix() + QStringLiteral(": ") + keptError;
}

// Why a job file whose name leads elsewhere now was not written, and where
// the edit is.
QString notTheFileRead(bool kept, const QString &keptError)
{
    QString text = modTranslate::Translate(QStringLiteral(
                       "The job file is no longer the file that was read: its name now leads to another file, or to "
                       "none. Nothing was written there.")) +
                   QStringLiteral("\n\n");
    const QString copy = lastFileToTavix();
    if (kept)
        return text + modTranslate::Translate(QStringLiteral("The edited job is kept in:")) + QLatin1Char(' ') + copy;
    return text + modTranslate::Translate(QStringLiteral("The edited job could not be kept in:")) + QLatin1Char(' ') +
           copy + QStringLiteral(": ") + keptError;
}

} // namespace

CommandLineJobServices DefaultJobServices()
{
    CommandLineJobServices services;
    services.importJob = [](const app::NativePath &file) {
        edgerimport::ImportContext context;
        context.CommandLineJobMode = true;
        context.SkippedFiles = nullptr;
        return edgerimport::ImportThisQuarnJobFile(file, file.shown(), context);
    };
    services.writeJob = [](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                           QString &error) {
        const std::optional<QByteArray> packet = mod_Quarn_DB::PacketOf(
            mod_Quarn_DB::FrameFileExport, app::CurrentRecordId, mod_Quarn_NewOMAcode::BuildDrillRecords);
        if (!packet) {
            error = modTranslate::Translate(QStringLiteral("The frame could not be read from the database."));
            return mod_Quarn_DB::WriteBack::Failed;
        }
        // A job file that was a link when it was read is written where the
        // link leads now: the edger's own set-up.
        app::NativePath target = file;
        mod_Quarn_DB::FileIdentity expected = asRead;
        if (asRead.link) {
            target = mod_Quarn_DB::CanonicalPath(file);
            expected = mod_Quarn_DB::IdentityOf(target);
        }
        // The edit is kept beside the program first, so that it is never only
        // in a job file cut short; only then may the job file be written in
        // place (a job folder that takes no new file, or a sticky one).
        QString keptError;
        const bool kept = mod_Quarn_DB::WriteLastFileToTavix(*packet, &keptError);
        mod_Quarn_DB::WriteBack written = mod_Quarn_DB::WriteBack::NotTheFileRead;
        if (!target.isEmpty() && !IsProgramFile(file) && !IsProgramFile(target))
            written = mod_Quarn_DB::WriteBackFile(target, expected, *packet,
                                                  kept ? mod_Quarn_DB::FileReplace::InPlaceWhenNotReplaced
                                                       : mod_Quarn_DB::FileReplace::Whole,
                                                  &error);
        if (written == mod_Quarn_DB::WriteBack::NotTheFileRead)
            error = notTheFileRead(kept, keptError);
        else if (written == mod_Quarn_DB::WriteBack::Failed && !kept)
            error += QStringLiteral("\n\n") + keptElsewhereFailed(keptError);
        return written;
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
            rows.append({id, QString::fromUtf8(QByteArray::fromHex(entry.section(QLatin1Char(':'), 1, 1).toLatin1())),
                         QByteArray::fromHex(entry.section(QLatin1Char(':'), 2, 2).toLatin1())});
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
    for (const JobRow &row : UnfinishedJobRows())
        removeIfAsLeft(row, [&row] {
            return !mod_Quarn_DB::DeleteFrame(row.id, mod_Quarn_DB::FrameRowsWith::DrillData).failed();
        });
}

app::NativePath CommandLineJobPath(const app::NativePath &commandLine, const QString &folder)
{
    if (commandLine.isEmpty())
        return {};
    const app::NativePath path = commandLine.absoluteIn(folder);
    if (!mod_Quarn_DataGridPrinter::FileExists(path) || path.fileName().startsWith('.'))
        return {};
    return path;
}

bool IsProgramFile(const app::NativePath &named)
{
    // Every program file has a name that is text; a name that is none may be
    // a link that leads to one.
    std::optional<QString> text = named.text();
    if (!text)
        text = mod_Quarn_DB::CanonicalPath(named).text();
    if (!text)
        return false;
    const QString &path = *text;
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

void ShowJobDatabaseBusy(const app::NativePath &job)
{
    platform::messageBox(
        notEdited({mod_Quarn_DB::DatabaseBusyText(), keptText(job)}),
        platform::Buttons::Ok, modTranslate::Translate(QStringLiteral("Database Busy")),
        platform::Icon::Exclamation);
}

bool EditCommandLineJob(const CommandLineJobServices &services)
{
    const app::NativePath job = CommandLineJobPath(app::CommandLineJobFile, app::StartFolder);
    if (job.isEmpty()) {
        app::CommandLineJobMode = false;
        return false;
    }
    app::CommandLineJobMode = true;
    // The file the write-back may write: the one read now, not whatever its
    // name leads to at the end.
    const mod_Quarn_DB::FileIdentity asRead = mod_Quarn_DB::IdentityOf(job);
    app::LoggedIn = true;
    app::CurrentRecordId = QStringLiteral("-1");
    app::ShapeEditorResult = 0;
    // A file larger than any packet is no job: refused before it is read.
    if (const QString tooLarge = importing::packetSizeRefusal(asRead.size); !tooLarge.isEmpty()) {
        mod_Quarn_DB::EndStartLockWait();
        failure("Import Failed", {tooLarge, keptText(job)});
        app::ShapeEditorResult = mod_Quarn_Config::StartupExitCode;
        return true;
    }
    // A copy of what the edger sent, for support; a failing copy changes nothing.
    mod_Quarn_DB::CopyFileOver(job, app::joinPath(app::AppPath, QStringLiteral("LastFileFromTavix.txt")),
                               importing::MaxPacketFileBytes);

    importing::FileResult imported;
    std::optional<qint32> rowId;
    {
        // Rows earlier jobs could not remove go first; both answer within
        // the start's one wait for another workstation's lock.
        const mod_Quarn_DB::OneLockWait once;
        RemoveUnfinishedJobRows();
        imported = services.importJob(job);
        // Remembered until it is removed, however this run ends.
        if (imported.outcome == importing::Outcome::Added || imported.outcome == importing::Outcome::Updated)
            rowId = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
        if (const auto stored = rowId ? storedJobRow(*rowId) : std::nullopt; stored && stored->has_value())
            RememberUnfinishedJobRow(**stored);
    }
    // The user's windows wait as long as the user takes.
    mod_Quarn_DB::EndStartLockWait();
    if (imported.outcome == importing::Outcome::Failed && imported.databaseBusy) {
        ShowJobDatabaseBusy(job);
        app::ShapeEditorResult = mod_Quarn_Config::StartupExitCode;
        return true;
    }
    if (imported.outcome != importing::Outcome::Added && imported.outcome != importing::Outcome::Updated) {
        // Only a job read as a packet that makes no row is the file's fault.
        // A file that is no packet was never a job (a photo, the database),
        // and after a failure of the database the edger keeps its job.
        const bool deleted = imported.outcome == importing::Outcome::Refused && imported.brokenPacket &&
                             !IsProgramFile(job) && mod_Quarn_DB::RemoveFileRead(job, asRead);
        failure("Import Failed",
                {imported.reason, deleted
                                      ? modTranslate::Translate(QStringLiteral("The job file was deleted:")) +
                                            QLatin1Char(' ') + QDir::toNativeSeparators(job.shown())
                                      : keptText(job)});
        app::ShapeEditorResult = mod_Quarn_Config::StartupExitCode;
        return true;
    }
    if (!imported.notes.isEmpty())
        platform::messageBox(app::NativePath::fromBytes(job.fileName()).shown() + QStringLiteral(":\n\n") +
                                 imported.notes.join(QLatin1Char('\n')),
                             platform::Buttons::Ok, modTranslate::Translate(QStringLiteral("Incomplete Job")),
                             platform::Icon::Exclamation);
    services.findEditId();
    const JobEdit edit = services.editRecord();
    // A row another workstation deleted meanwhile was stored anew: the new
    // row is the job's own now.
    if (const std::optional<qint32> now = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
        rowId && now && *now != *rowId) {
        rememberAsChanged(*rowId, *now);
        rowId = now;
    }
    switch (edit) {
    case JobEdit::Declined:  // nothing was edited
    case JobEdit::NotStored: // the user was told why, and gave up
        // The job stays as it was sent.
        app::ShapeEditorResult = 3;
        break;
    case JobEdit::Discarded:
        app::ShapeEditorResult = 3;
        if (!IsProgramFile(job))
            mod_Quarn_DB::RemoveFileRead(job, asRead);
        break;
    case JobEdit::Stored:
    case JobEdit::StoredOverOtherChange:
        if (rowId) {
            const mod_Quarn_DB::OneLockWait once;
            // The row as the edit left it, should it outlive this run; one
            // that holds another workstation's change as well stays.
            if (edit == JobEdit::Stored)
                rememberAsLeft(*rowId);
            else
                rememberAsChanged(*rowId, *rowId);
        }
        if (!writeBack(services, job, asRead))
            app::ShapeEditorResult = 3;
        break;
    }
    // The row goes only while it is as this job left it.
    const mod_Quarn_DB::OneLockWait once;
    for (const JobRow &left : UnfinishedJobRows())
        if (rowId && left.id == *rowId)
            removeIfAsLeft(left, [&] { return services.deleteRow(QString::number(*rowId)); });
    return true;
}

} // namespace inventory
