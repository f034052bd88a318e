/*
 * Lets tests make file and database calls fail on demand inside their own process. A SQLite VFS
 * registered as the default wraps the unix VFS and counts reads, writes, syncs, locks and opens,
 * failing the nth one, or the nth and all later ones, with a chosen code or by ending the process;
 * ForEachFault first counts the calls an operation makes, then reruns it once per counted call
 * with that call failing. The libc functions open, write, rename, unlink, flock, access and their
 * kin are replaced by wrappers that consult global state and then forward to the next definition
 * dlsym finds. NoNewFilesIn, FileCallFaults, DiskFullIn and FlockAsOverNfs fill that state in
 * their constructors and clear it in their destructors, so a second object of one kind replaces
 * the first one's settings.
 */
#include "support/fault_injection.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{

namespace
{

// ---- the fault VFS -----------------------------------------------------------

const char *const VfsName = "vantrel-fault";

// Shared by every file of the fault VFS and by FaultVfs: counting gates whether matching calls are
// counted at all, armed whether the count may fail one, calls is the running count and fired
// whether the fault took effect.
struct FaultState {
    std::atomic<bool> armed{false};
    std::atomic<bool> counting{false};
    std::atomic<int> calls{0};
    std::atomic<bool> fired{false};
    // Not atomic; arm and count rewrite it only while counting is false.
    Fault fault;
};

FaultState &faultState()
{
    static FaultState s;
    return s;
}

bool counts(FaultCall wanted, FaultCall call)
{
    // FaultCall::Any matches every kind of call.
    return wanted == FaultCall::Any || wanted == call;
}

// The result the call gives instead of running: SQLITE_OK lets it run.
int injected(FaultCall call, int ioerr)
{
    FaultState &s = faultState();
    // Calls of other kinds, and all calls while counting is off, run without being counted.
    if (!s.counting || !counts(s.fault.call, call))
        return SQLITE_OK;
    // Counted even when not armed, which is how count() measures an operation; numbering starts at
    // 1.
    const int n = ++s.calls;
    // Example: nth 3, not persistent: calls 1 and 2 run, call 3 fails, 4 onward run again;
    // persistent: call 3 and all later ones fail.
    if (!s.armed || n < s.fault.nth || (n > s.fault.nth && !s.fault.persistent))
        return SQLITE_OK;
    s.fired = true;
    // _exit with status 137 skips destructors, atexit handlers and buffered output, so files are
    // left as they were at that call.
    if (s.fault.code == KillProcess)
        _exit(137);
    // A plain SQLITE_IOERR becomes the call's own extended code, such as SQLITE_IOERR_READ; other
    // codes, such as SQLITE_FULL, are returned as given.
    return s.fault.code == SQLITE_IOERR ? ioerr : s.fault.code;
}

// SQLite hands vfsOpen szOsFile bytes per file; this header sits first and the unix VFS's own file
// fills the rest.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file *real; // follows this struct in the same allocation
};

sqlite3_file *realOf(sqlite3_file *file)
{
    // Valid for every file this VFS opens, since vfsOpen lays each out as a FaultFile.
    return reinterpret_cast<FaultFile *>(file)->real;
}

int xClose(sqlite3_file *f)
{
    // Closing is never counted or failed.
    return realOf(f)->pMethods->xClose(realOf(f));
}
int xRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = injected(FaultCall::Read, SQLITE_IOERR_READ))
        return rc;
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int xWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = injected(FaultCall::Write, SQLITE_IOERR_WRITE))
        return rc;
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    // A truncation counts as a write but fails with the truncate error code.
    if (const int rc = injected(FaultCall::Write, SQLITE_IOERR_TRUNCATE))
        return rc;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
