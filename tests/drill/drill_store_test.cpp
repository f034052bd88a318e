#include "base/app_globals.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "drill/drill_records.h"
#include "drill/drill_row.h"
#include "drill/drill_rows_fixture.h"
#include "drill/drill_store.h"
#include "support/test_database.h"
#include "trace/vca_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using mod_ConvertDrillPoints::CompleteDrillData;
using mod_ConvertDrillPoints::SaveDrillFeatures;
using mod_Quarn_Config::SaveImportedDrillHoles;

namespace
{

// A circle of radius 25 as 400 evenly spaced points.
QString circle()
{
    return QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
}

int addFrame(const QString &rightRadii = circle(), const QString &leftRadii = circle())
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
    rs.addNew();
    rs.setValue(QStringLiteral("R-TraceData"), rightRadii);
    rs.setValue(QStringLiteral("L-TraceData"), leftRadii);
    rs.setValue(QStringLiteral("R-A"), 50.0);
    rs.setValue(QStringLiteral("L-A"), 50.0);
    EXPECT_TRUE(rs.update());
    return rs.value(QStringLiteral("ID")).toInt();
}

VCADrillDataRow drillRow(int frameId, const char *side, const char *nOrT, int reference, DrillCoordinates set)
{
    VCADrillDataRow row;
    row.FrameID = frameId;
    row.Side = QLatin1String(side);
    row.NorT = QLatin1String(nOrT);
    row.Sets[static_cast<std::size_t>(reference)] = set;
    row.HoleDiam = 1.6;
    row.HoleDepth = 0;
    row.AngleMode = QStringLiteral("0");
    row.PreferredReferenceMethod = reference;
    return row;
}

DrillCoordinates set(double x, double y, double endX, double endY)
{
    return {x, y, endX, endY};
}

// Any failure of the engine while it inserts a row with this diameter.
void refuseDiameter(double diameter)
{
    ASSERT_GE(db::Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VCADrillData WHEN "
                                         "NEW.[Hole Diam] = %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                              .arg(diameter)),
              0);
}

QStringList records(std::initializer_list<const char *> lines)
{
    QStringList out{QString()};
    for (const char *line : lines)
        out.append(QLatin1String(line));
    return out;
}

void importPacket(int frameId, const QByteArray &packet)
{
    clsVCATrace trace;
    trace.ProcessTrace(packet);
    for (int eye : {0, 1}) {
        QStringList center, box, edge;
        trace.GetDrilleData(center, box, edge, eye);
        EXPECT_TRUE(SaveImportedDrillHoles(frameId, center, box, edge, eye));
    }
}

QString recordsOf(int frameId, short side)
{
    QString label = QStringLiteral("DRILLE=");
    bool preferred = true;
    return mod_Quarn_NewOMAcode::BuildDrillRecords(label, side, frameId, 0, preferred);
}

class DrillStore : public ::testing::Test
{
protected:
    void TearDown() override
    {
        app::resetToDefaults();
        modTranslate::Unload();
    }
    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
};

} // namespace

