#include "users/frm_administrator.h"
#include "users_fixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using UserListWindow = UsersTest;

TEST_F(UserListWindow, ListsSearchesSortsAndGuardsTheDeletion)
{
    const qlonglong own = addUser(QStringLiteral("Keeper"), QStringLiteral("abcd"));
    addUser(QStringLiteral("adam"), QStringLiteral("abcd"));
    addUser(QStringLiteral("admin"), QStringLiteral("abcd"));
    app::LoggedInUser user;
    user.ID = own;
    user.setValue(QStringLiteral("Login Name"), QStringLiteral("keeper"));
    app::LoggedInUserRs = user;
    int details = 0;
    frmAdministrator::showUserDetails = [&](QWidget *) { ++details; };

    frmAdministrator window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Authorized Users"));
    EXPECT_EQ(window.Combo1->currentText(), QStringLiteral("Employee Name"));
    EXPECT_EQ(window.GridCaption->text(), QStringLiteral("3 Items Listed"));
    const int password = window.UserListRs.fieldIndex(QStringLiteral("Password"));
    EXPECT_TRUE(window.DataGrid1->isColumnHidden(password));
    EXPECT_EQ(window.DataGrid1->model()->headerData(18, Qt::Horizontal).toString(), QStringLiteral("Extra Data"));
    const auto captionsFit = [&window] {
        const QHeaderView *header = window.DataGrid1->horizontalHeader();
        for (int i = 0; i < header->count(); ++i) {
            if (!header->isSectionHidden(i) && header->sectionSize(i) < header->sectionSizeHint(i))
                return header->model()->headerData(i, Qt::Horizontal).toString();
        }
        return QString();
    };
    EXPECT_EQ(captionsFit(), QString()); // "User Expire Days" whole, not clipped

    // A blank search: the message, the list unchanged.
    window.Searchtxt->setText(QStringLiteral("   "));
    QTest::keyClick(window.Searchtxt, Qt::Key_Return);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Insufficient Search Data"));
    EXPECT_EQ(window.DataGrid1->model()->rowCount(), 3);
    window.Combo1->setCurrentIndex(2); // "Login Name"
    window.Searchtxt->setText(QStringLiteral("ad"));
    QTest::keyClick(window.Searchtxt, Qt::Key_Return);
    EXPECT_EQ(window.GridCaption->text(), QStringLiteral("2 Items Listed"));
    EXPECT_EQ(captionsFit(), QString()); // also after listing again

    window.DataGrid1_HeadClick(window.UserListRs.fieldIndex(QStringLiteral("Photo")));
    EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Sort Error"));

    // The own row in another case is refused; another row goes on Yes only.
    window.Command1_Click();
    EXPECT_EQ(window.GridCaption->text(), QStringLiteral("3 Items Listed"));
    auto rowOf = [&](const char *login) {
        for (int r = 0; r < window.UserListRs.recordCount(); ++r)
            if (window.UserListRs.textAt(r, window.UserListRs.fieldIndex(QStringLiteral("Login Name"))) ==
                QLatin1String(login))
                return r;
        return -1;
    };
    window.DataGrid1->setCurrentIndex(window.DataGrid1->model()->index(rowOf("Keeper"), 1));
    QTest::keyClick(window.DataGrid1, Qt::Key_Delete);
    EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Unable to Delete"));
    for (platform::Answer answer : {platform::Answer::No, platform::Answer::Cancel, platform::Answer::Yes}) {
        prompt->answers.push_back(answer);
        window.DataGrid1->setCurrentIndex(window.DataGrid1->model()->index(rowOf("adam"), 1));
        QTest::keyClick(window.DataGrid1, Qt::Key_Delete);
    }
    EXPECT_EQ(userCount(), 2);
    EXPECT_EQ(window.DataGrid1->model()->rowCount(), 2);
    EXPECT_EQ(window.GridCaption->text(), QStringLiteral("3 Items Listed"));

    // Alt alone adds; with Shift or Ctrl it does nothing.
    window.Form_KeyUp(Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
    window.Form_KeyUp(Qt::Key_A, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(details, 0);
    window.Form_KeyUp(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(details, 1);
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
    window.DataGrid1->setCurrentIndex(window.DataGrid1->model()->index(0, 1));
    window.DataGrid1_DblClick();
    EXPECT_EQ(details, 2);
    EXPECT_EQ(app::CurrentRecordId, window.UserListRs.textAt(0, 0));
    frmAdministrator::showUserDetails = nullptr;
}

TEST_F(UserListWindow, AltShortcutFromTheSearchBoxRunsWithoutTypingItsLetter)
{
    int details = 0;
    frmAdministrator::showUserDetails = [&](QWidget *) { ++details; };
    frmAdministrator window;
    window.show();
    window.Searchtxt->setFocus();
    QTest::keyClick(window.Searchtxt, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(details, 1);
    EXPECT_EQ(window.Searchtxt->text(), QString());
    QTest::keyClick(window.Searchtxt, Qt::Key_B);
    EXPECT_EQ(window.Searchtxt->text(), QStringLiteral("b"));
    // Alt let go before the letter: the letter comes up without Alt.
    QTest::keyPress(window.Searchtxt, Qt::Key_A, Qt::AltModifier);
    QTest::keyRelease(window.Searchtxt, Qt::Key_Alt, Qt::NoModifier);
    QTest::keyRelease(window.Searchtxt, Qt::Key_A, Qt::NoModifier);
    EXPECT_EQ(details, 2);
    EXPECT_EQ(window.Searchtxt->text(), QStringLiteral("b"));
    // From a button, which passes its keys on to the window.
    window.Command4->setFocus();
    QTest::keyClick(window.Command4, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(details, 3);
    frmAdministrator::showUserDetails = nullptr;
}
