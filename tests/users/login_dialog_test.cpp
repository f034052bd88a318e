/*
 * Exercises the login dialog. An accepted login stamps the user's row and closes the dialog. Blank
 * entries, unknown logins, a user online elsewhere and a query that cannot run each count as a
 * failed attempt, and the third failure closes the dialog as rejected. Typing the service code in
 * both boxes instead offers to log every user out, which on an empty table creates the default
 * administrator. Further tests cover Enter key focus rules, the modal ShowLogin entry and the
 * label layout under a translation.
 */
#include "users/frm_get_password.h"
#include "users/lock_picture.h"
#include "users/security.h"
#include "users/user_session.h"
#include "users_fixture.h"

#include "base/mouse_pointer.h"
#include "platform/modal.h"
#include "platform/settings_store.h"
#include "base/translate.h"
#include "support/test_support.h"

#include <QApplication>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace mod_Security;

namespace
{

const QString Invalid = QStringLiteral("Invalid user login.");
// Must equal the dialog's message exactly, wording included.
const QString AlreadyIn = QStringLiteral(
    "Someone using this user ID shows to be still logged in.\n\n"
    "Multiple logins using the same user ID are not permitted. You should log out before you sign in at "
    "another "
    "location.\n\n"
    "If you feel this condition was caused by a power outage or improper shurdown, please contact technical "
    "support for assistance.");

// Fills both boxes without clicking anything, so each test chooses when to press OK.
void type(frmGetPassword &dialog, const QString &name, const QString &password)
{
    dialog.UserNametxt->setText(name);
    dialog.Passwordtxt->setText(password);
}

void pressEnter(QWidget *box)
{
    // sendEvent delivers at once, so the focus change is visible on the next line.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &enter);
}

} // namespace

class LoginDialog : public UsersTest
{
protected:
    // Set before each dialog is built so a test can see the dialog clear it.
    void SetUp() override { app::LoggedIn = true; }
};

TEST_F(LoginDialog, AnAcceptedLoginStampsTheRowAndCloses)
{
    // The user is marked online at this computer's name, which still lets a login from here in.
    const qlonglong id = addUser(QStringLiteral("Ann"), QStringLiteral("Tulip"), true, GetComputerName());
    frmGetPassword dialog;
    EXPECT_FALSE(app::LoggedIn);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("User Login - Vantrel"));
    // Case and outer blanks differ from the stored name and password and are ignored.
    type(dialog, QStringLiteral("  ANN"), QStringLiteral("tulip  "));
    dialog.Command1_Click();

    EXPECT_TRUE(prompt->shown.empty());
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The boxes keep what was typed; the check worked on copies.
    EXPECT_EQ(dialog.UserNametxt->text(), QStringLiteral("  ANN"));
    ASSERT_TRUE(app::LoggedInUserRs);
    EXPECT_EQ(app::LoggedInUserRs->ID, id);
    const QVariantMap stored = row(id);
    // The date written is today's stamp date.
    EXPECT_EQ(stored.value(QStringLiteral("Last Date In")), StampDate(QDateTime::currentDateTime()));
    // Twelve-hour time with two-digit hours from 01 to 12, for example 03:07 PM.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(0[1-9]|1[0-2]):[0-5][0-9] [AP]M$"))
                    .match(stored.value(QStringLiteral("Last Time In")).toString())
                    .hasMatch());
    EXPECT_EQ(stored.value(QStringLiteral("OnLine Now")), true);
    EXPECT_EQ(stored.value(QStringLiteral("Computer Name")), GetComputerName());
    // The in-memory user is updated along with the row.
    EXPECT_EQ(app::LoggedInUserRs->value(QStringLiteral("Last Time In")),
              stored.value(QStringLiteral("Last Time In")));
}

TEST_F(LoginDialog, EachKindOfFailureCountsAndTheThirdCloses)
{
    // Ann is online at FRONT-DESK, another computer, so her right password is still refused.
    addUser(QStringLiteral("ann"), QStringLiteral("Tulip"), true, QStringLiteral("FRONT-DESK"));
    addUser(QStringLiteral("bob"), QStringLiteral("Rose"));
    frmGetPassword dialog;

    // Blanks: counted, nothing shown.
    type(dialog, QStringLiteral("bob"), QStringLiteral("   "));
    // The password of blanks trims to empty.
    dialog.Command1_Click();
    EXPECT_EQ(dialog.FailedAttempts(), 1);
    EXPECT_TRUE(prompt->shown.empty());

    // No such name and password: the boxes keep their texts.
    type(dialog, QStringLiteral("bob"), QStringLiteral("Daisy"));
    dialog.Command1_Click();
    EXPECT_EQ(dialog.FailedAttempts(), 2);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, Invalid);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Verification Failure"));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
    // The boxes keep their text here, unlike after the online-elsewhere failure below.
    EXPECT_EQ(dialog.Passwordtxt->text(), QStringLiteral("Daisy"));
    EXPECT_EQ(dialog.result(), 0);

    // Online at another computer: both boxes emptied, and the third failure closes.
    type(dialog, QStringLiteral("ann"), QStringLiteral("tulip"));
    dialog.Command1_Click();
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[1].text, AlreadyIn);
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("User Already Logged In"));
    EXPECT_TRUE(dialog.UserNametxt->text().isEmpty());
    EXPECT_TRUE(dialog.Passwordtxt->text().isEmpty());
    EXPECT_EQ(dialog.FailedAttempts(), 3);
    // The third failure closes the dialog as rejected and leaves nobody logged in.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(app::LoggedIn);
    EXPECT_FALSE(app::LoggedInUserRs);
}

