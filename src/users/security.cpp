/*
 * Supplies the login service values, which are read from platform settings with built-in defaults,
 * along with the date and time stamp texts and the log-out of every user. LogOutAllUsers forgets
 * the logged-in user, then runs logOutAll inside one database transaction. logOutAll seeds a
 * default administrator when Users is empty and then clears every row's online mark. The outcome
 * is reported in a message box either way.
 */
#include "users/security.h"

#include "base/app_globals.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "users/password_hash.h"

#include <QSysInfo>

using modTranslate::Translate;

namespace mod_Security
{

namespace
{

const QString LF = QStringLiteral("\n");

// The default administrator, then the log-out stamp on every row.
bool logOutAll(const QDateTime &now, QString *error)
{
    // Each failure sets *error and returns before commit, so error must not be null.
    db::Transaction transaction;
    if (!transaction.isActive()) {
        *error = QStringLiteral("The database is not open.");
        return false;
    }
    db::Recordset count;
    if (!count.open(QStringLiteral("select count(*) from [Users]"))) {
        *error = count.lastError();
        return false;
    }
    // Only a table with no rows at all gets the administrator, so a table that has any rows is
    // never seeded.
    if (count.value(0).toLongLong() <= 0) {
        // Only the hash of the default password is stored, never its text.
        const std::optional<QString> hash = HashPassword(DefaultAdminPassword());
        if (!hash) {
            *error = QStringLiteral("The password could not be hashed.");
            return false;
        }
        const QString insert = QStringLiteral(
            "insert into [Users] ([Employee ID], [Employee Name], [Login Name], [Password], [Computer Name], "
            "[Security], [OnLine Now], [User Expire Days], [Password Expire Days], [Notes], [Start Date], "
            "[Last Password], [Last Date In], [Last Time In], [Last Date Out], [Last Time Out], [Extra "
            "Data]) "
            "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const QString empty = QStringLiteral("");
        // The values follow the insert's column order; the administrator starts offline, with zero
        // expiry days and today's start date.
        const QVariantList values{QStringLiteral("1"),
                                  QStringLiteral("Administrator"),
                                  DefaultAdminLogin(),
                                  *hash,
                                  empty,
                                  QStringLiteral("11111111111111"),
                                  0,
                                  0,
                                  0,
                                  empty,
                                  StampDate(now),
                                  empty,
                                  empty,
                                  empty,
                                  empty,
                                  empty,
                                  empty};
        // Only exactly one inserted row counts as success; any other count stops here, leaving
        // *error to db::Execute.
        if (db::Execute(insert, values, error) != 1)
            return false;
    }
    // There is no where clause, so every row, including one just inserted, is marked offline and
    // stamped. Only a negative count is a failure; zero rows are accepted.
    if (db::Execute(
            QStringLiteral("update [Users] set [OnLine Now] = ?, [Last Date Out] = ?, [Last Time Out] = ?"),
            {0, StampDate(now), StampTime(now)}, error) < 0)
        return false;
    if (!transaction.commit()) {
        *error = QStringLiteral("The changes could not be stored.");
        return false;
    }
    return true;
}

} // namespace

QString ServiceCode()
{
    return platform::GetSetting(QStringLiteral("ServiceCode"), QStringLiteral("561460"));
}

QString DefaultAdminLogin()
{
    return platform::GetSetting(QStringLiteral("DefaultAdminLogin"), QStringLiteral("admin"));
}

QString DefaultAdminPassword()
{
    return platform::GetSetting(QStringLiteral("DefaultAdminPassword"), QStringLiteral("quilmore"));
}

QString GetComputerName()
{
    return mod_Quarn_DB::CleanText(QSysInfo::machineHostName());
}

QString StampDate(const QDateTime &now)
{
    return numtext::formatDateTime(now, QStringLiteral("mm/dd/yyyy"));
}

QString StampTime(const QDateTime &now)
{
    return numtext::formatDateTime(now, QStringLiteral("hh:mm ampm"));
}

bool LogOutAllUsers(const QDateTime &now)
{
    // The logged-in user is forgotten before the database work, so it stays cleared even when the
    // log-out fails.
    app::LoggedInUserRs.reset();
    QString error;
    if (!logOutAll(now, &error)) {
        platform::messageBox(
            Translate(QStringLiteral("The users could not be logged out of the database.")) + LF + LF + error,
            platform::Buttons::Ok, Translate(QStringLiteral("Log Out All Users")), platform::Icon::Critical);
        return false;
    }
    platform::messageBox(
        Translate(QStringLiteral("All users appear to have been successful logging out of the database.")) +
            LF + LF + Translate(QStringLiteral("Click the OK button to return to the login menu.")),
        platform::Buttons::Ok, Translate(QStringLiteral("Process Completed")), platform::Icon::None);
    return true;
}

} // namespace mod_Security
