/*
 * Tests db::Recordset, a cursor over query rows that also writes. Covered are bound values and
 * moves, reading held rows by index, and typed setValue refusing values a column cannot hold.
 * Pending edits are stored on leaving a row, and sort, optimistic locking and addCopy are checked.
 * Further cases cover nested db::Transaction, sliced walks with db::ForEachSlice, and rows read
 * directly against rows read through the Qt SQL driver. Each test opens its own TestDatabase;
 * addFrame and countRows insert a FrameInventory row and count a query's rows.
 */
#include "db/db_connection.h"
#include "db/recordset.h"
#include "support/fault_injection.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <algorithm>
#include <limits>

using db::Recordset;

namespace
{

// Inserts through an empty result (no row has ID -1) and returns the ID the database gave. A null
// job leaves JOB unset, while an empty non-null one is written.
qlonglong addFrame(const QString &upc, const QString &job = QString())
{
    Recordset rs;
    rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
    rs.addNew();
    rs.setValue(QStringLiteral("UPC"), upc);
    if (!job.isNull())
        rs.setValue(QStringLiteral("JOB"), job);
    rs.update();
    return rs.value(QStringLiteral("ID")).toLongLong();
}

// Returns -1 when the query fails to open, so a broken query never passes as an empty result.
int countRows(const QString &sql, const QVariantList &values = {})
{
    Recordset rs;
    return rs.open(sql, values) ? rs.recordCount() : -1;
}

} // namespace

TEST(Recordset, BoundValuesFindRowsAndMovesWalkThem)
{
    testsupport::TestDatabase db;
    addFrame(QStringLiteral("O'Neil 1"));
    addFrame(QStringLiteral("B"));
    addFrame(QStringLiteral("C"));

    Recordset rs;
    // The bound value differs in case and holds a quote, yet finds the stored row. Field names are
    // matched without regard to case, as "upc" shows.
    ASSERT_TRUE(rs.open(QStringLiteral("select [UPC] from [FrameInventory] where [UPC] = ?"),
                        {QStringLiteral("o'neil 1")}));
    EXPECT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("upc")), QStringLiteral("O'Neil 1"));

    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] order by [ID] desc")));
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_FALSE(rs.bof());
    QStringList seen;
    for (; !rs.eof(); rs.moveNext())
        seen << rs.text(QStringLiteral("UPC"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("O'Neil 1")}));
    EXPECT_FALSE(rs.value(QStringLiteral("UPC")).isValid()); // past the last row
    // From past the end, movePrevious returns to the last row.
    EXPECT_TRUE(rs.movePrevious());
    EXPECT_EQ(rs.text(QStringLiteral("UPC")), QStringLiteral("O'Neil 1"));
    EXPECT_TRUE(rs.moveFirst());
    // On the first row movePrevious fails and leaves the cursor at BOF.
    EXPECT_FALSE(rs.movePrevious());
    EXPECT_TRUE(rs.bof());

    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
    // An empty result is BOF and EOF at once.
    EXPECT_TRUE(rs.bof() && rs.eof());
    // A failed open returns false and leaves an error text.
    EXPECT_FALSE(rs.open(QStringLiteral("select * from [NoSuchTable]")));
    EXPECT_FALSE(rs.lastError().isEmpty());
}

TEST(Recordset, NullAndEmptyTextStayApart)
{
    testsupport::TestDatabase db;
    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
    rs.addNew();
    EXPECT_TRUE(rs.setValue(QStringLiteral("UPC"), QString()));             // a null QString is text ""
    EXPECT_TRUE(rs.setValue(QStringLiteral("JOB"), QVariant()));            // an invalid QVariant is NULL
    EXPECT_TRUE(rs.setValue(QStringLiteral("ScannedImage"), QByteArray())); // no picture, not NULL
    ASSERT_TRUE(rs.update());
    const qlonglong id = rs.value(QStringLiteral("ID")).toLongLong();

    // Plain SQL confirms the stored forms: UPC holds '' and JOB holds NULL.
    EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory where UPC = ''")), 1);
    EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory where JOB is null")), 1);
    Recordset back;
    ASSERT_TRUE(back.open(QStringLiteral("select * from FrameInventory where ID = ?"), {id}));
    EXPECT_TRUE(back.value(QStringLiteral("UPC")).isValid());
    EXPECT_EQ(back.text(QStringLiteral("UPC")), QString());
    EXPECT_TRUE(back.isNull(QStringLiteral("JOB")));
    EXPECT_TRUE(back.value(QStringLiteral("ScannedImage")).isValid());
    // A column never set reads as NULL, and so does a column the query lacks.
    EXPECT_TRUE(back.isNull(QStringLiteral("Manufacturer")));
    EXPECT_TRUE(back.isNull(QStringLiteral("NoSuchColumn")));
}