TEST_F(DrillStore, APacketImportedCompletedAndWrittenBack)
{
    const char *right[] = {"DRILLE=R;CR;22.50;3.25;1.60;;;.00;0;F;;",
                           "DRILLE=R;ETR;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.00;-2.50"};
    const char *left[] = {"DRILLE=L;BNR;2.00;4.00;;5.00;1.00;.00;2;F;;"};
    const QByteArray packet =
        QByteArray("HBOX=50;50\r\n") + right[0] + "\r\n" + right[1] + "\r\n" + left[0] + "\r\n";
    const int frame = addFrame();
    const int other = addFrame();
    addDrillRow(drillRow(frame, "R", "N", ReferenceCenter, set(1, 1, 0, 0))); // replaced
    addDrillRow(drillRow(other, "R", "N", ReferenceCenter, set(1, 1, 0, 0)));

    // Unequal counts: every record is a row of its own reference.
    importPacket(frame, packet);
    QList<VCADrillDataRow> rows = drillRowsOf(frame);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].Side, QStringLiteral("R"));
    EXPECT_EQ(rows[0].NorT, QStringLiteral("N"));
    EXPECT_EQ(rows[0].Sets[ReferenceCenter], set(22.5, 3.25, 0, 0));
    EXPECT_FALSE(rows[0].Sets[ReferenceShapeEdge].X);
    EXPECT_EQ(rows[0].PreferredReferenceMethod, 0);
    EXPECT_EQ(rows[0].Notes, QStringLiteral("Imported from an Tavix edger"));
    EXPECT_EQ(rows[1].NorT, QStringLiteral("T"));
    EXPECT_EQ(rows[1].Sets[ReferenceShapeEdge], set(3, 1.5, 6, 1.5));
    EXPECT_EQ(rows[1].AngleMode, QStringLiteral("1"));
    EXPECT_EQ(rows[1].HoleVertAngle, -2.5);
    EXPECT_EQ(rows[2].Side, QStringLiteral("L"));
    EXPECT_TRUE(rows[2].Rectangle);
    EXPECT_EQ(rows[2].AngleMode, QStringLiteral("0"));
    EXPECT_EQ(rows[2].PreferredReferenceMethod, 2);
    EXPECT_EQ(drillRowsOf(other).size(), 1);

    EXPECT_TRUE(CompleteDrillData(frame));
    rows = drillRowsOf(frame);
    // Centre (22.5, 3.25) on the circle of radius 25, A = 50.
    EXPECT_EQ(rows[0].Sets[ReferenceBoxEdge], set(2.5, 3.25, 0, 0));
    EXPECT_NEAR(*rows[0].Sets[ReferenceShapeEdge].X, 2.29, 0.01);
    EXPECT_EQ(rows[0].Sets[ReferenceCenter], set(22.5, 3.25, 0, 0)); // the source is kept
    // Temporal shape edge of the right eye: negative X.
    EXPECT_LT(*rows[1].Sets[ReferenceCenter].X, -18);
    EXPECT_EQ(rows[1].Sets[ReferenceShapeEdge], set(3, 1.5, 6, 1.5));
    // Nasal box edge of the left eye: negative X; the rectangle's centre corners.
    EXPECT_EQ(rows[2].Sets[ReferenceCenter], set(-23, 4, -20, 1));

    // Each record comes back as it was read, in the reference the row prefers.
    EXPECT_EQ(recordsOf(frame, 0),
              QLatin1String(right[0]) + QStringLiteral("\r\n") + QLatin1String(right[1]));
    EXPECT_EQ(recordsOf(frame, 1), QLatin1String(left[0]));
}

// A left eye without rows of its own goes out as the right's mirrored; read
// back as rows of its own, its holes keep their letters and their order, the
// one on the centre line too.
TEST_F(DrillStore, ALeftEyeMirroredFromTheRightReadsBackInItsOrder)
{
    const int frame = addFrame();
    importPacket(frame, "DRILLE=R;CR;.00;3.25;1.60;;;.00;0;F;;\r\n"
                        "DRILLE=R;CR;20.00;3.25;1.60;;;.00;0;F;;\r\n"
                        "DRILLE=R;CR;-20.00;3.25;1.60;;;.00;0;F;;\r\n");
    const QString left = recordsOf(frame, 1);
    ASSERT_TRUE(left.startsWith(QLatin1String("DRILLE=L;CR;.00;"))) << left.toStdString();

    const int again = addFrame();
    importPacket(again, (recordsOf(frame, 0) + QStringLiteral("\r\n") + left).toLatin1());
    EXPECT_EQ(recordsOf(again, 1), left);
    QList<QString> letters;
    for (const VCADrillDataRow &row : drillRowsOf(again))
        letters << row.Side + row.NorT;
    EXPECT_EQ(letters, (QList<QString>{"RN", "RN", "RT", "LN", "LN", "LT"}));
}

