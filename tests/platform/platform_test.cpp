#include "platform/file_locks.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Prompt, ScriptedAnswersAndDefaults)
{
    platform::ScopedScriptedPrompt prompt;
    prompt->answers.push_back(platform::Answer::Yes);
    EXPECT_EQ(platform::messageBox(QStringLiteral("Delete?"), platform::Buttons::YesNo, QStringLiteral("T")),
              platform::Answer::Yes);
    // The script has run out: the box is closed without a choice.
    EXPECT_EQ(platform::messageBox(QStringLiteral("Again?"), platform::Buttons::YesNo), platform::Answer::No);
    EXPECT_EQ(platform::messageBox(QStringLiteral("Go?"), platform::Buttons::OkCancel), platform::Answer::Cancel);
    ASSERT_EQ(prompt->shown.size(), 3u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("T"));
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Vantrel"));
}

TEST(Prompt, InputBoxPrinterAndFilterAreScripted)
{
    platform::ScopedScriptedPrompt prompt;
    prompt->inputs = {QStringLiteral("12.5"), std::nullopt};
    platform::InputRequest request{QStringLiteral("Offset"), QStringLiteral("Enter the offset"),
                                   QStringLiteral("0"), QPoint(0, 40)};
    EXPECT_EQ(platform::prompt().inputBox(request), QStringLiteral("12.5"));
    EXPECT_EQ(platform::prompt().inputBox(request), std::nullopt); // Cancel
    EXPECT_EQ(platform::prompt().inputBox(request), std::nullopt); // script run out
    ASSERT_EQ(prompt->inputRequests.size(), 3u);
    EXPECT_EQ(prompt->inputRequests[0].defaultText, QStringLiteral("0"));
    EXPECT_EQ(prompt->inputRequests[0].position, QPoint(0, 40));

    prompt->printers = {QStringLiteral("Lab printer"), std::nullopt};
    EXPECT_EQ(platform::prompt().choosePrinter()->name, QStringLiteral("Lab printer"));
    EXPECT_EQ(platform::prompt().choosePrinter().has_value(), false);
    EXPECT_EQ(prompt->printerRequests, 2);

    platform::FileRequest file;
    file.filter = QStringLiteral("Bitmap (*.bmp);;JPEG (*.jpg);;All files (*)");
    file.filterIndex = 1;
    platform::prompt().chooseFile(file);
    ASSERT_EQ(prompt->fileRequests.size(), 1u);
    EXPECT_EQ(platform::fileFilters(prompt->fileRequests[0]).at(prompt->fileRequests[0].filterIndex),
              QStringLiteral("JPEG (*.jpg)"));
}

TEST(SettingsStore, ReadsWithDefaultAndWrites)
{
    testsupport::FreshSettings fresh;
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HBias"), QStringLiteral("1")), QStringLiteral("1"));
    platform::SaveSetting(QStringLiteral("HBias"), QStringLiteral("1.25"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HBias"), QStringLiteral("1")), QStringLiteral("1.25"));
    platform::SaveSetting(QStringLiteral("Empty"), QString());
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Empty"), QStringLiteral("d")), QString());
    EXPECT_TRUE(platform::HasSetting(QStringLiteral("Empty")));
    platform::DeleteSetting(QStringLiteral("Empty"));
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("Empty")));
}

