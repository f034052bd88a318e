/*
 * Tests db::ParseCreateTable and the TableDefinition it returns: reading CREATE TABLE text into
 * columns and foreign keys, editing a column, and writing SQL back. The first test parses every
 * table of the template database plus two harder statements, creates a renamed copy from createSql
 * beside each original, and compares the engine's view of both through shape. The second test
 * checks single parsed parts, the SQL of an edited column and of a foreign key, case-insensitive
 * lookup, and the refusal of statements outside plain CREATE TABLE.
 */
#include "db/table_definition.h"
#include "support/test_database.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace
{

// name|type|notnull|default|pk of every column, then the foreign keys.
QStringList shape(QSqlDatabase &d, const QString &table)
{
    QStringList rows;
    QSqlQuery q(d);
    // One row per column as name|type|notnull|default|pk in declaration order; the table name sits
    // inside single quotes, so it must contain none.
    q.exec(QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info('%1')").arg(table));
    while (q.next())
        rows.append(QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toString()}
                        .join(QLatin1Char('|')));
    // Foreign key rows come after the column rows, so a difference in either part shows as a list
    // mismatch.
    q.exec(QStringLiteral("SELECT \"table\", \"from\", \"to\", on_delete FROM pragma_foreign_key_list('%1')").arg(table));
    while (q.next())
        rows.append(QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString()}
                        .join(QLatin1Char('|')));
    return rows;
}

} // namespace

TEST(TableDefinition, WritesBackWhatItRead)
{
    // The shipped template (comments inside its statements) and a few harder forms.
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("definition_test"));
    {
        // An in-memory database leaves nothing behind, and ATTACH reads the template's statements
        // without copying its file.
        d.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(d.open());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec(QStringLiteral("ATTACH DATABASE '%1' AS tpl").arg(testsupport::templateDatabasePath())));
        QStringList statements;
        q.exec(QStringLiteral("SELECT sql FROM tpl.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'"));
        while (q.next())
            statements.append(q.value(0).toString());
        // The template holds five tables, which keeps the loop from passing with nothing parsed.
        ASSERT_EQ(statements.size(), 5);
        // Harder forms: a quoted name with a space, a two-word type, a negative default, a named
        // CHECK with a comma inside a string, a table-level UNIQUE, bracket quoting, DEFAULT
        // before NOT NULL, a foreign key without target columns, and WITHOUT ROWID.
        statements += {
            QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY, \"a b\" DOUBLE PRECISION NOT NULL DEFAULT -1, "
                           "c TEXT CONSTRAINT c_ok CHECK (c <> 'x, y') COLLATE NOCASE, UNIQUE (c, \"a b\"))"),
            QStringLiteral("CREATE TABLE [q] ([id] INTEGER PRIMARY KEY, r INTEGER CONSTRAINT r_fk REFERENCES p (id) "
                           "ON DELETE SET NULL NOT DEFERRABLE, s TEXT DEFAULT NULL NOT NULL, "
                           "FOREIGN KEY (s) REFERENCES p ON UPDATE CASCADE) WITHOUT ROWID"),
        };
        for (const QString &sql : statements) {
            const std::optional<db::TableDefinition> parsed = db::ParseCreateTable(sql);
            ASSERT_TRUE(parsed) << sql.toStdString();
            QSqlQuery create(d);
            ASSERT_TRUE(create.exec(sql)) << sql.toStdString();
            db::TableDefinition copy = *parsed;
            // Only the name changes, so both tables coexist in one database and any other
            // difference comes from createSql.
            copy.name = QStringLiteral("copy_of_") + parsed->name;
            ASSERT_TRUE(create.exec(copy.createSql())) << copy.createSql().toStdString();
            EXPECT_EQ(shape(d, copy.name), shape(d, parsed->name)) << sql.toStdString();
        }
        q.exec(QStringLiteral("DETACH DATABASE tpl"));
        d.close();
    }
    // The handle is emptied before removeDatabase, since Qt warns when a QSqlDatabase still refers
    // to a connection being removed.
    d = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("definition_test"));
}

TEST(TableDefinition, TakesColumnsApart)
{
    const std::optional<db::TableDefinition> t = db::ParseCreateTable(QStringLiteral(
        "CREATE TABLE \"T\" (\"x\" VARCHAR(20) NOT NULL DEFAULT 'a' COLLATE NOCASE, "
        "y INTEGER CONSTRAINT fk REFERENCES p(id) ON DELETE SET NULL NOT DEFERRABLE, z DEFAULT NULL)"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->columnNames(), QStringList({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
    db::ColumnDefinition x = t->columns[0];
    // The type keeps its parenthesised size as written.
    EXPECT_EQ(x.type, QStringLiteral("VARCHAR(20)"));
    EXPECT_TRUE(x.notNull());
    EXPECT_EQ(x.collateClause(), QStringLiteral("COLLATE NOCASE"));
    x.setNotNull(false);
    x.setDefault(QStringLiteral("''"));
    // After the edit, sql() writes name, type, COLLATE and then DEFAULT, an order different from
    // the input, and leaves out NOT NULL.
    EXPECT_EQ(x.sql(), QStringLiteral("\"x\" VARCHAR(20) COLLATE NOCASE DEFAULT ''"));
    // The relation leaves the column and keeps its name and actions.
    EXPECT_FALSE(t->columns[1].notNull());
    // The column-level REFERENCES becomes the one table-level foreign key, keeping its constraint
    // name.
    ASSERT_EQ(t->foreignKeys.size(), 1);
    EXPECT_EQ(t->foreignKeys[0].sql(),
              QStringLiteral("CONSTRAINT \"fk\" FOREIGN KEY (\"y\") REFERENCES \"p\" (\"id\") ON DELETE SET NULL NOT "
                             "DEFERRABLE"));
    // A column declared without a type gets an empty QString.
    EXPECT_EQ(t->columns[2].type, QString());
    EXPECT_FALSE(t->columns[2].notNull());
    // Lookup ignores case, so "Y" finds y at index 1.
    EXPECT_EQ(t->columnIndex(QStringLiteral("Y")), 1);

    // A table built from SELECT, a virtual table, an unclosed column list and an empty one all
    // return no definition.
    for (const char *unreadable : {"CREATE TABLE t AS SELECT 1 AS a", "CREATE VIRTUAL TABLE t USING fts5(a)",
                                   "CREATE TABLE t (a TEXT", "CREATE TABLE t ()"})
        EXPECT_FALSE(db::ParseCreateTable(QString::fromLatin1(unreadable))) << unreadable;
}
