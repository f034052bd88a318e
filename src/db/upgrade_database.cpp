/*
 * Upgrades a company SQLite database so that its tables, columns, relations, indexes and views
 * match a template database. The company file is opened read-write and the template is attached
 * read-only. runUpgrade first runs a planning pass in which action() records that a change would
 * happen but makes none. Only when that pass finds a change does it copy the file under a pending
 * name, open a transaction, run the table and view passes twice, commit, give the copy its final
 * name and append a log block. Every function shares the one static State, and running() gates
 * each step on an open connection, no lasting failure and, while planning, no change found yet.
 */
#include "db/upgrade_database.h"

#include "base/app_globals.h"
#include "base/cp1252.h"
#include "base/mouse_pointer.h"
#include "base/number_text.h"
#include "base/regional_settings.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "db/sql_tokens.h"
#include "platform/prompt.h"
#include "platform/wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace mod_Quarn_UpgradeDatabase
{

namespace
{

// The Qt connection name that openCompany creates or reuses and that closeDatabases removes again.
const QString ConnectionName = QStringLiteral("vantrel_upgrade");
// Schema names on the upgrade connection.
const QString Company = QStringLiteral("main");
// The alias under which attachTemplate attaches the template file. Every template read is
// qualified with it.
const QString Template = QStringLiteral("tpl");
// How often a failed step of the upgrade itself, or of the query step, is tried.
constexpr int Attempts = 3;

// Failures outside the engine (a refused commit, a failed rename) are given the number -1;
// writeLog stores the file error code.
struct EngineError {
    long number = 0;
    QString description;
};

// One object of sqlite_master.
struct SchemaObject {
    QString name;
    // The tbl_name column: the owning table for an index or trigger, the object's own name for a
    // table.
    QString table;
    QString sql;
};

struct Column {
    QString name;
    QString type;
    bool notNull = false;
    bool primaryKey = false;
};

struct State {
    QString companyPath;
    QString templatePath;
    QSqlDatabase db; // open while UpgradeDatabase runs
    QStringList logLines;
    bool changed = false;  // a line was recorded
    bool modified = false; // a change was stored in the file
    bool failed = false;   // a step of the upgrade itself failed for good
    bool planning = false;     // a pass that only finds out whether anything would change
    bool wouldChange = false;  // the planning pass found a change
    // The copy's final name. The file is first written at backupPath + PendingSuffix. The field is
    // empty when no copy was made or after it was removed.
    QString backupPath;
};

// The one instance shared by every function here. UpgradeDatabase resets it at the start of each
// run.
State &state()
{
    static State s;
    return s;
}

// Once the planning pass records its first change this turns false, so every step that checks it
// returns at once and the rest of the planning pass does nothing.
bool running()
{
    const State &s = state();
    return s.db.isOpen() && !s.failed && !(s.planning && s.wouldChange);
}

// True when the first four characters are "MSys" in any case. Tables, columns, views and indexes
// so named are never added from the template, and tables so named are not reconciled.
bool isMSys(const QString &name)
{
    return name.left(4).compare(QLatin1String("MSys"), Qt::CaseInsensitive) == 0;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Quotes schema and name apart, so a company table and a template table of the same name can be
// told apart in one statement.
QString qualified(const QString &schema, const QString &name)
{
    return db::QuoteIdentifier(schema) + QLatin1Char('.') + db::QuoteIdentifier(name);
}

EngineError engineError(const QSqlError &error)
{
    return {mod_Quarn_DB::EngineErrorNumber(error), mod_Quarn_DB::EngineErrorText(error)};
}

// Runs one statement with bound values; the rows it gives go to `rows`.
bool runSql(const QString &sql, const QVariantList &values = {}, EngineError *error = nullptr,
            QVector<QVariantList> *rows = nullptr)
{
    // Rows are read once and in order only, so no backward cursor is needed.
    QSqlQuery query(state().db);
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &v : values)
            query.addBindValue(v);
        ok = query.exec();
    }
    // Rows are collected only when the caller passes a vector. The loop ends at the last row or at
    // an error.
    while (ok && rows && query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row.append(query.value(i));
        rows->append(row);
    }
    // A failure while stepping through rows leaves exec() true, so the error is checked again
    // after the loop.
    if (ok && query.lastError().isValid())
        ok = false;
    if (!ok && error)
        *error = engineError(query.lastError());
    // Releases the statement's cursor and locks at once, so no read is still open when the next
    // statement, such as DETACH or a commit, runs on the connection.
    query.finish();
    return ok;
}

// While planning, this only marks that a change would happen and records no line. Callers log
// before the change is tried and whether or not it succeeds.
void logChange(const char *prefix, const QString &name)
{
    State &s = state();
    if (s.planning) {
        s.wouldChange = true;
        return;
    }
    s.logLines.append(QLatin1String(prefix) + name);
    s.changed = true;
}

void showError(const char *prefix, const EngineError &error)
{
    platform::messageBox(QLatin1String(prefix) + QString::number(error.number) + QLatin1Char(' ') +
                             error.description,
                         platform::Buttons::Ok, error.description, platform::Icon::Critical);
}

// A step of the upgrade itself: tried at most Attempts times; a step that
// keeps failing is told of once, and the whole upgrade fails.
bool ownStep(const std::function<bool(EngineError &)> &step)
{
    State &s = state();
    // After one step has failed for good, no later own step runs at all.
    if (s.failed)
        return false;
    EngineError error;
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        // Cleared before each attempt, so the error shown is the one from the last attempt.
        error = EngineError();
        if (step(error))
            return true;
    }
    showError("UpgradeDatabase error #", error);
    s.failed = true;
    return false;
}


// One change in its own savepoint: undone alone when the engine refuses it.
bool action(const std::function<bool(EngineError &)> &work, EngineError *error = nullptr)
{
    State &s = state();
    if (!running())
        return false;
    // In the planning pass the change counts as found but is not made, and false is returned. A
    // caller that looks for the result afterwards, such as UpgradeTables after a create, finds
    // nothing.
    if (s.planning) {
        s.wouldChange = true;
        return false;
    }
    EngineError failure;
    bool ok = false;
    {
        db::Transaction savepoint(s.db);
        // Each part runs only if the one before succeeded: there is no work without an active
        // savepoint and no commit after failed work.
        ok = savepoint.isActive() && work(failure) && savepoint.commit();
    }
    if (ok) {
        // Set only for a change that was committed to its savepoint. UpgradeDatabase keeps the
        // backup copy only when this is set.
        s.modified = true;
        return true;
    }
    if (error)
        *error = failure;
    if (!db::InTransaction(s.db)) {
        // Some failures (a full disk, an I/O error) make the engine roll the
        // whole transaction back: nothing of the run is left to keep.
        showError("UpgradeDatabase error #", failure);
        s.failed = true;
    }
    return false;
}