namespace
{

using namespace std::chrono_literals;

// Sets the file's modification time `seconds` before now (after, when negative).
void makeOlder(const QString &path, int seconds)
{
    const qint64 when = QDateTime::currentSecsSinceEpoch() - seconds;
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The value the settings file holds now, read from a copy of it (not from
// what this process may still keep of it).
QString storedValue(const QString &key)
{
    const QTemporaryDir copy;
    const QString path = QDir(copy.path()).filePath(QStringLiteral("copy.ini"));
    QFile::copy(platform::SettingsFile(), path);
    return QSettings(path, QSettings::IniFormat).value(QStringLiteral("Properties/") + key).toString();
}


// A file as a lab may leave it by hand: a byte-order mark, comments, a line
// the library cannot read.
const QByteArray HandEdited = "\xEF\xBB\xBF# Lab settings, edited by hand\n[Properties]\nCalDiam=60\n"
                              "; the edger's folder\nSaveFolder=/srv/jobs\n";

// The keys the library reads of the settings file now and their values (from
// a copy, not from what this process keeps of it).
QMap<QString, QString> storedValues()
{
    const QTemporaryDir copy;
    const QString path = QDir(copy.path()).filePath(QStringLiteral("copy.ini"));
    QFile::copy(platform::SettingsFile(), path);
    const QSettings s(path, QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString &key : s.allKeys())
        values.insert(key, s.value(key).toString());
    return values;
}

// The leftovers of writes in the settings folder: work folders and temporary
// files of the settings file.
QStringList leftoversInSettingsFolder()
{
    QStringList left;
    for (const QByteArray &name : testsupport::fileNamesIn(platform::SettingsFolder()))
        if (name.startsWith(".vantrel-settings-") || (name.startsWith("Vantrel.ini.") && name.size() == 18))
            left << QString::fromLatin1(name);
    return left;
}

} // namespace

// A lock file is taken away only when no process holds it, and, asked for,
// only once it is old enough (or made "in the future", by a clock set back).
TEST(LockFiles, OnlyALockFileNobodyHoldsGoes)
{
    constexpr int Missing = INT_MIN;
    struct Case {
        const char *name;
        int madeSecondsAgo;
        bool held;
        std::chrono::milliseconds minAge;
        platform::LockFileState state;
    };
    const Case cases[] = {
        {"none", Missing, false, 0ms, platform::LockFileState::Missing},
        {"held", 0, true, 0ms, platform::LockFileState::Held},
        {"held for an hour", 3600, true, 60s, platform::LockFileState::Held},
        {"nobody's, just made", 0, false, 60s, platform::LockFileState::Young},
        {"nobody's, an hour old", 3600, false, 60s, platform::LockFileState::Removed},
        {"nobody's, made an hour ahead", -3600, false, 60s, platform::LockFileState::Removed},
        {"nobody's, of any age", 0, false, 0ms, platform::LockFileState::Removed},
    };
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("x.lock"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        platform::LockedFile holder;
        if (c.madeSecondsAgo != Missing) {
            testsupport::writeFile(path, "");
            makeOlder(path, c.madeSecondsAgo);
            if (c.held) {
                holder = platform::LockFile(path);
                ASSERT_TRUE(holder.isLocked());
            }
        }
        EXPECT_EQ(platform::RemoveIfUnheld(path, c.minAge), c.state);
        EXPECT_EQ(QFile::exists(path),
                  c.state == platform::LockFileState::Held || c.state == platform::LockFileState::Young);
    }
}

// Another process's lock file that takes the place of the one being looked
// at, between its open and its lock, stays: it is the one the name leads to,
// and it is held.
TEST(LockFiles, ALockFileThatTakesThePlaceOfAnEndedOneStays)
{
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("x.lock"));
    testsupport::writeFile(path, "");
    platform::LockedFile theirs;
    testsupport::FileCallFaults faults({folder.path()});
    faults.arm({testsupport::FileCall::Lock, 1, 0, false, [&] {
                    QFile::remove(path);
                    theirs = platform::LockFile(path);
                }});
    EXPECT_EQ(platform::RemoveIfUnheld(path), platform::LockFileState::Held);
    faults.disarm();
    EXPECT_TRUE(faults.fired());
    ASSERT_TRUE(theirs.isLocked());
    EXPECT_TRUE(QFile::exists(path));
}

// A lock file taken away between its open and its lock (another process took
// it for one left behind) is made and locked anew: the lock is on the file the
// name leads to, and every other process sees it held.
TEST(LockFiles, ALockIsTakenOnTheFileItsNameLeadsTo)
{
    const QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("x.lock"));
    testsupport::FileCallFaults faults({folder.path()});
    faults.arm({testsupport::FileCall::Lock, 1, 0, false, [&] {
                    EXPECT_EQ(
                        testsupport::RunInChild([&path] {
                            _exit(platform::RemoveIfUnheld(path) == platform::LockFileState::Removed ? 0 : 1);
                        }),
                        0);
                }});
    const platform::LockedFile lock = platform::LockFile(path);
    faults.disarm();
    EXPECT_TRUE(faults.fired());
    EXPECT_TRUE(lock.isLocked());
    EXPECT_EQ(testsupport::LockSeenByAnotherProcess(path), testsupport::LockSeen::Held);
}

