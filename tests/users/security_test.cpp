/*
 * Checks the security functions beneath the login and password dialogs. Password hashes are salted
 * argon2id strings that verify entries without regard to case or outer blanks. CheckLogin finds a
 * user by name, verifies the password and refuses a user marked online at another computer.
 * StampLogin, StampLogout and StorePassword write single rows and report failures, and
 * LogOutAllUsers stamps every row and creates the default administrator when the table is empty.
 * Fixed instants keep the written date and time texts predictable.
 */
#include "users/security.h"
#include "users/user_session.h"
#include "users_fixture.h"

#include "base/illegal_chars.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <ctime>
#include <limits>

using namespace mod_Security;

namespace
{

// 15:07 on 5 March 2024 stamps as 03/05/2024 and 03:07 PM; 00:04 shows the midnight hour as 12.
const QDateTime Afternoon(QDate(2024, 3, 5), QTime(15, 7, 42));
const QDateTime JustAfterMidnight(QDate(2025, 12, 31), QTime(0, 4));

} // namespace

TEST(PasswordHash, StoresAHashThatMatchesWithoutCaseOrOuterBlanks)
{
    // HashPassword's result is dereferenced, so it is expected to hold a value.
    const QString hash = *HashPassword(QStringLiteral("Quilmore7"));
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(hash.contains(QStringLiteral("quilmore"), Qt::CaseInsensitive));
    // Hashing the same text twice gives different strings, so each hash carries its own salt.
    EXPECT_NE(hash, *HashPassword(QStringLiteral("Quilmore7"))); // salted

    // Entries are trimmed and compared without case, but an inner blank still makes a different
    // password.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("  QUILMORE7 "), hash));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("quilmore7"), hash));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("quilmore"), hash));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("quil more7"), hash));

    // A stored value that is no hash matches nothing, not even itself.
    for (const QVariant &stored :
         {QVariant(), QVariant(QStringLiteral("")), QVariant(QStringLiteral("quilmore7")),
          QVariant(hash.left(40)), QVariant(hash + QString(200, QLatin1Char('x')))})
        EXPECT_FALSE(VerifyPassword(stored.toString(), stored)) << stored.toString().toStdString();
    // The hash of an empty password matches an empty entry.
    EXPECT_TRUE(VerifyPassword(QString(), *HashPassword(QStringLiteral("  "))));
}

TEST(Security, StampTextsAndComputerName)
{
    // The date is month/day/year with leading zeros.
    EXPECT_EQ(StampDate(Afternoon), QStringLiteral("03/05/2024"));
    EXPECT_EQ(StampTime(Afternoon), QStringLiteral("03:07 PM"));
    EXPECT_EQ(StampTime(JustAfterMidnight), QStringLiteral("12:04 AM"));
    // The computer name is the host name passed through CleanText.
    EXPECT_EQ(GetComputerName(), mod_Quarn_DB::CleanText(QSysInfo::machineHostName()));
}

TEST(Security, BuiltInCodesComeFromSettings)
{
    // FreshSettings starts this test with no saved settings, so the built-in defaults show first.
    testsupport::FreshSettings settings;
    EXPECT_EQ(ServiceCode(), QStringLiteral("561460"));
    EXPECT_EQ(DefaultAdminLogin(), QStringLiteral("admin"));
    EXPECT_EQ(DefaultAdminPassword(), QStringLiteral("quilmore"));
    platform::SaveSetting(QStringLiteral("ServiceCode"), QStringLiteral("9911"));
    platform::SaveSetting(QStringLiteral("DefaultAdminLogin"), QStringLiteral("boss"));
    platform::SaveSetting(QStringLiteral("DefaultAdminPassword"), QStringLiteral("s3cret"));
    // Saved settings replace each default.
    EXPECT_EQ(ServiceCode(), QStringLiteral("9911"));
    EXPECT_EQ(DefaultAdminLogin(), QStringLiteral("boss"));
    EXPECT_EQ(DefaultAdminPassword(), QStringLiteral("s3cret"));
}