// The objects of one type in a schema, in the order they were created;
// SQLite's own objects and indexes without SQL (those of constraints) left out.
bool readObjects(const QString &schema, const QString &type, QVector<SchemaObject> &objects,
                 const QString &table = QString())
{
    // The whole read is retried through ownStep, and the list is cleared at each attempt, so a
    // failed attempt leaves no rows behind.
    return ownStep([&](EngineError &error) {
        objects.clear();
        // The underscore is escaped because a bare '_' in LIKE matches any character. Unescaped, a
        // name such as "sqliteXdata" would also be left out, not only names that begin with
        // "sqlite_".
        QString sql = QStringLiteral("SELECT name, tbl_name, sql FROM %1.sqlite_master WHERE type = ? AND "
                                     "sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                          .arg(db::QuoteIdentifier(schema));
        QVariantList values{type};
        // A null string, the default, means every table. An empty but non-null string would filter
        // on tbl_name = ''.
        if (!table.isNull()) {
            sql += QStringLiteral(" AND tbl_name = ? COLLATE NOCASE");
            values.append(table);
        }
        sql += QStringLiteral(" ORDER BY rowid");
        QVector<QVariantList> rows;
        if (!runSql(sql, values, &error, &rows))
            return false;
        for (const QVariantList &r : rows)
            objects.append({r[0].toString(), r[1].toString(), r[2].toString()});
        return true;
    });
}

// Returns the first object whose name matches in any case. The pointer refers into the vector and
// is valid only until that vector is cleared or refilled.
const SchemaObject *findNamed(const QVector<SchemaObject> &objects, const QString &name)
{
    for (const SchemaObject &o : objects)
        if (sameName(o.name, name))
            return &o;
    return nullptr;
}

// Gives nullopt both when the read fails and when no object has that name.
std::optional<SchemaObject> findObject(const QString &schema, const QString &type, const QString &name)
{
    QVector<SchemaObject> objects;
    if (!readObjects(schema, type, objects))
        return std::nullopt;
    const SchemaObject *found = findNamed(objects, name);
    return found ? std::optional<SchemaObject>(*found) : std::nullopt;
}

// The columns of a table in their order; none for a table that does not exist.
bool readColumns(const QString &schema, const QString &table, QVector<Column> &columns)
{
    return ownStep([&](EngineError &error) {
        columns.clear();
        QVector<QVariantList> rows;
        if (!runSql(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?, ?)"),
                    {table, schema}, &error, &rows))
            return false;
        for (const QVariantList &r : rows)
            columns.append({r[0].toString(), r[1].toString(), r[2].toInt() != 0, r[3].toInt() > 0});
        return true;
    });
}

bool hasColumn(const QVector<Column> &columns, const QString &name)
{
    return std::any_of(columns.begin(), columns.end(), [&](const Column &c) { return sameName(c.name, name); });
}

bool containsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// The table's definition, when it can be read and agrees with the engine's
// own column list.
std::optional<db::TableDefinition> readDefinition(const QString &schema, const QString &table)
{
    const std::optional<SchemaObject> object = findObject(schema, QStringLiteral("table"), table);
    if (!object)
        return std::nullopt;
    std::optional<db::TableDefinition> definition = db::ParseCreateTable(object->sql);
    QVector<Column> columns;
    // A statement the parser cannot read, or a failed column read, leaves the table without a
    // definition, so reconcileDefinition does not rebuild it.
    if (!definition || !readColumns(schema, object->name, columns))
        return std::nullopt;
    QStringList names;
    for (const Column &c : columns)
        names.append(c.name);
    // The lists are compared in order and with case. A parsed "id, Name" against the engine's "id,
    // name" therefore gives nullopt.
    if (names != definition->columnNames())
        return std::nullopt;
    // The name is taken as stored in sqlite_master and not as the parsed statement spells it.
    definition->name = object->name;
    return definition;
}

std::optional<qint64> readSequence(const QString &schema, const QString &table)
{
    const QString sequence = db::QuoteIdentifier(schema) + QStringLiteral(".sqlite_sequence");
    QVector<QVariantList> rows;
    // sqlite_sequence exists only once some AUTOINCREMENT table has been made in that schema, so
    // its absence means there is no counter to read.
    if (!runSql(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = 'sqlite_sequence'")
                    .arg(db::QuoteIdentifier(schema)),
                {}, nullptr, &rows) ||
        rows.isEmpty())
        return std::nullopt;
    rows.clear();
    if (!runSql(QStringLiteral("SELECT seq FROM %1 WHERE name = ? COLLATE NOCASE").arg(sequence), {table}, nullptr,
                &rows) ||
        rows.isEmpty())
        return std::nullopt;
    // Gives nullopt when there is no counter table, no row for the table, or a failed read. No
    // error is reported.
    return rows.first().first().toLongLong();
}

// Raises the table's AUTOINCREMENT counter to at least `seq`.
bool keepSequence(const QString &table, qint64 seq, EngineError &error)
{
    // The UPDATE only ever raises the counter, and the INSERT runs only when the table has no row.
    // Example: a company counter of 50 with seq 40 stays 50, while a counter of 30 becomes 40.
    return runSql(QStringLiteral("UPDATE main.sqlite_sequence SET seq = ? WHERE name = ? COLLATE NOCASE AND seq < ?"),
                  {seq, table, seq}, &error) &&
           runSql(QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) SELECT ?, ? WHERE NOT EXISTS "
                                 "(SELECT 1 FROM main.sqlite_sequence WHERE name = ? COLLATE NOCASE)"),
                  {table, seq, table}, &error);
}

// False when the table cannot be found or read. A virtual table's statement starts with CREATE
// VIRTUAL, so such a table is also treated as not updatable.
bool tableUpdatable(const QString &table)
{
    QVector<QVariantList> rows;
    if (!runSql(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                {table}, nullptr, &rows) ||
        rows.isEmpty())
        return false;
    return !rows.first().first().toString().trimmed().startsWith(QLatin1String("CREATE VIRTUAL"),
                                                                   Qt::CaseInsensitive);
}

