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
#include <memory>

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

// The first statement that failed inside a savepoint is known by its engine
// code to the savepoint and to the transaction around it, also once they
// ended: a full disk, a row the engine refused. A failure before they began
// is not theirs.
TEST(TransactionFailures, TheFirstStatementThatFailedInsideIsKnownByItsCode)
{
    FaultVfs vfs; // before the database opens
    TestDatabase database;
    ASSERT_GE(
        db::Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON FrameInventory "
                                   "WHEN NEW.UPC = 'refused' BEGIN SELECT RAISE(ABORT, 'injected'); END")),
        0);
    const auto insert = [](const char *upc) {
        return db::Execute(QStringLiteral("insert into FrameInventory (UPC) values (?)"),
                           {QLatin1String(upc)});
    };
    ASSERT_EQ(insert("refused"), -1); // outside any transaction
    const struct {
        const char *name;
        std::function<void()> fail;
        int code;
    } cases[] = {
        {"disk full",
         [&] {
             vfs.arm({FaultCall::Write, 1, SQLITE_FULL});
             EXPECT_EQ(insert("full"), -1);
             vfs.disarm();
         },
         SQLITE_FULL},
        {"refused row", [&] { EXPECT_EQ(insert("refused"), -1); }, SQLITE_CONSTRAINT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::Transaction outer;
        ASSERT_TRUE(outer.isActive());
        EXPECT_EQ(outer.failedStatementCode(), 0);
        {
            db::Transaction inner;
            ASSERT_TRUE(inner.isActive());
            c.fail();
            insert("refused"); // a later failure does not hide the first
            EXPECT_EQ(inner.failedStatementCode(), c.code);
            inner.rollback();
            EXPECT_EQ(inner.failedStatementCode(), c.code);
        }
        EXPECT_EQ(outer.failedStatementCode(), c.code);
        outer.rollback();
        EXPECT_EQ(outer.failedStatementCode(), c.code);
    }
    db::Transaction later;
    EXPECT_EQ(later.failedStatementCode(), 0);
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

// Writes a rollback takes back leave the held rows as the database holds
// them, so the same values are written again by the next update: a savepoint
// rolled back, a transaction rolled back whole or with a savepoint released
// into it, a commit another workstation's reader refuses.
TEST_F(Transactions, ARolledBackUpdateLeavesTheHeldRowAsStored)
{
    reopenWithTimeout(20);
    enum class End { SavepointRolledBack, RolledBack, ReleasedThenRolledBack, CommitRefused };
    for (const End end :
         {End::SavepointRolledBack, End::RolledBack, End::ReleasedThenRolledBack, End::CommitRefused}) {
        SCOPED_TRACE(int(end));
        const int id = addFrame(QStringLiteral("old"));
        db::Recordset rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from FrameInventory where ID = ?"), {id}));
        {
            std::unique_ptr<LockHolder> reader;
            db::Transaction outer;
            ASSERT_TRUE(outer.isActive());
            {
                db::Transaction inner;
                ASSERT_TRUE(rs.setValue(QStringLiteral("UPC"), QStringLiteral("new")));
                ASSERT_TRUE(rs.update());
                // A new row of the same recordset disappears with it.
                rs.addNew();
                ASSERT_TRUE(rs.setValue(QStringLiteral("UPC"), QStringLiteral("added")));
                ASSERT_TRUE(rs.update());
                if (end == End::ReleasedThenRolledBack || end == End::CommitRefused) {
                    ASSERT_TRUE(inner.commit());
                }
            }
            if (end == End::CommitRefused) {
                reader = std::make_unique<LockHolder>(database.databasePath(), LockKind::Read);
                ASSERT_TRUE(reader->isHeld());
                EXPECT_FALSE(outer.commit());
            } else if (end == End::SavepointRolledBack) {
                EXPECT_TRUE(outer.commit());
            }
        }
        EXPECT_EQ(framesNamed(QStringLiteral("added")), 0);
        EXPECT_EQ(rs.recordCount(), 1);
        ASSERT_TRUE(rs.moveFirst());
        EXPECT_EQ(rs.text(QStringLiteral("UPC")), QStringLiteral("old"));
        EXPECT_EQ(rs.value(QStringLiteral("ID")).toInt(), id);
        // Written again, and stored.
        ASSERT_TRUE(rs.setValue(QStringLiteral("UPC"), QStringLiteral("new")));
        EXPECT_TRUE(rs.changesPending());
        ASSERT_TRUE(rs.update());
        EXPECT_EQ(framesNamed(QStringLiteral("new")), 1);
        ASSERT_EQ(db::Execute(QStringLiteral("delete from FrameInventory")), 1);
    }
}
