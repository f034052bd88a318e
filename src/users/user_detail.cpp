/*
 * Holds one Users row as a map from column name to value, turns it into box texts and back, and
 * writes only the changed columns in one transaction. DetailColumn maps box indices to column
 * names. The password is kept apart in m_password, and only its hash reaches m_values or the row.
 * open loads the row; setBoxText and set record edits in m_changed; leaveBox trims and checks one
 * box. setPhoto may write the photo at once for the logged-in user, and save hashes, writes and
 * then updates the shared logged-in user record.
 */
#include "users/user_detail.h"

#include "base/app_globals.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "db/record_helpers.h"
#include "db/recordset.h"
#include "users/password_hash.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace users
{

namespace
{

const QString PhotoColumn = QStringLiteral("Photo");
const QString OnlineColumn = QStringLiteral("OnLine Now");

// Writes the message only when the caller asked for one, and always returns false, so a failing
// path can return its result directly.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Unlike the mod_Security stamps, this pattern writes the month and day without leading zeros.
QString shortDate(const QDateTime &now) { return numtext::formatDateTime(now, QStringLiteral("m/d/yyyy")); }

bool isDateBox(int boxIndex)
{
    return boxIndex == box::StartDate || boxIndex == box::LastDateIn || boxIndex == box::LastDateOut ||
           boxIndex == box::LastPasswordChangeDate;
}

bool isTimeBox(int boxIndex) { return boxIndex == box::LastTimeIn || boxIndex == box::LastTimeOut; }

bool isDaysBox(int boxIndex) { return boxIndex == box::UserExpireDays || boxIndex == box::PasswordExpireDays; }

// The columns the window never changes.
bool isShownOnly(int boxIndex) { return boxIndex == box::ComputerName; }

} // namespace

QString DetailColumn(int boxIndex)
{
    // The list is indexed by users::box values, so index 1 names Login Name. An index out of range
    // gives an empty name.
    static const QStringList columns = {
        QStringLiteral("Employee ID"),  QStringLiteral("Login Name"),      QStringLiteral("Password"),
        QStringLiteral("User Expire Days"), QStringLiteral("Password Expire Days"), QStringLiteral("Notes"),
        QStringLiteral("Start Date"),   QStringLiteral("Last Date In"),    QStringLiteral("Last Time In"),
        QStringLiteral("Last Date Out"), QStringLiteral("Last Time Out"),  QStringLiteral("Last Password Change Date"),
        QStringLiteral("Employee Name"), QStringLiteral("Security"),       QStringLiteral("Computer Name")};
    return boxIndex >= 0 && boxIndex < columns.size() ? columns.at(boxIndex) : QString();
}

// Fifteen '1' characters: the privilege text that save writes for every user.
QString AllPrivileges() { return QString(15, QLatin1Char('1')); }

QString ShowAsDate(const QString &stored)
{
    // Accepts month/day/year with a one- or two-digit month and day and a two- or four-digit year.
    // Two-digit years below 30 become 20xx and the rest 19xx, so 3/7/29 is read as 2029 and 3/7/45
    // as 1945. Text that does not match, or is not a real date, is returned unchanged.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(stored);
    if (!m.hasMatch())
        return stored;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    const QDate date(year, m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid())
        return stored;
    return numtext::formatDateTime(QDateTime(date, QTime(0, 0)), QStringLiteral("mm/dd/yyyy"));
}

QString ShowAsTime(const QString &stored)
{
    // "9:30 pm", "09 30 PM", "21:30", "21:30:15".
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{1,2})[: ](\\d{2})(?:[: ](\\d{2}))?\\s*(am|pm|a|p)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(stored);
    if (!m.hasMatch())
        return stored;
    int hour = m.captured(1).toInt();
    const QString half = m.captured(4).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return stored;
        // With a half-day mark, 12 becomes 0 or 12: 12:15 am gives hour 0, 12:15 pm hour 12 and
        // 9:30 pm hour 21. A mark with an hour above 12, as in 21:30 pm, returns the text
        // unchanged.
        hour = hour % 12 + (half.startsWith(QLatin1Char('p')) ? 12 : 0);
    }
    // Without a mark the hour is read as 24-hour. QTime rejects hours above 23 and minutes or
    // seconds above 59, and such text is returned as stored.
    const QTime time(hour, m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!time.isValid())
        return stored;
    return numtext::formatDateTime(QDateTime(QDate(2000, 1, 1), time), QStringLiteral("hh:mm AMPM"));
}

QString WholeDays(const QString &typed)
{
    // Keeps only the number at the start of the text, drops its sign and formats it with no
    // decimals.
    return numtext::format(std::fabs(numtext::leadingNumber(typed)), QStringLiteral("#######0"));
}