// ---- Table step -------------------------------------------------------------

bool createTableFromTemplate(const SchemaObject &table, EngineError &error)
{
    // The template's own statement: its columns, keys and relations.
    if (!runSql(table.sql, {}, &error) ||
        !runSql(QStringLiteral("INSERT INTO %1 SELECT * FROM %2")
                    .arg(qualified(Company, table.name), qualified(Template, table.name)),
                {}, &error))
        return false;
    // By now the new table holds every template row, copied by SELECT * in the column order the
    // template statement just gave it. The template's counter is carried over so that the company
    // counter starts no lower than it.
    const std::optional<qint64> seq = readSequence(Template, table.name);
    return !seq || keepSequence(table.name, *seq, error);
}

// ---- Field reconciliation ---------------------------------------------------

bool isSizedText(const QString &type)
{
    // True for a text kind with a declared size above zero, as db::fieldInfoForType reports it.
    const db::FieldInfo info = db::fieldInfoForType(type);
    return info.kind == db::FieldKind::Text && info.size > 0;
}

QString withSize(const QString &type, int size)
{
    // Every parenthesised whole number is replaced. Example: "VARCHAR( 20 )" with size 40 gives
    // "VARCHAR(40)". "DECIMAL(10, 2)" does not match because of the comma.
    static const QRegularExpression number(QStringLiteral("\\(\\s*\\d+\\s*\\)"));
    QString resized = type;
    resized.replace(number, QStringLiteral("(%1)").arg(size));
    return resized;
}

// A company relation stays unless it touches a field the template also has.
bool keepsCompanyRelation(const db::ForeignKey &key, const QVector<Column> &templateColumns)
{
    // A relation is dropped when any of its child columns is also a template column, because the
    // template's relations stand in for those.
    for (const QString &c : key.columns)
        if (hasColumn(templateColumns, c))
            return false;
    QVector<Column> parentColumns;
    // When the template has no such parent table, the list comes back empty and the relation is
    // kept.
    if (!readColumns(Template, key.parentTable, parentColumns))
        return true;
    QStringList referenced = key.parentColumns;
    // An empty parent list means the parent's primary key, so the template parent's key columns
    // are checked instead.
    if (referenced.isEmpty())
        for (const Column &c : parentColumns)
            if (c.primaryKey)
                referenced.append(c.name);
    // A kept child column that refers to a column the template parent also has still drops the
    // relation. Example: Extra referring to Customers(Code) is dropped when the template's
    // Customers has Code.
    for (const QString &c : referenced)
        if (hasColumn(parentColumns, c))
            return false;
    return true;
}

struct Target {
    db::TableDefinition definition;
    // Names of the columns whose text size this pass raised. rebuildTable leaves out the indexes
    // on them.
    QStringList widened;
};

bool holdsNull(const QString &table, const QString &column)
{
    QVector<QVariantList> rows;
    // A failed query also counts as holding NULL, so NOT NULL is never added to a column that
    // could not be checked.
    return !runSql(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1")
                       .arg(qualified(Company, table), db::QuoteIdentifier(column)),
                   {}, nullptr, &rows) ||
           !rows.isEmpty();
}

// The company table as the template wants it: template order, widened text
// sizes, the template's NOT NULL (not on a column added or widened in this
// pass, nor on one that holds NULL) and relations.
Target targetDefinition(const db::TableDefinition &company, const std::optional<db::TableDefinition> &templ,
                        const QVector<Column> &templateColumns, const QStringList &added)
{
    Target target;
    // Copying the company definition keeps its name, table constraints and options. Only the
    // columns and relations are rebuilt below.
    target.definition = company;
    target.definition.columns.clear();
    // Template columns come first in template order, but only those the company table has.
    for (const Column &f : templateColumns) {
        const int index = company.columnIndex(f.name);
        if (index < 0)
            continue;
        db::ColumnDefinition column = company.columns[index];
        bool fresh = containsName(added, column.name);
        // Example: a company VARCHAR(20) against a template VARCHAR(40) becomes VARCHAR(40),
        // nullable, with DEFAULT ''. A company size equal to or above the template's is left as
        // is.
        if (isSizedText(column.type) && isSizedText(f.type) &&
            db::fieldInfoForType(column.type).size < db::fieldInfoForType(f.type).size) {
            column.type = withSize(column.type, db::fieldInfoForType(f.type).size);
            column.setNotNull(false);
            column.setDefault(QStringLiteral("''"));
            target.widened.append(column.name);
            // A widened column counts as fresh, so the template's NOT NULL is not put on it in
            // this pass.
            fresh = true;
        }
        // Dropping NOT NULL is always allowed. Adding it needs a column without NULLs. Example: a
        // template NOT NULL column with one NULL row in the company stays nullable.
        if (!fresh && f.notNull != column.notNull() && (!f.notNull || !holdsNull(company.name, column.name)))
            column.setNotNull(f.notNull);
        target.definition.columns.append(column);
    }
    // Company columns the template lacks, such as one whose drop was refused, follow at the end in
    // company order.
    for (const db::ColumnDefinition &column : company.columns)
        if (!hasColumn(templateColumns, column.name))
            target.definition.columns.append(column);

    target.definition.foreignKeys.clear();
    for (const db::ForeignKey &key : company.foreignKeys)
        if (keepsCompanyRelation(key, templateColumns))
            target.definition.foreignKeys.append(key);
    if (templ) {
        QVector<SavedRelationField> saved;
        for (const db::ForeignKey &key : templ->foreignKeys) {
            // A template relation is taken over only when every one of its child columns exists in
            // the target.
            const bool complete = std::all_of(key.columns.begin(), key.columns.end(), [&](const QString &c) {
                return target.definition.columnIndex(c) >= 0;
            });
            if (complete)
                SaveRelationFields(key, company.name, saved);
        }
        // Each kept template relation is split into one entry per column and joined back again.
        // This keeps its name, parent table, tail and child columns, and an empty parent list
        // stays empty.
        target.definition.foreignKeys += RelationsFromSaved(saved);
    }
    return target;
}

