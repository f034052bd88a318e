/*
 * Parses a CREATE TABLE statement into a TableDefinition that can be edited and written back out.
 * ParseCreateTable tokenizes the text, finds the outer parentheses and splits their content at
 * top-level commas. Each item then goes to parseColumn or parseTableConstraint. Column constraints
 * are kept as text clauses, except REFERENCES, which becomes a ForeignKey on the table. Table
 * constraints other than FOREIGN KEY are kept verbatim. createSql regenerates the statement from
 * these parts, so column-level references come back as table-level FOREIGN KEY items.
 */
#include "db/table_definition.h"

#include "db/sql_tokens.h"

#include <algorithm>

namespace db
{

namespace
{

using Tokens = QVector<SqlToken>;

// The text from token `first` to token `last`, both included.
QString slice(const QString &sql, const Tokens &tokens, qsizetype first, qsizetype last)
{
    if (first > last)
        return QString();
    // Offsets come from the tokens, so the original spacing and quoting between them are kept.
    return sql.mid(tokens[first].start, tokens[last].end - tokens[first].start);
}

bool isBareWord(const SqlToken &t)
{
    return t.word && !t.quoted;
}

// Index of the ")" that closes the "(" at `open`; -1 when there is none.
qsizetype closingParenthesis(const Tokens &tokens, qsizetype open, qsizetype last)
{
    // Matching depth finds the partner because ")" carries the same outer depth as its "("; nested
    // pairs sit deeper.
    for (qsizetype i = open + 1; i <= last; ++i)
        if (tokens[i].text == QLatin1String(")") && !tokens[i].quoted && tokens[i].depth == tokens[open].depth)
            return i;
    return -1;
}

// The names of a "( a, b )" list starting at `open`; `next` is set past it.
std::optional<QStringList> nameList(const Tokens &tokens, qsizetype open, qsizetype last, qsizetype &next)
{
    if (open > last || tokens[open].text != QLatin1String("(") || tokens[open].quoted)
        return std::nullopt;
    const qsizetype close = closingParenthesis(tokens, open, last);
    if (close < 0)
        return std::nullopt;
    QStringList names;
    for (qsizetype i = open + 1; i < close; ++i) {
        // Only names directly in the list count; anything inside nested parentheses is ignored.
        if (tokens[i].word && tokens[i].depth == tokens[open].depth + 1)
            names.append(tokens[i].text);
    }
    // `next` changes only on success.
    next = close + 1;
    return names;
}

// "REFERENCES parent [(columns)] tail" from token `at` to `last`.
std::optional<ForeignKey> references(const QString &sql, const Tokens &tokens, qsizetype at, qsizetype last)
{
    if (at + 1 > last || !IsSqlKeyword(tokens[at], "REFERENCES") || !tokens[at + 1].word)
        return std::nullopt;
    ForeignKey key;
    key.parentTable = tokens[at + 1].text;
    qsizetype next = at + 2;
    // Example: "REFERENCES p (id) ON DELETE CASCADE" gives parent p, columns [id] and tail "ON
    // DELETE CASCADE".
    if (next <= last && tokens[next].text == QLatin1String("(") && !tokens[next].quoted) {
        const std::optional<QStringList> columns = nameList(tokens, next, last, next);
        if (!columns)
            return std::nullopt;
        key.parentColumns = *columns;
    }
    key.tail = slice(sql, tokens, next, last);
    return key;
}

bool isAnyKeyword(const SqlToken &t, std::initializer_list<const char *> keywords)
{
    return std::any_of(keywords.begin(), keywords.end(), [&](const char *k) { return IsSqlKeyword(t, k); });
}

// True when token i begins a new column constraint.
bool startsColumnClause(const Tokens &tokens, qsizetype i, qsizetype first, qsizetype last)
{
    const SqlToken &t = tokens[i];
    if (!isBareWord(t))
        return false;
    const SqlToken *previous = i > first ? &tokens[i - 1] : nullptr;
    if (previous && IsSqlKeyword(*previous, "CONSTRAINT"))
        return false; // the constraint's name
    // NOT DEFERRABLE belongs to a foreign key's tail, not to a NOT NULL clause.
    if (IsSqlKeyword(t, "NOT"))
        return !(i < last && IsSqlKeyword(tokens[i + 1], "DEFERRABLE"));
    // After NOT, NULL continues NOT NULL; after SET or DEFAULT it is part of an action or a
    // default value. A lone NULL starts its own clause.
    if (IsSqlKeyword(t, "NULL"))
        return !(previous && isAnyKeyword(*previous, {"NOT", "SET", "DEFAULT"}));
    // SET DEFAULT is a foreign key action.
    if (IsSqlKeyword(t, "DEFAULT"))
        return !(previous && IsSqlKeyword(*previous, "SET"));
    // AS after ALWAYS continues GENERATED ALWAYS AS.
    if (IsSqlKeyword(t, "AS"))
        return !(previous && IsSqlKeyword(*previous, "ALWAYS"));
    return isAnyKeyword(t, {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "COLLATE", "REFERENCES", "GENERATED"});
}

bool parseColumn(const QString &sql, const Tokens &tokens, qsizetype first, qsizetype last, TableDefinition &table)
{
    if (!tokens[first].word)
        return false;
    ColumnDefinition column;
    column.name = tokens[first].text;
    const int depth = tokens[first].depth;

    qsizetype i = first + 1;
    // The type ends at the first clause start at the column's own depth, so words inside
    // parentheses don't end it. Example: "price NUMERIC(10, 2) NOT NULL DEFAULT 0" gives type
    // "NUMERIC(10, 2)" and the clauses "NOT NULL" and "DEFAULT 0"; an empty slice means no type.
    while (i <= last && !(tokens[i].depth == depth && startsColumnClause(tokens, i, first, last)))
        ++i;
    column.type = slice(sql, tokens, first + 1, i - 1);

    while (i <= last) {
        const qsizetype start = i;
        qsizetype keyword = i;
        // In "CONSTRAINT name KIND ...", the kind word sits two tokens on, and the name token is
        // passed over.
        if (IsSqlKeyword(tokens[i], "CONSTRAINT"))
            keyword = i + 2;
        qsizetype end = keyword + 1;
        while (end <= last && !(tokens[end].depth == depth && startsColumnClause(tokens, end, first, last)))
            ++end;
        // CONSTRAINT followed by only a name, or by nothing, rejects the whole column.
        if (keyword > last)
            return false;
        const SqlToken &k = tokens[keyword];
        if (IsSqlKeyword(k, "REFERENCES")) {
            std::optional<ForeignKey> key = references(sql, tokens, keyword, end - 1);
            if (!key)
                return false;
            if (keyword != start)
                key->name = tokens[start + 1].text;
            // An inline reference has this one column as its child column. It is stored on the
            // table, not among the column's clauses.
            key->columns = QStringList{column.name};
            table.foreignKeys.append(*key);
        } else {
            ColumnClause clause;
            // The clause text includes any CONSTRAINT name, so it is written back unchanged.
            clause.text = slice(sql, tokens, start, end - 1);
            if (IsSqlKeyword(k, "NOT"))
                clause.kind = ColumnClause::Kind::NotNull;
            else if (IsSqlKeyword(k, "COLLATE"))
                clause.kind = ColumnClause::Kind::Collate;
            else if (IsSqlKeyword(k, "DEFAULT"))
                clause.kind = ColumnClause::Kind::Default;
            column.clauses.append(clause);
        }
        i = end;
    }
    table.columns.append(column);
    return true;
}

bool parseTableConstraint(const QString &sql, const Tokens &tokens, qsizetype first, qsizetype last,
                          TableDefinition &table)
{
    qsizetype keyword = first;
    QString name;
    if (IsSqlKeyword(tokens[first], "CONSTRAINT")) {
        if (first + 2 > last)
            return false;
        name = tokens[first + 1].text;
        keyword = first + 2;
    }
    // PRIMARY KEY, UNIQUE and CHECK constraints, named or not, are stored as raw text with any
    // CONSTRAINT prefix.
    if (!IsSqlKeyword(tokens[keyword], "FOREIGN")) {
        table.constraints.append(slice(sql, tokens, first, last));
        return true;
    }
    if (keyword + 2 > last || !IsSqlKeyword(tokens[keyword + 1], "KEY"))
        return false;
    qsizetype next = keyword + 2;
    // `next` serves as both the start and the output, moving past the column list to REFERENCES.
    const std::optional<QStringList> columns = nameList(tokens, next, last, next);
    if (!columns)
        return false;
    std::optional<ForeignKey> key = references(sql, tokens, next, last);
    if (!key)
        return false;
    key->name = name;
    key->columns = *columns;
    table.foreignKeys.append(*key);
    return true;
}

QString quotedList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted.append(QuoteIdentifier(n));
    return quoted.join(QStringLiteral(", "));
}

} // namespace

