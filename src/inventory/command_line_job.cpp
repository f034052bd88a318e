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
#include "platform/file_locks.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "trace/packet_writer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>

#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <iterator>

namespace inventory
{

namespace
{

const QString UnfinishedRowsKey = QStringLiteral("UnfinishedJobRows");

// The files that tell a station's running jobs: one a job, locked while it
// runs (the system lets the lock go when the process ends, however it ends),
// and one that makes each change of the list of unfinished rows whole.
QString jobFilesFolder()
{
    const QString folder = platform::SettingsFolder();
    QDir().mkpath(folder);
    return folder;
}

QString jobLockPath(const QString &token)
{
    return jobFilesFolder() + QStringLiteral("/.vantrel-job-") + token + QStringLiteral(".lock");
}

// The same file or folder, symbolic links followed where both exist.
bool samePath(const QString &a, const QString &b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath(), canonicalB = QFileInfo(b).canonicalFilePath();
    if (!canonicalA.isEmpty() && !canonicalB.isEmpty())
        return canonicalA == canonicalB;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// The database whose job rows this program's entries name: its file, with
// links followed.
QString thisDatabase()
{
    const QFileInfo file(app::DatabasePath);
    const QString canonical = file.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : canonical;
}

// The entry names a row of this program's database: an entry of an earlier
// version names none, and is taken for one.
bool ofThisDatabase(const JobRow &row)
{
    return row.database.isEmpty() || samePath(row.database, app::DatabasePath);
}

QString rowsLockPath()
{
    return jobFilesFolder() + QStringLiteral("/.vantrel-unfinished-rows.lock");
}

using Clock = std::chrono::steady_clock;

// How long a job waits for another process's change of the list of unfinished
// rows. The wait is made holding nothing of the database: inside a
// transaction the list's lock is taken only when it is free.
constexpr std::chrono::seconds RowsLockWait{5};

Clock::time_point rowsDeadline()
{
    return Clock::now() + RowsLockWait;
}

// The lock that makes each change of the list of unfinished rows whole,
// waited for until `deadline` (a deadline passed: only when it is free).
platform::LockedFile lockRows(Clock::time_point deadline)
{
    return platform::LockFile(rowsLockPath(), deadline);
}

// Waits until `deadline` for the list's lock to be free, and lets it go at
// once: 0, or the error of its open or its lock (EWOULDBLOCK: another process
// held it all that time).
int waitForRows(Clock::time_point deadline)
{
    return lockRows(deadline).error();
}

// Why the lock file at `path` could not be made or locked, from the error of
// its open or its lock (translated).
QString lockFailureText(const QString &path, int error)
{
    const char *cause = nullptr;
    switch (error) {
    case EACCES:
    case EPERM:
        cause = "The program may not make or open files in that folder.";
        break;
    case EROFS:
        cause = "The folder is on a disk that is read-only.";
        break;
    case ENOSPC:
    case EDQUOT:
        cause = "The disk that holds the folder is full.";
        break;
    case EMFILE:
    case ENFILE:
        cause = "Too many files are open.";
        break;
    case ENOLCK:
        cause = "The system refused the lock.";
        break;
    case ENOENT:
        cause = "The folder is missing and could not be made.";
        break;
    case EWOULDBLOCK:
        cause = "Another process held it.";
        break;
    default:
        break;
    }
    return QDir::toNativeSeparators(path) + QLatin1Char('\n') +
           (cause ? modTranslate::Translate(QLatin1String(cause))
                  : QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.'));
}

// Why a change of the list of unfinished rows was not made: "" when it was;
// else the text (translated) and the cause as a settings write's, and
// whether the list's lock file (not the settings file) failed.
struct RowsChange {
    QString notMade;
    platform::SettingsSave cause = platform::SettingsSave::Saved;
    bool lockFailed = false;
    // As the record of a job's commit: the text only for the lock file,
    // which the settings file's cause does not name.
    mod_Quarn_DB::JobRowRecord record() const { return {cause, lockFailed ? notMade : QString()}; }
};

// The list's lock could not be taken: `error` is the errno of its open or its lock.
RowsChange rowsNotChanged(int error)
{
    return {modTranslate::Translate(QStringLiteral(
                "The list of unfinished job rows could not be changed: its lock file could not be made or "
                "locked:")) +
                QLatin1Char(' ') + lockFailureText(rowsLockPath(), error),
            error == EWOULDBLOCK ? platform::SettingsSave::Held : platform::SettingsCauseOf(error), true};
}

// Runs a change of the list of unfinished rows while no other job of the
// station changes it, waiting for its lock and for another process's
// settings write until `deadline` (a second at most for the write); none is
// made while that cannot be made sure of. Inside a transaction the deadline
// has passed: a lock another process holds is not waited for (Held).
RowsChange changeRows(const std::function<void(QList<JobRow> &)> &change, Clock::time_point deadline)
{
    const platform::LockedFile guard = lockRows(deadline);
    if (!guard.isLocked())
        return rowsNotChanged(guard.error());
    QList<JobRow> rows = UnfinishedJobRows();
    change(rows);
    // "ID:JOB in hex:fingerprints in hex, joined by ',':job:database in hex"
    // entries joined by ";".
    QStringList entries;
    for (const JobRow &row : rows) {
        QStringList prints;
        for (const QByteArray &print : row.fingerprints)
            prints << QString::fromLatin1(print.toHex());
        entries << QString::number(row.id) + QLatin1Char(':') +
                       QString::fromLatin1(row.job.toUtf8().toHex()) + QLatin1Char(':') +
                       prints.join(QLatin1Char(',')) + QLatin1Char(':') + row.runningJob + QLatin1Char(':') +
                       QString::fromLatin1(row.database.toUtf8().toHex());
    }
    // Untold: a commit that could not be recorded is not made, and its road
    // says why; a row listed after it went is forgotten by the next job. A
    // write not made leaves the list as the file holds it.
    const platform::SettingsSave saved =
        platform::SaveSettingsUntold({{UnfinishedRowsKey, entries.join(QLatin1Char(';'))}}, deadline);
    if (saved == platform::SettingsSave::Saved)
        return {};
    return {platform::SettingsNotSavedText(saved), saved};
}

bool sameEntry(const JobRow &a, const JobRow &b)
{
    return a.id == b.id && a.runningJob == b.runningJob;
}

// Outside any transaction.
void forgetRow(const JobRow &row, Clock::time_point deadline)
{
    changeRows([&row](QList<JobRow> &rows) { rows.removeIf([&row](const JobRow &r) { return sameEntry(r, row); }); },
               deadline);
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
    return std::optional<JobRow>(JobRow{id, rs.text(QStringLiteral("JOB")), {hash.result().left(16)}, {}, {}});
}

// Records, for the running job `token`, the row `id` as the commit about to
// be made leaves it (run inside that commit's transaction, with `deadline`
// passed): one more state of the row as its job left it, or, for a row that
// holds another workstation's change (or cannot be read), none, for good.
RowsChange recordCommit(const QString &token, qint32 id, bool changedElsewhere, Clock::time_point deadline)
{
    std::optional<std::optional<JobRow>> stored;
    if (!changedElsewhere)
        stored = storedJobRow(id);
    const bool known = stored && stored->has_value();
    return changeRows([&](QList<JobRow> &rows) {
        auto entry = std::find_if(rows.begin(), rows.end(),
                                  [&](const JobRow &row) { return row.id == id && row.runningJob == token; });
        if (entry == rows.end()) {
            rows.append(JobRow{id, known ? (*stored)->job : QString(), {}, token, thisDatabase()});
            if (known)
                rows.last().fingerprints = (*stored)->fingerprints;
            return;
        }
        if (!known)
            entry->fingerprints.clear();
        else if (!entry->fingerprints.isEmpty() && !entry->fingerprints.contains((*stored)->fingerprints[0]))
            entry->fingerprints.append((*stored)->fingerprints[0]);
    }, deadline);
}

// True when the row `id` is now as one of the commits of the running job
// `token` left it; false for a row changed elsewhere since, or one that
// cannot be read.
bool asLeftByJob(const QString &token, qint32 id)
{
    const std::optional<std::optional<JobRow>> stored = storedJobRow(id);
    if (!stored || !stored->has_value())
        return false;
    const QList<JobRow> rows = UnfinishedJobRows();
    return std::any_of(rows.cbegin(), rows.cend(), [&](const JobRow &row) {
        return row.id == id && row.runningJob == token && row.fingerprints.contains((*stored)->fingerprints[0]);
    });
}

// True while the job `token` may run in a process of this station: its lock
// is held, or could not be looked at. The lock file of a job that has ended
// goes. A job holds its lock, on the file its name leads to, before it
// records a row, so a job that has an entry and runs is never taken for ended.
bool jobMayRun(const QString &token)
{
    if (token.isEmpty())
        return false;
    const platform::LockFileState state = platform::RemoveIfUnheld(jobLockPath(token));
    return state == platform::LockFileState::Held || state == platform::LockFileState::Failed;
}

// Whether another job that runs at the station holds the row an entry
// names, judged now: the list is read and the jobs' locks looked at under
// the list's lock, so that no job records or forgets a row meanwhile.
enum class RowHolder {
    None,
    RunningJob,
    ListBusy, // another process held the list's lock
    Unknown,  // the list's lock or a job's lock could not be looked at
};
// Inside a transaction: the list's lock is not waited for.
RowHolder otherHolder(const JobRow &row)
{
    const platform::LockedFile guard = lockRows(Clock::now());
    if (!guard.isLocked())
        return guard.error() == EWOULDBLOCK ? RowHolder::ListBusy : RowHolder::Unknown;
    RowHolder holder = RowHolder::None;
    for (const JobRow &other : UnfinishedJobRows()) {
        if (other.id != row.id || other.runningJob.isEmpty() || other.runningJob == row.runningJob ||
            !ofThisDatabase(other))
            continue;
        const platform::LockFileState state = platform::RemoveIfUnheld(jobLockPath(other.runningJob));
        if (state == platform::LockFileState::Held)
            return RowHolder::RunningJob;
        if (state == platform::LockFileState::Failed)
            holder = RowHolder::Unknown;
    }
    return holder;
}

// Removes the row with `remove` while it is as its job left it, and forgets
// it when removed, gone or changed since. Only a row still as the job left it
// goes: a row a user has changed since stays, as does one remembered without
// a fingerprint (by an earlier version, or as changed elsewhere), which
// cannot be told from a changed one; an ID that names another frame (a
// database put back from a copy) is forgotten as well. A row that stays
// loses the job's mark. The check and the removal share one transaction, so
// no other workstation changes the row in between. A row that another job
// which runs holds now (its ID handed out again) is that job's: it stays as
// it is, and the entry is forgotten; it stays too, remembered, while that
// cannot be told. A database that is busy, or cannot read, remove or unmark
// the row now, leaves it remembered for the next job, as does a list another
// process keeps changing until `deadline`: its lock is waited for with the
// transaction given up, and the removal starts over.
void removeIfAsLeft(const JobRow &row, const std::function<bool()> &remove, Clock::time_point deadline)
{
    for (;;) {
        db::Transaction transaction;
        if (!transaction.isActive())
            return;
        // With the database held no job commits a row, and each records its row
        // before its commit: a row stored since this entry was read is listed.
        switch (otherHolder(row)) {
        case RowHolder::None:
            break;
        case RowHolder::RunningJob:
            transaction.rollback();
            forgetRow(row, deadline);
            return;
        case RowHolder::ListBusy:
            transaction.rollback();
            if (Clock::now() >= deadline || waitForRows(deadline) != 0)
                return;
            continue;
        case RowHolder::Unknown:
            return;
        }
        const std::optional<std::optional<JobRow>> stored = storedJobRow(row.id);
        if (!stored)
            return;
        if (stored->has_value()) {
            const bool asLeft =
                row.fingerprints.contains((*stored)->fingerprints[0]) && (*stored)->job == row.job;
            if (!(asLeft ? remove() : mod_Quarn_DB::UnmarkJobRow(row.id)) || !transaction.commit())
                return;
        } else {
            transaction.rollback();
        }
        forgetRow(row, deadline);
        return;
    }
}

// How long a job waits for its own new lock file, which another start may
// hold for a moment while it looks at it.
constexpr std::chrono::seconds JobLockWait{5};

// The job that runs in this process: a token of its own, the lock that tells
// the station's other jobs it runs, and the record of each commit of its row.
// A job that does not hold its lock would be taken for ended by every other
// start, which removes an ended job's row: it records and commits no row,
// and must not start.
class RunningJob
{
public:
    RunningJob()
        : m_token(QUuid::createUuid().toString(QUuid::Id128)),
          m_lock(platform::LockFile(jobLockPath(m_token), std::chrono::steady_clock::now() + JobLockWait))
    {
        if (!m_lock.isLocked()) {
            mod_Quarn_DB::BeforeJobRowCommit = [](qint32, bool) { return platform::SettingsSave::Refused; };
            mod_Quarn_DB::JobRowAsLeft = [](qint32) { return false; };
            return;
        }
        // A commit that cannot be recorded is not made: the road that asked
        // tells the user why (notRecorded).
        // Inside the commit's transaction: the list's lock and the settings'
        // write lock are taken only when free. One another process holds is
        // waited for with the transaction given up, and the store made again.
        mod_Quarn_DB::BeforeJobRowCommit = [this](qint32 id, bool changedElsewhere) {
            const RowsChange recorded = recordCommit(m_token, id, changedElsewhere, Clock::now());
            m_notRecorded = recorded.notMade;
            m_lastRecord = recorded.record();
            return m_lastRecord;
        };
        mod_Quarn_DB::AwaitJobRowRecord = [this](Clock::time_point since) {
            return awaitRecord(since + RowsLockWait);
        };
        mod_Quarn_DB::JobRowAsLeft = [this](qint32 id) { return asLeftByJob(m_token, id); };
    }
    ~RunningJob()
    {
        mod_Quarn_DB::BeforeJobRowCommit = nullptr;
        mod_Quarn_DB::AwaitJobRowRecord = nullptr;
        mod_Quarn_DB::JobRowAsLeft = nullptr;
        if (m_lock.isLocked())
            QFile::remove(jobLockPath(m_token));
    }
    RunningJob(const RunningJob &) = delete;
    RunningJob &operator=(const RunningJob &) = delete;
    const QString &token() const { return m_token; }
    bool isLocked() const { return m_lock.isLocked(); }
    // Why the job cannot start: its lock is not held (translated).
    QString notLocked() const
    {
        return modTranslate::Translate(QStringLiteral(
                   "The job cannot start: its lock file, which tells the other jobs at this station that it "
                   "runs, could not be made or locked:")) +
               QLatin1Char(' ') + lockFailureText(jobLockPath(m_token), m_lock.error());
    }
    // Why the last commit of the job's row was not recorded, and so not made
    // (translated); "" when it was.
    const QString &notRecorded() const { return m_notRecorded; }
    // Waits, holding nothing of the database, until the list of unfinished
    // rows may be changed; false, with notRecorded() saying why, when another
    // process held its lock until `deadline`.
    bool waitForRowsList(Clock::time_point deadline)
    {
        const int error = waitForRows(deadline);
        if (error != 0)
            m_notRecorded = rowsNotChanged(error).notMade;
        return error == 0;
    }
    // Waits, holding nothing of the database, until neither the list's lock
    // nor the settings' write lock is held by another process: Saved; else,
    // with notRecorded() saying so too, why not: one stayed held until
    // `deadline` or could not be taken. Once `deadline` has passed the store
    // is not made again: a lock found held at each record ends the tries
    // there, with the record's own cause.
    mod_Quarn_DB::JobRowRecord awaitRecord(Clock::time_point deadline)
    {
        if (Clock::now() >= deadline)
            return m_lastRecord;
        if (const int error = waitForRows(deadline); error != 0) {
            const RowsChange failed = rowsNotChanged(error);
            m_notRecorded = failed.notMade;
            return failed.record();
        }
        const platform::SettingsSave settings = platform::WaitForSettingsWrite(deadline);
        if (settings != platform::SettingsSave::Saved)
            m_notRecorded = platform::SettingsNotSavedText(settings);
        return settings;
    }
    // What the last record of a commit came to; Saved again by forgetRecord().
    const mod_Quarn_DB::JobRowRecord &lastRecord() const { return m_lastRecord; }
    void forgetRecord() { m_lastRecord = {}; }
    QList<JobRow> rows() const
    {
        QList<JobRow> own = UnfinishedJobRows();
        own.removeIf([this](const JobRow &row) { return row.runningJob != m_token; });
        return own;
    }

private:
    QString m_token;
    platform::LockedFile m_lock;
    QString m_notRecorded;
    mod_Quarn_DB::JobRowRecord m_lastRecord;
};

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

// Writes the edited job to its file while the row still holds the edit; a
// file that cannot be written (a full disk) may be tried again, with the
// packet of the row as the job's save left it, whatever another workstation
// stores meanwhile. False when the user gives up, and when the job's name
// leads to another file now: the file stays as it was sent.
bool writeBack(const CommandLineJobServices &services, const app::NativePath &job,
               const mod_Quarn_DB::FileIdentity &asRead)
{
    std::optional<QByteArray> packet;
    for (;;) {
        QString error;
        mod_Quarn_DB::WriteBack written = mod_Quarn_DB::WriteBack::Failed;
        {
            const mod_Quarn_DB::OneLockWait once;
            if (!packet)
                packet = services.packetOf();
            if (packet)
                written = services.writeJob(job, asRead, *packet, error);
            else
                error =
                    modTranslate::Translate(QStringLiteral("The frame could not be read from the database."));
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
    services.packetOf = [] {
        return mod_Quarn_DB::PacketOf(mod_Quarn_DB::FrameFileExport, app::CurrentRecordId,
                                      mod_Quarn_NewOMAcode::BuildDrillRecords);
    };
    services.writeJob = [](const app::NativePath &file, const mod_Quarn_DB::FileIdentity &asRead,
                           const QByteArray &packet, QString &error) {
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
        const bool kept = mod_Quarn_DB::WriteLastFileToTavix(packet, &keptError);
        mod_Quarn_DB::WriteBack written = mod_Quarn_DB::WriteBack::NotTheFileRead;
        if (!target.isEmpty() && !IsProgramFile(file) && !IsProgramFile(target))
            written = mod_Quarn_DB::WriteBackFile(target, expected, packet,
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
        if (!ok || id <= 0)
            continue;
        JobRow row{id,
                   QString::fromUtf8(QByteArray::fromHex(entry.section(QLatin1Char(':'), 1, 1).toLatin1())),
                   {},
                   entry.section(QLatin1Char(':'), 3, 3),
                   QString::fromUtf8(QByteArray::fromHex(entry.section(QLatin1Char(':'), 4, 4).toLatin1()))};
        for (const QString &print :
             entry.section(QLatin1Char(':'), 2, 2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            row.fingerprints.append(QByteArray::fromHex(print.toLatin1()));
        rows.append(row);
    }
    return rows;
}

void RememberUnfinishedJobRow(const JobRow &row)
{
    changeRows([&row](QList<JobRow> &rows) { rows.append(row); }, rowsDeadline());
}

void RemoveUnfinishedJobRows(std::optional<std::chrono::steady_clock::time_point> deadline)
{
    const Clock::time_point until = deadline.value_or(rowsDeadline());
    // The lock files of jobs that ended before they remembered a row go too.
    const QDir folder(jobFilesFolder());
    for (const QString &name :
         folder.entryList({QStringLiteral(".vantrel-job-*.lock")}, QDir::Files | QDir::Hidden))
        jobMayRun(name.mid(13, name.size() - 18));
    // Only this database's rows: another program folder's that shares the
    // settings are its own jobs' to remove. A job that has ended never runs
    // again; whether another job holds the row is judged as it is acted on.
    for (const JobRow &row : UnfinishedJobRows())
        if (ofThisDatabase(row) && !jobMayRun(row.runningJob))
            removeIfAsLeft(
                row,
                [&row] { return !mod_Quarn_DB::DeleteFrame(row.id, mod_Quarn_DB::FrameRowsWith::DrillData).failed(); },
                until);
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

    // Every commit of the job's row is recorded before it is made, under
    // this run's own token, so that a kill at any moment leaves the next job
    // of the station what it needs to remove the row or keep it.
    RunningJob running;
    if (!running.isLocked()) {
        mod_Quarn_DB::EndStartLockWait();
        failure("Job Not Started", {running.notLocked(), keptText(job)});
        app::ShapeEditorResult = mod_Quarn_Config::StartupExitCode;
        return true;
    }
    importing::FileResult imported;
    {
        // Rows of ended jobs go first; both answer within the start's one
        // wait for another workstation's lock.
        const mod_Quarn_DB::OneLockWait once;
        const Clock::time_point rowsUntil = rowsDeadline();
        RemoveUnfinishedJobRows(rowsUntil);
        // The import records its row inside its transaction, where the
        // list's lock is not waited for: another process's change of the
        // list is waited for first.
        if (!running.waitForRowsList(rowsUntil)) {
            mod_Quarn_DB::EndStartLockWait();
            failure("Import Failed", {modTranslate::Translate(QStringLiteral(
                                          "The job's frame was not stored: it could not be recorded in the program "
                                          "settings.")),
                                      running.notRecorded(), keptText(job)});
            app::ShapeEditorResult = mod_Quarn_Config::StartupExitCode;
            return true;
        }
        // An import whose record found a lock held for a moment is made again
        // once it was let go.
        mod_Quarn_DB::JobRowStoreTries tries;
        do {
            running.forgetRecord();
            imported = services.importJob(job);
        } while (imported.outcome == importing::Outcome::Failed && tries.again(running.lastRecord()));
        // An import that stored the row without a word to this job still
        // has it remembered now.
        if (const std::optional<qint32> rowId = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
            rowId && (imported.outcome == importing::Outcome::Added ||
                      imported.outcome == importing::Outcome::Updated)) {
            const QList<JobRow> own = running.rows();
            if (std::none_of(own.cbegin(), own.cend(), [&](const JobRow &row) { return row.id == *rowId; }))
                recordCommit(running.token(), *rowId, false, rowsDeadline());
        }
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
        // A row not recorded is told once, with its cause.
        failure("Import Failed",
                {imported.reason, running.notRecorded(), deleted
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
    switch (edit) {
    case JobEdit::Declined:  // nothing was edited
    case JobEdit::NotStored: // the user was told why, and gave up
        // The job stays as it was sent.
        app::ShapeEditorResult = 3;
        break;
    case JobEdit::Discarded:
        app::ShapeEditorResult = 3;
        if (!IsProgramFile(job)) {
            QString error;
            if (!mod_Quarn_DB::RemoveFileRead(job, asRead, &error) && !error.isEmpty())
                platform::messageBox(
                    modTranslate::Translate(QStringLiteral("The discarded job file could not be deleted:")) +
                        QLatin1Char(' ') + QDir::toNativeSeparators(job.shown()) + QStringLiteral("\n\n") +
                        error,
                    platform::Buttons::Ok, modTranslate::Translate(QStringLiteral("Export Errors")),
                    platform::Icon::Critical);
        }
        break;
    case JobEdit::Stored:
    case JobEdit::StoredOverOtherChange:
        // A row that holds another workstation's change as well stays; the
        // saves recorded it so before they committed, as far as they knew.
        if (const std::optional<qint32> now = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
            now && edit == JobEdit::StoredOverOtherChange)
            recordCommit(running.token(), *now, true, rowsDeadline());
        if (!writeBack(services, job, asRead))
            app::ShapeEditorResult = 3;
        break;
    }
    // The rows go only while they are as this job left them.
    const mod_Quarn_DB::OneLockWait once;
    const Clock::time_point rowsUntil = rowsDeadline();
    for (const JobRow &left : running.rows())
        removeIfAsLeft(left, [&] { return services.deleteRow(QString::number(left.id)); }, rowsUntil);
    return true;
}

} // namespace inventory
