#pragma once
// A window disabled while it works or asks. Disabling a window takes the
// focus from its controls and enabling it does not give it back: at the end
// the control that had the window's focus gets it back, so the keyboard stays
// where the user left it.

#include <QPointer>
#include <QWidget>

class DisabledWindow
{
public:
    // Disables `window`.
    explicit DisabledWindow(QWidget *window);
    // Enables the window again and gives the focus back.
    ~DisabledWindow();
    DisabledWindow(const DisabledWindow &) = delete;
    DisabledWindow &operator=(const DisabledWindow &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
};
