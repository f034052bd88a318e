#pragma once
// clsTextBox: the text-box input filters on Qt controls. The rules and the
// filter state are textbox::Rules; this class reads and writes line edits and
// combo boxes, gives them colours through their palettes and can feed a line
// edit's focus and key events to the filter.

#include "base/text_box_rules.h"
#include "widgets/focus_steps.h"

#include <QObject>

#include <QLineEdit>

class QComboBox;
class QWidget;

class clsTextBox : public QObject, public textbox::Rules
{
public:
    explicit clsTextBox(QObject *parent = nullptr);

    using Rules::AlphaNumeric_All;
    using Rules::AlphaNumeric_NoSymbols;
    using Rules::AlphaNumeric_PathValidOnly;
    using Rules::Alpha_All;
    using Rules::Alpha_NoSymbols;
    using Rules::CaseLower;
    using Rules::CaseProper;
    using Rules::CaseUpper;
    using Rules::GotFocus;
    using Rules::Integer_All;
    using Rules::Integer_Neg;
    using Rules::Integer_Pos;
    using Rules::KeyUp;
    using Rules::LostFocus;
    using Rules::MaskedText;
    using Rules::MaskedTextDate;
    using Rules::Numeric_All;
    using Rules::Numeric_FixedDec;
    using Rules::Numeric_Neg;
    using Rules::Numeric_Pos;
    using Rules::Numeric_WithSymbols;

    void AlphaNumeric_NoSymbols(QLineEdit *rTextBox);
    void AlphaNumeric_PathValidOnly(QLineEdit *rTextBox, bool vblnAllowDrivePathSymbols, bool blnNoSpaces,
                                    bool blnUcase);
    void AlphaNumeric_All(QLineEdit *rTextBox);
    void Alpha_All(QLineEdit *rTextBox);
    void Alpha_NoSymbols(QLineEdit *rTextBox);
    // Type-ahead from a combo box's key press: KeyAscii is cleared when the
    // key is consumed; Enter moves the focus on.
    void AutoMatch(QComboBox *Cbo, int &KeyAscii, bool AllowNoMatch);
    void CaseLower(QLineEdit *rTextBox);
    void CaseProper(QLineEdit *rTextBox);
    void CaseUpper(QLineEdit *rTextBox);
    // On the focused control of the active window.
    void GotFocus();
    void Integer_All(QLineEdit *rTextBox, bool vbLimitValue);
    void Integer_Neg(QLineEdit *rTextBox, bool vbLimitValue);
    void Integer_Pos(QLineEdit *rTextBox, bool vbLimitValue);
    void KeyUp(QLineEdit *rTextBox, int &rintKeyCode);
    // On the focused control of the active window.
    void LostFocus();
    bool MaskedText(QLineEdit *rTextBox, const QString &vstrProfile);
    bool MaskedTextDate(QLineEdit *rTextObj);
    void Numeric_All(QLineEdit *rTextBox, bool vbLimitValue);
    void Numeric_FixedDec(QLineEdit *rTextBox, int vintDecPlaces, bool vblnShowTrailingZero, bool vblnAllowNegitive,
                          bool vbLimitValue);
    void Numeric_Neg(QLineEdit *rTextBox);
    void Numeric_Pos(QLineEdit *rTextBox);
    void Numeric_WithSymbols(QLineEdit *rTextBox);

    // Feeds the box's focus changes (GotFocus, LostFocus on the box itself),
    // key presses (KeyPress) and key releases (KeyUp; a cleared key code stops
    // the release) to this filter, for as long as both live.
    void attach(QLineEdit *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusSteps m_focusSteps;
};
