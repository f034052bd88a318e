/*
 * A two-step password change for the user in app::LoggedInUserRs. In step 1 only the current
 * password shows; OK trims the boxes, checks it with mod_Security::IsUserPassword and reveals
 * NewPasswordFrame. In step 2, OK accepts the dialog only when both new entries match without
 * regard to case, are at least 4 characters long and mod_Security::StorePassword succeeds. Enter
 * in any control moves focus as Tab does, so the steps advance only by clicking OK or pressing
 * Space on it.
 */
#include "users/frm_change_password.h"

#include "base/app_globals.h"
#include "base/illegal_chars.h"
#include "base/translate.h"
#include "base/twips.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "users/lock_picture.h"
#include "users/user_session.h"
#include "widgets/translate_form.h"

#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using modTranslate::Translate;

namespace
{

const QString LF = QStringLiteral("\n");

QLabel *rightAlignedLabel(QWidget *parent, const QString &text, const QRect &place)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
}

QLineEdit *passwordBox(QWidget *parent, const QRect &place)
{
    auto *box = new QLineEdit(parent);
    box->setGeometry(place);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    return box;
}

} // namespace

frmChangePassword::frmChangePassword(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Password Change"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The dialog and every control are laid out in twips that the app::twips helpers turn into
    // pixels.
    setFixedSize(app::twipsSize(7125, 1830));

    Image1 = new LockPicture(this);
    Image1->setGeometry(app::twipsRect(0, 0, 975, 1830));
    Label1 = rightAlignedLabel(this, QStringLiteral("Please enter your current password"),
                               app::twipsRect(1050, 240, 3510, 285));
    OldPasswordtxt = passwordBox(this, app::twipsRect(4680, 240, 2205, 285));

    NewPasswordFrame = new QFrame(this);
    NewPasswordFrame->setFrameShape(QFrame::NoFrame);
    // The boxes inside the frame use frame coordinates: the frame's 1050 plus a box's 3630 gives
    // 4680, the same left edge as OldPasswordtxt.
    NewPasswordFrame->setGeometry(app::twipsRect(1050, 600, 5955, 660));
    Label2 = rightAlignedLabel(NewPasswordFrame, QStringLiteral("Enter your new password"),
                               app::twipsRect(0, 0, 3510, 285));
    NewPasswordtxt[0] = passwordBox(NewPasswordFrame, app::twipsRect(3630, 0, 2205, 285));
    Label3 = rightAlignedLabel(NewPasswordFrame, QStringLiteral("Enter your new password again"),
                               app::twipsRect(0, 360, 3510, 285));
    NewPasswordtxt[1] = passwordBox(NewPasswordFrame, app::twipsRect(3630, 360, 2205, 285));

    OKCommand = new QPushButton(QStringLiteral("OK"), this);
    OKCommand->setGeometry(app::twipsRect(4440, 1350, 1215, 375));
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setGeometry(app::twipsRect(5790, 1350, 1215, 375));

    setTabOrder(OldPasswordtxt, NewPasswordtxt[0]);
    setTabOrder(NewPasswordtxt[0], NewPasswordtxt[1]);
    setTabOrder(NewPasswordtxt[1], OKCommand);
    setTabOrder(OKCommand, Command2);
    for (QWidget *control :
         {static_cast<QWidget *>(OldPasswordtxt), static_cast<QWidget *>(NewPasswordtxt[0]),
          static_cast<QWidget *>(NewPasswordtxt[1]), static_cast<QWidget *>(OKCommand),
          static_cast<QWidget *>(Command2)}) {
        control->installEventFilter(this);
        // Auto-default is off on both buttons so that Enter never presses one; the filter turns it
        // into Tab.
        if (auto *b = qobject_cast<QPushButton *>(control))
            b->setAutoDefault(false);
    }
    connect(OKCommand, &QPushButton::clicked, this, [this] { OKCommand_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    // Hidden before the dialog is shown, so step 1 shows only the current password.
    NewPasswordFrame->hide();
    modTranslate::TranslateForm(this, true);
    OldPasswordtxt->setFocus();
}

void frmChangePassword::ShowChangePassword(QWidget *owner)
{
    frmChangePassword dialog(owner);
    platform::execDialog(dialog);
}

bool frmChangePassword::eventFilter(QObject *watched, QEvent *event)
{
    // Enter moves on as Tab does; it never presses a button.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The made-up Tab goes to the watched control, which passes focus along the tab order
            // set in the constructor.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(watched, &tab);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmChangePassword::clearNewPasswords()
{
    NewPasswordtxt[0]->clear();
    NewPasswordtxt[1]->clear();
}

void frmChangePassword::OKCommand_Click()
{
    // The trimmed text is written back before any check, so the lengths and comparisons below
    // apply to the trimmed values.
    for (QLineEdit *box : {OldPasswordtxt, NewPasswordtxt[0], NewPasswordtxt[1]})
        box->setText(mod_Quarn_DB::TrimBlanks(box->text()));

    // A hidden frame means step 1; either outcome returns, so a correct password only reveals the
    // frame and OK must be pressed again.
    if (NewPasswordFrame->isHidden()) {
        if (app::LoggedInUserRs && mod_Security::IsUserPassword(*app::LoggedInUserRs, OldPasswordtxt->text()))
            NewPasswordFrame->show();
        else
            platform::messageBox(Translate(QStringLiteral("Invalid password!")), platform::Buttons::Ok,
                                 QString(), platform::Icon::Critical);
        return;
    }

    const QString newPassword = NewPasswordtxt[0]->text();
    // Both entries are upper-cased only to compare them, so "Abcd" and "ABCD" match, while the
    // first box's text is what gets stored.
    if (newPassword.toUpper() != NewPasswordtxt[1]->text().toUpper()) {
        platform::messageBox(Translate(QStringLiteral("Your password entries do not match!")) + LF + LF +
                                 Translate(QStringLiteral("Please try again.")),
                             platform::Buttons::Ok, Translate(QStringLiteral("Password Error")),
                             platform::Icon::Critical);
        clearNewPasswords();
        return;
    }
    // The length test follows the match test; "abc" typed twice passes the first and fails here.
    if (newPassword.size() < 4) {
        platform::messageBox(
            Translate(QStringLiteral("Your new password must be at least 4 characters long.")) + LF + LF +
                Translate(QStringLiteral("Please try again.")),
            platform::Buttons::Ok, Translate(QStringLiteral("Invalid Password")), platform::Icon::None);
        clearNewPasswords();
        return;
    }
    // This text is shown only when nobody is logged in, since StorePassword is then never called
    // and so never replaces it.
    QString error = QStringLiteral("Nobody is logged in.");
    if (!app::LoggedInUserRs || !mod_Security::StorePassword(*app::LoggedInUserRs, newPassword, &error)) {
        platform::messageBox(
            Translate(QStringLiteral("The new password could not be stored.")) + LF + LF + error,
            platform::Buttons::Ok, Translate(QStringLiteral("Password Error")), platform::Icon::Critical);
        // On a storing failure the entries stay and the dialog remains in step 2.
        return;
    }
    platform::messageBox(Translate(QStringLiteral("The password has been successfully changed.")),
                         platform::Buttons::Ok, Translate(QStringLiteral("Password Changed")),
                         platform::Icon::Information);
    done(QDialog::Accepted);
}

void frmChangePassword::Command2_Click()
{
    done(QDialog::Rejected);
}
