/*
 * Tests CleanDatabase on a throwaway test database. It checks three jobs: drill rows with a
 * negative FrameID are removed once two or more exist, a missing CompanyInfo row is restored, and
 * while UpgradeFlag rounds below 1 each frame's left eye is rebuilt as a mirror of its right eye,
 * after which the flag is set to 1. The helpers set and read the flag, add frames whose left eye
 * starts out different from the right, and dump frame rows for before-and-after comparisons. The
 * last tests make the flag impossible to store, or inject a write fault halfway through a 450-row
 * conversion, and require every frame row and the flag to stay as they were.
 */
#include "db/clean_database.h"
#include "db/recordset.h"
#include "db/db_connection.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"
#include "trace/value_lists.h"

#include <gtest/gtest.h>

using namespace mod_Quarn_DB;

namespace
{

// Fails the calling test unless exactly one CompanyInfo row changed, so a table with zero or
// several rows is caught here rather than later.
void setFlag(const QVariant &flag)
{
    ASSERT_EQ(db::Execute(QStringLiteral("update CompanyInfo set UpgradeFlag = ?"), {flag}), 1);
}

// Returns the flag as text only when CompanyInfo holds exactly one row; otherwise it returns the
// row count, so a missing or doubled row fails the comparison instead of passing by accident.
QString flagText()
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from CompanyInfo"));
    return rs.recordCount() == 1 ? rs.text(QStringLiteral("UpgradeFlag")) : QStringLiteral("rows: %1").arg(rs.recordCount());
}

