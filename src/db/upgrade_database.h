#pragma once
// Schema upgrade: brings the company database (Frames.mdb) in line with the
// template database (Master.bdm) of the installed program, and records each
// change in dbupgrade.log in the program folder.
//
// The company file is opened on a connection of its own (the one connection
// is closed by the caller) with the template attached read-only. The whole
// run is one transaction and each change one savepoint inside it: a change the
// engine refuses is undone alone and the run goes on; when a step of the
// upgrade itself fails for good, everything is rolled back and the file stays
// as it was. Before the first change a copy of the file is written beside it
// ("Frames-yyyyMMdd-hhmmss.mdb"); it is kept only when the file changed.

#include "db/table_definition.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace mod_Quarn_UpgradeDatabase
{

// Runs both passes of the upgrade. True when the run came to its end and its
// changes are stored; false when a path is empty, a file is missing (after a
// warning naming it) or the upgrade failed (the file is left as it was). The
// caller stamps the new version only after true, so a failed upgrade runs
// again on the next start.
bool UpgradeDatabase(const QString &companyPath, const QString &templatePath);

// The steps of one pass; they act only while UpgradeDatabase runs.
// Tables: creates the template tables the company lacks, with their rows, and
// reconciles every table present in both.
void UpgradeTables();
// Stored queries (views): adds the missing ones and gives the others the
// template's SQL text.
void UpgradeQueries();
// Adds the template's columns the table lacks, gives the table the template's
// column order, widened text sizes, NOT NULL settings and relations, and drops
// the columns the template lacks. The table name as the company spells it.
void UpgradeFields(const QString &tableName);
// Adds the template's indexes the table lacks and gives indexes of the same
// name the template's field list.
void UpgradeIndexes(const QString &tableName);

// Adds ("APPEND") or drops ("DELETE") one column in its own savepoint; the
// type is the declared type as written after the column name. A table that
// cannot be changed is logged "*Table Not Updatable - ". True when done.
bool AlterField(const QString &tableName, const QString &action, const QString &fieldName,
                const QString &columnType);

// One field pair of a relation to be re-created.
struct SavedRelationField {
    QString relationName;
    QString attributes;   // ON DELETE, ON UPDATE, ... as written
    QString table;        // the primary table
    QString foreignTable; // the table holding the foreign key
    QString fieldName;    // in the primary table
    QString foreignFieldName;
    int position = 0;     // of the pair within its relation
};

// Appends one record per field pair of the relation, in the relation's order.
void SaveRelationFields(const db::ForeignKey &relation, const QString &foreignTable,
                        QVector<SavedRelationField> &list);
// The relations the records describe, each with all its pairs in order.
QVector<db::ForeignKey> RelationsFromSaved(const QVector<SavedRelationField> &list);

// True when a file of that name (double quotes removed) exists.
bool DatabaseFileExists(const QString &path);

// The change lines of the last run in the order recorded; element 0 is an
// empty placeholder.
QStringList UpgradeLogLines();
// True when the last run recorded a line.
bool UpgradeChanged();
// dbupgrade.log in the program folder.
QString UpgradeLogPath();
// The copy the last run kept of the company file; "" when it kept none.
QString UpgradeBackupPath();

} // namespace mod_Quarn_UpgradeDatabase
