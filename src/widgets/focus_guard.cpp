#include "widgets/focus_guard.h"

#include "widgets/focus_steps.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FocusGuard::FocusGuard(QWidget *window, std::function<bool(QWidget *)> validate)
    : QObject(window), m_window(window), m_validate(std::move(validate))
{
    qApp->installEventFilter(this);
    window->winId();
    if (QWindow *handle = window->windowHandle())
        handle->installEventFilter(this);
}

bool FocusGuard::validate(QWidget *leaving)
{
    if (m_running || !m_validate)
        return true;
    m_running = true;
    const bool accepted = m_validate(leaving);
    m_running = false;
    return accepted;
}

void FocusGuard::passNextFocusOut()
{
    m_passNextFocusOut = true;
    QTimer::singleShot(0, this, [this] { m_passNextFocusOut = false; });
}

QWidget *FocusGuard::editedControl() const
{
    if (!m_window)
        return nullptr;
    QWidget *focused = QApplication::focusWidget();
    if (focused && focused->window() == m_window)
        return focused;
    // The keyboard is away (a question just answered, which the window system
    // has not yet given back, or another window): the window's own focus.
    return m_window->focusWidget();
}

bool FocusGuard::validateFocused()
{
    QWidget *focused = editedControl();
    if (!focused)
        return true;
    if (!validate(focused))
        return false;
    passNextFocusOut();
    return true;
}

bool FocusGuard::asksValidation(QWidget *target) const
{
    for (QWidget *w = target; w; w = w->parentWidget()) {
        if (m_exempt.contains(w))
            return false;
    }
    return true;
}

bool FocusGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window)
        return false;
    const QEvent::Type type = event->type();
    if (m_window->windowHandle() && watched == m_window->windowHandle()) {
        // A click, before it moves the focus.
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        // A new press: the release of a refused click went elsewhere (to the
        // message that refused it), so nothing of that click is left to swallow.
        if (type == QEvent::MouseButtonPress)
            m_swallowClick = false;
        QWidget *focused = editedControl();
        const QPoint at = m_window->mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        QWidget *target = m_window->childAt(at);
        if (!focused || !target || target == focused ||
            focused->isAncestorOf(target) || !(target->focusPolicy() & Qt::ClickFocus) || !asksValidation(target))
            return false;
        if (validateFocused())
            return false;
        m_swallowClick = true;
        return true;
    }
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    if (type == QEvent::KeyPress && widget == QApplication::focusWidget()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !validateFocused())
            return true;
        return false;
    }
    if (m_swallowClick && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                           type == QEvent::MouseButtonRelease)) {
        if (type == QEvent::MouseButtonRelease)
            m_swallowClick = false;
        return true;
    }
    if (type != QEvent::FocusOut || m_running || !m_validate)
        return false;
    if (m_passNextFocusOut) {
        m_passNextFocusOut = false;
        return false;
    }
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (keyboardAwayReason(reason))
        return false; // another window, a menu: the focus comes back here
    // The focus is already on its way: the application names the target.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != m_window || !asksValidation(target))
        return false;
    if (validate(widget))
        return false;
    m_swallowClick = reason == Qt::MouseFocusReason;
    QPointer<QWidget> back(widget);
    QTimer::singleShot(0, widget, [back] {
        if (back)
            back->setFocus(Qt::OtherFocusReason);
    });
    return true;
}