TEST_F(UsersTest, CheckLoginFindsTheUserWhosePasswordVerifies)
{
    // Ann and ann differ only in case and have different passwords, so the password decides which
    // row is found.
    const qlonglong ann = addUser(QStringLiteral("Ann"), QStringLiteral("Tulip"));
    const qlonglong ann2 = addUser(QStringLiteral("ann"), QStringLiteral("Rose"));
    const qlonglong quote = addUser(QStringLiteral("o'brien"), QStringLiteral("it's"));

    struct Case {
        const char *name, *password;
        LoginResult result;
        qlonglong id;
    };
    // ANN with tulip finds the first row, and padded ann with ROSE finds the second after
    // trimming. Quoted names and passwords are matched as plain text, so the sixth case finds no
    // row. A password of blanks or an empty name gives Blank.
    const Case cases[] = {
        {"ANN", "tulip", LoginResult::Accepted, ann},
        {"  ann ", " ROSE  ", LoginResult::Accepted, ann2},
        {"Ann", "Daisy", LoginResult::NoMatch, 0},
        {"Bob", "Tulip", LoginResult::NoMatch, 0},
        {"O'Brien", "IT'S", LoginResult::Accepted, quote},
        {"x' or '1'='1", "x' or '1'='1", LoginResult::NoMatch, 0},
        {"Ann", "   ", LoginResult::Blank, 0},
        {"", "Tulip", LoginResult::Blank, 0},
    };
    for (const Case &c : cases) {
        const LoginCheck check =
            CheckLogin(QString::fromUtf8(c.name), QString::fromUtf8(c.password), QStringLiteral("LAB1"));
        EXPECT_EQ(check.result, c.result) << c.name << " / " << c.password;
        if (c.result == LoginResult::Accepted) {
            EXPECT_EQ(check.user.ID, c.id) << c.name;
            // The user's values are found by a lower-case column name, so lookups on it ignore
            // case.
            EXPECT_EQ(check.user.value(QStringLiteral("login name")),
                      row(c.id).value(QStringLiteral("Login Name")));
            // The returned user carries the row's other columns too.
            EXPECT_EQ(check.user.value(QStringLiteral("Last Date Out")), QStringLiteral("01/02/2020"));
        }
    }
}

TEST_F(UsersTest, LoginNamesCompareWithoutCaseForEveryLetter)
{
    // Case folding covers letters beyond ASCII, such as ü and Δ, but U and Ü stay different
    // letters.
    const qlonglong id = addUser(QStringLiteral("j\u00FCrgen \u0394"), QStringLiteral("Pw"));
    const LoginCheck check = CheckLogin(QStringLiteral("J\u00DCRGEN \u03B4"), QStringLiteral("pw"), QStringLiteral("LAB1"));
    EXPECT_EQ(check.result, LoginResult::Accepted);
    EXPECT_EQ(check.user.ID, id);
    EXPECT_EQ(CheckLogin(QStringLiteral("JURGEN \u0394"), QStringLiteral("pw"), QStringLiteral("LAB1")).result,
              LoginResult::NoMatch);
}

TEST_F(UsersTest, AnUnknownNameTakesAsLongAsAWrongPassword)
{
    addUser(QStringLiteral("bob"), QStringLiteral("Rose"));
    // This first call is kept out of the timing, so one-time setup costs do not count.
    CheckLogin(QStringLiteral("nobody"), QStringLiteral("x"), QStringLiteral("LAB1")); // first use
    // The processor time of this thread, which other load on the machine
    // hardly changes.
    auto cpuNanoseconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    // Taking the fastest of three runs cuts the noise of any single one.
    auto fastest = [&](const char *name) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int k = 0; k < 3; ++k) {
            const qint64 start = cpuNanoseconds();
            EXPECT_EQ(CheckLogin(QLatin1String(name), QStringLiteral("wrong"), QStringLiteral("LAB1")).result,
                      LoginResult::NoMatch);
            best = std::min(best, cpuNanoseconds() - start);
        }
        return best;
    };
    const qint64 unknown = fastest("nobody"), known = fastest("bob");
    // An unknown name must cost more than half as much as a known name with a wrong password, so
    // the time taken does not show whether a name exists.
    EXPECT_GT(unknown, known / 2) << unknown << " ns against " << known << " ns";
}

TEST_F(UsersTest, CheckLoginRefusesAUserOnlineAtAnotherComputer)
{
    struct Case {
        QVariant online, computer;
        LoginResult result;
    };
    // Online at lab1 is this computer, LAB1, without case. FRONT-DESK and an empty name are other
    // computers. A null computer name, or online null or false, lets the login in.
    const Case cases[] = {
        {true, QStringLiteral("lab1"), LoginResult::Accepted}, // this computer, other case
        {true, QStringLiteral("FRONT-DESK"), LoginResult::OnlineElsewhere},
        {true, QStringLiteral(""), LoginResult::OnlineElsewhere},
        {true, QVariant(), LoginResult::Accepted},
        {QVariant(), QStringLiteral("FRONT-DESK"), LoginResult::Accepted},
        {false, QStringLiteral("FRONT-DESK"), LoginResult::Accepted},
    };
    int n = 0;
    for (const Case &c : cases) {
        // A new name for each case, user1 to user6, keeps the rows apart.
        const QString login = QStringLiteral("user%1").arg(++n);
        addUser(login, QStringLiteral("pass"), c.online, c.computer);
        EXPECT_EQ(CheckLogin(login, QStringLiteral("pass"), QStringLiteral("LAB1")).result, c.result) << n;
    }
}

