// Transactions against another workstation's locks and a connection left in
// a transaction.

#include "base/app_globals.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "db/recordset.h"
#include "support/fault_injection.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace testsupport;
using namespace std::chrono_literals;

namespace
{

int addFrame(const QString &upc)
{
    return db::Execute(QStringLiteral("insert into FrameInventory (UPC) values (?)"), {upc}) == 1
               ? DumpRows(app::DatabasePath, QStringLiteral("select max(ID) from FrameInventory")).value(0).toInt()
               : -1;
}

int framesNamed(const QString &upc)
{
    return DumpRows(app::DatabasePath, QStringLiteral("select count(*) from FrameInventory where UPC = '%1'").arg(upc))
        .value(0)
        .toInt();
}

class Transactions : public ::testing::Test
{
protected:
    void TearDown() override { mod_Quarn_DB::SetBusyTimeout(timeout); }
    void reopenWithTimeout(int milliseconds)
    {
        mod_Quarn_DB::SetBusyTimeout(milliseconds);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    }

    TestDatabase database;
    int timeout = mod_Quarn_DB::BusyTimeout();
};

TEST_F(Transactions, ARefusedCommitEndsTheTransactionAndLaterSavesAreStored)
{
    reopenWithTimeout(20);
    {
        // Another workstation reads for longer than the busy timeout.
        LockHolder reader(database.databasePath(), LockKind::Read);
        ASSERT_TRUE(reader.isHeld());
        db::Transaction transaction;
        ASSERT_TRUE(transaction.isActive());
        ASSERT_EQ(db::Execute(QStringLiteral("insert into FrameInventory (UPC) values ('refused')")), 1);
        EXPECT_FALSE(transaction.commit());
        EXPECT_FALSE(transaction.lastError().isEmpty());
        EXPECT_FALSE(db::InTransaction(mod_Quarn_DB::DbConnection()));
    }
    {
        db::Transaction transaction;
        ASSERT_TRUE(transaction.isActive());
        ASSERT_EQ(db::Execute(QStringLiteral("insert into FrameInventory (UPC) values ('later')")), 1);
        EXPECT_TRUE(transaction.commit());
    }
    mod_Quarn_DB::CloseDatabase();
    EXPECT_EQ(framesNamed(QStringLiteral("refused")), 0);
    EXPECT_EQ(framesNamed(QStringLiteral("later")), 1);
}

TEST_F(Transactions, AReadThenWriteWaitsForAnotherWriterInsteadOfFailing)
{
    const int source = addFrame(QStringLiteral("source"));
    ASSERT_GT(source, 0);
    struct Case {
        const char *name;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"duplicate", [&] { return mod_Quarn_DB::DuplicateFrame(source) > 0; }},
        {"read then write",
         [] {
             db::Transaction transaction;
             db::Recordset rs;
             if (!rs.open(QStringLiteral("select * from FrameInventory where UPC = 'source'")) || rs.isEmpty())
                 return false;
             return db::Execute(QStringLiteral("update FrameInventory set Notes = 'seen'")) > 0 &&
                    transaction.commit();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Another workstation writes for a moment, well within the busy timeout.
        LockHolder writer(database.databasePath(), LockKind::Write, 150ms);
        ASSERT_TRUE(writer.isHeld());
        EXPECT_TRUE(c.write());
    }
}

// Against a lock nobody may pass, a read waits once (not again for its
// second try), and the statements of one command share one wait. A lock that
// goes within the wait lets them through.
TEST_F(Transactions, TheStatementsOfOneCommandWaitForTheLockOnce)
{
    reopenWithTimeout(50);
    const auto read = [] {
        db::Recordset rs;
        return rs.open(QStringLiteral("select * from FrameInventory"));
    };
    const auto write = [] { return db::Execute(QStringLiteral("insert into FrameInventory (UPC) values ('w')")) == 1; };
    const auto waitsOf = [](const std::function<void()> &command) {
        const int before = mod_Quarn_DB::LockWaits();
        command();
        return mod_Quarn_DB::LockWaits() - before;
    };
    {
        LockHolder other(database.databasePath(), LockKind::Exclusive);
        ASSERT_TRUE(other.isHeld());
        EXPECT_EQ(waitsOf([&] { EXPECT_FALSE(read()); }), 1);
        EXPECT_EQ(waitsOf([&] {
                      EXPECT_FALSE(read());
                      EXPECT_FALSE(write());
                  }),
                  2);
        EXPECT_EQ(waitsOf([&] {
                      const mod_Quarn_DB::OneLockWait once;
                      EXPECT_FALSE(read());
                      EXPECT_FALSE(write());
                      db::Transaction transaction;
                      EXPECT_FALSE(transaction.isActive());
                  }),
                  1);
    }
    mod_Quarn_DB::SetBusyTimeout(5000);
    LockHolder other(database.databasePath(), LockKind::Exclusive, 100ms);
    ASSERT_TRUE(other.isHeld());
    EXPECT_EQ(waitsOf([&] {
                  const mod_Quarn_DB::OneLockWait once;
                  EXPECT_TRUE(read());
                  EXPECT_TRUE(write());
              }),
              1);
}

TEST_F(Transactions, AConnectionInsideAForeignTransactionRefusesWrites)
{
    QSqlDatabase connection = mod_Quarn_DB::DbConnection();
    ASSERT_TRUE(connection.transaction()); // opened by no Transaction
    {
        db::Transaction transaction;
        EXPECT_FALSE(transaction.isActive());
        EXPECT_TRUE(transaction.lastError().contains(QStringLiteral("transaction")));
        QString error;
        EXPECT_EQ(db::Execute(QStringLiteral("insert into FrameInventory (UPC) values ('x')"), {}, &error), -1);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(mod_Quarn_DB::DuplicateFrame(1), -1);
    }
    ASSERT_TRUE(connection.rollback());
    EXPECT_GT(addFrame(QStringLiteral("after")), 0);
}

TEST_F(Transactions, NoWriteRunsWhileItsTransactionCouldNotBegin)
{
    reopenWithTimeout(20);
    LockHolder writer(database.databasePath(), LockKind::Write);
    ASSERT_TRUE(writer.isHeld());
    db::Transaction transaction;
    ASSERT_FALSE(transaction.isActive());
    writer.release();
    // The lock is gone, but the write would commit alone: refused.
    EXPECT_EQ(db::Execute(QStringLiteral("insert into FrameInventory (UPC) values ('alone')")), -1);
    EXPECT_FALSE(transaction.commit());
    mod_Quarn_DB::CloseDatabase();
    EXPECT_EQ(framesNamed(QStringLiteral("alone")), 0);
}

TEST_F(Transactions, AnUpdateWhoseReadBackFailsReportsIt)
{
    // The stored row cannot be read back: a trigger removes it at once.
    ASSERT_GE(db::Execute(QStringLiteral("CREATE TRIGGER vanish AFTER INSERT ON FrameInventory "
                                         "BEGIN DELETE FROM FrameInventory WHERE ID = NEW.ID; END")),
              0);
    db::Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from FrameInventory where ID = -1")));
    rs.addNew();
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("probe"));
    EXPECT_FALSE(rs.update());
    EXPECT_FALSE(rs.lastError().isEmpty());
}

} // namespace
