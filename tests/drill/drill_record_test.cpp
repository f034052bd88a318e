/*
 * Checks BuildDrillRecord, which writes one stored drill row as a semicolon-separated record for a
 * given eye, and a row's round trip through WriteDrillRow and ReadDrillRow on a test database. The
 * helpers build rows from one coordinate set plus side R, letter N and zero angles, then vary them
 * into a round hole, an angled slot or a rectangle. The expected strings show the layout: label,
 * eye letter, a reference code, coordinates and sizes to two decimals without a leading zero, then
 * depth, a 0 or 2 column (2 for rectangles), an angle letter and the two angles.
 */
#include "drill/drill_record.h"

#include "db/recordset.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

using mod_Quarn_NewOMAcode::BuildDrillRecord;

namespace
{

VCADrillDataRow row(int reference, double x, double y, double endX, double endY)
{
    VCADrillDataRow r;
    r.Side = QStringLiteral("R");
    r.NorT = QStringLiteral("N");
    // Sets is indexed by reference, so only the chosen reference gets coordinates and the others
    // stay empty.
    r.Sets[static_cast<std::size_t>(reference)] = {x, y, endX, endY};
    r.HoleDepth = 0;
    r.AngleMode = QStringLiteral("0");
    r.HoleLatAngle = 0;
    r.HoleVertAngle = 0;
    return r;
}

VCADrillDataRow roundHole()
{
    VCADrillDataRow r = row(ReferenceCenter, 22.5, 3.25, 0, 0);
    r.HoleDiam = 1.6;
    return r;
}

VCADrillDataRow slot()
{
    VCADrillDataRow r = row(ReferenceShapeEdge, 3, 1.5, 6, 1.5);
    r.NorT = QStringLiteral("T");
    r.HoleDiam = 1.4;
    r.HoleDepth = 2.2;
    r.AngleMode = QStringLiteral("1");
    r.HoleLatAngle = 5;
    r.HoleVertAngle = -2.5;
    return r;
}

VCADrillDataRow rectangle(int reference, double x, double y, double endX, double endY)
{
    VCADrillDataRow r = row(reference, x, y, endX, endY);
    r.Rectangle = true;
    r.HoleDiam = 3;
    return r;
}

} // namespace

