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
// the open. On failure the engine's error is shown once under "System Error: ",
// the connection stays closed and the result is false.
bool OpenDatabase();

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

// How long a statement waits for another workstation's lock.
void SetBusyTimeout(int milliseconds);
int BusyTimeout();

} // namespace mod_Quarn_DB

namespace mod_Quarn_UpgradeDatabase
{
// The version text of the database engine (the SQLite library behind the
// QSQLITE driver); "0" when the driver cannot be loaded.
QString GetADOVersion();
} // namespace mod_Quarn_UpgradeDatabase
