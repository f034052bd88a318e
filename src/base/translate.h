#pragma once
// Translation of the program's English texts from the language file
// (AppPath/<language>.csv, Windows-1252, CR LF lines).

#include <QString>
#include <QStringList>

namespace modTranslate {

void LoadTranslations();
QString Translate(const QString &text);

// Test access: the table and the file it appends to.
bool IsLoaded();
QString LanguageFile();
QString LanguageName();
const QStringList &TranslationEnglish();
const QStringList &TranslationLocal();
// Drops the table, as before the first load.
void Unload();

} // namespace modTranslate
