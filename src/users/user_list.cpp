/*
 * Builds the user list over the Users table. ListUsers opens the recordset with a prefix search
 * bound as a parameter. SortUsersByColumn flips the shared list sort order, then sorts the held
 * rows. IsLoggedInUser compares a row with app::LoggedInUserRs, and DeleteUser removes one row
 * inside a db::Transaction.
 */
#include "users/user_list.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "db/recordset.h"

namespace users
{

QStringList UserSearchFields()
{
    return {QStringLiteral("Employee ID"), QStringLiteral("Employee Name"), QStringLiteral("Login Name")};
}

bool ListUsers(db::Recordset &rs, const QString &field, const QString &searchText)
{
    rs.close();
    // The field name is pasted into the SQL between brackets, so only the three listed names get
    // through; rs stays closed otherwise.
    if (!UserSearchFields().contains(field))
        return false;
    const QString text = searchText.trimmed();
    const QString order = QStringLiteral(" order by [") + field + QLatin1Char(']');
    if (text.isEmpty())
        return rs.open(QStringLiteral("select * from [Users]") + order);
    // The trimmed text plus "%" is the bound value, so a search for "Sm" binds "Sm%" and lists the
    // rows whose field starts with Sm.
    return rs.open(QStringLiteral("select * from [Users] where [") + field + QStringLiteral("] like ?") + order,
                   {text + QLatin1Char('%')});
}

QString ItemsListedCaption(int count)
{
    return QString::number(count) + QLatin1Char(' ') + modTranslate::Translate(QStringLiteral("Items Listed"));
}

bool SortUsersByColumn(db::Recordset &rs, int column)
{
    app::flipListSortOrder();
    if (column < 0 || column >= rs.fieldCount())
        return false;
    // The direction is read from the global after the flip: "DESC" sorts descending, anything else
    // ascending.
    return rs.sort(rs.fieldName(column), app::ListSortOrder == QLatin1String("DESC"));
}

bool IsLoggedInUser(qint64 id, const QString &loginName)
{
    if (!app::LoggedInUserRs)
        return false;
    if (app::LoggedInUserRs->ID == id)
        return true;
    const QString own = app::LoggedInUserRs->value(QStringLiteral("Login Name")).toString();
    // An empty own login name never matches, so a row then counts as the user's only by ID.
    return !own.isEmpty() && own.toUpper() == loginName.toUpper();
}

bool DeleteUser(qint64 id, QString *error)
{
    db::Transaction transaction;
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.lastError();
        return false;
    }
    QString why;
    // A negative count from Execute marks failure; the transaction is rolled back before the
    // reason is handed out.
    if (db::Execute(QStringLiteral("delete from [Users] where [ID] = ?"), {id}, &why) < 0) {
        transaction.rollback();
        if (error)
            *error = why;
        return false;
    }
    if (!transaction.commit()) {
        if (error)
            *error = transaction.lastError();
        return false;
    }
    return true;
}

} // namespace users