// A lock holds over NFS as on a local disk. There flock() is a whole-file
// fcntl() lock, which needs the file open for writing and belongs to the
// process: the process's own second look at a file it holds would be granted
// the lock, and the close of that look would let the lock go.
TEST(LockFiles, ALockHoldsOverNfsAsOnALocalDisk)
{
    for (const bool overNfs : {false, true}) {
        SCOPED_TRACE(overNfs ? "over NFS" : "on a local disk");
        const QTemporaryDir folder;
        std::optional<testsupport::FlockAsOverNfs> nfs;
        if (overNfs)
            nfs.emplace(folder.path());
        const QString path = QDir(folder.path()).filePath(QStringLiteral("x.lock"));
        testsupport::writeFile(path, ""); // left by an earlier run
        platform::LockedFile lock = platform::LockFile(path, std::chrono::steady_clock::now() + 1s);
        ASSERT_TRUE(lock.isLocked()) << std::strerror(lock.error());
        EXPECT_EQ(testsupport::LockSeenByAnotherProcess(path), testsupport::LockSeen::Held);
        // This process looks at it again, as a sweep of lock files left behind
        // does, and asks for it again: both find it held.
        EXPECT_EQ(platform::RemoveIfUnheld(path), platform::LockFileState::Held);
        const platform::LockedFile again = platform::LockFile(path, std::chrono::steady_clock::now() + 50ms);
        EXPECT_FALSE(again.isLocked());
        EXPECT_EQ(again.error(), EWOULDBLOCK);
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_EQ(testsupport::LockSeenByAnotherProcess(path), testsupport::LockSeen::Held);
        lock = platform::LockedFile();
        EXPECT_EQ(testsupport::LockSeenByAnotherProcess(path), testsupport::LockSeen::Free);
        EXPECT_EQ(platform::RemoveIfUnheld(path), platform::LockFileState::Removed);
    }
}

// The store's lock file left by a process that ended (killed between its
// creation and its write, or one naming a process that runs but does not
// hold it) holds no write: the write is made at once, not after the half
// minute the store itself would wait.
TEST(SettingsStore, ALockFileLeftByAnEndedWriterHoldsNoWrite)
{
    testsupport::FreshSettings fresh;
    const QString lock = platform::SettingsFile() + QStringLiteral(".lock");
    QByteArray ofARunningProcess;
    {
        const QTemporaryDir folder;
        QLockFile other(QDir(folder.path()).filePath(QStringLiteral("other.lock")));
        ASSERT_TRUE(other.lock());
        ofARunningProcess = testsupport::readFile(other.fileName());
        ASSERT_FALSE(ofARunningProcess.isEmpty());
    }
    struct Case {
        const char *name;
        QByteArray content;
        int madeSecondsAgo;
    };
    const Case cases[] = {
        {"empty, just made", {}, 0},
        {"empty, an hour old", {}, 3600},
        {"naming a running process", ofARunningProcess, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(lock, c.content);
        makeOlder(lock, c.madeSecondsAgo);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(platform::SaveSetting(QStringLiteral("K"), QString::fromLatin1(c.name)));
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(storedValue(QStringLiteral("K")), QString::fromLatin1(c.name));
        EXPECT_FALSE(QFile::exists(lock));
    }
}

// While another process writes the settings (it holds the store's lock file,
// or the program's own write lock), no write is made: it waits a while, then
// says it was not made, and the file and the other's lock stay as they were.
// Once the other is done, the write is made.
TEST(SettingsStore, AWriteWaitsForAnotherWriterThenIsNotMade)
{
    testsupport::FreshSettings fresh;
    for (const bool storesOwn : {true, false}) {
        SCOPED_TRACE(storesOwn ? "the store's lock file" : "the program's write lock");
        ASSERT_TRUE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("old")));
        const QString path = storesOwn ? platform::SettingsFile() + QStringLiteral(".lock")
                                       : platform::SettingsFolder() + QStringLiteral("/.vantrel-settings.lock");
        QLockFile storeLock(path);
        platform::LockedFile writeLock;
        if (storesOwn)
            ASSERT_TRUE(storeLock.lock());
        else
            ASSERT_TRUE((writeLock = platform::LockFile(path)).isLocked());
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(platform::SaveSettingUntold(QStringLiteral("K"), QStringLiteral("new")));
        EXPECT_GE(clock.elapsed(), 900);
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_EQ(storedValue(QStringLiteral("K")), QStringLiteral("old"));
        EXPECT_TRUE(QFile::exists(path));
        storeLock.unlock();
        writeLock = platform::LockedFile();
        EXPECT_TRUE(platform::SaveSettingUntold(QStringLiteral("K"), QStringLiteral("new")));
        EXPECT_EQ(storedValue(QStringLiteral("K")), QStringLiteral("new"));
    }
}