QString ForeignKey::sql() const
{
    QString text;
    if (!name.isEmpty())
        text = QStringLiteral("CONSTRAINT ") + QuoteIdentifier(name) + QLatin1Char(' ');
    // Names are always rewritten in double quotes, whatever quoting the source used. Example:
    // CONSTRAINT "fk" FOREIGN KEY ("a") REFERENCES "p" ("id") ON DELETE CASCADE.
    text += QStringLiteral("FOREIGN KEY (") + quotedList(columns) + QStringLiteral(") REFERENCES ") +
            QuoteIdentifier(parentTable);
    if (!parentColumns.isEmpty())
        text += QStringLiteral(" (") + quotedList(parentColumns) + QLatin1Char(')');
    if (!tail.isEmpty())
        text += QLatin1Char(' ') + tail;
    return text;
}

bool ColumnDefinition::notNull() const
{
    return std::any_of(clauses.begin(), clauses.end(),
                       [](const ColumnClause &c) { return c.kind == ColumnClause::Kind::NotNull; });
}

void ColumnDefinition::setNotNull(bool value)
{
    // Returning early when nothing would change keeps a second NOT NULL from being added.
    if (value == notNull())
        return;
    if (value) {
        clauses.append({ColumnClause::Kind::NotNull, QStringLiteral("NOT NULL")});
        return;
    }
    // Removes every NotNull clause, including one that carried a CONSTRAINT name.
    clauses.removeIf([](const ColumnClause &c) { return c.kind == ColumnClause::Kind::NotNull; });
}

