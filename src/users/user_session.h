#pragma once
// The logged-in user: checking a login, the login and log-out stamps and the
// password change, each written back to the user's Users row by ID.

#include "base/app_globals.h"

#include <QDateTime>
#include <QString>

namespace mod_Security
{

enum class LoginResult {
    Accepted,
    Blank,           // a name or password of blanks only
    NoMatch,         // no row with this name and password
    QueryFailed,     // Users could not be read
    OnlineElsewhere, // the user is marked online at another computer
};

struct LoginCheck {
    LoginResult result = LoginResult::NoMatch;
    app::LoggedInUser user; // the accepted row, every column
    QString error;          // why the query failed
};

// Checks a typed name and password (both without leading and trailing blanks).
// The rows whose Login Name is the name, without regard to case (of every
// letter), are tried in ID order; the first whose password verifies decides.
// An unknown name is checked against a hash too, so it answers no sooner than
// a wrong password. It is refused when it
// is marked online and its Computer Name is empty or differs, without regard to
// case, from `computerName` as it would be stored; a NULL in either column
// never refuses.
LoginCheck CheckLogin(const QString &userName, const QString &password, const QString &computerName);

// Stamps an accepted login on the user's row: Last Date In, Last Time In,
// OnLine Now True and Computer Name (cleaned and cut to the column). One
// transaction; the user object follows. False with the reason when not stored.
bool StampLogin(app::LoggedInUser &user, const QString &computerName, const QDateTime &now,
                QString *error = nullptr);

// Stamps the log-out on the user's row: Last Date Out ("mm/dd/yyyy"),
// Last Time Out ("hh mm AMPM") and OnLine Now False.
bool StampLogout(app::LoggedInUser &user, const QDateTime &now, QString *error = nullptr);

// The main window's closing: when LoggedIn, stamps the log-out of
// LoggedInUserRs; then forgets the user. False when the stamp was not stored.
bool LogOutLoggedInUser(const QDateTime &now = QDateTime::currentDateTime());

// True when the typed password is the user's (blanks at the ends and case ignored).
bool IsUserPassword(const app::LoggedInUser &user, const QString &password);

// Stores the hash of a new password on the user's row at once (only Password
// changes); the user object follows.
bool StorePassword(app::LoggedInUser &user, const QString &password, QString *error = nullptr);

} // namespace mod_Security
