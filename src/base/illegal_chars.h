#pragma once
// Cleaning texts of the characters that may not stand in a database text, a
// file name or a packet value.

#include <QString>

namespace mod_Quarn_RemoveIllegalCharacters {

// Replaces each of ? [ ] / \ = + < > : ; , * ' % and the double quote by
// `replacement`, after CleanText; trims blanks at both ends.
QString RemoveIllegalCharacters(const QString &text, const QString &replacement);
// True when the text holds one of ? [ ] / \ = + < > : ; , * or the double quote.
bool HasIllegalCharacters(const QString &text);

} // namespace mod_Quarn_RemoveIllegalCharacters

namespace mod_Quarn_DB {
// Blanks NUL characters and character 255, then trims blanks at both ends.
QString CleanText(const QString &text);
// Removes blanks (spaces only) at both ends.
QString TrimBlanks(const QString &text);
} // namespace mod_Quarn_DB
