#include "db/integrity_check.h"

#include "db/db_connection.h"
#include "db/recordset.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

namespace mod_Quarn_DB
{

namespace
{

const QString Unseen = QStringLiteral("The database is being checked; no change is stored until the check and "
                                      "its message are done.");
const QString Refused = QStringLiteral("The database is damaged; no change is stored in it.");

} // namespace

QStringList QuickCheck(const QString &path)
{
    static QAtomicInteger<int> counter;
    // The counter gives each call a connection name of its own, for example
    // "vantrel_quick_check_0", so that calls made at the same time do not share one.
    const QString name = QStringLiteral("vantrel_quick_check_%1").arg(counter.fetchAndAddRelaxed(1));
    QStringList problems;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        // mode=ro opens an existing file for reading only.
        url.setQuery(QStringLiteral("mode=ro"));
        database.setDatabaseName(url.toString(QUrl::FullyEncoded));
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeout()));
        if (!database.open()) {
            problems << EngineErrorText(database.lastError());
        } else {
            QSqlQuery query(database);
            query.setForwardOnly(true);
            if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
                problems << EngineErrorText(query.lastError());
            } else {
                // Each result row is one problem line.
                while (query.next())
                    problems << query.value(0).toString();
                // An error met after the last row is reported as well.
                if (query.lastError().isValid())
                    problems << EngineErrorText(query.lastError());
            }
            query.finish();
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // A single "ok" row means that no problems were found.
    if (problems == QStringList{QStringLiteral("ok")})
        problems.clear();
    return problems;
}

namespace
{

QString suffixOf(const QFileInfo &info)
{
    return info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
}

} // namespace

bool IsBackupCopyName(const QString &databasePath, const QString &fileName)
{
    const QFileInfo info(databasePath);
    // Example: for "frames.db" the name "frames-12345678-123456-2.db" matches, while
    // "frames-copy.db" does not.
    const QString stamp = QStringLiteral("-\\d{8}-\\d{6}(-\\d+)?");
    const QRegularExpression stamped(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(info.completeBaseName()) + stamp + QRegularExpression::escape(suffixOf(info))));
    return stamped.match(fileName).hasMatch();
}

QString NewestBackupCopy(const QString &databasePath)
{
    const QFileInfo info(databasePath);
    // The names carry their time: the last in name order is the newest.
    QStringList copies = info.dir().entryList({info.completeBaseName() + QStringLiteral("-*") + suffixOf(info)},
                                              QDir::Files, QDir::Name);
    copies.removeIf([&](const QString &name) { return !IsBackupCopyName(databasePath, name); });
    return copies.isEmpty() ? QString() : info.dir().filePath(copies.last());
}

QString DamagedDatabaseText(const QString &databasePath, const QStringList &problems)
{
    const QString newest = NewestBackupCopy(databasePath);
    Q_UNUSED(problems);
    QString text = QStringLiteral("The database %1 is damaged (the problems found are listed in the details).")
                       .arg(QDir::toNativeSeparators(databasePath));
    text += QStringLiteral("\n\n");
    text += newest.isEmpty() ? QStringLiteral("No backup copy of it was found beside it.")
                             : QStringLiteral("The newest backup copy is %1.").arg(QDir::toNativeSeparators(newest));
    text += QStringLiteral("\n\nChanges made now may be lost or spread the damage.");
    text += QStringLiteral("\n\nGo on with the damaged database anyway? No ends the program without writing to "
                           "the file.");
    return text;
}

QString DamagedDatabaseDetails(const QStringList &problems)
{
    return problems.join(QLatin1Char('\n'));
}

bool CheckDatabaseFile(const QString &path,
                       const std::function<bool(const QString &message, const QString &details)> &goOn,
                       qint64 atOnceLimit)
{
    db::HoldWrites(Unseen);
    QStringList problems;
    // Small files, and any check made without an application object, run on the calling thread.
    if (QFileInfo(path).size() <= atOnceLimit || !QCoreApplication::instance()) {
        problems = QuickCheck(path);
    } else {
        // The window stays painted while a large file is read.
        QEventLoop wait;
        // The worker writes `problems`, which is read only after wait() has returned.
        QThread *worker = QThread::create([path, &problems] { problems = QuickCheck(path); });
        // Connected before the thread starts, so that its end cannot be missed.
        QObject::connect(worker, &QThread::finished, &wait, &QEventLoop::quit);
        worker->start(QThread::LowPriority);
        wait.exec();
        worker->wait();
        delete worker;
    }
    // goOn is asked only when problems were found.
    if (problems.isEmpty() || goOn(DamagedDatabaseText(path, problems), DamagedDatabaseDetails(problems))) {
        db::HoldWrites(QString());
        return true;
    }
    db::HoldWrites(Refused);
    return false;
}

} // namespace mod_Quarn_DB