QStringList indexColumns(const QString &schema, const QString &index)
{
    QVector<QVariantList> rows;
    // A failed read gives an empty list, so that index is treated as not being on a widened
    // column.
    runSql(QStringLiteral("SELECT name FROM pragma_index_info(?, ?)"), {index, schema}, nullptr, &rows);
    QStringList names;
    for (const QVariantList &r : rows)
        names.append(r.first().toString());
    return names;
}

QString freeTableName()
{
    // Tries vantrel_rebuild_1, then _2 and so on until a name is unused in main. A failed lookup
    // returns no rows and counts as free.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("vantrel_rebuild_%1").arg(n);
        QVector<QVariantList> rows;
        runSql(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = ? COLLATE NOCASE"), {name}, nullptr,
               &rows);
        if (rows.isEmpty())
            return name;
    }
}

// Writes the table anew with the target definition: a new table takes the
// rows, the old one is dropped and the new one renamed into its place. Views
// refer to the table by name and keep working; its indexes (but those on a
// widened column), triggers and AUTOINCREMENT counter are kept.
bool rebuildTable(const Target &target, EngineError &error)
{
    const QString table = target.definition.name;
    QVector<SchemaObject> indexes;
    QVector<SchemaObject> triggers;
    // Read before the drop, since dropping a table removes its indexes and triggers with it.
    if (!readObjects(Company, QStringLiteral("index"), indexes, table) ||
        !readObjects(Company, QStringLiteral("trigger"), triggers, table))
        return false;
    QStringList recreate;
    for (const SchemaObject &index : indexes) {
        const QStringList on = indexColumns(Company, index.name);
        const bool onWidened = std::any_of(on.begin(), on.end(),
                                           [&](const QString &c) { return containsName(target.widened, c); });
        // An index on a widened column is not re-created here. When UpgradeIndexes runs next for
        // the same table from UpgradeTables, it adds any such template index as missing.
        if (!onWidened)
            recreate.append(index.sql);
    }
    for (const SchemaObject &trigger : triggers)
        recreate.append(trigger.sql);
    // Read before the drop, which takes the table's row out of sqlite_sequence.
    const std::optional<qint64> seq = readSequence(Company, table);

    db::TableDefinition building = target.definition;
    building.name = freeTableName();
    QStringList columns;
    for (const QString &name : building.columnNames())
        columns.append(db::QuoteIdentifier(name));
    // The same named list is used on both sides, so values move by column name even though the new
    // table's column order differs.
    const QString list = columns.join(QStringLiteral(", "));
    if (!runSql(building.createSql(), {}, &error) ||
        !runSql(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                    .arg(qualified(Company, building.name), list, qualified(Company, table)),
                {}, &error) ||
        !runSql(QStringLiteral("DROP TABLE %1").arg(qualified(Company, table)), {}, &error))
        return false;
    // The legacy rename leaves views alone: they find the table by its name.
    runSql(QStringLiteral("PRAGMA legacy_alter_table = ON"));
    const bool renamed = runSql(QStringLiteral("ALTER TABLE %1 RENAME TO %2")
                                    .arg(qualified(Company, building.name), db::QuoteIdentifier(table)),
                                {}, &error);
    // Switched back whether or not the rename worked, so later statements on the connection run
    // with the usual rename behaviour.
    runSql(QStringLiteral("PRAGMA legacy_alter_table = OFF"));
    if (!renamed)
        return false;
    // The stored statements name the table by its old name, which the rebuilt table now carries.
    for (const QString &sql : recreate)
        if (!runSql(sql, {}, &error))
            return false;
    return !seq || keepSequence(table, *seq, error);
}

// Brings the table's definition in line with the template's when it differs.
void reconcileDefinition(const QString &companyTable, const QString &templateTable,
                         const QVector<Column> &templateColumns, const QStringList &added)
{
    const std::optional<db::TableDefinition> company = readDefinition(Company, companyTable);
    // running() is checked after the read because a failed read inside it can end the run.
    if (!company || !running())
        return;
    const std::optional<db::TableDefinition> templ = readDefinition(Template, templateTable);
    const Target target = targetDefinition(*company, templ, templateColumns, added);
    // Both sides are written by createSql, so the layout of the stored statement does not count. A
    // rebuild happens only when columns, clauses or relations differ.
    if (target.definition.createSql() != company->createSql())
        action([&](EngineError &e) { return rebuildTable(target, e); });
}

// ---- Index reconciliation ---------------------------------------------------

// Where an index's field list "( ... )" stands in its statement.
struct FieldList {
    // Character offsets of the opening "(" and just past the closing ")" in the statement. Both
    // stay -1 when the list is not found.
    qsizetype start = -1;
    qsizetype end = -1;
    QString text; // names unquoted, ASC left out, one blank between tokens
};

FieldList fieldList(const QString &sql)
{
    FieldList list;
    const QVector<db::SqlToken> tokens = db::TokenizeSql(sql);
    qsizetype i = 0;
    // Skips to the first top-level ON, so a parenthesis before it, for example in a quoted name,
    // is not taken for the list.
    while (i < tokens.size() && !(tokens[i].depth == 0 && db::IsSqlKeyword(tokens[i], "ON")))
        ++i;
    while (i < tokens.size() && !(tokens[i].depth == 0 && tokens[i].text == QLatin1String("(") && !tokens[i].quoted))
        ++i;
    if (i >= tokens.size())
        return list;
    QStringList parts;
    for (qsizetype j = i + 1; j < tokens.size(); ++j) {
        const db::SqlToken &t = tokens[j];
        if (t.depth == 0 && t.text == QLatin1String(")") && !t.quoted) {
            list.start = tokens[i].start;
            list.end = t.end;
            list.text = parts.join(QLatin1Char(' '));
            return list;
        }
        // Dropping ASC makes "(Name ASC, Code)" and "(Name, Code)" compare equal. DESC is kept and
        // still counts.
        if (!db::IsSqlKeyword(t, "ASC"))
            parts.append(t.text);
    }
    // Without a closing parenthesis, start stays -1, and UpgradeIndexes then leaves the index
    // alone.
    return list;
}

// ---- Query step -------------------------------------------------------------

// A view's statement from the token after its name: "[(columns)] AS select".
struct ViewParts {
    // afterName is the offset of the token after the view's name. It stays -1 when the statement
    // ends at the name.
    qsizetype afterName = -1;
    QString select;
};