// Counted, but the disk is not flushed: tests make thousands of commits and
// never lose power.
int xSync(sqlite3_file *, int)
{
    // The real file is never synced; SQLITE_OK comes back unless the fault hits.
    return injected(FaultCall::Sync, SQLITE_IOERR_FSYNC);
}
int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file *f, int level)
{
    if (const int rc = injected(FaultCall::Lock, SQLITE_IOERR_LOCK))
        return rc;
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int xUnlock(sqlite3_file *f, int level)
{
    // Unlocks pass straight through, uncounted.
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file *f, int op, void *arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file *f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1 only: no shared memory (the rollback journal needs none) and no
// memory-mapped reads, so every page read passes xRead.
const sqlite3_io_methods FaultMethods = {
    1,     xClose,       xRead,         xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
    xFileControl, xSectorSize, xDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

sqlite3_vfs *realVfs()
{
    // Looked up once by name, so registering this VFS as the default never changes which VFS it
    // wraps.
    static sqlite3_vfs *vfs = sqlite3_vfs_find("unix");
    return vfs;
}

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *f = reinterpret_cast<FaultFile *>(file);
    // The unix file's storage begins right after the header.
    f->real = reinterpret_cast<sqlite3_file *>(f + 1);
    // pMethods stays null until the real open supplies methods, so SQLite does not close a file
    // that never opened, including one refused by the fault below.
    f->base.pMethods = nullptr;
    // A file that cannot be created (a journal on a disk without an inode
    // left, over quota, on a read-only mount); the database itself opens
    // before a fault is armed.
    if (const int rc = injected(FaultCall::Open, SQLITE_CANTOPEN))
        return rc;
    // Methods are installed whenever the real open set its own, even when rc is an error, since
    // SQLite then still calls xClose on the file.
    const int rc = realVfs()->xOpen(realVfs(), name, f->real, flags, outFlags);
    if (f->real->pMethods)
        f->base.pMethods = &FaultMethods;
    return rc;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    // This and the other vfs functions below delegate unchanged to the unix VFS.
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return realVfs()->xFullPathname(realVfs(), name, size, out);
}
void *vfsDlOpen(sqlite3_vfs *, const char *name)
{
    return realVfs()->xDlOpen(realVfs(), name);
}
void vfsDlError(sqlite3_vfs *, int size, char *out)
{
    realVfs()->xDlError(realVfs(), size, out);
}
void (*vfsDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return realVfs()->xDlSym(realVfs(), handle, symbol);
}
void vfsDlClose(sqlite3_vfs *, void *handle)
{
    realVfs()->xDlClose(realVfs(), handle);
}
int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return realVfs()->xRandomness(realVfs(), size, out);
}
int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return realVfs()->xSleep(realVfs(), microseconds);
}
int vfsCurrentTime(sqlite3_vfs *, double *out)
{
    return realVfs()->xCurrentTime(realVfs(), out);
}
int vfsGetLastError(sqlite3_vfs *, int size, char *out)
{
    return realVfs()->xGetLastError(realVfs(), size, out);
}
int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

sqlite3_vfs &faultVfs()
{
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v{};
        // Version 2 ends at xCurrentTimeInt64, the last member set; none of the version 3 system
        // call hooks are offered.
        v.iVersion = 2;
        // Room for the header plus the unix file, as vfsOpen lays them out.
        v.szOsFile = static_cast<int>(sizeof(FaultFile)) + realVfs()->szOsFile;
        v.mxPathname = realVfs()->mxPathname;
        v.zName = VfsName;
        v.xOpen = vfsOpen;
        v.xDelete = vfsDelete;
        v.xAccess = vfsAccess;
        v.xFullPathname = vfsFullPathname;
        v.xDlOpen = vfsDlOpen;
        v.xDlError = vfsDlError;
        v.xDlSym = vfsDlSym;
        v.xDlClose = vfsDlClose;
        v.xRandomness = vfsRandomness;
        v.xSleep = vfsSleep;
        v.xCurrentTime = vfsCurrentTime;
        v.xGetLastError = vfsGetLastError;
        v.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        return v;
    }();
    return vfs;
}

// Gives the word describe() uses; Any, and any other value, reads "call".
const char *callName(FaultCall call)
{
    switch (call) {
    case FaultCall::Read:
        return "read";
    case FaultCall::Write:
        return "write";
    case FaultCall::Sync:
        return "sync";
    case FaultCall::Lock:
        return "lock";
    case FaultCall::Open:
        return "open";
    case FaultCall::Any:
        break;
    }
    return "call";
}

// ---- flock() as over NFS ------------------------------------------------------

struct NfsLocks {
    std::mutex mutex;
    std::string folder; // absolute, without a trailing "/"; empty: off
};

NfsLocks &nfsLocks()
{
    static NfsLocks n;
    return n;
}

bool lockedAsOverNfs(const std::string &path)
{
    NfsLocks &n = nfsLocks();
    std::lock_guard<std::mutex> lock(n.mutex);
    // A path counts only if it lies strictly below the folder: for "/a/b", "/a/b/x" matches but
    // "/a/bc" and "/a/b" itself do not.
    return !n.folder.empty() && path.compare(0, n.folder.size(), n.folder) == 0 &&
           path.size() > n.folder.size() && path[n.folder.size()] == '/';
}

// flock() as an fcntl() lock on the whole file.
int flockAsFcntl(int fd, int operation)
{
    // l_start and l_len stay 0, which for fcntl covers the whole file however far it grows.
    struct flock range {};
    range.l_whence = SEEK_SET;
    // LOCK_UN wins, then LOCK_EX gives a write lock; anything else takes a read lock.
    range.l_type = (operation & LOCK_UN) ? F_UNLCK : (operation & LOCK_EX) ? F_WRLCK : F_RDLCK;
    // LOCK_NB maps to the non-waiting F_SETLK; without it F_SETLKW waits for the lock.
    const int result = ::fcntl(fd, (operation & LOCK_NB) ? F_SETLK : F_SETLKW, &range);
    // fcntl may report a conflict as EACCES, while flock callers look for EWOULDBLOCK, so the
    // error is renamed.
    if (result != 0 && errno == EACCES)
        errno = EWOULDBLOCK;
    return result;
}

