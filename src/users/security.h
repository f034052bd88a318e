#pragma once
// Users and logins: the built-in codes, this computer's name, the stamp texts
// and the log-out of every user.

#include <QDateTime>
#include <QString>

namespace mod_Security
{

// The code typed into both login boxes to reach the log-out of all users
// (setting "ServiceCode", default "561460").
QString ServiceCode();
// The login and password of the administrator created on an empty Users table
// (settings "DefaultAdminLogin" and "DefaultAdminPassword", defaults "admin"
// and "quilmore").
QString DefaultAdminLogin();
QString DefaultAdminPassword();

// This computer's host name, cleaned of NUL and character 255 and trimmed;
// "" when there is none.
QString GetComputerName();

// The stamp texts: "mm/dd/yyyy" and "hh:mm ampm".
QString StampDate(const QDateTime &now);
QString StampTime(const QDateTime &now);

// Clears the online mark of every user and stamps their log-out date and time,
// after creating the default administrator when Users has no row at all; all
// or nothing. Forgets the logged-in user. Shows "Process Completed", or why it
// failed; true when every row was written.
bool LogOutAllUsers(const QDateTime &now = QDateTime::currentDateTime());

} // namespace mod_Security