TEST(BuildDrillRecord, Records)
{
    // Mode 2 is written as B, where mode 1 gives A and mode 0 gives F.
    VCADrillDataRow boxRectangle = rectangle(ReferenceBoxEdge, 2, 4, 5, 1);
    boxRectangle.AngleMode = QStringLiteral("2");
    VCADrillDataRow sameEnd = roundHole();
    // An end of (0, 0) is left out of the record, but an end equal to the start is written.
    sameEnd.Sets[ReferenceCenter].EndX = 22.5;
    sameEnd.Sets[ReferenceCenter].EndY = 3.25;
    VCADrillDataRow noLetter = slot();
    noLetter.NorT.clear();
    VCADrillDataRow negative = roundHole();
    // Negated for the left eye, -0.8 becomes .80, written without its leading zero.
    negative.Sets[ReferenceCenter].X = -0.8;
    VCADrillDataRow noValues = roundHole();
    noValues.HoleDepth.reset();
    noValues.HoleDiam = 0;
    // A missing value writes an empty column, and diameter 0 is written empty too.
    noValues.Sets[ReferenceCenter].Y.reset();
    VCADrillDataRow otherMode = roundHole();
    // For mode 7 the letter is A when an angle is present and F when both are missing.
    otherMode.AngleMode = QStringLiteral("7");
    otherMode.HoleLatAngle = 3;
    otherMode.HoleVertAngle.reset();
    VCADrillDataRow otherModeNoAngles = otherMode;
    otherModeNoAngles.HoleLatAngle.reset();

    struct Case {
        const char *name;
        VCADrillDataRow row;
        const char *label, *rowsSide, *eyeLetter;
        int reference;
        const char *record;
    } cases[] = {
        {"round hole", roundHole(), "DRILLE=", "R", "R", 0, "DRILLE=R;CR;22.50;3.25;1.60;;;.00;0;F;;"},
        {"right row for the left eye", roundHole(), "DRILLE=", "R", "L", 0,
         "DRILLE=L;CR;-22.50;3.25;1.60;;;.00;0;F;;"},
        {"left row for the left eye", roundHole(), "DRILLE=", "L", "L", 0,
         "DRILLE=L;CR;22.50;3.25;1.60;;;.00;0;F;;"},
        {"both eyes", roundHole(), "DRILLE=", "R", "B", 0, "DRILLE=B;CR;22.50;3.25;1.60;;;.00;0;F;;"},
        {"angled slot from the shape edge", slot(), "DRILLE=", "R", "R", 1,
         "DRILLE=R;ETR;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.00;-2.50"},
        {"shape edge is not negated", slot(), "DRILLE=", "R", "L", 1,
         "DRILLE=L;ETR;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.00;-2.50"},
        {"rectangle from the box edge", boxRectangle, "DRILLE=", "R", "R", 2,
         "DRILLE=R;BNR;2.00;4.00;;5.00;1.00;.00;2;B;;"},
        {"older record of a rectangle", rectangle(ReferenceCenter, 20, 3, 24, -1), "DRILL=", "R", "R", 2,
         "DRILL=R;20.00;1.00;4.00;24.00;1.00;.00;F;;"},
        {"older record of a slot", slot(), "drill=", "R", "R", 1, "DRILL=R;;;1.40;;;2.20;A;5.00;-2.50"},
        {"unknown reference writes the centre", roundHole(), "DRILLE=", "R", "R", 7,
         "DRILLE=R;CR;22.50;3.25;1.60;;;.00;0;F;;"},
        {"end equal to the start is written", sameEnd, "DRILLE=", "R", "R", 0,
         "DRILLE=R;CR;22.50;3.25;1.60;22.50;3.25;.00;0;F;;"},
        {"empty letter", noLetter, "DRILLE=", "R", "R", 1,
         "DRILLE=R;ER;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.00;-2.50"},
        {"mirrored negative below 1", negative, "DRILLE=", "R", "L", 0,
         "DRILLE=L;CR;.80;3.25;1.60;;;.00;0;F;;"},
        {"columns without a value", noValues, "DRILLE=", "R", "R", 0, "DRILLE=R;CR;22.50;;;;;;0;F;;"},
        {"other angle mode with an angle", otherMode, "DRILLE=", "R", "R", 0,
         "DRILLE=R;CR;22.50;3.25;1.60;;;.00;0;A;3.00;"},
        {"other angle mode without angles", otherModeNoAngles, "DRILLE=", "R", "R", 0,
         "DRILLE=R;CR;22.50;3.25;1.60;;;.00;0;F;;"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // label is passed by reference and comes back in capitals, so the lower-case "drill="
        // still writes "DRILL=". In that older layout the rectangle becomes the line through its
        // middle, Y (3 + -1) / 2 = 1, with its 4 mm side in the diameter column, and the
        // shape-edge slot leaves its coordinates empty.
        QString label = QLatin1String(c.label);
        EXPECT_EQ(BuildDrillRecord(label, QLatin1String(c.rowsSide), QLatin1String(c.eyeLetter), c.row,
                                   c.reference),
                  QLatin1String(c.record));
        EXPECT_EQ(label, QString::fromLatin1(c.label).toUpper());
    }
}

TEST(BuildDrillRecord, RectangleCornersAreOrderedInTheRow)
{
    // The row is passed by reference, and the rectangle's corners are put in order in the row
    // itself: the centre becomes left-top (20, 3) to (24, -1), and each exchange made on the
    // centre, here both X and Y, is repeated on the edge and box sets.
    VCADrillDataRow r = rectangle(ReferenceCenter, 24, -1, 20, 3);
    r.Sets[ReferenceShapeEdge] = {1.0, -1.0, 5.0, 3.0};
    r.Sets[ReferenceBoxEdge] = {1.0, -1.0, 5.0, 3.0};
    QString label = QStringLiteral("DRILLE=");
    EXPECT_EQ(BuildDrillRecord(label, QStringLiteral("R"), QStringLiteral("R"), r, 0),
              QLatin1String("DRILLE=R;CR;20.00;3.00;;24.00;-1.00;.00;2;F;;"));
    const DrillCoordinates center{20.0, 3.0, 24.0, -1.0}, other{5.0, 3.0, 1.0, -1.0};
    for (std::size_t i = 0; i < 3; ++i) {
        const DrillCoordinates &want = i == 0 ? center : other;
        EXPECT_EQ(r.Sets[i].X, want.X) << i;
        EXPECT_EQ(r.Sets[i].Y, want.Y) << i;
        EXPECT_EQ(r.Sets[i].EndX, want.EndX) << i;
        EXPECT_EQ(r.Sets[i].EndY, want.EndY) << i;
    }

    // A slot's ends are written as stored.
    VCADrillDataRow s = row(ReferenceCenter, 5, 1, -5, 2);
    BuildDrillRecord(label, QStringLiteral("R"), QStringLiteral("R"), s, 0);
    EXPECT_EQ(s.Sets[ReferenceCenter].X, 5.0);
}

TEST(DrillRow, WrittenAndReadBack)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    VCADrillDataRow written = slot();
    written.FrameID = 12;
    written.Notes = QStringLiteral("Edited via Shape Editor");
    // EndX left empty checks that a missing value is read back as missing, not as 0.
    written.Sets[ReferenceCenter] = {-20.0, 1.5, std::nullopt, 0.0};
    written.Rectangle = true;
    written.PreferredReferenceMethod = ReferenceShapeEdge;

    db::Recordset rs;
    // No row has ID -1, so this opens an empty set with the table's columns for addNew.
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1")));
    rs.addNew();
    ASSERT_TRUE(mod_ConvertDrillPoints::WriteDrillRow(rs, written));
    ASSERT_TRUE(rs.update()) << rs.lastError().toStdString();

    ASSERT_TRUE(rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ?"), {12}));
    ASSERT_EQ(rs.recordCount(), 1);
    const VCADrillDataRow read = mod_ConvertDrillPoints::ReadDrillRow(rs);
    // The database assigns the ID on update, so only a positive ID is checked.
    EXPECT_GT(read.ID, 0);
    EXPECT_EQ(read.FrameID, 12);
    EXPECT_EQ(read.Side, QLatin1String("R"));
    EXPECT_EQ(read.NorT, QLatin1String("T"));
    EXPECT_EQ(read.Notes, written.Notes);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.Sets[i].X, written.Sets[i].X) << i;
        EXPECT_EQ(read.Sets[i].Y, written.Sets[i].Y) << i;
        EXPECT_EQ(read.Sets[i].EndX, written.Sets[i].EndX) << i;
        EXPECT_EQ(read.Sets[i].EndY, written.Sets[i].EndY) << i;
    }
    EXPECT_EQ(read.HoleDiam, 1.4);
    EXPECT_EQ(read.HoleDepth, 2.2);
    EXPECT_TRUE(read.Rectangle);
    EXPECT_EQ(read.HoleLatAngle, 5.0);
    EXPECT_EQ(read.HoleVertAngle, -2.5);
    EXPECT_EQ(read.AngleMode, QLatin1String("1"));
    EXPECT_EQ(read.PreferredReferenceMethod, ReferenceShapeEdge);
    EXPECT_EQ(read.ExtraHoleData, QString());
}
