/*
 * Tests the frame row helpers. DuplicateFrame copies a frame row together with its drill rows, and
 * CopyDrillData replaces one frame's drill rows with another's. The delete helpers must remove
 * only the rows of the given frame and side, and DeleteFrame removes a frame with either its hole
 * rows or its drill rows. Rows are written through db::Recordset and compared through rowsOf,
 * which drops the key columns because copies get new IDs. Triggers that raise an abort inject
 * engine refusals, and the tests require a refused copy or delete to leave every row in place.
 */
#include "base/app_globals.h"
#include "db/frame_rows.h"
#include "db/recordset.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using namespace mod_Quarn_DB;

namespace
{

// Fills columns of several kinds (text, empty text, decimal, integer, boolean and blob), so a copy
// that changes a value or its type shows up.
int addFrame(const QString &upc)
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
    rs.addNew();
    rs.setValue(QStringLiteral("UPC"), upc);
    rs.setValue(QStringLiteral("JOB"), QStringLiteral("J-") + upc);
    rs.setValue(QStringLiteral("Notes"), QString());
    rs.setValue(QStringLiteral("R-A"), 51.25);
    rs.setValue(QStringLiteral("R-TraceData"), QStringLiteral("25.00;25.50;26.00"));
    rs.setValue(QStringLiteral("R-BEVP"), 3);
    rs.setValue(QStringLiteral("R-EType"), QStringLiteral("2"));
    rs.setValue(QStringLiteral("MakeDrillSame"), true);
    rs.setValue(QStringLiteral("ScannedImage"), QByteArray("BM\x00\x01\xff", 5));
    rs.update();
    return rs.value(QStringLiteral("ID")).toInt();
}

void addDrill(int frameId, const char *side, double diameter)
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1"));
    rs.addNew();
    rs.setValue(QStringLiteral("FrameID"), frameId);
    rs.setValue(QStringLiteral("Side"), QLatin1String(side));
    rs.setValue(QStringLiteral("N or T"), QStringLiteral("N"));
    rs.setValue(QStringLiteral("Hole X"), -20.5);
    rs.setValue(QStringLiteral("Hole Diam"), diameter);
    rs.setValue(QStringLiteral("Rectangle"), false);
    rs.setValue(QStringLiteral("AngleMode"), QStringLiteral("1"));
    rs.update();
}

void addHole(int frameId)
{
    db::Execute(QStringLiteral("insert into FrameHoleData (FrameID) values (?)"), {frameId});
}

// Returns -1 when the query cannot be opened, which keeps it apart from a valid count of 0.
int count(const QString &sql, const QVariantList &values = {})
{
    db::Recordset rs;
    return rs.open(sql, values) ? rs.recordCount() : -1;
}

// The rows of a query, each value by position, leaving out the named columns.
QList<QVariantList> rowsOf(const QString &sql, const QVariantList &values, const QStringList &skip)
{
    QList<QVariantList> rows;
    db::Recordset rs;
    rs.open(sql, values);
    for (; !rs.eof(); rs.moveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            if (!skip.contains(rs.fieldName(i)))
                row << rs.value(i);
        rows << row;
    }
    return rows;
}

const QString FrameById = QStringLiteral("select * from FrameInventory where ID = ?");
const QString DrillsOf = QStringLiteral("select * from VCADrillData where FrameID = ? order by ID");

} // namespace

