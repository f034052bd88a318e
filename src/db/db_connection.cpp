/*
 * Keeps one named QSQLITE connection to app::DatabasePath and the shared CompanyInfo recordset
 * that rides on it. OpenDatabase closes both, opens the existing file read-write through a file
 * URL, and installs waitForLock as the busy handler. It then probes CompanyInfo and opens the
 * recordset, closing everything again on any failure. Each statement's lock wait starts on the
 * handler's first call and ends BusyTimeout() later, unless a OneLockWait is alive on the thread:
 * then the first wait fixes one deadline that every later statement shares. The error helpers read
 * SQLite's result code from the driver's native error text.
 */
#include "db/db_connection.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/translate.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <optional>
#include <thread>

namespace mod_Quarn_DB
{

namespace
{

// Registered once with QSqlDatabase; DbConnection and CloseDatabase look the connection up by this
// name.
const QString ConnectionName = QStringLiteral("DbConnection");
const QString DriverName = QStringLiteral("QSQLITE");
// The engine's number for a file it cannot open.
constexpr long CantOpenError = 14;
// Read by OpenDatabase for the connect option and by waitForLock at the start of every wait, so
// SetBusyTimeout applies to the next wait without reopening.
int busyTimeoutMs = 5000;

using Clock = std::chrono::steady_clock;
// Counts wait starts (count 0 calls that do wait), not retries; atomic because any thread's
// statements may add to it.
std::atomic<int> lockWaits{0};
// Each thread waits for the statements it runs.
thread_local Clock::time_point waitEnds;
// OneLockWait: how many are alive, and when their shared wait ends (set by
// the first wait inside them).
thread_local int oneWaitScopes = 0;
// Empty until the first wait inside the outermost scope, and reset when the last scope ends, so
// the next command gets a full timeout.
thread_local std::optional<Clock::time_point> oneWaitEnds;

// The connection's busy handler: a statement that meets another
// workstation's lock retries with growing pauses until its wait ends.
int waitForLock(void *, int count)
{
    const Clock::time_point now = Clock::now();
    // SQLite passes the number of earlier calls for the same lock, so 0 marks a new wait and fixes
    // its deadline.
    if (count == 0) {
        Clock::time_point ends = now + std::chrono::milliseconds(busyTimeoutMs);
        // Example with a 5000 ms timeout: a first wait at t=0 sets the shared end to 5000, so a
        // statement blocked at t=4000 waits at most 1000 ms.
        if (oneWaitScopes > 0) {
            if (!oneWaitEnds)
                oneWaitEnds = ends;
            ends = *oneWaitEnds;
        }
        // Returning 0 makes the engine give up at once with a busy error.
        if (ends <= now)
            return 0;
        waitEnds = ends;
        ++lockWaits;
    }
    if (now >= waitEnds)
        return 0;
    // Example: the fourth call (count 3) pauses 10 ms; from count 11 on every pause is 100 ms.
    static constexpr int PausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const int pause = PausesMs[std::min<std::size_t>(std::size_t(count), std::size(PausesMs) - 1)];
    // The pause is clipped to the time left, so the wait never runs past its end.
    std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(pause), waitEnds - now));
    return 1;
}

// Runs as a Qt post routine when the application object is destroyed.
void closeAtExit()
{
    CloseDatabase();
}

} // namespace

long EngineErrorNumber(const QSqlError &error)
{
    bool ok = false;
    // A text that is not a number, or the number 0, yields -1.
    const long number = error.nativeErrorCode().toLong(&ok);
    return ok && number != 0 ? number : -1;
}

int EnginePrimaryCode(const QSqlError &error)
{
    const long number = EngineErrorNumber(error);
    // The primary code is the low byte of an extended code; for example 261 & 0xff gives 5.
    return number > 0 ? static_cast<int>(number & 0xff) : 0;
}