// ---- file call faults ----------------------------------------------------------

struct FileFaultState {
    // Works as FaultState does, plus the folders whose files are watched and a log of the counted
    // calls.
    std::atomic<bool> counting{false};
    std::atomic<bool> armed{false};
    std::atomic<int> calls{0};
    std::atomic<bool> fired{false};
    FileFault fault;
    std::mutex mutex; // folders and log
    std::vector<std::string> folders; // absolute, without a trailing "/"
    std::vector<std::string> log;
};

FileFaultState &fileFaultState()
{
    static FileFaultState s;
    return s;
}

// Joins a relative path to dirfd's folder, read through /proc/self/fd, or to the working folder;
// the result is not cleaned, so "a/../b" stays as written. Null gives an empty string, which
// fileFault ignores, and an unreadable folder leaves the relative path unchanged.
std::string absolutePath(int dirfd, const char *path)
{
    if (!path)
        return {};
    std::string full = path;
    if (!full.empty() && full[0] == '/')
        return full;
    if (dirfd != AT_FDCWD) {
        char link[64];
        std::snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        char target[4096];
        const ssize_t n = ::readlink(link, target, sizeof target - 1);
        // readlink does not end its text with a zero, so n bounds it.
        return n > 0 ? std::string(target, std::size_t(n)) + "/" + full : full;
    }
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + full : full;
}

std::string pathOfDescriptor(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    // Empty when the descriptor's link cannot be read, and fileFault then skips the call.
    return n > 0 ? std::string(target, std::size_t(n)) : std::string();
}

// True when the call is to fail (errno set); ends the process for a kill.
bool fileFault(FileCall call, const char *what, const std::string &path)
{
    FileFaultState &s = fileFaultState();
    // Only calls of the fault's own kind are counted, and never a path that could not be resolved.
    if (!s.counting || s.fault.call != call || path.empty())
        return false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // The same prefix rule as lockedAsOverNfs, except that the folder itself matches too.
        const bool watched = std::any_of(s.folders.begin(), s.folders.end(), [&](const std::string &folder) {
            return path.compare(0, folder.size(), folder) == 0 &&
                   (path.size() == folder.size() || path[folder.size()] == '/');
        });
        if (!watched)
            return false;
        // Each entry keeps the verb and the base name: a rename to "/tmp/x/settings.json" is
        // logged as "rename settings.json".
        s.log.push_back(std::string(what) + " " + path.substr(path.rfind('/') + 1));
    }
    const int n = ++s.calls;
    // The same nth and persistent rule as injected().
    if (!s.armed || n < s.fault.nth || (n > s.fault.nth && !s.fault.persistent))
        return false;
    s.fired = true;
    // With a before hook the fault runs the hook and lets the call proceed; counting is off
    // meanwhile, so the hook's own file calls are neither counted nor failed.
    if (s.fault.before) {
        s.counting = false;
        s.fault.before();
        s.counting = true;
        return false;
    }
    if (s.fault.error == KillProcess)
        _exit(137);
    // The wrappers return -1, and this errno, for a faulted call.
    errno = s.fault.error;
    return true;
}

bool descriptorFault(const char *what, int fd)
{
    // Every descriptor call counts as a Change; counting is tested first to skip the /proc lookup
    // when off.
    return fileFaultState().counting && fileFault(FileCall::Change, what, pathOfDescriptor(fd));
}

bool pathFault(FileCall call, const char *what, int dirfd, const char *path)
{
    // Counting is tested first to skip resolving the path when off.
    return fileFaultState().counting && fileFault(call, what, absolutePath(dirfd, path));
}