// A record's values are stored as the record written back holds them, so
// that its import gives the same record again.
TEST_F(DrillStore, HoleValuesAreStoredAsTheirRecordsWriteThem)
{
    const struct {
        const char *name, *record, *written;
    } cases[] = {
        {"fractions of a hundredth", "DRILLE=R;CR;20.004;3.257;1.604;;;.006;0;F;;",
         "DRILLE=R;CR;20.00;3.26;1.60;;;.01;0;F;;"},
        {"an end below half a hundredth", "DRILLE=R;CR;-20.00;3.25;1.60;;-0.004;.00;0;F;;",
         "DRILLE=R;CR;-20.00;3.25;1.60;;;.00;0;F;;"},
        {"a diameter below half a hundredth", "DRILLE=R;CR;20.00;3.25;0.004;;;.00;0;F;;",
         "DRILLE=R;CR;20.00;3.25;;;;.00;0;F;;"},
        {"angles rounded onto 0 from below", "DRILLE=R;ETR;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.004;-0.003",
         "DRILLE=R;ETR;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.00;.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int frame = addFrame();
        importPacket(frame, QByteArray(c.record) + "\r\n");
        EXPECT_EQ(recordsOf(frame, 0), QLatin1String(c.written));
        const int again = addFrame();
        importPacket(again, QByteArray(c.written) + "\r\n");
        EXPECT_EQ(recordsOf(again, 0), QLatin1String(c.written));
        const QList<VCADrillDataRow> rows = drillRowsOf(frame);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_FALSE(std::signbit(rows[0].Sets[ReferenceCenter].EndY.value_or(0)));
        EXPECT_FALSE(std::signbit(rows[0].HoleVertAngle.value_or(0)));
    }
}

// Both eyes' records, imported and completed again, go out as they came.
TEST_F(DrillStore, RecordsComeBackFromTheirImportAsTheyWent)
{
    const struct {
        const char *name;
        bool outline;
        const char *packet;
    } cases[] = {
        // The shape-edge and box-edge records of one hole make one row, sent
        // as a centre record, which is read before edge records.
        {"a hole in two references beside an edge record", true,
         "DRILLE=R;ENR;3.00;1.50;1.40;;;.00;0;F;;\r\nDRILLE=R;EBNR;5.00;.00;1.60;;;.00;0;F;;\r\n"},
        // Temporal on the right (its left end), nasal on the left as the right's.
        {"a slot across the centre line beside an edge record", true,
         "DRILLE=R;CR;20.00;3.25;1.60;-3.00;3.25;.00;0;F;;\r\nDRILLE=R;ENR;3.00;1.50;1.40;;;.00;0;F;;\r\n"},
        // Nasal: the record starts at its left corner, outline or not.
        {"a rectangle without an outline after an edge record", false,
         "DRILLE=L;ENR;20.00;3.25;1.60;;;.00;0;F;;\r\nDRILLE=L;CR;20.00;3.25;;;;.00;2;F;;\r\n"},
        // Its records place it nowhere: it goes out as a centre record at 0, 0.
        {"a hole in two references at 0, 0", true, "DRILLE=R;EBTR;.00;.00;;;;.00;0;F;;\r\n"},
        // Two holes at one place, of other sizes: two rows, sent in two
        // references, which read back as two again.
        {"a hole in two references beside another size at its place", true,
         "DRILLE=R;EBNR;20.00;.00;;;;.00;0;A;;\r\nDRILLE=R;BNR;20.00;.00;1.60;;;.00;0;F;;\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto imported = [&c](const QByteArray &packet) {
            const int frame = c.outline ? addFrame() : addFrame(QString(), QString());
            importPacket(frame, packet);
            EXPECT_TRUE(CompleteDrillData(frame));
            return QStringList{recordsOf(frame, 0), recordsOf(frame, 1)};
        };
        const QStringList sent = imported(c.packet);
        EXPECT_EQ(imported((sent.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1()), sent);
    }
}

TEST_F(DrillStore, EqualCountsMakeCombinedRows)
{
    const int frame = addFrame();
    const QStringList centers =
        records({"DRILLE=R;CR;-5;1;;;;1.5;0;F;;", "DRILLE=L;CR;0;2;2.5;;;;2.00;A;;?"});
    // The same two holes in each reference, on the circle of radius 25 with A = 50.
    const QStringList edges = records({"DRILLE=R;ETR;19.98;1;1.1;;;;0;A;3;4", "DRILLE=R;ENTR;5;2"});
    const QStringList boxes =
        records({"DRILLE=R;BTR;20;1;1.2;;;;0;F;;", "DRILLE=R;BNR;25;2;1.3;25;0;;0;F;;"});
    EXPECT_TRUE(SaveImportedDrillHoles(frame, centers, boxes, edges, 0));
    const QList<VCADrillDataRow> rows = drillRowsOf(frame);
    ASSERT_EQ(rows.size(), 2);
    // The centre record is written last: its letter, diameter (none: 0) and angle mode.
    EXPECT_EQ(rows[0].Side, QStringLiteral("R"));
    EXPECT_EQ(rows[0].NorT, QStringLiteral("T"));
    EXPECT_EQ(rows[0].HoleDiam, 0.0);
    EXPECT_EQ(rows[0].HoleDepth, 1.5);
    EXPECT_EQ(rows[0].AngleMode, QStringLiteral("0"));
    EXPECT_EQ(rows[0].Sets[ReferenceCenter], set(-5, 1, 0, 0));
    EXPECT_EQ(rows[0].Sets[ReferenceShapeEdge], set(19.98, 1, 0, 0));
    EXPECT_EQ(rows[0].Sets[ReferenceBoxEdge], set(20, 1, 0, 0));
    EXPECT_EQ(rows[0].Notes, QStringLiteral("Imported from FRAMES Drilling Points"));
    EXPECT_FALSE(rows[0].PreferredReferenceMethod);
    // Side from the record itself; X = 0 on the left is nasal, as its box record
    // says; "2.00" is a rectangle; the short edge record adds nothing.
    EXPECT_EQ(rows[1].Side, QStringLiteral("L"));
    EXPECT_EQ(rows[1].NorT, QStringLiteral("N"));
    EXPECT_TRUE(rows[1].Rectangle);
    EXPECT_EQ(rows[1].AngleMode, QStringLiteral("1"));
    EXPECT_EQ(rows[1].HoleVertAngle, 0.0);
    EXPECT_FALSE(rows[1].Sets[ReferenceShapeEdge].X);
    EXPECT_EQ(rows[1].Sets[ReferenceBoxEdge], set(25, 2, 25, 0));
}

TEST_F(DrillStore, RecordsAreGroupedByTheHoleTheyDescribe)
{
    const int frame = addFrame();
    struct Case {
        const char *name;
        QStringList centers, edges, boxes;
        int rows;
        std::vector<int> references; // the sets of each row, one digit per reference
    } cases[] = {
        // Three holes, one record each in a different reference: three rows.
        {"one each", records({"DRILLE=R;CR;20.00;3.00;1.6;;;;0;F;;"}),
         records({"DRILLE=R;ETR;6.68;-4.00;1.6;;;;0;F;;"}), records({"DRILLE=R;BNR;10.00;-8.00;1.6;;;;0;F;;"}), 3,
         {0, 1, 2}},
        // One hole in all three references and one more centre hole: two rows.
        {"one hole thrice", records({"DRILLE=R;CR;-5;1;1.6;;;;0;F;;", "DRILLE=R;CR;15;-2;1.6;;;;0;F;;"}),
         records({"DRILLE=R;ETR;19.98;1;1.6;;;;0;F;;"}), records({"DRILLE=R;BTR;20;1;1.6;;;;0;F;;"}), 2, {12, 0}},
        // The same holes listed in another order: still matched by place.
        {"other order", records({"DRILLE=R;CR;-5;1;1.6;;;;0;F;;", "DRILLE=R;CR;15;-2;1.6;;;;0;F;;"}),
         records({"DRILLE=R;ENR;9.92;-2;1.6;;;;0;F;;", "DRILLE=R;ETR;19.98;1;1.6;;;;0;F;;"}),
         records({"DRILLE=R;BNR;10;-2;1.6;;;;0;F;;", "DRILLE=R;BTR;20;1;1.6;;;;0;F;;"}), 2, {12, 12}},
        // Records at one place that give the hole other values are two holes:
        // one row would keep only one record's.
        {"one place, other values",
         records({"DRILLE=R;CR;-5;1;;;;;0;F;;", "DRILLE=R;CR;15;-2;1.6;;;1;0;F;;"}),
         records({"DRILLE=R;ETR;19.98;1;1.6;;;;0;F;;"}),
         records({"DRILLE=R;BTR;20;1;1.6;;;;0;F;;", "DRILLE=R;BNR;10;-2;1.6;;;;0;F;;"}), 4, {0, 0, 12, 2}},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(SaveImportedDrillHoles(frame, c.centers, c.boxes, c.edges, 0)) << c.name;
        const QList<VCADrillDataRow> rows = drillRowsOf(frame);
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        for (int i = 0; i < c.rows; ++i) {
            int sets = 0;
            for (int reference : {0, 1, 2})
                if (rows[i].Sets[static_cast<std::size_t>(reference)].X)
                    sets = sets * 10 + reference;
            EXPECT_EQ(sets, c.references[static_cast<std::size_t>(i)]) << c.name << " row " << i;
        }
    }
}

TEST_F(DrillStore, HolesInEveryPreferredReferenceComeBackFromTheirPacket)
{
    const int frame = addFrame();
    for (const char *side : {"R", "L"}) {
        addDrillRow(drillRow(frame, side, "N", ReferenceCenter, set(20, 3, 0, 0)));
        addDrillRow(drillRow(frame, side, "N", ReferenceBoxEdge, set(10, -8, 0, 0)));
        addDrillRow(drillRow(frame, side, "T", ReferenceShapeEdge, set(6.68, -4, 0, 0)));
    }
    ASSERT_TRUE(CompleteDrillData(frame));
    const QByteArray packet = (recordsOf(frame, 0) + QStringLiteral("\r\n") + recordsOf(frame, 1)).toLatin1();

    const int other = addFrame();
    importPacket(other, packet);
    ASSERT_TRUE(CompleteDrillData(other));
    const QList<VCADrillDataRow> before = drillRowsOf(frame), after = drillRowsOf(other);
    ASSERT_EQ(after.size(), before.size());
    // Every hole once, in any order, at its place.
    for (const VCADrillDataRow &was : before) {
        const DrillCoordinates &a = was.Sets[ReferenceCenter];
        const auto same = std::count_if(after.begin(), after.end(), [&](const VCADrillDataRow &is) {
            const DrillCoordinates &b = is.Sets[ReferenceCenter];
            return is.Side == was.Side && std::fabs(*a.X - b.X.value_or(99)) <= 0.01 &&
                   std::fabs(*a.Y - b.Y.value_or(99)) <= 0.01;
        });
        EXPECT_EQ(same, 1) << was.Side.toStdString() << " " << *a.X << ", " << *a.Y;
    }
}

TEST_F(DrillStore, SingleReferenceRowsAndTheirNotes)
{
    testsupport::writeFile(database.file(QStringLiteral("english.csv")),
                           "Imported from an Tavix edger,From the edger\r\n");
    modTranslate::LoadTranslations();
    const int frame = addFrame();
    addDrillRow(drillRow(frame, "L", "N", ReferenceCenter, set(1, 1, 0, 0)));
    const QStringList centers = records({"DRILLE=L;CR;-5;1;1;;;;0;F;;", "DRILLE=L;CR;1;2;1;;;;0;F;;"});
    const QStringList edges = records({"DRILLE=L;ER;4;1;1;;;;0;F;;", "DRILLE=L;ER;4;1;1;;;;0;F"});
    EXPECT_TRUE(SaveImportedDrillHoles(frame, centers, {}, edges, 1));
    const QList<VCADrillDataRow> rows = drillRowsOf(frame);
    ASSERT_EQ(rows.size(), 3); // the eleven-field record is dropped
    EXPECT_EQ(rows[0].NorT, QStringLiteral("N"));
    EXPECT_EQ(rows[1].NorT, QStringLiteral("T"));
    EXPECT_EQ(rows[2].NorT, QString()); // neither letter in the reference field
    EXPECT_EQ(rows[2].PreferredReferenceMethod, 1);
    EXPECT_EQ(rows[2].Notes, QStringLiteral("From the edger"));

    // Empty lists leave the eye without rows.
    EXPECT_TRUE(SaveImportedDrillHoles(frame, {}, {}, {}, 1));
    EXPECT_TRUE(drillRowsOf(frame).isEmpty());
}

TEST_F(DrillStore, AFailedReplaceKeepsTheOldRows)
{
    const int frame = addFrame();
    addDrillRow(drillRow(frame, "R", "N", ReferenceCenter, set(1, 1, 0, 0)));
    addDrillRow(drillRow(frame, "L", "N", ReferenceCenter, set(-1, 1, 0, 0)));
    const QList<VCADrillDataRow> before = drillRowsOf(frame);
    refuseDiameter(9.5);

    const QStringList centers = records({"DRILLE=R;CR;5;1;1;;;;0;F;;", "DRILLE=R;CR;6;1;9.5;;;;0;F;;"});
    EXPECT_FALSE(SaveImportedDrillHoles(frame, centers, {}, {}, 0));

    app::EyeEditMode = 3;
    DrillFeature feature;
    feature.Diameter = 1;
    QVector<DrillFeature> center{{}, feature, feature}, edge{{}, {}, {}}, box{{}, {}, {}};
    center[2].Diameter = 9.5;
    EXPECT_FALSE(SaveDrillFeatures(QString::number(frame), center, edge, box));

    const QList<VCADrillDataRow> after = drillRowsOf(frame);
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].ID, before[i].ID);
}

