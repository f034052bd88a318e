#pragma once
// SQL scripts: the template database is built from one (data/schema.sql).
// Qt Core and Sql only, so the build-time template tool can use it.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace db
{

// Splits a script at ";" outside quotes, brackets and comments. Comments are
// dropped; blank statements are left out.
QStringList SplitSqlScript(const QString &script);

// Runs every statement of the script in one transaction; on the first failure
// nothing is kept and `error` tells which statement failed and why.
bool RunSqlScript(QSqlDatabase &database, const QString &script, QString *error = nullptr);

// Builds a database file at `path` from the script. The file is built beside
// the target and moved into place only when complete, so a failure leaves any
// earlier file as it was.
bool CreateDatabaseFromScript(const QString &path, const QString &script, QString *error = nullptr);

} // namespace db
