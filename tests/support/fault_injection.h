#pragma once
// Faults on demand for tests of write paths: an SQLite VFS that fails the Nth
// read, write, sync, lock or open call, a second connection that holds a lock, a
// folder that takes no new file, a folder on a full disk, and the checks a
// fault test makes afterwards.
//
//     testsupport::FaultVfs vfs;                 // before the database opens
//     testsupport::TestDatabase db;
//     vfs.arm({FaultCall::Write, 3, SQLITE_FULL});
//     const bool ok = operationUnderTest();
//     vfs.disarm();
//
// ForEachFault() runs an operation once per I/O call it makes, with that call
// failing; see tests/db/fault_table_test.cpp for the pattern.

#include "platform/file_locks.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <sqlite3.h>

namespace testsupport
{

// Which file calls a fault counts.
enum class FaultCall {
    Read,  // xRead
    Write, // xWrite and xTruncate
    Sync,  // xSync
    Lock,  // xLock
    Open,  // xOpen of a file (a journal): SQLITE_IOERR makes it SQLITE_CANTOPEN
    Any,   // every one of these
};

// A fault code: the process ends at the call at once, as if killed (arm it in
// the body of RunInChild).
constexpr int KillProcess = -1;

struct Fault {
    FaultCall call = FaultCall::Any;
    int nth = 1;              // the nth counted call (from 1) after arm() fails
    int code = SQLITE_IOERR;  // SQLITE_IOERR (made the call's own I/O error code), SQLITE_FULL or KillProcess
    bool persistent = false;  // every counted call after the nth fails too
    QString describe() const; // "write #3 SQLITE_FULL"
};

// While it lives, the default VFS of every connection opened from then on: it
// passes each call to the real VFS and fails the armed one. Syncs are counted
// but do not flush the disk (fast; a test never loses power). Open the database
// after constructing it and close it before the object goes. One at a time.
class FaultVfs
{
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs &) = delete;
    FaultVfs &operator=(const FaultVfs &) = delete;

    // Counting starts at 0 with each arm().
    void arm(const Fault &fault);
    // Counts calls without failing any.
    void count(FaultCall call = FaultCall::Any);
    void disarm();
    // Counted calls since arm() or count().
    int calls() const;
    // The armed fault was hit.
    bool fired() const;
};

// Runs `operation` once on a fresh fixture to count its calls, then once per
// counted call with that call failing (SQLITE_IOERR for every call,
// SQLITE_FULL for writes, SQLITE_CANTOPEN for the creation of a file). Before
// each run `prepare` builds a fresh fixture (open databases after it); after
// each, with the fault disarmed, `check` gets the fault and what the
// operation reported. Returns the number of faulted runs (0 means the
// operation made no I/O call: a test should fail).
int ForEachFault(FaultVfs &vfs, const std::function<void()> &prepare, const std::function<bool()> &operation,
                 const std::function<void(const Fault &, bool reportedOk)> &check);

// What a save the disk refused showed: one box titled "Disk Error" that
// names the file at `path` it could not write, the database or the settings
// file (and so sends the user to no field, as "Missing Data" would).
::testing::AssertionResult ShowsDiskRefusal(const std::vector<platform::MessageRequest> &shown,
                                            const QString &path);

// Runs `body` in a forked child process; its exit status (-1 when it could
// not run or did not exit). The child ends with status 0 when `body` returns.
int RunInChild(const std::function<void()> &body);

// Overwrites the last `fraction` of the file's pages with garbage, as a disk
// fault would: the file still opens, its later pages are broken.
void DamageTail(const QString &path, double fraction);

// "ok" when the file passes PRAGMA integrity_check (read on a connection of
// its own, which also rolls back a hot journal), else the problems found.
QString IntegrityCheck(const QString &path);

// The rows of a query on the file (a connection of its own, which waits up
// to `busyTimeoutMs` for another connection's lock), each row's values
// joined by "|"; a failure gives one line "error: ...".
QStringList DumpRows(const QString &path, const QString &sql, int busyTimeoutMs = 0);

// A connection of its own on the file that holds a lock from construction
// (when the lock is taken) until release() or `hold` has passed.
enum class LockKind {
    Read,      // SHARED: writers cannot commit
    Write,     // RESERVED: no other writer may begin
    Exclusive, // EXCLUSIVE: nobody may read or write
};
class LockHolder
{
public:
    static constexpr std::chrono::milliseconds Forever{-1};
    LockHolder(const QString &path, LockKind kind, std::chrono::milliseconds hold = Forever);
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    // The lock was taken (false: the file could not be opened or locked).
    bool isHeld() const { return m_held; }
    // Ends the hold now; waits until the lock is gone.
    void release();

private:
    void run(const QString &path, LockKind kind, std::chrono::milliseconds hold);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_started = false;
    bool m_held = false;
    bool m_releaseAsked = false;
};

