#include "widgets/disabled_window.h"

#include "widgets/key_preview.h"

#include <QApplication>
#include <QFocusEvent>

namespace
{

// While it lives, the control's focus leaves as it does for another window
// (Qt's own reason for a disabled window is OtherFocusReason, a move between
// controls).
class FocusLeavesForAWhile : public QObject
{
public:
    explicit FocusLeavesForAWhile(QWidget *control) : m_control(control) { qApp->installEventFilter(this); }
    ~FocusLeavesForAWhile() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_control || event->type() != QEvent::FocusOut ||
            static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(watched, &away);
        return true;
    }

private:
    QWidget *m_control;
};

} // namespace

DisabledWindow::DisabledWindow(QWidget *window) : m_window(window)
{
    if (!window->isEnabled())
        return;
    m_disabledHere = true;
    // The window's own focus, kept while another window (a question) has the keyboard.
    m_focus = window->focusWidget();
    const FocusLeavesForAWhile leaving(m_focus);
    window->setEnabled(false);
}

DisabledWindow::~DisabledWindow()
{
    if (!m_window || !m_disabledHere)
        return;
    m_window->setEnabled(true);
    // A control the work hid or disabled is given nothing.
    const auto takes = [](const QWidget *control) { return control && control->isVisible() && control->isEnabled(); };
    if (takes(m_moveTo))
        m_moveTo->setFocus(Qt::OtherFocusReason);
    else if (takes(m_focus))
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

WindowAtWork::WindowAtWork(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }

WindowAtWork::~WindowAtWork() { qApp->removeEventFilter(this); }

bool WindowAtWork::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        break;
    default:
        return false;
    }
    if (!m_window || !watched->isWidgetType())
        return false;
    if (inputWindow(static_cast<QWidget *>(watched)) != m_window)
        return false;
    event->accept(); // a shortcut override taken here starts no shortcut either
    return true;
}

void setWindowEnabled(std::optional<DisabledWindow> &held, QWidget *window, bool enabled)
{
    if (enabled)
        held.reset();
    else if (!held)
        held.emplace(window);
}
