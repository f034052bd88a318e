#pragma once
// The per-user settings store: strings under the application "Vantrel",
// section "Properties", INI format.

#include <QList>
#include <QString>

#include <chrono>
#include <utility>

namespace platform {

// Reads give what the files hold at the time of the read: the user's file,
// and for a key it does not hold the files the settings library falls back
// on (the organisation's file beside the user's folder, then the system-wide
// files under XDG_CONFIG_DIRS). Writes change the user's file alone.
QString GetSetting(const QString &key, const QString &defaultValue);

// What became of a settings write.
enum class SettingsSave {
    Saved,
    Held,          // not made: another program held the settings file for the whole wait
    Refused,       // not made: the file could not be read or written (a full or faulty disk)
    ReadOnlyFile,  // not made: the settings file is read-only (its permissions)
    NoAccess,      // not made: the user may not write in the settings folder
    ReadOnlyDisk,  // not made: the file system of the settings folder is read-only
    NoDescriptors, // not made: the process or the system has no file descriptor free
};

// Keys and the values to store under them.
using SettingValues = QList<std::pair<QString, QString>>;

// True when the file holds the value now. A write waits a second at most for
// another process's write of the file; then it is not made (false). A write
// not made is told, naming its cause, and changes nothing.
bool SaveSetting(const QString &key, const QString &value);
// SaveSetting without the store's own message: the caller tells the user.
bool SaveSettingUntold(const QString &key, const QString &value);
// Stores every value in one write (one wait at most): all of them or none.
bool SaveSettings(const SettingValues &values);
SettingsSave SaveSettingsUntold(const SettingValues &values);
// One thing the user did that writes settings more than once tells their
// failure once: while one lives, a told write that is not made is kept, and
// the first kept is told when the outermost one ends, unless a caller told a
// settings failure of its own meanwhile (SettingsFailureTold).
class SettingsToldOnce
{
public:
    SettingsToldOnce();
    ~SettingsToldOnce();
    SettingsToldOnce(const SettingsToldOnce &) = delete;
    SettingsToldOnce &operator=(const SettingsToldOnce &) = delete;
};
// The caller told the user that settings were not saved: the writes kept in
// the SettingsToldOnce that lives are not told again.
void SettingsFailureTold();
// What became of this process's last settings write.
SettingsSave LastSettingsSave();
// Why settings were not saved, naming the file.
QString SettingsNotSavedText(SettingsSave cause);
// The cause alone, a phrase naming no file, to follow "... could not be
// recorded in the program settings: ": "another program is saving settings
// in that file", "the settings file is read-only", ...
QString SettingsNotSavedCause(SettingsSave cause);

// The cause of a settings write not made that a file call's `error` (an
// errno) tells: Refused for one that does not tell another.
SettingsSave SettingsCauseOf(int error);

// SaveSettingsUntold, waiting for another process's write until
// `lockDeadline` at most: one that has passed (inside a database
// transaction, which waits for no other process) takes the settings' write
// locks only when they are free, and gives Held when another holds one.
SettingsSave SaveSettingsUntold(const SettingValues &values, std::chrono::steady_clock::time_point lockDeadline);
// Waits until `deadline` at most for no other process to be writing the
// settings, and holds nothing once it returns: Saved when none was, else why
// not (Held: another held a write lock all that time).
SettingsSave WaitForSettingsWrite(std::chrono::steady_clock::time_point deadline);

void DeleteSetting(const QString &key);
bool HasSetting(const QString &key);

// This user's settings file, and its folder.
QString SettingsFile();
QString SettingsFolder();

// Puts the user's settings file of this process under `folder` (tests); the
// system-wide files stay those of XDG_CONFIG_DIRS.
void setSettingsFolder(const QString &folder);

} // namespace platform
