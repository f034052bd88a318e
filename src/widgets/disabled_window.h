#pragma once
// A window disabled while it works or asks. Disabling a window takes the
// focus from its controls and enabling it does not give it back: at the end
// the control that had the window's focus gets it back, so the keyboard stays
// where the user left it. To that control the pause looks like another window
// holding the keyboard for a while: the focus leaves and comes back with
// Qt::ActiveWindowFocusReason, so it runs no steps of its own for leaving or
// entering (validation, selecting its text, a keypad).

#include <QPointer>
#include <QWidget>

#include <optional>

class DisabledWindow
{
public:
    // Disables `window`. A window already disabled is left to whoever
    // disabled it, also at the end.
    explicit DisabledWindow(QWidget *window);
    // Enables the window again and gives the focus back.
    ~DisabledWindow();
    DisabledWindow(const DisabledWindow &) = delete;
    DisabledWindow &operator=(const DisabledWindow &) = delete;

    // At the end the focus goes to `control` instead, as the window moves it
    // there: its entering steps run.
    void moveFocusTo(QWidget *control) { m_moveTo = control; }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    QPointer<QWidget> m_moveTo;
    bool m_disabledHere = false;
};

// While it lives, `window` takes no key, text, click, context menu, wheel
// turn or touch, though it stays enabled: what the user gives a window while
// one of its commands runs (the pending events the command lets through) is
// dropped, the keys typed with the command keys among them, as a disabled
// window drops them. The windows the command opens (a question, an editor)
// take theirs.
class WindowAtWork : public QObject
{
public:
    explicit WindowAtWork(QWidget *window);
    ~WindowAtWork() override;
    WindowAtWork(const WindowAtWork &) = delete;
    WindowAtWork &operator=(const WindowAtWork &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
};

// For a window switched off and on by calls rather than by a scope: disables
// the window into `held`, or enables it again from there. Switching it off
// twice keeps the first focus.
void setWindowEnabled(std::optional<DisabledWindow> &held, QWidget *window, bool enabled);