template <class Function> Function nextFunction(const char *name)
{
    // RTLD_NEXT finds the definition after this one, normally the C library's, so the wrappers
    // forward without calling themselves.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// ---- a full disk -------------------------------------------------------------

struct FullDisk {
    // room is the number of bytes still writable in the folder; files holds the descriptors those
    // writes are charged to.
    std::mutex mutex;
    std::string folder; // absolute, without a trailing "/"; empty: off
    qint64 room = 0;
    std::set<int> files; // descriptors opened for writing in the folder
};

FullDisk &fullDisk()
{
    static FullDisk d;
    return d;
}

// The file `path` names lies in the folder (an unnamed file: `path` is it).
bool inFullFolder(const FullDisk &d, const char *path, bool unnamed)
{
    // A named file is judged by its parent folder, an O_TMPFILE open by the folder it names.
    // Trailing slashes are dropped before an exact compare, so files in subfolders are not
    // limited.
    std::string full = absolutePath(AT_FDCWD, path);
    if (!unnamed)
        full = full.substr(0, full.rfind('/'));
    while (full.size() > 1 && full.back() == '/')
        full.pop_back();
    return !d.folder.empty() && full == d.folder;
}

void noteOpened(int fd, const char *path, int flags)
{
    FullDisk &d = fullDisk();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Failed and read-only opens are not tracked.
    if (fd < 0 || !path || (flags & O_ACCMODE) == O_RDONLY)
        return;
#ifdef O_TMPFILE
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
#else
    const bool unnamed = false;
#endif
    if (inFullFolder(d, path, unnamed))
        d.files.insert(fd);
}

// How many of `size` bytes a write to `fd` may write; -1 (errno ENOSPC) when
// none.
ssize_t roomFor(int fd, size_t size)
{
    FullDisk &d = fullDisk();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Writes to untracked descriptors, or with no full folder set, go through whole.
    if (d.folder.empty() || !d.files.count(fd))
        return static_cast<ssize_t>(size);
    // A zero-byte write still passes when room is 0.
    if (size > 0 && d.room == 0) {
        errno = ENOSPC;
        return -1;
    }
    // Example: room 100 and a write of 150: 100 bytes are written and room drops to 0; the next
    // write of any nonzero size fails with ENOSPC.
    const auto fits = static_cast<ssize_t>(std::min<qint64>(d.room, static_cast<qint64>(size)));
    d.room -= fits;
    return fits;
}

void noteClosed(int fd)
{
    FullDisk &d = fullDisk();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Erased on every close, tracked or not, so a reused descriptor number starts untracked.
    d.files.erase(fd);
}

// The size of the regular file `path` names, -1 for none.
qint64 sizeOf(const char *path)
{
    struct stat info {};
    // A failed stat or anything but a regular file gives -1.
    return path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : -1;
}

void noteRemoved(const char *path, qint64 size)
{
    FullDisk &d = fullDisk();
    std::lock_guard<std::mutex> lock(d.mutex);
    // Removing a file from the folder gives its size back as room.
    if (size > 0 && inFullFolder(d, path, false))
        d.room += size;
}

// ---- no new files ------------------------------------------------------------

struct CreateFault {
    std::mutex mutex;
    // Kept with a trailing slash, so a plain string compare against a parent path ending in "/"
    // works.
    std::string folder; // absolute, with a trailing "/"; empty: off
    int error = 0;
    bool existingReadOnly = false; // its files refuse to be opened for writing too
};

CreateFault &createFault()
{
    static CreateFault c;
    return c;
}

// The open would make a new file (or an unnamed one) in the folder.
bool refusedCreate(const char *path, int flags)
{
    CreateFault &c = createFault();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (c.folder.empty() || !path)
        return false;
#ifdef O_TMPFILE
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
#else
    const bool unnamed = false;
#endif
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    const bool refusedWrite = c.existingReadOnly && writes;
    // Opens that neither create a file nor write to one refused as read-only pass untouched.
    if (!unnamed && !(flags & O_CREAT) && !refusedWrite)
        return false;
    std::string full = path;
    // Relative paths are joined to the working folder; if that cannot be read the open is let
    // through.
    if (full.empty() || full[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        full = std::string(cwd) + "/" + full;
    }
    if (unnamed) {
        // For an O_TMPFILE open the path is the folder itself, compared with a slash added.
        if (full.back() != '/')
            full += '/';
        if (full != c.folder)
            return false;
    } else {
        const std::string::size_type slash = full.rfind('/');
        // The parent, slash included, must equal the folder exactly; files in its subfolders are
        // not refused.
        if (full.substr(0, slash + 1) != c.folder)
            return false;
        struct stat info {};
        // An O_CREAT open of a file that already exists passes, unless existing files are refused
        // for writing too.
        if (::stat(full.c_str(), &info) == 0 && !refusedWrite)
            return false; // an existing file
    }
    errno = c.error;
    return true;
}

using OpenFunction = int (*)(const char *, int, ...);

int forwardOpen(const char *symbol, const char *path, int flags, mode_t mode)
{
    // Both looked up once, on the first open of either name.
    static OpenFunction open64Next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open64"));
    static OpenFunction openNext = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    // NoNewFilesIn is asked first, so a refused create is never counted by FileCallFaults.
    if (refusedCreate(path, flags))
        return -1;
#ifdef O_TMPFILE
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
#else
    const bool unnamed = false;
#endif
    const bool creates = (flags & O_CREAT) || unnamed;
    // Only opens that create or open for writing are counted as Change calls; read-only opens of
    // existing files never are.
    if ((creates || (flags & O_ACCMODE) != O_RDONLY) && fileFaultState().counting) {
        // One that neither makes the file nor cuts it is named apart: a kill
        // before it leaves what a kill before the next call leaves.
        struct stat info {};
        // An open changes the disk when unnamed, truncating, or creating a file that does not yet
        // exist; stat runs before the real open, while that can still be told.
        const bool changes = unnamed || (flags & O_TRUNC) || (creates && ::stat(path, &info) != 0);
        if (pathFault(FileCall::Change, changes ? "open" : "open (changes nothing)", AT_FDCWD, path))
            return -1;
    }
    // Forwards to the library function of the name the caller used.
    const OpenFunction next = std::strcmp(symbol, "open64") == 0 ? open64Next : openNext;
    const int fd = next(path, flags, mode);
    // Tracked only after the real open, so the full-disk state holds the descriptor the caller
    // got.
    noteOpened(fd, path, flags);
    return fd;
}

} // namespace

QString Fault::describe() const
{
    // Example: {Write, 3, SQLITE_FULL, persistent} reads "write #3 SQLITE_FULL and after"; any
    // code but SQLITE_FULL and KillProcess is shown as SQLITE_IOERR.
    const QString result = code == SQLITE_FULL    ? QStringLiteral("SQLITE_FULL")
                           : code == KillProcess ? QStringLiteral("kill")
                                                 : QStringLiteral("SQLITE_IOERR");
    QString text = QStringLiteral("%1 #%2 %3").arg(QLatin1String(callName(call))).arg(nth).arg(result);
    return persistent ? text + QStringLiteral(" and after") : text;
}

FaultVfs::FaultVfs()
{
    // Cleared first, so no fault left from an earlier FaultVfs acts on this one's files.
    disarm();
    // Registered as the default, so every connection opened without naming a VFS goes through the
    // fault layer; the helpers below name "unix" to go around it.
    sqlite3_vfs_register(&faultVfs(), 1);
}

FaultVfs::~FaultVfs()
{
    disarm();
    sqlite3_vfs_unregister(&faultVfs());
}

void FaultVfs::arm(const Fault &fault)
{
    FaultState &s = faultState();
    // counting goes off first and comes back last, so calls made while the fault is replaced are
    // neither counted nor failed.
    s.counting = false;
    s.fault = fault;
    s.calls = 0;
    s.fired = false;
    s.armed = true;
    s.counting = true;
}

void FaultVfs::count(FaultCall call)
{
    FaultState &s = faultState();
    s.counting = false;
    s.armed = false;
    // armed is false, and nth 0 could never be reached anyway, so every matching call is only
    // counted.
    s.fault = Fault{call, 0, SQLITE_IOERR, false};
    s.calls = 0;
    s.fired = false;
    s.counting = true;
}

void FaultVfs::disarm()
{
    FaultState &s = faultState();
    s.counting = false;
    s.armed = false;
}

int FaultVfs::calls() const
{
    return faultState().calls;
}

bool FaultVfs::fired() const
{
    return faultState().fired;
}

int ForEachFault(FaultVfs &vfs, const std::function<void()> &prepare, const std::function<bool()> &operation,
                 const std::function<void(const Fault &, bool reportedOk)> &check)
{
    struct Kind {
        FaultCall call;
        int code;
    };
    // Six runs of kinds, writes twice: once failing with an I/O error, once with a full disk.
    const Kind kinds[] = {{FaultCall::Read, SQLITE_IOERR}, {FaultCall::Write, SQLITE_IOERR},
                          {FaultCall::Write, SQLITE_FULL}, {FaultCall::Sync, SQLITE_IOERR},
                          {FaultCall::Lock, SQLITE_IOERR}, {FaultCall::Open, SQLITE_IOERR}};
    int runs = 0;
    for (const Kind &kind : kinds) {
        // prepare runs before the count run and before every fault run, so each starts from the
        // same state.
        prepare();
        vfs.count(kind.call);
        // The count run's result is ignored; it only fixes how many calls there are to fail.
        operation();
        vfs.disarm();
        // Example: if the operation makes 4 reads, it is run 4 more times for reads, failing the
        // 1st, 2nd, 3rd and 4th read in turn.
        const int total = vfs.calls();
        for (int nth = 1; nth <= total; ++nth) {
            // Not persistent: each run fails exactly one call, and the calls after it succeed.
            const Fault fault{kind.call, nth, kind.code, false};
            prepare();
            vfs.arm(fault);
            const bool ok = operation();
            vfs.disarm();
            check(fault, ok);
            ++runs;
        }
    }
    // The number of fault runs over all kinds; 0 when the operation makes none of these calls.
    return runs;
}

::testing::AssertionResult ShowsDiskRefusal(const std::vector<platform::MessageRequest> &shown,
                                            const QString &path)
{
    QStringList boxes;
    for (const platform::MessageRequest &box : shown)
        boxes << box.title + QStringLiteral(": ") + box.text;
    const QString file = QDir::toNativeSeparators(path);
    // Passes only for exactly one box titled "Disk Error" whose text contains the path with native
    // separators; otherwise the failure lists every box shown.
    if (shown.size() == 1 && shown[0].title == QLatin1String("Disk Error") && shown[0].text.contains(file))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "shown: [" << boxes.join(QStringLiteral(" | ")).toStdString()
                                         << "], wanted one \"Disk Error\" naming " << file.toStdString();
}

SettingsNotWritable::SettingsNotWritable(platform::SettingsSave cause)
{
    // The folder is made first, so the lock file can be created or the full disk set on it.
    QDir().mkpath(platform::SettingsFolder());
    // Held: the settings lock file is taken as another writer would take it; any other cause fills
    // the settings folder's disk instead.
    if (cause == platform::SettingsSave::Held)
        m_otherWriter =
            platform::LockFile(platform::SettingsFolder() + QStringLiteral("/.vantrel-settings.lock"));
    else
        m_full.emplace(platform::SettingsFolder());
}

int RunInChild(const std::function<void()> &body)
{
    const pid_t child = fork();
    // A failed fork gives -1 without running body.
    if (child < 0)
        return -1;
    if (child == 0) {
        body();
        // The child ends through _exit with 0 unless body ends it first with a status of its own.
        _exit(0);
    }
    int status = 0;
    // A failed wait, or a child ended by a signal, gives -1.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

void DamageTail(const QString &path, double fraction)
{
    QFile file(path);
    // A file that cannot be opened for reading and writing is left alone.
    if (!file.open(QIODevice::ReadWrite))
        return;
    const qint64 size = file.size();
    // Example: size 1000 and fraction 0.25: from is 750, and bytes 750..999 are overwritten.
    const qint64 from = size - static_cast<qint64>(static_cast<double>(size) * fraction);
    file.seek(from);
    QByteArray garbage(size - from, '\0');
    for (qsizetype i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) & 0xff);
    file.write(garbage);
}

QString IntegrityCheck(const QString &path)
{
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // Opened through the unix VFS by name, so no armed fault acts on the check.
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return error;
    }
    QStringList problems;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK) {
        problems << QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            problems << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        if (rc != SQLITE_DONE)
            problems << QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // A healthy database gives one "ok" row, so the result is "ok"; problems are joined one per
    // line.
    return problems.join(QLatin1Char('\n'));
}

