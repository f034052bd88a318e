#pragma once
// Helpers shared by the tests.

#include "base/native_path.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <initializer_list>

namespace testsupport {

// Writes bytes to a file, creating folders; returns the path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
// The same for a file named by its bytes (a name that need not be UTF-8);
// the folder must exist.
void writeFile(const app::NativePath &path, const QByteArray &bytes);
QByteArray readFile(const app::NativePath &path);
// The names in a folder as the file system holds them, hidden ones included,
// sorted.
QList<QByteArray> fileNamesIn(const QString &folder);
// The threads the process runs now.
inline qsizetype threadCount()
{
    return fileNamesIn(QStringLiteral("/proc/self/task")).size();
}

// Packet text: one line per entry, each ended by CR LF.
inline QByteArray packet(std::initializer_list<const char *> lines)
{
    QByteArray text;
    for (const char *line : lines)
        text += QByteArray(line) + "\r\n";
    return text;
}

// A file's size and modification time as they are now. sameAsNow() gives
// the file at that path then the time again (a clock coarser than the
// changes made since gives a later file the time of an earlier one) and
// says whether it has the same size as well.
class FileStamp
{
public:
    explicit FileStamp(const QString &path);
    bool sameAsNow() const;

private:
    QString m_path;
    qint64 m_size = -1;
    qint64 m_seconds = 0;
    long m_nanoseconds = 0;
};

// A temporary folder that becomes AppPath for the lifetime of the object.
class TempAppFolder
{
public:
    TempAppFolder();
    ~TempAppFolder();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_oldAppPath;
};

// While it lives, no file of the process can grow past `bytes`: a write beyond
// fails as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long m_oldLimit = 0;
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace testsupport

namespace testsupport {
// Empties the settings store on construction and destruction.
class FreshSettings
{
public:
    FreshSettings();
    ~FreshSettings();
};
} // namespace testsupport

#include <QStringList>

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '{';
    for (const QString &s : l)
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}