ViewParts viewParts(const QString &sql)
{
    ViewParts parts;
    const QVector<db::SqlToken> tokens = db::TokenizeSql(sql);
    qsizetype i = 0;
    while (i < tokens.size() && !db::IsSqlKeyword(tokens[i], "VIEW"))
        ++i;
    ++i;
    // IF NOT EXISTS is three tokens.
    if (i + 2 < tokens.size() && db::IsSqlKeyword(tokens[i], "IF"))
        i += 3;
    // Example: for "CREATE VIEW IF NOT EXISTS s.v AS SELECT 1", i moves from IF to s and then to
    // v. afterName is where AS starts, and select is "SELECT 1".
    if (i + 2 < tokens.size() && tokens[i + 1].text == QLatin1String(".") && !tokens[i + 1].quoted)
        i += 2; // schema.name
    if (i + 1 >= tokens.size())
        return parts;
    parts.afterName = tokens[i + 1].start;
    for (qsizetype j = i + 1; j < tokens.size(); ++j) {
        // Only an AS outside parentheses counts, so one inside a column list is passed over.
        if (tokens[j].depth == 0 && db::IsSqlKeyword(tokens[j], "AS")) {
            parts.select = sql.mid(tokens[j].end).trimmed();
            break;
        }
    }
    return parts;
}

// A change of the query step: after a refusal its message is shown and the
// change tried again, at most Attempts times; then the step goes on.
void queryAction(const std::function<bool(EngineError &)> &work)
{
    for (int attempt = 1; attempt <= Attempts && running(); ++attempt) {
        EngineError error;
        // A success returns at once. So does a refusal after which the run has failed, or a change
        // found while planning, and neither shows a message.
        if (action(work, &error) || !running())
            return;
        // The message is shown after each refusal, at most Attempts times. The step then moves on
        // without failing the run.
        showError("Chkqry Error #", error);
    }
}

// ---- Driver -----------------------------------------------------------------

QString databaseUri(const QString &path, const char *mode)
{
    // A file URI with mode=rw or mode=ro. With rw, opening fails on a missing file instead of
    // creating it.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=") + QLatin1String(mode));
    return url.toString(QUrl::FullyEncoded);
}

bool openCompany(EngineError &error)
{
    State &s = state();
    // A retry closes the earlier handle before opening again.
    if (s.db.isOpen())
        s.db.close();
    s.db = QSqlDatabase::contains(ConnectionName) ? QSqlDatabase::database(ConnectionName, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), ConnectionName);
    s.db.setDatabaseName(databaseUri(s.companyPath, "rw"));
    // The URI option is needed for the mode parameter to be read. The busy timeout is the
    // application's own.
    s.db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(mod_Quarn_DB::BusyTimeout()));
    if (!s.db.open()) {
        error = engineError(s.db.lastError());
        return false;
    }
    // The engine reads the file only now; relations are checked by no one
    // while tables are rebuilt.
    if (!runSql(QStringLiteral("SELECT count(*) FROM main.sqlite_master"), {}, &error) ||
        !runSql(QStringLiteral("PRAGMA foreign_keys = OFF"), {}, &error)) {
        // Closed on failure, so the next attempt opens the file afresh.
        s.db.close();
        return false;
    }
    return true;
}

bool attachTemplate(EngineError &error)
{
    State &s = state();
    // The URI is bound as a value, so a path with quotes or blanks needs no escaping.
    if (!runSql(QStringLiteral("ATTACH DATABASE ? AS ") + db::QuoteIdentifier(Template),
                {databaseUri(s.templatePath, "ro")}, &error))
        return false;
    // The read makes the engine actually open the attached file, so a file it cannot read fails
    // here.
    if (runSql(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(db::QuoteIdentifier(Template)), {},
               &error))
        return true;
    // Detached on failure, so a retry can attach under the same alias again.
    runSql(QStringLiteral("DETACH DATABASE ") + db::QuoteIdentifier(Template));
    return false;
}

void closeDatabases()
{
    State &s = state();
    if (s.db.isOpen()) {
        runSql(QStringLiteral("DETACH DATABASE ") + db::QuoteIdentifier(Template));
        s.db.close();
    }
    // The handle is dropped before removeDatabase, since Qt does not cleanly remove a connection
    // that a QSqlDatabase object still refers to.
    s.db = QSqlDatabase();
    if (QSqlDatabase::contains(ConnectionName))
        QSqlDatabase::removeDatabase(ConnectionName);
}

// Backup copies are written under this suffix and get their own name once
// the run has committed. A copy still so named at the next run belongs to a
// run that was killed: before its commit the copy equals the file (same
// schema) and is removed, after it the copy is kept under its own name.
const QString PendingSuffix = QStringLiteral(".pending");
// The engine's rollback journal beside a copy it writes: while it exists the
// copy is unfinished.
const QString JournalSuffix = QStringLiteral("-journal");

// Removes a pending copy with its journal.
void removePendingCopy(const QString &pendingPath)
{
    // Either file may be absent. A failed remove is ignored.
    QFile::remove(pendingPath);
    QFile::remove(pendingPath + JournalSuffix);
}

QString freeBackupPath(const QString &companyPath)
{
    const QFileInfo info(companyPath);
    // The stamp has second precision. A second run within the same second gets -2, -3 and so on
    // appended.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const auto taken = [](const QString &path) {
        // A name counts as taken when the final copy, its pending copy or that copy's journal
        // exists.
        return QFileInfo::exists(path) || QFileInfo::exists(path + PendingSuffix) ||
               QFileInfo::exists(path + PendingSuffix + JournalSuffix);
    };
    // completeBaseName keeps all but the last suffix. Example: "a.b.db" gives "a.b-<stamp>.db".
    QString path = info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + stamp + suffix);
    for (int n = 2; taken(path); ++n)
        path = info.dir().filePath(info.completeBaseName() + QLatin1Char('-') + stamp + QLatin1Char('-') +
                                   QString::number(n) + suffix);
    return path;
}

bool writeBackup(EngineError &error)
{
    State &s = state();
    s.backupPath = freeBackupPath(s.companyPath);
    // VACUUM INTO writes main as it stands now, before the transaction opens. The target must not
    // exist yet, which freeBackupPath ensures.
    if (runSql(QStringLiteral("VACUUM main INTO ?"), {s.backupPath + PendingSuffix}, &error))
        return true;
    // A copy the disk refused leaves its journal too.
    removePendingCopy(s.backupPath + PendingSuffix);
    // Cleared, so that UpgradeDatabase finds no copy to remove.
    s.backupPath.clear();
    return false;
}

