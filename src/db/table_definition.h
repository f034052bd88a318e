#pragma once
// A table's CREATE TABLE statement taken apart into columns, constraints and
// foreign keys, so that a changed definition can be written back.

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace db
{

struct ColumnClause {
    enum class Kind { NotNull, Collate, Default, Other };
    Kind kind = Kind::Other;
    QString text; // as written, "CONSTRAINT name" included
};

// A relation: the child columns of this table refer to the parent's columns
// (an empty parent list means the parent's primary key).
struct ForeignKey {
    QString name; // CONSTRAINT name; may be empty
    QStringList columns;
    QString parentTable;
    QStringList parentColumns;
    QString tail; // ON DELETE, ON UPDATE, MATCH, DEFERRABLE ... as written

    // "FOREIGN KEY (...) REFERENCES parent (...) tail"
    QString sql() const;
};

struct ColumnDefinition {
    QString name;
    QString type; // as declared, "" for none
    QVector<ColumnClause> clauses;

    bool notNull() const;
    void setNotNull(bool notNull);
    // Replaces any DEFAULT clause.
    void setDefault(const QString &expression);
    // "COLLATE NOCASE" or "".
    QString collateClause() const;
    QString sql() const;
};

struct TableDefinition {
    QString name;
    QVector<ColumnDefinition> columns;
    QStringList constraints;       // table constraints other than foreign keys, as written
    QVector<ForeignKey> foreignKeys; // column-level and table-level, in the order written
    QString options;               // "WITHOUT ROWID", "STRICT", ...

    // Index of the column named so without regard to case; -1 when none.
    int columnIndex(const QString &name) const;
    QStringList columnNames() const;
    // The CREATE TABLE statement; foreign keys are written as table constraints.
    QString createSql() const;
};

// Takes a CREATE TABLE statement apart; nullopt for what it cannot read
// (virtual tables, CREATE TABLE ... AS, text it does not understand).
std::optional<TableDefinition> ParseCreateTable(const QString &sql);

} // namespace db