// The source UPC contains a quote, so it must survive the copy as a value.
TEST(FrameRows, DuplicateCopiesTheRowAndItsDrillRows)
{
    testsupport::TestDatabase db;
    const int source = addFrame(QStringLiteral("123'45"));
    const int other = addFrame(QStringLiteral("other"));
    // 1.0 and 2.0 go to R, and 3.5 goes to L.
    for (double d : {1.0, 2.0, 3.5})
        addDrill(source, d < 3 ? "R" : "L", d);
    addDrill(other, "R", 9.0);

    const int copy = DuplicateFrame(source);
    // The copy's ID must come after the last frame added.
    ASSERT_GT(copy, other);
    EXPECT_EQ(rowsOf(FrameById, {copy}, {QStringLiteral("ID")}),
              rowsOf(FrameById, {source}, {QStringLiteral("ID")}));
    const QStringList keys{QStringLiteral("ID"), QStringLiteral("FrameID")};
    // Drill rows are compared without ID and FrameID, in ID order, so the copies must also keep
    // the source order.
    EXPECT_EQ(rowsOf(DrillsOf, {copy}, keys), rowsOf(DrillsOf, {source}, keys));
    EXPECT_EQ(count(DrillsOf, {copy}), 3);
    EXPECT_EQ(count(DrillsOf, {source}), 3);
    EXPECT_EQ(count(DrillsOf, {other}), 1);

    // A frame without drill rows duplicates into one without.
    db::Execute(QStringLiteral("delete from VCADrillData where FrameID = ?"), {other});
    const int otherCopy = DuplicateFrame(other);
    ASSERT_GT(otherCopy, copy);
    EXPECT_EQ(count(DrillsOf, {otherCopy}), 0);
    // Two originals plus two copies.
    EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 4);
}

// Every column as stored, storage class included: values the record editor
// could not hold (text in a number column, a fraction in a whole-number one).
TEST(FrameRows, DuplicateCopiesEachColumnAsStored)
{
    testsupport::TestDatabase db;
    const int source = addFrame(QStringLiteral("odd"));
    // Puts text in DBL, a fraction in R-BEVP, text with a comma in R-A, text in R-Polish, a blob
    // in L-A and an empty string in Notes.
    ASSERT_EQ(
        db::Execute(QStringLiteral("update FrameInventory set DBL = 'n/a', [R-BEVP] = 2.5, [R-A] = '12,5', "
                                   "[R-Polish] = 'yes', [L-A] = x'00ff', Notes = '' where ID = ?"),
                    {source}),
        1);
    addDrill(source, "R", 1.0);
    ASSERT_EQ(db::Execute(QStringLiteral("update VCADrillData set [Hole Y] = 'left edge', [Hole Diam] = 2.25 "
                                         "where FrameID = ?"),
                          {source}),
              1);
    const int copy = DuplicateFrame(source);
    ASSERT_GT(copy, source);
    // For every column except the keys, builds typeof(col) || quote(col), so each value reads as
    // its storage class followed by its literal, for example text'n/a'.
    const auto stored = [](const QString &table, const QString &key, int id) {
        // Each column's storage class and value, as the engine holds them.
        db::Recordset shape;
        // where 0 returns no rows but still supplies the column names.
        shape.open(QStringLiteral("select * from [%1] where 0").arg(table));
        QStringList columns;
        for (int i = 0; i < shape.fieldCount(); ++i)
            if (shape.fieldName(i) != QLatin1String("ID") && shape.fieldName(i) != QLatin1String("FrameID"))
                columns << QStringLiteral("typeof([%1]) || quote([%1])").arg(shape.fieldName(i));
        db::Recordset rs;
        rs.open(QStringLiteral("select %1 from [%2] where [%3] = ?").arg(columns.join(','), table, key),
                {id});
        QStringList values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values << rs.text(rs.fieldName(i));
        return values;
    };
    EXPECT_EQ(stored(QStringLiteral("FrameInventory"), QStringLiteral("ID"), copy),
              stored(QStringLiteral("FrameInventory"), QStringLiteral("ID"), source));
    EXPECT_EQ(stored(QStringLiteral("VCADrillData"), QStringLiteral("FrameID"), copy),
              stored(QStringLiteral("VCADrillData"), QStringLiteral("FrameID"), source));
    // text'n/a' must occur exactly once in the copy, from DBL, which shows that the text kept its
    // storage class.
    EXPECT_EQ(
        stored(QStringLiteral("FrameInventory"), QStringLiteral("ID"), copy).join(' ').count("text'n/a'"), 1);
}