// A write over a lock file left empty, failed or killed at each call that
// changes a file of the settings folder (the writes of the new file too): it
// says it was made only when the file holds it, the file holds the old value
// or the new, and whatever the failure left, the next write is made at once.
TEST(SettingsStore, AWriteOverALeftLockFileUnderEveryFault)
{
    testsupport::FreshSettings fresh;
    const QString lock = platform::SettingsFile() + QStringLiteral(".lock");
    // The file as the program writes it, and as a lab edits it; the new text
    // made in memory, or, with no room there, in the settings folder.
    struct Variant {
        const char *name;
        bool handEdited;
        bool memoryFull;
    };
    for (const Variant &v : {Variant{"a file the program wrote", false, false},
                             Variant{"a file edited by hand", true, false},
                             Variant{"a file edited by hand, no room in memory", true, true}}) {
        SCOPED_TRACE(v.name);
        const bool handEdited = v.handEdited;
        std::optional<testsupport::NoNewFilesIn> memoryFull;
        if (v.memoryFull)
            memoryFull.emplace(QStringLiteral("/dev/shm"));
        const auto prepare = [&] {
            if (handEdited)
                testsupport::writeFile(platform::SettingsFile(), HandEdited + "K=old\n");
            else
                ASSERT_TRUE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("old")));
            testsupport::writeFile(lock, "");
            makeOlder(lock, 60);
        };
        testsupport::FileCallFaults faults({platform::SettingsFolder()});
        prepare();
        faults.count();
        ASSERT_TRUE(platform::SaveSettingUntold(QStringLiteral("K"), QStringLiteral("new")));
        faults.disarm();
        const int calls = faults.calls();
        const QStringList counted = faults.counted();
        ASSERT_GT(calls, 3);
        int runs = 0;
        for (const int error : {EIO, ENOSPC, testsupport::KillProcess}) {
            for (int nth = 1; nth <= calls; ++nth) {
                SCOPED_TRACE((error == testsupport::KillProcess
                                  ? std::string("killed before ")
                                  : std::string(std::strerror(error)) + " at ") +
                             counted.value(nth - 1).toStdString());
                prepare();
                bool reported = false;
                if (error == testsupport::KillProcess) {
                    EXPECT_EQ(testsupport::RunInChild([&] {
                                  faults.arm({testsupport::FileCall::Change, nth, testsupport::KillProcess});
                                  platform::SaveSettingUntold(QStringLiteral("K"), QStringLiteral("new"));
                              }),
                              137);
                } else {
                    faults.arm({testsupport::FileCall::Change, nth, error});
                    reported = platform::SaveSettingUntold(QStringLiteral("K"), QStringLiteral("new"));
                    faults.disarm();
                    EXPECT_TRUE(faults.fired());
                }
                const QString stored = storedValue(QStringLiteral("K"));
                if (error == testsupport::KillProcess)
                    EXPECT_TRUE(stored == QLatin1String("old") || stored == QLatin1String("new"))
                        << stored.toStdString();
                else
                    EXPECT_EQ(stored, reported ? QStringLiteral("new") : QStringLiteral("old"));
                // A temporary file of the settings file counts as left once it is old enough.
                for (const QString &name : leftoversInSettingsFolder()) {
                    if (name.startsWith(QLatin1String("Vantrel.ini.")))
                        makeOlder(QDir(platform::SettingsFolder()).filePath(name), 3600);
                }
                QElapsedTimer clock;
                clock.start();
                EXPECT_TRUE(platform::SaveSettingUntold(QStringLiteral("Next"), QString::number(nth)));
                EXPECT_LT(clock.elapsed(), 5000);
                EXPECT_EQ(storedValue(QStringLiteral("Next")), QString::number(nth));
                if (handEdited) {
                    EXPECT_EQ(storedValue(QStringLiteral("SaveFolder")), QStringLiteral("/srv/jobs"));
                }
                EXPECT_EQ(leftoversInSettingsFolder(), QStringList());
                ++runs;
            }
        }
        EXPECT_EQ(runs, 3 * calls);
    }
}

