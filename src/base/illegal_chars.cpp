/*
 * Cleans text for storage in three steps. CleanText turns NUL and U+00FF into spaces and then
 * trims. TrimBlanks strips only spaces at both ends, so tabs and newlines stay.
 * RemoveIllegalCharacters cleans, swaps each character of its set for the replacement, then trims
 * again. For example, "a/" with replacement " " becomes "a " and is trimmed to "a".
 */
#include "base/illegal_chars.h"

namespace mod_Quarn_DB {

QString TrimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

QString CleanText(const QString &text)
{
    QString copy = text;
    for (QChar &c : copy)
        if (c.unicode() == 0 || c.unicode() == 0xFF)
            c = QLatin1Char(' ');
    return TrimBlanks(copy);
}

} // namespace mod_Quarn_DB

namespace mod_Quarn_RemoveIllegalCharacters {

namespace {
const QString kCleaning = QStringLiteral("?[]/\\=+<>:;,*'%\"");
// This set lacks the apostrophe and the percent sign, so a text holding only those reports none
// here, though RemoveIllegalCharacters still changes it.
const QString kTest = QStringLiteral("?[]/\\=+<>:;,*\"");
} // namespace

QString RemoveIllegalCharacters(const QString &text, const QString &replacement)
{
    const QString clean = mod_Quarn_DB::CleanText(text);
    QString out;
    out.reserve(clean.size());
    for (QChar c : clean) {
        // Each character of the set becomes the whole replacement, which may be empty or longer
        // than one character.
        if (kCleaning.contains(c))
            out += replacement;
        else
            out += c;
    }
    return mod_Quarn_DB::TrimBlanks(out);
}

bool HasIllegalCharacters(const QString &text)
{
    for (QChar c : text)
        if (kTest.contains(c))
            return true;
    return false;
}

} // namespace mod_Quarn_RemoveIllegalCharacters