// A frame row deleted (its drill rows left behind, as the list's delete leaves
// them): no road writes or removes a drill row under its ID.
TEST_F(DrillStore, NothingIsWrittenUnderTheIdOfADeletedFrame)
{
    using mod_ConvertDrillPoints::DrillRowsWrite;
    const int frame = addFrame();
    addDrillRow(drillRow(frame, "R", "N", ReferenceCenter, set(1, 1, 0, 0)));
    ASSERT_EQ(db::Execute(QStringLiteral("delete from [FrameInventory] where [ID] = ?"), {frame}), 1);
    const QList<VCADrillDataRow> before = drillRowsOf(frame);
    const VCADrillDataRow row = drillRow(frame, "R", "N", ReferenceCenter, set(5, 1, 0, 0));
    for (const bool keepStored : {false, true})
        EXPECT_EQ(mod_ConvertDrillPoints::StoreDrillRows(frame, QStringLiteral("R"), {row}, keepStored),
                  DrillRowsWrite::FrameGone);
    EXPECT_EQ(mod_ConvertDrillPoints::StoreDrillRows(frame, QString(), {}, false), DrillRowsWrite::FrameGone);
    EXPECT_FALSE(SaveImportedDrillHoles(frame, records({"DRILLE=R;CR;5;1;1;;;;0;F;;"}), {}, {}, 0));
    app::EyeEditMode = 0;
    DrillFeature feature;
    feature.Diameter = 1;
    QVector<DrillFeature> center{{}, feature}, edge{{}, feature}, box{{}, feature};
    EXPECT_FALSE(SaveDrillFeatures(QString::number(frame), center, edge, box));

    const QList<VCADrillDataRow> after = drillRowsOf(frame);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0].ID, before[0].ID);
    EXPECT_EQ(mod_ConvertDrillPoints::StoreDrillRows(addFrame(), QStringLiteral("R"), {row}, false),
              DrillRowsWrite::Stored);
}