TEST_F(LoginDialog, TwoFailuresThenASuccessLogIn)
{
    addUser(QStringLiteral("bob"), QStringLiteral("Rose"));
    frmGetPassword dialog;
    // Two failures leave the dialog open, and a success on the third try still logs in.
    for (const char *password : {"x", "y"}) {
        type(dialog, QStringLiteral("bob"), QString::fromLatin1(password));
        dialog.Command1_Click();
    }
    type(dialog, QStringLiteral("bob"), QStringLiteral("rose"));
    dialog.Command1_Click();
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(LoginDialog, AQueryThatCannotRunCountsAsAFailure)
{
    // Without the table the login query cannot run. A system error prompt comes first, then the
    // usual invalid-login prompt, and the attempt counts.
    db::Execute(QStringLiteral("drop table [Users]"));
    frmGetPassword dialog;
    type(dialog, QStringLiteral("bob"), QStringLiteral("rose"));
    dialog.Command1_Click();
    EXPECT_EQ(dialog.FailedAttempts(), 1);
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_TRUE(prompt->shown[0].title.startsWith(QStringLiteral("System Error: ")));
    EXPECT_EQ(prompt->shown[1].text, Invalid);
}

TEST_F(LoginDialog, TheServicePathLogsEveryoneOutAndCreatesTheAdministrator)
{
    frmGetPassword dialog;
    // No: nothing changes but the emptied boxes.
    type(dialog, QStringLiteral("561460"), QStringLiteral("561460"));
    prompt->answers = {platform::Answer::No};
    dialog.Command1_Click();
    ASSERT_EQ(prompt->shown.size(), 1u);
    // The service code in both boxes raises the log-out confirmation with Yes, No and Cancel
    // instead of a login.
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Log Out All Users"));
    EXPECT_EQ(prompt->shown[0].text,
              QStringLiteral("You are about to log all users out of the database.\n\n"
                             "Before this can be done, all other users must exit this "
                             "software.\n\nAre you sure this is what you want to do?"));
    EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
    // Answering No empties both boxes and leaves the table as it was.
    EXPECT_TRUE(dialog.UserNametxt->text().isEmpty());
    EXPECT_TRUE(dialog.Passwordtxt->text().isEmpty());
    EXPECT_EQ(userCount(), 0);

    // Yes on an empty table: the administrator appears and can log in.
    type(dialog, QStringLiteral("561460"), QStringLiteral("561460"));
    prompt->answers = {platform::Answer::Yes};
    dialog.Command1_Click();
    // Yes adds two prompts to the one from No; the last reports completion.
    ASSERT_EQ(prompt->shown.size(), 3u);
    EXPECT_EQ(prompt->shown[2].title, QStringLiteral("Process Completed"));
    EXPECT_EQ(userCount(), 1);
    // The service path counts no failure, keeps the dialog open and logs nobody in.
    EXPECT_EQ(dialog.FailedAttempts(), 0);
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(app::LoggedIn);

    // With a blank around it the code is an ordinary (failed) login.
    type(dialog, QStringLiteral("561460 "), QStringLiteral("561460"));
    dialog.Command1_Click();
    EXPECT_EQ(prompt->shown.back().text, Invalid);
    // This is the first counted failure, since the service path counted none.
    EXPECT_EQ(dialog.FailedAttempts(), 1);

    // The created administrator logs in with the default name and password, case aside.
    type(dialog, QStringLiteral("Admin"), QStringLiteral("QUILMORE"));
    dialog.Command1_Click();
    EXPECT_TRUE(app::LoggedIn);
}

TEST_F(LoginDialog, TheServiceCodeIsASetting)
{
    // A stored ServiceCode replaces 561460. The old code becomes a failed login, and the new one
    // opens the confirmation without adding a failure.
    platform::SaveSetting(QStringLiteral("ServiceCode"), QStringLiteral("7788"));
    frmGetPassword dialog;
    type(dialog, QStringLiteral("561460"), QStringLiteral("561460"));
    dialog.Command1_Click();
    EXPECT_EQ(prompt->shown.back().text, Invalid);
    type(dialog, QStringLiteral("7788"), QStringLiteral("7788"));
    dialog.Command1_Click();
    EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Log Out All Users"));
    EXPECT_EQ(dialog.FailedAttempts(), 1);
}

TEST_F(LoginDialog, EnterMovesOnUntilBothBoxesHoldTextThenLogsIn)
{
    addUser(QStringLiteral("bob"), QStringLiteral("Rose"));
    // The hourglass is shown first so the test can see that showing the dialog hides it.
    app::showHourglass();
    frmGetPassword dialog;
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(dialog.isActiveWindow());
    EXPECT_FALSE(app::hourglassShown());
    ASSERT_EQ(QApplication::focusWidget(), dialog.UserNametxt);

    dialog.UserNametxt->setText(QStringLiteral("bob"));
    // With only a name typed, Enter moves on to the password box.
    pressEnter(dialog.UserNametxt);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Passwordtxt);
    dialog.UserNametxt->clear();
    dialog.Passwordtxt->setText(QStringLiteral("x"));
    // The name box is empty again, so Enter in the password box moves to OK and makes no attempt.
    pressEnter(dialog.Passwordtxt);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Command1);
    EXPECT_EQ(dialog.FailedAttempts(), 0);
    EXPECT_TRUE(dialog.isVisible());

    // Blanks count as typed text for Enter, and the attempt fails.
    type(dialog, QStringLiteral(" "), QStringLiteral(" "));
    pressEnter(dialog.Passwordtxt);
    EXPECT_EQ(dialog.FailedAttempts(), 1);
    // The failed attempt puts focus back on the name box.
    EXPECT_EQ(QApplication::focusWidget(), dialog.UserNametxt);

    type(dialog, QStringLiteral("bob"), QStringLiteral("rose"));
    // With both boxes filled, Enter logs in from the name box too, and the dialog closes.
    pressEnter(dialog.UserNametxt);
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(LoginDialog, EnterPressesTheFocusedButton)
{
    addUser(QStringLiteral("bob"), QStringLiteral("Rose"));
    frmGetPassword dialog;
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    type(dialog, QStringLiteral("bob"), QStringLiteral("rose"));
    dialog.Command1->setFocus();
    // Enter on the focused OK button presses it.
    pressEnter(dialog.Command1);
    EXPECT_TRUE(app::LoggedIn);
    EXPECT_FALSE(dialog.isVisible());

    frmGetPassword other;
    other.show();
    other.activateWindow();
    QApplication::processEvents();
    other.Command2->setFocus();
    // Keypad Enter with its modifier presses the focused Exit button, closing the dialog.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::sendEvent(other.Command2, &enter);
    EXPECT_FALSE(other.isVisible()); // Exit
}

