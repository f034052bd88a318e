#pragma once
// The per-user settings store: strings under the application "Vantrel",
// section "Properties", INI format.

#include <QString>

namespace platform {

QString GetSetting(const QString &key, const QString &defaultValue);
// True when the file holds the value now. A write waits a second at most for
// another process's write of the file; then it is not made (false).
bool SaveSetting(const QString &key, const QString &value);
// SaveSetting without the store's own message when the file cannot be
// written: the caller tells the user, naming SettingsFile().
bool SaveSettingUntold(const QString &key, const QString &value);
void DeleteSetting(const QString &key);
bool HasSetting(const QString &key);

// This user's settings file, and its folder.
QString SettingsFile();
QString SettingsFolder();

// Puts every settings file of this process under `folder` (tests).
void setSettingsFolder(const QString &folder);

} // namespace platform
