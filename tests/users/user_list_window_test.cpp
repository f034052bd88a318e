/*
 * Drives frmAdministrator, the list of authorized users, through its real widgets. It covers the
 * grid over UserListRs, the Combo1 field choice and the Searchtxt box, header-click sorting,
 * Delete with its confirmation and the Alt+A shortcut that opens user details.
 * frmAdministrator::showUserDetails is replaced either by a counting lambda or by the real
 * frmUserDetails, and each test resets it to nullptr at its end. Answers queued on the fixture's
 * prompt are used in the order the deletes ask.
 */
#include "users/frm_administrator.h"
#include "users_fixture.h"

#include "platform/modal.h"
#include "users/frm_user_details.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>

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
    // Password stays in the recordset, but its grid column is hidden.
    EXPECT_TRUE(window.DataGrid1->isColumnHidden(password));
    EXPECT_EQ(window.DataGrid1->model()->headerData(18, Qt::Horizontal).toString(), QStringLiteral("Extra Data"));
    // Returns the caption of the first visible column narrower than its size hint, or an empty
    // string when every caption fits.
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
    // Return in the search box runs the search. Text of only spaces is refused with a message and
    // the three rows stay.
    QTest::keyClick(window.Searchtxt, Qt::Key_Return);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Insufficient Search Data"));
    EXPECT_EQ(window.DataGrid1->model()->rowCount(), 3);
    window.Combo1->setCurrentIndex(2); // "Login Name"
    window.Searchtxt->setText(QStringLiteral("ad"));
    QTest::keyClick(window.Searchtxt, Qt::Key_Return);
    // Searching ad in Login Name leaves adam and admin.
    EXPECT_EQ(window.GridCaption->text(), QStringLiteral("2 Items Listed"));
    EXPECT_EQ(captionsFit(), QString()); // also after listing again

    // The handler is called with the Photo column index directly and reports Sort Error.
    window.DataGrid1_HeadClick(window.UserListRs.fieldIndex(QStringLiteral("Photo")));
    EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Sort Error"));

    // The own row in another case is refused; another row goes on Yes only.
    window.Command1_Click();
    // Command1 lists everything again, back to three rows.
    EXPECT_EQ(window.GridCaption->text(), QStringLiteral("3 Items Listed"));
    // Finds a row by its login name in the current recordset, or -1 if it is absent.
    auto rowOf = [&](const char *login) {
        for (int r = 0; r < window.UserListRs.recordCount(); ++r)
            if (window.UserListRs.textAt(r, window.UserListRs.fieldIndex(QStringLiteral("Login Name"))) ==
                QLatin1String(login))
                return r;
        return -1;
    };
    window.DataGrid1->setCurrentIndex(window.DataGrid1->model()->index(rowOf("Keeper"), 1));
    // The own row is recognised even though the logged-in record holds keeper in lower case.
    QTest::keyClick(window.DataGrid1, Qt::Key_Delete);
    EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Unable to Delete"));
    // No and Cancel keep adam; only Yes deletes it, and only once.
    for (platform::Answer answer : {platform::Answer::No, platform::Answer::Cancel, platform::Answer::Yes}) {
        prompt->answers.push_back(answer);
        window.DataGrid1->setCurrentIndex(window.DataGrid1->model()->index(rowOf("adam"), 1));
        QTest::keyClick(window.DataGrid1, Qt::Key_Delete);
    }
    EXPECT_EQ(userCount(), 2);
    EXPECT_EQ(window.DataGrid1->model()->rowCount(), 2);
    // The grid loses the row, but the caption keeps its earlier count of three.
    EXPECT_EQ(window.GridCaption->text(), QStringLiteral("3 Items Listed"));

    // Alt alone adds; with Shift or Ctrl it does nothing.
    window.Form_KeyUp(Qt::Key_A, Qt::AltModifier | Qt::ShiftModifier);
    window.Form_KeyUp(Qt::Key_A, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(details, 0);
    window.Form_KeyUp(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(details, 1);
    // Adding sets CurrentRecordId to -1. A double click sets it to the current row's first column.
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
    // Alt+A in the search box opens the details once, and the letter is not typed into the box.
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
    // With Command4 focused the shortcut still reaches the window.
    QTest::keyClick(window.Command4, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(details, 3);
    frmAdministrator::showUserDetails = nullptr;
}

// The search box's text is the user's after a command: what is typed next
// goes on after it, whatever window the command showed meanwhile.
TEST_F(UserListWindow, TheSearchBoxTakesTheNextKeysAfterItsText)
{
    addUser(QStringLiteral("ann"), QStringLiteral("abcd"));
    // Shows a window and waits for it to become active, returning whether it did.
    const auto showActive = [](QWidget *window) {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };
    int details = 0;
    frmAdministrator::showUserDetails = [](QWidget *parent) { frmUserDetails::ShowUserDetails(parent); };
    // The user details have the keyboard until the user cancels them.
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto *window = qobject_cast<frmUserDetails *>(&dialog);
        // Any other dialog is refused at once.
        if (!window)
            return static_cast<int>(QDialog::Rejected);
        ++details;
        EXPECT_TRUE(showActive(window));
        QTest::mouseClick(window->cmdCancel, Qt::LeftButton);
        return window->result();
    });
    // Each road is something that takes the keyboard away from the list, paired with the number of
    // detail openings it should cause.
    const struct {
        const char *name;
        std::function<void(frmAdministrator &)> keys;
        int details;
    } roads[] = {
        {"Alt+A, the user details cancelled",
         [](frmAdministrator &w) { QTest::keyClick(w.windowHandle(), Qt::Key_A, Qt::AltModifier); }, 1},
        {"another window in front for a while",
         [&](frmAdministrator &) {
             // A plain widget takes activation and is destroyed when the lambda returns.
             QWidget other;
             EXPECT_TRUE(showActive(&other));
         },
         0},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        details = 0;
        frmAdministrator window;
        ASSERT_TRUE(showActive(&window));
        // Clicks into the search box, then types through the window handle so the keys go wherever
        // focus is.
        QTest::mouseClick(window.Searchtxt, Qt::LeftButton);
        for (const Qt::Key k : {Qt::Key_A, Qt::Key_N})
            QTest::keyClick(window.windowHandle(), k);
        ASSERT_EQ(window.Searchtxt->text(), QStringLiteral("an"));

        road.keys(window);
        QApplication::processEvents();
        // The platform gives the keyboard back to the window once the other is gone.
        if (!window.isActiveWindow()) {
            EXPECT_TRUE(showActive(&window));
        }

        EXPECT_EQ(details, road.details);
        // Focus is back in the search box, and the next N goes after its text to make ann instead
        // of replacing a selection.
        EXPECT_EQ(QApplication::focusWidget(), window.Searchtxt);
        QTest::keyClick(window.windowHandle(), Qt::Key_N);
        EXPECT_EQ(window.Searchtxt->text().toStdString(), "ann");
    }
    frmAdministrator::showUserDetails = nullptr;
}
