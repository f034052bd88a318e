/*
 * Helpers for tests: file writes and reads through QFile for text paths and through stdio for
 * byte-named paths, a sorted folder listing read with readdir, a size-and-modification-time stamp
 * of a file, and scope guards. Each guard saves state in its constructor and puts it back or
 * clears it in its destructor: AppPath, the RLIMIT_FSIZE soft limit with the SIGXFSZ handler, and
 * the user's INI settings.
 */
#include "support/test_support.h"

#include "base/app_globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace testsupport {

QString writeFile(const QString &path, const QByteArray &bytes)
{
    // The parent folders are made first, so a path under a fresh folder can be written; if the
    // open fails, nothing is written and the path is still returned, so a caller sees the failure
    // only on reading back.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const app::NativePath &path, const QByteArray &bytes)
{
    // The name's bytes go to fopen unconverted; a failed open writes nothing and reports nothing.
    if (FILE *file = std::fopen(path.data(), "wb")) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file);
        std::fclose(file);
    }
}

QByteArray readFile(const app::NativePath &path)
{
    QByteArray bytes;
    if (FILE *file = std::fopen(path.data(), "rb")) {
        char buffer[4096];
        // Reads 4096-byte chunks until fread returns 0, at end of file or on an error.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            bytes.append(buffer, static_cast<qsizetype>(n));
        std::fclose(file);
    }
    return bytes;
}

QList<QByteArray> fileNamesIn(const QString &folder)
{
    QList<QByteArray> names;
    // A folder that cannot be opened gives an empty list.
    if (DIR *dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(dir))
            if (QByteArray name(entry->d_name); name != "." && name != "..")
                names.append(name);
        ::closedir(dir);
    }
    // readdir order depends on the file system; sorting makes lists comparable byte by byte.
    std::sort(names.begin(), names.end());
    return names;
}

FileStamp::FileStamp(const QString &path) : m_path(path)
{
    struct stat info {};
    // When stat fails, m_size stays -1, so sameAsNow() returns false without touching the file.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        m_size = info.st_size;
        m_seconds = info.st_mtim.tv_sec;
        m_nanoseconds = info.st_mtim.tv_nsec;
    }
}

bool FileStamp::sameAsNow() const
{
    const QByteArray name = QFile::encodeName(m_path);
    // UTIME_OMIT leaves the access time alone; only the modification time is set back to the
    // stamp's seconds and nanoseconds.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(m_seconds), m_nanoseconds}};
    struct stat info {};
    return m_size >= 0 && ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0 &&
           ::stat(name.constData(), &info) == 0 && info.st_size == m_size;
}

// m_dir is a member and is built before this body runs, so its folder exists when it becomes
// AppPath.
TempAppFolder::TempAppFolder() : m_oldAppPath(app::AppPath) { app::setAppPath(m_dir.path()); }

TempAppFolder::~TempAppFolder() { app::setAppPath(m_oldAppPath); }

FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_oldLimit = limit.rlim_cur;
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
    // Only the soft limit is changed; the hard limit is kept, so the destructor can raise the soft
    // limit again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    // The current limits are read again so that setrlimit gets the present hard limit with the old
    // soft one.
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_oldLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace testsupport

#include <QSettings>

namespace testsupport {
namespace {
void clearSettings()
{
    // The user-scope INI store for organisation and application "Vantrel", the application name
    // the test entry sets.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantrel"), QStringLiteral("Vantrel"));
    s.clear();
    // sync writes the emptied store to disk, so a QSettings opened later sees no keys.
    s.sync();
}
} // namespace
// Clearing on entry and exit means a test neither sees earlier values nor leaves its own behind.
FreshSettings::FreshSettings() { clearSettings(); }
FreshSettings::~FreshSettings() { clearSettings(); }
} // namespace testsupport
