/*
 * Drives UserDetail directly, with no window. Each test opens a record by id ("-1" for a new one),
 * sets box texts, and calls leaveBox with a fixed clock to run each box's check. It then calls
 * save and reads the stored row back through the fixture's row helper. The tests pin how leaving a
 * box trims text, normalizes it and stamps dates, and how save refuses a new user without a
 * password, keeps an existing hash and survives a refused write. They also cover how ShowAsDate
 * and ShowAsTime reformat stored text, and how setPhoto writes at once only for the logged-in
 * user's own row.
 */
#include "users/user_detail.h"
#include "users/user_session.h"
#include "users_fixture.h"

using users::FieldCheck;
using users::UserDetail;
namespace box = users::box;

namespace
{

// Fixed moment passed to every leaveBox call, so each date stamp is predictable: month 3, day 7 of
// 2024.
const QDateTime March7(QDate(2024, 3, 7), QTime(14, 5));

// Fails the current test, without aborting it, if open returns false, and still hands back the
// detail.
UserDetail opened(const QString &id)
{
    UserDetail detail;
    EXPECT_TRUE(detail.open(id));
    return detail;
}

} // namespace

using UserDetailTest = UsersTest;

TEST_F(UserDetailTest, ANewUserIsCheckedOnLeavingAndStoredWithAHashThatLogsIn)
{
    // An id of -1 opens an empty new record, and each box starts as a null QString.
    UserDetail detail = opened(QStringLiteral("-1"));
    EXPECT_TRUE(detail.isNew());
    for (int i = 0; i < box::Count; ++i)
        EXPECT_EQ(detail.boxText(i), QString()) << i;

    // The first box left gives the start date; stored short, shown long.
    detail.setBoxText(box::EmployeeId, QStringLiteral("  E7 "));
    // Leaving trims the surrounding spaces in place, so the box itself reads E7 afterwards.
    EXPECT_EQ(detail.leaveBox(box::EmployeeId, March7), FieldCheck::Accepted);
    EXPECT_EQ(detail.boxText(box::EmployeeId), QStringLiteral("E7"));
    // March7 traced: the value holds 3/7/2024 with no leading zeros, while the StartDate box shows
    // 03/07/2024.
    EXPECT_EQ(detail.value(QStringLiteral("Start Date")).toString(), QStringLiteral("3/7/2024"));
    EXPECT_EQ(detail.boxText(box::StartDate), QStringLiteral("03/07/2024"));

    // A required box left empty reports Empty instead of Accepted; the test fills both boxes
    // afterwards and leaves again.
    EXPECT_EQ(detail.leaveBox(box::LoginName, March7), FieldCheck::Empty);
    EXPECT_EQ(detail.leaveBox(box::EmployeeName, March7), FieldCheck::Empty);
    detail.setBoxText(box::LoginName, QStringLiteral("nina"));
    detail.setBoxText(box::EmployeeName, QStringLiteral("Nina Roe"));
    EXPECT_EQ(detail.leaveBox(box::LoginName, March7), FieldCheck::Accepted);

    // Without a password the row is not stored.
    EXPECT_EQ(detail.save(), UserDetail::SaveResult::NoPassword);
    // A refused save writes nothing, so the Users table stays empty.
    EXPECT_EQ(userCount(), 0);

    detail.setBoxText(box::Password, QStringLiteral("  ab  "));
    // After trimming, two characters are reported as ShortPassword, the box keeps the trimmed text
    // and no change date is stamped.
    EXPECT_EQ(detail.leaveBox(box::Password, March7), FieldCheck::ShortPassword);
    EXPECT_EQ(detail.boxText(box::Password), QStringLiteral("ab"));
    EXPECT_TRUE(detail.value(QStringLiteral("Last Password Change Date")).toString().isEmpty());
    detail.setBoxText(box::Password, QStringLiteral("abcd"));
    // Four characters are accepted, and acceptance stamps Last Password Change Date from the
    // clock.
    EXPECT_EQ(detail.leaveBox(box::Password, March7), FieldCheck::Accepted);
    EXPECT_EQ(detail.value(QStringLiteral("Last Password Change Date")).toString(), QStringLiteral("3/7/2024"));

    QString error;
    // On success the detail is no longer new, and id() gives the inserted row's key.
    ASSERT_EQ(detail.save(&error), UserDetail::SaveResult::Saved) << error.toStdString();
    EXPECT_FALSE(detail.isNew());
    const QVariantMap stored = row(detail.id());
    EXPECT_EQ(stored.value(QStringLiteral("Login Name")).toString(), QStringLiteral("nina"));
    // The saved row carries this Security string.
    EXPECT_EQ(stored.value(QStringLiteral("Security")).toString(), QStringLiteral("111111111111111"));
    EXPECT_EQ(stored.value(QStringLiteral("Start Date")).toString(), QStringLiteral("3/7/2024"));
    // OnLine Now is written as a false boolean for a new row, not left null.
    EXPECT_EQ(stored.value(QStringLiteral("OnLine Now")), QVariant(false)); // its box shows it unchecked
    EXPECT_NE(stored.value(QStringLiteral("Password")).toString(), QStringLiteral("abcd"));
    // Only a hash is stored. VerifyPassword accepts ABCD against the hash of abcd, and CheckLogin
    // accepts the login name in upper case.
    EXPECT_TRUE(mod_Security::VerifyPassword(QStringLiteral("ABCD"), stored.value(QStringLiteral("Password"))));
    EXPECT_EQ(mod_Security::CheckLogin(QStringLiteral("NINA"), QStringLiteral("abcd"), QStringLiteral("LAB")).result,
              mod_Security::LoginResult::Accepted);
}

