#include "platform/file_locks.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

using Clock = std::chrono::steady_clock;

// The lock files this process has open, one descriptor at most each. On a
// local disk a flock() lock is its open file's own, but over NFS it is a
// whole-file fcntl() lock, which is the process's: a second descriptor of the
// process would be granted it at once, and its close would let go the lock
// the first holds. So a file the process has open is taken for held without
// being opened again, and a descriptor is closed before its file leaves the
// list. A child process made by fork() holds no fcntl() lock of its parent's:
// the entries are each process's own.
struct OpenLockFile {
    pid_t process;
    int fd;
    dev_t device;
    ino_t inode;
};

std::mutex &openFilesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<OpenLockFile> &openFiles()
{
    static std::vector<OpenLockFile> files;
    return files;
}

// Opens the file `name` leads to for writing (an fcntl() lock over NFS needs
// it; a file the user may only read is opened for reading, as a local disk
// locks it so too), created when `create` and missing. -1 with errno
// EWOULDBLOCK when this process has it open already.
int openLockFile(const QByteArray &name, bool create)
{
    const std::lock_guard<std::mutex> guard(openFilesMutex());
    std::vector<OpenLockFile> &files = openFiles();
    const pid_t process = ::getpid();
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 &&
        std::any_of(files.cbegin(), files.cend(), [&](const OpenLockFile &file) {
            return file.process == process && file.device == info.st_dev && file.inode == info.st_ino;
        })) {
        errno = EWOULDBLOCK;
        return -1;
    }
    const int flags = O_CLOEXEC | (create ? 0 : O_NONBLOCK);
    int fd = ::open(name.constData(), O_RDWR | flags);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(name.constData(), O_RDONLY | flags);
    if (fd < 0 && errno == ENOENT && create)
        fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0600);
    // Lock files are made and removed, never renamed: the file opened is the
    // one looked at, or one made since, which this process does not have.
    if (fd >= 0 && ::fstat(fd, &info) == 0)
        files.push_back({process, fd, info.st_dev, info.st_ino});
    return fd;
}

// Closes a descriptor of openLockFile(), keeping errno.
void closeLockFile(int fd)
{
    const int error = errno;
    const std::lock_guard<std::mutex> guard(openFilesMutex());
    ::close(fd);
    std::vector<OpenLockFile> &files = openFiles();
    const pid_t process = ::getpid();
    files.erase(
        std::remove_if(files.begin(), files.end(),
                       [&](const OpenLockFile &file) { return file.process == process && file.fd == fd; }),
        files.end());
    errno = error;
}

// Waits a little before the next try while another holds a lock: false, with
// errno EWOULDBLOCK, once `deadline` has come.
bool pauseBeforeRetry(std::optional<Clock::time_point> deadline, int &pause)
{
    const Clock::time_point now = Clock::now();
    if (deadline && now >= *deadline) {
        errno = EWOULDBLOCK;
        return false;
    }
    Clock::duration wait = std::chrono::milliseconds(pause);
    if (deadline)
        wait = std::min<Clock::duration>(wait, *deadline - now);
    std::this_thread::sleep_for(wait);
    pause = std::min(pause * 2, 10);
    return true;
}

// The file `fd` is open on is the one `name` leads to.
bool namedBy(int fd, const QByteArray &name)
{
    struct stat held {}, now {};
    return ::fstat(fd, &held) == 0 && ::stat(name.constData(), &now) == 0 && held.st_dev == now.st_dev &&
           held.st_ino == now.st_ino;
}

// An exclusive lock on `fd`, waiting until `deadline` (for ever without one).
bool lockUntil(int fd, std::optional<Clock::time_point> deadline)
{
    if (!deadline) {
        while (::flock(fd, LOCK_EX) != 0)
            if (errno != EINTR)
                return false;
        return true;
    }
    for (int pause = 1;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || !pauseBeforeRetry(deadline, pause))
            return false;
    }
}

// Each try of LockFile and RemoveIfUnheld starts over on a file another
// process removed meanwhile; one that keeps doing so is taken for a holder.
constexpr int Tries = 64;

} // namespace

LockedFile::~LockedFile()
{
    if (m_fd >= 0)
        closeLockFile(m_fd);
}

LockedFile::LockedFile(LockedFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error)
{
}

LockedFile &LockedFile::operator=(LockedFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            closeLockFile(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

LockedFile LockFile(const QString &path, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    const QByteArray name = QFile::encodeName(path);
    LockedFile file;
    file.m_error = EWOULDBLOCK;
    for (int i = 0, pause = 1; i < Tries;) {
        const int fd = openLockFile(name, true);
        if (fd < 0) {
            // Held by this process: waited for as for another.
            if (errno == EWOULDBLOCK) {
                if (pauseBeforeRetry(deadline, pause))
                    continue;
                file.m_error = EWOULDBLOCK;
                return file;
            }
            if (errno == ENOENT) { // removed between the two opens, or no folder
                file.m_error = ENOENT;
                ++i;
                continue;
            }
            file.m_error = errno;
            return file;
        }
        if (!lockUntil(fd, deadline)) {
            file.m_error = errno;
            closeLockFile(fd);
            return file;
        }
        if (namedBy(fd, name)) {
            file.m_fd = fd;
            file.m_error = 0;
            return file;
        }
        closeLockFile(fd);
        ++i;
    }
    return file;
}

LockFileState RemoveIfUnheld(const QString &path, std::chrono::milliseconds minAge)
{
    const QByteArray name = QFile::encodeName(path);
    for (int i = 0; i < Tries; ++i) {
        const int fd = openLockFile(name, false);
        if (fd < 0)
            return errno == ENOENT        ? LockFileState::Missing
                   : errno == EWOULDBLOCK ? LockFileState::Held
                                          : LockFileState::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            closeLockFile(fd);
            return error == EWOULDBLOCK ? LockFileState::Held : LockFileState::Failed;
        }
        // Locked: nobody else removes the file the name leads to now. One
        // already replaced is looked at afresh.
        if (!namedBy(fd, name)) {
            closeLockFile(fd);
            continue;
        }
        struct stat info {};
        ::fstat(fd, &info);
        const auto made = std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                std::chrono::nanoseconds(info.st_mtim.tv_nsec));
        const auto age = std::chrono::system_clock::now() - made;
        if (age < minAge && -age < minAge) {
            closeLockFile(fd);
            return LockFileState::Young;
        }
        const bool removed = ::unlink(name.constData()) == 0;
        closeLockFile(fd);
        return removed ? LockFileState::Removed : LockFileState::Failed;
    }
    return LockFileState::Held;
}

} // namespace platform