TEST_F(LoginDialog, ShowLoginReportsWhetherSomeoneLoggedIn)
{
    addUser(QStringLiteral("bob"), QStringLiteral("Rose"));
    // Types bob's login, then clicks OK or Exit.
    auto loginThen = [](bool exit) {
        // The inner callback receives the dialog ShowLogin runs and hands back its result as the
        // modal outcome.
        return [exit](QDialog &d) {
            auto &dialog = static_cast<frmGetPassword &>(d);
            type(dialog, QStringLiteral("bob"), QStringLiteral("rose"));
            (exit ? dialog.Command2 : dialog.Command1)->click();
            return dialog.result();
        };
    };
    {
        // The inner scope ends this runner before the second one is set up.
        platform::ScopedDialogRunner runner(loginThen(false));
        EXPECT_TRUE(frmGetPassword::ShowLogin());
        EXPECT_TRUE(app::LoggedInUserRs);
    }
    platform::ScopedDialogRunner runner(loginThen(true));
    // Exit makes ShowLogin report false even though the right login was typed.
    EXPECT_FALSE(frmGetPassword::ShowLogin());
    EXPECT_FALSE(app::LoggedIn);
}

// The labels stand clear of the picture and of their boxes, each showing its
// whole text, in English and in a longer translation.
TEST_F(LoginDialog, TheLabelsStandBetweenThePictureAndTheBoxes)
{
    // The empty translation file keeps English. The second maps both labels to longer German
    // words, one source,translation pair per line.
    for (const char *language : {"", "User Name,Benutzername\r\nPassword,Kennwort\r\n"}) {
        SCOPED_TRACE(language);
        testsupport::writeFile(database.file(QStringLiteral("english.csv")), language);
        modTranslate::LoadTranslations();
        frmGetPassword dialog;
        const int pictureRight = dialog.Image1->geometry().right();
        for (const auto &[label, box] : {std::pair{dialog.Label1, dialog.UserNametxt},
                                         std::pair{dialog.Label2, dialog.Passwordtxt}}) {
            SCOPED_TRACE(label->text().toStdString());
            // At least five pixels lie between the picture and the label.
            EXPECT_GT(label->geometry().left(), pictureRight + 4);
            EXPECT_LT(label->geometry().right(), box->geometry().left());
            // The label is wide enough for its whole text in its own font.
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
        }
        EXPECT_EQ(dialog.Label1->font(), dialog.Label2->font());
        // Unloading keeps the translation from reaching the next pass or later tests.
        modTranslate::Unload();
    }
}
