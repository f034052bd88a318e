/*
 * Tests the file helpers: quote-aware splitting, reading and writing whole files, write-back of an
 * edited file under permission and folder limits, removal of a file only while its name still
 * leads to the file read, point rotation, and copies that succeed whole or not at all. The tests
 * lean on test_support hooks. FileSizeLimit caps how far a written file may grow. NoNewFilesIn
 * makes a folder refuse new files. FileCallFaults counts, faults or hooks calls that change a
 * watched folder. RunInChild runs a lambda in a child process and returns its exit status. Most
 * cases end by listing the folder to show that no temporary or moved-aside file is left.
 */
#include "base/file_helpers.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace mod_Quarn_DB;

TEST(SplitQuoted, PlainAndQuoteAwareSplits)
{
    // Empty text, and also an empty delimiter, each give one empty piece. A trailing delimiter
    // gives a trailing empty piece. A delimiter inside double quotes does not split, and the
    // quotes stay in the piece. An unclosed quote keeps the rest as one piece. The two-character
    // ";;" is matched whole, and its quoted copy stays inside "b\";;\"c".
    struct Case {
        QString text;
        QString delimiter;
        QStringList pieces;
    } cases[] = {
        {QString(), QStringLiteral(","), {QString()}},
        {QStringLiteral("a,b"), QString(), {QString()}},
        {QStringLiteral("a,b,"), QStringLiteral(","), {QStringLiteral("a"), QStringLiteral("b"), QString()}},
        {QStringLiteral("a,,b"), QStringLiteral(","), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {QStringLiteral(",a"), QStringLiteral(","), {QString(), QStringLiteral("a")}},
        {QStringLiteral("Yes, please,Oui"), QStringLiteral(","),
         {QStringLiteral("Yes"), QStringLiteral(" please"), QStringLiteral("Oui")}},
        {QStringLiteral("\"Yes, please\",Oui"), QStringLiteral(","),
         {QStringLiteral("\"Yes, please\""), QStringLiteral("Oui")}},
        {QStringLiteral("\"a\",,\"b\","), QStringLiteral(","),
         {QStringLiteral("\"a\""), QString(), QStringLiteral("\"b\""), QString()}},
        {QStringLiteral("\"open,rest"), QStringLiteral(","), {QStringLiteral("\"open,rest")}},
        {QStringLiteral("a;;b\";;\"c"), QStringLiteral(";;"), {QStringLiteral("a"), QStringLiteral("b\";;\"c")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitQuoted(c.text, c.delimiter), c.pieces) << c.text.toStdString();
}

TEST(FileHelpers, ReadFileTextAndFileExists)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("packet.txt"));
    EXPECT_FALSE(mod_Quarn_DataGridPrinter::FileExists(path));
    // A missing file is not reported as existing, and reading it gives an empty string instead of
    // an error.
    EXPECT_EQ(ReadFileText(path), QString());
    // Nine bytes: CR, LF, 0x80, 0xFF and a NUL. The length is passed explicitly because the
    // literal holds a NUL.
    QByteArray bytes("A=1\r\n\x80\xFF\x00z", 9);
    testsupport::writeFile(path, bytes);
    EXPECT_TRUE(mod_Quarn_DataGridPrinter::FileExists(path));
    // A folder does not count as an existing file.
    EXPECT_FALSE(mod_Quarn_DataGridPrinter::FileExists(dir.path()));
    const QString text = ReadFileText(path);
    EXPECT_EQ(text.size(), 9);
    // Each byte becomes one character, so there are 9. Byte 0x80 becomes U+20AC rather than
    // U+0080, so the decoding is not Latin-1.
    EXPECT_EQ(text[5], QChar(0x20AC));
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST(FileHelpers, WriteFileBytesCutShortKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = testsupport::writeFile(dir.filePath(QStringLiteral("packet.txt")), "old");
    {
        testsupport::FileSizeLimit limit(10);
        QString error;
        // Under a 10-byte cap, 100 bytes cannot be written and an error text is set, while 3 bytes
        // still fit. The file ends as exactly "new", with no partial write left over.
        EXPECT_FALSE(WriteFileBytes(path, QByteArray(100, 'x'), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(WriteFileBytes(path, "new"));
    }
    EXPECT_EQ(testsupport::readFile(path), QByteArray("new"));
    // Once the cap's scope has ended, the same 100 bytes are written.
    EXPECT_TRUE(WriteFileBytes(path, QByteArray(100, 'x')));
    EXPECT_EQ(testsupport::readFile(path), QByteArray(100, 'x'));
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("packet.txt")});
}

TEST(FileHelpers, WriteFileBytesNeverWritesIntoTheOldFile)
{
    // A full disk: the folder takes no temporary file and no file grows.
    QTemporaryDir dir;
    const QByteArray old = "[Tool]\r\nName=Rough\r\n[Other]\r\nKey=Value\r\n";
    const QString path = testsupport::writeFile(dir.filePath(QStringLiteral("Tools.ini")), old);
    {
        testsupport::NoNewFilesIn full(dir.path());
        testsupport::FileSizeLimit limit(16);
        QString error;
        // With no temporary file allowed and the file unable to grow past 16 bytes, neither way of
        // writing is open. The call fails and the old contents stay byte for byte.
        EXPECT_FALSE(WriteFileBytes(path, old + "Added=1\r\n", &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(testsupport::readFile(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Tools.ini")});
}

// A folder that takes no new file: only the in-place road writes, into the
// file itself. Where that write fails (the file may not grow), the old bytes
// are back and the reason names the folder and the file's own failure; a
// missing file is never made.
TEST(FileHelpers, WriteBackFileInPlaceWhereTheFolderTakesNoNewFile)
{
    QTemporaryDir dir;
    const QByteArray old = "REQ=FIL\r\nJOB=1\r\nDBL=18\r\n";
    const QString path = dir.filePath(QStringLiteral("job.vca"));
    // Each case names how to replace the file, the bytes to write, an optional cap on file size,
    // and whether the write should land.
    const struct {
        const char *name;
        FileReplace how;
        QByteArray bytes;
        qint64 sizeLimit; // 0: none
        bool written;
    } cases[] = {
        {"whole: refused", FileReplace::Whole, "REQ=FIL\r\n", 0, false},
        {"in place, shorter", FileReplace::InPlaceWhenNotReplaced, "REQ=FIL\r\n", 0, true},
        {"in place, longer", FileReplace::InPlaceWhenNotReplaced, old + old, 0, true},
        {"in place, the file may not grow", FileReplace::InPlaceWhenNotReplaced, old + old, old.size() + 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rewriting the old contents first keeps each case independent of the one before.
        testsupport::writeFile(path, old);
        QString error;
        WriteBack written = WriteBack::Failed;
        {
            testsupport::NoNewFilesIn noNewFile(dir.path(), EACCES);
            // The optional holds a cap only for cases that have one, and it ends with the block so
            // the checks below read the file freely.
            std::optional<testsupport::FileSizeLimit> limit;
            if (c.sizeLimit > 0)
                limit.emplace(static_cast<unsigned long>(c.sizeLimit));
            // The identity is taken just before the write, so the file at the name is the file
            // read.
            written = WriteBackFile(path, IdentityOf(path), c.bytes, c.how, &error);
        }
        EXPECT_EQ(written, c.written ? WriteBack::Written : WriteBack::Failed) << error.toStdString();
        EXPECT_EQ(testsupport::readFile(path), c.written ? c.bytes : old);
        if (!c.written) {
            EXPECT_FALSE(error.isEmpty());
        }
        if (c.how == FileReplace::InPlaceWhenNotReplaced && !c.written) {
            EXPECT_TRUE(error.startsWith(
                QStringLiteral("The folder takes no new file, and the file itself could not be written: ")))
                << error.toStdString();
        }
        // Hidden files are listed too, so a hidden temporary file left behind would fail the
        // check.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("job.vca")});
    }
    {
        const QString missing = dir.filePath(QStringLiteral("new.vca"));
        testsupport::NoNewFilesIn noNewFile(dir.path(), EACCES);
        // A file that does not exist cannot be the file read: the call gives NotTheFileRead, and
        // the listing below shows it was not created.
        EXPECT_EQ(WriteBackFile(missing, IdentityOf(missing), old, FileReplace::InPlaceWhenNotReplaced),
                  WriteBack::NotTheFileRead);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("job.vca")});
}

namespace
{
// Puts `bytes` at `path` by a rename, as an edger puts its next job.
void renameOnto(const QString &path, const QByteArray &bytes)
{
    // Writing a sibling and renaming it over the path gives the name a different file in one step.
    testsupport::writeFile(path + QStringLiteral(".new"), bytes);
    ASSERT_EQ(::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(),
                       QFile::encodeName(path).constData()),
              0);
}

// The hidden file a removal moved aside, if any.
QString movedAside(const QString &folder)
{
    // A file moved aside is hidden, since its name starts with a dot followed by the original
    // name. An empty string means none is left.
    for (const QByteArray &name : testsupport::fileNamesIn(folder))
        if (name.startsWith(".job.vca.vantrel-aside-"))
            return QDir(folder).filePath(QString::fromLatin1(name));
    return {};
}
} // namespace

// A file is removed only while its name leads to the file read. One that has
// taken the name before the removal (the edger's next job, a FIFO) stays; so
// does one renamed onto the name at the very moment the removal moves the
// name aside, and one displaced from the name by yet another file meanwhile
// (kept aside, never removed).
TEST(FileHelpers, RemoveFileReadRemovesNothingElse)
{
    QTemporaryDir dir, elsewhere;
    const QString path = dir.filePath(QStringLiteral("job.vca"));
    // The link case keeps the real file in another folder, with a symlink at the path.
    const QString linked = elsewhere.filePath(QStringLiteral("job.vca"));
    const QByteArray sent = "REQ=FIL\r\nJOB=1\r\n", next = "REQ=FIL\r\nJOB=2\r\n",
                     third = "REQ=FIL\r\nJOB=3\r\n";
    // Faults and hooks apply only to calls that change the test folder.
    testsupport::FileCallFaults faults({dir.path()});
    // Swap says how the name changes after the identity is taken: a new file renamed onto it, a
    // FIFO, nothing, or files arriving during the removal itself.
    enum class Swap { None, Next, Fifo, Gone, NextAsMovedAside, NextThenThirdAsPutBack };
    const struct {
        const char *name;
        bool link; // the name was a link to the file when read
        Swap swap;
        bool removed;
        QByteArray atName; // empty: no regular file
        QByteArray aside;  // empty: nothing moved aside is left
    } cases[] = {
        {"as read", false, Swap::None, true, {}, {}},
        {"a link when read", true, Swap::None, true, {}, {}},
        {"the next job renamed onto it", false, Swap::Next, false, next, {}},
        {"a FIFO in its place", false, Swap::Fifo, false, {}, {}},
        {"gone", false, Swap::Gone, false, {}, {}},
        {"the next job renamed onto it as it is moved aside", false, Swap::NextAsMovedAside, false, next, {}},
        {"and a third as the next is put back", false, Swap::NextThenThirdAsPutBack, false, third, next},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clear the folder, including anything moved aside, so each case starts empty.
        for (const QByteArray &left : testsupport::fileNamesIn(dir.path()))
            ASSERT_TRUE(QFile::remove(dir.filePath(QString::fromLatin1(left))));
        testsupport::writeFile(c.link ? linked : path, sent);
        if (c.link) {
            ASSERT_TRUE(QFile::link(linked, path));
        }
        // The identity is captured before any swap, so every swap below makes the name lead
        // elsewhere.
        const FileIdentity asRead = IdentityOf(path);
        if (c.swap == Swap::Next)
            renameOnto(path, next);
        if (c.swap == Swap::Fifo || c.swap == Swap::Gone) {
            ASSERT_TRUE(QFile::remove(path));
        }
        if (c.swap == Swap::Fifo) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        }
        int arrivals = 0;
        // The first hooked call renames the next job onto the name. In the last case the second
        // call also renames the third job, so a file is displaced while the removal is running.
        const auto arrive = [&] {
            ++arrivals;
            if (arrivals == 1 || (arrivals == 2 && c.swap == Swap::NextThenThirdAsPutBack))
                renameOnto(path, arrivals == 1 ? next : third);
        };
        if (c.swap == Swap::NextAsMovedAside || c.swap == Swap::NextThenThirdAsPutBack)
            faults.arm({testsupport::FileCall::Change, 1, 0, true, arrive});
        EXPECT_EQ(RemoveFileRead(path, asRead), c.removed);
        faults.disarm();
        EXPECT_EQ(QFileInfo(path).isFile() ? testsupport::readFile(path) : QByteArray(), c.atName);
        // After a removal no symlink is left at the name, yet the linked file is kept (checked
        // below), so the name is removed, not its target.
        EXPECT_EQ(QFileInfo(path).isSymLink(), c.link && !c.removed);
        struct stat info {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode),
                  c.swap == Swap::Fifo);
        const QString aside = movedAside(dir.path());
        EXPECT_EQ(aside.isEmpty() ? QByteArray() : testsupport::readFile(aside), c.aside);
        // One entry at the name unless no regular file and no FIFO is there, plus one for a kept
        // aside file. The last case counts third at the name and next aside: 2.
        EXPECT_EQ(testsupport::fileNamesIn(dir.path()).size(),
                  qsizetype(c.atName.isEmpty() && c.swap != Swap::Fifo ? 0 : 1) +
                      (c.aside.isEmpty() ? 0 : 1));
        if (c.link) {
            EXPECT_EQ(testsupport::readFile(linked), sent);
        }
    }
}

// The removal under a fault at each call that changes the folder. An error
// leaves the file at its name, except that a file system without
// RENAME_NOREPLACE (EINVAL at the move aside) has it removed by name; a kill
// leaves it whole at its name or moved aside.
TEST(FileHelpers, RemoveFileReadUnderAFaultAtEveryCall)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("job.vca"));
    const QByteArray sent = "REQ=FIL\r\nJOB=1\r\n";
    testsupport::FileCallFaults faults({dir.path()});
    const auto prepare = [&] {
        for (const QByteArray &left : testsupport::fileNamesIn(dir.path()))
            ASSERT_TRUE(QFile::remove(dir.filePath(QString::fromLatin1(left))));
        testsupport::writeFile(path, sent);
    };
    prepare();
    faults.count();
    // Counting mode records the folder-changing calls of a clean removal: exactly two, a rename of
    // the name to the aside name and then an unlink of that aside name.
    EXPECT_TRUE(RemoveFileRead(path, IdentityOf(path)));
    faults.disarm();
    const QStringList counted = faults.counted();
    ASSERT_EQ(counted.size(), 2);
    EXPECT_TRUE(counted[0].startsWith(QStringLiteral("rename .job.vca.vantrel-aside-")))
        << counted[0].toStdString();
    EXPECT_TRUE(counted[1].startsWith(QStringLiteral("unlink .job.vca.vantrel-aside-")))
        << counted[1].toStdString();
    // Each recorded call is faulted in turn with EIO, EINVAL, or a kill of the process.
    for (int nth = 1; nth <= counted.size(); ++nth)
        for (const int error : {EIO, EINVAL, testsupport::KillProcess}) {
            SCOPED_TRACE(counted[nth - 1].toStdString() + " " + std::to_string(error));
            prepare();
            const testsupport::FileFault fault{testsupport::FileCall::Change, nth, error};
            if (error == testsupport::KillProcess) {
                // The kill runs in a child so the test process survives, and the child is expected
                // to end with 137.
                EXPECT_EQ(testsupport::RunInChild([&] {
                              faults.arm(fault);
                              RemoveFileRead(path, IdentityOf(path));
                          }),
                          137);
                const QString aside = movedAside(dir.path());
                EXPECT_EQ(testsupport::fileNamesIn(dir.path()).size(), 1);
                // After a kill exactly one file remains, either at the name or moved aside, and it
                // holds the original bytes.
                EXPECT_EQ(testsupport::readFile(aside.isEmpty() ? path : aside), sent);
                continue;
            }
            faults.arm(fault);
            const bool removed = RemoveFileRead(path, IdentityOf(path));
            faults.disarm();
            EXPECT_TRUE(faults.fired());
            // Only EINVAL at the first call, the move aside, ends in a removal. EIO at either
            // call, or EINVAL at the unlink, leaves "job.vca" whole, with nothing aside.
            EXPECT_EQ(removed, nth == 1 && error == EINVAL);
            EXPECT_EQ(testsupport::fileNamesIn(dir.path()),
                      removed ? QList<QByteArray>() : QList<QByteArray>{"job.vca"});
            if (!removed) {
                EXPECT_EQ(testsupport::readFile(path), sent);
            }
        }
}

// A read-only file is never written, whoever runs the program: the permission
// bits decide as the system reads them for the program's user (the owner's,
// the group's for a member of the file's group, the others'), root read as
// the owner. Users other than the file's owner need root to be made.
TEST(FileHelpers, WriteBackFileGoesByThePermissionBits)
{
    constexpr uid_t Owner = 1;       // daemon
    constexpr uid_t Program = 65534; // nobody
    enum class User { Self, Other, GroupMember };
    const struct {
        User user;
        mode_t mode;
        bool written;
    } cases[] = {
        {User::Self, 0444, false},        {User::Self, 0644, true},  {User::Other, 0644, false},
        {User::Other, 0664, false},       {User::Other, 0646, true}, {User::GroupMember, 0664, true},
        {User::GroupMember, 0646, false},
    };
    QTemporaryDir dir;
    // The folder is open to everyone, so a child running as another user could create a temporary
    // file, and a refusal must come from the file's own bits.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString path = dir.filePath(QStringLiteral("job.vca"));
    const QByteArray sent = "REQ=FIL\r\nJOB=1\r\n", edited = "REQ=FIL\r\nJOB=1\r\nDBL=18\r\n";
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.user)) + " " + std::to_string(c.mode));
        // Cases for other users need chown, setgroups and setuid, which need root, so they are
        // skipped otherwise.
        if (c.user != User::Self && ::geteuid() != 0)
            continue;
        QFile::remove(path);
        testsupport::writeFile(path, sent);
        if (c.user != User::Self) {
            ASSERT_EQ(::chown(QFile::encodeName(path).constData(), Owner, Owner), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        const auto write = [&] {
            QString error;
            const WriteBack written =
                WriteBackFile(path, IdentityOf(path), edited, FileReplace::Whole, &error);
            // 0 means written, 1 means refused with the read-only message, and 2 means any other
            // failure, so a refusal for another reason fails the check.
            return written == WriteBack::Written                       ? 0
                   : error == QStringLiteral("The file is read-only.") ? 1
                                                                       : 2;
        };
        int result = -1;
        if (c.user == User::Self) {
            result = write();
        } else {
            result = testsupport::RunInChild([&] {
                const gid_t member[] = {Owner};
                // Groups and gid are set before the uid, because after dropping to an unprivileged
                // uid they could no longer be changed. A member gets the file's group as a
                // supplementary group, and any failure exits 90 instead of 0 or 1.
                if (::setgroups(c.user == User::GroupMember ? 1 : 0, member) != 0 || ::setgid(Program) != 0 ||
                    ::setuid(Program) != 0)
                    _exit(90);
                _exit(write());
            });
        }
        EXPECT_EQ(result, c.written ? 0 : 1);
        EXPECT_EQ(testsupport::readFile(path), c.written ? edited : sent);
        EXPECT_EQ(testsupport::fileNamesIn(dir.path()), QList<QByteArray>{"job.vca"});
    }
}