// A write of the new file that fails (an I/O error, a full disk, the
// process's file-size limit) leaves the settings file as it was, every byte,
// and the write says it was not made and tells it.
TEST(SettingsStore, AWriteTheDiskRefusesLeavesTheFileWhole)
{
    testsupport::FreshSettings fresh;
    // About 1 kB: QSettings' own lock file (some 50 bytes) fits where the new file does not.
    const auto valueOf = [](const char *key) {
        return QStringLiteral("user-value-of-") + QString::fromLatin1(key) + QString(200, QLatin1Char('v'));
    };
    for (const char *key : {"CalDiam", "SaveFolder", "UnfinishedJobRows", "VCAExportFileExtension"})
        ASSERT_TRUE(platform::SaveSetting(QString::fromLatin1(key), valueOf(key)));
    const QByteArray before = testsupport::readFile(platform::SettingsFile());
    enum Refusal { IoError, FullDisk, SizeLimit };
    for (const Refusal refusal : {IoError, FullDisk, SizeLimit}) {
        SCOPED_TRACE(refusal == IoError ? "I/O error" : refusal == FullDisk ? "full disk" : "file-size limit");
        const int status = testsupport::RunInChild([&] {
            platform::ScopedScriptedPrompt prompt;
            std::optional<testsupport::FileCallFaults> faults;
            std::optional<testsupport::DiskFullIn> full;
            if (refusal == IoError) {
                faults.emplace(QStringList{platform::SettingsFolder()});
                faults->count();
                // The same bytes again: which of its calls writes the new file.
                platform::SaveSettingUntold(QStringLiteral("CalDiam"), valueOf("CalDiam"));
                const QStringList counted = faults->counted();
                const auto lastWrite = std::find_if(counted.crbegin(), counted.crend(), [](const QString &call) {
                    return call.startsWith(QLatin1String("write"));
                });
                if (lastWrite == counted.crend())
                    _exit(10);
                faults->arm({testsupport::FileCall::Change, int(counted.crend() - lastWrite), EIO});
            } else if (refusal == FullDisk) {
                full.emplace(platform::SettingsFolder(), 300);
            } else {
                ::signal(SIGXFSZ, SIG_IGN);
                const struct rlimit limit = {300, 300};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            const bool reported = platform::SaveSetting(QStringLiteral("Colour"), QStringLiteral("16777215"));
            _exit((reported ? 1 : 0) + (prompt->shown.size() == 1 ? 2 : 0));
        });
        EXPECT_EQ(status, 2) << "1: reported saved, 2: told, 10: no write seen";
        EXPECT_EQ(testsupport::readFile(platform::SettingsFile()), before);
    }
    // Nothing of the refused writes is kept for a later one.
    EXPECT_TRUE(platform::SaveSetting(QStringLiteral("Next"), QStringLiteral("1")));
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("Colour")));
    EXPECT_EQ(storedValue(QStringLiteral("CalDiam")), valueOf("CalDiam"));
}

// A write not made says why, every time: another program holds the settings,
// or the disk refused them; and that the change was not saved, the file
// keeping what it held (never that it is lost when the program ends).
TEST(SettingsStore, AWriteNotMadeIsToldWithItsCauseEachTime)
{
    testsupport::FreshSettings fresh;
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("old")));
    for (const platform::SettingsSave cause :
         {platform::SettingsSave::Held, platform::SettingsSave::Refused}) {
        const bool held = cause == platform::SettingsSave::Held;
        SCOPED_TRACE(held ? "held by another program" : "refused by the disk");
        const testsupport::SettingsNotWritable notWritable(cause);
        ASSERT_TRUE(notWritable.isInForce());
        prompt->shown.clear();
        EXPECT_FALSE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("new")));
        EXPECT_EQ(platform::LastSettingsSave(), cause);
        EXPECT_FALSE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("newer")));
        ASSERT_EQ(prompt->shown.size(), 2u);
        for (const platform::MessageRequest &told : prompt->shown) {
            EXPECT_EQ(told.title, QStringLiteral("Settings Not Saved"));
            EXPECT_TRUE(told.text.contains(QDir::toNativeSeparators(platform::SettingsFile())));
            EXPECT_EQ(told.text.contains(QStringLiteral("another program")), held) << told.text.toStdString();
            EXPECT_EQ(told.text.contains(QStringLiteral("disk")), !held) << told.text.toStdString();
            EXPECT_TRUE(told.text.contains(QStringLiteral("was not saved")));
            EXPECT_FALSE(told.text.contains(QStringLiteral("lost when the program ends")));
        }
        EXPECT_EQ(platform::GetSetting(QStringLiteral("K"), QString()), QStringLiteral("old"));
    }
}