QStringList DumpRows(const QString &path, const QString &sql, int busyTimeoutMs)
{
    sqlite3 *db = nullptr;
    QStringList rows;
    const QByteArray name = QFile::encodeName(path);
    sqlite3_stmt *statement = nullptr;
    // A failure to open, set the timeout or prepare the statement gives one "error: " row and no
    // others.
    if (sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK ||
        sqlite3_busy_timeout(db, busyTimeoutMs) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                // Columns are joined with "|", and NULL values show as "NULL".
                values << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            rows << values.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE)
            rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

LockHolder::LockHolder(const QString &path, LockKind kind, std::chrono::milliseconds hold)
{
    // The constructor waits until the thread has tried to take the lock, so on return the held
    // state is set.
    m_thread = std::thread([this, path, kind, hold] { run(path, kind, hold); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_started; });
}

LockHolder::~LockHolder()
{
    release();
}

void LockHolder::release()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_releaseAsked = true;
    }
    m_changed.notify_all();
    // A second release, such as the destructor's after an explicit one, finds the thread joined
    // and returns.
    if (m_thread.joinable())
        m_thread.join();
}

void LockHolder::run(const QString &path, LockKind kind, std::chrono::milliseconds hold)
{
    sqlite3 *db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    bool held = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE, "unix") == SQLITE_OK;
    if (held) {
        // Read takes a shared lock by reading inside a deferred transaction, Write a reserved lock
        // through BEGIN IMMEDIATE, and any other kind an exclusive lock.
        const char *sql = kind == LockKind::Read    ? "BEGIN; SELECT count(*) FROM sqlite_master;"
                          : kind == LockKind::Write ? "BEGIN IMMEDIATE;"
                                                    : "BEGIN EXCLUSIVE;";
        held = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_started and m_held are set together under the mutex before the constructor is woken.
    m_started = true;
    m_held = held;
    m_changed.notify_all();
    // A negative hold waits for release; otherwise the lock goes after hold or on release,
    // whichever comes first.
    if (hold.count() < 0)
        m_changed.wait(lock, [this] { return m_releaseAsked; });
    else
        m_changed.wait_for(lock, hold, [this] { return m_releaseAsked; });
    // The database is rolled back and closed without the mutex held, and m_held turns false only
    // after it is closed.
    lock.unlock();
    if (db) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    lock.lock();
    m_held = false;
}