TEST_F(UsersTest, LoginStampWritesItsFourColumnsAndAHostNameIsRecognisedAsStored)
{
    const qlonglong id = addUser(QStringLiteral("ann"), QStringLiteral("Tulip"));
    // A host name with characters the column cleans and longer than the column.
    const QString host = QStringLiteral("lab:pc/") + QString(300, QLatin1Char('x'));

    LoginCheck check = CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), host);
    ASSERT_EQ(check.result, LoginResult::Accepted);
    const QVariant hash = row(id).value(QStringLiteral("Password"));
    QString error;
    // StampLogin reports failure through its return value and the optional error text.
    ASSERT_TRUE(StampLogin(check.user, host, Afternoon, &error)) << error.toStdString();

    QVariantMap stored = row(id);
    EXPECT_EQ(stored.value(QStringLiteral("Last Date In")), QStringLiteral("03/05/2024"));
    EXPECT_EQ(stored.value(QStringLiteral("Last Time In")), QStringLiteral("03:07 PM"));
    EXPECT_EQ(stored.value(QStringLiteral("OnLine Now")), true);
    const QString storedHost = stored.value(QStringLiteral("Computer Name")).toString();
    // Colon and slash became hyphens, and the text was cut to 255 characters.
    EXPECT_EQ(storedHost, (QStringLiteral("lab-pc-") + QString(300, QLatin1Char('x'))).left(255));
    EXPECT_EQ(stored.value(QStringLiteral("Last Date Out")), QStringLiteral("01/02/2020"));
    // The stamp leaves Last Date Out and the password hash alone.
    EXPECT_EQ(stored.value(QStringLiteral("Password")), hash);
    // The in-memory user gets the stored, cleaned host name.
    EXPECT_EQ(check.user.value(QStringLiteral("Computer Name")), storedHost);
    EXPECT_EQ(check.user.value(QStringLiteral("OnLine Now")), true);

    // Online now: the same host gets in again, another does not.
    EXPECT_EQ(CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), host.toUpper()).result,
              LoginResult::Accepted);
    // The upper-cased host above still got in, while lab:pc cleans to a different name and counts
    // as another computer.
    EXPECT_EQ(CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), QStringLiteral("lab:pc")).result,
              LoginResult::OnlineElsewhere);
}

TEST_F(UsersTest, LogoutStampAndTheMainWindowsClosing)
{
    const qlonglong id = addUser(QStringLiteral("ann"), QStringLiteral("Tulip"));
    LoginCheck check = CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), QStringLiteral("LAB1"));
    ASSERT_TRUE(StampLogin(check.user, QStringLiteral("LAB1"), Afternoon));
    app::LoggedInUserRs = check.user;

    // Not logged in: nothing is stamped, the user is forgotten.
    app::LoggedIn = false;
    // With LoggedIn false the user is forgotten, but the row stays marked online.
    EXPECT_TRUE(LogOutLoggedInUser(JustAfterMidnight));
    EXPECT_FALSE(app::LoggedInUserRs);
    EXPECT_EQ(row(id).value(QStringLiteral("OnLine Now")), true);

    app::LoggedIn = true;
    app::LoggedInUserRs = check.user;
    EXPECT_TRUE(LogOutLoggedInUser(JustAfterMidnight));
    EXPECT_FALSE(app::LoggedInUserRs);
    const QVariantMap stored = row(id);
    EXPECT_EQ(stored.value(QStringLiteral("Last Date Out")), QStringLiteral("12/31/2025"));
    // The logout time is written with a blank where the login stamp has a colon.
    EXPECT_EQ(stored.value(QStringLiteral("Last Time Out")), QStringLiteral("12 04 AM"));
    EXPECT_EQ(stored.value(QStringLiteral("OnLine Now")), false);
    // The login columns and computer name are left as the login stamp wrote them.
    EXPECT_EQ(stored.value(QStringLiteral("Last Date In")), QStringLiteral("03/05/2024"));
    EXPECT_EQ(stored.value(QStringLiteral("Computer Name")), QStringLiteral("LAB1"));
}

