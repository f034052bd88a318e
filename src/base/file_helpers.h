#pragma once
// File and text helpers of the database module that need no database. A
// file named by an app::NativePath (a QString converts) is reached by its
// bytes, so a name that is no UTF-8 works too.

#include "base/native_path.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace mod_Quarn_DB {

// Splits at every delimiter outside double quotes; the quotes stay in the
// pieces. An empty text or delimiter gives one empty piece.
QStringList SplitQuoted(const QString &text, const QString &delimiter);

// The whole file, one character per byte (Windows-1252); "" when missing or
// unreadable.
QString ReadFileText(const QString &path);
QByteArray ReadFileBytes(const QString &path);
// The whole file into `bytes`; false, `bytes` unchanged, with the reason in
// `error` when it cannot be read whole.
bool ReadFileBytes(const QString &path, QByteArray &bytes, QString *error);
// Writes the bytes as the whole file, through a temporary file and a rename,
// so a failed write (also where the folder takes no new file) leaves an
// existing file whole. False when the file could not be written; `error`, when
// given, then receives the reason.
bool WriteFileBytes(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Opens the regular file `path` (links followed) into `file` for reading;
// false for no file, another kind of file (a folder, a FIFO, a device) or
// one that cannot be opened.
bool OpenForReading(QFile &file, const app::NativePath &path);
// Removes the file; false when it could not.
bool RemoveFile(const app::NativePath &path);
// The path with every link, "." and ".." resolved; empty when it leads to
// no file.
app::NativePath CanonicalPath(const app::NativePath &path);

// The file a name leads to (links followed): its device, inode and size, and
// whether the name itself is a symbolic link. `found` is false when the name
// leads to no file.
struct FileIdentity {
    bool found = false;
    bool link = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
};
FileIdentity IdentityOf(const app::NativePath &path);

// How WriteBackFile replaces the file.
enum class FileReplace {
    Whole,                  // by a new file renamed into place, or not at all
    InPlaceWhenNotReplaced, // the same; where the folder takes no new file
                            // or the rename onto the file is refused, the
                            // file itself is written (its old bytes put back
                            // when that write fails)
};
enum class WriteBack {
    Written,
    NotTheFileRead, // the name leads to another file now (or none): nothing written
    Failed,         // the file could not be written; it is as it was
};
// Writes `bytes` as the whole of the file `path`, and only while the name
// leads to the file `asRead` (same device and inode, the name itself no
// link): the name is never followed to another file. A read-only file is not
// written, whoever runs the program: its permission bits decide, as the
// system reads them for the program's user, root read as the owner. The
// temporary file beside it (".<name>.vantrel-" and six letters or digits)
// that a killed write-back left is removed by the next one in that folder.
// `error`, when given, receives the reason of a failure.
WriteBack WriteBackFile(const app::NativePath &path, const FileIdentity &asRead, const QByteArray &bytes,
                        FileReplace how, QString *error = nullptr);

// Removes the file `path`, and only while the name leads to the file `asRead`
// as it did when read (same device and inode; a link then is a link to it
// now, and the link is what goes). Another file that has taken the name is
// left as it is. True when removed; when the system refused the removal of
// the file read, the cause in `error` (left empty when the name leads
// elsewhere now).
bool RemoveFileRead(const app::NativePath &path, const FileIdentity &asRead, QString *error = nullptr);

// Copies a file over `target` in pieces, through a temporary file and a
// rename; a source larger than `maxBytes` (when not negative) is not copied.
// False when not copied; the target is then as it was.
bool CopyFileOver(const app::NativePath &source, const QString &target, qint64 maxBytes = -1);
// Copies a file to a new file: the bytes go to a temporary file beside the
// target, which is renamed into place only when complete. An existing target
// is never replaced. False when not copied; nothing is then left behind, and
// `error`, when given, receives the reason (the system's, such as "No space
// left on device", where it gave one).
bool CopyToNewFile(const QString &source, const QString &target, QString *error = nullptr);

// Turns (x, y) about (cx, cy) by `angle` degrees counter-clockwise (Y up);
// results rounded to 12 places. rx/ry may alias x/y.
void RotatePoint(double x, double y, double cx, double cy, double angle, double &rx, double &ry);
double DegreesToRadians(double degrees);

} // namespace mod_Quarn_DB

namespace mod_Quarn_DataGridPrinter {
// True for a regular file (links followed).
bool FileExists(const app::NativePath &path);
} // namespace mod_Quarn_DataGridPrinter