TEST(Recordset, ValuesThatDoNotFitAreRefusedAndTheOldValueStays)
{
    testsupport::TestDatabase db;
    const QString s255(255, QLatin1Char('m'));
    // Each case gives a column, a value, whether setValue accepts it, and what reads back. Numeric
    // text is trimmed, and whole-number columns refuse values past 32 bits or infinity. Yes/no
    // columns take True, -1 or 0, and text over 255 characters is refused. A number in a text
    // column becomes its text, and ScannedImage and ID refuse these values.
    const struct {
        const char *column;
        QVariant value;
        bool accepted;
        QVariant stored; // read back when accepted
    } cases[] = {
        {"DBL", QStringLiteral("abc"), false, {}},
        {"DBL", QStringLiteral(""), false, {}},
        {"DBL", QStringLiteral(" 18.5 "), true, 18.5},
        {"DBL", 17, true, 17.0},
        {"R-BEVP", QStringLiteral("2"), true, 2LL},
        {"R-BEVP", 2.5, true, 2LL}, // whole-number columns round halves to even
        {"R-BEVP", QStringLiteral("x"), false, {}},
        {"R-BEVP", qlonglong(std::numeric_limits<qint32>::max()) + 1, false, {}},
        {"R-BEVP", std::numeric_limits<double>::infinity(), false, {}},
        {"MakeDrillSame", QStringLiteral("True"), true, true},
        {"MakeDrillSame", -1, true, true},
        {"MakeDrillSame", 0, true, false},
        {"MakeDrillSame", QStringLiteral("maybe"), false, {}},
        {"Manufacturer", s255, true, s255},
        {"Manufacturer", s255 + QLatin1Char('m'), false, {}},
        {"Manufacturer", 12.5, true, QStringLiteral("12.5")},
        {"ScannedImage", 5, false, {}},
        {"ID", 99, false, {}},
    };
    for (const auto &c : cases) {
        Recordset rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
        rs.addNew();
        // The row is stored first, so "before" is what the database gave and a refused value can
        // be compared with it.
        ASSERT_TRUE(rs.update());
        const QVariant before = rs.value(QLatin1String(c.column));
        EXPECT_EQ(rs.setValue(QLatin1String(c.column), c.value), c.accepted)
            << c.column << " " << c.value.toString().left(20).toStdString();
        // A refused setValue must not make the following update fail.
        ASSERT_TRUE(rs.update());
        if (c.accepted)
            EXPECT_EQ(rs.value(QLatin1String(c.column)), c.stored) << c.column;
        else
            EXPECT_EQ(rs.value(QLatin1String(c.column)), before) << c.column;
    }
    // A column the table lacks: skipped, not an error for the row.
    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [Users] where [ID] = -1")));
    rs.addNew();
    EXPECT_FALSE(rs.setValue(QStringLiteral("ExtraData"), QStringLiteral("x")));
    // The spaced name is a Users column, so this write is accepted and the row still stores.
    EXPECT_TRUE(rs.setValue(QStringLiteral("Extra Data"), QStringLiteral("")));
    EXPECT_TRUE(rs.update());
}

