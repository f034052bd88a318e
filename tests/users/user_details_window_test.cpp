/*
 * Runs frmUserDetails as a shown window and drives it with QTest keys and mouse clicks, checking
 * the boxes, the focus, the prompts raised and what reaches the Users table. The fixture's prompt
 * object records each message and file request and supplies queued file names. When the form is
 * opened from frmAdministrator, the ScopedDialogRunner lambda receives the dialog, plays the user
 * inside it and returns the value standing for the dialog's result. app::LoggedInUserRs and
 * app::CurrentRecordId are set before a window is built, since they pick the own row and the
 * record that opens.
 */
#include "users/frm_administrator.h"
#include "users/frm_user_details.h"
#include "users/user_session.h"
#include "users_fixture.h"

#include "platform/modal.h"
#include "support/test_support.h"
#include "support/window_click.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace box = users::box;

// Helpers that move focus and send keys the way a user would, so the window's own focus and key
// handlers run.
class UserDetailsWindow : public UsersTest
{
protected:
    // Waits until the window system reports the window active, so key clicks sent through its
    // window handle reach the focused box.
    static void showActive(QWidget &window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Assumes each box is a QLineEdit. It focuses the box with a tab reason and lets events run so
    // any focus handler fires first, then selects all so the typed text replaces the old text.
    static void type(frmUserDetails &window, int index, const QString &text)
    {
        auto *line = static_cast<QLineEdit *>(window.txtFields[index]);
        line->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        line->selectAll();
        QTest::keyClicks(line, text);
    }
    // Sends the key to the window handle so it goes to whichever widget has focus, then flushes
    // events so the next check sees the effect.
    static void key(QWidget &window, Qt::Key k)
    {
        QTest::keyClick(window.windowHandle(), k);
        QApplication::processEvents();
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
};

TEST_F(UserDetailsWindow, AddNewFillUpdateListsTheUserWhoCanLogIn)
{
    const qlonglong admin = addUser(QStringLiteral("admin"), QStringLiteral("quilmore"));
    app::LoggedInUser user;
    user.ID = admin;
    app::LoggedInUserRs = user;
    // Add New opens the details through this hook, and the real ShowUserDetails brings the dialog
    // to the runner below.
    frmAdministrator::showUserDetails = [](QWidget *parent) { frmUserDetails::ShowUserDetails(parent); };
    int shown = 0;
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &window = dynamic_cast<frmUserDetails &>(dialog);
        ++shown;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("User Detail"));
        // Opened from the list, the form shows Update, hides Close and hides the Security box.
        EXPECT_TRUE(window.cmdUpdate->isVisibleTo(&window));
        EXPECT_FALSE(window.cmdClose->isVisibleTo(&window));
        EXPECT_FALSE(window.txtFields[box::Security]->isVisibleTo(&window));
        showActive(window);
        EXPECT_EQ(focused(), window.txtFields[box::EmployeeId]);
        QTest::keyClicks(window.txtFields[box::EmployeeId], QStringLiteral("E12"));
        key(window, Qt::Key_Return); // Enter moves on and stamps the start date
        EXPECT_EQ(focused(), window.txtFields[box::EmployeeName]);
        // The box shows the stored start date through ShowAsDate formatting.
        EXPECT_EQ(window.boxText(box::StartDate), users::ShowAsDate(window.detail().value(QStringLiteral("Start Date")).toString()));
        EXPECT_FALSE(window.boxText(box::StartDate).isEmpty());
        // Leaving the name empty is refused; the focus stays.
        key(window, Qt::Key_Tab);
        // The refusal is an Empty field prompt.
        EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Empty field"));
        EXPECT_EQ(focused(), window.txtFields[box::EmployeeName]);
        type(window, box::EmployeeName, QStringLiteral("Nina Roe"));
        type(window, box::LoginName, QStringLiteral("nina"));
        type(window, box::Password, QStringLiteral("  ab "));
        QTest::mouseClick(window.cmdUpdate, Qt::LeftButton); // refused by the password check
        QApplication::processEvents();
        EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Invalid Password"));
        // After the refusal, focus is back on the password box and the only row is still the
        // admin's.
        EXPECT_EQ(focused(), window.txtFields[box::Password]);
        EXPECT_EQ(userCount(), 1);
        type(window, box::Password, QStringLiteral("abcd"));
        QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
        QApplication::processEvents();
        // The runner returns the result that Update set on the dialog.
        return dialog.result();
    });

    frmAdministrator list;
    list.Command3_Click(); // "Add New"
    // After the dialog the list is reloaded: two users are counted, and only the two refusal
    // prompts were shown, so the save itself raised none.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(list.GridCaption->text(), QStringLiteral("2 Items Listed"));
    EXPECT_EQ(prompt->shown.size(), 2u);
    const int login = list.UserListRs.fieldIndex(QStringLiteral("Login Name"));
    QStringList listed;
    for (int r = 0; r < list.UserListRs.recordCount(); ++r)
        listed << list.UserListRs.textAt(r, login);
    EXPECT_TRUE(listed.contains(QStringLiteral("nina")));
    // The login works with the name as typed and the password in upper case.
    EXPECT_EQ(mod_Security::CheckLogin(QStringLiteral("nina"), QStringLiteral("ABCD"), QStringLiteral("LAB")).result,
              mod_Security::LoginResult::Accepted);
    // The hook is reset so later tests do not reach this lambda.
    frmAdministrator::showUserDetails = nullptr;
}