TEST(FrameRows, AFailedDuplicateLeavesNothing)
{
    testsupport::TestDatabase db;
    const int source = addFrame(QStringLiteral("A"));
    for (double d : {1.0, 2.0, 3.0})
        addDrill(source, "R", d);
    // The second drill copy is refused by the engine.
    ASSERT_GE(db::Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VCADrillData "
                                         "WHEN NEW.FrameID <> ? AND NEW.[Hole Diam] = 2 "
                                         "BEGIN SELECT RAISE(ABORT, 'injected'); END")
                              .replace(QLatin1Char('?'), QString::number(source))),
              0);
    // The source id is pasted into the trigger text, since the trigger takes no bound value. The
    // trigger aborts the copy of the 2.0 drill row, so DuplicateFrame returns -1 and neither the
    // frame copy nor the drill copy made before it remains.
    EXPECT_EQ(DuplicateFrame(source), -1);
    EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
    EXPECT_EQ(count(QStringLiteral("select * from VCADrillData")), 3);
    // An id with no frame also gives -1.
    EXPECT_EQ(DuplicateFrame(12345), -1);
}

TEST(FrameRows, CopyDrillDataReplacesTheTargetRows)
{
    testsupport::TestDatabase db;
    const int a = addFrame(QStringLiteral("A"));
    const int b = addFrame(QStringLiteral("B"));
    const int empty = addFrame(QStringLiteral("C"));
    addDrill(a, "R", 1.0);
    addDrill(a, "L", 2.0);
    addDrill(b, "R", 7.0);

    EXPECT_TRUE(CopyDrillData(empty, b)); // nothing to copy: the target keeps its rows
    EXPECT_EQ(count(DrillsOf, {b}), 1);
    // Afterwards b holds a's two rows in place of its own one.
    EXPECT_TRUE(CopyDrillData(a, b));
    const QStringList keys{QStringLiteral("ID"), QStringLiteral("FrameID")};
    EXPECT_EQ(rowsOf(DrillsOf, {b}, keys), rowsOf(DrillsOf, {a}, keys));
}

TEST(FrameRows, DeletionsRemoveOnlyTheirRows)
{
    testsupport::TestDatabase db;
    const int a = addFrame(QStringLiteral("A"));
    const int b = addFrame(QStringLiteral("B"));
    // Each frame, -1 included, gets two R drills, one L drill and two holes.
    for (int frame : {a, b, -1}) {
        addDrill(frame, "R", 1.0);
        addDrill(frame, "R", 2.0);
        addDrill(frame, "L", 3.0);
        addHole(frame);
        addHole(frame);
    }
    const QString drills = QStringLiteral("select * from VCADrillData where FrameID = ? and Side = ?");
    const QString holes = QStringLiteral("select * from FrameHoleData where FrameID = ?");

    // CurrentRecordId chooses the frame whose rows DeleteDrillData removes.
    app::CurrentRecordId = QString::number(a);
    EXPECT_TRUE(DeleteDrillData(QStringLiteral("R")));
    EXPECT_EQ(count(drills, {a, QStringLiteral("R")}), 0);
    EXPECT_EQ(count(drills, {a, QStringLiteral("L")}), 1);
    EXPECT_EQ(count(drills, {b, QStringLiteral("R")}), 2);
    EXPECT_TRUE(DeleteDrillData(QStringLiteral("L")));
    EXPECT_EQ(count(DrillsOf, {a}), 0);

    app::CurrentRecordId = QStringLiteral("-1");
    EXPECT_TRUE(DeleteDrillData(QStringLiteral("R")));
    EXPECT_EQ(count(drills, {-1, QStringLiteral("R")}), 0);
    EXPECT_EQ(count(drills, {-1, QStringLiteral("L")}), 1);

    // An id that is not a plain number is refused and deletes nothing. A side holding quotes
    // matches no row, so the total stays at b's three plus -1's one L row, which is 4.
    app::CurrentRecordId = QStringLiteral("1 or 1=1");
    EXPECT_FALSE(DeleteDrillData(QStringLiteral("L")));
    app::CurrentRecordId = QStringLiteral("-1");
    EXPECT_TRUE(DeleteDrillData(QStringLiteral("x' or '1'='1")));
    EXPECT_EQ(count(QStringLiteral("select * from VCADrillData")), 4);

    // a's holes go, b's two remain, and an empty id is refused; 2 for b plus 2 for -1 makes 4.
    EXPECT_TRUE(DeleteFrameHoleData(QString::number(a)));
    EXPECT_EQ(count(holes, {a}), 0);
    EXPECT_EQ(count(holes, {b}), 2);
    EXPECT_TRUE(DeleteFrameHoleData(QString::number(a))); // nothing left: nothing to do
    EXPECT_FALSE(DeleteFrameHoleData(QStringLiteral("")));
    EXPECT_EQ(count(QStringLiteral("select * from FrameHoleData")), 4);
    // Reset so later tests start from -1.
    app::CurrentRecordId = QStringLiteral("-1");
}