// While it lives, no new file can be created in `folder` (also no unnamed
// temporary file): the open fails with `error` (ENOSPC by default), as in a
// folder on a full disk. Files that exist open as before, or with ReadOnly
// only for reading (an open for writing fails with `error` too).
enum class ExistingFiles { Writable, ReadOnly };
class NoNewFilesIn
{
public:
    explicit NoNewFilesIn(const QString &folder, int error = 28 /* ENOSPC */,
                          ExistingFiles existing = ExistingFiles::Writable);
    ~NoNewFilesIn();
    NoNewFilesIn(const NoNewFilesIn &) = delete;
    NoNewFilesIn &operator=(const NoNewFilesIn &) = delete;
};

// While it lives, the settings store's writes are not made for `cause`:
// another program holds the settings (Held), or the settings folder takes no
// new file, as on a full disk (Refused).
class SettingsNotWritable
{
public:
    explicit SettingsNotWritable(platform::SettingsSave cause);
    // The hold or the refusal is in force.
    bool isInForce() const { return m_otherWriter.isLocked() || m_full.has_value(); }

private:
    platform::LockedFile m_otherWriter;
    std::optional<NoNewFilesIn> m_full;
};

// Faults on demand in the system calls that change files in chosen folders
// (FileCall::Change: an open that creates or writes, write, pwrite,
// ftruncate, fallocate, fsync, fdatasync, fchmod, link, linkat, rename,
// renameat, renameat2, unlink, unlinkat), in the checks for writing
// (FileCall::WriteCheck: access and faccessat with W_OK) and in the locks of
// files (FileCall::Lock: flock), each kind counted apart. A
// failed call returns -1 with errno the fault's error; KillProcess ends the
// process before the call runs (arm it in the body of RunInChild).
//
//     testsupport::FileCallFaults faults({jobFolder, programFolder});
//     faults.count();                // how many calls the operation makes
//     faults.arm({FileCall::Change, 3, KillProcess});
enum class FileCall { Change, WriteCheck, Lock };
struct FileFault {
    FileCall call = FileCall::Change;
    int nth = 1;             // the nth counted call (from 1) after arm() fails
    int error = EIO;         // an errno, or KillProcess
    bool persistent = false; // every counted call after the nth fails too
    // Set: runs just before the call (uncounted), which then runs instead of
    // failing: another process acting at that very moment.
    std::function<void()> before = {};
};
class FileCallFaults
{
public:
    explicit FileCallFaults(const QStringList &folders);
    ~FileCallFaults();
    FileCallFaults(const FileCallFaults &) = delete;
    FileCallFaults &operator=(const FileCallFaults &) = delete;

    // Counting starts at 0 with each arm() or count().
    void arm(const FileFault &fault);
    void count(FileCall call = FileCall::Change);
    void disarm();
    // Runs `other` (another workstation's change) with no call counted or failed.
    static void uncounted(const std::function<void()> &other);
    int calls() const;
    bool fired() const;
    // The calls counted since arm() or count(): "rename job.vca", ...
    QStringList counted() const;
};

// While it lives, the files of `folder` opened for writing from then on share
// `room` bytes, as on a disk with that much room left: a write beyond it
// writes what fits and the next one fails with ENOSPC; a file of the folder
// that is removed gives its room back. It acts in write(), pwrite() and
// pwrite64(), so it reaches the database engine's files too.
class DiskFullIn
{
public:
    explicit DiskFullIn(const QString &folder, qint64 room = 0);
    ~DiskFullIn();
    DiskFullIn(const DiskFullIn &) = delete;
    DiskFullIn &operator=(const DiskFullIn &) = delete;
};

// While it lives, flock() on the files of `folder` acts as over NFS: as a
// whole-file fcntl() lock, which needs the file open for writing (EBADF
// otherwise), belongs to the process (any descriptor of the process is
// granted it at once) and goes with the close of any of its descriptors of
// the file.
class FlockAsOverNfs
{
public:
    explicit FlockAsOverNfs(const QString &folder);
    ~FlockAsOverNfs();
    FlockAsOverNfs(const FlockAsOverNfs &) = delete;
    FlockAsOverNfs &operator=(const FlockAsOverNfs &) = delete;
};

// What another process finds of the lock file at `path` when it tries to
// lock it with flock().
enum class LockSeen { Free, Held, Missing, Failed };
LockSeen LockSeenByAnotherProcess(const QString &path);

} // namespace testsupport