TEST_F(UserDetailsWindow, CancelStoresNothingButTheOwnPhotoAndEscKeepsItOpen)
{
    const qlonglong own = addUser(QStringLiteral("ann"), QStringLiteral("tulip"));
    app::LoggedInUser user;
    user.ID = own;
    app::LoggedInUserRs = user;
    // A small PNG image is saved under a .jpg name; the window still shows it and stores its bytes
    // as read.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    testsupport::TempAppFolder folder;
    const QString picture = testsupport::writeFile(folder.file(QStringLiteral("me.jpg")), png);
    // Snapshot of the row, compared after Cancel.
    const QVariantMap before = row(own);

    // The window opens the record named by CurrentRecordId when it is constructed.
    app::CurrentRecordId = QString::number(own);
    frmUserDetails window;
    showActive(window);
    EXPECT_EQ(window.boxText(box::LoginName), QStringLiteral("ann"));
    EXPECT_EQ(window.boxText(box::Password), QString());
    type(window, box::EmployeeName, QStringLiteral("Changed"));

    // The photo: the chooser's filters, then the own row stored at once.
    prompt->files.push_back(picture);
    // Command1 asks the prompt for a file and takes the queued name.
    QTest::mouseClick(window.Command1, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(prompt->fileRequests.size(), 1u);
    // The request's selected filter is the Jpg entry.
    EXPECT_EQ(platform::fileFilters(prompt->fileRequests[0]).value(prompt->fileRequests[0].filterIndex),
              QStringLiteral("Jpg Files (*.jpg)"));
    EXPECT_FALSE(window.Image1->pixmap().isNull());
    // The own photo is stored at once, byte for byte.
    EXPECT_EQ(row(own).value(QStringLiteral("Photo")).toByteArray(), png);
    // An unreadable file keeps the photo.
    prompt->files.push_back(folder.file(QStringLiteral("missing.gif")));
    window.Command1_Click();
    // One message reports the missing file, and the shown picture stays.
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_FALSE(window.Image1->pixmap().isNull());

    // Escape leaves the dialog open; only Cancel closes it, and it rejects.
    key(window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(window.cmdCancel, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    // Apart from the photo the row is exactly as before, so the typed name change was not written.
    QVariantMap after = row(own);
    EXPECT_EQ(after.take(QStringLiteral("Photo")).toByteArray(), png);
    after.insert(QStringLiteral("Photo"), before.value(QStringLiteral("Photo")));
    EXPECT_EQ(after, before);

    // Shown again: the stored photo; ten bytes or fewer show nothing.
    frmUserDetails again;
    // A new window for the same CurrentRecordId loads the stored photo.
    EXPECT_FALSE(again.Image1->pixmap().isNull());
    // Storing only the first ten bytes makes the next window show no picture.
    db::Execute(QStringLiteral("update [Users] set [Photo] = ? where [ID] = ?"), {png.left(10), own});
    frmUserDetails tiny;
    EXPECT_TRUE(tiny.Image1->pixmap().isNull());
}

TEST_F(UserDetailsWindow, AFailedUpdateKeepsTheWindowOpenWithItsChanges)
{
    const qlonglong id = addUser(QStringLiteral("bob"), QStringLiteral("tulip"));
    app::CurrentRecordId = QString::number(id);
    frmUserDetails window;
    showActive(window);
    type(window, box::EmployeeId, QStringLiteral("B-1"));
    // lockUsers makes writes to Users fail until the lock_users trigger is dropped below.
    lockUsers();
    QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(prompt->shown.size(), 1u);
    // The database's error text reaches the message, and the window stays open with the typed ID.
    EXPECT_TRUE(prompt->shown[0].text.contains(QStringLiteral("Users is locked")));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.boxText(box::EmployeeId), QStringLiteral("B-1"));

    // With the trigger gone the same Update succeeds and accepts the dialog. The stored hash still
    // matches tulip because the password box was left empty.
    db::Execute(QStringLiteral("drop trigger lock_users"));
    QTest::mouseClick(window.cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(row(id).value(QStringLiteral("Employee ID")).toString(), QStringLiteral("B-1"));
    EXPECT_TRUE(mod_Security::VerifyPassword(QStringLiteral("tulip"), row(id).value(QStringLiteral("Password"))));
}

// Under a window system the release of the refused Update is lost behind the
// message: once the password is mended, the next Update acts.
TEST_F(UserDetailsWindow, UpdateAfterARefusedPasswordActs)
{
    // An id of -1 makes the window start on a new record.
    app::CurrentRecordId = QStringLiteral("-1");
    frmUserDetails window;
    showActive(window);
    type(window, box::EmployeeId, QStringLiteral("E12"));
    type(window, box::EmployeeName, QStringLiteral("Nina Roe"));
    type(window, box::LoginName, QStringLiteral("nina"));
    type(window, box::Password, QStringLiteral("ab"));
    // windowClick clicks through the window system and returns the texts of the messages raised,
    // which are collected while ModalMessages is in scope.
    testsupport::ModalMessages modal;
    EXPECT_EQ(testsupport::windowClick(window.cmdUpdate),
              QStringList{QStringLiteral("The password must be at least 4 characters long!")});
    EXPECT_EQ(window.focusWidget(), window.txtFields[box::Password]);
    EXPECT_EQ(userCount(), 0);
    // Adding cd to the kept ab makes four characters, enough for the check.
    QTest::keyClicks(window.txtFields[box::Password], QStringLiteral("cd"));
    // No message this time: the row is written and the dialog is accepted.
    EXPECT_EQ(testsupport::windowClick(window.cmdUpdate), QStringList());
    EXPECT_EQ(userCount(), 1);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(UserDetailsWindow, UpdateOfANewUserWithoutAPasswordIsRefused)
{
    app::CurrentRecordId = QStringLiteral("-1");
    frmUserDetails window;
    // Calling the handler on a window never shown still runs the password check. An empty password
    // on a new record fails it.
    window.cmdUpdate_Click();
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("The password must be at least 4 characters long!"));
    // Focus is set on the password box even without the window being shown.
    EXPECT_EQ(window.focusWidget(), window.txtFields[box::Password]);
    EXPECT_EQ(userCount(), 0);
}