void ColumnDefinition::setDefault(const QString &expression)
{
    // Any earlier default is replaced, and the new one goes at the end of the clause list.
    clauses.removeIf([](const ColumnClause &c) { return c.kind == ColumnClause::Kind::Default; });
    clauses.append({ColumnClause::Kind::Default, QStringLiteral("DEFAULT ") + expression});
}

QString ColumnDefinition::collateClause() const
{
    // Returns the whole text of the first collate clause, e.g. "COLLATE NOCASE".
    for (const ColumnClause &c : clauses)
        if (c.kind == ColumnClause::Kind::Collate)
            return c.text;
    return QString();
}

QString ColumnDefinition::sql() const
{
    QString text = QuoteIdentifier(name);
    if (!type.isEmpty())
        text += QLatin1Char(' ') + type;
    for (const ColumnClause &c : clauses)
        text += QLatin1Char(' ') + c.text;
    return text;
}

int TableDefinition::columnIndex(const QString &columnName) const
{
    // Returns the first case-insensitive match, or -1 when there is none.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TableDefinition::columnNames() const
{
    QStringList names;
    for (const ColumnDefinition &c : columns)
        names.append(c.name);
    return names;
}

QString TableDefinition::createSql() const
{
    QStringList items;
    for (const ColumnDefinition &c : columns)
        items.append(c.sql());
    // The order is columns, then verbatim constraints, then foreign keys, so a parse and rewrite
    // moves inline references after all columns.
    items += constraints;
    for (const ForeignKey &k : foreignKeys)
        items.append(k.sql());
    QString text = QStringLiteral("CREATE TABLE ") + QuoteIdentifier(name) + QStringLiteral(" (\n    ") +
                   items.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)");
    // Text after the closing parenthesis, such as WITHOUT ROWID, is appended unchanged.
    if (!options.isEmpty())
        text += QLatin1Char(' ') + options;
    return text;
}

std::optional<TableDefinition> ParseCreateTable(const QString &sql)
{
    const Tokens tokens = TokenizeSql(sql);
    if (tokens.size() < 4 || !IsSqlKeyword(tokens[0], "CREATE"))
        return std::nullopt;
    qsizetype open = -1;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        // Virtual tables and CREATE TABLE ... AS are refused when those words come before the
        // first "(".
        if (IsSqlKeyword(tokens[i], "VIRTUAL") || IsSqlKeyword(tokens[i], "AS"))
            return std::nullopt;
        if (tokens[i].text == QLatin1String("(") && !tokens[i].quoted) {
            open = i;
            break;
        }
    }
    // The table name is the word just before "("; for "CREATE TABLE main.t (" that is t, without
    // the schema.
    if (open < 2 || !tokens[open - 1].word)
        return std::nullopt;
    const qsizetype last = tokens.size() - 1;
    const qsizetype close = closingParenthesis(tokens, open, last);
    if (close < 0)
        return std::nullopt;

    TableDefinition table;
    table.name = tokens[open - 1].text;
    // Tokens after the closing parenthesis are not parsed, only kept as text.
    table.options = sql.mid(tokens[close].end).trimmed();

    qsizetype first = open + 1;
    for (qsizetype i = open + 1; i <= close; ++i) {
        // Top-level commas and the closing parenthesis end items; commas inside type arguments or
        // CHECK expressions sit deeper.
        const bool separator = i == close || (tokens[i].text == QLatin1String(",") && !tokens[i].quoted &&
                                              tokens[i].depth == tokens[open].depth + 1);
        if (!separator)
            continue;
        // An empty item, as in "()" or "a,,b", rejects the statement.
        if (first > i - 1)
            return std::nullopt;
        const SqlToken &lead = tokens[first];
        // Only a bare keyword marks a table constraint, so a column named "primary" in quotes is
        // still parsed as a column.
        const bool constraint = isBareWord(lead) && isAnyKeyword(lead, {"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                                          "CHECK", "FOREIGN"});
        const bool ok = constraint ? parseTableConstraint(sql, tokens, first, i - 1, table)
                                   : parseColumn(sql, tokens, first, i - 1, table);
        if (!ok)
            return std::nullopt;
        first = i + 1;
    }
    // A table with only constraints is rejected.
    if (table.columns.isEmpty())
        return std::nullopt;
    return table;
}

} // namespace db
