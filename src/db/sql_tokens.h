#pragma once
// A light tokenizer for SQL text: enough to find the parts of a statement
// (its table, column list, constraints) without running it.

#include <QString>
#include <QVector>

namespace db
{

struct SqlToken {
    QString text;         // unquoted for identifiers and strings
    qsizetype start = 0;  // where the token starts in the text
    qsizetype end = 0;    // one past its last character
    int depth = 0;        // parentheses around it; "(" and ")" carry the outer depth
    bool word = false;    // bare word or quoted identifier
    bool quoted = false;  // written in "", [], `` or ''
};

QVector<SqlToken> TokenizeSql(const QString &sql);

// An unquoted word equal to `keyword` without regard to case.
bool IsSqlKeyword(const SqlToken &token, const char *keyword);

// The name in double quotes, inner double quotes doubled.
QString QuoteIdentifier(const QString &name);

} // namespace db
