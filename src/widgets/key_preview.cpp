#include "widgets/key_preview.h"

#include "platform/held_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

const QWidget *inputWindow(const QWidget *control)
{
    const QWidget *window = control->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

AltCommandPreview::AltCommandPreview(QWidget *window, std::function<bool(int)> isCommand,
                                     std::function<void(int)> run)
    : QObject(window), m_window(window), m_isCommand(std::move(isCommand)), m_run(std::move(run))
{
    qApp->installEventFilter(this);
}

bool AltCommandPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The window lost the keyboard: a pending command no longer runs.
    if (watched == m_window && (type == QEvent::WindowDeactivate ||
                                (type == QEvent::EnabledChange && !platform::windowTakesKeys(m_window)))) {
        m_keys.reset();
        return false;
    }
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType() ||
        inputWindow(static_cast<QWidget *>(watched)) != m_window)
        return false;
    // A window that cannot take keys now (disabled while it works) runs no command, as it takes no click.
    if (!platform::windowTakesKeys(m_window)) {
        m_keys.reset();
        return false;
    }
    // The first control to get the key takes it here; a command's key goes no further.
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyPress) {
        if (!m_keys.press(key->key(), key->modifiers(), m_isCommand(key->key())))
            return false;
        key->accept();
        return true;
    }
    // Only a key pressed here runs a command, never a repeat.
    const int command = m_keys.release(key->key(), key->isAutoRepeat());
    if (!command)
        return false;
    key->accept();
    m_run(command);
    return true;
}
