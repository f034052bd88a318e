#include "platform/settings_store.h"

#include <QSettings>

namespace platform {

namespace {

constexpr auto kApp = "Vantrel";
constexpr auto kSection = "Properties";

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kApp), QLatin1String(kApp));
}

QString fullKey(const QString &key) { return QLatin1String(kSection) + QLatin1Char('/') + key; }

} // namespace

QString GetSetting(const QString &key, const QString &defaultValue)
{
    QSettings s = store();
    QVariant v = s.value(fullKey(key));
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

void SaveSetting(const QString &key, const QString &value)
{
    QSettings s = store();
    s.setValue(fullKey(key), value);
    s.sync();
}

void DeleteSetting(const QString &key)
{
    QSettings s = store();
    s.remove(fullKey(key));
    s.sync();
}

bool HasSetting(const QString &key) { return store().contains(fullKey(key)); }

void setSettingsFolder(const QString &folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
}

} // namespace platform