// A file edited by hand holds lines the library cannot read; the write is
// made all the same, in a program started on it, and keeps every key the
// file held with its value (lines the library cannot read are left out).
TEST(SettingsStore, AHandEditedFileIsWrittenKeepingEveryKey)
{
    testsupport::FreshSettings fresh;
    const QMap<QString, QString> inProperties = {
        {QStringLiteral("Properties/CalDiam"), QStringLiteral("60")},
        {QStringLiteral("Properties/SaveFolder"), QStringLiteral("/srv/jobs")}};
    struct Case {
        const char *name;
        QByteArray text;
        // A key after a section header the library cannot read is outside
        // [Properties]: it is written back under [General].
        QMap<QString, QString> held;
    };
    const Case cases[] = {
        {"a # comment line", "[Properties]\nCalDiam=60\n# changed by the lab\nSaveFolder=/srv/jobs\n",
         inProperties},
        {"a ; comment line", "[Properties]\nCalDiam=60\n; changed by the lab\nSaveFolder=/srv/jobs\n",
         inProperties},
        {"a byte-order mark", "\xEF\xBB\xBF[Properties]\nCalDiam=60\nSaveFolder=/srv/jobs\n", inProperties},
        {"a lone [ line",
         "[Properties]\nCalDiam=60\n[\nSaveFolder=/srv/jobs\n",
         {{QStringLiteral("Properties/CalDiam"), QStringLiteral("60")},
          {QStringLiteral("SaveFolder"), QStringLiteral("/srv/jobs")}}},
        {"a line without =", "[Properties]\nCalDiam=60\nHBias 1.25\nSaveFolder=/srv/jobs\n", inProperties},
        {"a last line cut in a key", "[Properties]\nCalDiam=60\nSaveFolder=/srv/jobs\nVCAExportFil",
         inProperties},
        {"all of them", HandEdited + "HBias 1.25\nVCAExp", inProperties},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(platform::SettingsFile(), c.text);
        const int status = testsupport::RunInChild([] {
            platform::ScopedScriptedPrompt prompt;
            const bool saved = platform::SaveSetting(QStringLiteral("HBias"), QStringLiteral("1.5"));
            _exit((saved ? 0 : 1) + (prompt->shown.empty() ? 0 : 2));
        });
        EXPECT_EQ(status, 0) << "1: not saved, 2: told";
        QMap<QString, QString> expected = c.held;
        expected.insert(QStringLiteral("Properties/HBias"), QStringLiteral("1.5"));
        EXPECT_EQ(storedValues(), expected);
        // And in this process, which read the file before.
        EXPECT_TRUE(platform::SaveSetting(QStringLiteral("Colour"), QStringLiteral("255")));
        EXPECT_EQ(storedValue(QStringLiteral("HBias")), QStringLiteral("1.5"));
        EXPECT_EQ(storedValue(QStringLiteral("CalDiam")), QStringLiteral("60"));
    }
}

// A write depends on no room outside the settings folder's own disk: with the
// system's memory folder full, it is made.
TEST(SettingsStore, AWriteNeedsNoRoomOutsideTheSettingsFolder)
{
    testsupport::FreshSettings fresh;
    const QString memory = QStringLiteral("/dev/shm");
    if (!QFileInfo(memory).isDir())
        GTEST_SKIP() << "no /dev/shm";
    ASSERT_TRUE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("old")));
    const int status = testsupport::RunInChild([&] {
        platform::ScopedScriptedPrompt prompt;
        const testsupport::DiskFullIn full(memory, 0);
        testsupport::FileCallFaults faults({memory});
        faults.arm({testsupport::FileCall::Change, 1, ENOSPC, true});
        const bool saved = platform::SaveSetting(QStringLiteral("K"), QStringLiteral("new"));
        _exit((saved ? 0 : 1) + (prompt->shown.empty() ? 0 : 2));
    });
    EXPECT_EQ(status, 0) << "1: not saved, 2: told";
    EXPECT_EQ(storedValue(QStringLiteral("K")), QStringLiteral("new"));
}

// A read gives what the file holds, though another process's write left the
// file with the size and time the one read before had (a clock coarser than
// a millisecond gives a later file the time of an earlier one).
TEST(SettingsStore, AReadGivesWhatTheFileHoldsWhateverItsSizeAndTime)
{
    testsupport::FreshSettings fresh;
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "replaced");
        ASSERT_TRUE(platform::SaveSetting(QStringLiteral("UnfinishedJobRows"), QStringLiteral("1001:a")));
        ASSERT_EQ(platform::GetSetting(QStringLiteral("UnfinishedJobRows"), QString()),
                  QStringLiteral("1001:a"));
        const testsupport::FileStamp before(platform::SettingsFile());
        if (inPlace) {
            QByteArray text = testsupport::readFile(platform::SettingsFile());
            text.replace("1001:a", "1002:b");
            QFile file(platform::SettingsFile());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_EQ(file.write(text), text.size());
        } else {
            ASSERT_EQ(testsupport::RunInChild([] {
                          _exit(platform::SaveSettingUntold(QStringLiteral("UnfinishedJobRows"),
                                                            QStringLiteral("1002:b"))
                                    ? 0
                                    : 1);
                      }),
                      0);
        }
        ASSERT_TRUE(before.sameAsNow());
        EXPECT_EQ(platform::GetSetting(QStringLiteral("UnfinishedJobRows"), QString()),
                  QStringLiteral("1002:b"));
        EXPECT_TRUE(platform::HasSetting(QStringLiteral("UnfinishedJobRows")));
    }
}

