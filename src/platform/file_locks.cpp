#include "platform/file_locks.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

using Clock = std::chrono::steady_clock;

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
    for (int pause = 1;; pause = std::min(pause * 2, 10)) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        const Clock::time_point now = Clock::now();
        if (now >= *deadline) {
            errno = EWOULDBLOCK;
            return false;
        }
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(pause), *deadline - now));
    }
}

// Each try of LockFile and RemoveIfUnheld starts over on a file another
// process removed meanwhile; one that keeps doing so is taken for a holder.
constexpr int Tries = 64;

} // namespace

LockedFile::~LockedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

LockedFile::LockedFile(LockedFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error)
{
}

LockedFile &LockedFile::operator=(LockedFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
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
    for (int i = 0; i < Tries; ++i) {
        // Opened for reading: a lock file that is there already is not
        // written, and flock() takes no write access.
        int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT)
            fd = ::open(name.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == ENOENT)
                continue; // removed between the two opens
            file.m_error = errno;
            return file;
        }
        if (!lockUntil(fd, deadline)) {
            file.m_error = errno;
            ::close(fd);
            return file;
        }
        if (namedBy(fd, name)) {
            file.m_fd = fd;
            file.m_error = 0;
            return file;
        }
        ::close(fd);
    }
    return file;
}

LockFileState RemoveIfUnheld(const QString &path, std::chrono::milliseconds minAge)
{
    const QByteArray name = QFile::encodeName(path);
    for (int i = 0; i < Tries; ++i) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            return errno == ENOENT ? LockFileState::Missing : LockFileState::Failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            return error == EWOULDBLOCK ? LockFileState::Held : LockFileState::Failed;
        }
        // Locked: nobody else removes the file the name leads to now. One
        // already replaced is looked at afresh.
        if (!namedBy(fd, name)) {
            ::close(fd);
            continue;
        }
        struct stat info {};
        ::fstat(fd, &info);
        const auto made = std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                                std::chrono::nanoseconds(info.st_mtim.tv_nsec));
        const auto age = std::chrono::system_clock::now() - made;
        if (age < minAge && -age < minAge) {
            ::close(fd);
            return LockFileState::Young;
        }
        const bool removed = ::unlink(name.constData()) == 0;
        ::close(fd);
        return removed ? LockFileState::Removed : LockFileState::Failed;
    }
    return LockFileState::Held;
}

} // namespace platform
