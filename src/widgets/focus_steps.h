#pragma once
// A control's own steps for entering and leaving (selecting its text,
// validation, a keypad, a list dropping open, a setting written) belong to the
// user moving the focus into or out of it: a click, Tab, an Alt key, or the
// window moving it. The keyboard going away for a while and coming back to the
// same control (another window or a question in front, a menu, the window
// disabled while it works) is no entering or leaving.

#include <QPointer>
#include <Qt>

class QEvent;
class QObject;

// The reason of a focus change that takes the keyboard from the window for a
// while, or gives it back: another window, or a menu.
bool keyboardAwayReason(Qt::FocusReason reason);

// Tells a window's controls' entering and leaving from the keyboard going
// away and coming back.
class FocusSteps
{
public:
    // For a FocusIn or FocusOut event of `control`: true when its entering or
    // leaving steps run. They do not when the keyboard goes away from it, nor
    // when it comes back to the control it went away from; a control the
    // keyboard arrives at otherwise (the first one of a window shown) runs them.
    bool run(QObject *control, const QEvent *event);

private:
    QPointer<QObject> m_away; // the control the keyboard went away from
};