TEST_F(UserDetailTest, AnEditWritesOnlyItsChangesAndKeepsTheStoredPassword)
{
    // The two extra arguments show up below as OnLine Now true and ComputerName LAB.
    const qlonglong id = addUser(QStringLiteral("ann"), QStringLiteral("tulip"), true, QStringLiteral("LAB"));
    // Security is cut to one character and Last Time In is stored in a spaced form, so both the
    // save and the time display can be observed.
    db::Execute(QStringLiteral("update [Users] set [Security] = '1', [User Expire Days] = 5, "
                               "[Last Time In] = '09 30 PM' where [ID] = ?"),
                {id});
    UserDetail detail = opened(QString::number(id));
    EXPECT_FALSE(detail.isNew());
    EXPECT_EQ(detail.boxText(box::Password), QString()); // never the hash
    EXPECT_EQ(detail.boxText(box::UserExpireDays), QStringLiteral("5"));
    // The fixture's stored Last Date Out is shown zero-padded with a four-digit year.
    EXPECT_EQ(detail.boxText(box::LastDateOut), QStringLiteral("01/02/2020"));
    // The spaced time is shown with a colon.
    EXPECT_EQ(detail.boxText(box::LastTimeIn), QStringLiteral("09:30 PM"));
    EXPECT_EQ(detail.boxText(box::ComputerName), QStringLiteral("LAB"));
    EXPECT_TRUE(detail.value(QStringLiteral("OnLine Now")).toBool());
    // An empty password box of a stored user is not checked.
    EXPECT_EQ(detail.leaveBox(box::Password, March7), FieldCheck::Accepted);
    // Leaving the empty password box also stamps no change date.
    EXPECT_TRUE(detail.value(QStringLiteral("Last Password Change Date")).toString().isEmpty());
    detail.setBoxText(box::EmployeeName, QStringLiteral("Ann Lee"));

    // The user logs in meanwhile: the stamp stays.
    db::Execute(QStringLiteral("update [Users] set [Last Date In] = '5/5/2025' where [ID] = ?"), {id});
    // Hash captured after the outside update, for comparison with what save leaves.
    const QVariant hash = row(id).value(QStringLiteral("Password"));
    ASSERT_EQ(detail.save(), UserDetail::SaveResult::Saved);
    const QVariantMap stored = row(id);
    EXPECT_EQ(stored.value(QStringLiteral("Employee Name")).toString(), QStringLiteral("Ann Lee"));
    // The empty password box leaves the hash as it was, and Last Date In keeps the other writer's
    // value.
    EXPECT_EQ(stored.value(QStringLiteral("Password")), hash);
    EXPECT_EQ(stored.value(QStringLiteral("Last Date In")).toString(), QStringLiteral("5/5/2025"));
    // Security comes back as the full string even though the row held '1'.
    EXPECT_EQ(stored.value(QStringLiteral("Security")).toString(), QStringLiteral("111111111111111"));

    // A refused write keeps the values for another try.
    lockUsers();
    // After lockUsers the next write fails. The edited text stays in the box and the row keeps a
    // null Employee ID.
    detail.setBoxText(box::EmployeeId, QStringLiteral("77"));
    QString error;
    EXPECT_EQ(detail.save(&error), UserDetail::SaveResult::Failed);
    // The database's error text is passed back through error.
    EXPECT_TRUE(error.contains(QStringLiteral("Users is locked"))) << error.toStdString();
    EXPECT_EQ(detail.boxText(box::EmployeeId), QStringLiteral("77"));
    EXPECT_EQ(row(id).value(QStringLiteral("Employee ID")), QVariant());
}