// Gives the copy its own name.
bool keepBackup(EngineError &error)
{
    const State &s = state();
    // Fails, among other cases, when a file of the final name already exists. The copy then keeps
    // its pending name.
    if (QFile::rename(s.backupPath + PendingSuffix, s.backupPath))
        return true;
    error = {-1, QStringLiteral("The backup copy %1 could not be renamed.").arg(s.backupPath)};
    return false;
}

QStringList schemaOf(const QString &schema)
{
    QVector<QVariantList> rows;
    // Sorted, so that two schemas compare line by line. A failed read gives an empty list.
    runSql(QStringLiteral("SELECT type, name, tbl_name, sql FROM %1.sqlite_master ORDER BY type, name")
               .arg(db::QuoteIdentifier(schema)),
           {}, nullptr, &rows);
    QStringList lines;
    for (const QVariantList &r : rows)
        lines.append(r[0].toString() + QLatin1Char('|') + r[1].toString() + QLatin1Char('|') + r[2].toString() +
                     QLatin1Char('|') + r[3].toString());
    return lines;
}

// Settles the copies of earlier runs that were killed (see PendingSuffix). A
// copy with a journal beside it, or a journal alone, was being written when
// its run ended: both go.
void settleKilledRunCopies()
{
    const State &s = state();
    const QFileInfo info(s.companyPath);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Matches "<base>-*<suffix>.pending", the names writeBackup gives its pending copies for this
    // company file.
    const QString copies = info.completeBaseName() + QStringLiteral("-*") + suffix + PendingSuffix;
    const QDir dir = info.dir();
    // Journals are handled first. A copy with a journal and a journal without a copy are both
    // removed, so the list below no longer holds them.
    for (const QString &journal : dir.entryList({copies + JournalSuffix}, QDir::Files))
        removePendingCopy(dir.filePath(journal.chopped(JournalSuffix.size())));
    const QStringList pending = dir.entryList({copies}, QDir::Files);
    if (pending.isEmpty())
        return;
    // The company schema is read once, after openCompany, and compared with each copy.
    const QStringList current = schemaOf(Company);
    const QString alias = QStringLiteral("vantrel_copy");
    for (const QString &name : pending) {
        const QString path = dir.filePath(name);
        QStringList copied;
        // A copy that cannot be attached leaves copied empty and is removed.
        if (runSql(QStringLiteral("ATTACH DATABASE ? AS ") + db::QuoteIdentifier(alias), {databaseUri(path, "ro")})) {
            copied = schemaOf(alias);
            runSql(QStringLiteral("DETACH DATABASE ") + db::QuoteIdentifier(alias));
        }
        const QString kept = path.chopped(PendingSuffix.size());
        // Example: a copy whose schema equals the file's is from a run killed before its commit
        // and is removed. A differing copy is renamed, unless a file of that name already exists.
        if (copied.isEmpty() || copied == current || QFileInfo::exists(kept))
            QFile::remove(path); // unfinished, or the file as it still is
        else
            QFile::rename(path, kept);
    }
}

QString dateLine()
{
    using namespace mod_Quarn_RegionalSettings;
    // The system's short date pattern, or "M/d/yyyy" when there is none. The date is written with
    // the C locale, so names in it do not depend on the language.
    QString shortDate = GetLocaleValue(LOCALE_SSHORTDATE);
    if (shortDate.isEmpty())
        shortDate = QStringLiteral("M/d/yyyy");
    const QDateTime now = QDateTime::currentDateTime();
    return QLocale::c().toString(now.date(), shortDate) + QLatin1Char(' ') +
           numtext::formatDateTime(now, QStringLiteral("h:nn:ss AMPM"));
}

// Appends the block: the date line, the change lines newest first, the empty
// placeholder and one more empty line.
bool writeLog(qint64 &sizeBefore, EngineError &error)
{
    const State &s = state();
    QFile file(UpgradeLogPath());
    // -1 when the log did not exist before.
    sizeBefore = file.exists() ? file.size() : -1;
    QByteArray block = cp1252::encode(dateLine()) + "\r\n";
    // logLines starts with an empty entry, so in reverse order it comes last. Example: ["", A, B]
    // gives the date line, B, A, an empty line and one more empty line.
    for (qsizetype i = s.logLines.size() - 1; i >= 0; --i)
        block += cp1252::encode(s.logLines[i]) + "\r\n";
    block += "\r\n";
    const bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(block) == block.size() &&
                    file.flush();
    if (!ok) {
        error = {static_cast<long>(file.error()), file.errorString()};
        file.close();
        // The log is cut back to its old size, so a retry through ownStep appends the whole block
        // exactly once. A log that did not exist before is not cut.
        if (sizeBefore >= 0)
            QFile::resize(UpgradeLogPath(), sizeBefore);
    }
    return ok;
}

void runPass()
{
    // Tables come first, so views added afterwards find the columns they name.
    UpgradeTables();
    UpgradeQueries();
}

bool runUpgrade()
{
    State &s = state();
    // Opening and attaching are each retried. A lasting failure of either ends the run before
    // anything is copied.
    if (!ownStep(openCompany) || !ownStep(attachTemplate))
        return false;
    settleKilledRunCopies();

    // Only a file that needs a change is copied, locked and written.
    s.logLines = QStringList{QString()};
    // The planning pass uses the same code as the real one. action() and logChange() only set
    // wouldChange, and running() then stops it.
    s.planning = true;
    s.wouldChange = false;
    runPass();
    s.planning = false;
    if (s.failed)
        return false;
    // Nothing differs, so nothing is copied or locked. modified stays false and UpgradeDatabase
    // has no copy to remove.
    if (!s.wouldChange)
        return true;

    std::unique_ptr<db::Transaction> transaction;
    // The copy is written before the transaction opens, so it holds the file as it was before this
    // run.
    if (!ownStep(writeBackup) || !ownStep([&](EngineError &e) {
            transaction = std::make_unique<db::Transaction>(s.db);
            if (transaction->isActive())
                return true;
            e = {-1, transaction->lastError()};
            transaction.reset();
            return false;
        }))
        return false;
    // The lines and flags of the planning pass are dropped before the real passes.
    s.logLines = QStringList{QString()};
    s.changed = false;
    runPass();
    platform::processEvents();
    // Both passes run in the one transaction. Whatever the first pass left different, including
    // changes it had refused, is tried again in the second.
    runPass();

    // A lasting failure skips the commit.
    bool committed = !s.failed;
    if (committed && !transaction->commit()) {
        // A refused commit rolls the whole run back.
        showError("UpgradeDatabase error #", {-1, transaction->lastError()});
        committed = false;
    }
    transaction.reset();
    // The copy gets its final name only after the commit. An uncommitted copy keeps its pending
    // name, and UpgradeDatabase removes it.
    if (committed)
        ownStep(keepBackup);
    // The log tells only of runs that committed.
    if (committed && s.changed) {
        // Only filled in by writeLog and not used further here.
        qint64 logSize = -1;
        ownStep([&](EngineError &e) { return writeLog(logSize, e); });
    }
    return committed;
}

} // namespace

