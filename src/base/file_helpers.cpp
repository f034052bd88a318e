#include "base/file_helpers.h"

#include "base/config_helpers.h"
#include "base/cp1252.h"
#include "base/number_text.h"
#include "base/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace mod_Quarn_DB {

QStringList SplitQuoted(const QString &text, const QString &delimiter)
{
    if (text.isEmpty() || delimiter.isEmpty())
        return {QString()};
    if (!text.contains(QLatin1Char('"')))
        return text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
    QStringList out;
    bool inQuotes = false;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] == QLatin1Char('"')) {
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        if (!inQuotes && QStringView(text).mid(i).startsWith(delimiter)) {
            out << text.mid(start, i - start);
            i += delimiter.size();
            start = i;
            continue;
        }
        ++i;
    }
    out << text.mid(start);
    return out;
}

QByteArray ReadFileBytes(const QString &path)
{
    if (!mod_Quarn_DataGridPrinter::FileExists(path))
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool ReadFileBytes(const QString &path, QByteArray &bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    const qint64 size = f.size();
    QByteArray read = f.readAll();
    if (f.error() != QFileDevice::NoError || read.size() != size) {
        if (error)
            *error = f.error() != QFileDevice::NoError ? f.errorString() : QStringLiteral("The file could not be read whole.");
        return false;
    }
    bytes = std::move(read);
    return true;
}

QString ReadFileText(const QString &path) { return cp1252::decode(ReadFileBytes(path)); }

namespace
{

bool failWith(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool WriteFileBytes(const QString &path, const QByteArray &bytes, QString *error)
{
    if (path.isEmpty())
        return failWith(error, QStringLiteral("No file name"));
    // Replaced by rename or not at all: no direct write into the old file when
    // the folder takes no temporary file.
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    // Unbuffered: a write cut short (disk full, size limit) fails here; a
    // buffered one would fail only in commit(), which does not report it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failWith(error, f.errorString());
    if (f.write(bytes) != bytes.size()) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return failWith(error, reason.isEmpty() ? QStringLiteral("The write was cut short") : reason);
    }
    if (!f.commit())
        return failWith(error, f.errorString());
    return true;
}

bool OpenForReading(QFile &file, const app::NativePath &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(path.data(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Never waits for a FIFO put in the file's place meanwhile.
    const int fd = ::open(path.data(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool RemoveFile(const app::NativePath &path)
{
    return !path.isEmpty() && ::unlink(path.data()) == 0;
}

app::NativePath CanonicalPath(const app::NativePath &path)
{
    if (path.isEmpty())
        return {};
    const std::unique_ptr<char, decltype(&::free)> resolved(::realpath(path.data(), nullptr), &::free);
    return resolved ? app::NativePath::fromBytes(QByteArray(resolved.get())) : app::NativePath();
}

FileIdentity IdentityOf(const app::NativePath &path)
{
    FileIdentity identity;
    struct stat info {};
    if (path.isEmpty() || ::lstat(path.data(), &info) != 0)
        return identity;
    identity.link = S_ISLNK(info.st_mode);
    if (identity.link && ::stat(path.data(), &info) != 0)
        return identity;
    identity.found = true;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    identity.size = info.st_size;
    return identity;
}

namespace
{

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

WriteBack failedWith(QString *error, const QString &reason)
{
    failWith(error, reason);
    return WriteBack::Failed;
}

QString readOnly()
{
    return modTranslate::Translate(QStringLiteral("The file is read-only."));
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// 0 when all of `size` bytes are written at `offset`, else the errno.
int writeAt(int fd, const char *data, qint64 size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(size), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        data += n;
        size -= n;
        offset += n;
    }
    return 0;
}

// 0 when the file's `size` bytes are read into `bytes`, else the errno.
int readAll(int fd, qint64 size, QByteArray &bytes)
{
    bytes.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.data() + done, static_cast<size_t>(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

int syncData(int fd)
{
    return ::fdatasync(fd) == 0 ? 0 : errno;
}

bool isFileRead(const struct stat &info, const FileIdentity &asRead)
{
    return S_ISREG(info.st_mode) && info.st_dev == asRead.device && info.st_ino == asRead.inode;
}

// The name leads to the file read as it did when read: itself, or through a
// link when it was a link then. `now` receives the file.
bool namesFileRead(const QByteArray &name, const FileIdentity &asRead, struct stat &now)
{
    if (!asRead.found || ::lstat(name.constData(), &now) != 0 || S_ISLNK(now.st_mode) != asRead.link)
        return false;
    return (!asRead.link || ::stat(name.constData(), &now) == 0) && isFileRead(now, asRead);
}

// The name leads, without a link, to the file read; `now` receives it.
bool leadsToFileRead(const QByteArray &name, const FileIdentity &asRead, struct stat &now)
{
    return !asRead.link && namesFileRead(name, asRead, now);
}

// Whether the file's permission bits let this process write it, read as the
// system reads them for any user but root: the owner's bit for the owner, the
// group's for a member of the file's group, the others' for everyone else.
// Root counts as the owner, so a file nobody may write (0444) is read-only
// for root too.
bool writableByMode(const struct stat &info)
{
    const uid_t user = ::geteuid();
    if (user == 0 || info.st_uid == user)
        return info.st_mode & S_IWUSR;
    bool member = info.st_gid == ::getegid();
    if (!member) {
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(std::max(count, 0));
        if (count > 0 && ::getgroups(count, groups.data()) == count)
            member = std::find(groups.begin(), groups.end(), info.st_gid) != groups.end();
    }
    return info.st_mode & (member ? S_IWGRP : S_IWOTH);
}

// Marks the temporary files of a write-back: ".<name>.vantrel-" and six
// letters or digits, beside the file.
const char TemporaryMark[] = ".vantrel-";

// Marks a file moved aside to be removed: ".<name>.vantrel-aside-" and six
// letters or digits. No write-back takes it for a leftover of its own.
const char AsideMark[] = ".vantrel-aside-";

// A fresh name beside the file `path`: "." and its name (at most 64 bytes,
// not cut inside a UTF-8 character), `mark`, and six letters or digits.
QByteArray nameBeside(const app::NativePath &path, const char *mark)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = path.fileName();
    if (name.size() > 64) {
        qsizetype cut = 64;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    QByteArray suffix;
    for (int i = 0; i < 6; ++i)
        suffix += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return path.folder().bytes() + "/." + name + mark + suffix;
}

// Creates a temporary file beside the file `path`, for writing; -1 with
// errno set when the folder takes none.
int createTemporary(const app::NativePath &path, QByteArray &tempName)
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        tempName = nameBeside(path, TemporaryMark);
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            return fd;
        // Held while it is written: a later write-back removes only a
        // temporary file nobody holds (left by a process that was killed).
        if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK))
            return fd;
        if (fd >= 0)
            ::close(fd); // the removal of leftovers holds it: it goes
    }
    return -1;
}

// A name a write-back gives its temporary file: "." and any name, the mark
// and six letters or digits.
bool isTemporaryName(const QByteArray &name)
{
    const qsizetype mark = qsizetype(sizeof TemporaryMark - 1);
    if (!name.startsWith('.') || name.size() < 1 + mark + 6 ||
        name.mid(name.size() - 6 - mark, mark) != TemporaryMark)
        return false;
    return std::all_of(name.end() - 6, name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// Removes the temporary files of earlier write-backs in `folder` (those of a
// process killed before its rename): the user's own, and only those nobody
// holds.
void removeLeftovers(const app::NativePath &folder)
{
    QList<QByteArray> leftovers;
    if (DIR *dir = ::opendir(folder.data())) {
        while (const dirent *entry = ::readdir(dir))
            if (isTemporaryName(entry->d_name))
                leftovers.append(entry->d_name);
        ::closedir(dir);
    }
    for (const QByteArray &leftover : leftovers) {
        const QByteArray name = folder.bytes() + '/' + leftover;
        const Descriptor file(::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat held {}, now {};
        if (file.get() < 0 || ::fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode) ||
            held.st_uid != ::geteuid() || ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::lstat(name.constData(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino)
            ::unlink(name.constData());
    }
}

// Writes `bytes` over the file itself. Room for them is taken first, so that
// a full disk refuses before the file is touched; then the file is emptied,
// all but its first line written, and the first line last: a cut leaves an
// empty file, or the new bytes with NUL bytes for their first line, never a
// packet with a tail of the old file. A write that fails puts the old bytes
// back.
WriteBack writeInPlace(const QByteArray &name, const FileIdentity &asRead, const QByteArray &bytes,
                       const QString &cannot, QString *error)
{
    const Descriptor file(::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        if (errno == ELOOP)
            return WriteBack::NotTheFileRead;
        return failedWith(error, cannot + QLatin1Char(' ') + systemError(errno));
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0)
        return failedWith(error, cannot + QLatin1Char(' ') + systemError(errno));
    if (!isFileRead(info, asRead))
        return WriteBack::NotTheFileRead;
    if (!writableByMode(info))
        return failedWith(error, readOnly());
    QByteArray old;
    if (const int failed = readAll(file.get(), info.st_size, old))
        return failedWith(error, cannot + QLatin1Char(' ') + systemError(failed));
    if (bytes.size() > old.size() && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, bytes.size()) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS)
        return failedWith(error, cannot + QLatin1Char(' ') + systemError(errno));
    const qsizetype head = bytes.contains('\n') ? bytes.indexOf('\n') + 1 : bytes.size();
    int failed = ::ftruncate(file.get(), 0) == 0 ? 0 : errno;
    if (!failed)
        failed = writeAt(file.get(), bytes.constData() + head, bytes.size() - head, head);
    if (!failed)
        failed = writeAt(file.get(), bytes.constData(), head, 0);
    if (!failed)
        failed = syncData(file.get());
    if (!failed)
        return WriteBack::Written;
    const QString reason = cannot + QLatin1Char(' ') + systemError(failed);
    if (::ftruncate(file.get(), 0) != 0 || writeAt(file.get(), old.constData(), old.size(), 0) ||
        syncData(file.get()))
        return failedWith(error, reason + QStringLiteral("\n\n") +
                                     modTranslate::Translate(QStringLiteral("Its old content could not be put back.")));
    return failedWith(error, reason);
}

} // namespace

WriteBack WriteBackFile(const app::NativePath &path, const FileIdentity &asRead, const QByteArray &bytes,
                        FileReplace how, QString *error)
{
    if (path.isEmpty())
        return failedWith(error, QStringLiteral("No file name"));
    const QByteArray &name = path.bytes();
    struct stat now {};
    if (!leadsToFileRead(name, asRead, now))
        return WriteBack::NotTheFileRead;
    // A read-only file stays as it is: a rename would replace it all the same.
    if (!writableByMode(now))
        return failedWith(error, readOnly());
    removeLeftovers(path.folder());
    QByteArray tempName;
    const Descriptor temp(createTemporary(path, tempName));
    if (temp.get() < 0) {
        const int refused = errno;
        if (how == FileReplace::InPlaceWhenNotReplaced)
            return writeInPlace(name, asRead, bytes,
                                modTranslate::Translate(QStringLiteral(
                                    "The folder takes no new file, and the file itself could not be written:")),
                                error);
        return failedWith(error, systemError(refused));
    }
    int failed = writeAt(temp.get(), bytes.constData(), bytes.size(), 0);
    if (!failed)
        failed = syncData(temp.get());
    if (failed) {
        ::unlink(tempName.constData());
        return failedWith(error, systemError(failed));
    }
    // The file keeps its permissions.
    ::fchmod(temp.get(), now.st_mode & 07777);
    // A rename replaces the name itself, never a file a link leads to.
    if (!leadsToFileRead(name, asRead, now)) {
        ::unlink(tempName.constData());
        return WriteBack::NotTheFileRead;
    }
    if (!writableByMode(now)) {
        ::unlink(tempName.constData());
        return failedWith(error, readOnly());
    }
    if (::rename(tempName.constData(), name.constData()) != 0) {
        // A file that may be written but not replaced (a sticky shared folder
        // and another user's file) is written in place.
        const int refused = errno;
        ::unlink(tempName.constData());
        if (how == FileReplace::InPlaceWhenNotReplaced)
            return writeInPlace(name, asRead, bytes,
                                modTranslate::Translate(QStringLiteral(
                                    "The file could not be replaced (%1), and the file itself could not be written:"))
                                    .arg(systemError(refused)),
                                error);
        return failedWith(error, systemError(refused));
    }
    // The new name on the disk, too.
    const Descriptor folder(::open(path.folder().data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
    return WriteBack::Written;
}

bool RemoveFileRead(const app::NativePath &path, const FileIdentity &asRead, QString *error)
{
    if (path.isEmpty())
        return false;
    const QByteArray &name = path.bytes();
    struct stat now {};
    if (!namesFileRead(name, asRead, now))
        return false;
    const auto refused = [error](int code) {
        if (error)
            *error = systemError(code);
        return false;
    };
    // Moved aside under a fresh name, checked there and only then removed: a
    // file renamed onto the name after the check above is never the one
    // removed. A file system without RENAME_NOREPLACE (some network ones)
    // gets the check and the removal by name.
    QByteArray aside;
    int moved = -1;
    for (int attempt = 0; attempt < 64 && moved != 0; ++attempt) {
        aside = nameBeside(path, AsideMark);
        moved = ::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE);
        if (moved != 0 && errno != EEXIST)
            break;
    }
    if (moved != 0) {
        const int renameError = errno;
        if (renameError != EINVAL)
            return refused(renameError);
        if (!namesFileRead(name, asRead, now))
            return false;
        return ::unlink(name.constData()) == 0 || refused(errno);
    }
    if (namesFileRead(aside, asRead, now)) {
        if (::unlink(aside.constData()) == 0)
            return true;
        refused(errno);
    }
    // Another file (or the file read, which could not be removed) goes back
    // to its name; where yet another file has taken the name meanwhile, it
    // stays aside rather than replace that one.
    ::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE);
    return false;
}

namespace
{

// Writes all of `bytes`. A write cut short (a full disk) is followed by one
// for the rest, which fails with the reason.
bool writeAll(QIODevice &out, const QByteArray &bytes)
{
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = out.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// Copies `in` to `out` in pieces; false when a read or write fails or more
// than `maxBytes` (when not negative) would be copied.
bool copyInPieces(QFile &in, QIODevice &out, qint64 maxBytes = -1)
{
    constexpr qint64 Chunk = 1 << 16;
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(Chunk);
        copied += bytes.size();
        if (bytes.isEmpty() || (maxBytes >= 0 && copied > maxBytes) || !writeAll(out, bytes))
            return false;
    }
    return in.error() == QFileDevice::NoError;
}

} // namespace

bool CopyFileOver(const app::NativePath &source, const QString &target, qint64 maxBytes)
{
    QFile in;
    if (target.isEmpty() || !OpenForReading(in, source) || (maxBytes >= 0 && in.size() > maxBytes))
        return false;
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!copyInPieces(in, out, maxBytes)) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool CopyToNewFile(const QString &source, const QString &target, QString *error)
{
    if (!mod_Quarn_DataGridPrinter::FileExists(source))
        return failWith(error, QStringLiteral("The file to copy does not exist: ") + QDir::toNativeSeparators(source));
    if (target.isEmpty() || QFileInfo::exists(target))
        return failWith(error, QStringLiteral("The file exists already: ") + QDir::toNativeSeparators(target));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return failWith(error, in.errorString());
    const QFileInfo targetInfo(target);
    QTemporaryFile out(targetInfo.absoluteDir().filePath(targetInfo.fileName() + QStringLiteral(".XXXXXX")));
    if (!out.open())
        return failWith(error, out.errorString());
    if (!copyInPieces(in, out) || !out.flush())
        return failWith(error, in.error() != QFileDevice::NoError ? in.errorString() : out.errorString());
    out.setPermissions(in.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // rename() refuses an existing target; on success the file is no longer temporary.
    if (!out.rename(target))
        return failWith(error, out.errorString());
    out.setAutoRemove(false);
    return true;
}

double DegreesToRadians(double degrees)
{
    return numtext::roundTo(degrees / 180.0 * mod_Quarn_Config::Pi(), 12);
}

void RotatePoint(double x, double y, double cx, double cy, double angle, double &rx, double &ry)
{
    if (angle == 0) {
        rx = x;
        ry = y;
        return;
    }
    double a = DegreesToRadians(angle);
    double dx = x - cx, dy = y - cy;
    double nx = cx + dx * std::cos(a) - dy * std::sin(a);
    double ny = cy + dx * std::sin(a) + dy * std::cos(a);
    rx = numtext::roundTo(nx, 12);
    ry = numtext::roundTo(ny, 12);
}

} // namespace mod_Quarn_DB

namespace mod_Quarn_DataGridPrinter {
bool FileExists(const app::NativePath &path)
{
    struct stat info {};
    return !path.isEmpty() && ::stat(path.data(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace mod_Quarn_DataGridPrinter