bool UserDetail::open(const QString &recordId, QString *error)
{
    m_values.clear();
    m_changed.clear();
    m_password.clear();
    m_loggedInUser = false;
    // Only the id -1, with surrounding blanks ignored, starts a new user without reading the
    // database; text that is not a whole number becomes id 0.
    m_new = recordId.trimmed() == QLatin1String("-1");
    m_id = m_new ? -1 : numtext::parseWholeNumber(recordId.trimmed()).value_or(0);
    if (m_new)
        return true;
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select * from [Users] where [ID] = ?"), {m_id}))
        return fail(error, rs.lastError());
    // The box columns plus the photo and online columns are copied. Whether the row exists is
    // checked only when deciding m_loggedInUser.
    for (int i = 0; i < box::Count; ++i)
        m_values.insert(DetailColumn(i), rs.value(DetailColumn(i)));
    for (const QString &column : {PhotoColumn, OnlineColumn})
        m_values.insert(column, rs.value(column));
    // m_loggedInUser marks this row as the session's own user; setPhoto and save then also update
    // app::LoggedInUserRs.
    m_loggedInUser = !rs.isEmpty() && app::LoggedInUserRs && app::LoggedInUserRs->ID == m_id;
    return true;
}

QVariant UserDetail::value(const QString &column) const { return m_values.value(column); }

void UserDetail::set(const QString &column, const QVariant &value)
{
    m_values.insert(column, value);
    m_changed.insert(column);
}

QString UserDetail::boxText(int boxIndex) const
{
    // The password box shows only what was typed in this window, never the stored hash.
    if (boxIndex == box::Password)
        return m_password;
    const QVariant stored = m_values.value(DetailColumn(boxIndex));
    if (!stored.isValid())
        return QString();
    // Days stored as numbers show with no decimals; days already held as text pass through as they
    // are, while dates and times are reformatted.
    if (isDaysBox(boxIndex) && stored.typeId() != QMetaType::QString)
        return numtext::format(stored.toDouble(), QStringLiteral("0"));
    if (isDateBox(boxIndex))
        return ShowAsDate(stored.toString());
    if (isTimeBox(boxIndex))
        return ShowAsTime(stored.toString());
    return stored.toString();
}

void UserDetail::setBoxText(int boxIndex, const QString &text)
{
    // Edits go to m_password, or to m_values and m_changed; ComputerName and out-of-range indices
    // are ignored.
    if (boxIndex == box::Password)
        m_password = text;
    else if (boxIndex >= 0 && boxIndex < box::Count && !isShownOnly(boxIndex))
        set(DetailColumn(boxIndex), text);
}

FieldCheck UserDetail::leaveBox(int boxIndex, const QDateTime &now)
{
    // Security, ComputerName and out-of-range boxes have nothing to check.
    if (boxIndex < 0 || boxIndex >= box::Count || boxIndex == box::Security || isShownOnly(boxIndex))
        return FieldCheck::Accepted;
    const QString column = DetailColumn(boxIndex);
    if (boxIndex == box::Password) {
        m_password = mod_Quarn_DB::TrimBlanks(m_password);
    } else {
        const QVariant stored = m_values.value(column);
        // Only text values are trimmed, and they are rewritten only when trimming changes them, so
        // leaving an untouched box does not mark its column changed.
        if (stored.typeId() == QMetaType::QString) {
            const QString trimmed = mod_Quarn_DB::TrimBlanks(stored.toString());
            if (trimmed != stored.toString())
                set(column, trimmed);
        }
    }
    const QString startDate = DetailColumn(box::StartDate);
    // Leaving any box fills an empty start date with today's date, and that marks Start Date
    // changed.
    if (m_values.value(startDate).toString().isEmpty())
        set(startDate, shortDate(now));

    switch (boxIndex) {
    case box::LoginName:
    case box::EmployeeName:
        return m_values.value(column).toString().isEmpty() ? FieldCheck::Empty : FieldCheck::Accepted;
    case box::Password:
        // Only a hash is stored: an empty box keeps a stored password.
        if (m_password.isEmpty() && !m_new)
            return FieldCheck::Accepted;
        // For example, ' abc ' trims to 3 characters and is refused, while 'abcd' is accepted and
        // stamps the password change date.
        if (m_password.size() < 4)
            return FieldCheck::ShortPassword;
        set(DetailColumn(box::LastPasswordChangeDate), shortDate(now));
        return FieldCheck::Accepted;
    case box::UserExpireDays:
    case box::PasswordExpireDays:
        set(column, WholeDays(boxText(boxIndex)));
        return FieldCheck::Accepted;
    default:
        return FieldCheck::Accepted;
    }
}

QByteArray UserDetail::photo() const { return m_values.value(PhotoColumn).toByteArray(); }

