#include "base/file_helpers.h"

#include "base/config_helpers.h"
#include "base/cp1252.h"
#include "base/number_text.h"
#include "base/translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cmath>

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

// Writes `bytes` over the existing file itself, for a folder that takes no
// new file. A write that fails puts the old bytes back.
bool writeInPlace(const QString &path, const QByteArray &bytes, QString *error)
{
    const QString cannot = modTranslate::Translate(
        QStringLiteral("The folder takes no new file, and the file itself could not be written:"));
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        return failWith(error, cannot + QLatin1Char(' ') + f.errorString());
    const QByteArray old = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return failWith(error, cannot + QLatin1Char(' ') + f.errorString());
    if (f.seek(0) && f.write(bytes) == bytes.size() && f.resize(bytes.size()))
        return true;
    const QString reason = f.errorString();
    f.unsetError();
    if (!f.seek(0) || f.write(old) != old.size() || !f.resize(old.size()))
        return failWith(error, cannot + QLatin1Char(' ') + reason + QStringLiteral("\n\n") +
                                   modTranslate::Translate(QStringLiteral("Its old content could not be put back.")));
    return failWith(error, cannot + QLatin1Char(' ') + reason);
}

} // namespace

bool WriteFileBytes(const QString &path, const QByteArray &bytes, QString *error, FileReplace how)
{
    if (path.isEmpty())
        return failWith(error, QStringLiteral("No file name"));
    // Replaced by rename or not at all: no direct write into the old file when
    // the folder takes no temporary file.
    QSaveFile f(path);
    f.setDirectWriteFallback(false);
    // Unbuffered: a write cut short (disk full, size limit) fails here; a
    // buffered one would fail only in commit(), which does not report it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (how == FileReplace::InPlaceWhenNoNewFile && mod_Quarn_DataGridPrinter::FileExists(path))
            return writeInPlace(path, bytes, error);
        return failWith(error, f.errorString());
    }
    if (f.write(bytes) != bytes.size()) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return failWith(error, reason.isEmpty() ? QStringLiteral("The write was cut short") : reason);
    }
    if (!f.commit())
        return failWith(error, f.errorString());
    return true;
}

namespace
{

// Copies `in` to `out` in pieces; false when a read or write fails or more
// than `maxBytes` (when not negative) would be copied.
bool copyInPieces(QFile &in, QIODevice &out, qint64 maxBytes = -1)
{
    constexpr qint64 Chunk = 1 << 16;
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(Chunk);
        copied += bytes.size();
        if (bytes.isEmpty() || (maxBytes >= 0 && copied > maxBytes) || out.write(bytes) != bytes.size())
            return false;
    }
    return in.error() == QFileDevice::NoError;
}

} // namespace

bool CopyFileOver(const QString &source, const QString &target, qint64 maxBytes)
{
    if (!mod_Quarn_DataGridPrinter::FileExists(source) || target.isEmpty())
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly) || (maxBytes >= 0 && in.size() > maxBytes))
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

bool CopyToNewFile(const QString &source, const QString &target)
{
    if (!mod_Quarn_DataGridPrinter::FileExists(source) || target.isEmpty() || QFileInfo::exists(target))
        return false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo targetInfo(target);
    QTemporaryFile out(targetInfo.absoluteDir().filePath(targetInfo.fileName() + QStringLiteral(".XXXXXX")));
    if (!out.open())
        return false;
    if (!copyInPieces(in, out) || !out.flush())
        return false;
    out.setPermissions(in.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // rename() refuses an existing target; on success the file is no longer temporary.
    if (!out.rename(target))
        return false;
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
bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    return info.exists() && info.isFile();
}
} // namespace mod_Quarn_DataGridPrinter
