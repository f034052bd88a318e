/*
 * The login dialog, whose result is app::LoggedIn, which ShowLogin returns. OK first tests the two
 * boxes against the service code, which leads to the log-out-all-users question, and otherwise
 * hands the trimmed name and password to mod_Security::CheckLogin through CheckPassword. That call
 * leaves the accepted user in app::LoggedInUserRs, and a successful login is then stamped with the
 * computer name and time. Three failed attempts reject the dialog, and Escape is ignored. Enter in
 * a box submits once both boxes hold text and otherwise moves focus on, and after translation the
 * labels are fitted between the picture and the boxes.
 */
#include "users/frm_get_password.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/illegal_chars.h"
#include "base/mouse_pointer.h"
#include "base/translate.h"
#include "base/twips.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "users/lock_picture.h"
#include "users/security.h"
#include "users/user_session.h"
#include "widgets/translate_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using modTranslate::Translate;

namespace
{

const QString LF = QStringLiteral("\n");

// The labels end where the design's text ended, just before the boxes.
constexpr double LabelRight = 3030;

// Only the top is set here; fitLabels sizes each label and places its right edge after
// translation.
QLabel *rightAlignedLabel(QWidget *parent, const QString &text, double top)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->move(0, app::twipsToPixelsY(top));
    return label;
}

// The room a label keeps from the picture, as from its box.
constexpr double PictureGap = 120;

// The smallest font a label takes to fit.
constexpr double SmallestPointSize = 6;

// Each label sized to its (translated) text, its right edge kept in place and
// its left edge clear of the picture: a text too wide for the room between
// them takes a smaller font, the same for every label, and is shortened with
// "..." (its whole text as the tool tip) when even the smallest is too wide.
void fitLabels(std::initializer_list<QLabel *> labels, int left)
{
    // Every label's right edge is this one point, and its room is right minus left pixels.
    const int right = app::twipsToPixelsX(LabelRight);
    // The starting font is the first label's, so the list must not be empty.
    QFont font = labels.begin()[0]->font();
    for (;;) {
        int widest = 0;
        for (QLabel *label : labels) {
            label->setFont(font);
            label->adjustSize();
            widest = std::max(widest, label->width());
        }
        // The font shrinks by half a point until the widest label fits or the next step would drop
        // below 6 points; from 9 points it tries 9, 8.5 and so on down to 6.0 at the least.
        if (widest <= right - left || font.pointSizeF() - 0.5 < SmallestPointSize)
            break;
        font.setPointSizeF(font.pointSizeF() - 0.5);
    }
    for (QLabel *label : labels) {
        if (label->width() > right - left) {
            const QString text = label->text();
            // The difference between the label's width and its text's advance is the label's own
            // padding, kept when the text is elided so that the label stays within the room.
            const int margins = label->width() - label->fontMetrics().horizontalAdvance(text);
            label->setToolTip(text);
            label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, right - left - margins));
            label->resize(right - left, label->height());
        }
        // Each label, elided or not, is moved so that its right edge sits at the same point.
        label->move(right - label->width(), label->y());
    }
}