TEST(FileHelpers, WriteFileBytesNamesWhyItFailed)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(WriteFileBytes(dir.filePath(QStringLiteral("missing/packet.txt")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // A missing parent folder and an empty path both fail with an error text.
    EXPECT_FALSE(WriteFileBytes(QString(), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FileHelpers, RotatePoint)
{
    double x = 0, y = 0;
    // Angles are in degrees and turn counter-clockwise: (1,0) about the origin by 90 gives (0,1).
    RotatePoint(1, 0, 0, 0, 90, x, y);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, 1);
    // Zero angle: the point unchanged, unrounded.
    RotatePoint(0.1234567890123456, 2, 5, 5, 0, x, y);
    EXPECT_EQ(x, 0.1234567890123456);
    // Output may alias the input.
    x = 3;
    y = 1;
    // (3,1) about (1,1) by 180 gives (-1,1), even though x and y serve as both input and output.
    RotatePoint(x, y, 1, 1, 180, x, y);
    EXPECT_DOUBLE_EQ(x, -1);
    EXPECT_DOUBLE_EQ(y, 1);
    // Equal within a few ULPs of 3.14159265359, which differs from Pi() in its later digits, so
    // this conversion uses a pi rounded to 11 decimals.
    EXPECT_DOUBLE_EQ(DegreesToRadians(180), 3.14159265359);
}

namespace
{
// 200,000 bytes of every value, more than one piece of a copy.
QByteArray manyBytes()
{
    QByteArray bytes(200000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    return bytes;
}
} // namespace

TEST(FileHelpers, CopyToNewFileCopiesWholeOrNothing)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("Master.bdm"));
    const QString target = dir.filePath(QStringLiteral("Frames.mdb"));
    const QByteArray bytes = manyBytes();
    testsupport::writeFile(source, bytes);

    ASSERT_TRUE(CopyToNewFile(source, target));
    EXPECT_EQ(testsupport::readFile(target), bytes);
    // Source and target only, so the copy went through no file that stayed behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left

    // An existing target is never replaced.
    testsupport::writeFile(target, "mine");
    EXPECT_FALSE(CopyToNewFile(source, target));
    EXPECT_EQ(testsupport::readFile(target), QByteArray("mine"));

    // A missing source or folder: nothing is created.
    QFile::remove(target);
    EXPECT_FALSE(CopyToNewFile(dir.filePath(QStringLiteral("none.bdm")), target));
    EXPECT_FALSE(CopyToNewFile(source, dir.filePath(QStringLiteral("no/such/Frames.mdb"))));
    // Besides the failures, the listing below shows that no partial target was created.
    EXPECT_FALSE(CopyToNewFile(dir.path(), target)); // a folder is no file
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Master.bdm")});
}

TEST(FileHelpers, CopyFileOverReplacesWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("job.vca"));
    const QString target = dir.filePath(QStringLiteral("LastFileFromTavix.txt"));
    const QByteArray bytes = manyBytes();
    testsupport::writeFile(source, bytes);
    testsupport::writeFile(target, "earlier");

    // The third argument is a size limit. Exactly the source's size is allowed, while one byte
    // less is refused below.
    ASSERT_TRUE(CopyFileOver(source, target, bytes.size()));
    EXPECT_EQ(testsupport::readFile(target), bytes);

    // Larger than allowed, or a folder that takes no new file: the target stays.
    testsupport::writeFile(target, "earlier");
    EXPECT_FALSE(CopyFileOver(source, target, bytes.size() - 1));
    {
        testsupport::NoNewFilesIn full(dir.path());
        // The copy needs a new file in the folder, so it fails here instead of writing into the
        // target.
        EXPECT_FALSE(CopyFileOver(source, target));
    }
    EXPECT_FALSE(CopyFileOver(dir.filePath(QStringLiteral("none.vca")), target));
    EXPECT_EQ(testsupport::readFile(target), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
}