// Every value of every frame row as text, NULL apart from "".
QStringList frameRows()
{
    QStringList rows;
    db::Recordset rs;
    // Ordering by ID makes two dumps of the same table compare element by element.
    rs.open(QStringLiteral("select * from [FrameInventory] order by [ID]"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList values;
        // A NULL arrives as an invalid QVariant, so it is printed as <null> and stays distinct
        // from an empty string.
        for (int i = 0; i < rs.fieldCount(); ++i)
            values.append(rs.value(i).isValid() ? rs.text(rs.fieldName(i)) : QStringLiteral("<null>"));
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows;
}

// A frame whose left eye differs from its right eye.
int addFrame(const QVariantMap &values)
{
    // ID -1 selects no row, which gives an empty recordset carrying the table's columns for
    // addNew.
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
    rs.addNew();
    // The left values are set before the caller's map, so a caller can override any of them. None
    // of them match the right eyes the tests set, so a left value equal to the right one shows
    // that the conversion ran.
    const QVariantMap left{{QStringLiteral("L-A"), 1.0},        {QStringLiteral("L-B"), 2.0},
                           {QStringLiteral("L-TraceData"), "9;9;9"}, {QStringLiteral("L-ShelfData"), "1;2;3"},
                           {QStringLiteral("L-ZData"), "5;5"}};
    for (auto it = left.begin(); it != left.end(); ++it)
        rs.setValue(it.key(), it.value());
    // Every caller column must be accepted, and the key is streamed into the failure message so a
    // misspelled column is named.
    for (auto it = values.begin(); it != values.end(); ++it)
        EXPECT_TRUE(rs.setValue(it.key(), it.value())) << it.key().toStdString();
    EXPECT_TRUE(rs.update());
    // The ID is read back after update and returned for later lookups through rowOf.
    return rs.value(QStringLiteral("ID")).toInt();
}

// Returns the frame with the given ID as a map from column name to value, and keeps NULL as an
// invalid QVariant.
QVariantMap rowOf(int id)
{
    QVariantMap row;
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
    for (int i = 0; i < rs.fieldCount(); ++i)
        row.insert(rs.fieldName(i), rs.value(i));
    return row;
}

} // namespace

// Each case inserts one right-side drill row per listed FrameID, runs CleanDatabase, then lists
// the FrameIDs left in ID order. Negative ids go only when there are at least two: {-1} keeps -1,
// {-1, -5} keeps nothing, {-1, 7, -5} keeps only 7, and a lone 7 stays.
TEST(CleanDatabase, RemovesOrphanDrillRowsOnlyWhenTwoOrMore)
{
    struct Case {
        QList<int> frameIds;
        QStringList left;
    };
    const Case cases[] = {
        {{-1}, {QStringLiteral("-1")}},
        {{-1, -5}, {}},
        {{-1, 7, -5}, {QStringLiteral("7")}},
        {{7}, {QStringLiteral("7")}},
    };
    for (const Case &c : cases) {
        // A fresh database per case, so rows from one case never count towards the next.
        testsupport::TestDatabase database;
        ASSERT_TRUE(database.isOpen());
        for (int id : c.frameIds)
            db::Execute(QStringLiteral("insert into VCADrillData (FrameID, Side) values (?, 'R')"), {id});
        EXPECT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
        QStringList left;
        db::Recordset rs;
        rs.open(QStringLiteral("select [FrameID] from [VCADrillData] order by [ID]"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            left.append(rs.text(QStringLiteral("FrameID")));
        // The size of the id list is streamed so a failure shows which case it came from.
        EXPECT_EQ(left, c.left) << c.frameIds.size();
    }
}

// With the only row deleted, CleanDatabase must insert one and set its flag to 1; if zero or two
// rows remained, flagText would report the count instead.
TEST(CleanDatabase, AnEmptyCompanyInfoGainsItsRowWithTheFlagSet)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    db::Execute(QStringLiteral("delete from CompanyInfo"));
    EXPECT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    EXPECT_EQ(flagText(), QStringLiteral("1"));
}

TEST(CleanDatabase, FlagBelowOneMirrorsEveryRightEyeIntoTheLeftOnce)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    QStringList even;
    // 400 evenly spaced points whose values equal their index, so every left value names the right
    // point it came from.
    for (int i = 0; i < 400; ++i)
        even.append(QString::number(i));
    // An empty R-TraceUnevenAngles marks the trace as evenly spaced. R-ZData carries its own
    // angles and has a stray space after the first separator.
    const int evenId = addFrame({{QStringLiteral("R-A"), 50.5},
                                 {QStringLiteral("R-ED"), 52.0},
                                 {QStringLiteral("R-TraceData"), even.join(QLatin1Char(';'))},
                                 {QStringLiteral("R-TraceUnevenAngles"), QString()},
                                 {QStringLiteral("R-ZData"), QStringLiteral("1.00; 2.00;3.00;4.00")},
                                 {QStringLiteral("R-ZUnevenAngles"), QStringLiteral("0;90;180;270")}});
    // A frame with no right-eye values, used to check that the left values addFrame gave it are
    // replaced by the empty right ones.
    const int bareId = addFrame({{QStringLiteral("UPC"), QStringLiteral("no right eye")}});
    const QStringList rightBefore = {rowOf(evenId).value(QStringLiteral("R-TraceData")).toString(),
                                     rowOf(evenId).value(QStringLiteral("R-ZData")).toString()};
    setFlag(0.4); // rounds to 0

    EXPECT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    // A conversion that succeeds leaves the flag at 1.
    EXPECT_EQ(flagText(), QStringLiteral("1"));

    const QVariantMap row = rowOf(evenId);
    EXPECT_EQ(row.value(QStringLiteral("L-A")).toDouble(), 50.5);
    EXPECT_FALSE(row.value(QStringLiteral("L-B")).isValid()); // an empty right value is copied
    EXPECT_EQ(row.value(QStringLiteral("L-ED")).toDouble(), 52.0);
    // Evenly spaced: left point j is right point (200 - j) mod 400.
    const QStringList left = row.value(QStringLiteral("L-TraceData")).toString().split(QLatin1Char(';'));
    ASSERT_EQ(left.size(), 400);
    // Point j sits at j times 0.9 degrees, and mirroring maps angle a to 180 - a. Worked: j = 0
    // reads 200, j = 1 reads 199, j = 200 reads 0, j = 201 gives -1 % 400 = -1 and then (-1 + 400)
    // % 400 = 399, and j = 399 reads 201. Adding 400 keeps the C++ remainder non-negative.
    for (int j : {0, 1, 200, 201, 399})
        EXPECT_EQ(left[j], QString::number(((200 - j) % 400 + 400) % 400)) << j;
    EXPECT_EQ(row.value(QStringLiteral("L-TraceUnevenAngles")).toString(), QString());
    // Own angles: mirrored, starting at the smallest.
    EXPECT_EQ(row.value(QStringLiteral("L-ZData")).toString(), QStringLiteral("3.00;2.00;1.00;4.00"));
    // The same 180 - a mirror puts right values 1, 2, 3, 4 at 0, 90, 180, 270 onto 180, 90, 0,
    // 270. Read from 0 upwards they give 3, 2, 1, 4, written without the stray space, while the
    // angle set itself reads as before.
    EXPECT_EQ(row.value(QStringLiteral("L-ZUnevenAngles")).toString(), QStringLiteral("0;90;180;270"));
    // No right shelf: no left shelf, whatever it held.
    EXPECT_EQ(row.value(QStringLiteral("L-ShelfData")).toString(), QString());
    // The right eye is only read.
    EXPECT_EQ(row.value(QStringLiteral("R-TraceData")).toString(), rightBefore[0]);
    EXPECT_EQ(row.value(QStringLiteral("R-ZData")).toString(), rightBefore[1]);

    const QVariantMap bare = rowOf(bareId);
    // addFrame gave L-A the value 1.0, and it now holds the right eye's NULL.
    EXPECT_FALSE(bare.value(QStringLiteral("L-A")).isValid());
    EXPECT_EQ(bare.value(QStringLiteral("L-TraceData")).toString(), QString());

    // Set once, it never runs again.
    const QStringList after = frameRows();
    // Two more runs are compared against a full dump of every frame row taken after the first.
    EXPECT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    EXPECT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    EXPECT_EQ(frameRows(), after);
}

TEST(CleanDatabase, FlagOneChangesNoFrame)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    // The left A of 1.0 differs from the right's 50.5, so any mirroring would change the dump.
    addFrame({{QStringLiteral("R-A"), 50.5}, {QStringLiteral("R-TraceData"), QStringLiteral("20;21;22;23")}});
    setFlag(1);
    const QStringList before = frameRows();
    EXPECT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    EXPECT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    EXPECT_EQ(frameRows(), before);
}