TEST(Recordset, AddUpdateDeleteAndMovesStorePendingChanges)
{
    testsupport::TestDatabase db;
    for (const char *upc : {"1", "2", "3"})
        addFrame(QLatin1String(upc));

    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] order by [ID]")));
    // Right after open the cursor is on the first row, so this edits the row with UPC 1.
    rs.setValue(QStringLiteral("Manufacturer"), QStringLiteral("Moved"));
    rs.moveNext(); // leaving the row stores it
    // The where clause finds "moved" against the stored "Moved", so SQL text comparison here
    // ignores case.
    EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory where Manufacturer = 'moved'")), 1);

    rs.setValue(QStringLiteral("Manufacturer"), QStringLiteral("Dropped"));
    // cancelUpdate drops the pending value; the second row never had a Manufacturer, so it reads
    // empty.
    rs.cancelUpdate();
    EXPECT_EQ(rs.text(QStringLiteral("Manufacturer")), QString());

    // Deleting while walking removes every row.
    rs.moveFirst();
    while (!rs.eof()) {
        EXPECT_TRUE(rs.deleteRow());
        // After deleteRow the cursor is on no row until moveNext, so values read as invalid.
        EXPECT_FALSE(rs.value(QStringLiteral("UPC")).isValid());
        rs.moveNext();
    }
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory")), 0);

    // Read-only queries refuse writes; a sort on several columns is no join.
    ASSERT_TRUE(
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] > ? order by [UPC], [ID]"), {0}));
    EXPECT_TRUE(rs.isUpdatable());
    ASSERT_TRUE(
        rs.open(QStringLiteral("select * from [FrameInventory], [Users] where [FrameInventory].[ID] = 1")));
    // Two tables in from, a union, and an aggregate each make the result read-only, and setValue
    // on it returns false.
    EXPECT_FALSE(rs.isUpdatable());
    ASSERT_TRUE(rs.open(QStringLiteral("select [ID] from [FrameInventory] where [ID] > 0 union "
                                       "select [ID] from [Users] order by [ID]")));
    EXPECT_FALSE(rs.isUpdatable());
    ASSERT_TRUE(rs.open(QStringLiteral("select count(*) as n from FrameInventory")));
    EXPECT_FALSE(rs.isUpdatable());
    EXPECT_EQ(rs.value(QStringLiteral("n")).toInt(), 0);
    EXPECT_FALSE(rs.setValue(QStringLiteral("n"), 5));
}

TEST(Recordset, HeldRowsAreReadInPlaceAndSortedAfterStoringPendingChanges)
{
    testsupport::TestDatabase db;
    for (const char *upc : {"b", "C", "a"})
        addFrame(QLatin1String(upc));

    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] order by [ID]")));
    const int upc = rs.fieldIndex(QStringLiteral("UPC"));
    rs.moveNext();
    rs.setValue(upc, QStringLiteral("0"));
    EXPECT_EQ(rs.textAt(1, upc), QStringLiteral("0")); // the pending value
    EXPECT_EQ(rs.textAt(0, upc), QStringLiteral("b"));
    // Row 3 is past the three held rows and fieldCount() is past the last column; both read as
    // invalid.
    EXPECT_FALSE(rs.valueAt(3, upc).isValid());
    EXPECT_FALSE(rs.valueAt(0, rs.fieldCount()).isValid());

    // The sort first stores the pending "0", which the count below finds in the table. It then
    // sorts the held rows by UPC, with false giving ascending order here, and puts the cursor on
    // row 0. Rows b, C, a with C changed to 0 give 0, a, b.
    ASSERT_TRUE(rs.sort(QStringLiteral("upc"), false));
    EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory where UPC = '0'")), 1);
    EXPECT_EQ(rs.position(), 0);
    QStringList order;
    for (int row = 0; row < rs.recordCount(); ++row)
        order << rs.textAt(row, upc);
    EXPECT_EQ(order, (QStringList{"0", "a", "b"}));
    // Sorting is refused on Remarks as well as on a field the query lacks.
    EXPECT_FALSE(rs.sort(QStringLiteral("Remarks"), false));
    EXPECT_FALSE(rs.sort(QStringLiteral("NoSuchField"), false));
    EXPECT_FALSE(rs.lastError().isEmpty());
}

