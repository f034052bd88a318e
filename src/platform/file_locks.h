#pragma once
// Lock files held with flock(): the system lets such a lock go when its
// process ends, however it ends, so a lock file that nobody holds belongs to
// no running process. They are opened for writing and at most once in a
// process, so that they hold over NFS too, where flock() is a whole-file
// fcntl() lock of the process: a file this process holds (or is taking) counts
// as held by another, as on a local disk.

#include <QString>

#include <chrono>
#include <optional>

namespace platform
{

// An open file with an exclusive flock() lock, let go when it goes.
class LockedFile
{
public:
    LockedFile() = default;
    ~LockedFile();
    LockedFile(LockedFile &&other) noexcept;
    LockedFile &operator=(LockedFile &&other) noexcept;
    LockedFile(const LockedFile &) = delete;
    LockedFile &operator=(const LockedFile &) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Why the file is not locked: the errno of the open or the lock
    // (EWOULDBLOCK: another holds it until the deadline; ENOENT: its folder
    // is missing).
    int error() const { return m_error; }

private:
    friend LockedFile LockFile(const QString &, std::optional<std::chrono::steady_clock::time_point>);
    int m_fd = -1;
    int m_error = 0;
};

// Locks the file that `path` names, created when missing, waiting while
// another holds it: until `deadline` when one is given. A file removed (by
// RemoveIfUnheld) between its open and its lock is created and locked anew,
// so the lock taken is on the file the name leads to.
LockedFile LockFile(const QString &path, std::optional<std::chrono::steady_clock::time_point> deadline = {});

enum class LockFileState {
    Missing, // no such file
    Held,    // a process holds it
    Young,   // nobody holds it, but it was made less than the given time ago
    Removed, // nobody held it: it is gone
    Failed,  // it could not be opened, locked or removed
};
// Removes the lock file at `path` when no process holds it and it is at
// least `minAge` old (either way from now: a clock set back counts too). It
// is locked while it is removed, and only while its name still leads to it.
LockFileState RemoveIfUnheld(const QString &path, std::chrono::milliseconds minAge = {});

} // namespace platform
