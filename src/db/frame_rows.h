#pragma once
// Duplicating frames and deleting the rows that belong to a frame. Each
// operation is all-or-nothing (a savepoint, so it composes inside a caller's
// transaction) and tells its caller whether it succeeded.

#include "platform/settings_store.h"

#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace mod_Quarn_DB
{

// Stores a copy of a FrameInventory row (every column but ID) with copies of
// its drill rows; returns the new ID, or -1 when no row has `sourceId` or the
// copy could not be stored (then nothing is written).
int DuplicateFrame(int sourceId);

// Replaces the drill rows of `targetId` by copies of those of `sourceId`; a
// source without drill rows leaves the target's rows as they are. False when
// it failed (nothing changed).
bool CopyDrillData(int sourceId, int targetId);

// Deletes the drill rows of one eye ("R" or "L") of the frame
// app::CurrentRecordId. False when that ID is not a number or the deletion
// failed (nothing deleted).
bool DeleteDrillData(const QString &eye);

// Deletes the FrameHoleData rows of a frame; false when the ID text is not a
// number or the deletion failed (nothing deleted).
bool DeleteFrameHoleData(const QString &frameId);

// The rows that go with a frame row when it is deleted: its FrameHoleData
// rows (a frame deleted from the list) or its VCADrillData rows (a temporary
// record). The other table's rows of the frame stay.
enum class FrameRowsWith { HoleData, DrillData };

struct FrameDeletion {
    // Frame rows deleted (0 when no row has the ID, whose other rows are
    // deleted all the same), or -1 when the deletion failed and nothing was
    // deleted.
    int deleted = 0;
    long errorNumber = 0; // the engine's error number; -1 when it gave none
    QString errorText;
    bool failed() const { return deleted < 0; }
};

// Deletes a FrameInventory row with the rows that go with it, all or nothing.
FrameDeletion DeleteFrame(qint32 frameId, FrameRowsWith with);

// The temporary row of a command-line job is the program's own while the job
// runs, whichever workstation looks at it: a line of its Data2 (which holds
// only the program's own references) marks it from the import on, and no
// import takes a row so marked for a stored frame. A row that outlives its
// job loses the mark and becomes a frame like any other.
QString JobRowMark();
// Data2 with the mark (once), and without it (NULL when nothing else is left).
QString WithJobRowMark(const QString &data2);
QVariant WithoutJobRowMark(const QString &data2);
// True when Data2 holds the mark.
bool HoldsJobRowMark(const QString &data2);
// An SQL condition on FrameInventory: the row bears no mark.
QString NoJobRowMarkCondition();
// Takes the mark off the row, if it bears one; false when that failed (the
// row then stays as it was).
bool UnmarkJobRow(qint32 frameId);

// What became of the record of a commit of a job's row: Saved, or why it
// could not be made. Held: another process held, at that moment, a lock the
// record takes, which inside a transaction is taken only when free.
struct JobRowRecord {
    JobRowRecord(platform::SettingsSave cause = platform::SettingsSave::Saved, QString notRecorded = {})
        : cause(cause), notRecorded(std::move(notRecorded))
    {
    }
    platform::SettingsSave cause;
    // Set when a file of the job's own failed (the lock of its list of rows):
    // why, naming that file and its cause (translated). Empty when the
    // settings file (platform::SettingsFile()) failed, which `cause` tells.
    QString notRecorded;
};

// Set while a command-line job runs. Every write that stores the job's marked
// row (its import, a save, the row stored anew) calls it inside its
// transaction, just before the commit, with the row's ID and whether the row
// holds another workstation's change (or that could not be told), so that
// the job has recorded what the commit leaves before it is made; when it
// could not be recorded the commit is not made.
inline std::function<JobRowRecord(qint32 frameId, bool changedElsewhere)> BeforeJobRowCommit;
// Calls BeforeJobRowCommit when set; Saved when no job listens.
JobRowRecord JobRowCommitRecorded(qint32 frameId, bool changedElsewhere);

// Set while a command-line job runs. Called outside any transaction once a
// store of the job's row was given up because its record found a lock held
// (Held): waits, holding nothing of the database, until the locks the record
// takes are free, for the job's few seconds from `since` (when the store
// first found one held) at most. Saved when the store is to be made again,
// never once those seconds have passed; else why it stays given up: what
// stayed held or could not be taken, as a record tells it.
inline std::function<JobRowRecord(std::chrono::steady_clock::time_point since)> AwaitJobRowRecord;

// The tries of one store of a job's row, which a lock held for a moment
// keeps from being recorded: the store is given up and made again.
class JobRowStoreTries
{
public:
    // True when the store whose record came to `record` is to be made again:
    // it found a lock held, no transaction is open on the connection (the
    // wait holds nothing) and the lock was let go within the job's bound.
    bool again(const JobRowRecord &record);
    // Why the store stays given up when again() said false: the wait's own
    // failure, or `record` when there was no wait.
    const JobRowRecord &givenUp() const { return m_givenUp; }

private:
    std::optional<std::chrono::steady_clock::time_point> m_since; // the first hold found
    JobRowRecord m_givenUp;
};

// Set while a command-line job runs: true when the job's marked row, as the
// database holds it now, is as one of the job's commits left it; false when
// it holds a change made elsewhere since (also one made before the job's
// window read it) or cannot be read. A save of the row asks it inside its
// transaction, before it writes.
inline std::function<bool(qint32 frameId)> JobRowAsLeft;
// Calls JobRowAsLeft when set; true when no job listens.
bool JobRowStillAsLeft(qint32 frameId);

} // namespace mod_Quarn_DB
