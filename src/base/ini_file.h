#pragma once
// Private profile files ("Tools.ini"): bracketed sections of key=value lines,
// read and written with the Windows rules (case-insensitive section and key,
// CR LF lines, Windows-1252 text).

#include <QList>
#include <QString>

#include <utility>

namespace mod_Quarn_ReadWriteIni {

// At most 254 characters; the default when the key is missing or empty.
QString ReadIni(const QString &path, const QString &section, const QString &key, const QString &defaultValue);
// Non-zero on success.
int WriteIni(const QString &path, const QString &section, const QString &key, const QString &value);
// Gives each key its value, in order, and replaces the file in one write: all
// the keys are written or none. False, with the file as it was and the reason
// in `error`, when it cannot be read or written.
bool WriteIniKeys(const QString &path, const QString &section,
                  const QList<std::pair<QString, QString>> &entries, QString *error = nullptr);

} // namespace mod_Quarn_ReadWriteIni