TEST(Recordset, AFailedUpdateReportsAndDropsTheRow)
{
    testsupport::TestDatabase db;
    // A trigger aborts any insert with UPC 'bad', so the failure comes from inside the database.
    ASSERT_GE(db::Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON FrameInventory "
                                         "WHEN NEW.UPC = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END")),
              0);
    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
    rs.addNew();
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("bad"));
    EXPECT_FALSE(rs.update());
    EXPECT_TRUE(rs.lastError().contains(QStringLiteral("refused")));
    // The failed new row is dropped: nothing is held or pending, and lastError carries the
    // trigger's text.
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_FALSE(rs.editPending());
}

// Pending values the row already holds change nothing: only a value of
// another content or type, or a new row, is a change to write.
TEST(Recordset, ChangesPendingOnlyForValuesTheRowDoesNotHold)
{
    testsupport::TestDatabase db;
    const qlonglong id = addFrame(QStringLiteral("A1"));
    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id}));
    EXPECT_FALSE(rs.changesPending());
    // Writing the values already held (same text, NULL over NULL) marks an edit but no change.
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("A1"));
    rs.setValue(QStringLiteral("JOB"), QVariant());
    EXPECT_TRUE(rs.editPending());
    EXPECT_FALSE(rs.changesPending());
    // Only the case differs, yet this counts as a change.
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("a1"));
    EXPECT_TRUE(rs.changesPending());
    rs.cancelUpdate();
    rs.setValue(QStringLiteral("JOB"), QString());
    EXPECT_TRUE(rs.changesPending()); // "" is not NULL
    rs.cancelUpdate();
    // A new row is a change even before any value is set.
    rs.addNew();
    EXPECT_TRUE(rs.changesPending());
}

TEST(Recordset, SavepointsCompose)
{
    testsupport::TestDatabase db;
    {
        // An inner commit keeps its row inside the outer transaction. An inner one left
        // uncommitted loses only its own row, so two rows remain before and after the outer
        // commit.
        db::Transaction outer;
        ASSERT_TRUE(outer.isActive());
        addFrame(QStringLiteral("outer"));
        {
            db::Transaction inner;
            addFrame(QStringLiteral("inner"));
            EXPECT_TRUE(inner.commit());
        }
        {
            db::Transaction dropped;
            addFrame(QStringLiteral("dropped"));
        } // rolled back by its destructor
        EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory")), 2);
        EXPECT_TRUE(outer.commit());
    }
    EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory")), 2);
    {
        db::Transaction outer;
        addFrame(QStringLiteral("gone"));
        db::Transaction inner;
        addFrame(QStringLiteral("gone too"));
        EXPECT_TRUE(inner.commit());
        // Rolling back the outer transaction also drops what the inner one committed.
        outer.rollback();
    }
    EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory where UPC like 'gone%'")), 0);
    // The IDs of stored rows are never given again, even after deletion.
    ASSERT_EQ(db::Execute(QStringLiteral("DELETE FROM FrameInventory")), 2);
    EXPECT_GT(addFrame(QStringLiteral("next")), 2);
}

