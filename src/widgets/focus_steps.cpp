/*
 * Decides for each focus event whether a control's entering or leaving steps run, remembering the
 * control the keyboard last went away from.
 */
#include "widgets/focus_steps.h"

#include <QFocusEvent>

bool keyboardAwayReason(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

bool FocusSteps::run(QObject *control, const QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    const bool away = keyboardAwayReason(static_cast<const QFocusEvent *>(event)->reason());
    if (type == QEvent::FocusOut) {
        m_away = away ? control : nullptr;
        return !away;
    }
    // Only a return to that same control skips its steps; the memory clears on every FocusIn.
    const bool back = away && m_away == control;
    m_away = nullptr;
    return !back;
}