bool UpgradeDatabase(const QString &companyPath, const QString &templatePath)
{
    // Either path empty ends at once with no message and without touching the state of an earlier
    // run.
    if (companyPath.isEmpty() || templatePath.isEmpty())
        return false;
    State &s = state();
    // Closed before the reset, so a connection left by an earlier run is not lost with its handle.
    closeDatabases();
    s = State();
    s.companyPath = companyPath;
    s.templatePath = templatePath;
    if (!DatabaseFileExists(templatePath)) {
        platform::messageBox(QStringLiteral("The Master database file ") + templatePath +
                                 QStringLiteral(" does not exist."),
                             platform::Buttons::Ok, QString(), platform::Icon::Exclamation);
        return false;
    }
    if (!DatabaseFileExists(companyPath)) {
        platform::messageBox(QStringLiteral("The Company database file ") + companyPath +
                                 QStringLiteral(" does not exist."),
                             platform::Buttons::Ok, QString(), platform::Icon::Exclamation);
        return false;
    }
    app::showHourglass();
    platform::processEvents();

    const bool ok = runUpgrade();
    closeDatabases();
    // The copy is removed when the run failed, and also when it committed without storing any
    // change, for example because every change was refused.
    if (!ok || !s.modified) {
        if (!s.backupPath.isEmpty()) {
            QFile::remove(s.backupPath);
            removePendingCopy(s.backupPath + PendingSuffix);
        }
        // Cleared, so that UpgradeBackupPath reports no copy for this run.
        s.backupPath.clear();
    }
    app::showDefaultPointer();
    return ok;
}

void UpgradeTables()
{
    if (!running())
        return;
    QVector<SchemaObject> templateTables;
    QVector<SchemaObject> companyTables;
    if (!readObjects(Template, QStringLiteral("table"), templateTables))
        return;
    for (const SchemaObject &t : templateTables) {
        // The company list is read again for each template table, since a table created in the
        // loop changes it. c is used before the next read makes its pointer stale.
        if (!readObjects(Company, QStringLiteral("table"), companyTables))
            return;
        if (const SchemaObject *c = findNamed(companyTables, t.name)) {
            platform::processEvents();
            UpgradeFields(c->name);
            UpgradeIndexes(c->name);
        } else if (!isMSys(t.name)) {
            logChange("*Created Table - ", t.name);
            action([&](EngineError &e) { return createTableFromTemplate(t, e); });
            // Looked up again for its stored name. While planning, action created nothing, so
            // nothing is found.
            if (const std::optional<SchemaObject> created = findObject(Company, QStringLiteral("table"), t.name)) {
                platform::processEvents();
                UpgradeFields(created->name);
                UpgradeIndexes(created->name);
            }
            platform::processEvents();
        }
        platform::processEvents();
    }
}

void UpgradeQueries()
{
    if (!running())
        return;
    QVector<SchemaObject> templateViews;
    QVector<SchemaObject> companyViews;
    if (!readObjects(Template, QStringLiteral("view"), templateViews))
        return;
    for (const SchemaObject &q : templateViews) {
        if (!readObjects(Company, QStringLiteral("view"), companyViews))
            return;
        const ViewParts wanted = viewParts(q.sql);
        if (const SchemaObject *c = findNamed(companyViews, q.name)) {
            // Only the part after AS is compared, in any case, so a different column list alone
            // does not replace a view. afterName must be known to build the replacement.
            if (viewParts(c->sql).select.compare(wanted.select, Qt::CaseInsensitive) != 0 && wanted.afterName >= 0) {
                logChange("*Updated Query - ", q.name);
                // Keeps the company's name and drops any IF NOT EXISTS or schema prefix of the
                // template. Example: template "CREATE VIEW v AS SELECT 1" and company view V give
                // CREATE VIEW, the quoted V, then " AS SELECT 1".
                const QString replacement = QStringLiteral("CREATE VIEW ") + db::QuoteIdentifier(c->name) +
                                            QLatin1Char(' ') + q.sql.mid(wanted.afterName);
                const QString name = c->name;
                // The drop and the new statement share one savepoint, so a refused statement does
                // not leave the view dropped.
                queryAction([&](EngineError &e) {
                    return runSql(QStringLiteral("DROP VIEW %1").arg(qualified(Company, name)), {}, &e) &&
                           runSql(replacement, {}, &e);
                });
            }
        } else if (!isMSys(q.name)) {
            logChange("*Added Query - ", q.name);
            // A new view uses the template's statement as written.
            queryAction([&](EngineError &e) { return runSql(q.sql, {}, &e); });
        }
        platform::processEvents();
    }
}

