#pragma once
// One user's details without their window: the row's values as the boxes
// show them, the checks made when a box is left, the photo and the save.

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QVariantMap>

namespace users
{

// The boxes of the details window, by index, each showing one Users column.
namespace box
{
enum : int {
    EmployeeId = 0,
    LoginName = 1,
    Password = 2,
    UserExpireDays = 3,
    PasswordExpireDays = 4,
    Notes = 5,
    StartDate = 6,
    LastDateIn = 7,
    LastTimeIn = 8,
    LastDateOut = 9,
    LastTimeOut = 10,
    LastPasswordChangeDate = 11,
    EmployeeName = 12,
    Security = 13,
    ComputerName = 14,
    Count = 15,
};
} // namespace box

// The Users column of a box.
QString DetailColumn(int boxIndex);

// The privilege string every saved user gets: fifteen "1".
QString AllPrivileges();

// A stored date text as "MM/dd/yyyy" and a stored time text as "hh:mm AMPM";
// a text that reads as neither comes back as it is.
QString ShowAsDate(const QString &stored);
QString ShowAsTime(const QString &stored);

// An expiry day count as typed, rewritten: its leading number made
// non-negative and rounded to a whole number ("-12.6" -> "13", "x" -> "0").
QString WholeDays(const QString &typed);

enum class FieldCheck {
    Accepted,
    Empty,         // "This field can not be left empty!"
    ShortPassword, // "The password must be at least 4 characters long!"
};

class UserDetail
{
public:
    // Reads the row whose ID is `recordId`; "-1" begins a new row with every
    // value empty. False, with the reason, when Users cannot be read.
    bool open(const QString &recordId, QString *error = nullptr);

    bool isNew() const { return m_new; }
    qint64 id() const { return m_id; }
    // The shown row is the logged-in user's own (same ID).
    bool isLoggedInUser() const { return m_loggedInUser; }

    // The text a box shows. The password box shows what was typed, never the
    // stored hash.
    QString boxText(int boxIndex) const;
    // What the user typed into a box.
    void setBoxText(int boxIndex, const QString &text);
    // The value of the row (pending changes included); invalid for NULL.
    QVariant value(const QString &column) const;
    // The password typed since the window opened; "" when none.
    QString typedPassword() const { return m_password; }

    // The checks when the focus leaves a box: trims it, gives an empty start
    // date today's date, then checks the box. Dates are stamped from `now` as
    // "M/d/yyyy".
    FieldCheck leaveBox(int boxIndex, const QDateTime &now = QDateTime::currentDateTime());

    // The photo's bytes; empty for none.
    QByteArray photo() const;
    // Replaces (empty: removes) the photo of the row. For the logged-in
    // user's own row it is also written to the table at once and into the
    // logged-in user object; false, with the reason, when that write failed
    // (the row still holds the new photo for the save).
    bool setPhoto(const QByteArray &bytes, QString *error = nullptr);

    enum class SaveResult { Saved, NoPassword, Failed };
    // Writes the changed values, the new password as its hash and `Security`
    // (cleaned) in one transaction. A new user needs a typed password of at
    // least 4 characters (NoPassword). On failure nothing is stored and the
    // values stay as they were for another try.
    SaveResult save(QString *error = nullptr);

private:
    void set(const QString &column, const QVariant &value);

    bool m_new = true;
    qint64 m_id = -1;
    bool m_loggedInUser = false;
    QVariantMap m_values; // column as the table spells it -> value
    QSet<QString> m_changed;
    QString m_password;
};

} // namespace users
