#pragma once
// The start-up check of the frame database file: a damaged file is reported
// plainly before anything is written to it.

#include <QString>
#include <QStringList>

#include <functional>

namespace mod_Quarn_DB
{

// PRAGMA quick_check on a connection of its own (any thread): the problems
// found, empty when the file is sound; the engine's error when the check could
// not run at all (a file that is no database counts as damaged).
QStringList QuickCheck(const QString &path);

// The newest backup copy the upgrade left beside the database
// ("Frames-yyyyMMdd-hhmmss.mdb"); "" when there is none.
QString NewestBackupCopy(const QString &databasePath);
// True when `fileName` is the name of such a copy of `databasePath`.
bool IsBackupCopyName(const QString &databasePath, const QString &fileName);

// What the user is told about a damaged file, short enough for any screen:
// the file, the newest backup copy and the question whether to go on. The
// problems themselves go to DamagedDatabaseDetails.
QString DamagedDatabaseText(const QString &databasePath, const QStringList &problems);
QString DamagedDatabaseDetails(const QStringList &problems);

// Files up to this size are checked at once (about 200 ms); a larger one in a
// worker thread while events are processed.
inline constexpr qint64 CheckAtOnceLimit = 64LL * 1024 * 1024;

// Checks the file before start-up writes to it. On damage `goOn` gets
// DamagedDatabaseText and DamagedDatabaseDetails and answers whether the user
// chose to go on with the file; no write runs until it answers. True when the
// file is sound or the user chose to go on; false otherwise, and then every
// write stays refused for the rest of the process.
bool CheckDatabaseFile(const QString &path,
                       const std::function<bool(const QString &message, const QString &details)> &goOn,
                       qint64 atOnceLimit = CheckAtOnceLimit);

} // namespace mod_Quarn_DB
