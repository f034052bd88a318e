#include "platform/settings_store.h"

#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace platform {

namespace {

constexpr auto kApp = "Vantrel";
constexpr auto kSection = "Properties";

bool &writeFailureTold()
{
    static bool told = false;
    return told;
}

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kApp), QLatin1String(kApp));
}

QString fullKey(const QString &key) { return QLatin1String(kSection) + QLatin1Char('/') + key; }

// Writes the change to the file. A store that cannot be written is told of
// once in the run, naming its file, unless the caller tells of it itself; the
// program goes on without the setting kept. Pointing the store at another
// folder tells of it again.
bool writeOut(QSettings &s, bool tell = true)
{
    s.sync();
    if (s.status() != QSettings::AccessError)
        return true;
    if (!tell || writeFailureTold())
        return false;
    writeFailureTold() = true;
    const QString lf = QStringLiteral("\n");
    messageBox(QStringLiteral("Unable to save the program settings in the file") + lf +
                   QDir::toNativeSeparators(s.fileName()) + lf + lf +
                   QStringLiteral("Settings changed in this run are lost when the program ends."),
               Buttons::Ok, QStringLiteral("Settings Not Saved"), Icon::Exclamation);
    return false;
}

} // namespace

QString GetSetting(const QString &key, const QString &defaultValue)
{
    QSettings s = store();
    QVariant v = s.value(fullKey(key));
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

bool SaveSetting(const QString &key, const QString &value)
{
    QSettings s = store();
    s.setValue(fullKey(key), value);
    return writeOut(s);
}

bool SaveSettingUntold(const QString &key, const QString &value)
{
    QSettings s = store();
    s.setValue(fullKey(key), value);
    return writeOut(s, false);
}

void DeleteSetting(const QString &key)
{
    QSettings s = store();
    s.remove(fullKey(key));
    writeOut(s);
}

bool HasSetting(const QString &key) { return store().contains(fullKey(key)); }

QString SettingsFile()
{
    return store().fileName();
}

QString SettingsFolder()
{
    return QFileInfo(store().fileName()).absolutePath();
}

void setSettingsFolder(const QString &folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
    writeFailureTold() = false;
}

} // namespace platform