// What ended writes left (a work folder in the settings folder or in memory,
// a temporary file of the settings file renamed no more) goes with the next
// write; a temporary file made just now may be another program's write, and
// a work folder whose lock is held is a running write's: they stay.
TEST(SettingsStore, AWriteRemovesWhatEndedWritesLeft)
{
    testsupport::FreshSettings fresh;
    ASSERT_TRUE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("old")));
    const QDir folder(platform::SettingsFolder());
    testsupport::writeFile(folder.filePath(QStringLiteral(".vantrel-settings-Ab12Cd/made-1.ini")),
                           "[Properties]\n");
    testsupport::writeFile(folder.filePath(QStringLiteral("Vantrel.ini.Xy34Zw")), "[Properties]\nK=left\n");
    makeOlder(folder.filePath(QStringLiteral("Vantrel.ini.Xy34Zw")), 3600);
    testsupport::writeFile(folder.filePath(QStringLiteral("Vantrel.ini.Now567")), "[Properties]\nK=now\n");
    // In memory: a work folder whose lock nobody holds, one of a write that
    // runs, and one without a lock (made before its lock, or by an earlier
    // version), a minute old.
    const auto memoryFolder = [] {
        QByteArray name("/dev/shm/vantrel-settings-XXXXXX");
        return ::mkdtemp(name.data()) ? QString::fromLatin1(name) : QString();
    };
    const QString ended = memoryFolder(), running = memoryFolder(), unlocked = memoryFolder();
    ASSERT_FALSE(ended.isEmpty() || running.isEmpty() || unlocked.isEmpty());
    testsupport::writeFile(ended + QStringLiteral("/lock"), "");
    makeOlder(ended + QStringLiteral("/lock"), 60);
    testsupport::writeFile(running + QStringLiteral("/lock"), "");
    makeOlder(running + QStringLiteral("/lock"), 60);
    const platform::LockedFile runningsLock = platform::LockFile(running + QStringLiteral("/lock"));
    ASSERT_TRUE(runningsLock.isLocked());
    makeOlder(unlocked, 120);
    EXPECT_TRUE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("new")));
    EXPECT_EQ(leftoversInSettingsFolder(), QStringList{QStringLiteral("Vantrel.ini.Now567")});
    QFile::remove(folder.filePath(QStringLiteral("Vantrel.ini.Now567")));
    EXPECT_EQ(storedValue(QStringLiteral("K")), QStringLiteral("new"));
    EXPECT_FALSE(QFileInfo::exists(ended));
    EXPECT_FALSE(QFileInfo::exists(unlocked));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/lock")));
    QDir(running).removeRecursively();
}

