/*
 * Keeps the keypad entry text and its selection. Every key press builds a new text and passes it
 * through putText, which cuts it to the length limit and puts the caret at the end. setEntry and
 * focusGained bring in changes made in the box itself. pressEnter applies the entry's format
 * through numtext, the same way formatNumber does for FormatSigned.
 */
#include "base/keypad.h"

#include "base/number_text.h"

#include <algorithm>

namespace {

// signEnabled accepts any non-zero flag, but pressDigit puts a "+" in front only for this value.
constexpr short VbTrue = -1;

QString formatNumber(double number, const QString &format)
{
    // An empty format gives the shortest text, a format with "&" is applied as a text format, and
    // any other format is a number format.
    if (format.isEmpty())
        return numtext::shortest(number);
    if (format.contains(QLatin1Char('&')))
        return numtext::formatText(numtext::shortest(number), format);
    return numtext::format(number, format);
}

} // namespace

KeypadEditor::KeypadEditor(const app::KeypadEntry &entry)
    : m_allowNegative(entry.AllowNegative), m_maxLength(std::max<int>(0, entry.MaxLength)), m_format(entry.Format)
{
    // The value is cut to the limit first. When the sign is enabled, its leading number is
    // formatted again with a sign, for example "12" becomes "+12", and zero becomes "0" with no
    // sign. Otherwise every "-" is removed, so "-5" becomes "5".
    putText(entry.Value);
    if (signEnabled()) {
        const double n = numtext::leadingNumber(m_text);
        putText(n != 0 ? FormatSigned(n, m_format) : QStringLiteral("0"));
    } else {
        putText(QString(m_text).remove(QLatin1Char('-')));
    }
}

QString KeypadEditor::FormatSigned(double number, const QString &format)
{
    const QString text = formatNumber(number, format);
    return number >= 0 ? QLatin1Char('+') + text : text;
}

void KeypadEditor::putText(const QString &text)
{
    m_text = m_maxLength > 0 ? text.left(m_maxLength) : text;
    m_selStart = static_cast<int>(m_text.size());
    m_selLength = 0;
}

void KeypadEditor::setEntry(const QString &text, int selectionStart, int selectionLength)
{
    m_text = text;
    const int size = static_cast<int>(text.size());
    // Out-of-range values are clamped: with text "abc", a start of 5 becomes 3 and the length
    // becomes 0.
    m_selStart = std::clamp(selectionStart, 0, size);
    m_selLength = std::clamp(selectionLength, 0, size - m_selStart);
}

void KeypadEditor::focusGained()
{
    m_selStart = 0;
    m_selLength = static_cast<int>(m_text.size());
}

void KeypadEditor::pressDigit(int digit)
{
    QString text = m_text;
    // A selection takes everything from its start to the end with it.
    if (m_selLength > 0)
        text = text.left(m_selStart);
    // Typing 7 into an empty entry gives "+7". After pressChangeSign selects everything after the
    // sign, typing 5 keeps only "-" and gives "-5".
    if (m_allowNegative == VbTrue && text.isEmpty())
        text = QStringLiteral("+");
    // The digit is clamped to 0..9, so 12 types "9".
    putText(text + QChar(u'0' + std::clamp(digit, 0, 9)));
}

void KeypadEditor::pressDecimal()
{
    QString text = m_text;
    // The text is replaced only when the whole of it is selected, which includes an empty text. A
    // partial selection is kept and the "." is appended.
    if (m_selLength == text.size())
        text.clear();
    putText(text + QLatin1Char('.'));
}

void KeypadEditor::pressChangeSign()
{
    QString text = m_text;
    if (text.startsWith(QLatin1Char('+')))
        text[0] = QLatin1Char('-');
    else if (text.startsWith(QLatin1Char('-')))
        text[0] = QLatin1Char('+');
    else
        text.prepend(QLatin1Char('-'));
    putText(text);
    // A lone "-", made from an empty text, leaves the caret at 0 with nothing selected.
    if (m_text.size() < 2) {
        m_selStart = 0;
        m_selLength = 0;
    } else {
        // The next digit replaces the number and keeps the new sign.
        m_selStart = 1;
        m_selLength = static_cast<int>(m_text.size()) - 1;
    }
}

void KeypadEditor::pressBackspace()
{
    // Only the last character is removed, whatever the selection.
    putText(m_text.left(m_text.size() - 1));
}

QString KeypadEditor::pressEnter()
{
    QString text = m_text;
    if (m_format.contains(QLatin1Char('&'))) {
        text = numtext::formatText(text, m_format);
    } else if (!m_format.isEmpty()) {
        // The leading number is formatted. When the result reads as zero, for example "0.00", the
        // entry becomes just "0".
        text = numtext::format(numtext::leadingNumber(text), m_format);
        if (numtext::leadingNumber(text) == 0)
            text = QStringLiteral("0");
    }
    putText(text);
    return m_text;
}
