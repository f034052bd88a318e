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

// What the user is told about a damaged file.
QString DamagedDatabaseText(const QString &databasePath, const QStringList &problems);

// Files up to this size are checked before start-up goes on (about 200 ms).
inline constexpr qint64 CheckAtOnceLimit = 64LL * 1024 * 1024;

// Checks the file: up to `atOnceLimit` bytes at once, a larger one in a worker
// thread whose result arrives through the event loop (so it is shown once the
// main window runs). On damage `report` gets DamagedDatabaseText on the main
// thread; until it returns, every write is refused.
void CheckDatabaseFile(const QString &path, const std::function<void(const QString &message)> &report,
                       qint64 atOnceLimit = CheckAtOnceLimit);

} // namespace mod_Quarn_DB