TEST_F(UserDetailTest, ExpiryDaysBecomeNonNegativeWholeNumbers)
{
    // Each typed text with the number its box shows after leaving. The sign is dropped and halves
    // round up (-12.6 and 12.5 both give 13), a trailing word is dropped, inner spaces close up ("
    // 4 2 " gives 42), no number gives 0, and 1e3 is read as 1000.
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"-12.6", "13"}, {"12.5", "13"}, {"30 days", "30"}, {" 4 2 ", "42"},
                 {"abc", "0"},    {"", "0"},      {"1e3", "1000"}};
    UserDetail detail = opened(QStringLiteral("-1"));
    for (const auto &c : cases) {
        // Both expiry boxes follow the same rule.
        for (int index : {box::UserExpireDays, box::PasswordExpireDays}) {
            detail.setBoxText(index, QString::fromLatin1(c.typed));
            EXPECT_EQ(detail.leaveBox(index, March7), FieldCheck::Accepted);
            EXPECT_EQ(detail.boxText(index), QLatin1String(c.shown)) << c.typed;
        }
    }
}

TEST_F(UserDetailTest, StoredDatesAndTimesShowInTheirFormats)
{
    // ShowAsDate pads a valid M/D/YYYY date and expands a two-digit year (99 becomes 1999). It
    // passes anything it cannot read as a date through unchanged, such as 2/30/2024 or a time.
    const struct {
        const char *stored;
        const char *date;
        const char *time;
    } cases[] = {{"3/7/2024", "03/07/2024", "3/7/2024"},
                 {"12/31/99", "12/31/1999", "12/31/99"},
                 {"2/30/2024", "2/30/2024", "2/30/2024"},
                 {"09:30 pm", "09:30 pm", "09:30 PM"},
                 {"09 30 PM", "09 30 PM", "09:30 PM"},
                 {"21:05", "21:05", "09:05 PM"},
                 {"12:00 am", "12:00 am", "12:00 AM"},
                 {"13:00 pm", "13:00 pm", "13:00 pm"},
                 {"soon", "soon", "soon"},
                 {"", "", ""}};
    // ShowAsTime leaves dates as they are and turns a time written with a colon, a space or the
    // 24-hour form into hh:mm AM/PM, so 21:05 becomes 09:05 PM. A 13 with pm is left as typed.
    for (const auto &c : cases) {
        EXPECT_EQ(users::ShowAsDate(QString::fromLatin1(c.stored)), QLatin1String(c.date)) << c.stored;
        EXPECT_EQ(users::ShowAsTime(QString::fromLatin1(c.stored)), QLatin1String(c.time)) << c.stored;
    }
}

TEST_F(UserDetailTest, TheOwnPhotoIsWrittenAtOnceAnotherOnlyBySaving)
{
    const qlonglong own = addUser(QStringLiteral("ann"), QStringLiteral("tulip"));
    const qlonglong other = addUser(QStringLiteral("bob"), QStringLiteral("tulip"));
    app::LoggedInUser user;
    user.ID = own;
    // Setting the logged-in user makes the first detail the own row.
    app::LoggedInUserRs = user;
    const QByteArray picture("GIF89a-picture-bytes");

    UserDetail mine = opened(QString::number(own));
    EXPECT_TRUE(mine.isLoggedInUser());
    // For the own row, setPhoto writes to the database and to the logged-in record at once.
    ASSERT_TRUE(mine.setPhoto(picture));
    EXPECT_EQ(row(own).value(QStringLiteral("Photo")).toByteArray(), picture); // kept without a save
    EXPECT_EQ(app::LoggedInUserRs->value(QStringLiteral("Photo")).toByteArray(), picture);
    // An empty array clears the stored photo to null.
    ASSERT_TRUE(mine.setPhoto({}));
    EXPECT_FALSE(row(own).value(QStringLiteral("Photo")).isValid());

    UserDetail theirs = opened(QString::number(other));
    EXPECT_FALSE(theirs.isLoggedInUser());
    // For another user the photo is only held in the detail until save writes it.
    ASSERT_TRUE(theirs.setPhoto(picture));
    EXPECT_FALSE(row(other).value(QStringLiteral("Photo")).isValid());
    ASSERT_EQ(theirs.save(), UserDetail::SaveResult::Saved);
    EXPECT_EQ(row(other).value(QStringLiteral("Photo")).toByteArray(), picture);

    // A refused write of the own photo is reported.
    lockUsers();
    QString error;
    // With the table locked, the immediate write of the own photo returns false and fills error.
    EXPECT_FALSE(mine.setPhoto(picture, &error));
    EXPECT_FALSE(error.isEmpty());
}