// A copy of a row read earlier goes in under a new key with every value as
// read (a text in a numeric column, NULL) while the row itself may be gone;
// an update that finds its row changed or gone says so.
TEST(Recordset, ACopyOfTheRowReadIsStoredAndAMissedRowIsTold)
{
    testsupport::TestDatabase db;
    const qlonglong id = addFrame(QStringLiteral("abc"), QStringLiteral("J1"));
    // DBL gets the text "wide", which setValue would refuse, to show a copy keeps values exactly
    // as read.
    ASSERT_EQ(db::Execute(QStringLiteral("update [FrameInventory] set [DBL] = 'wide' where [ID] = ?"), {id}), 1);
    const QString sql = QStringLiteral("select * from [FrameInventory] where [ID] = ?");
    Recordset rs;
    rs.setOptimisticLocking(true);
    ASSERT_TRUE(rs.open(sql, {id}));
    // Another writer changes JOB after the read, so the locked update finds the row changed and
    // reports it missed.
    ASSERT_EQ(db::Execute(QStringLiteral("update [FrameInventory] set [JOB] = 'theirs' where [ID] = ?"), {id}), 1);
    rs.setValue(QStringLiteral("JOB"), QStringLiteral("mine"));
    EXPECT_FALSE(rs.update());
    EXPECT_TRUE(rs.updateMissedRow());
    // After the missed update, a refused setValue adds nothing; update then succeeds and
    // updateMissedRow turns false.
    EXPECT_FALSE(rs.setValue(QStringLiteral("DBL"), QStringLiteral("x")));
    EXPECT_TRUE(rs.update());
    EXPECT_FALSE(rs.updateMissedRow());

    // Once another writer deletes the row, an update is reported as missed.
    ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory] where [ID] = ?"), {id}), 1);
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("mine"));
    EXPECT_FALSE(rs.update());
    EXPECT_TRUE(rs.updateMissedRow());

    // addCopy starts a new row from the held values, so DBL keeps its text, Bridge stays NULL and
    // the new ID is larger.
    rs.addCopy();
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("copy"));
    ASSERT_TRUE(rs.update()) << rs.lastError().toStdString();
    const qlonglong copy = rs.value(QStringLiteral("ID")).toLongLong();
    EXPECT_GT(copy, id);
    // DumpRows reads the file directly; only the copy remains, and typeof shows DBL is still
    // stored as text.
    EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                    QStringLiteral("select UPC, JOB, DBL, typeof(DBL), Bridge from FrameInventory")),
              QStringList{QStringLiteral("copy|J1|wide|text|NULL")});
}

TEST(Recordset, OptimisticLockingRefusesARowChangedMeanwhile)
{
    testsupport::TestDatabase db;
    const qlonglong id = addFrame(QStringLiteral("abc"));
    const QString sql = QStringLiteral("select * from [FrameInventory] where [ID] = ?");

    // Another writer changes the column (only its case) after the read.
    Recordset rs;
    rs.setOptimisticLocking(true);
    ASSERT_TRUE(rs.open(sql, {id}));
    ASSERT_EQ(db::Execute(QStringLiteral("update [FrameInventory] set [UPC] = 'ABC' where [ID] = ?"), {id}), 1);
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("mine"));
    // The refused update leaves an error text, and the table keeps the other writer's value.
    EXPECT_FALSE(rs.update());
    EXPECT_FALSE(rs.lastError().isEmpty());
    Recordset check;
    ASSERT_TRUE(check.open(sql, {id}));
    EXPECT_EQ(check.text(QStringLiteral("UPC")), QStringLiteral("ABC"));

    // Columns read as NULL and columns another writer did not touch pass.
    ASSERT_TRUE(rs.open(sql, {id}));
    // Another writer changes Notes, but the update writes only JOB and UPC, so it passes and the
    // other writer's Notes stays.
    ASSERT_EQ(db::Execute(QStringLiteral("update [FrameInventory] set [Notes] = 'x' where [ID] = ?"), {id}), 1);
    EXPECT_TRUE(rs.setValue(QStringLiteral("JOB"), QStringLiteral("J1")));
    EXPECT_TRUE(rs.setValue(QStringLiteral("UPC"), QStringLiteral("mine")));
    EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
    ASSERT_TRUE(check.open(sql, {id}));
    EXPECT_EQ(check.text(QStringLiteral("UPC")), QStringLiteral("mine"));
    EXPECT_EQ(check.text(QStringLiteral("Notes")), QStringLiteral("x"));

    // A watched column another writer changed refuses the update, written or
    // not; once read again the update passes. Reading again tells whether
    // another writer changed anything since.
    rs.setWatchedColumns({QStringLiteral("Remarks"), QStringLiteral("No Such Column")});
    ASSERT_TRUE(rs.open(sql, {id}));
    // Right after open nothing has changed, so rereadRow returns false.
    EXPECT_EQ(rs.rereadRow(), false);
    ASSERT_EQ(db::Execute(QStringLiteral("update [FrameInventory] set [Remarks] = 'theirs' where [ID] = ?"), {id}), 1);
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("again"));
    EXPECT_FALSE(rs.update());
    EXPECT_TRUE(rs.updateMissedRow());
    // rereadRow returns true because Remarks changed, and loads the other writer's value.
    EXPECT_EQ(rs.rereadRow(), true);
    EXPECT_EQ(rs.text(QStringLiteral("Remarks")), QStringLiteral("theirs"));
    ASSERT_EQ(db::Execute(QStringLiteral("update [FrameInventory] set [Notes] = 'y' where [ID] = ?"), {id}), 1);
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("again"));
    // Notes is neither watched nor written, so its change by another writer lets the update pass.
    // The held Notes stays "x" until the row is read again.
    EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
    EXPECT_EQ(rs.text(QStringLiteral("Notes")), QStringLiteral("x"));
    EXPECT_EQ(rs.rereadRow(), true);
    EXPECT_EQ(rs.text(QStringLiteral("Notes")), QStringLiteral("y"));
    // A second reread finds nothing changed since the first.
    EXPECT_EQ(rs.rereadRow(), false);

    // Without the option the last writer wins.
    Recordset plain;
    ASSERT_TRUE(plain.open(sql, {id}));
    ASSERT_EQ(db::Execute(QStringLiteral("update [FrameInventory] set [UPC] = 'other' where [ID] = ?"), {id}), 1);
    plain.setValue(QStringLiteral("UPC"), QStringLiteral("last"));
    EXPECT_TRUE(plain.update());

    // A row that cannot be read back tells nothing and stays as held.
    ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory] where [ID] = ?"), {id}), 1);
    EXPECT_EQ(rs.rereadRow(), std::nullopt);
    EXPECT_EQ(rs.text(QStringLiteral("Notes")), QStringLiteral("y"));
}