TEST(FrameRows, DeleteFrameTakesTheRowsOfItsPathAllOrNothing)
{
    testsupport::TestDatabase db;
    const QString holes = QStringLiteral("select * from FrameHoleData where FrameID = ?");
    // deleted counts the frame rows removed: 1 when the frame exists, 0 for the unused id 5000.
    // The chosen kind of child row goes in both cases, and the other kind stays.
    const struct {
        FrameRowsWith with;
        bool withRow;
        int deleted, holesLeft, drillsLeft;
    } cases[] = {
        {FrameRowsWith::HoleData, true, 1, 0, 1},
        {FrameRowsWith::HoleData, false, 0, 0, 1},
        {FrameRowsWith::DrillData, true, 1, 1, 0},
        {FrameRowsWith::DrillData, false, 0, 1, 0},
    };
    for (const auto &c : cases) {
        const int id = c.withRow ? addFrame(QStringLiteral("D")) : 5000;
        const int other = addFrame(QStringLiteral("O"));
        for (int frame : {id, other}) {
            addDrill(frame, "R", 1);
            addHole(frame);
        }
        const FrameDeletion result = DeleteFrame(id, c.with);
        EXPECT_FALSE(result.failed());
        EXPECT_EQ(result.deleted, c.deleted);
        EXPECT_EQ(count(FrameById, {id}), 0);
        EXPECT_EQ(count(holes, {id}), c.holesLeft);
        EXPECT_EQ(count(DrillsOf, {id}), c.drillsLeft);
        EXPECT_EQ(count(FrameById, {other}), 1);
        EXPECT_EQ(count(holes, {other}), 1);
        EXPECT_EQ(count(DrillsOf, {other}), 1);
        // Child rows are cleared between cases; the frames stay.
        db::Execute(QStringLiteral("delete from VCADrillData"));
        db::Execute(QStringLiteral("delete from FrameHoleData"));
    }

    // A refused delete after the row went puts the row back.
    const int kept = addFrame(QStringLiteral("K"));
    addDrill(kept, "L", 2);
    ASSERT_GE(db::Execute(QStringLiteral("create trigger hold before delete on VCADrillData "
                                         "begin select raise(abort, 'held'); end")),
              0);
    // The trigger refuses every drill delete, so DeleteFrame must report the failure and leave
    // both the frame and its drill row in place.
    const FrameDeletion refused = DeleteFrame(kept, FrameRowsWith::DrillData);
    EXPECT_TRUE(refused.failed());
    // The low byte is SQLite's primary result code; 19 is SQLITE_CONSTRAINT, which RAISE(ABORT)
    // produces.
    EXPECT_EQ(refused.errorNumber & 0xFF, 19); // a constraint
    EXPECT_TRUE(refused.errorText.contains(QStringLiteral("held")));
    EXPECT_EQ(count(FrameById, {kept}), 1);
    EXPECT_EQ(count(DrillsOf, {kept}), 1);
}