NoNewFilesIn::NoNewFilesIn(const QString &folder, int error, ExistingFiles existing)
{
    CreateFault &c = createFault();
    std::lock_guard<std::mutex> lock(c.mutex);
    // Stored canonical and with a trailing slash, the form refusedCreate compares parent paths
    // against.
    c.folder = QFile::encodeName(QDir(QFileInfo(folder).absoluteFilePath()).canonicalPath()).toStdString() + "/";
    c.error = error;
    c.existingReadOnly = existing == ExistingFiles::ReadOnly;
}

NoNewFilesIn::~NoNewFilesIn()
{
    CreateFault &c = createFault();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.folder.clear();
}

FileCallFaults::FileCallFaults(const QStringList &folders)
{
    FileFaultState &s = fileFaultState();
    disarm();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The watched folders are replaced, not added to; each is absolute and cleaned, but not
    // canonical.
    s.folders.clear();
    for (const QString &folder : folders)
        s.folders.push_back(QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).toStdString());
}

FileCallFaults::~FileCallFaults()
{
    disarm();
    FileFaultState &s = fileFaultState();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folders.clear();
}

void FileCallFaults::arm(const FileFault &fault)
{
    FileFaultState &s = fileFaultState();
    // Counting stays off while the log is cleared and the fault replaced.
    s.counting = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.log.clear();
    }
    s.fault = fault;
    s.calls = 0;
    s.fired = false;
    s.armed = true;
    s.counting = true;
}