void UpgradeFields(const QString &tableName)
{
    if (!running() || isMSys(tableName))
        return;
    const std::optional<SchemaObject> t = findObject(Template, QStringLiteral("table"), tableName);
    const std::optional<SchemaObject> c = findObject(Company, QStringLiteral("table"), tableName);
    QVector<Column> templateColumns;
    QVector<Column> companyColumns;
    // Nothing is done unless both tables and both column lists can be read.
    if (!t || !c || !readColumns(Template, t->name, templateColumns) ||
        !readColumns(Company, c->name, companyColumns))
        return;
    const std::optional<db::TableDefinition> templ = db::ParseCreateTable(t->sql);

    QStringList added;
    for (const Column &f : templateColumns) {
        platform::processEvents();
        if (hasColumn(companyColumns, f.name) || isMSys(f.name))
            continue;
        QString type = f.type;
        if (templ) {
            const int index = templ->columnIndex(f.name);
            if (index >= 0) {
                const QString collate = templ->columns[index].collateClause();
                type = templ->columns[index].type + (collate.isEmpty() ? QString() : QLatin1Char(' ') + collate);
            }
        }
        // The result is not checked: the change is logged and the name counted as added either
        // way.
        AlterField(c->name, QStringLiteral("APPEND"), f.name, type.trimmed());
        logChange("*Created Field - ", f.name);
        // Columns in this list keep NOT NULL off when targetDefinition rebuilds the table.
        added.append(f.name);
    }

    // Read again, so columns just added are not taken for company-only columns.
    if (!readColumns(Company, c->name, companyColumns))
        return;
    for (const Column &g : companyColumns) {
        if (hasColumn(templateColumns, g.name) || isMSys(g.name))
            continue;
        // Every company column the template lacks is dropped, its data included.
        AlterField(c->name, QStringLiteral("DELETE"), g.name, g.type);
        logChange("*Deleted Field - ", g.name);
    }

    reconcileDefinition(c->name, t->name, templateColumns, added);
}

void UpgradeIndexes(const QString &tableName)
{
    if (!running() || isMSys(tableName))
        return;
    QVector<SchemaObject> templateIndexes;
    QVector<SchemaObject> companyIndexes;
    if (!readObjects(Template, QStringLiteral("index"), templateIndexes, tableName) ||
        !readObjects(Company, QStringLiteral("index"), companyIndexes, tableName))
        return;
    for (const SchemaObject &x : templateIndexes) {
        if (const SchemaObject *y = findNamed(companyIndexes, x.name)) {
            const FieldList wanted = fieldList(x.sql);
            const FieldList present = fieldList(y->sql);
            // Only the field list is replaced in the company statement. Its name, UNIQUE and any
            // WHERE clause stay. Example: "CREATE INDEX ix ON t (a)" against a template "(a, b)"
            // becomes "CREATE INDEX ix ON t (a, b)".
            if (wanted.start >= 0 && present.start >= 0 &&
                wanted.text.compare(present.text, Qt::CaseInsensitive) != 0) {
                logChange("*Updated Index - ", x.name);
                const QString replacement = y->sql.left(present.start) +
                                            x.sql.mid(wanted.start, wanted.end - wanted.start) +
                                            y->sql.mid(present.end);
                const QString name = y->name;
                // The drop and the new statement share one savepoint, so a refusal leaves the old
                // index in place.
                action([&](EngineError &e) {
                    return runSql(QStringLiteral("DROP INDEX %1").arg(qualified(Company, name)), {}, &e) &&
                           runSql(replacement, {}, &e);
                });
            }
        } else if (!isMSys(x.name)) {
            logChange("*Added Index - ", x.name);
            action([&](EngineError &e) { return runSql(x.sql, {}, &e); });
        }
        platform::processEvents();
    }
}

bool AlterField(const QString &tableName, const QString &actionName, const QString &fieldName,
                const QString &columnType)
{
    if (!running())
        return false;
    // A table that cannot be found or read, or a virtual table, is logged as not updatable. While
    // planning, logChange counts this as a change.
    if (!tableUpdatable(tableName)) {
        logChange("*Table Not Updatable - ", tableName);
        return false;
    }
    const QString table = qualified(Company, tableName);
    const QString field = db::QuoteIdentifier(fieldName);
    // The action name is compared in any case. A name other than APPEND or DELETE does nothing and
    // returns false.
    if (sameName(actionName, QStringLiteral("APPEND"))) {
        // The blank is added only before a non-empty type, so an untyped column gives "ADD COLUMN
        // name".
        const QString type = columnType.isEmpty() ? QString() : QLatin1Char(' ') + columnType;
        return action([&](EngineError &e) {
            return runSql(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2%3").arg(table, field, type), {}, &e);
        });
    }
    if (sameName(actionName, QStringLiteral("DELETE"))) {
        return action([&](EngineError &e) {
            return runSql(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, field), {}, &e);
        });
    }
    return false;
}

void SaveRelationFields(const db::ForeignKey &relation, const QString &foreignTable,
                        QVector<SavedRelationField> &list)
{
    // One entry per child column, with its place in the key. fieldName is empty when the parent
    // list is shorter or empty.
    for (int i = 0; i < relation.columns.size(); ++i) {
        SavedRelationField field;
        field.relationName = relation.name;
        field.attributes = relation.tail;
        field.table = relation.parentTable;
        field.foreignTable = foreignTable;
        field.fieldName = relation.parentColumns.value(i);
        field.foreignFieldName = relation.columns[i];
        field.position = i;
        list.append(field);
    }
}

QVector<db::ForeignKey> RelationsFromSaved(const QVector<SavedRelationField> &list)
{
    QVector<db::ForeignKey> relations;
    for (const SavedRelationField &field : list) {
        // A new key begins at position 0. Entries must therefore come in the order
        // SaveRelationFields writes them.
        if (field.position == 0 || relations.isEmpty()) {
            db::ForeignKey key;
            key.name = field.relationName;
            key.parentTable = field.table;
            key.tail = field.attributes;
            relations.append(key);
        }
        db::ForeignKey &key = relations.last();
        key.columns.append(field.foreignFieldName);
        // Empty parent names are not added, so a key that refers to the primary key keeps an empty
        // parent list.
        if (!field.fieldName.isEmpty())
            key.parentColumns.append(field.fieldName);
    }
    return relations;
}

bool DatabaseFileExists(const QString &path)
{
    QString name = path;
    // Quotes are removed first. Example: "\"company.db\"" is checked as company.db. A directory
    // gives false.
    name.remove(QLatin1Char('"'));
    return !name.isEmpty() && QFileInfo(name).isFile();
}

QStringList UpgradeLogLines()
{
    // The recorded lines of the last run, oldest first, after one empty entry.
    return state().logLines;
}

bool UpgradeChanged()
{
    // True once a real, non-planning pass has recorded a line, whether or not the change then
    // succeeded.
    return state().changed;
}

QString UpgradeLogPath()
{
    // dbupgrade.log in the application's directory.
    return app::joinPath(app::AppPath, QStringLiteral("dbupgrade.log"));
}

QString UpgradeBackupPath()
{
    // Empty when the last run kept no copy.
    return state().backupPath;
}

} // namespace mod_Quarn_UpgradeDatabase
