#pragma once
// Validation of the control that loses the focus in a window: whatever moves
// the focus (a click on another control, Tab, code), the control left is
// validated first, also while the keyboard is in another window (a question
// just answered that the window system has not yet given back). A refused
// validation keeps the focus in it, and the click or key that would have
// moved the focus (a button's click included) does nothing. A click and Tab
// are validated before the focus moves (the native window sees a click before
// the widgets); any other focus move is validated as it happens and undone
// when refused.

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class QWidget;

class FocusGuard : public QObject
{
public:
    // `validate` gets the control that is losing the focus and returns false
    // to refuse.
    FocusGuard(QWidget *window, std::function<bool(QWidget *leaving)> validate);

    // Controls that take the focus without asking for validation.
    void exempt(QWidget *control) { m_exempt.insert(control); }
    // Validates the control being edited before the window itself moves the
    // focus or saves (true: accepted, or nothing to validate); the focus move
    // that follows at once is not validated again.
    bool validateFocused();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool asksValidation(QWidget *target) const;
    // The control being edited: the focused control, or the window's own
    // focus while the keyboard is elsewhere.
    QWidget *editedControl() const;

    QPointer<QWidget> m_window;
    std::function<bool(QWidget *)> m_validate;
    QSet<QWidget *> m_exempt;
    bool m_running = false;
    bool validate(QWidget *leaving);
    void passNextFocusOut();

    bool m_swallowClick = false;     // the press and release of a refused click
    bool m_passNextFocusOut = false; // validated just before the focus moves
};
