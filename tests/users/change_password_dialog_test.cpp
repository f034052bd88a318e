/*
 * Drives the two-step password change dialog for a logged-in user whose stored password is Tulip.
 * Step one checks the current password. Step two checks that the new entries agree, then that they
 * are long enough, and on success stores the hash and accepts. Each test reads the prompts the
 * dialog raised from the fixture's prompt record and the stored password from the user's row, so
 * both what the user sees and what the table holds are checked. The last tests cover Enter key
 * focus moves and the modal menu entry.
 */
#include "users/frm_change_password.h"
#include "users/user_session.h"
#include "users_fixture.h"

#include "platform/modal.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace mod_Security;

namespace
{

// The dialog's texts must match these character for character, blank lines included.
const QString Mismatch = QStringLiteral("Your password entries do not match!\n\nPlease try again.");
const QString TooShort =
    QStringLiteral("Your new password must be at least 4 characters long.\n\nPlease try again.");

} // namespace

class ChangePasswordDialog : public UsersTest
{
protected:
    void SetUp() override
    {
        id = addUser(QStringLiteral("ann"), QStringLiteral("Tulip"));
        // The lower-case entry passes for the stored Tulip, because verification ignores case.
        LoginCheck check = CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), QStringLiteral("LAB1"));
        ASSERT_EQ(check.result, LoginResult::Accepted);
        // The dialog takes the current user from these globals, so both are set before any dialog
        // is built.
        app::LoggedIn = true;
        app::LoggedInUserRs = check.user;
    }

    // Step 2 of a fresh dialog, reached with the current password.
    void toStep2(frmChangePassword &dialog)
    {
        dialog.OldPasswordtxt->setText(QStringLiteral("tulip"));
        dialog.OKCommand_Click();
        // An ASSERT in a helper only returns from the helper; the calling test goes on.
        ASSERT_TRUE(dialog.NewPasswordFrame->isVisibleTo(&dialog));
    }

    void enterNew(frmChangePassword &dialog, const QString &first, const QString &second)
    {
        dialog.NewPasswordtxt[0]->setText(first);
        dialog.NewPasswordtxt[1]->setText(second);
        dialog.OKCommand_Click();
    }

    // Reads the column from the table, so tests see what was written rather than the dialog's
    // copy.
    QVariant storedPassword() { return row(id).value(QStringLiteral("Password")); }

    qlonglong id = 0;
};

TEST_F(ChangePasswordDialog, StepOneChecksTheCurrentPassword)
{
    frmChangePassword dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Password Change"));
    EXPECT_TRUE(dialog.NewPasswordFrame->isHidden());

    dialog.OldPasswordtxt->setText(QStringLiteral("Rose"));
    dialog.OKCommand_Click();
    // A wrong current password raises one critical prompt and leaves the dialog on step one with
    // the typed text kept.
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Invalid password!"));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Vantrel"));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
    EXPECT_TRUE(dialog.NewPasswordFrame->isHidden());
    EXPECT_EQ(dialog.OldPasswordtxt->text(), QStringLiteral("Rose"));

    // Other case and blanks around it: accepted, the blanks go from every box.
    dialog.OldPasswordtxt->setText(QStringLiteral("  TULIP "));
    dialog.NewPasswordtxt[0]->setText(QStringLiteral(" a "));
    dialog.OKCommand_Click();
    // Passing step one raises no prompt; the count stays at the one from the wrong entry.
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_FALSE(dialog.NewPasswordFrame->isHidden());
    EXPECT_EQ(dialog.OldPasswordtxt->text(), QStringLiteral("TULIP"));
    EXPECT_EQ(dialog.NewPasswordtxt[0]->text(), QStringLiteral("a"));

    // Nobody logged in: no current password matches.
    app::LoggedInUserRs.reset();
    // With the user cleared, the right text fails like a wrong one.
    frmChangePassword nobody;
    nobody.OldPasswordtxt->setText(QStringLiteral("tulip"));
    nobody.OKCommand_Click();
    EXPECT_TRUE(nobody.NewPasswordFrame->isHidden());
    EXPECT_EQ(prompt->shown.back().text, QStringLiteral("Invalid password!"));
}

TEST_F(ChangePasswordDialog, StepTwoChecksEqualityThenLength)
{
    const QVariant before = storedPassword();
    frmChangePassword dialog;
    toStep2(dialog);

    struct Case {
        const char *first, *second;
        QString text, title;
        platform::Icon icon;
    };
    // Equality is checked before length. Violet against Violett fails as a mismatch. abc against
    // ABC agree without case and only then fail as three characters, under the four needed. Two
    // empty entries likewise agree and are too short.
    const Case cases[] = {
        {"abc", "abd", Mismatch, QStringLiteral("Password Error"), platform::Icon::Critical},
        {"Violet", "Violett", Mismatch, QStringLiteral("Password Error"), platform::Icon::Critical},
        {"abc", "ABC", TooShort, QStringLiteral("Invalid Password"), platform::Icon::None},
        {"", "", TooShort, QStringLiteral("Invalid Password"), platform::Icon::None},
    };
    for (const Case &c : cases) {
        enterNew(dialog, QString::fromLatin1(c.first), QString::fromLatin1(c.second));
        ASSERT_FALSE(prompt->shown.empty());
        EXPECT_EQ(prompt->shown.back().text, c.text) << c.first;
        EXPECT_EQ(prompt->shown.back().title, c.title) << c.first;
        EXPECT_EQ(prompt->shown.back().icon, c.icon) << c.first;
        // After each failure both new boxes are emptied, step two stays open and the dialog is not
        // accepted.
        EXPECT_TRUE(dialog.NewPasswordtxt[0]->text().isEmpty());
        EXPECT_TRUE(dialog.NewPasswordtxt[1]->text().isEmpty());
        EXPECT_FALSE(dialog.NewPasswordFrame->isHidden());
        EXPECT_EQ(dialog.result(), 0);
    }
    // None of the four failures wrote to the row.
    EXPECT_EQ(storedPassword(), before);
}