TEST(CleanDatabase, AFlagThatCannotBeStoredUndoesTheConversion)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    addFrame({{QStringLiteral("R-A"), 50.5}, {QStringLiteral("R-TraceData"), QStringLiteral("20;21;22;23")}});
    // A file without the column: the flag reads 0 and cannot be written.
    ASSERT_GE(db::Execute(QStringLiteral("alter table CompanyInfo drop column UpgradeFlag")), 0);
    const QStringList before = frameRows();
    // The run reports failure because the flag cannot be written, and its mirrored rows are not
    // kept, as the unchanged dump shows. A second run fails the same way, since the flag still
    // reads 0.
    EXPECT_FALSE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    EXPECT_FALSE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    EXPECT_EQ(frameRows(), before);
}

TEST(CleanDatabase, ConvertsEveryRowOfALargeTable)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    // A recursive CTE counts from 1 to 450 and inserts one frame per number, with R-A equal to the
    // counter and L-A 0. The final count of rows with L-A equal to R-A proves that no row was
    // skipped, past any batch boundary.
    ASSERT_EQ(db::Execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 450) "
                                         "insert into FrameInventory (\"R-A\", \"L-A\") select i, 0 from n")),
              450);
    setFlag(0);
    EXPECT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    db::Recordset rs;
    rs.open(QStringLiteral("select [ID] from [FrameInventory] where [L-A] = [R-A]"));
    EXPECT_EQ(rs.recordCount(), 450);
}

TEST(CleanDatabase, AFaultHalfWayThroughTheConversionLeavesEveryRowAndTheFlag)
{
    testsupport::FaultVfs vfs;
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    // Each row gets a long note, so the table spans many pages and the conversion needs many file
    // writes.
    ASSERT_EQ(db::Execute(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 450) "
                                         "insert into FrameInventory (\"R-A\", \"L-A\", Notes) "
                                         "select i, 0, printf('%.*c', 2000, 'n') from n")),
              450);
    setFlag(0);
    // The comma operator closes the database before the file is read, so the copied bytes hold the
    // complete committed state.
    const QByteArray fixture = (mod_Quarn_DB::CloseDatabase(), testsupport::readFile(database.databasePath()));
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    // Count mode only tallies the write calls of this clean run; nothing fails.
    vfs.count(testsupport::FaultCall::Write);
    ASSERT_TRUE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
    vfs.disarm();
    const int writes = vfs.calls();
    // With more than ten writes, the fault at writes / 2 lands inside the conversion rather than
    // at its first or last write.
    ASSERT_GT(writes, 10);

    mod_Quarn_DB::CloseDatabase();
    // Restoring the copy puts the flag back at 0, so the next run converts again.
    testsupport::writeFile(database.databasePath(), fixture);
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    const QStringList before = frameRows();
    for (const int code : {SQLITE_FULL, SQLITE_IOERR}) {
        // The write numbered writes / 2 fails with the given code, for example the 15th of 30.
        // Because the check that follows requires an unchanged state, the second code starts from
        // the same file contents.
        vfs.arm({testsupport::FaultCall::Write, writes / 2, code});
        EXPECT_FALSE(CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText));
        vfs.disarm();
        EXPECT_EQ(frameRows(), before);
        EXPECT_EQ(flagText(), QStringLiteral("0"));
    }
}
