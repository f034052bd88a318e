#pragma once
// Alt+letter shortcuts of a window that run as their key comes up. The press
// is swallowed (a text box would type the letter); the release runs the
// shortcut whether the letter or Alt is let go first.

#include <Qt>

namespace keys
{

class AltShortcutKeys
{
public:
    // A key press. True when it is Alt+`key` alone and `isShortcut`: swallow it,
    // the shortcut runs on the key's release.
    bool press(int key, Qt::KeyboardModifiers modifiers, bool isShortcut)
    {
        if ((modifiers & ~Qt::KeypadModifier) != Qt::AltModifier || !isShortcut)
            return false;
        m_pending = key;
        return true;
    }

    // A key release: the shortcut key to run now, or 0. A release of the
    // pending key is swallowed too.
    int release(int key, bool autoRepeat)
    {
        if (autoRepeat || key == 0 || key != m_pending)
            return 0;
        m_pending = 0;
        return key;
    }

    // The focus left the window: a pending shortcut no longer runs.
    void reset() { m_pending = 0; }

private:
    int m_pending = 0;
};

} // namespace keys
