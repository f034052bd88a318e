#pragma once
// Connects the shape editor window's value boxes (NewValuetxt, ShelfWidthtxt,
// ShelfDisttxt(0) and (1)) to the keypad, their colours, help texts and
// limits, the size buttons and Re-Center to their dispatch, and the context
// menu mnuRightClick and "Screen Calibration" to their commands.

#include "editor/ops/value_entry.h"

#include <QObject>

#include <map>

class frmShapeScannerEditor;
class FocusGuard;
class QLineEdit;
class QWidget;

class ValueEntryBinding : public QObject
{
public:
    explicit ValueEntryBinding(frmShapeScannerEditor &window);
    // Takes the focus guard with it: the window's closing moves the focus after the binding has gone.
    ~ValueEntryBinding() override;

    // True while a keypad of a value box is open.
    bool KeypadOpen() const { return m_keypadOpen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void gotFocus(QLineEdit *box, ValueBox kind, int reason);
    // The box left: its limits; false keeps the focus in it.
    bool validate(QWidget *leaving);
    void lostFocus(QLineEdit *box, ValueBox kind);
    void runShelfKeypad(QLineEdit *box, ValueBox kind);
    void newValueClicked();

    frmShapeScannerEditor &w;
    std::map<QObject *, ValueBox> m_boxes;
    bool m_keypadOpen = false;
    FocusGuard *m_guard = nullptr; // a child of the window, deleted with the binding
    // The focus goes back to a shelf box left out of range: its entry steps do not run.
    QObject *m_returningTo = nullptr;
};