TEST_F(DrillStore, AColumnTheFileLacksIsSkipped)
{
    // A file not yet upgraded: the rows are stored without that column.
    ASSERT_GE(db::Execute(QStringLiteral("ALTER TABLE VCADrillData DROP COLUMN \"Extra Hole Data\"")), 0);
    const int frame = addFrame();
    EXPECT_TRUE(SaveImportedDrillHoles(frame, records({"DRILLE=R;CR;5;1;1;;;;0;F;;"}), {}, {}, 0));
    app::EyeEditMode = 1;
    QVector<DrillFeature> center{{}, {}}, edge{{}, {}}, box{{}, {}};
    center[1].StartX = -4;
    EXPECT_TRUE(SaveDrillFeatures(QString::number(frame), center, edge, box));
    const QList<VCADrillDataRow> rows = drillRowsOf(frame);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Sets[ReferenceCenter].X, 5.0);
    EXPECT_EQ(rows[1].Sets[ReferenceCenter].X, -4.0);
}

TEST_F(DrillStore, CompletingReferenceSets)
{
    const int frame = addFrame(circle(), QStringLiteral("25"));
    // The left eye has no usable outline: its row is skipped, later rows still completed.
    const int left = addDrillRow(drillRow(frame, "L", "N", ReferenceCenter, set(-10, 0, 0, 0)));
    const int boxOnly = addDrillRow(drillRow(frame, "r", "T", ReferenceBoxEdge, set(5, 0, 0, 0)));
    VCADrillDataRow all = drillRow(frame, "R", "T", ReferenceCenter, set(10, 0, 0, 0));
    all.Sets[ReferenceShapeEdge] = set(99, 0, 0, 0);
    all.Sets[ReferenceBoxEdge] = set(99, 0, 0, 0);
    const int allSets = addDrillRow(all);
    VCADrillDataRow edgeOnly = drillRow(frame, "R", "N", ReferenceShapeEdge, set(15, 0, 0, 0));
    const int edgeSet = addDrillRow(edgeOnly);
    const int empty = addDrillRow(drillRow(frame, "R", "N", ReferenceCenter, set(0, 0, 0, 0)));
    VCADrillDataRow slot = drillRow(frame, "R", "N", ReferenceCenter, set(5.004, 1, -5, 2));
    const int slotRow = addDrillRow(slot);

    EXPECT_TRUE(CompleteDrillData(frame));
    QHash<int, VCADrillDataRow> rows;
    for (const VCADrillDataRow &row : drillRowsOf(frame))
        rows.insert(row.ID, row);

    EXPECT_EQ(rows[left].Sets[ReferenceBoxEdge], DrillCoordinates{});
    EXPECT_EQ(rows[boxOnly].Sets[ReferenceCenter], set(-20, 0, 0, 0));
    EXPECT_EQ(rows[boxOnly].Sets[ReferenceShapeEdge], set(5, 0, 0, 0));
    EXPECT_EQ(rows[allSets].NorT, QStringLiteral("N"));
    EXPECT_EQ(rows[allSets].Sets[ReferenceShapeEdge], set(15, 0, 0, 0));
    EXPECT_EQ(rows[allSets].Sets[ReferenceBoxEdge], set(15, 0, 0, 0));
    EXPECT_EQ(rows[edgeSet].Sets[ReferenceCenter], set(10, 0, 0, 0));
    EXPECT_EQ(rows[edgeSet].Sets[ReferenceBoxEdge], set(15, 0, 0, 0));
    EXPECT_EQ(rows[empty].Sets[ReferenceShapeEdge], DrillCoordinates{});
    // The slot keeps its centre columns; the derived sets start at its left end,
    // and its right end, past the centre line, lies beyond half the box.
    EXPECT_EQ(rows[slotRow].Sets[ReferenceCenter], set(5.004, 1, -5, 2));
    EXPECT_EQ(rows[slotRow].Sets[ReferenceBoxEdge], set(20, 2, 30, 1));
    EXPECT_EQ(rows[slotRow].NorT, QStringLiteral("T"));

    // Nothing to complete: no frame row, no drill rows, no ID.
    const int orphan = addDrillRow(drillRow(9999, "R", "N", ReferenceCenter, set(1, 0, 0, 0)));
    EXPECT_TRUE(CompleteDrillData(9999));
    EXPECT_TRUE(CompleteDrillData(addFrame()));
    EXPECT_TRUE(CompleteDrillData(0));
    EXPECT_EQ(drillRowsOf(9999).first().ID, orphan);
    EXPECT_FALSE(drillRowsOf(9999).first().Sets[ReferenceBoxEdge].X);

    // A row that cannot be written leaves every row as it was.
    db::Execute(QStringLiteral("update [VCADrillData] set [Box Edge X] = 6 where [ID] = ?"), {boxOnly});
    db::Execute(QStringLiteral("update [VCADrillData] set [Hole X] = 7 where [ID] = ?"), {allSets});
    ASSERT_GE(db::Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON VCADrillData WHEN "
                                         "NEW.[ID] = %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                              .arg(allSets)),
              0);
    EXPECT_FALSE(CompleteDrillData(frame));
    for (const VCADrillDataRow &row : drillRowsOf(frame))
        rows.insert(row.ID, row);
    EXPECT_EQ(rows[boxOnly].Sets[ReferenceCenter], set(-20, 0, 0, 0));
    EXPECT_EQ(rows[allSets].Sets[ReferenceBoxEdge], set(15, 0, 0, 0));
}

