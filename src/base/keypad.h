#pragma once
// The editing rules of the on-screen keypad: the entry text with its selection,
// changed by the keypad's keys, and the value Enter hands back.

#include "base/app_globals.h"

#include <QString>

class KeypadEditor
{
public:
    // Loads the entry from what the caller handed over.
    explicit KeypadEditor(const app::KeypadEntry &entry);

    const QString &text() const { return m_text; }
    int selectionStart() const { return m_selStart; }
    int selectionLength() const { return m_selLength; }
    bool signEnabled() const { return m_allowNegative != 0; }
    // The most characters the entry holds; 0: no limit.
    int maxLength() const { return m_maxLength; }

    // The entry as the user left it by typing or moving the caret.
    void setEntry(const QString &text, int selectionStart, int selectionLength);
    // The entry box selects its whole text whenever it gains the focus.
    void focusGained();

    void pressDigit(int digit);
    void pressDecimal();
    void pressChangeSign();
    void pressBackspace();
    // Applies the format; the result is the entry text and the value handed back.
    QString pressEnter();

    // The number in the format, with "+" in front when it is 0 or more.
    static QString FormatSigned(double number, const QString &format);

private:
    // Text the keypad puts into the box: cut to the limit, caret at the end.
    void putText(const QString &text);

    short m_allowNegative = 0;
    int m_maxLength = 0;
    QString m_format;
    QString m_text;
    int m_selStart = 0;
    int m_selLength = 0;
};
