#pragma once
// Windows stand above the window that owns them, as on the desktop the
// program was made for, also where no window manager keeps them there.

class QApplication;
class QWidget;

namespace platform {

// The window a new dialog belongs to: the topmost modal window, else the
// active one; null when the program shows none.
QWidget *ownerWindow();

// Raises `window`'s top-level window, then the visible windows it owns (and
// theirs) above it.
void bringToFront(QWidget *window);

// From now on every window is brought to the front when it is shown, and
// an active window that hides hands the activation back to its owner (or the
// modal window still open).
void raiseWindowsWhenShown(QApplication &application);

} // namespace platform
