/*
 * Runs a modal number keypad over an editor built from app::KeypadExchange. The line edit and the
 * editor hold the same entry. Each button handler reads the box's text and selection into the
 * editor (readEntry), applies one key, and writes the result back (showEntry), so typing in the
 * box and pressing buttons mix freely. Enter stores the editor's value in KeypadExchange.Value and
 * accepts the dialog.
 */
#include "widgets/frm_keypad.h"

#include "platform/modal.h"
#include "platform/wait.h"
#include "widgets/translate_form.h"
#include "widgets/typed_decimal_point.h"
#include "widgets/window_topmost.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPushButton *keypadButton(const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    // The entry box keeps the focus and its selection while keys are pressed.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setMinimumSize(64, 56);
    QFont font = button->font();
    font.setPointSize(16);
    font.setBold(true);
    button->setFont(font);
    return button;
}

} // namespace

frmKeypad::frmKeypad(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_editor(app::KeypadExchange)
{
    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    NumberTxt = new QLineEdit(this);
    NumberTxt->setObjectName(QStringLiteral("NumberTxt"));
    NumberTxt->setAlignment(Qt::AlignCenter);
    QFont font = NumberTxt->font();
    font.setPointSize(20);
    font.setBold(true);
    NumberTxt->setFont(font);
    QPalette pal = NumberTxt->palette();
    pal.setColor(QPalette::Base, Qt::yellow);
    pal.setColor(QPalette::Text, Qt::black);
    NumberTxt->setPalette(pal);
    // The filter runs the editor's focus-gained step and turns an Enter released in the box into
    // the Enter button.
    NumberTxt->installEventFilter(this);
    TakeTypedDecimalComma(NumberTxt);
    grid->addWidget(NumberTxt, 0, 0, 1, 3);

    for (int digit = 0; digit <= 9; ++digit) {
        QPushButton *button = keypadButton(QString::number(digit), this);
        button->setObjectName(QStringLiteral("cmdNum%1").arg(digit));
        connect(button, &QPushButton::clicked, this, [this, digit] { cmdNum_Click(digit); });
        cmdNum[static_cast<std::size_t>(digit)] = button;
        // Digits 1 to 9 fill rows 1 to 3 with 7-8-9 on top. Digit 9 gives row 1 + 0 = 1 and column
        // 8 % 3 = 2. Digit 1 gives row 1 + 8/3 = 3 and column 0. Digit 0 is placed on row 4 below.
        if (digit > 0)
            grid->addWidget(button, 1 + (9 - digit) / 3, (digit - 1) % 3);
    }
    cmdChangeSign = keypadButton(QStringLiteral("+ -"), this);
    cmdClear = keypadButton(QStringLiteral("<-"), this);
    cmddecimal = keypadButton(QStringLiteral("."), this);
    cmdEnter = keypadButton(QStringLiteral("Enter"), this);
    QPalette green = cmdEnter->palette();
    green.setColor(QPalette::Button, QColor(0, 192, 0));
    cmdEnter->setPalette(green);
    grid->addWidget(cmdChangeSign, 4, 0);
    grid->addWidget(cmdNum[0], 4, 1);
    grid->addWidget(cmdClear, 4, 2);
    grid->addWidget(cmddecimal, 5, 0);
    grid->addWidget(cmdEnter, 5, 1, 1, 2);
    connect(cmdChangeSign, &QPushButton::clicked, this, &frmKeypad::cmdChangeSign_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmKeypad::cmdClear_Click);
    connect(cmddecimal, &QPushButton::clicked, this, &frmKeypad::cmddecimal_Click);
    connect(cmdEnter, &QPushButton::clicked, this, &frmKeypad::cmdEnter_Click);

    // Load.
    mod_Quarn_Config::SetWindowTopmost(this);
    modTranslate::TranslateForm(this, true);
    // A length of zero or less leaves the box's own limit in place.
    if (m_editor.maxLength() > 0)
        NumberTxt->setMaxLength(m_editor.maxLength());
    cmdChangeSign->setEnabled(m_editor.signEnabled());
    showEntry();
}

void frmKeypad::showKeypad(QWidget *owner)
{
    // The keypad is a local, so it is destroyed when showKeypad returns.
    frmKeypad keypad(owner);
    platform::execDialog(keypad);
}

void frmKeypad::readEntry()
{
    // A selection passes its start and length; otherwise the cursor position stands in as an empty
    // selection.
    if (NumberTxt->hasSelectedText())
        m_editor.setEntry(NumberTxt->text(), NumberTxt->selectionStart(), NumberTxt->selectionLength());
    else
        m_editor.setEntry(NumberTxt->text(), NumberTxt->cursorPosition(), 0);
}

void frmKeypad::showEntry()
{
    NumberTxt->setText(m_editor.text());
    if (m_editor.selectionLength() > 0)
        NumberTxt->setSelection(m_editor.selectionStart(), m_editor.selectionLength());
    else
        NumberTxt->setCursorPosition(m_editor.selectionStart());
}

void frmKeypad::cmdNum_Click(int index)
{
    readEntry();
    m_editor.pressDigit(index);
    showEntry();
}

void frmKeypad::cmddecimal_Click()
{
    readEntry();
    m_editor.pressDecimal();
    showEntry();
}

void frmKeypad::cmdChangeSign_Click()
{
    readEntry();
    m_editor.pressChangeSign();
    // The entry after the sign change is saved here, because the focus-in handling below may
    // rewrite it.
    const QString text = m_editor.text();
    const int start = m_editor.selectionStart();
    const int length = m_editor.selectionLength();
    showEntry();
    if (length > 0) {
        // Gaining the focus selects everything; the number after the sign wins.
        NumberTxt->setFocus();
        platform::processEvents();
        // Once the pending focus-in has run the editor's focus-gained step, the saved text and
        // selection are put back.
        m_editor.setEntry(text, start, length);
        showEntry();
    }
}

void frmKeypad::cmdClear_Click()
{
    readEntry();
    m_editor.pressBackspace();
    showEntry();
}

void frmKeypad::cmdEnter_Click()
{
    readEntry();
    // The editor's result goes to the shared exchange before accept closes the dialog.
    app::KeypadExchange.Value = m_editor.pressEnter();
    showEntry();
    accept();
}

bool frmKeypad::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumberTxt) {
        // When the keyboard comes back to the box from another window or a menu, run is false and
        // the editor's focus-gained step is skipped.
        if (m_focusSteps.run(NumberTxt, event) && event->type() == QEvent::FocusIn) {
            readEntry();
            m_editor.focusGained();
            showEntry();
        } else if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                cmdEnter_Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmKeypad::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel key: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        // Accepted and not passed on, so QDialog never rejects on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmKeypad::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Opening the dialog puts the focus in the box and runs the editor's focus-gained step once,
    // directly.
    NumberTxt->setFocus();
    readEntry();
    m_editor.focusGained();
    showEntry();
}