void FileCallFaults::count(FileCall call)
{
    // Arming with nth 0 clears the log and the count; armed is then turned off, so calls are only
    // counted.
    arm({call, 0, EIO, false});
    fileFaultState().armed = false;
}

void FileCallFaults::disarm()
{
    FileFaultState &s = fileFaultState();
    s.counting = false;
    s.armed = false;
}

void FileCallFaults::uncounted(const std::function<void()> &other)
{
    FileFaultState &s = fileFaultState();
    // exchange keeps the earlier setting, which is restored afterwards, so nesting works.
    const bool counting = s.counting.exchange(false);
    other();
    s.counting = counting;
}

int FileCallFaults::calls() const
{
    return fileFaultState().calls;
}

bool FileCallFaults::fired() const
{
    return fileFaultState().fired;
}

QStringList FileCallFaults::counted() const
{
    FileFaultState &s = fileFaultState();
    std::lock_guard<std::mutex> lock(s.mutex);
    QStringList out;
    for (const std::string &call : s.log)
        out << QFile::decodeName(QByteArray::fromStdString(call));
    return out;
}

FlockAsOverNfs::FlockAsOverNfs(const QString &folder)
{
    NfsLocks &n = nfsLocks();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.folder = QFile::encodeName(QDir(QFileInfo(folder).absoluteFilePath()).canonicalPath()).toStdString();
}

FlockAsOverNfs::~FlockAsOverNfs()
{
    NfsLocks &n = nfsLocks();
    std::lock_guard<std::mutex> lock(n.mutex);
    n.folder.clear();
}

LockSeen LockSeenByAnotherProcess(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int status = RunInChild([&name] {
        // A separate process is needed for fcntl-style locks, as FlockAsOverNfs makes them, which
        // never conflict within one process; the answer comes back as the exit status.
        const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            _exit(errno == ENOENT ? int(LockSeen::Missing) : int(LockSeen::Failed));
        _exit(::flock(fd, LOCK_EX | LOCK_NB) == 0 ? int(LockSeen::Free)
              : errno == EWOULDBLOCK              ? int(LockSeen::Held)
                                                  : int(LockSeen::Failed));
    });
    // A status outside the LockSeen range, such as -1 from RunInChild, is taken as Failed.
    return status >= 0 && status <= int(LockSeen::Failed) ? LockSeen(status) : LockSeen::Failed;
}

DiskFullIn::DiskFullIn(const QString &folder, qint64 room)
{
    FullDisk &d = fullDisk();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.folder = QFile::encodeName(QDir(QFileInfo(folder).absoluteFilePath()).canonicalPath()).toStdString();
    d.room = room;
    // Descriptors opened before this point are not limited.
    d.files.clear();
}

DiskFullIn::~DiskFullIn()
{
    FullDisk &d = fullDisk();
    std::lock_guard<std::mutex> lock(d.mutex);
    d.folder.clear();
    d.files.clear();
}

} // namespace testsupport

// Every open of the test process passes here; NoNewFilesIn decides.
extern "C" int open(const char *path, int flags, ...)
{
    mode_t mode = 0;
    // mode is read only when O_CREAT or O_TMPFILE is set, as only then does the caller pass one.
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    return testsupport::forwardOpen("open", path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    return testsupport::forwardOpen("open64", path, flags, mode);
}

// The calls that change files pass here; FileCallFaults decides, and
// DiskFullIn how much a write may write.
extern "C" ssize_t write(int fd, const void *buffer, size_t size)
{
    static const auto next = testsupport::nextFunction<ssize_t (*)(int, const void *, size_t)>("write");
    // The fault is tested before the room, so a faulted write uses up no room.
    if (testsupport::descriptorFault("write", fd))
        return -1;
    const ssize_t fits = testsupport::roomFor(fd, size);
    // When room runs short a shorter count comes back, as on a full disk.
    return fits < 0 ? -1 : next(fd, buffer, static_cast<size_t>(fits));
}

extern "C" ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    static const auto next = testsupport::nextFunction<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    if (testsupport::descriptorFault("pwrite", fd))
        return -1;
    const ssize_t fits = testsupport::roomFor(fd, size);
    return fits < 0 ? -1 : next(fd, buffer, static_cast<size_t>(fits), offset);
}

extern "C" ssize_t pwrite64(int fd, const void *buffer, size_t size, off64_t offset)
{
    static const auto next = testsupport::nextFunction<ssize_t (*)(int, const void *, size_t, off64_t)>("pwrite64");
    if (testsupport::descriptorFault("pwrite", fd))
        return -1;
    const ssize_t fits = testsupport::roomFor(fd, size);
    return fits < 0 ? -1 : next(fd, buffer, static_cast<size_t>(fits), offset);
}