TEST(Recordset, AWriteThatChangesNoValueIsSkipped)
{
    testsupport::TestDatabase db;
    const qlonglong id = addFrame(QStringLiteral("same"), QStringLiteral("J1"));
    // The trigger aborts every update, so update() returns true only when no write reaches the
    // table.
    ASSERT_GE(db::Execute(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON FrameInventory "
                                         "BEGIN SELECT RAISE(ABORT, 'written'); END")),
              0);
    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from FrameInventory where ID = ?"), {id}));
    struct Case {
        const char *field;
        QVariant value;
        bool written;
    };
    // Same text, NULL over NULL, a case change, 0.0 over NULL and a new text, run in order on one
    // open row.
    const Case cases[] = {
        {"UPC", QStringLiteral("same"), false}, {"JOB", QStringLiteral("J1"), false},
        {"R-A", QVariant(), false},             {"JOB", QStringLiteral("j1"), true}, // case is a change
        {"R-A", 0.0, true},                     {"UPC", QStringLiteral("other"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(rs.setValue(QString::fromLatin1(c.field), c.value));
        EXPECT_EQ(rs.update(), !c.written) << rs.lastError().toStdString();
    }
}

TEST(Recordset, ForEachSliceWalksEveryRowOnceInKeyOrder)
{
    testsupport::TestDatabase db;
    // A recursive query inserts 450 rows with DBL cycling 1, 2, 0, so 150 rows have DBL = 1.
    ASSERT_EQ(db::Execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 450) "
                                         "insert into FrameInventory (UPC, DBL) select 'U' || i, i % 3 from n")),
              450);
    QList<qlonglong> seen;
    int slices = 0;
    QString error;
    // At most 40 rows per slice in ID order: 150 matches give 40+40+40+30, four slices. The count
    // below shows every edit was stored, including the last row of each slice.
    ASSERT_TRUE(db::ForEachSlice(QStringLiteral("FrameInventory"), QStringLiteral("[ID], [Notes]"),
                                 QStringLiteral("[DBL] = ?"), {1}, QStringLiteral("ID"), 40,
                                 [&](Recordset &slice) {
                                     ++slices;
                                     EXPECT_LE(slice.recordCount(), 40);
                                     for (slice.moveFirst(); !slice.eof(); slice.moveNext()) {
                                         seen << slice.value(QStringLiteral("ID")).toLongLong();
                                         slice.setValue(QStringLiteral("Notes"), QStringLiteral("seen"));
                                     }
                                     return true;
                                 },
                                 &error))
        << error.toStdString();
    EXPECT_EQ(seen.size(), 150);
    EXPECT_EQ(slices, 4);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(countRows(QStringLiteral("select * from FrameInventory where Notes = 'seen' and DBL = 1")), 150);

    // The walk stops when asked.
    int visited = 0;
    // The callback returns false on its second call, which ends the walk there while the result
    // stays true.
    EXPECT_TRUE(db::ForEachSlice(QStringLiteral("FrameInventory"), QStringLiteral("*"), QString(), {},
                                 QStringLiteral("ID"), 100, [&](Recordset &) { return ++visited < 2; }));
    EXPECT_EQ(visited, 2);
    // A missing table makes the walk fail and fills the error text.
    EXPECT_FALSE(db::ForEachSlice(QStringLiteral("NoSuchTable"), QStringLiteral("*"), QString(), {},
                                  QStringLiteral("ID"), 10, [](Recordset &) { return true; }, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Recordset, RowsReadDirectlyMatchTheDriverValueForValue)
{
    testsupport::TestDatabase db;
    // The table has declared types plus the untyped U, and rows of NULLs and empty values. Other
    // rows hold mixed Unicode, values of another type than declared, an integer above 2^53 and,
    // bound below, a long text.
    QSqlQuery q(mod_Quarn_DB::DbConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("create table [Mix] ([ID] integer primary key, [T] varchar(50), [X] text, "
                                      "[N] double, [I] integer, [B] blob, [Y] yesno, [U])")));
    // Twenty thousand accented characters plus "end", passed as a bound value rather than written
    // into the SQL.
    const QString longText = QString(20000, QChar(u'\u00e9')) + QStringLiteral("end");
    const QStringList rows = {
        QStringLiteral("null, null, null, null, null, null, null"),
        QStringLiteral("'', '', 0.0, 0, x'', 0, ''"),
        QStringLiteral("'Zo\u00eb \u6f22\u5b57 \U0001F642', 'x''y', -2.5, -7, x'00ff10', 1, 12"),
        QStringLiteral("'12', 34, 'abc', '56', 'text', 'True', 1.25"),
        QStringLiteral("'a', 9007199254740993, 1e300, 9007199254740993, 3, 2, x'41'"),
    };
    for (const QString &r : rows)
        ASSERT_TRUE(q.exec(QStringLiteral("insert into [Mix] ([T], [X], [N], [I], [B], [Y], [U]) values (") + r +
                           QLatin1Char(')')))
            << r.toStdString();
    QSqlQuery insert(mod_Quarn_DB::DbConnection());
    insert.prepare(QStringLiteral("insert into [Mix] ([X]) values (?)"));
    insert.addBindValue(longText);
    ASSERT_TRUE(insert.exec());

    struct Case {
        QString sql;
        QVariantList values;
    } cases[] = {
        {QStringLiteral("select * from [Mix]"), {}},
        {QStringLiteral("select [T], [N] * 2 as [Twice], [U] from [Mix]"), {}},
        {QStringLiteral("select * from [Mix] where [T] = ? or [I] = ? or [N] = ? or [U] = ? or [X] = ?"),
         {QStringLiteral("a"), -7, 1e300, QVariant(), longText}},
        {QStringLiteral("select * from [Mix] where [I] = ?"), {qlonglong(9007199254740993LL)}},
    };
    for (const Case &c : cases) {
        // A yes/no bound value is the driver's own to bind: that recordset is read through it.
        const QString through = c.sql + (c.sql.contains(QLatin1String("where")) ? QStringLiteral(" and ? = 1")
                                                                               : QStringLiteral(" where ? = 1"));
        Recordset direct, driver;
        ASSERT_TRUE(direct.open(c.sql, c.values)) << c.sql.toStdString();
        // The extra bound true makes "? = 1" hold for every row, so both queries return the same
        // rows.
        ASSERT_TRUE(driver.open(through, QVariantList(c.values) << QVariant(true))) << c.sql.toStdString();
        ASSERT_EQ(direct.recordCount(), driver.recordCount()) << c.sql.toStdString();
        ASSERT_EQ(direct.fieldCount(), driver.fieldCount());
        for (int f = 0; f < direct.fieldCount(); ++f)
            EXPECT_EQ(direct.fieldName(f), driver.fieldName(f));
        for (int row = 0; row < direct.recordCount(); ++row) {
            for (int f = 0; f < direct.fieldCount(); ++f) {
                const QVariant a = direct.valueAt(row, f), b = driver.valueAt(row, f);
                // Validity, type and, for text, null-ness are compared besides equality, so a NULL
                // cannot pass as an empty text.
                EXPECT_TRUE(a.isValid() == b.isValid() && a.typeId() == b.typeId() && a == b &&
                            (a.typeId() != QMetaType::QString || a.toString().isNull() == b.toString().isNull()))
                    << c.sql.toStdString() << " row " << row << " " << direct.fieldName(f).toStdString() << ": "
                    << a.toString().left(40).toStdString() << " vs " << b.toString().left(40).toStdString();
            }
        }
    }
    // The held rows stay writable: a change is stored and read back.
    Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [Mix] where [I] = ?"), {-7}));
    ASSERT_TRUE(rs.setValue(QStringLiteral("T"), QStringLiteral("changed")));
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(countRows(QStringLiteral("select * from [Mix] where [T] = ?"), {QStringLiteral("changed")}), 1);
}

