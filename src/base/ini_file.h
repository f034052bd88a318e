#pragma once
// Private profile files ("Tools.ini"): bracketed sections of key=value lines,
// read and written with the Windows rules (case-insensitive section and key,
// CR LF lines, Windows-1252 text).

#include <QString>

namespace mod_Quarn_ReadWriteIni {

// At most 254 characters; the default when the key is missing or empty.
QString ReadIni(const QString &path, const QString &section, const QString &key, const QString &defaultValue);
// Non-zero on success.
int WriteIni(const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace mod_Quarn_ReadWriteIni
