#pragma once
// Answers the on-screen keypad in tests: each run records what the keypad
// showed and plays the next script of keys. A script is a key string: digits,
// "." decimal, "-" sign, "<" backspace, "\n" Enter; without "\n" the keypad
// closes without Enter. Keys replace the shown text, as after the keypad's
// own select-all on opening.

#include "platform/modal.h"
#include "widgets/frm_keypad.h"

#include <QLineEdit>
#include <QStringList>

namespace testsupport
{

class ScriptedKeypad
{
public:
    explicit ScriptedKeypad(QStringList scripts = {}) : m_scripts(std::move(scripts)), m_runner([this](QDialog &d) {
        return play(d);
    })
    {
    }

    QStringList shown; // the keypad's text as each run opened
    int runs() const { return int(shown.size()); }

private:
    int play(QDialog &dialog)
    {
        auto *keypad = qobject_cast<frmKeypad *>(&dialog);
        if (!keypad)
            return QDialog::Rejected;
        shown << keypad->NumberTxt->text();
        const QString keys = m_scripts.isEmpty() ? QString() : m_scripts.takeFirst();
        keypad->NumberTxt->selectAll();
        for (const QChar key : keys) {
            if (key.isDigit())
                keypad->cmdNum_Click(key.digitValue());
            else if (key == QLatin1Char('.'))
                keypad->cmddecimal_Click();
            else if (key == QLatin1Char('-'))
                keypad->cmdChangeSign_Click();
            else if (key == QLatin1Char('<'))
                keypad->cmdClear_Click();
            else if (key == QLatin1Char('\n'))
                keypad->cmdEnter_Click();
        }
        return keypad->result();
    }

    QStringList m_scripts;
    platform::ScopedDialogRunner m_runner;
};

} // namespace testsupport
