#include "platform/settings_store.h"

#include "platform/file_locks.h"
#include "platform/prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

} // namespace

SettingsSave SettingsCauseOf(int error)
{
    switch (error) {
    case EROFS:
        return SettingsSave::ReadOnlyDisk;
    case EACCES:
    case EPERM:
        return SettingsSave::NoAccess;
    case EMFILE:
    case ENFILE:
        return SettingsSave::NoDescriptors;
    default:
        return SettingsSave::Refused;
    }
}

namespace {

// Why a write failed that `error` (0 when not known) does not tell apart from
// a full or faulty disk: the settings folder as it is now.
SettingsSave diagnose(int error)
{
    if (const SettingsSave cause = SettingsCauseOf(error); cause != SettingsSave::Refused)
        return cause;
    const QByteArray folder = QFile::encodeName(QFileInfo(storeFile()).absolutePath());
    struct statvfs disk {};
    if (::statvfs(folder.constData(), &disk) == 0 && (disk.f_flag & ST_RDONLY) != 0)
        return SettingsSave::ReadOnlyDisk;
    if (::access(folder.constData(), W_OK) != 0)
        return SettingsCauseOf(errno);
    const int probe = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (probe < 0)
        return SettingsCauseOf(errno);
    ::close(probe);
    return SettingsSave::Refused;
}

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
// minute for it. Gives up at `deadline`, when another process holds either
// lock as long (one passed: takes them only when free).
class WriteLock
{
public:
    explicit WriteLock(std::chrono::steady_clock::time_point deadline)
    {
        const QString folder = QFileInfo(storeFile()).absolutePath();
        QDir().mkpath(folder);
        m_lock = LockFile(folder + QStringLiteral("/.vantrel-settings.lock"), deadline);
        const QString storeLock = storeFile() + QStringLiteral(".lock");
        m_held = m_lock.isLocked() || m_lock.error() == EWOULDBLOCK;
        m_error = m_lock.error();
        while (m_lock.isLocked()) {
            const LockFileState state = RemoveIfUnheld(storeLock, JustMade);
            if (state == LockFileState::Missing || state == LockFileState::Removed)
                return;
            m_held = state != LockFileState::Failed;
            m_error = errno;
            if (state == LockFileState::Failed || std::chrono::steady_clock::now() >= deadline)
                m_lock = LockedFile();
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    bool isHeld() const { return m_lock.isLocked(); }
    // Why it is not held: another held a lock for the whole wait, or a lock
    // file could not be made or locked (and why).
    SettingsSave failure() const { return m_held ? SettingsSave::Held : diagnose(m_error); }

private:
    LockedFile m_lock;
    bool m_held = false;
    int m_error = 0;
};

// The settings file may not be written: no write permission bit is set (it
// is read-only for every user, root too), or this user has none.
bool readOnlyFile()
{
    const QByteArray file = QFile::encodeName(storeFile());
    struct stat info {};
    if (::stat(file.constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           (::access(file.constData(), W_OK) != 0 && (errno == EACCES || errno == EPERM));
}

using Values = QMap<QString, QVariant>;

// Every key with its value. A key the library reads outside any section
// ("/Key", after a section header it cannot read) is named as it writes it
// back, without the slash; its value cannot be asked for (invalid here).
Values valuesOf(const QSettings &s)
{
    Values values;
    for (const QString &key : s.allKeys())
        values.insert(key.startsWith(QLatin1Char('/')) ? key.mid(1) : key, s.value(key));
    return values;
}

// A number no earlier file of this process that the library read had: the
// library keeps what it read of a file and reads it again only when its size
// or its time changed, so a file named so, and a file given this as its time,
// is read anew.
qint64 freshNumber()
{
    static std::atomic<qint64> last{0};
    return ++last;
}

// Writes all of `bytes` to `fd`; false with errno set when it could not.
bool writeAll(int fd, const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// The whole file at `path`: nothing when it cannot be read (errno set), an
// empty text when it does not exist.
std::optional<QByteArray> readAll(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::optional<QByteArray>(QByteArray()) : std::nullopt;
    QByteArray text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, n);
    }
    ::close(fd);
    return text;
}

// The keys and values of settings text, as the library reads the file: from
// a file in memory with a time of its own. Nothing when no such file can be
// made.
std::optional<Values> parse(const QByteArray &text)
{
    if (text.isEmpty())
        return Values();
    const int fd = ::memfd_create("vantrel-settings", MFD_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const qint64 time = freshNumber();
    const struct timespec times[2] = {{time_t(time), 0}, {time_t(time), 0}};
    std::optional<Values> values;
    if (writeAll(fd, text) && ::futimens(fd, times) == 0) {
        const QSettings parsed(QStringLiteral("/proc/self/fd/%1").arg(fd), QSettings::IniFormat);
        if (parsed.status() != QSettings::AccessError)
            values = valuesOf(parsed);
    }
    ::close(fd);
    return values;
}

// The files the library reads the settings from, in its order: the user's
// own file, the organisation's file beside its folder, then in each folder of
// XDG_CONFIG_DIRS (/etc/xdg when unset) the application's file, then in each
// of them the organisation's. The application and the organisation are both
// "Vantrel".
QStringList readFiles()
{
    const QString user = storeFile();
    const QString name = QFileInfo(user).fileName();
    QStringList files{user, QFileInfo(QFileInfo(user).absolutePath()).absolutePath() + QLatin1Char('/') + name};
    // The first folder is the user's (XDG_CONFIG_HOME).
    const QStringList system = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1);
    for (const QString &folder : system)
        files << folder + QLatin1Char('/') + QLatin1String(kApp) + QLatin1Char('/') + name;
    for (const QString &folder : system)
        files << folder + QLatin1Char('/') + name;
    return files;
}

// What the file at `path` holds now, read at each call; its text is parsed
// again when it changed. Nothing when it cannot be read or parsed.
std::optional<Values> fileValues(const QString &path)
{
    struct Read {
        QByteArray text;
        Values values;
    };
    static QMutex mutex;
    static QHash<QString, Read> last;
    const std::optional<QByteArray> text = readAll(QFile::encodeName(path));
    if (!text)
        return std::nullopt;
    const QMutexLocker locker(&mutex);
    if (const auto known = last.constFind(path); known != last.cend() && known->text == *text)
        return known->values;
    const std::optional<Values> values = parse(*text);
    if (values)
        last.insert(path, Read{*text, *values});
    return values;
}

// What the settings files hold now: each key as the first file that holds it
// gives it. The user's file is read at each call; where it cannot be read now
// the library's read of the files stands in.
Values currentValues()
{
    const QStringList files = readFiles();
    std::optional<Values> values = fileValues(files.first());
    if (!values)
        return valuesOf(store());
    // A system-wide file this user may not read gives nothing, as to the library.
    for (qsizetype i = 1; i < files.size(); ++i)
        if (const std::optional<Values> more = fileValues(files[i]))
            for (auto it = more->cbegin(); it != more->cend(); ++it)
                if (!values->contains(it.key()))
                    values->insert(it.key(), it.value());
    return *values;
}

// The keys of `next` with their values, as `written` holds them (a value
// `next` cannot give, under a key read outside any section, any value).
bool sameSettings(const QSettings &next, const QSettings &written)
{
    const Values a = valuesOf(next), b = valuesOf(written);
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (it.value().isValid() && it.value() != b.value(it.key()))
            return false;
    return true;
}

// A status after which the library's read of a file holds every key it could
// read: a line it cannot read (a comment, a byte-order mark, a line without
// "=", a section header cut short) only makes the status a format error.
bool readWhole(const QSettings &s)
{
    return s.status() != QSettings::AccessError;
}

// The system's folder in memory, shared by its users.
const QString MemoryFolder = QStringLiteral("/dev/shm");

// How old what an ended write left must be before it is removed: a program
// that writes the settings file with the library takes "Vantrel.ini.lock"
// first and may have made its temporary file just now; a work folder in
// memory is locked only after it is made.
constexpr std::chrono::minutes LeftBehind{1};

bool oldEnough(const QFileInfo &left)
{
    const qint64 age = left.lastModified().msecsTo(QDateTime::currentDateTime());
    return std::abs(age) >= std::chrono::milliseconds(LeftBehind).count();
}

// A work folder, removed with what it holds when the object goes: one of
// the settings folder (".vantrel-settings-" and six letters or digits), or of
// the folder in memory ("vantrel-settings-..."), where other processes'
// writes to other settings folders make theirs: there it holds the file
// "lock", locked while it lives.
class WorkFolder
{
public:
    explicit WorkFolder(const QString &folder)
    {
        const bool inMemory = folder == MemoryFolder;
        QByteArray name = QFile::encodeName(folder + (inMemory ? QStringLiteral("/vantrel-settings-XXXXXX")
                                                               : QStringLiteral("/.vantrel-settings-XXXXXX")));
        if (::mkdtemp(name.data()) == nullptr)
            return;
        const QString path = QFile::decodeName(name);
        if (inMemory) {
            m_lock = LockFile(path + QStringLiteral("/lock"));
            if (!m_lock.isLocked()) {
                const int error = errno;
                QDir(path).removeRecursively();
                errno = error;
                return;
            }
        }
        m_path = path;
    }
    ~WorkFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    bool isValid() const { return !m_path.isEmpty(); }
    QString filePath(const QString &name) const { return m_path + QLatin1Char('/') + name; }

private:
    QString m_path;
    LockedFile m_lock;
};

// Removes what ended writes left: the work folders of this program's writes
// in the settings folder (every write holds the write lock while its folder
// lives, so any there now is left), those in memory whose lock nobody holds,
// and temporary files of the store's file that are old enough. Runs under
// the write lock.
void removeLeftovers()
{
    const QFileInfo store(storeFile());
    const QDir folder(store.absolutePath());
    for (const QString &name : folder.entryList({QStringLiteral(".vantrel-settings-??????")},
                                                QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(folder.filePath(name)).removeRecursively();
    for (const QFileInfo &left : folder.entryInfoList({store.fileName() + QStringLiteral(".??????")},
                                                      QDir::Files | QDir::Hidden | QDir::System)) {
        if (oldEnough(left))
            QFile::remove(left.absoluteFilePath());
    }
    const QDir memory(MemoryFolder);
    for (const QFileInfo &left : memory.entryInfoList({QStringLiteral("vantrel-settings-??????")},
                                                      QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!left.isWritable())
            continue; // another user's
        const LockFileState state = RemoveIfUnheld(left.filePath() + QStringLiteral("/lock"), JustMade);
        if (state == LockFileState::Removed || (state == LockFileState::Missing && oldEnough(left)))
            QDir(left.filePath()).removeRecursively();
    }
}

// The new text of the store's file: `text` for the file as it is now with
// `change` made, as the library writes it, or why it could not be made.
struct NewText {
    QByteArray text;
    SettingsSave failure = SettingsSave::Saved;
};

// Made in a work folder of `folder` from a copy of the file, by the library, and read back there under
// another name (the library takes a file it wrote for what it meant to
// write, and a write of its temporary file that failed for done). Every key
// the file held is kept: a file the library reads only in part (it cannot
// read one of its lines) is changed as it reads it, and the text is made
// only when it reads back as the file's keys with the change.
NewText changedText(const std::function<void(QSettings &)> &change, const QString &folder)
{
    const auto failed = [](int error) { return NewText{{}, diagnose(error)}; };
    const std::optional<QByteArray> original = readAll(QFile::encodeName(storeFile()));
    if (!original)
        return failed(errno);
    const WorkFolder work(folder);
    if (!work.isValid())
        return failed(errno);
    const QString number = QString::number(freshNumber());
    const QString made = work.filePath(QStringLiteral("made-%1.ini").arg(number));
    const QString check = work.filePath(QStringLiteral("check-%1.ini").arg(number));
    if (!original->isEmpty()) {
        const int fd =
            ::open(QFile::encodeName(made).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return failed(errno);
        const bool copied = writeAll(fd, *original);
        const int error = errno;
        ::close(fd);
        if (!copied)
            return failed(error);
    }
    QSettings next(made, QSettings::IniFormat);
    if (!readWhole(next))
        return failed(0);
    change(next);
    next.sync();
    if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(check).constData()) != 0)
        return failed(errno);
    const std::optional<QByteArray> text = readAll(QFile::encodeName(check));
    if (!text)
        return failed(errno);
    const QSettings written(check, QSettings::IniFormat);
    if (!readWhole(written) || !sameSettings(next, written))
        return failed(0);
    return NewText{*text, SettingsSave::Saved};
}

// Puts `text` in the store file's place: written in full and to the disk in a
// new file beside it, then renamed over it, or the file stays as it was.
SettingsSave replaceStoreFile(const QByteArray &text)
{
    struct stat before {};
    const bool existed = ::stat(QFile::encodeName(storeFile()).constData(), &before) == 0;
    QSaveFile file(storeFile());
    // Unbuffered: a write cut short fails here, where a buffered one would
    // fail only in commit(), which does not report it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return diagnose(errno);
    bool written = file.write(text) == text.size() && ::fsync(file.handle()) == 0;
    int error = written ? 0 : errno;
    // Readers that go by a file's size and time (the library's own, in a
    // program that reads the file with it) read a file again only when its
    // size or its time (to the millisecond) changed: a file of the same size
    // made within the same millisecond as the one it replaces gets a time of
    // its own.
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
        error = written ? 0 : errno;
    }
    if (!written) {
        file.cancelWriting();
        return diagnose(error);
    }
    return file.commit() ? SettingsSave::Saved : diagnose(errno);
}

SettingsSave &lastSave()
{
    static SettingsSave last = SettingsSave::Saved;
    return last;
}

// The SettingsToldOnce scopes that live, the first failure kept in them, and
// whether a caller told one of its own.
int toldOnceDepth = 0;
std::optional<SettingsSave> keptFailure;
bool toldInScope = false;

void tellNotSaved(SettingsSave cause)
{
    messageBox(SettingsNotSavedText(cause) + QStringLiteral("\n\n") +
                   QStringLiteral("Your change was not saved: the settings stay as they were."),
               Buttons::Ok, QStringLiteral("Settings Not Saved"), Icon::Exclamation);
}

// Makes `change` and writes it to the file, telling the user when it is not
// made unless the caller tells of it itself. The file is replaced whole by
// one that holds the change, or stays as it was; the program goes on with
// what the file holds.
SettingsSave write(const std::function<void(QSettings &)> &change, bool tell,
                   std::chrono::steady_clock::time_point lockDeadline = std::chrono::steady_clock::time_point::max())
{
    SettingsSave saved = SettingsSave::ReadOnlyFile;
    if (!readOnlyFile()) {
        const WriteLock lock(std::min(lockDeadline, std::chrono::steady_clock::now() + WriteWait));
        if (lock.isHeld()) {
            removeLeftovers();
            // Made in memory where the system has a folder there (the writes
            // the library syncs to the disk cost nothing there), else, or when
            // that fails, in the settings folder, on the settings file's own disk.
            NewText made{{}, SettingsSave::Refused};
            if (QFileInfo(MemoryFolder).isDir())
                made = changedText(change, MemoryFolder);
            if (made.failure != SettingsSave::Saved)
                made = changedText(change, QFileInfo(storeFile()).absolutePath());
            saved = made.failure == SettingsSave::Saved ? replaceStoreFile(made.text) : made.failure;
        } else {
            saved = lock.failure();
        }
    }
    lastSave() = saved;
    if (saved != SettingsSave::Saved && tell) {
        if (toldOnceDepth == 0)
            tellNotSaved(saved);
        else if (!keptFailure)
            keptFailure = saved;
    }
    return saved;
}

void setValues(QSettings &s, const SettingValues &values)
{
    for (const auto &[key, value] : values)
        s.setValue(fullKey(key), value);
}

} // namespace

QString GetSetting(const QString &key, const QString &defaultValue)
{
    const QVariant v = currentValues().value(fullKey(key));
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

SettingsSave SaveSettingsUntold(const SettingValues &values, std::chrono::steady_clock::time_point lockDeadline)
{
    return write([&](QSettings &s) { setValues(s, values); }, false, lockDeadline);
}

SettingsSave WaitForSettingsWrite(std::chrono::steady_clock::time_point deadline)
{
    const WriteLock lock(deadline);
    return lock.isHeld() ? SettingsSave::Saved : lock.failure();
}

SettingsToldOnce::SettingsToldOnce()
{
    ++toldOnceDepth;
}

SettingsToldOnce::~SettingsToldOnce()
{
    if (--toldOnceDepth > 0)
        return;
    // Cleared first: the box runs events, which may write settings again.
    const std::optional<SettingsSave> kept = std::exchange(keptFailure, std::nullopt);
    const bool told = std::exchange(toldInScope, false);
    if (kept && !told)
        tellNotSaved(*kept);
}

void SettingsFailureTold()
{
    if (toldOnceDepth > 0)
        toldInScope = true;
}

SettingsSave LastSettingsSave()
{
    return lastSave();
}

QString SettingsNotSavedCause(SettingsSave cause)
{
    switch (cause) {
    case SettingsSave::Saved:
        return QString();
    case SettingsSave::Held:
        return QStringLiteral("another program is saving settings in that file");
    case SettingsSave::ReadOnlyFile:
        return QStringLiteral("the settings file is read-only");
    case SettingsSave::NoAccess:
        return QStringLiteral("this user may not write in the folder that holds them");
    case SettingsSave::ReadOnlyDisk:
        return QStringLiteral("the disk that holds them is read-only");
    case SettingsSave::NoDescriptors:
        return QStringLiteral("too many files are open, in this program or in the system");
    case SettingsSave::Refused:
        break;
    }
    return QStringLiteral("the disk that holds them is full or could not be written");
}

QString SettingsNotSavedText(SettingsSave cause)
{
    QString text;
    switch (cause) {
    case SettingsSave::Saved:
        return QString();
    case SettingsSave::Held:
        text = QStringLiteral(
            "another program is saving settings in the file\n%1\nand did not finish within a second.");
        break;
    case SettingsSave::ReadOnlyFile:
        text = QStringLiteral("the settings file\n%1\nis read-only.");
        break;
    case SettingsSave::NoAccess:
        text = QStringLiteral("this user may not write in the folder of the settings file\n%1");
        break;
    case SettingsSave::ReadOnlyDisk:
        text = QStringLiteral("the disk that holds the settings file\n%1\nis read-only.");
        break;
    case SettingsSave::NoDescriptors:
        text = QStringLiteral("too many files are open, in this program or in the system, to write the "
                              "settings file\n%1");
        break;
    case SettingsSave::Refused:
        text = QStringLiteral("the disk refused the file\n%1\nIt may be full or faulty.");
        break;
    }
    return QStringLiteral("The program settings could not be saved: ") +
           text.arg(QDir::toNativeSeparators(storeFile()));
}

void DeleteSetting(const QString &key)
{
    write([&](QSettings &s) { s.remove(fullKey(key)); }, true);
}

bool HasSetting(const QString &key)
{
    return currentValues().contains(fullKey(key));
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
    storeFile().clear();
}

} // namespace platform