QPushButton *button(QWidget *parent, const QString &text, const QRect &place)
{
    auto *b = new QPushButton(text, parent);
    b->setGeometry(place);
    // Enter in a box follows the dialog's own rules, never a default button.
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmGetPassword::frmGetPassword(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("User Login - Vantrel"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(app::twipsSize(5955, 1965));

    Image1 = new LockPicture(this);
    // The picture is taller than the dialog (2415 against 1965 twips) and starts 240 twips above
    // the top, so parts of it are clipped.
    Image1->setGeometry(app::twipsRect(0, -240, 2055, 2415));
    Label1 = rightAlignedLabel(this, QStringLiteral("User Name"), 480);
    UserNametxt = new QLineEdit(this);
    UserNametxt->setGeometry(app::twipsRect(3150, 450, 2205, 285));
    Label2 = rightAlignedLabel(this, QStringLiteral("Password"), 750);
    Passwordtxt = new QLineEdit(this);
    Passwordtxt->setGeometry(app::twipsRect(3150, 720, 2205, 285));
    Passwordtxt->setEchoMode(QLineEdit::Password);
    Passwordtxt->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    Command2 = button(this, QStringLiteral("Exit"), app::twipsRect(2640, 1440, 1245, 375));
    Command1 = button(this, QStringLiteral("OK"), app::twipsRect(4410, 1440, 1245, 375));

    setTabOrder(UserNametxt, Passwordtxt);
    setTabOrder(Passwordtxt, Command1);
    setTabOrder(Command1, Command2);
    UserNametxt->installEventFilter(this);
    Passwordtxt->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    modTranslate::TranslateForm(this, true);
    // QRect::right is the last pixel of the picture, so +1 gives the first pixel past it, before
    // the gap is added.
    fitLabels({Label1, Label2}, Image1->geometry().right() + 1 + app::twipsToPixelsX(PictureGap));
    UserNametxt->setFocus();
    // Cleared again after construction, so a dialog shown without ShowLogin also starts logged
    // out.
    app::LoggedIn = false;
}

bool frmGetPassword::ShowLogin(QWidget *owner)
{
    // Cleared before the dialog runs, so a close by any other path returns false rather than an
    // earlier result.
    app::LoggedIn = false;
    frmGetPassword dialog(owner);
    platform::execDialog(dialog);
    return app::LoggedIn;
}

bool frmGetPassword::event(QEvent *event)
{
    // The default pointer comes back whenever the dialog becomes active.
    if (event->type() == QEvent::WindowActivate)
        app::showDefaultPointer();
    return QDialog::event(event);
}

void frmGetPassword::keyPressEvent(QKeyEvent *event)
{
    // Only Exit, or the third failed attempt, closes the dialog.
    if (event->key() == Qt::Key_Escape)
        return;
    // Enter presses the button that has the focus, as everywhere else.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // When Enter reaches the dialog itself, a focused button is clicked; otherwise the key
        // goes to QDialog's default handling.
        if (auto *focused = qobject_cast<QPushButton *>(focusWidget())) {
            focused->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

bool frmGetPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The test uses the untrimmed text, so a box holding only blanks counts as filled
            // here, and CheckPassword then rejects it after trimming.
            if (!UserNametxt->text().isEmpty() && !Passwordtxt->text().isEmpty()) {
                Command1_Click();
            } else {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QCoreApplication::sendEvent(watched, &tab);
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGetPassword::runServicePath()
{
    // Both boxes are cleared so the service code is not left in them, and users are logged out
    // only on Yes.
    UserNametxt->clear();
    Passwordtxt->clear();
    const QString question =
        Translate(QStringLiteral("You are about to log all users out of the database.")) + LF + LF +
        Translate(QStringLiteral("Before this can be done, all other users must exit this software.")) + LF +
        LF + Translate(QStringLiteral("Are you sure this is what you want to do?"));
    if (platform::messageBox(question, platform::Buttons::YesNoCancel,
                             Translate(QStringLiteral("Log Out All Users")),
                             platform::Icon::None) == platform::Answer::Yes)
        mod_Security::LogOutAllUsers();
    UserNametxt->setFocus();
}

void frmGetPassword::Command1_Click()
{
    const QString code = mod_Security::ServiceCode();
    // An empty service code never matches, and both boxes must equal it exactly, untrimmed; this
    // path does not count as a failed attempt.
    if (!code.isEmpty() && UserNametxt->text() == code && Passwordtxt->text() == code) {
        runServicePath();
        return;
    }

    app::LoggedIn = false;
    QString userName = UserNametxt->text();
    QString password = Passwordtxt->text();
    // CheckPassword trims these local copies; the boxes keep the text as typed.
    if (CheckPassword(userName, password)) {
        app::LoggedIn = true;
        QString error;
        // A failed stamp is reported, but the login still counts and the dialog is accepted.
        if (!mod_Security::StampLogin(*app::LoggedInUserRs, mod_Security::GetComputerName(),
                                      QDateTime::currentDateTime(), &error))
            mod_Quarn_Config::ShowSystemError(-1, error);
        done(QDialog::Accepted);
        return;
    }

    // The counter lives as long as the dialog, so the third failure (3 > 2) rejects it; a success
    // never resets the count, since it closes the dialog.
    ++m_failedAttempts;
    if (m_failedAttempts > 2) {
        app::LoggedIn = false;
        done(QDialog::Rejected);
        return;
    }
    UserNametxt->setFocus();
}

void frmGetPassword::Command2_Click()
{
    app::LoggedIn = false;
    done(QDialog::Rejected);
}

bool frmGetPassword::CheckPassword(QString &userName, QString &password)
{
    using mod_Security::LoginResult;
    userName = mod_Quarn_DB::TrimBlanks(userName);
    password = mod_Quarn_DB::TrimBlanks(password);
    if (userName.isEmpty() || password.isEmpty())
        return false;

    // Cleared before the check, so a failed attempt leaves no user from an earlier attempt.
    app::LoggedInUserRs.reset();
    mod_Security::LoginCheck check =
        mod_Security::CheckLogin(userName, password, mod_Security::GetComputerName());
    switch (check.result) {
    case LoginResult::Accepted:
        app::LoggedInUserRs = std::move(check.user);
        return true;
    // A blank result fails without any message.
    case LoginResult::Blank:
        return false;
    case LoginResult::QueryFailed:
        mod_Quarn_Config::ShowSystemError(-1, check.error);
        // A failed query shows the system error and then the same invalid-login message as a
        // mismatch.
        [[fallthrough]];
    case LoginResult::NoMatch:
        platform::messageBox(Translate(QStringLiteral("Invalid user login.")), platform::Buttons::Ok,
                             Translate(QStringLiteral("Verification Failure")), platform::Icon::Critical);
        return false;
    case LoginResult::OnlineElsewhere:
        platform::messageBox(
            Translate(QStringLiteral("Someone using this user ID shows to be still logged in.")) + LF + LF +
                Translate(QStringLiteral("Multiple logins using the same user ID are not permitted.")) +
                QLatin1Char(' ') +
                Translate(QStringLiteral("You should log out before you sign in at another location.")) + LF +
                LF +
                Translate(QStringLiteral(
                    "If you feel this condition was caused by a power outage or improper shurdown,")) +
                QLatin1Char(' ') +
                Translate(QStringLiteral("please contact technical support for assistance.")),
            platform::Buttons::Ok, Translate(QStringLiteral("User Already Logged In")),
            platform::Icon::Critical);
        // Both boxes are cleared so that the next attempt starts empty.
        UserNametxt->clear();
        Passwordtxt->clear();
        return false;
    }
    // Reached only for a result that none of the cases above covers.
    return false;
}