// A write not made for a read-only settings file, a folder the user may not
// write in, a read-only disk or no file descriptor free says so, once, and
// not that the disk is full or faulty; the file stays as it was.
TEST(SettingsStore, AWriteNotMadeNamesItsOwnCause)
{
    testsupport::FreshSettings fresh;
    ASSERT_TRUE(platform::SaveSetting(QStringLiteral("K"), QStringLiteral("old")));
    const QByteArray before = testsupport::readFile(platform::SettingsFile());
    struct Case {
        platform::SettingsSave cause;
        const char *words;
    };
    const Case cases[] = {
        {platform::SettingsSave::ReadOnlyFile, "is read-only"},
        {platform::SettingsSave::NoAccess, "may not write"},
        {platform::SettingsSave::ReadOnlyDisk, "disk that holds the settings file"},
        {platform::SettingsSave::NoDescriptors, "too many files are open"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words);
        if (c.cause == platform::SettingsSave::ReadOnlyFile) {
            ASSERT_TRUE(QFile::setPermissions(platform::SettingsFile(), QFile::ReadOwner | QFile::ReadGroup));
        }
        const int status = testsupport::RunInChild([&] {
            platform::ScopedScriptedPrompt prompt;
            std::optional<testsupport::NoNewFilesIn> refused;
            if (c.cause == platform::SettingsSave::NoAccess)
                refused.emplace(platform::SettingsFolder(), EACCES);
            else if (c.cause == platform::SettingsSave::ReadOnlyDisk)
                refused.emplace(platform::SettingsFolder(), EROFS, testsupport::ExistingFiles::ReadOnly);
            if (c.cause == platform::SettingsSave::NoDescriptors) {
                // The sanitizer checks the type of an object of a virtual call
                // once, through a descriptor: the message box's is checked now.
                platform::messageBox(QStringLiteral("first"), platform::Buttons::Ok);
                prompt->shown.clear();
                // No descriptor free: the limit at the lowest free one.
                const int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                ::close(spare);
                const struct rlimit limit = {rlim_t(spare), rlim_t(spare)};
                if (spare < 0 || ::setrlimit(RLIMIT_NOFILE, &limit) != 0 || ::open("/dev/null", O_RDONLY) >= 0)
                    _exit(16);
            }
            const bool saved = platform::SaveSetting(QStringLiteral("K"), QStringLiteral("new"));
            int result = saved ? 1 : 0;
            if (platform::LastSettingsSave() != c.cause)
                result += 2;
            if (prompt->shown.size() != 1) {
                result += 4;
            } else if (!prompt->shown[0].text.contains(QLatin1String(c.words)) ||
                       prompt->shown[0].text.contains(QStringLiteral("full or faulty"))) {
                result += 8;
            }
            _exit(result);
        });
        EXPECT_EQ(status, 0) << "1: reported saved, 2: another cause, 4: not told once, 8: wrong words, 16: descriptors left";
        QFile::setPermissions(platform::SettingsFile(), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(QString::fromUtf8(testsupport::readFile(platform::SettingsFile())),
                  QString::fromUtf8(before));
    }
}

// A key the user's file does not hold is read, as the settings library reads
// it, from the organisation's file beside the user's folder, then from the
// system-wide folders of XDG_CONFIG_DIRS (each one's application file, then
// each one's organisation file); the user's file comes first. A write changes
// the user's file alone: a value taken out of it shows the lab's again.
TEST(SettingsStore, ASettingTheUserDoesNotHoldIsReadFromTheLabsFiles)
{
    testsupport::FreshSettings fresh;
    const QTemporaryDir lab;
    const QByteArray oldDirs = qgetenv("XDG_CONFIG_DIRS");
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(lab.filePath(QStringLiteral("first")) + QLatin1Char(':') +
                                                 lab.filePath(QStringLiteral("second"))));
    const QString userFolder = QFileInfo(platform::SettingsFolder()).absolutePath();
    const struct {
        QString path;
        QByteArray text;
    } files[] = {
        {platform::SettingsFile(), "[Properties]\nCalDiam=60\n"},
        {userFolder + QStringLiteral("/Vantrel.ini"), "[Properties]\nCalDiam=61\nSaveFolder=/srv/org\n"},
        {lab.filePath(QStringLiteral("first/Vantrel/Vantrel.ini")),
         "\xEF\xBB\xBF; the lab's\n[Properties]\nSaveFolder=/srv/lab\nServiceCode=730215\nLanguage=german\n"},
        {lab.filePath(QStringLiteral("second/Vantrel/Vantrel.ini")), "[Properties]\nLanguage=french\nDisableVCA=0\n"},
        {lab.filePath(QStringLiteral("first/Vantrel.ini")), "[Properties]\nDisableVCA=1\nAutoDropDown=0\n"},
    };
    for (const auto &f : files)
        testsupport::writeFile(f.path, f.text);
    const struct {
        const char *key, *value;
    } expected[] = {
        {"CalDiam", "60"},           {"SaveFolder", "/srv/org"}, {"ServiceCode", "730215"},
        {"Language", "german"},      {"DisableVCA", "0"},        {"AutoDropDown", "0"},
        {"DefaultAdminLogin", "none"},
    };
    const QSettings library(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantrel"),
                            QStringLiteral("Vantrel"));
    for (const auto &e : expected) {
        const QString key = QString::fromLatin1(e.key);
        EXPECT_EQ(platform::GetSetting(key, QStringLiteral("none")), QString::fromLatin1(e.value)) << e.key;
        EXPECT_EQ(library.value(QStringLiteral("Properties/") + key, QStringLiteral("none")).toString(),
                  QString::fromLatin1(e.value))
            << e.key;
        EXPECT_EQ(platform::HasSetting(key), e.value != std::string_view("none")) << e.key;
    }

    ASSERT_TRUE(platform::SaveSetting(QStringLiteral("ServiceCode"), QStringLiteral("111")));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("ServiceCode"), QString()), QStringLiteral("111"));
    platform::DeleteSetting(QStringLiteral("ServiceCode"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("ServiceCode"), QString()), QStringLiteral("730215"));
    EXPECT_EQ(storedValues().value(QStringLiteral("Properties/CalDiam")), QStringLiteral("60"));
    for (const auto &f : files) {
        if (f.path != platform::SettingsFile()) {
            EXPECT_EQ(testsupport::readFile(f.path), f.text) << f.path.toStdString();
        }
    }

    QFile::remove(files[1].path);
    qputenv("XDG_CONFIG_DIRS", oldDirs);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("ServiceCode"), QStringLiteral("none")), QStringLiteral("none"));
}
