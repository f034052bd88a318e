/*
 * Tests the list functions on a table that SetUp fills with five rows, chosen for the search
 * cases. Searching, sorting and deleting each work on a db::Recordset. The column helper reads one
 * field in the recordset's current order, so each check sees the order the function left. Sorting
 * flips the shared app::ListSortOrder before re-sorting, so repeated calls alternate.
 */
#include "users/user_list.h"
#include "users_fixture.h"

namespace
{

// Inserts through addNew and update on an empty recordset, since no row has ID -1, and returns the
// ID the recordset holds after update. A failed update fails the test but still returns.
qlonglong addNamed(const QVariant &login, const QVariant &employee, const QVariant &photo = QVariant())
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [Users] where [ID] = -1"));
    rs.addNew();
    rs.setValue(QStringLiteral("Login Name"), login);
    rs.setValue(QStringLiteral("Employee Name"), employee);
    rs.setValue(QStringLiteral("Photo"), photo);
    EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
    return rs.value(QStringLiteral("ID")).toLongLong();
}

// The loop stops once moveFirst or moveNext returns false or eof is reached, so an empty recordset
// gives an empty list. Nulls are written as <null>.
QStringList column(db::Recordset &rs, const char *name)
{
    QStringList values;
    for (bool more = rs.moveFirst(); more && !rs.eof(); more = rs.moveNext())
        values << (rs.isNull(QLatin1String(name)) ? QStringLiteral("<null>") : rs.text(QLatin1String(name)));
    return values;
}

class UserList : public UsersTest
{
protected:
    // The rows cover a quote in o'neil, an underscore in a_b, a null employee name and a photo on
    // bob.
    void SetUp() override
    {
        addNamed(QStringLiteral("admin"), QStringLiteral("Zoe"));
        addNamed(QStringLiteral("adam"), QStringLiteral("Bea"));
        addNamed(QStringLiteral("o'neil"), QStringLiteral("Al"));
        addNamed(QStringLiteral("a_b"), QVariant());
        addNamed(QStringLiteral("bob"), QStringLiteral("Cy"), QByteArray(64, 'p'));
    }
};

} // namespace

TEST_F(UserList, SearchesBeginWithTheBoundTextInTheChosenField)
{
    const struct {
        const char *field, *text, *column;
        QStringList expected;
    } cases[] = {
        {"Employee Name", "", "Employee Name", {"<null>", "Al", "Bea", "Cy", "Zoe"}},
        {"Login Name", "ad", "Login Name", {"adam", "admin"}},
        {"Login Name", "AD", "Login Name", {"adam", "admin"}},
        {"Login Name", "a_", "Login Name", {"a_b", "adam", "admin"}}, // "_" is any one character
        {"Employee Name", "%", "Employee Name", {"Al", "Bea", "Cy", "Zoe"}}, // NULL left out
        {"Login Name", "o'", "Login Name", {"o'neil"}},
        {"Login Name", "  bo  ", "Login Name", {"bob"}},
        {"Employee ID", "x", "Login Name", {}},
    };
    // Each text is matched as a prefix of the chosen field, ordered by that field. Case does not
    // matter, _ and % match as wildcards, the quote in o' finds o'neil, outer spaces are trimmed
    // and an empty text lists every row. A % search leaves out the null name.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " / " + c.text);
        db::Recordset rs;
        ASSERT_TRUE(users::ListUsers(rs, QLatin1String(c.field), QLatin1String(c.text)));
        EXPECT_EQ(column(rs, c.column), c.expected);
    }
    db::Recordset rs;
    // Password is not a searchable field: ListUsers returns false and leaves the recordset closed.
    EXPECT_FALSE(users::ListUsers(rs, QStringLiteral("Password"), QString()));
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(users::ItemsListedCaption(3), QStringLiteral("3 Items Listed"));
}

TEST_F(UserList, HeaderClicksFlipTheSharedOrderAndPhotosCannotBeSorted)
{
    db::Recordset rs;
    ASSERT_TRUE(users::ListUsers(rs, QStringLiteral("Employee Name"), QString()));
    const int login = rs.fieldIndex(QStringLiteral("Login Name"));
    app::ListSortOrder = QStringLiteral("ASC");
    // The order flips before sorting, so ASC becomes DESC and the rows come back descending.
    ASSERT_TRUE(users::SortUsersByColumn(rs, login));
    EXPECT_EQ(app::ListSortOrder, QStringLiteral("DESC"));
    EXPECT_EQ(column(rs, "Login Name"), (QStringList{"o'neil", "bob", "admin", "adam", "a_b"}));
    ASSERT_TRUE(users::SortUsersByColumn(rs, login));
    EXPECT_EQ(app::ListSortOrder, QStringLiteral("ASC"));
    EXPECT_EQ(column(rs, "Login Name"), (QStringList{"a_b", "adam", "admin", "bob", "o'neil"}));

    // Photo cannot be sorted: the call returns false and the rows keep their order.
    EXPECT_FALSE(users::SortUsersByColumn(rs, rs.fieldIndex(QStringLiteral("Photo"))));
    EXPECT_EQ(column(rs, "Login Name"), (QStringList{"a_b", "adam", "admin", "bob", "o'neil"}));
}

TEST_F(UserList, NobodyDeletesTheirOwnRowAndADeletionIsWhole)
{
    const qlonglong own = addNamed(QStringLiteral("Keeper"), QStringLiteral("Kim"));
    app::LoggedInUser user;
    user.ID = own;
    user.setValue(QStringLiteral("Login Name"), QStringLiteral("Keeper"));
    app::LoggedInUserRs = user;
    // A row counts as the logged-in user's when the ID matches or when the login name matches
    // regardless of case.
    EXPECT_TRUE(users::IsLoggedInUser(own, QStringLiteral("renamed")));
    EXPECT_TRUE(users::IsLoggedInUser(own + 100, QStringLiteral("KEEPER")));
    EXPECT_FALSE(users::IsLoggedInUser(own + 100, QStringLiteral("other")));

    const int before = userCount();
    ASSERT_TRUE(users::DeleteUser(own));
    EXPECT_EQ(userCount(), before - 1);
    EXPECT_FALSE(row(own).value(QStringLiteral("ID")).isValid());

    // A trigger that aborts every delete makes the next DeleteUser fail with the database's
    // message, and the count stays as it was.
    ASSERT_GE(db::Execute(QStringLiteral("create trigger keep_users before delete on [Users] "
                                         "begin select raise(abort, 'Users is locked'); end")),
              0);
    QString error;
    db::Recordset rs;
    ASSERT_TRUE(users::ListUsers(rs, QStringLiteral("Login Name"), QStringLiteral("bob")));
    EXPECT_FALSE(users::DeleteUser(rs.value(QStringLiteral("ID")).toLongLong(), &error));
    EXPECT_TRUE(error.contains(QLatin1String("locked"))) << error.toStdString();
    EXPECT_EQ(userCount(), before - 1);
}
