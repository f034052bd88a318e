#pragma once
// A job named on the command line: the edger's job file is imported into a
// temporary row, edited in the record and shape editors, written back (or
// deleted when discarded) and the row removed again; the process then ends
// with app::ShapeEditorResult. A job that was read as a trace packet of a
// format the program reads but makes no row is deleted; when anything else
// fails (a file that is no packet, a trace format it cannot read, the
// database, the job's lock in the settings folder, which it must hold to
// start), or nothing was edited, the file stays as it was sent and the
// process ends with 3. A job file that cannot be written back
// may be tried again (Retry/Cancel) before the row goes; one whose name now
// leads to another file, or to a file of the program, is not written (the
// edit stays in LastFileToTavix.txt), nor deleted. The temporary row goes only while it is
// as this job left it: one another workstation changed stays. A row that
// cannot be removed (the database busy, the process killed) is removed by the
// next job while it is still as this job left it. The temporary row bears the
// job's mark (mod_Quarn_DB::JobRowMark) from the import on, so that no import
// at any workstation takes it for a stored frame; a row that stays loses it.
// A row another workstation deleted during the edit is stored anew by the
// job's save, and the new row is the job's own. The job file is reached
// by its name's bytes (app::NativePath), so a name that is no UTF-8 goes the
// same road; messages show it with each such byte as "\xFF".

#include "base/file_helpers.h"
#include "import/import_helpers.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace inventory
{

// How the record editor's run on the job's row ended.
enum class JobEdit {
    Stored, // its save stored the row
    // Its save stored the row, which holds another workstation's change
    // too (merged or answered): the row stays when the job ends.
    StoredOverOtherChange,
    Discarded, // the user discarded the edit (ShapeEditorResult 3)
    NotStored, // a save failed (the user was told why) and none was stored
    Declined,  // the user declined to create a shape for a job without one
};

struct CommandLineJobServices {
    // Imports the job file into a fresh row (app::CurrentRecordId names it
    // when stored). Outcome::Refused with brokenPacket: a job that makes no
    // row; any other failure leaves the file to the edger.
    std::function<importing::FileResult(const app::NativePath &file)> importJob;
    // Makes the main list show the current row.
    std::function<void()> findEditId;
    // Runs the record editor on the current row in job mode.
    std::function<JobEdit()> editRecord;
    // The current row's packet; nothing when the row cannot be read. Built
    // once for the write-back, so that a retry writes the same packet.
    std::function<std::optional<QByteArray>()> packetOf;
    // Writes `packet` to LastFileToTavix.txt, then to `file`, and only while
    // its name leads to the file read as `asRead`; otherwise the reason in
    // `error` (for NotTheFileRead, where the edit is kept).
    std::function<mod_Quarn_DB::WriteBack(const app::NativePath &file,
                                          const mod_Quarn_DB::FileIdentity &asRead, const QByteArray &packet,
                                          QString &error)>
        writeJob;
    // Removes the temporary row with its drill rows; true when it is gone.
    std::function<bool(const QString &id)> deleteRow;
};

// The services that need no window: the edger import of one file in job
// mode, the packet writer and the removal of a frame row with its drill rows.
// findEditId and editRecord stay unset.
CommandLineJobServices DefaultJobServices();

// The temporary rows of jobs not yet removed, kept in the setting
// "UnfinishedJobRows" of the station: each commit that stores a job's row
// (its import, a save, the row stored anew) adds it before the commit is
// made, and it stays until the row is gone. ID, JOB, the fingerprints of the
// row as each of the job's commits left it (none in entries of earlier
// versions, and for a row that holds another workstation's change, for good),
// the token of the job, whose lock tells whether it still runs (none in
// entries of earlier versions: ended), and the database file the row is in
// (none in entries of earlier versions: the database of the program that
// reads them). Program folders that share one settings folder share the
// list; each acts only on its own database's rows.
struct JobRow {
    qint32 id = 0;
    QString job;
    QList<QByteArray> fingerprints;
    QString runningJob;
    QString database;
};
QList<JobRow> UnfinishedJobRows();
void RememberUnfinishedJobRow(const JobRow &row);
// Removes the rows of UnfinishedJobRows in this program's database
// (app::DatabasePath) whose jobs have ended and that are still as their job
// left them (same ID, JOB and one of its fingerprints), with their drill
// rows, and forgets those removed, gone or changed since: a row a user has
// changed, or one remembered without a fingerprint, stays and
// loses the job's mark. A row the database refuses to remove, unmark or read
// now stays remembered. The rows of a job that runs at the station stay,
// as do those of a job whose lock cannot be looked at, and, past `deadline`
// (a few seconds from now when none is given), those of a list whose lock
// another process holds: it is waited for outside any transaction.
void RemoveUnfinishedJobRows(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt);

// The job file app::CommandLineJobFile names, resolved against `folder`: an
// existing regular file whose name does not begin with "."; empty otherwise.
app::NativePath CommandLineJobPath(const app::NativePath &commandLine, const QString &folder);

// True for a file the program keeps in its program folder: the database with
// its journal and backup copies, the template, Tools.ini, a language file,
// the copies of the last job received and sent, and the program itself. Job
// mode never deletes one. A name that is no UTF-8 is no program file's,
// unless it is a link that leads to one.
bool IsProgramFile(const app::NativePath &path);

// Tells that the job in `job` was not edited because another workstation
// holds the database, and that the file was kept.
void ShowJobDatabaseBusy(const app::NativePath &job);

// How the record editor's command-line run ended, from what it kept.
template <class RecordEditor> JobEdit JobEditOf(const RecordEditor &editor)
{
    if (editor.CommandLineDeclined())
        return JobEdit::Declined;
    if (editor.CommandLineSaved())
        return editor.CommandLineRowChangedElsewhere() ? JobEdit::StoredOverOtherChange : JobEdit::Stored;
    return editor.CommandLineSaveFailed() ? JobEdit::NotStored : JobEdit::Discarded;
}

// Runs the job when the command line names one: true when it ran (the window
// then closes), false for a normal start.
bool EditCommandLineJob(const CommandLineJobServices &services);

} // namespace inventory
