/*
 * Connects the textbox::Rules filters to Qt controls. Most calls wrap the given widget in a
 * short-lived WidgetBox and pass it to the rule of the same name. The WidgetBox reads and writes
 * the text, caret and selection of the widget's line edit and sets its colours through the
 * palette. A null widget does nothing, and a rule that returns a result then gives false.
 * AutoMatch reads a combo's items, applies the matched index and text, and may send a Tab. attach
 * installs this object as an event filter, so a line edit's focus and key events reach the same
 * rules.
 */
#include "widgets/text_box.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using textbox::BoxState;
using textbox::OleColor;

void applyColor(QWidget *widget, QPalette::ColorRole role, OleColor color)
{
    // The colour is resolved against the application palette for the widget's class, not against
    // the widget's own palette.
    const QColor c = olecolor::toQColor(color, QApplication::palette(widget));
    if (!c.isValid())
        return; // a colour the control does not take
    // The palette is copied, one role is changed and the copy is set back, so roles set earlier
    // are kept.
    QPalette palette = widget->palette();
    palette.setColor(role, c);
    widget->setPalette(palette);
}

// A combo box that is not editable has no line edit, so lineEdit() gives null and the box then has
// no text.
QLineEdit *lineEditOf(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit;
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->lineEdit();
    return nullptr;
}

// A selection is reported as its start and length; otherwise the caret is the start and the length
// is 0. For example, "abc" with "bc" selected gives {abc, 1, 2}.
BoxState stateOf(const QLineEdit *edit)
{
    if (edit->hasSelectedText())
        return {edit->text(), edit->selectionStart(), edit->selectionLength()};
    return {edit->text(), edit->cursorPosition(), 0};
}

void writeState(QLineEdit *edit, const BoxState &state)
{
    // The text is set only when it differs, since setText puts the caret at the end; the caret or
    // selection is then written into the new text.
    if (edit->text() != state.text)
        edit->setText(state.text);
    if (state.selLength > 0)
        edit->setSelection(state.selStart, state.selLength);
    else
        edit->setCursorPosition(state.selStart);
}

// A control as the filters see it: the text of its line edit (a line edit or
// an editable combo box) and the colours of the control itself.
class WidgetBox : public textbox::Box
{
public:
    // The box keeps raw pointers and lives only for one call, so the widget must outlive that
    // call.
    explicit WidgetBox(QWidget *widget) : m_widget(widget), m_edit(lineEditOf(widget)) {}
    // Without a line edit, the state is an empty BoxState and setState ignores writes, so the
    // rules see no text.
    BoxState state() const override { return m_edit ? stateOf(m_edit) : BoxState{}; }
    void setState(const BoxState &state) override
    {
        if (m_edit)
            writeState(m_edit, state);
    }
    // The fore colour maps to the Text role and the back colour to the Base role: the typed text
    // and the field behind it.
    void setForeColor(OleColor color) override { applyColor(m_widget, QPalette::Text, color); }
    void setBackColor(OleColor color) override { applyColor(m_widget, QPalette::Base, color); }
    bool hasText() const override { return m_edit != nullptr; }

private:
    QWidget *m_widget;
    QLineEdit *m_edit;
};

// A null widget skips the call; onBoxResult returns false in that case.
template <class Call> void onBox(QWidget *widget, Call call)
{
    if (!widget)
        return;
    WidgetBox box(widget);
    call(box);
}

template <class Call> bool onBoxResult(QWidget *widget, Call call)
{
    if (!widget)
        return false;
    WidgetBox box(widget);
    return call(box);
}

} // namespace

clsTextBox::clsTextBox(QObject *parent) : QObject(parent) {}

void clsTextBox::AlphaNumeric_NoSymbols(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::AlphaNumeric_NoSymbols(b); });
}

void clsTextBox::AlphaNumeric_PathValidOnly(QLineEdit *rTextBox, bool vblnAllowDrivePathSymbols, bool blnNoSpaces,
                                            bool blnUcase)
{
    onBox(rTextBox, [&](textbox::Box &b) {
        Rules::AlphaNumeric_PathValidOnly(b, vblnAllowDrivePathSymbols, blnNoSpaces, blnUcase);
    });
}

void clsTextBox::AlphaNumeric_All(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::AlphaNumeric_All(b); });
}

void clsTextBox::Alpha_All(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::Alpha_All(b); });
}

void clsTextBox::Alpha_NoSymbols(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::Alpha_NoSymbols(b); });
}

void clsTextBox::AutoMatch(QComboBox *Cbo, int &KeyAscii, bool AllowNoMatch)
{
    if (!Cbo)
        return;
    QStringList entries;
    for (int i = 0; i < Cbo->count(); ++i)
        entries << Cbo->itemText(i);
    QLineEdit *edit = Cbo->lineEdit();
    // A list-only combo has no caret: its text is matched from the start.
    const BoxState before = edit ? stateOf(edit) : BoxState{Cbo->currentText(), 0, 0};
    // KeyAscii goes by reference, so the match can clear it for the caller.
    const textbox::AutoMatchOutcome outcome = textbox::AutoMatch(before, entries, KeyAscii, AllowNoMatch);
    // A negative listIndex means no entry matched, so the current item stays.
    if (outcome.listIndex >= 0)
        Cbo->setCurrentIndex(outcome.listIndex);
    // The text is written back only through a line edit and only when the outcome changed it.
    if (edit && outcome.combo != before)
        writeState(edit, outcome.combo);
    if (outcome.sendTab) {
        // The Tab goes to the combo itself, so focus moves on as if Tab had been typed.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(Cbo, &tab);
    }
}

