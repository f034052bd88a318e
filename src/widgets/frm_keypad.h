#pragma once
// The on-screen keypad: one number entered by touch or mouse. The caller fills
// app::KeypadExchange, runs the keypad and reads KeypadExchange.Value back.

#include "base/keypad.h"
#include "widgets/focus_steps.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

class frmKeypad : public QDialog
{
    Q_OBJECT
public:
    explicit frmKeypad(QWidget *owner = nullptr);

    // Runs the keypad modally over its owner on app::KeypadExchange.
    static void showKeypad(QWidget *owner);

    void cmdNum_Click(int index);
    void cmddecimal_Click();
    void cmdChangeSign_Click();
    void cmdClear_Click();
    void cmdEnter_Click();

    QLineEdit *NumberTxt = nullptr;
    std::array<QPushButton *, 10> cmdNum{};
    QPushButton *cmdChangeSign = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmddecimal = nullptr;
    QPushButton *cmdEnter = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void readEntry();
    void showEntry();

    KeypadEditor m_editor;
    FocusSteps m_focusSteps; // the number box's entering
};
