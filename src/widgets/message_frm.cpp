/*
 * Keeps at most one standby window alive through a guarded static pointer that empties itself when
 * the widget is deleted. instance() creates the window on demand over platform::ownerWindow(), and
 * creating it resets app::StandbyCancelled. Cancel only sets that flag. unload() is the route that
 * closes the window, because closeEvent refuses spontaneous close requests.
 */
#include "widgets/message_frm.h"

#include "base/app_globals.h"
#include "base/twips.h"
#include "platform/window_stacking.h"
#include "widgets/center_window.h"
#include "widgets/translate_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {
QPointer<MessageFrm> &theWindow()
{
    // QPointer turns null once the window is destroyed, so isLoaded and instance treat a deleted
    // window as gone.
    static QPointer<MessageFrm> window;
    return window;
}
} // namespace

MessageFrm::MessageFrm(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    // Closing deletes the window, which in turn empties the guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    // Modal without waiting: over a modal window its Cancel still takes clicks.
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("Standby..."));
    setFixedSize(app::twipsSize(5505, 2070));

    MsgLabel = new QLabel(QStringLiteral("Message Goes Here"), this);
    MsgLabel->setObjectName(QStringLiteral("MsgLabel"));
    MsgLabel->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    MsgLabel->setFont(font);
    QPalette pal = MsgLabel->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
    MsgLabel->setPalette(pal);

    Command1 = new QPushButton(QStringLiteral("Cancel"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(app::twipsRect(1770, 1320, 1815, 555));
    connect(Command1, &QPushButton::clicked, this, &MessageFrm::Command1_Click);

    modTranslate::TranslateForm(this, true);
    placeMessage();
    app::StandbyCancelled = false;

    app::centerOnScreen(this);
}

MessageFrm *MessageFrm::instance()
{
    if (!theWindow())
        theWindow() = new MessageFrm(platform::ownerWindow());
    return theWindow();
}

bool MessageFrm::isLoaded() { return !theWindow().isNull(); }

void MessageFrm::unload()
{
    if (!theWindow())
        return;
    MessageFrm *window = theWindow();
    // The pointer is cleared before close because deletion on close is deferred; isLoaded reports
    // false at once, and a following instance() builds a fresh window.
    theWindow() = nullptr;
    window->close();
}

void MessageFrm::setMessage(const QString &text)
{
    // Unchanged text returns early, so a caller repeating the same message in a polling loop
    // causes no re-layout and no raise.
    if (text == MsgLabel->text())
        return;
    MsgLabel->setText(text);
    placeMessage();
    raise();
}

QString MessageFrm::message() const { return MsgLabel->text(); }

void MessageFrm::placeMessage()
{
    // The label is as large as its text, centred across the window.
    const QRect design = app::twipsRect(1740, 390, 1905, 240);
    MsgLabel->adjustSize();
    // Only the y of the design rectangle is used. The label is capped at the window width and
    // centred: a 200 px label in a 367 px window starts at x 83.
    const int width = std::min(MsgLabel->width(), this->width());
    MsgLabel->setGeometry((this->width() - width) / 2, design.y(), width, MsgLabel->height());
}

void MessageFrm::Command1_Click() { app::StandbyCancelled = true; }

void MessageFrm::closeEvent(QCloseEvent *event)
{
    // Without a close box the window is left only when its user unloads it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    event->accept();
}