TEST_F(DrillStore, SavingTheEditorsFeatures)
{
    const int frame = addFrame();
    const QString id = QString::number(frame);
    const int keptLeft = addDrillRow(drillRow(frame, "L", "N", ReferenceCenter, set(-1, 1, 0, 0)));
    addDrillRow(drillRow(frame, "R", "N", ReferenceCenter, set(1, 1, 0, 0)));

    DrillFeature slot;
    slot.StartX = 15;
    slot.StartY = 2;
    slot.EndX = 12.5;
    slot.EndY = 1;
    slot.Diameter = 1.2;
    slot.AngleMode = 2;
    slot.NorT = QStringLiteral("N");
    slot.PreferredReferenceMethod = ReferenceBoxEdge;
    DrillFeature edgeSlot = slot, boxSlot = slot;
    edgeSlot.StartX = 10;
    edgeSlot.EndX = 12.5;
    boxSlot.StartX = 10;
    boxSlot.EndX = 12.5;
    QVector<DrillFeature> center{{}, slot}, edge{{}, edgeSlot}, box{{}, boxSlot};

    // Right eye only: its ends are put in order in the caller's arrays.
    app::EyeEditMode = 0;
    EXPECT_TRUE(SaveDrillFeatures(id, center, edge, box));
    EXPECT_EQ(center[1].StartX, 12.5);
    EXPECT_EQ(edge[1].StartX, 12.5);
    QList<VCADrillDataRow> rows = drillRowsOf(frame);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].ID, keptLeft);
    EXPECT_EQ(rows[1].Side, QStringLiteral("R"));
    EXPECT_EQ(rows[1].Sets[ReferenceCenter], set(12.5, 1, 15, 2));
    EXPECT_EQ(rows[1].Sets[ReferenceBoxEdge], set(12.5, 1, 10, 2));
    EXPECT_EQ(rows[1].AngleMode, QStringLiteral("2"));
    EXPECT_EQ(rows[1].PreferredReferenceMethod, 2);
    EXPECT_EQ(rows[1].Notes, QStringLiteral("Edited via Shape Editor"));

    // Both eyes: 2n rows, each right row followed by its mirror image.
    app::EyeEditMode = 3;
    center.append(slot);
    edge.append(edgeSlot);
    EXPECT_TRUE(SaveDrillFeatures(id, center, edge, box)); // the box array is short
    rows = drillRowsOf(frame);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[1].Side, QStringLiteral("L"));
    EXPECT_EQ(rows[1].Sets[ReferenceCenter], set(-12.5, 1, -15, 2));
    EXPECT_EQ(rows[1].Sets[ReferenceBoxEdge], rows[0].Sets[ReferenceBoxEdge]);
    EXPECT_EQ(rows[1].NorT, rows[0].NorT);
    EXPECT_EQ(rows[2].Sets[ReferenceCenter], set(15, 2, 12.5, 1)); // not put in order
    EXPECT_EQ(rows[3].Sets[ReferenceBoxEdge], DrillCoordinates{});

    // Left eye only, with no features: its rows are cleared.
    app::EyeEditMode = 1;
    QVector<DrillFeature> none;
    EXPECT_TRUE(SaveDrillFeatures(id, none, none, none));
    rows = drillRowsOf(frame);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Side, QStringLiteral("R"));

    // Another mode, or an ID that is no number, changes nothing.
    app::EyeEditMode = 2;
    EXPECT_TRUE(SaveDrillFeatures(id, none, none, none));
    app::EyeEditMode = 3;
    EXPECT_FALSE(SaveDrillFeatures(id + QStringLiteral(" or 1=1"), none, none, none));
    EXPECT_EQ(drillRowsOf(frame).size(), 2);
}
