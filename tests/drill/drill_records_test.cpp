#include "base/app_globals.h"
#include "db/recordset.h"
#include "drill/drill_records.h"
#include "drill/drill_row.h"
#include "drill/drill_rows_fixture.h"
#include "support/test_database.h"
#include "trace/packet_writer.h"

#include <gtest/gtest.h>

using mod_Quarn_NewOMAcode::BuildDrillRecords;
using mod_Quarn_NewOMAcode::DrillSidesMatch;

namespace
{

struct Hole {
    const char *side, *nOrT;
    double x, y;
    bool rectangle = false;
    double endX = 0, endY = 0;
    std::optional<int> preferred = ReferenceCenter;
};

int addRow(int frameId, const Hole &hole)
{
    VCADrillDataRow row;
    row.FrameID = frameId;
    row.Side = QLatin1String(hole.side);
    row.NorT = QLatin1String(hole.nOrT);
    row.Sets[ReferenceCenter] = {hole.x, hole.y, hole.endX, hole.endY};
    row.Sets[ReferenceShapeEdge] = {2.0, hole.y, 0.0, 0.0};
    row.Sets[ReferenceBoxEdge] = {3.0, hole.y, hole.rectangle ? 1.0 : 0.0, hole.endY};
    row.Rectangle = hole.rectangle;
    row.HoleDiam = 1.5;
    row.HoleDepth = 0;
    row.AngleMode = QStringLiteral("0");
    row.PreferredReferenceMethod = hole.preferred;
    return addDrillRow(row);
}

QString recordsOf(int frameId, short side, bool preferred = true)
{
    QString label = QStringLiteral("drille=");
    return BuildDrillRecords(label, side, frameId, 0, preferred);
}

class DrillRecords : public ::testing::Test
{
protected:
    void TearDown() override { app::resetToDefaults(); }
    testsupport::TestDatabase database;
};

} // namespace

TEST_F(DrillRecords, SidesMatch)
{
    struct Case {
        const char *name;
        std::vector<Hole> holes;
        bool match;
    } cases[] = {
        {"no rows", {}, true},
        {"no left rows", {{"R", "N", 20, 3}}, true},
        {"Y by magnitude, X not compared",
         {{"R", "N", 20, 3}, {"R", "T", -20, -2}, {"L", "T", 7, 2}, {"L", "N", -5, -3}},
         true},
        {"different counts", {{"R", "N", 20, 3}, {"L", "N", -20, 3}, {"L", "N", -20, 4}}, false},
        {"N or T differs", {{"R", "N", 20, 3}, {"L", "T", -20, 3}}, false},
        {"Y differs", {{"R", "N", 20, 3}, {"L", "N", -20, 3.01}}, false},
        {"rectangle differs", {{"R", "N", 20, 3}, {"L", "N", -20, 3, true}}, false},
        {"a left side in small letters", {{"R", "N", 20, 3}, {"l", "T", -20, 3}}, false},
    };
    int frame = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++frame;
        for (const Hole &hole : c.holes)
            addRow(frame, hole);
        EXPECT_EQ(DrillSidesMatch(QString::number(frame)), c.match);
    }
    EXPECT_FALSE(DrillSidesMatch(QStringLiteral("1 or 1=1")));

    // A column without a value agrees with anything.
    const int nulls = 100;
    const int right = addRow(nulls, {"R", "N", 20, 3});
    const int left = addRow(nulls, {"L", "N", -20, 3});
    db::Execute(QStringLiteral("update [VCADrillData] set [Hole Y] = 9 where [ID] = ?"), {right});
    db::Execute(QStringLiteral("update [VCADrillData] set [Hole Y] = NULL where [ID] = ?"), {left});
    EXPECT_TRUE(DrillSidesMatch(QString::number(nulls)));
}

