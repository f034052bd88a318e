/*
 * Cuts SQL text into tokens and marks each one with its parenthesis depth. Every token keeps its
 * source offsets, so callers can slice the original text back out. Whitespace and both comment
 * styles are skipped. Quoted names and strings yield their unquoted text, and any other character
 * becomes a one-character token.
 */
#include "db/sql_tokens.h"

#include <algorithm>

namespace db
{

QVector<SqlToken> TokenizeSql(const QString &sql)
{
    QVector<SqlToken> tokens;
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        SqlToken t;
        t.start = i;
        // Depth is taken before "(" raises it; ")" lowers it and takes the new value, so a pair
        // shares its outer depth. Example: in "a (b)", a, "(" and ")" are at depth 0 and b is at
        // depth 1.
        t.depth = depth;
        if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('\'')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            QString text;
            while (j < n) {
                if (sql[j] == close) {
                    // Doubled quotes collapse to one; brackets have no such escape. Example:
                    // 'it''s' gives it's.
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        text += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            t.text = text;
            // An unclosed quote ends at the end of the text.
            t.end = std::min(j + 1, n);
            // Single-quoted strings are not words, so they never count as names in lists or as
            // table names.
            t.word = c != QLatin1Char('\'');
            t.quoted = true;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n &&
                   (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            t.text = sql.mid(i, j - i);
            t.end = j;
            t.word = true;
        } else {
            // Multi-character operators such as "<=" come out as two separate tokens.
            t.text = QString(c);
            t.end = i + 1;
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                t.depth = --depth;
        }
        tokens.append(t);
        i = t.end;
    }
    return tokens;
}

bool IsSqlKeyword(const SqlToken &token, const char *keyword)
{
    // Quoted text never matches, so a column written as "NOT" stays a name.
    return token.word && !token.quoted && token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

QString QuoteIdentifier(const QString &name)
{
    QString quoted = name;
    // Example: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace db
