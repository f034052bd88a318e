#include "widgets/focus_guard.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

FocusGuard::FocusGuard(QWidget *window, std::function<bool(QWidget *)> validate)
    : QObject(window), m_window(window), m_validate(std::move(validate))
{
    qApp->installEventFilter(this);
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
    if (!m_window || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    const QEvent::Type type = event->type();
    if (m_swallowClick && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                           type == QEvent::MouseButtonRelease)) {
        if (type == QEvent::MouseButtonRelease)
            m_swallowClick = false;
        return true;
    }
    if (type != QEvent::FocusOut || m_running || !m_validate)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false; // another window, a menu: the focus comes back here
    // The focus is already on its way: the application names the target.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != m_window || !asksValidation(target))
        return false;
    m_running = true;
    const bool accepted = m_validate(widget);
    m_running = false;
    if (accepted)
        return false;
    m_swallowClick = reason == Qt::MouseFocusReason;
    QPointer<QWidget> back(widget);
    QTimer::singleShot(0, widget, [back] {
        if (back)
            back->setFocus(Qt::OtherFocusReason);
    });
    return true;
}