extern "C" int close(int fd)
{
    static const auto next = testsupport::nextFunction<int (*)(int)>("close");
    // Untracked before the real close, so a number reused right after starts untracked.
    testsupport::noteClosed(fd);
    return next(fd);
}

extern "C" int ftruncate(int fd, off_t size) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(int, off_t)>("ftruncate");
    return testsupport::descriptorFault("ftruncate", fd) ? -1 : next(fd, size);
}

extern "C" int ftruncate64(int fd, off64_t size) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(int, off64_t)>("ftruncate64");
    return testsupport::descriptorFault("ftruncate", fd) ? -1 : next(fd, size);
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t size)
{
    static const auto next = testsupport::nextFunction<int (*)(int, int, off_t, off_t)>("fallocate");
    return testsupport::descriptorFault("fallocate", fd) ? -1 : next(fd, mode, offset, size);
}

extern "C" int fallocate64(int fd, int mode, off64_t offset, off64_t size)
{
    static const auto next = testsupport::nextFunction<int (*)(int, int, off64_t, off64_t)>("fallocate64");
    return testsupport::descriptorFault("fallocate", fd) ? -1 : next(fd, mode, offset, size);
}

extern "C" int fsync(int fd)
{
    static const auto next = testsupport::nextFunction<int (*)(int)>("fsync");
    return testsupport::descriptorFault("fsync", fd) ? -1 : next(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto next = testsupport::nextFunction<int (*)(int)>("fdatasync");
    return testsupport::descriptorFault("fdatasync", fd) ? -1 : next(fd);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(int, mode_t)>("fchmod");
    return testsupport::descriptorFault("fchmod", fd) ? -1 : next(fd, mode);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(const char *, const char *)>("link");
    // Judged by the new name, the file the call makes.
    return testsupport::pathFault(testsupport::FileCall::Change, "link", AT_FDCWD, to) ? -1 : next(from, to);
}

extern "C" int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(int, const char *, int, const char *, int)>("linkat");
    return testsupport::pathFault(testsupport::FileCall::Change, "link", toDir, to) ? -1
                                                                                   : next(fromDir, from, toDir, to, flags);
}

extern "C" int rename(const char *from, const char *to) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(const char *, const char *)>("rename");
    return testsupport::pathFault(testsupport::FileCall::Change, "rename", AT_FDCWD, to) ? -1 : next(from, to);
}

extern "C" int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(int, const char *, int, const char *)>("renameat");
    return testsupport::pathFault(testsupport::FileCall::Change, "rename", toDir, to) ? -1
                                                                                     : next(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags) noexcept
{
    static const auto next =
        testsupport::nextFunction<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return testsupport::pathFault(testsupport::FileCall::Change, "rename", toDir, to)
               ? -1
               : next(fromDir, from, toDir, to, flags);
}

extern "C" int unlink(const char *path) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(const char *)>("unlink");
    if (testsupport::pathFault(testsupport::FileCall::Change, "unlink", AT_FDCWD, path))
        return -1;
    // The size is taken before removal so that room can be given back once the unlink succeeds.
    const qint64 size = testsupport::sizeOf(path);
    const int result = next(path);
    if (result == 0)
        testsupport::noteRemoved(path, size);
    return result;
}

extern "C" int unlinkat(int dir, const char *path, int flags) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(int, const char *, int)>("unlinkat");
    return testsupport::pathFault(testsupport::FileCall::Change, "unlink", dir, path) ? -1 : next(dir, path, flags);
}

extern "C" int flock(int fd, int operation) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(int, int)>("flock");
    // A flock fault is tested first; after that, in the FlockAsOverNfs folder, the lock becomes a
    // whole-file fcntl lock.
    if (testsupport::fileFaultState().counting &&
        testsupport::fileFault(testsupport::FileCall::Lock, "flock", testsupport::pathOfDescriptor(fd)))
        return -1;
    return testsupport::lockedAsOverNfs(testsupport::pathOfDescriptor(fd))
               ? testsupport::flockAsFcntl(fd, operation)
               : next(fd, operation);
}

extern "C" int access(const char *path, int mode) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(const char *, int)>("access");
    // Only checks for write access are counted, as WriteCheck; a fault makes the check fail with
    // the chosen errno.
    return (mode & W_OK) && testsupport::pathFault(testsupport::FileCall::WriteCheck, "access", AT_FDCWD, path)
               ? -1
               : next(path, mode);
}

extern "C" int faccessat(int dir, const char *path, int mode, int flags) noexcept
{
    static const auto next = testsupport::nextFunction<int (*)(int, const char *, int, int)>("faccessat");
    return (mode & W_OK) && testsupport::pathFault(testsupport::FileCall::WriteCheck, "access", dir, path)
               ? -1
               : next(dir, path, mode, flags);
}
