/*
 * Checks logins against the Users table and writes the logged-in user's stamps and password back
 * to that user's row. CheckLogin reads every row and compares names and password hashes here
 * rather than in SQL. StampLogin, StampLogout and StorePassword all go through updateUserRow. It
 * reselects only the needed columns by ID, writes them in one transaction and then copies the
 * stored values into the app::LoggedInUser object. LogOutLoggedInUser stamps the log-out, then
 * clears app::LoggedInUserRs.
 */
#include "users/user_session.h"

#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "db/record_helpers.h"
#include "db/recordset.h"
#include "users/password_hash.h"
#include "users/security.h"

#include <functional>

namespace mod_Security
{

namespace
{

// Sets the optional error text and returns false, so each failure path is a single return.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Opens the user's row with just these columns, lets `write` put the new
// values and stores them in one transaction; the user object follows.
bool updateUserRow(app::LoggedInUser &user, const QStringList &columns,
                   const std::function<bool(db::Recordset &)> &write, QString *error)
{
    // The transaction is opened first so the select, the update and the commit all belong to it.
    db::Transaction transaction;
    if (!transaction.isActive())
        return fail(error, QStringLiteral("The database is not open."));
    // For the columns {"Password"} this builds "select [ID], [Password] from [Users] where [ID] =
    // ?".
    QString sql = QStringLiteral("select [ID]");
    for (const QString &column : columns)
        sql += QStringLiteral(", [") + column + QLatin1Char(']');
    sql += QStringLiteral(" from [Users] where [ID] = ?");
    db::Recordset rs;
    if (!rs.open(sql, {user.ID}))
        return fail(error, rs.lastError());
    if (rs.isEmpty())
        return fail(error, QStringLiteral("The user's row no longer exists."));
    // The reason is read before cancelUpdate. An empty reason, as from the missing-column check in
    // StampLogin, is reported as a missing column.
    if (!write(rs)) {
        const QString reason = rs.lastError();
        rs.cancelUpdate();
        return fail(error, reason.isEmpty() ? QStringLiteral("A column is missing.") : reason);
    }
    if (!rs.update())
        return fail(error, rs.lastError());
    if (!transaction.commit())
        return fail(error, QStringLiteral("The changes could not be stored."));
    // The user object is changed only after the commit, keyed by the field name as the recordset
    // spells it; a failed store leaves it as it was.
    for (const QString &column : columns)
        user.setValue(rs.fieldName(rs.fieldIndex(column)), rs.value(column));
    return true;
}

// True refuses the login. Both columns must be non-NULL and OnLine Now true. Then an empty stored
// name refuses, and so does one that differs, without case, from computerName as FieldText renders
// it for that field.
bool refusedForOnline(const db::Recordset &rs, const QString &computerName)
{
    const QVariant online = rs.value(QStringLiteral("OnLine Now"));
    const QVariant stored = rs.value(QStringLiteral("Computer Name"));
    if (!online.isValid() || !stored.isValid() || !online.toBool())
        return false;
    const int index = rs.fieldIndex(QStringLiteral("Computer Name"));
    const QString storedName = stored.toString();
    return storedName.isEmpty() ||
           storedName.compare(mod_Quarn_DataGridPrinter::FieldText(rs.field(index), computerName),
                              Qt::CaseInsensitive) != 0;
}

// A hash no typed password is checked against but the one of an unknown
// login name.
const QVariant &unknownUserHash()
{
    static const QVariant hash = HashPassword(QStringLiteral("no user has this password")).value_or(QString());
    return hash;
}

} // namespace

LoginCheck CheckLogin(const QString &userName, const QString &password, const QString &computerName)
{
    LoginCheck check;
    // Both inputs lose their blank ends; if either is left empty the answer is Blank before Users
    // is read.
    const QString name = mod_Quarn_DB::TrimBlanks(userName);
    const QString secret = mod_Quarn_DB::TrimBlanks(password);
    if (name.isEmpty() || secret.isEmpty()) {
        check.result = LoginResult::Blank;
        return check;
    }
    // The user table is small: login names compare here, without case for
    // every letter (the engine's own rule folds ASCII letters only).
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select * from [Users] order by [ID]"))) {
        check.result = LoginResult::QueryFailed;
        check.error = rs.lastError();
        return check;
    }
    bool nameFound = false;
    // Rows are walked in ID order. A name match whose password fails does not stop the loop, so a
    // later row with the same name and that password can still be accepted.
    for (bool onRow = rs.moveFirst(); onRow; onRow = rs.moveNext()) {
        if (rs.text(QStringLiteral("Login Name")).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        nameFound = true;
        if (!VerifyPassword(secret, rs.value(QStringLiteral("Password"))))
            continue;
        // The online check is made only on the row whose password verified, and it ends the search
        // with OnlineElsewhere.
        if (refusedForOnline(rs, computerName)) {
            check.result = LoginResult::OnlineElsewhere;
            return check;
        }
        check.result = LoginResult::Accepted;
        check.user.ID = rs.value(QStringLiteral("ID")).toLongLong();
        // Every column goes into the user's Values under its field name, the Password hash
        // included.
        for (int i = 0; i < rs.fieldCount(); ++i)
            check.user.Values.insert(rs.fieldName(i), rs.value(i));
        return check;
    }
    // An unknown name takes as long as a wrong password.
    if (!nameFound)
        VerifyPassword(secret, unknownUserHash());
    check.result = LoginResult::NoMatch;
    return check;
}

bool StampLogin(app::LoggedInUser &user, const QString &computerName, const QDateTime &now, QString *error)
{
    const QString computer = QStringLiteral("Computer Name");
    return updateUserRow(
        user,
        {QStringLiteral("Last Date In"), QStringLiteral("Last Time In"), QStringLiteral("OnLine Now"),
         computer},
        [&](db::Recordset &rs) {
            // Returning false when Computer Name is missing makes updateUserRow cancel the edit.
            // Otherwise SetFieldText writes computerName into that column.
            if (!rs.setValue(QStringLiteral("Last Date In"), StampDate(now)) ||
                !rs.setValue(QStringLiteral("Last Time In"), StampTime(now)) ||
                !rs.setValue(QStringLiteral("OnLine Now"), true) || !rs.hasField(computer))
                return false;
            mod_Quarn_DataGridPrinter::SetFieldText(rs, computer, computerName);
            return true;
        },
        error);
}

bool StampLogout(app::LoggedInUser &user, const QDateTime &now, QString *error)
{
    return updateUserRow(
        user,
        {QStringLiteral("Last Date Out"), QStringLiteral("Last Time Out"), QStringLiteral("OnLine Now")},
        [&](db::Recordset &rs) {
            // Last Time Out is formatted here as "hh mm AMPM", while Last Time In uses StampTime.
            return rs.setValue(QStringLiteral("Last Date Out"), StampDate(now)) &&
                   rs.setValue(QStringLiteral("Last Time Out"),
                               numtext::formatDateTime(now, QStringLiteral("hh mm AMPM"))) &&
                   rs.setValue(QStringLiteral("OnLine Now"), false);
        },
        error);
}

bool LogOutLoggedInUser(const QDateTime &now)
{
    bool stored = true;
    // Without LoggedIn or a user object nothing is written and the result stays true; the user is
    // forgotten either way.
    if (app::LoggedIn && app::LoggedInUserRs)
        stored = StampLogout(*app::LoggedInUserRs, now);
    app::LoggedInUserRs.reset();
    return stored;
}

bool IsUserPassword(const app::LoggedInUser &user, const QString &password)
{
    // The hash checked is the one the user object holds, read at login or copied in after
    // StorePassword.
    return VerifyPassword(password, user.value(QStringLiteral("Password")));
}

bool StorePassword(app::LoggedInUser &user, const QString &password, QString *error)
{
    // The hash is made before any transaction, so a hashing failure touches no row.
    const std::optional<QString> hash = HashPassword(password);
    if (!hash)
        return fail(error, QStringLiteral("The password could not be hashed."));
    return updateUserRow(
        user, {QStringLiteral("Password")},
        [&](db::Recordset &rs) { return rs.setValue(QStringLiteral("Password"), *hash); }, error);
}

} // namespace mod_Security
