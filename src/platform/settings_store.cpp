#include "platform/settings_store.h"

#include "platform/file_locks.h"
#include "platform/prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr auto kApp = "Vantrel";
constexpr auto kSection = "Properties";

QSettings store()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kApp), QLatin1String(kApp));
}

// The store's file, found once for each folder.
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
        m_held = m_lock.isLocked() || m_lock.error() == EWOULDBLOCK;
        while (m_lock.isLocked()) {
            const LockFileState state = RemoveIfUnheld(storeLock, JustMade);
            if (state == LockFileState::Missing || state == LockFileState::Removed)
                return;
            m_held = state != LockFileState::Failed;
            if (state == LockFileState::Failed || std::chrono::steady_clock::now() >= deadline)
                m_lock = LockedFile();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool isHeld() const { return m_lock.isLocked(); }
    // Why it is not held: another held a lock for the whole wait, or a lock
    // file could not be made or locked.
    SettingsSave failure() const { return m_held ? SettingsSave::Held : SettingsSave::Refused; }

private:
    LockedFile m_lock;
    bool m_held = false;
};

// The same keys with the same values.
bool sameSettings(const QSettings &a, const QSettings &b)
{
    const QStringList keys = a.allKeys();
    return keys == b.allKeys() &&
           std::all_of(keys.cbegin(), keys.cend(), [&](const QString &key) { return a.value(key) == b.value(key); });
}

// Where the new text is made: a folder in memory where the system has one
// (the writes QSettings syncs to the disk cost nothing there), else the
// temporary folder.
QString workFolder()
{
    static const QString folder = [] {
        const QString memory = QStringLiteral("/dev/shm");
        const QFileInfo info(memory);
        return info.isDir() && info.isWritable() ? memory : QDir::tempPath();
    }();
    return folder;
}

// The text of the store's file with `change` made, as QSettings writes it:
// made from a copy in a folder of its own and read back there under another
// name (QSettings takes a file it wrote for what it meant to write, and a
// write of its temporary file that failed for done). Nothing when the file
// cannot be read or the text made does not read back as the change.
std::optional<QByteArray> changedText(const std::function<void(QSettings &)> &change)
{
    const QTemporaryDir work(workFolder() + QStringLiteral("/vantrel-settings-XXXXXX"));
    if (!work.isValid())
        return std::nullopt;
    const QString made = work.filePath(QStringLiteral("made.ini"));
    const QString check = work.filePath(QStringLiteral("check.ini"));
    if (QFileInfo::exists(storeFile()) && !QFile::copy(storeFile(), made))
        return std::nullopt;
    QSettings next(made, QSettings::IniFormat);
    if (next.status() != QSettings::NoError)
        return std::nullopt;
    change(next);
    next.sync();
    if (next.status() != QSettings::NoError || !QFile::rename(made, check))
        return std::nullopt;
    QFile file(check);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    const QSettings written(check, QSettings::IniFormat);
    if (file.error() != QFileDevice::NoError || written.status() != QSettings::NoError ||
        !sameSettings(next, written))
        return std::nullopt;
    return text;
}

// Puts `text` in the store file's place: written in full and to the disk in a
// new file beside it, then renamed over it, or the file stays as it was.
bool replaceStoreFile(const QByteArray &text)
{
    struct stat before {};
    const bool existed = ::stat(QFile::encodeName(storeFile()).constData(), &before) == 0;
    QSaveFile file(storeFile());
    // Unbuffered: a write cut short fails here, where a buffered one would
    // fail only in commit(), which does not report it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    bool written = file.write(text) == text.size() && ::fsync(file.handle()) == 0;
    // QSettings reads a file again only when its size or its time (to the
    // millisecond) changed: a file of the same size made within the same
    // millisecond as the one it replaces gets a time of its own.
    struct stat now {};
    if (written && existed && ::fstat(file.handle(), &now) == 0 &&
        now.st_mtim.tv_sec * 1000 + now.st_mtim.tv_nsec / 1000000 ==
            before.st_mtim.tv_sec * 1000 + before.st_mtim.tv_nsec / 1000000) {
        struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
        times[1].tv_nsec = (times[1].tv_nsec / 1000000 + 1) * 1000000;
        if (times[1].tv_nsec >= 1000000000) {
            times[1].tv_sec += 1;
            times[1].tv_nsec -= 1000000000;
        }
        written = ::futimens(file.handle(), times) == 0;
    }
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

SettingsSave &lastSave()
{
    static SettingsSave last = SettingsSave::Saved;
    return last;
}

// Makes `change` and writes it to the file, telling the user when it is not
// made unless the caller tells of it itself. The file is replaced whole by
// one that holds the change, or stays as it was; the program goes on with
// what the file holds.
SettingsSave write(const std::function<void(QSettings &)> &change, bool tell)
{
    SettingsSave saved = SettingsSave::Refused;
    {
        const WriteLock lock;
        if (lock.isHeld()) {
            const std::optional<QByteArray> text = changedText(change);
            saved = text && replaceStoreFile(*text) ? SettingsSave::Saved : SettingsSave::Refused;
        } else {
            saved = lock.failure();
        }
    }
    lastSave() = saved;
    if (saved != SettingsSave::Saved && tell)
        messageBox(SettingsNotSavedText(saved) + QStringLiteral("\n\n") +
                       QStringLiteral("Your change was not saved: the settings stay as they were."),
                   Buttons::Ok, QStringLiteral("Settings Not Saved"), Icon::Exclamation);
    return saved;
}

void setValues(QSettings &s, const SettingValues &values)
{
    for (const auto &[key, value] : values)
        s.setValue(fullKey(key), value);
}

template <class Read> auto read(const Read &readStore)
{
    return readStore(store());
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
    return SaveSettings({{key, value}});
}

bool SaveSettingUntold(const QString &key, const QString &value)
{
    return SaveSettingsUntold({{key, value}}) == SettingsSave::Saved;
}

bool SaveSettings(const SettingValues &values)
{
    return write([&](QSettings &s) { setValues(s, values); }, true) == SettingsSave::Saved;
}

SettingsSave SaveSettingsUntold(const SettingValues &values)
{
    return write([&](QSettings &s) { setValues(s, values); }, false);
}

SettingsSave LastSettingsSave()
{
    return lastSave();
}

QString SettingsNotSavedText(SettingsSave cause)
{
    const QString file = QDir::toNativeSeparators(storeFile());
    if (cause == SettingsSave::Held)
        return QStringLiteral(
                   "The program settings could not be saved: another program is saving settings in "
                   "the file\n%1\nand did not finish within a second.")
            .arg(file);
    return QStringLiteral("The program settings could not be saved: the disk refused the file\n%1\n"
                          "It may be full or faulty.")
        .arg(file);
}

void DeleteSetting(const QString &key)
{
    write([&](QSettings &s) { s.remove(fullKey(key)); }, true);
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
    storeFile().clear();
}

} // namespace platform