void clsTextBox::CaseLower(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::CaseLower(b); });
}

void clsTextBox::CaseProper(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::CaseProper(b); });
}

void clsTextBox::CaseUpper(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::CaseUpper(b); });
}

void clsTextBox::GotFocus()
{
    // The rule works on whichever widget has focus, so this must be called while the intended
    // control still holds it.
    QWidget *active = QApplication::focusWidget();
    if (!active)
        return;
    WidgetBox box(active);
    Rules::GotFocus(&box);
}

void clsTextBox::Integer_All(QLineEdit *rTextBox, bool vbLimitValue)
{
    onBox(rTextBox, [&](textbox::Box &b) { Rules::Integer_All(b, vbLimitValue); });
}

void clsTextBox::Integer_Neg(QLineEdit *rTextBox, bool vbLimitValue)
{
    onBox(rTextBox, [&](textbox::Box &b) { Rules::Integer_Neg(b, vbLimitValue); });
}

void clsTextBox::Integer_Pos(QLineEdit *rTextBox, bool vbLimitValue)
{
    onBox(rTextBox, [&](textbox::Box &b) { Rules::Integer_Pos(b, vbLimitValue); });
}

void clsTextBox::KeyUp(QLineEdit *rTextBox, int &rintKeyCode)
{
    onBox(rTextBox, [&](textbox::Box &b) { Rules::KeyUp(b, rintKeyCode); });
}

void clsTextBox::LostFocus()
{
    QWidget *active = QApplication::focusWidget();
    if (!active) {
        // With nothing focused, the rule still runs, with a null box.
        Rules::LostFocus(nullptr);
        return;
    }
    WidgetBox box(active);
    Rules::LostFocus(&box);
}

bool clsTextBox::MaskedText(QLineEdit *rTextBox, const QString &vstrProfile)
{
    return onBoxResult(rTextBox, [&](textbox::Box &b) { return Rules::MaskedText(b, vstrProfile); });
}

bool clsTextBox::MaskedTextDate(QLineEdit *rTextObj)
{
    return onBoxResult(rTextObj, [this](textbox::Box &b) { return Rules::MaskedTextDate(b); });
}

void clsTextBox::Numeric_All(QLineEdit *rTextBox, bool vbLimitValue)
{
    onBox(rTextBox, [&](textbox::Box &b) { Rules::Numeric_All(b, vbLimitValue); });
}

void clsTextBox::Numeric_FixedDec(QLineEdit *rTextBox, int vintDecPlaces, bool vblnShowTrailingZero,
                                  bool vblnAllowNegitive, bool vbLimitValue)
{
    onBox(rTextBox, [&](textbox::Box &b) {
        Rules::Numeric_FixedDec(b, vintDecPlaces, vblnShowTrailingZero, vblnAllowNegitive, vbLimitValue);
    });
}

void clsTextBox::Numeric_Neg(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::Numeric_Neg(b); });
}

void clsTextBox::Numeric_Pos(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::Numeric_Pos(b); });
}

void clsTextBox::Numeric_WithSymbols(QLineEdit *rTextBox)
{
    onBox(rTextBox, [this](textbox::Box &b) { Rules::Numeric_WithSymbols(b); });
}

void clsTextBox::attach(QLineEdit *box)
{
    if (box)
        box->installEventFilter(this);
}

bool clsTextBox::eventFilter(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // Only line edits are handled; events of other watched objects pass on untouched.
    if (!edit)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // m_focusSteps decides whether this focus event runs the rules. Focus events are never
        // consumed either way.
        if (!m_focusSteps.run(edit, event))
            return false;
        WidgetBox b(edit);
        if (event->type() == QEvent::FocusOut)
            Rules::LostFocus(&b);
        else
            Rules::GotFocus(&b);
        return false;
    }
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Escape belongs to the box (it restores the text on release); it must
        // not reach a dialog around the box, which would close and lose edits.
        if (key->key() == Qt::Key_Escape)
            return true;
        const QString text = key->text();
        // KeyPress gets the first UTF-16 unit of the key's text, or 0 for keys without text such
        // as arrows; the press still reaches the box.
        KeyPress(text.isEmpty() ? 0 : text.front().unicode());
        return false;
    }
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Escape becomes textbox::KeyEscape; other keys pass their Qt key code.
        int keyCode = key == Qt::Key_Escape ? textbox::KeyEscape : key;
        KeyUp(edit, keyCode);
        // When KeyUp clears the key code, the release is consumed, so the box never sees it.
        return keyCode == 0;
    }
    default:
        return false;
    }
}
