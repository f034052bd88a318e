#include "platform/settings_store.h"

#include "platform/file_locks.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <chrono>
#include <functional>
#include <thread>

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

// A change the file refused stays in QSettings' keeping of the file, and the
// next opening of the store writes it, a read's too: until one has, each
// opening holds the write lock.
bool &refusedChangeKept()
{
    static bool kept = false;
    return kept;
}

// The store's file, found once for each folder (before any change is kept).
QString &storeFile()
{
    static QString name;
    if (name.isEmpty())
        name = store().fileName();
    return name;
}

QString fullKey(const QString &key) { return QLatin1String(kSection) + QLatin1Char('/') + key; }

// How long a write waits for another process's write of the store, and how
// new a lock file nobody holds may be before it counts as left behind (a
// process of another program on the file may have made it just now).
constexpr std::chrono::milliseconds WriteWait{1000};
constexpr std::chrono::milliseconds JustMade{200};

// While it lives, no other write of the station's program settings is made.
// Every write of the program holds the store's write lock (a file of the
// settings folder locked with flock(), let go when its process ends however
// it ends), so a lock file of the store itself ("Vantrel.ini.lock") that
// nobody holds meanwhile was left by a process that ended between its
// creation and its write: it goes now, where the store would wait half a
// minute for it. Gives up after WriteWait, when another process holds
// either lock as long.
class WriteLock
{
public:
    WriteLock()
    {
        const auto deadline = std::chrono::steady_clock::now() + WriteWait;
        const QString folder = QFileInfo(storeFile()).absolutePath();
        QDir().mkpath(folder);
        m_lock = LockFile(folder + QStringLiteral("/.vantrel-settings.lock"), deadline);
        const QString storeLock = storeFile() + QStringLiteral(".lock");
        while (m_lock.isLocked()) {
            const LockFileState state = RemoveIfUnheld(storeLock, JustMade);
            if (state == LockFileState::Missing || state == LockFileState::Removed)
                return;
            if (state == LockFileState::Failed || std::chrono::steady_clock::now() >= deadline)
                m_lock = LockedFile();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool isHeld() const { return m_lock.isLocked(); }

private:
    LockedFile m_lock;
};

// Makes `change` and writes it to the file. A store that cannot be written
// is told of once in the run, naming its file, unless the caller tells of it
// itself; the program goes on without the setting kept. Pointing the store
// at another folder tells of it again.
bool write(const std::function<void(QSettings &)> &change, bool tell = true)
{
    bool written = false;
    {
        const WriteLock lock;
        if (lock.isHeld()) {
            QSettings s = store();
            change(s);
            s.sync();
            written = s.status() != QSettings::AccessError;
            refusedChangeKept() = !written;
        }
    }
    if (written)
        return true;
    if (!tell || writeFailureTold())
        return false;
    writeFailureTold() = true;
    const QString lf = QStringLiteral("\n");
    messageBox(QStringLiteral("Unable to save the program settings in the file") + lf +
                   QDir::toNativeSeparators(storeFile()) + lf + lf +
                   QStringLiteral("Settings changed in this run are lost when the program ends."),
               Buttons::Ok, QStringLiteral("Settings Not Saved"), Icon::Exclamation);
    return false;
}

// Reads the store; one that keeps a refused change writes it now, under the
// write lock.
template <class Read> auto read(const Read &readStore)
{
    if (!refusedChangeKept())
        return readStore(store());
    const WriteLock lock;
    const QSettings s = store();
    if (lock.isHeld() && s.status() != QSettings::AccessError)
        refusedChangeKept() = false;
    return readStore(s);
}

} // namespace

QString GetSetting(const QString &key, const QString &defaultValue)
{
    const QVariant v = read([&](const QSettings &s) { return s.value(fullKey(key)); });
    if (!v.isValid())
        return defaultValue;
    return v.toString();
}

bool SaveSetting(const QString &key, const QString &value)
{
    return write([&](QSettings &s) { s.setValue(fullKey(key), value); });
}

bool SaveSettingUntold(const QString &key, const QString &value)
{
    return write([&](QSettings &s) { s.setValue(fullKey(key), value); }, false);
}

void DeleteSetting(const QString &key)
{
    write([&](QSettings &s) { s.remove(fullKey(key)); });
}

bool HasSetting(const QString &key)
{
    return read([&](const QSettings &s) { return s.contains(fullKey(key)); });
}

QString SettingsFile()
{
    return storeFile();
}

QString SettingsFolder()
{
    return QFileInfo(storeFile()).absolutePath();
}

void setSettingsFolder(const QString &folder)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, folder + QStringLiteral("/system"));
    writeFailureTold() = false;
    storeFile().clear();
    refusedChangeKept() = false;
}

} // namespace platform