TEST_F(ChangePasswordDialog, ANewPasswordIsStoredAtOnceAsAHash)
{
    frmChangePassword dialog;
    toStep2(dialog);
    // Entries that differ only in case are equal; four characters are enough.
    enterNew(dialog, QStringLiteral(" Ab;c"), QStringLiteral("aB;C "));
    // Trimming turns the entries into Ab;c and aB;C, which agree without case and are exactly four
    // long. So one success prompt follows and the dialog accepts at once.
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, QStringLiteral("The password has been successfully changed."));
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Password Changed"));
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Information);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    const QVariant stored = storedPassword();
    // The stored value is an argon2id hash and holds no trace of the plain text.
    EXPECT_TRUE(stored.toString().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_FALSE(stored.toString().contains(QStringLiteral("ab;c"), Qt::CaseInsensitive));
    // The semicolon stays part of the password.
    EXPECT_EQ(CheckLogin(QStringLiteral("ann"), QStringLiteral("ab;c"), QStringLiteral("LAB1")).result,
              LoginResult::Accepted);
    EXPECT_EQ(CheckLogin(QStringLiteral("ann"), QStringLiteral("ab-c"), QStringLiteral("LAB1")).result,
              LoginResult::NoMatch);
    // The old password no longer logs in.
    EXPECT_EQ(CheckLogin(QStringLiteral("ann"), QStringLiteral("tulip"), QStringLiteral("LAB1")).result,
              LoginResult::NoMatch);
    // The next change asks for the new one.
    EXPECT_TRUE(IsUserPassword(*app::LoggedInUserRs, QStringLiteral("AB;C")));
}

TEST_F(ChangePasswordDialog, AFailedStoreIsReportedAndNotShownAsSuccess)
{
    frmChangePassword dialog;
    toStep2(dialog);
    // Writes to the user table fail from here, so the store step must report the error.
    lockUsers();
    enterNew(dialog, QStringLiteral("Violet"), QStringLiteral("violet"));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Password Error"));
    EXPECT_TRUE(prompt->shown[0].text.startsWith(QStringLiteral("The new password could not be stored.")));
    // The dialog stays open and unaccepted, and the in-memory user still verifies the old
    // password.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(IsUserPassword(*app::LoggedInUserRs, QStringLiteral("tulip")));
}

TEST_F(ChangePasswordDialog, EnterMovesTheFocusWithoutPressingOK)
{
    frmChangePassword dialog;
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    // Focus checks need a shown, active window; the ASSERTs stop the test if the platform gives
    // none.
    ASSERT_TRUE(dialog.isActiveWindow());
    ASSERT_EQ(QApplication::focusWidget(), dialog.OldPasswordtxt);
    // Step 1: the hidden boxes are skipped.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.OldPasswordtxt, &enter);
    // Enter moves focus to OK without clicking it, so no prompt appears.
    EXPECT_EQ(QApplication::focusWidget(), dialog.OKCommand);

    dialog.OldPasswordtxt->setText(QStringLiteral("tulip"));
    dialog.OKCommand_Click();
    dialog.NewPasswordtxt[0]->setText(QStringLiteral("Violet"));
    dialog.NewPasswordtxt[1]->setText(QStringLiteral("Violet"));
    dialog.NewPasswordtxt[1]->setFocus();
    QKeyEvent enter2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.NewPasswordtxt[1], &enter2);
    EXPECT_EQ(QApplication::focusWidget(), dialog.OKCommand);
    QKeyEvent enter3(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dialog.OKCommand, &enter3);
    // On step two, Enter on OK moves focus to Command2 instead of pressing OK, so no password is
    // stored.
    EXPECT_EQ(QApplication::focusWidget(), dialog.Command2);
    EXPECT_TRUE(prompt->shown.empty());
    EXPECT_TRUE(dialog.isVisible());

    dialog.Command2->click();
    EXPECT_FALSE(dialog.isVisible());
    // Command2 closes the dialog as rejected and the password is unchanged.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(IsUserPassword(*app::LoggedInUserRs, QStringLiteral("tulip")));
}

TEST_F(ChangePasswordDialog, RunsModallyFromTheMenuEntry)
{
    // The runner receives the dialog ShowChangePassword runs and returns the result this lambda
    // gives, so the modal call returns without a user at the screen.
    platform::ScopedDialogRunner runner([](QDialog &d) {
        auto &dialog = static_cast<frmChangePassword &>(d);
        // The menu entry opens a fresh dialog on step one with an empty box.
        EXPECT_TRUE(dialog.NewPasswordFrame->isHidden());
        EXPECT_TRUE(dialog.OldPasswordtxt->text().isEmpty());
        dialog.Command2->click();
        return dialog.result();
    });
    frmChangePassword::ShowChangePassword();
    // Cancelling from the menu raises no prompt.
    EXPECT_TRUE(prompt->shown.empty());
}
