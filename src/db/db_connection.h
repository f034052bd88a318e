#pragma once
// The one connection to the frame database (app::DatabasePath) and the
// recordset of its CompanyInfo row.

#include "db/recordset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

namespace mod_Quarn_DB
{

// The connection every recordset uses; closed until OpenDatabase.
QSqlDatabase DbConnection();

// Closes and reopens the connection to app::DatabasePath, then CompanyInfoRs.
// A missing file is never created; a file that is locked or no database fails
// the open. On failure the connection stays closed, the result is false and
// the engine's error goes to `failure` or, without one, is shown once under
// "System Error: ".
bool OpenDatabase(QSqlError *failure = nullptr);

// Shows an engine error under "System Error: " with its number.
void ShowEngineError(const QSqlError &error);

// (Re)opens CompanyInfoRs on its first row; an empty table gains one row.
// Gives up after a few failed attempts (false, CompanyInfoRs().lastError()).
bool OpenCompanyInfo();
db::Recordset &CompanyInfoRs();

// Closes CompanyInfoRs and the connection (around a schema upgrade).
void CloseDatabase();

// The engine's number of an error (the SQLite result code; -1 when it gives
// none) and its description.
long EngineErrorNumber(const QSqlError &error);
QString EngineErrorText(const QSqlError &error);
// The primary result code of the engine's number (SQLITE_BUSY for any busy
// code); 0 when it gives none.
int EnginePrimaryCode(const QSqlError &error);

// How long a statement waits for another workstation's lock.
void SetBusyTimeout(int milliseconds);
int BusyTimeout();

// How many times a statement on the connection has waited for another
// workstation's lock since the program started.
int LockWaits();

// While it lives, the statements of one command share one wait for another
// workstation's lock: up to the busy timeout from the first wait, all waits
// together. Once that time is up, a statement that meets the lock fails at
// once, so a command that runs many statements answers within the timeout.
// Scopes nest: the outermost one counts.
class OneLockWait
{
public:
    OneLockWait();
    ~OneLockWait();
    OneLockWait(const OneLockWait &) = delete;
    OneLockWait &operator=(const OneLockWait &) = delete;
};

// The start of the program, job or not, waits for another workstation's lock
// once: from BeginStartLockWait() until EndStartLockWait() its statements
// share one OneLockWait. Start-up ends it before the first window that waits
// for the user (the login, a job's editor); ending it twice does nothing.
void BeginStartLockWait();
void EndStartLockWait();

// Says that another workstation holds the database (translated).
QString DatabaseBusyText();

} // namespace mod_Quarn_DB

namespace mod_Quarn_UpgradeDatabase
{
// The version text of the database engine (the SQLite library behind the
// QSQLITE driver); "0" when the driver cannot be loaded.
QString GetADOVersion();
} // namespace mod_Quarn_UpgradeDatabase