QString EngineErrorText(const QSqlError &error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

QSqlDatabase DbConnection()
{
    // database(..., false) returns the connection without opening it; the first call only
    // registers a closed one.
    if (QSqlDatabase::contains(ConnectionName))
        return QSqlDatabase::database(ConnectionName, false);
    return QSqlDatabase::addDatabase(DriverName, ConnectionName);
}

db::Recordset &CompanyInfoRs()
{
    // Function-local static, created on first use and shared by every caller.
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

int LockWaits()
{
    return lockWaits;
}

OneLockWait::OneLockWait()
{
    ++oneWaitScopes;
}

OneLockWait::~OneLockWait()
{
    // Only the outermost scope's end clears the shared deadline.
    if (--oneWaitScopes == 0)
        oneWaitEnds.reset();
}

namespace
{
std::optional<OneLockWait> &startWait()
{
    // Thread-local, so each thread's start-up wait is its own.
    thread_local std::optional<OneLockWait> wait;
    return wait;
}
} // namespace

void BeginStartLockWait()
{
    // Emplaces only when empty, so a second Begin adds no nested scope.
    if (!startWait())
        startWait().emplace();
}

void EndStartLockWait()
{
    // Resetting an empty optional does nothing, which makes a second End harmless.
    startWait().reset();
}

QString DatabaseBusyText()
{
    return modTranslate::Translate(
        QStringLiteral("The database is busy: another workstation is using it. Please try again in a moment."));
}

void CloseDatabase()
{
    // The recordset is closed before the connection it uses.
    CompanyInfoRs().close();
    if (QSqlDatabase::contains(ConnectionName))
        QSqlDatabase::database(ConnectionName, false).close();
}

void ShowEngineError(const QSqlError &error)
{
    mod_Quarn_Config::ShowSystemError(EngineErrorNumber(error), EngineErrorText(error));
}

bool OpenDatabase(QSqlError *failure)
{
    // Each failure path returns this lambda's false; the error goes to the caller when a pointer
    // was given, else it is shown.
    const auto fail = [failure](const QSqlError &error) {
        if (failure)
            *failure = error;
        else
            ShowEngineError(error);
        return false;
    };
    static bool exitHookAdded = false;
    // Added once, and only once an application object exists; a call made before that adds it on a
    // later open.
    if (!exitHookAdded && QCoreApplication::instance()) {
        qAddPostRoutine(closeAtExit);
        exitHookAdded = true;
    }

    CloseDatabase();
    if (app::DatabasePath.isEmpty()) {
        // No name: the engine would take the query text for a file name and
        // create it in the working folder.
        return fail(QSqlError(QString(), QStringLiteral("unable to open database file"),
                              QSqlError::ConnectionError, QString::number(CantOpenError)));
    }
    QSqlDatabase database = DbConnection();

    // mode=rw: an existing file only, never a new one.
    QUrl url = QUrl::fromLocalFile(QFileInfo(app::DatabasePath).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    database.setDatabaseName(url.toString(QUrl::FullyEncoded));
    // QSQLITE_OPEN_URI makes the driver read the name as a URI, so the mode=rw query takes effect.
    database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!database.open()) {
        const QSqlError error = database.lastError();
        // Closing after the failed open leaves the connection closed for the next attempt.
        database.close();
        return fail(error);
    }
    // SQLite drops the driver's busy timeout when a busy handler is set, so waiting is left to
    // waitForLock.
    sqlite3_busy_handler(db::EngineHandle(database), waitForLock, nullptr);

    // The engine reads the file only now: a damaged, foreign or locked file
    // fails this probe.
    {
        QSqlQuery probe(database);
        // An empty result fails the probe as well as a failed statement.
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM \"CompanyInfo\"")) || !probe.next()) {
            const QSqlError error = probe.lastError();
            // The statement is finished before the close so that it does not hold the connection.
            probe.finish();
            database.close();
            return fail(error);
        }
        probe.finish();
        // The file may lie on a share: keep the rollback journal.
        QSqlQuery journal(database);
        // The result of the journal mode switch is not checked.
        journal.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        journal.finish();
    }

    if (!OpenCompanyInfo()) {
        const QString error = CompanyInfoRs().lastError();
        CloseDatabase();
        // The recordset's text carries no number, so EngineErrorNumber reports -1 for it.
        return fail(QSqlError(QString(), error, QSqlError::UnknownError));
    }
    return true;
}

bool OpenCompanyInfo()
{
    constexpr int Attempts = 3;
    db::Recordset &rs = CompanyInfoRs();
    // Each attempt closes and reopens; a failed open or a failed insert of the blank row goes on
    // to the next attempt.
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        rs.close();
        if (!rs.open(QStringLiteral("select * from CompanyInfo")))
            continue;
        // An empty table gets one new row, which is then read back by moveFirst on the same
        // attempt.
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
    // A connection of its own on an in-memory database, so the main connection is never touched.
    const QString name = QStringLiteral("vantrel_version_probe");
    QString version;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driver, name);
        database.setDatabaseName(QStringLiteral(":memory:"));
        if (!database.open()) {
            // A failed open reports "0"; a failed query leaves the version empty.
            version = QStringLiteral("0");
        } else {
            QSqlQuery query(database);
            if (query.exec(QStringLiteral("select sqlite_version()")) && query.next())
                version = query.value(0).toString();
            query.finish();
            database.close();
        }
    }
    // The inner block has destroyed every handle to the connection before it is removed.
    QSqlDatabase::removeDatabase(name);
    return version;
}

} // namespace mod_Quarn_UpgradeDatabase
