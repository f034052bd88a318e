/*
 * Checks the test-support fault tools themselves: a fault VFS that counts or fails a chosen SQLite
 * I/O call, ForEachFault which repeats an operation once per counted call, lock holders on the
 * database file, and a folder guard that refuses new files. Each database test drives a one-row
 * user insert through db::Execute, checks that the injected condition refuses it, and checks that
 * later writes succeed.
 */
#include "db/db_connection.h"
#include "db/recordset.h"
#include "support/fault_injection.h"
#include "support/test_database.h"

#include <QFile>
#include <QSaveFile>

#include <gtest/gtest.h>

using namespace testsupport;

namespace
{

// True only when exactly one row was inserted; when error is given, it receives the failure text.
bool insertUser(const QString &name, QString *error = nullptr)
{
    return db::Execute(QStringLiteral("insert into [Users] ([Login Name]) values (?)"), {name}, error) == 1;
}

TEST(FaultHelpers, TheArmedCallFailsOnceAndLaterCallsPass)
{
    FaultVfs vfs;
    TestDatabase database;
    ASSERT_TRUE(database.isOpen());

    vfs.count(FaultCall::Write);
    ASSERT_TRUE(insertUser(QStringLiteral("counted")));
    vfs.disarm();
    EXPECT_GT(vfs.calls(), 0);

    for (const int code : {SQLITE_IOERR, SQLITE_FULL}) {
        SCOPED_TRACE(code);
        // Failing the first write refuses the insert. The insert after disarm succeeds, which
        // shows the fault fired only once.
        vfs.arm({FaultCall::Write, 1, code});
        QString error;
        EXPECT_FALSE(insertUser(QStringLiteral("refused"), &error));
        EXPECT_TRUE(vfs.fired());
        vfs.disarm();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(insertUser(QStringLiteral("after")));
    mod_Quarn_DB::CloseDatabase();
    // After the faults, the closed file still passes SQLite's integrity check.
    EXPECT_EQ(IntegrityCheck(database.databasePath()), QStringLiteral("ok"));
}

TEST(FaultHelpers, ForEachFaultRunsOncePerCountedCall)
{
    FaultVfs vfs;
    TestDatabase database;
    int prepared = 0;
    const int runs = ForEachFault(
        vfs, [&] { ++prepared; },
        [] { return insertUser(QStringLiteral("x")); }, [](const Fault &, bool) {});
    // More than three counted calls, so there were at least four faulted runs.
    EXPECT_GT(runs, 3);
    EXPECT_EQ(prepared, runs + 6); // one counting run per kind of fault
    // A journal that cannot be created refuses the write.
    vfs.arm({FaultCall::Open, 1, SQLITE_IOERR});
    EXPECT_FALSE(insertUser(QStringLiteral("y")));
    EXPECT_TRUE(vfs.fired());
    vfs.disarm();
    EXPECT_TRUE(insertUser(QStringLiteral("y")));
}

TEST(FaultHelpers, HeldLocksBlockWritersUntilReleased)
{
    TestDatabase database;
    const int oldTimeout = mod_Quarn_DB::BusyTimeout();
    mod_Quarn_DB::SetBusyTimeout(20);
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    {
        LockHolder exclusive(database.databasePath(), LockKind::Exclusive);
        ASSERT_TRUE(exclusive.isHeld());
        // The exclusive hold outlasts the 20 ms timeout, so the insert fails.
        EXPECT_FALSE(insertUser(QStringLiteral("blocked")));
    }
    {
        // A hold shorter than the busy timeout only delays the write.
        mod_Quarn_DB::SetBusyTimeout(5000);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
        LockHolder write(database.databasePath(), LockKind::Write, std::chrono::milliseconds(50));
        ASSERT_TRUE(write.isHeld());
        // The write lock is released after 50 ms, well within the 5000 ms timeout, so the insert
        // waits and then succeeds.
        EXPECT_TRUE(insertUser(QStringLiteral("waited")));
    }
    mod_Quarn_DB::SetBusyTimeout(oldTimeout);
}

TEST(FaultHelpers, NoNewFilesRefusesCreationButOpensExistingFiles)
{
    TempAppFolder folder;
    const QString existing = writeFile(folder.file(QStringLiteral("old.txt")), "old");
    NoNewFilesIn full(folder.path());
    QFile fresh(folder.file(QStringLiteral("new.txt")));
    // A new file cannot be created. QSaveFile fails as well, because it writes a new temporary
    // file first, while the existing file still opens in place.
    EXPECT_FALSE(fresh.open(QIODevice::WriteOnly));
    QSaveFile save(existing);
    EXPECT_FALSE(save.open(QIODevice::WriteOnly));
    QFile old(existing);
    EXPECT_TRUE(old.open(QIODevice::ReadWrite));
}

} // namespace