TEST_F(UsersTest, WritesThatFailAreReportedAndChangeNothing)
{
    const qlonglong id = addUser(QStringLiteral("ann"), QStringLiteral("Tulip"));
    LoginCheck check = CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), QStringLiteral("LAB1"));
    // From here, writes to the user table abort with the text Users is locked.
    lockUsers();
    const QVariantMap before = row(id);
    QString error;
    EXPECT_FALSE(StampLogin(check.user, QStringLiteral("LAB1"), Afternoon, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Users is locked"))) << error.toStdString();
    EXPECT_FALSE(StampLogout(check.user, Afternoon, &error));
    EXPECT_FALSE(StorePassword(check.user, QStringLiteral("Violet"), &error));
    // None of the three failed writes changed the row, and the in-memory hash was not replaced.
    EXPECT_EQ(row(id), before);
    EXPECT_EQ(check.user.value(QStringLiteral("Password")), before.value(QStringLiteral("Password")));

    // A user whose row is gone.
    app::LoggedInUser gone;
    // ID 999 has no row, so the logout stamp fails with a message.
    gone.ID = 999;
    EXPECT_FALSE(StampLogout(gone, Afternoon, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(UsersTest, ALoginQueryThatCannotRunFails)
{
    addUser(QStringLiteral("ann"), QStringLiteral("Tulip"));
    // A non-negative result shows the drop ran.
    ASSERT_GE(db::Execute(QStringLiteral("drop table [Users]")), 0);
    const LoginCheck check =
        CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), QStringLiteral("LAB1"));
    // The lookup query fails, and CheckLogin returns QueryFailed with the error text rather than
    // NoMatch.
    EXPECT_EQ(check.result, LoginResult::QueryFailed);
    EXPECT_FALSE(check.error.isEmpty());
}

TEST_F(UsersTest, StorePasswordWritesOnlyTheNewHash)
{
    const qlonglong id = addUser(QStringLiteral("ann"), QStringLiteral("Tulip"));
    LoginCheck check = CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), QStringLiteral("LAB1"));
    QVariantMap before = row(id);
    // The semicolon is stored as part of the password.
    ASSERT_TRUE(StorePassword(check.user, QStringLiteral("Vio;let")));

    QVariantMap after = row(id);
    const QString hash = after.value(QStringLiteral("Password")).toString();
    EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(hash.contains(QStringLiteral("vio"), Qt::CaseInsensitive));
    EXPECT_EQ(check.user.value(QStringLiteral("Password")), hash);
    EXPECT_TRUE(IsUserPassword(check.user, QStringLiteral("VIO;LET")));
    EXPECT_FALSE(IsUserPassword(check.user, QStringLiteral("Tulip")));
    // With Password removed the rows are equal, so no other column changed.
    after.remove(QStringLiteral("Password"));
    before.remove(QStringLiteral("Password"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(CheckLogin(QStringLiteral("ann"), QStringLiteral("vio;let"), QStringLiteral("LAB1")).result,
              LoginResult::Accepted);
    EXPECT_EQ(CheckLogin(QStringLiteral("ann"), QStringLiteral("vio-let"), QStringLiteral("LAB1")).result,
              LoginResult::NoMatch);
}

TEST_F(UsersTest, LogOutAllUsersCreatesTheAdministratorOnAnEmptyTable)
{
    // A user is set so the test can see LogOutAllUsers clear it.
    app::LoggedInUserRs = app::LoggedInUser{};
    EXPECT_TRUE(LogOutAllUsers(Afternoon));
    EXPECT_FALSE(app::LoggedInUserRs);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Process Completed"));
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("All users appear to have been successful logging out of the database.\n\n"
                             "Click the OK button to return to the login menu."));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::None);

    ASSERT_EQ(userCount(), 1);
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [Users]"));
    const QVariantMap admin = row(rs.value(QStringLiteral("ID")).toLongLong());
    // These are the administrator's columns after stamping at Afternoon. Values are compared as
    // text, so null and empty match; that is why Photo is checked for null on its own below.
    const QVariantMap expected{
        {QStringLiteral("Employee ID"), QStringLiteral("1")},
        {QStringLiteral("Employee Name"), QStringLiteral("Administrator")},
        {QStringLiteral("Login Name"), QStringLiteral("admin")},
        {QStringLiteral("Computer Name"), QStringLiteral("")},
        {QStringLiteral("Security"), QStringLiteral("11111111111111")},
        {QStringLiteral("OnLine Now"), false},
        {QStringLiteral("User Expire Days"), 0},
        {QStringLiteral("Password Expire Days"), 0},
        {QStringLiteral("Notes"), QStringLiteral("")},
        {QStringLiteral("Start Date"), QStringLiteral("03/05/2024")},
        {QStringLiteral("Last Password Change Date"), QVariant()},
        {QStringLiteral("Last Password"), QStringLiteral("")},
        {QStringLiteral("Last Date In"), QStringLiteral("")},
        {QStringLiteral("Last Time In"), QStringLiteral("")},
        {QStringLiteral("Last Date Out"), QStringLiteral("03/05/2024")},
        {QStringLiteral("Last Time Out"), QStringLiteral("03:07 PM")},
        {QStringLiteral("Photo"), QVariant()},
        {QStringLiteral("Extra Data"), QStringLiteral("")},
    };
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        EXPECT_EQ(admin.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_FALSE(admin.value(QStringLiteral("Photo")).isValid());
    // The default password verifies against the stored hash.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("quilmore"), admin.value(QStringLiteral("Password"))));

    EXPECT_EQ(CheckLogin(QStringLiteral("admin"), QStringLiteral("quilmore"), QStringLiteral("LAB1")).result,
              LoginResult::Accepted);
    // Once only: the table has a row now.
    EXPECT_TRUE(LogOutAllUsers(Afternoon));
    EXPECT_EQ(userCount(), 1);
}

TEST_F(UsersTest, LogOutAllUsersStampsEveryRowAndAddsNoAdministrator)
{
    const qlonglong online =
        addUser(QStringLiteral("ann"), QStringLiteral("Tulip"), true, QStringLiteral("PC1"));
    const qlonglong offline = addUser(QStringLiteral("bob"), QStringLiteral("Rose"), false, QVariant());
    // Gives every row login stamps so the test can check that logging all out leaves them.
    db::Execute(
        QStringLiteral("update [Users] set [Last Date In] = '02/02/2022', [Last Time In] = '08:00 AM'"));

    EXPECT_TRUE(LogOutAllUsers(Afternoon));
    EXPECT_EQ(userCount(), 2);
    for (qlonglong id : {online, offline}) {
        const QVariantMap stored = row(id);
        EXPECT_EQ(stored.value(QStringLiteral("OnLine Now")), false);
        EXPECT_EQ(stored.value(QStringLiteral("Last Date Out")), QStringLiteral("03/05/2024"));
        EXPECT_EQ(stored.value(QStringLiteral("Last Time Out")), QStringLiteral("03:07 PM"));
        EXPECT_EQ(stored.value(QStringLiteral("Last Date In")), QStringLiteral("02/02/2022"));
        EXPECT_EQ(stored.value(QStringLiteral("Last Time In")), QStringLiteral("08:00 AM"));
    }
    // The computer name stays even though the user is now offline.
    EXPECT_EQ(row(online).value(QStringLiteral("Computer Name")), QStringLiteral("PC1"));
}

TEST_F(UsersTest, LogOutAllUsersReportsAFailureInsteadOfSuccess)
{
    addUser(QStringLiteral("ann"), QStringLiteral("Tulip"), true, QStringLiteral("PC1"));
    lockUsers();
    // A locked table makes the call return false with a critical prompt quoting the error, not the
    // completion message.
    EXPECT_FALSE(LogOutAllUsers(Afternoon));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Log Out All Users"));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
    EXPECT_TRUE(prompt->shown[0].text.contains(QStringLiteral("Users is locked")));

    // An empty table whose rows cannot be written keeps no administrator.
    db::Execute(QStringLiteral("drop trigger lock_users"));
    db::Execute(QStringLiteral("delete from [Users]"));
    db::Execute(QStringLiteral("create trigger lock_users before update on [Users] "
                               "begin select raise(abort, 'Users is locked'); end"));
    db::Execute(QStringLiteral("drop trigger lock_new_users"));
    EXPECT_FALSE(LogOutAllUsers(Afternoon));
    EXPECT_EQ(userCount(), 0);

    // With the table gone, the call fails and reports under the same title.
    ASSERT_GE(db::Execute(QStringLiteral("drop table [Users]")), 0);
    EXPECT_FALSE(LogOutAllUsers(Afternoon));
    EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Log Out All Users"));
}