TEST_F(DrillRecords, EachEyesRecords)
{
    const int frame = 1;
    addRow(frame, {"R", "T", -20, 3, false, 0, 0, ReferenceShapeEdge});
    addRow(frame, {"R", "N", 22.5, 3.25});
    addRow(frame, {"R", "N", 0.8, -1, false, 0, 0, std::nullopt});

    // Ordered by N or T, then ID; each row in the reference it prefers.
    const QString right = "DRILLE=R;CR;22.50;3.25;1.50;;;.00;0;F;;\r\n"
                          "DRILLE=R;CR;.80;-1.00;1.50;;;.00;0;F;;\r\n"
                          "DRILLE=R;ETR;2.00;3.00;1.50;;;.00;0;F;;";
    EXPECT_EQ(recordsOf(frame, 0), right);
    // A left eye without rows: the right eye's, centre X negated.
    EXPECT_EQ(recordsOf(frame, 1), "DRILLE=L;CR;-22.50;3.25;1.50;;;.00;0;F;;\r\n"
                                   "DRILLE=L;CR;-.80;-1.00;1.50;;;.00;0;F;;\r\n"
                                   "DRILLE=L;ETR;2.00;3.00;1.50;;;.00;0;F;;");
    EXPECT_EQ(recordsOf(frame, 3), QString(right).replace(QStringLiteral("=R"), QStringLiteral("=B")));
    EXPECT_EQ(recordsOf(frame, 0, false).count(QStringLiteral(";CR;")), 3);
    app::InstalledEdgerSoftware = 1;
    EXPECT_EQ(recordsOf(frame, 0).count(QStringLiteral(";CR;")), 3);
    app::InstalledEdgerSoftware = 0;

    // A left eye that differs from the right only in X is written from its own rows.
    addRow(frame, {"L", "T", 19, 3, false, 0, 0, ReferenceShapeEdge});
    addRow(frame, {"L", "N", -21, 3.25});
    addRow(frame, {"L", "N", -1.5, -1});
    ASSERT_TRUE(DrillSidesMatch(QString::number(frame)));
    EXPECT_EQ(recordsOf(frame, 1), "DRILLE=L;CR;-21.00;3.25;1.50;;;.00;0;F;;\r\n"
                                   "DRILLE=L;CR;-1.50;-1.00;1.50;;;.00;0;F;;\r\n"
                                   "DRILLE=L;ETR;2.00;3.00;1.50;;;.00;0;F;;");

    EXPECT_EQ(recordsOf(2, 0), QString());
    EXPECT_EQ(recordsOf(2, 1), QString());
}

// A left eye without rows is drilled with the right's records as they are
// sent: a hole from the centre mirrored, one kept from the edge or the box
// side as far from the left's own edge or box side, on its nasal or temporal
// side (the left's nasal side is -X). The left's own rows stand as they are.
TEST_F(DrillRecords, ALeftWithoutRowsIsDrilledWithTheRightsWhereTheirRecordsPutThem)
{
    const QStringList wider(360, QStringLiteral("27.00")); // A 54, the right's 48
    const QStringList tooFew(3, QStringLiteral("27.00"));
    const struct {
        const char *name;
        int reference;
        const char *nOrT;
        QStringList radii;
        int software;
        double x; // the centre X shown and drilled
    } cases[] = {
        {"from the centre", ReferenceCenter, "N", wider, 0, -21},
        {"from the edge", ReferenceShapeEdge, "N", wider, 0, -24},
        {"from the edge, temporal", ReferenceShapeEdge, "T", wider, 0, 24},
        {"from the box side", ReferenceBoxEdge, "N", wider, 0, -24},
        {"from the edge, sent from the centre", ReferenceShapeEdge, "N", wider, 1, -21},
        {"from the edge, no left outline", ReferenceShapeEdge, "N", tooFew, 0, -21},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        app::InstalledEdgerSoftware = c.software;
        VCADrillDataRow right;
        right.Side = QStringLiteral("R");
        right.NorT = QLatin1String(c.nOrT);
        const double sign = right.NorT == QLatin1String("N") ? 1 : -1;
        right.Sets[ReferenceCenter] = {sign * 21, 0.0, 0.0, 0.0};
        right.Sets[ReferenceShapeEdge] = {3.0, 0.0, 0.0, 0.0};
        right.Sets[ReferenceBoxEdge] = {3.0, 0.0, 0.0, 0.0};
        right.HoleDiam = 1.6;
        right.PreferredReferenceMethod = c.reference;
        bool fromRight = false;
        const std::vector<VCADrillDataRow> rows =
            mod_Quarn_NewOMAcode::LeftEyeDrilledRows({}, {right}, c.radii, {}, fromRight);
        EXPECT_TRUE(fromRight);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Side, QStringLiteral("L"));
        EXPECT_EQ(rows[0].NorT, right.NorT);
        EXPECT_NEAR(rows[0].Sets[ReferenceCenter].X.value_or(99), c.x, 1e-9);
        if (c.software == 0) { // the record's own values go out as they are
            EXPECT_EQ(rows[0].Sets[std::size_t(c.reference)],
                      mod_ConvertDrillPoints::AsLeftEyeRow(right).Sets[std::size_t(c.reference)]);
        }
        const std::vector<VCADrillDataRow> own{mod_ConvertDrillPoints::AsLeftEyeRow(right)};
        EXPECT_EQ(mod_Quarn_NewOMAcode::LeftEyeDrilledRows(own, {right}, c.radii, {}, fromRight)[0].Sets, own[0].Sets);
        EXPECT_FALSE(fromRight);
    }
}