TEST(Recordset, TheTableShapeFollowsEveryChangeOfTheTable)
{
    testsupport::TestDatabase db;
    QSqlQuery q(mod_Quarn_DB::DbConnection());
    ASSERT_TRUE(q.exec(QStringLiteral("create table [Shape] ([ID] integer primary key, [A] varchar(5))")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into [Shape] ([A]) values ('a')")));
    // Opens the table afresh and returns kind/size/writable for a column, or "none" if absent, so
    // each call sees the current shape.
    auto kindAndSize = [](const QString &field) {
        Recordset rs;
        rs.open(QStringLiteral("select * from [Shape]"));
        const int index = rs.fieldIndex(field);
        return index < 0 ? QStringLiteral("none")
                         : QStringLiteral("%1/%2/%3")
                               .arg(int(rs.field(index).kind))
                               .arg(rs.field(index).size)
                               .arg(rs.field(index).writable);
    };
    // A varchar(5) column reads as Text, size 5, writable (printed as 1).
    const QString text5 = QStringLiteral("%1/5/1").arg(int(db::FieldKind::Text));
    EXPECT_EQ(kindAndSize(QStringLiteral("A")), text5);
    // A column added by another connection.
    {
        // A second connection on the same file adds column B, which the test's own connection must
        // then see.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shape-other"));
        other.setDatabaseName(db.databasePath());
        ASSERT_TRUE(other.open());
        ASSERT_TRUE(QSqlQuery(other).exec(QStringLiteral("alter table [Shape] add column [B] varchar(9)")));
        other.close();
    }
    // removeDatabase runs after "other" has left its scope, so no QSqlDatabase object still uses
    // that connection.
    QSqlDatabase::removeDatabase(QStringLiteral("shape-other"));
    EXPECT_EQ(kindAndSize(QStringLiteral("B")), QStringLiteral("%1/9/1").arg(int(db::FieldKind::Text)));
    // A temporary table of the same name hides the table.
    ASSERT_TRUE(q.exec(QStringLiteral("create temp table [Shape] ([ID] integer primary key, [A] double)")));
    ASSERT_TRUE(q.exec(QStringLiteral("insert into temp.[Shape] ([A]) values (1)")));
    // While the temp table exists, A reads as its double column, size 0.
    EXPECT_EQ(kindAndSize(QStringLiteral("A")), QStringLiteral("%1/0/1").arg(int(db::FieldKind::Double)));
    ASSERT_TRUE(q.exec(QStringLiteral("drop table temp.[Shape]")));
    // Dropping the temp table brings back the real table with both A and B.
    EXPECT_EQ(kindAndSize(QStringLiteral("A")), text5);
    EXPECT_EQ(kindAndSize(QStringLiteral("B")), QStringLiteral("%1/9/1").arg(int(db::FieldKind::Text)));
}
