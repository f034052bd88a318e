#include "platform/held_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <map>

namespace platform {

namespace {

// A control the user types text into.
bool typesText(const QWidget *w)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    if (const auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    return false;
}

bool movesOnly(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return false;
    }
}

// Whether the repeat of `key` may reach `target`, the control with the keyboard.
bool repeats(const QKeyEvent &key, const QWidget *target)
{
    if (key.modifiers() & Qt::AltModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    default:
        return movesOnly(key.key()) || typesText(target);
    }
}

// The window a key reaches: an open list's popup counts as the window it belongs to.
QWindow *keyWindow(QWindow *window)
{
    while (window && window->type() == Qt::Popup && window->transientParent())
        window = window->transientParent();
    return window;
}

// The widget shown in a top-level window.
const QWidget *widgetOf(const QWindow *window)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.begin(), windows.end(),
                                    [window](const QWidget *w) { return w->windowHandle() == window; });
    return found == windows.end() ? nullptr : *found;
}

// Alt with a character, which types nothing. A character typed with AltGr,
// which X reports without Alt (or as Ctrl+Alt elsewhere), is no such key.
bool altCharacter(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    return (modifiers & Qt::AltModifier) && !(modifiers & (Qt::ControlModifier | Qt::GroupSwitchModifier)) &&
           !key.text().isEmpty() && key.text().front().isPrint();
}

class FirstPressOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window && !watched->isWidgetType())
            return false;
        if (window && type == QEvent::KeyRelease && key->timestamp() != 0)
            m_releasedAt[key->key()] = key->timestamp();
        const bool repeat = key->isAutoRepeat() || (window && type != QEvent::KeyRelease && repeatOfRelease(*key));
        if (window && type != QEvent::ShortcutOverride && !heldKeyActs(*key, keyWindow(window), repeat)) {
            key->accept();
            return true;
        }
        if (repeat) {
            const QWidget *target = window ? QApplication::focusWidget() : static_cast<QWidget *>(watched);
            if (repeats(*key, target))
                return false;
            // Taken here: no shortcut, control or window acts on it.
            key->accept();
            return true;
        }
        // Where each key went down, as the platform delivers it.
        if (!window || type == QEvent::ShortcutOverride)
            return false;
        if (type == QEvent::KeyPress) {
            m_pressedIn[key->key()] = keyWindow(window);
            return false;
        }
        const auto pressed = m_pressedIn.find(key->key());
        if (pressed == m_pressedIn.end())
            return false;
        // An Alt command runs as its key comes up: never in a window that
        // opened while the key was held.
        if (pressed->second != keyWindow(window))
            return key->modifiers() & Qt::AltModifier;
        m_pressedIn.erase(pressed);
        return false;
    }

private:
    // What a key held down may still do, decided by its press.
    enum class Hold {
        Plain,
        Silent,  // pressed as Alt with a character: its repeats reach nothing
        Untaken, // pressed where no window could take it: its press goes where
                 // the platform sends it (a working window may read an Esc to
                 // stop), but no repeat of it and not its release
    };

    bool heldKeyActs(const QKeyEvent &key, QWindow *window, bool repeat)
    {
        if (key.type() == QEvent::KeyPress && !repeat) {
            const QWidget *shown = widgetOf(window);
            m_holds[key.key()] = shown && !windowTakesKeys(shown) ? Hold::Untaken
                                 : altCharacter(key)               ? Hold::Silent
                                                                   : Hold::Plain;
        }
        const auto hold = m_holds.find(key.key());
        if (hold == m_holds.end())
            return true;
        switch (hold->second) {
        case Hold::Plain:
            return true;
        case Hold::Silent:
            return !repeat;
        case Hold::Untaken:
            return !repeat && key.type() == QEvent::KeyPress;
        }
        return true;
    }

    // The X server repeats a held key as a release and a press at the same
    // moment. When the keyboard moved to another window meanwhile (a message
    // box opened), the pair comes without the repeat flag: a press at the
    // very time its key came up is such a repeat.
    bool repeatOfRelease(const QKeyEvent &key) const
    {
        const auto released = m_releasedAt.find(key.key());
        return key.timestamp() != 0 && released != m_releasedAt.end() && released->second == key.timestamp();
    }

    std::map<int, Hold> m_holds;
    std::map<int, QPointer<QWindow>> m_pressedIn;
    std::map<int, quint64> m_releasedAt;
};

// Alt with a character types nothing into any control; a character typed
// with AltGr still types.
class AltTypesNothing : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!altCharacter(*key))
            return false;
        key->accept();
        return true;
    }
};

} // namespace

bool windowTakesKeys(const QWidget *window)
{
    if (!window || !window->isEnabled())
        return false;
    const QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return true;
    // The modal window takes keys, and so do the windows it opened.
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (w == modal)
            return true;
    // A window-modal one stands only in front of the windows it belongs to.
    if (modal->windowModality() != Qt::WindowModal)
        return false;
    for (const QWidget *w = modal->parentWidget(); w; w = w->parentWidget())
        if (w == window)
            return false;
    return true;
}

void installKeyRules(QApplication &application)
{
    application.installEventFilter(new FirstPressOnly(&application));
    application.installEventFilter(new AltTypesNothing(&application));
}

} // namespace platform
