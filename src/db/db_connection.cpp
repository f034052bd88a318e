#include "db/db_connection.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace mod_Quarn_DB
{

namespace
{

const QString ConnectionName = QStringLiteral("DbConnection");
const QString DriverName = QStringLiteral("QSQLITE");
// The engine's number for a file it cannot open.
constexpr long CantOpenError = 14;
int busyTimeoutMs = 5000;

void showEngineError(const QSqlError &error)
{
    mod_Quarn_Config::ShowSystemError(EngineErrorNumber(error), EngineErrorText(error));
}

void closeAtExit()
{
    CloseDatabase();
}

} // namespace

long EngineErrorNumber(const QSqlError &error)
{
    bool ok = false;
    const long number = error.nativeErrorCode().toLong(&ok);
    return ok && number != 0 ? number : -1;
}

QString EngineErrorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

QSqlDatabase DbConnection()
{
    if (QSqlDatabase::contains(ConnectionName))
        return QSqlDatabase::database(ConnectionName, false);
    return QSqlDatabase::addDatabase(DriverName, ConnectionName);
}

db::Recordset &CompanyInfoRs()
{
    static db::Recordset recordset;
    return recordset;
}

void SetBusyTimeout(int milliseconds)
{
    busyTimeoutMs = milliseconds;
}

int BusyTimeout()
{
    return busyTimeoutMs;
}

void CloseDatabase()
{
    CompanyInfoRs().close();
    if (QSqlDatabase::contains(ConnectionName))
        QSqlDatabase::database(ConnectionName, false).close();
}

bool OpenDatabase()
{
    static bool exitHookAdded = false;
    if (!exitHookAdded && QCoreApplication::instance()) {
        qAddPostRoutine(closeAtExit);
        exitHookAdded = true;
    }

    CloseDatabase();
    if (app::DatabasePath.isEmpty()) {
        // No name: the engine would take the query text for a file name and
        // create it in the working folder.
        mod_Quarn_Config::ShowSystemError(CantOpenError, QStringLiteral("unable to open database file"));
        return false;
    }
    QSqlDatabase database = DbConnection();

    // mode=rw: an existing file only, never a new one.
    QUrl url = QUrl::fromLocalFile(QFileInfo(app::DatabasePath).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    database.setDatabaseName(url.toString(QUrl::FullyEncoded));
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!database.open()) {
        showEngineError(database.lastError());
        database.close();
        return false;
    }

    // The engine reads the file only now: a damaged, foreign or locked file
    // fails this probe.
    {
        QSqlQuery probe(database);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM \"CompanyInfo\"")) || !probe.next()) {
            const QSqlError error = probe.lastError();
            probe.finish();
            showEngineError(error);
            database.close();
            return false;
        }
        probe.finish();
        // The file may lie on a share: keep the rollback journal.
        QSqlQuery journal(database);
        journal.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        journal.finish();
    }

    if (!OpenCompanyInfo()) {
        mod_Quarn_Config::ShowSystemError(-1, CompanyInfoRs().lastError());
        CloseDatabase();
        return false;
    }
    return true;
}

bool OpenCompanyInfo()
{
    constexpr int Attempts = 3;
    db::Recordset &rs = CompanyInfoRs();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        rs.close();
        if (!rs.open(QStringLiteral("select * from CompanyInfo")))
            continue;
        if (rs.recordCount() <= 0) {
            rs.addNew();
            if (!rs.update())
                continue;
        }
        if (rs.moveFirst())
            return true;
    }
    return false;
}

} // namespace mod_Quarn_DB

namespace mod_Quarn_UpgradeDatabase
{

QString GetADOVersion()
{
    const QString driver = QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return QStringLiteral("0");
    const QString name = QStringLiteral("vantrel_version_probe");
    QString version;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        if (!database.open()) {
            version = QStringLiteral("0");
        } else {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("select sqlite_version()")) && query.next())
                version = query.value(0).toString();
            query.finish();
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return version;
}

} // namespace mod_Quarn_UpgradeDatabase