// The right's rows changing under a left without rows of its own: the left
// goes on taking them while each hole it had and still has stays where it
// was drilled, holes added or taken away aside; when one would move, the
// left keeps each hole it had where it was drilled, as rows of its own, gets
// each hole added as the right's drills it and loses each taken away.
TEST_F(DrillRecords, ALeftTakingTheRightsKeepsItsHolesWhereTheyWereDrilled)
{
    app::InstalledEdgerSoftware = 0;
    const QStringList wider(360, QStringLiteral("27.00")); // A 54, the right's 48
    const auto hole = [](int reference, double centreX, double diameter = 1.6) {
        VCADrillDataRow right;
        right.Side = QStringLiteral("R");
        right.NorT = QStringLiteral("N");
        right.Sets[ReferenceCenter] = {centreX, 0.0, 0.0, 0.0};
        right.Sets[ReferenceShapeEdge] = {3.0, 0.0, 0.0, 0.0};
        right.Sets[ReferenceBoxEdge] = {3.0, 0.0, 0.0, 0.0};
        right.HoleDiam = diameter;
        right.PreferredReferenceMethod = reference;
        return right;
    };
    const VCADrillDataRow edge = hole(ReferenceShapeEdge, 21); // drilled at -24 on the left
    const VCADrillDataRow centre = hole(ReferenceCenter, 21);  // drilled at -21
    const VCADrillDataRow box = hole(ReferenceBoxEdge, 18);    // drilled at -24
    using Place = std::optional<std::size_t>;
    constexpr Place added = std::nullopt;
    // A row the left keeps: {true, i} the hole before[i] as it was drilled,
    // {false, j} after[j] as it is drilled now.
    using Kept = std::pair<bool, std::size_t>;
    const struct {
        const char *name;
        std::vector<VCADrillDataRow> before, after;
        std::vector<Place> same;
        std::vector<Kept> kept; // empty: the left goes on taking the right's
    } cases[] = {
        {"nothing changed", {edge}, {edge}, {0}, {}},
        {"another width", {edge}, {hole(ReferenceShapeEdge, 21, 2.0)}, {0}, {}},
        {"sent from the centre where it was drilled", {edge}, {hole(ReferenceCenter, 24)}, {0}, {}},
        {"sent from the centre", {edge}, {centre}, {0}, {{true, 0}}},
        {"moved 0.01 mm", {centre}, {hole(ReferenceCenter, 21.01)}, {0}, {{true, 0}}},
        {"one of two moved", {centre, edge}, {centre, centre}, {0, 1}, {{true, 0}, {true, 1}}},
        {"a hole added", {edge}, {edge, centre}, {0, added}, {}},
        {"a hole taken away", {edge, centre}, {centre}, {1}, {}},
        {"the first of two taken away, the second in its place", {centre, edge}, {edge}, {1}, {}},
        {"a hole added, one moved", {edge, box}, {centre, box, edge}, {0, 1, added},
         {{true, 0}, {true, 1}, {false, 2}}},
        {"a hole taken away, another moved", {box, edge, centre}, {box, centre}, {0, 1}, {{true, 0}, {true, 1}}},
        {"every hole taken away", {edge}, {}, {}, {}},
        {"only holes added, the places unknown", {edge}, {centre}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::vector<VCADrillDataRow>> own =
            mod_Quarn_NewOMAcode::LeftRowsKeptFromRight(c.before, c.after, c.same, wider, {});
        ASSERT_EQ(own.has_value(), !c.kept.empty());
        if (!own)
            continue;
        bool fromRight = false;
        const std::vector<VCADrillDataRow> drilled =
            mod_Quarn_NewOMAcode::LeftEyeDrilledRows({}, c.before, wider, {}, fromRight);
        const std::vector<VCADrillDataRow> now =
            mod_Quarn_NewOMAcode::LeftEyeDrilledRows({}, c.after, wider, {}, fromRight);
        ASSERT_EQ(own->size(), c.kept.size());
        for (std::size_t i = 0; i < own->size(); ++i) {
            const auto [wasThere, at] = c.kept[i];
            const VCADrillDataRow &expected = wasThere ? drilled[at] : now[at];
            EXPECT_EQ((*own)[i].Side, QStringLiteral("L"));
            EXPECT_EQ((*own)[i].Sets, expected.Sets) << i;
            EXPECT_EQ((*own)[i].PreferredReferenceMethod,
                      (wasThere ? c.before : c.after)[at].PreferredReferenceMethod);
        }
    }
}

// A rectangle's record starts at its left-top corner in the centre and box
// references, as the centre corners decide; the shape-edge corners keep
// their pairs (a distance belongs to its height), the top one first. A
// right-eye row written for the left eye starts at the left-top corner of
// its negated centre corners, so that the left's record read back as a row
// of its own goes out alike. No row changes.
TEST_F(DrillRecords, ARectangleGoesOutWithItsCornersInOrderAndStaysAsStored)
{
    const struct {
        const char *name;
        DrillCoordinates centre, edge, box;
        short eye;
        const char *records[3]; // centre, shape edge, box edge
    } cases[] = {
        {"in order",
         {20.0, 3.0, 24.0, -1.0},
         {6.0, 3.0, 2.0, -1.0},
         {5.0, 3.0, 1.0, -1.0},
         0,
         {"CR;20.00;3.00;;24.00;-1.00", "ENR;6.00;3.00;;2.00;-1.00", "BNR;5.00;3.00;;1.00;-1.00"}},
        {"both exchanged",
         {24.0, -1.0, 20.0, 3.0},
         {2.0, -1.0, 6.0, 3.0},
         {1.0, -1.0, 5.0, 3.0},
         0,
         {"CR;20.00;3.00;;24.00;-1.00", "ENR;6.00;3.00;;2.00;-1.00", "BNR;5.00;3.00;;1.00;-1.00"}},
        {"X exchanged",
         {24.0, 3.0, 20.0, -1.0},
         {2.0, 3.0, 6.0, -1.0},
         {1.0, 3.0, 5.0, -1.0},
         0,
         {"CR;20.00;3.00;;24.00;-1.00", "ENR;2.00;3.00;;6.00;-1.00", "BNR;5.00;3.00;;1.00;-1.00"}},
        {"Y exchanged",
         {20.0, -1.0, 24.0, 3.0},
         {6.0, -1.0, 2.0, 3.0},
         {5.0, -1.0, 1.0, 3.0},
         0,
         {"CR;20.00;3.00;;24.00;-1.00", "ENR;2.00;3.00;;6.00;-1.00", "BNR;5.00;3.00;;1.00;-1.00"}},
        {"written for the left eye",
         {20.0, -1.0, 24.0, 3.0},
         {6.0, -1.0, 2.0, 3.0},
         {5.0, -1.0, 1.0, 3.0},
         1,
         {"CR;-24.00;3.00;;-20.00;-1.00", "ENR;2.00;3.00;;6.00;-1.00", "BNR;1.00;3.00;;5.00;-1.00"}},
    };
    int frame = 0;
    for (const auto &c : cases) {
        for (int reference = ReferenceCenter; reference <= ReferenceBoxEdge; ++reference) {
            SCOPED_TRACE(std::string(c.name) + " reference " + std::to_string(reference));
            VCADrillDataRow row;
            row.FrameID = ++frame;
            row.Side = QStringLiteral("R");
            row.NorT = QStringLiteral("N");
            row.Sets = {c.centre, c.edge, c.box};
            row.Rectangle = true;
            row.AngleMode = QStringLiteral("0");
            row.PreferredReferenceMethod = reference;
            addDrillRow(row);
            const QList<VCADrillDataRow> stored = drillRowsOf(frame);
            EXPECT_EQ(recordsOf(frame, c.eye), QStringLiteral("DRILLE=") + (c.eye == 0 ? "R;" : "L;") +
                                                   QLatin1String(c.records[reference]) +
                                                   QStringLiteral(";;2;F;;"));
            ASSERT_EQ(drillRowsOf(frame).size(), 1);
            EXPECT_EQ(drillRowsOf(frame).first().Sets, stored.first().Sets);
        }
    }
}

TEST_F(DrillRecords, AnExportedFrameEndsWithItsDrillRecords)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
    rs.addNew();
    rs.setValue(QStringLiteral("UPC"), QStringLiteral("U1"));
    ASSERT_TRUE(rs.update());
    const int frame = rs.value(QStringLiteral("ID")).toInt();
    addRow(frame, {"R", "N", 22.5, 3.25});
    addRow(frame, {"R", "T", -20, 3, false, 0, 0, ReferenceShapeEdge});

    const QString path = database.file(QStringLiteral("out.vca"));
    ASSERT_TRUE(mod_Quarn_DB::WriteOMAFile(path, mod_Quarn_DB::FrameFileExport, QString::number(frame),
                                           mod_Quarn_NewOMAcode::BuildDrillRecords));
    const QByteArray packet = testsupport::readFile(path);
    EXPECT_TRUE(packet.endsWith("\r\n_QVX_SHELF_TOOL=0;0\r\n"
                                "DRILLE=R;CR;22.50;3.25;1.50;;;.00;0;F;;\r\n"
                                "DRILLE=R;ETR;2.00;3.00;1.50;;;.00;0;F;;\r\n"
                                "DRILLE=L;CR;-22.50;3.25;1.50;;;.00;0;F;;\r\n"
                                "DRILLE=L;ETR;2.00;3.00;1.50;;;.00;0;F;;\r\n"))
        << packet.constData();
}
