#pragma once
// The user list without its window: the listing query over Users, the count
// caption, the header sort and the deletion with its guard.

#include <QString>
#include <QStringList>

namespace db
{
class Recordset;
}

namespace users
{

// The search fields of the list, in its order; "Employee Name" is chosen at opening.
QStringList UserSearchFields();

// Lists the Users rows ordered by `field` (one of UserSearchFields), all of
// them for an empty search text, else those whose field begins with the
// trimmed text ("_" and "%" stay wildcards; the text is a bound value). False
// when the field is none of the three or the query fails; `rs` is closed then.
bool ListUsers(db::Recordset &rs, const QString &field, const QString &searchText);

// "<n> Items Listed", translated.
QString ItemsListedCaption(int count);

// The header click on column `column` (in the recordset's field order): flips
// app::ListSortOrder and sorts the held rows by that column in the new
// direction. False, the order unchanged, when the column cannot be sorted.
bool SortUsersByColumn(db::Recordset &rs, int column);

// Whether a row is the logged-in user's: the same ID, or the same login name in any case.
bool IsLoggedInUser(qint64 id, const QString &loginName);

// Deletes the Users row by ID in a savepoint. False, nothing deleted, with the reason in `error`.
bool DeleteUser(qint64 id, QString *error = nullptr);

} // namespace users
