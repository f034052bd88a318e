/*
 * Turns an SQL script into a SQLite database file. SplitSqlScript cuts the text into statements
 * with a character scan that tracks quotes and comments. RunSqlScript executes those statements in
 * a single transaction. CreateDatabaseFromScript drives both against a temporary file on its own
 * short-lived connection. It closes and removes that connection before renaming the temporary file
 * over the target.
 */
#include "db/schema_script.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace db
{

QStringList SplitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements.append(s);
        current.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            // The newline is not consumed here; the loop's ++i skips it. A newline is added
            // instead so that words on either side stay apart.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            current += c;
            // An unclosed quote runs to the end of the script, so a ';' inside it never splits.
            // Example: 'a;b' stays in one statement.
            for (++i; i < n; ++i) {
                current += script[i];
                if (script[i] == close) {
                    // A doubled quote stands for itself inside a quoted text.
                    if (close != QLatin1Char(']') && i + 1 < n && script[i + 1] == close) {
                        // Example: 'it''s' keeps both quotes and the scan stays inside the text;
                        // brackets have no such escape.
                        current += script[++i];
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            flush();
            continue;
        }
        current += c;
    }
    flush();
    return statements;
}

bool RunSqlScript(QSqlDatabase &database, const QString &script, QString *error)
{
    auto fail = [&](const QString &what) {
        if (error)
            *error = what;
        return false;
    };
    if (!database.transaction())
        return fail(database.lastError().text());
    for (const QString &statement : SplitSqlScript(script)) {
        QSqlQuery query(database);
        if (!query.exec(statement)) {
            const QString text = query.lastError().text();
            // Releases the failed query's statement before the rollback.
            query.finish();
            database.rollback();
            // Only the first 200 characters of the statement go into the message.
            return fail(statement.left(200) + QStringLiteral(": ") + text);
        }
    }
    if (!database.commit()) {
        const QString text = database.lastError().text();
        database.rollback();
        return fail(text);
    }
    return true;
}

bool CreateDatabaseFromScript(const QString &path, const QString &script, QString *error)
{
    static QAtomicInt counter;
    // A fresh name per call keeps concurrent or repeated calls from sharing one registered
    // connection.
    const QString connectionName = QStringLiteral("vantrel_script_%1").arg(counter.fetchAndAddRelaxed(1));
    const QString building = path + QStringLiteral(".building");
    // Without this, a leftover temporary file from an earlier run would receive the new statements
    // on top of its old tables.
    QFile::remove(building);
    QDir().mkpath(QFileInfo(path).absolutePath());

    bool ok = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(building);
        if (!database.open()) {
            if (error)
                *error = database.lastError().text();
        } else {
            ok = RunSqlScript(database, script, error);
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);

    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old target is removed first.
        QFile::remove(path);
        ok = QFile::rename(building, path);
        if (!ok && error)
            *error = QStringLiteral("cannot move the new database to ") + path;
    }
    if (!ok)
        QFile::remove(building);
    return ok;
}

} // namespace db