bool UserDetail::setPhoto(const QByteArray &bytes, QString *error)
{
    // An empty array becomes a null value, which clears the photo column.
    const QVariant photo = bytes.isEmpty() ? QVariant() : QVariant(bytes);
    set(PhotoColumn, photo);
    // For any other user the photo waits for save; only the logged-in user's own row is written at
    // once, in its own transaction.
    if (!m_loggedInUser)
        return true;
    db::Transaction transaction;
    if (!transaction.isActive())
        return fail(error, transaction.lastError());
    QString why;
    const int changed = db::Execute(QStringLiteral("update [Users] set [Photo] = ? where [ID] = ?"),
{photo, m_id}, &why);
    // Anything but exactly one changed row fails: zero means the row is gone, and a negative count
    // carries db::Execute's message.
    if (changed != 1)
        return fail(error, changed < 0 ? why : QStringLiteral("The user's row no longer exists."));
    if (!transaction.commit())
        return fail(error, transaction.lastError());
    if (app::LoggedInUserRs && app::LoggedInUserRs->ID == m_id)
        app::LoggedInUserRs->setValue(PhotoColumn, photo);
    return true;
}

UserDetail::SaveResult UserDetail::save(QString *error)
{
    const QString password = mod_Quarn_DB::TrimBlanks(m_password);
    // A new user needs a password. An existing user may leave the box empty to keep the stored
    // hash, but any typed password needs at least 4 characters after trimming.
    if ((m_new && password.isEmpty()) || (!password.isEmpty() && password.size() < 4))
        return SaveResult::NoPassword;
    std::optional<QString> hash;
    if (!password.isEmpty()) {
        // Hashing happens before the transaction opens, so a hashing failure leaves the database
        // untouched.
        hash = mod_Security::HashPassword(password);
        if (!hash) {
            fail(error, QStringLiteral("The password could not be hashed."));
            return SaveResult::Failed;
        }
    }

    const auto failed = [&](const QString &why) {
        fail(error, why);
        return SaveResult::Failed;
    };
    db::Transaction transaction;
    if (!transaction.isActive())
        return failed(transaction.lastError());
    db::Recordset rs;
    // For a new user m_id is -1, so no row is expected, and addNew starts one.
    if (!rs.open(QStringLiteral("select * from [Users] where [ID] = ?"), {m_id}))
        return failed(rs.lastError());
    if (m_new) {
        rs.addNew();
        // A new user is not online: the disabled "Currently OnLine?" box shows it
        // unchecked (a table without the column skips it).
        if (!m_changed.contains(OnlineColumn))
            rs.setValue(OnlineColumn, false);
    } else if (rs.isEmpty())
        return failed(QStringLiteral("The user's row no longer exists."));

    QStringList written;
    // Only columns changed in this window are written. The password column is never in m_changed,
    // because its box writes m_password; only its hash is written below. Security is set
    // separately.
    for (const QString &column : std::as_const(m_changed)) {
        if (column == DetailColumn(box::Security))
            continue;
        if (!rs.setValue(column, m_values.value(column))) {
            const QString why = rs.lastError();
            // cancelUpdate drops the half-filled row before returning, and an empty driver message
            // is replaced by one that names the column.
            rs.cancelUpdate();
            return failed(why.isEmpty() ? QStringLiteral("The value of \"%1\" does not fit its column.").arg(column)
                                        : why);
        }
        written << column;
    }
    const QString passwordColumn = DetailColumn(box::Password);
    if (hash && !rs.setValue(passwordColumn, *hash)) {
        rs.cancelUpdate();
        return failed(QStringLiteral("The password could not be stored."));
    }
    const QString security = DetailColumn(box::Security);
    // Every save, for a new or an existing user, gives the user the full privilege text.
    m_values.insert(security, AllPrivileges());
    mod_Quarn_DataGridPrinter::SetFieldText(rs, security, m_values.value(security).toString());
    if (!rs.update())
        return failed(rs.lastError());
    // The id is read before commit, while rs still holds the updated row; for a new user, this is
    // where its id comes from.
    const qint64 id = rs.value(QStringLiteral("ID")).toLongLong();
    if (!transaction.commit())
        return failed(transaction.lastError());

    // The model takes on the id and hash and clears its edits only after commit, so a failed save
    // keeps the same edits for another try.
    m_id = id;
    m_new = false;
    if (hash)
        m_values.insert(passwordColumn, *hash);
    m_values.insert(security, rs.value(security));
    m_changed.clear();
    m_password.clear();
    // The logged-in user's object follows its row.
    if (m_loggedInUser && app::LoggedInUserRs && app::LoggedInUserRs->ID == m_id) {
        // written holds exactly the columns this save put into the row, plus Security and any new
        // hash, so the shared record copies only those from rs.
        written << security;
        if (hash)
            written << passwordColumn;
        for (const QString &column : std::as_const(written))
            app::LoggedInUserRs->setValue(column, rs.value(column));
    }
    return SaveResult::Saved;
}

} // namespace users
