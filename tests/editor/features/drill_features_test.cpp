/*
 * Tests loading a record's drill features from the VCADrillData table into the editor state, plus
 * helpers for trace text, list insertion and rounding. The loading fixture opens a test database,
 * adds a frame and sets app::CurrentRecordId to that frame's ID. store() writes a row through
 * WriteDrillRow. load() sets DrillFeaturesNotLoaded before LoadDrillFeatures, so a successful load
 * shows up as the flag clearing. Loaded features are appended after element 0 of the three lists,
 * which stay the same length. The eye edit mode, unsaved record changes and the installed edger
 * software decide which rows come in and in what form.
 */
#include "editor/features/drill_features.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "drill/drill_row.h"
#include "platform/prompt.h"
#include "support/editor_state_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace
{

// The shape-edge set gets X 2 and the box-edge set X 3, each with the centre's Y, so a test can
// tell which list received which set. All ends start at zero, the angle mode is "0" and the
// preferred method is 1.
VCADrillDataRow row(const char *side, DrillCoordinates centre, double diameter = 1.6, bool rectangle = false)
{
    VCADrillDataRow r;
    r.FrameID = 0;
    r.Side = QLatin1String(side);
    r.NorT = QStringLiteral("N");
    r.Sets[ReferenceCenter] = centre;
    r.Sets[ReferenceShapeEdge] = {2.0, centre.Y, 0.0, 0.0};
    r.Sets[ReferenceBoxEdge] = {3.0, centre.Y, 0.0, 0.0};
    r.HoleDiam = diameter;
    r.Rectangle = rectangle;
    r.AngleMode = QStringLiteral("0");
    r.PreferredReferenceMethod = 1;
    return r;
}

class DrillLoading : public EditorStateTest
{
protected:
    // The frame's ID, as text, becomes the current record ID that the load parses to pick its
    // rows.
    void SetUp() override
    {
        EditorStateTest::SetUp();
        ASSERT_TRUE(database.isOpen());
        frame = int(testsupport::addFrame({{QStringLiteral("R-A"), 50.0}}));
        app::CurrentRecordId = QString::number(frame);
    }
    // Translation tables are unloaded before the base teardown, so the next test starts without
    // them.
    void TearDown() override
    {
        modTranslate::Unload();
        EditorStateTest::TearDown();
    }
    // A select for ID -1 opens an empty recordset to add the new row to. FrameID is overwritten so
    // the row belongs to the fixture's frame.
    void store(VCADrillDataRow r)
    {
        r.FrameID = frame;
        db::Recordset rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1")));
        rs.addNew();
        ASSERT_TRUE(mod_ConvertDrillPoints::WriteDrillRow(rs, r));
        ASSERT_TRUE(rs.update());
    }
    // The flag is set before the call so that a successful load can be seen in its clearing.
    void load()
    {
        state.DrillFeaturesNotLoaded = true;
        LoadDrillFeatures(state, host);
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    int frame = 0;
};

// With no rows, each list keeps only element 0 and the flag still clears.
TEST_F(DrillLoading, NoRowsLeavesElementZeroAlone)
{
    load();
    EXPECT_EQ(state.CentreDrills.size(), 1);
    EXPECT_EQ(state.EdgeDrills.size(), 1);
    EXPECT_EQ(state.BoxDrills.size(), 1);
    EXPECT_FALSE(state.DrillFeaturesNotLoaded);
}

// Eye edit modes 0 and 3 load the two right-eye rows in stored order, giving starts 1 and 2. Mode
// 1 loads only the left row at -5. The edge and box lists always match the centre list's length.
TEST_F(DrillLoading, TheEditedEyeChoosesTheSide)
{
    store(row("R", {1.0, 1.0, 0.0, 0.0}));
    store(row("L", {-5.0, 1.0, 0.0, 0.0}));
    store(row("R", {2.0, 1.0, 0.0, 0.0}));
    for (auto [mode, starts] : {std::pair{0, std::vector<double>{1, 2}}, std::pair{3, std::vector<double>{1, 2}},
                                std::pair{1, std::vector<double>{-5}}}) {
        app::EyeEditMode = mode;
        load();
        std::vector<double> got;
        for (int i = 1; i < state.CentreDrills.size(); ++i)
            got.push_back(state.CentreDrills[i].StartX);
        EXPECT_EQ(got, starts) << "mode " << mode;
        EXPECT_EQ(state.EdgeDrills.size(), state.CentreDrills.size());
        EXPECT_EQ(state.BoxDrills.size(), state.CentreDrills.size());
    }
}

// A left eye without rows of its own is drilled with the right's, mirrored:
// Left Only loads those, in every reference as the packet sends them.
TEST_F(DrillLoading, ALeftEyeWithoutRowsLoadsTheRightsMirrored)
{
    // With only a right row, mode 1 mirrors the centre X values (start 1 becomes -1, end 3 becomes
    // -3) but not Y, nor the edge and box sets, which keep X 2 and 3. DrillsFromRightEye is true
    // only in mode 1.
    store(row("R", {1.0, 2.0, 3.0, 4.0}));
    for (const int mode : {1, 0, 3}) {
        SCOPED_TRACE(mode);
        app::EyeEditMode = mode;
        load();
        ASSERT_EQ(state.CentreDrills.size(), 2);
        const DrillFeature &centre = state.CentreDrills[1];
        EXPECT_EQ(centre.StartX, mode == 1 ? -1.0 : 1.0);
        EXPECT_EQ(centre.EndX, mode == 1 ? -3.0 : 3.0);
        EXPECT_EQ(centre.StartY, 2.0);
        EXPECT_EQ(state.EdgeDrills[1].StartX, 2.0);
        EXPECT_EQ(state.BoxDrills[1].StartX, 3.0);
        EXPECT_EQ(state.DrillsFromRightEye, mode == 1);
        EXPECT_FALSE(state.DrillFeaturesNotLoaded);
    }
    // Once the left eye has its own row, mode 1 loads that row unmirrored and clears
    // DrillsFromRightEye.
    store(row("L", {-5.0, 1.0, 0.0, 0.0}));
    app::EyeEditMode = 1;
    load();
    ASSERT_EQ(state.CentreDrills.size(), 2);
    EXPECT_EQ(state.CentreDrills[1].StartX, -5.0);
    EXPECT_FALSE(state.DrillsFromRightEye);
}

// A round hole with both ends zero gets its centre end set to its start, (4, 5), while the edge
// and box ends stay 0, 0. A single zero end, as in row 2, is kept as it is.
TEST_F(DrillLoading, EndsDiametersAndModes)
{
    store(row("R", {4.0, 5.0, 0.0, 0.0}));                  // 1 round hole
    store(row("R", {4.0, 5.0, 0.0, 7.0}));                  // 2 one zero end kept
    store(row("R", {1.0, 10.0, 3.0, 6.0}, 9.0, true));      // 3 rectangle: height
    store(row("R", {1.0, 1.0, 2.0, 2.0}, 0.0));             // 4 diameter 0
    store(row("R", {1.0, 1.0, 2.0, 2.0}, -2.0));            // 5 negative
    VCADrillDataRow angled = row("R", {1.0, 1.0, 0.0, 0.0});
    angled.AngleMode = QStringLiteral("1");
    store(angled); // 6
    angled.AngleMode = QStringLiteral("x");
    store(angled); // 7
    angled.AngleMode = QStringLiteral("2.5");
    store(angled); // 8: halves to even
    load();
    ASSERT_EQ(state.CentreDrills.size(), 9);
    const DrillList &c = state.CentreDrills;
    EXPECT_EQ(std::pair(c[1].EndX, c[1].EndY), std::pair(4.0, 5.0));
    EXPECT_EQ(std::pair(state.EdgeDrills[1].EndX, state.EdgeDrills[1].EndY), std::pair(0.0, 0.0));
    EXPECT_EQ(std::pair(state.BoxDrills[1].EndX, state.BoxDrills[1].EndY), std::pair(0.0, 0.0));
    EXPECT_EQ(std::pair(c[2].EndX, c[2].EndY), std::pair(0.0, 7.0));
    // The rectangle's diameter is its height, 10 - 6 = 4. A diameter of 0 or below is loaded as
    // 1.0 in every list.
    const std::vector<std::pair<int, double>> diameters = {{1, 1.6}, {3, 4.0}, {4, 1.0}, {5, 1.0}};
    for (auto [i, d] : diameters)
        for (const DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
            EXPECT_DOUBLE_EQ((*list)[i].Diameter, d) << "feature " << i;
    EXPECT_TRUE(state.BoxDrills[3].Rectangle);
    // AngleMode text "1" gives 1, text that is no number ("x") gives 0, and "2.5" rounds half to
    // even, giving 2.
    EXPECT_EQ(c[6].AngleMode, 1);
    EXPECT_EQ(c[7].AngleMode, 0);
    EXPECT_EQ(c[8].AngleMode, 2);
    EXPECT_EQ(state.EdgeDrills[6].AngleMode, 1);
    EXPECT_EQ(c[1].NorT, "N");
    EXPECT_EQ(state.EdgeDrills[1].StartX, 2.0);
    EXPECT_EQ(state.BoxDrills[1].StartX, 3.0);
}

// The stored method 1 is kept, unless InstalledEdgerSoftware is 1, in which case all three lists
// get 0.
TEST_F(DrillLoading, ReferenceMethodsKeptOrResetForTheQuarnEdger)
{
    store(row("R", {1.0, 1.0, 0.0, 0.0}));
    load();
    EXPECT_EQ(state.CentreDrills[1].PreferredReferenceMethod, 1);
    app::InstalledEdgerSoftware = 1;
    load();
    for (const DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        EXPECT_EQ((*list)[1].PreferredReferenceMethod, 0);
}

// A record ID with trailing text is not a whole number, so no rows load.
TEST_F(DrillLoading, ARecordIdThatIsNoWholeNumberLoadsNothing)
{
    store(row("R", {1.0, 1.0, 0.0, 0.0}));
    app::CurrentRecordId = QString::number(frame) + QStringLiteral("x");
    load();
    EXPECT_EQ(state.CentreDrills.size(), 1);
}

// Renaming the table makes the read fail. The lists keep only element 0, the flag stays set, and
// exactly one critical prompt is shown.
TEST_F(DrillLoading, AFailedReadKeepsTheStoredRowsMarkedAndTellsTheUser)
{
    store(row("R", {1.0, 1.0, 0.0, 0.0}));
    ASSERT_GE(db::Execute(QStringLiteral("ALTER TABLE [VCADrillData] RENAME TO [Gone]")), 0);
    platform::ScopedScriptedPrompt prompt;
    load();
    EXPECT_EQ(state.CentreDrills.size(), 1);
    EXPECT_TRUE(state.DrillFeaturesNotLoaded);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
}

// Rows an earlier run handed to the record, not saved yet, are what the
// next run loads: in place of the stored rows, or beside them.
TEST_F(DrillLoading, RowsHandedToTheRecordAndNotSavedLoad)
{
    // drillChanges is cleared on each pass so that only that pass's change applies. keepStored
    // false replaces the stored row (two elements with element 0), and true adds the new row
    // beside it (three elements).
    store(row("R", {1.0, 1.0, 0.0, 0.0}));
    for (bool keepStored : {false, true}) {
        host.record.drillChanges.clear();
        host.record.ChangeDrillRows(QStringLiteral("R"), {row("R", {7.0, 1.0, 0.0, 0.0})}, keepStored);
        load();
        ASSERT_EQ(state.CentreDrills.size(), keepStored ? 3 : 2);
        EXPECT_EQ(state.CentreDrills.last().StartX, 7.0);
        EXPECT_FALSE(state.DrillFeaturesNotLoaded);
    }
}

// The call replaces the old contents of radii and writes each value as short text. One angle entry
// yields a single empty angle string, while four angles yield four strings, as many as the radii.
TEST(DrillOutlineTexts, EvenAndOwnAngles)
{
    ShapeEditorState state;
    state.TraceRadii = {25.0, 24.5, 0.1, 3.0};
    state.TraceAngles = {0.0};
    QStringList radii{QStringLiteral("old")}, angles;
    ConvertTraceDataToString(state, radii, angles);
    EXPECT_EQ(radii, QStringList({"25", "24.5", "0.1", "3"}));
    EXPECT_EQ(angles, QStringList{QString()});
    state.TraceAngles = {0.0, 90.0, 180.25, 270.0};
    ConvertTraceDataToString(state, radii, angles);
    EXPECT_EQ(angles, QStringList({"0", "90", "180.25", "270"}));
    EXPECT_EQ(radii.size(), angles.size());
}

// Putting x and y at index 1 of a, b, c yields a, x, y, c. Indices 9 and -1 leave the list
// unchanged.
TEST(DrillListRoutines, InsertArrayAndRounding)
{
    QStringList list{"a", "b", "c"};
    InsertArray(list, {"x", "y"}, 1);
    EXPECT_EQ(list, QStringList({"a", "x", "y", "c"}));
    InsertArray(list, {"z"}, 9);
    InsertArray(list, {"z"}, -1);
    EXPECT_EQ(list, QStringList({"a", "x", "y", "c"}));

    ShapeEditorState state;
    DrillFeature f;
    f.StartX = 1.125;
    f.EndY = -2.375;
    f.Diameter = 1.6049;
    state.CentreDrills.append(f);
    // Values are rounded to two decimals with ties to even: 1.125 becomes 1.12, -2.375 becomes
    // -2.38, and 1.6049 becomes 1.6.
    RoundDrillFeatureValues(state);
    EXPECT_DOUBLE_EQ(state.CentreDrills[1].StartX, 1.12);
    EXPECT_DOUBLE_EQ(state.CentreDrills[1].EndY, -2.38);
    EXPECT_DOUBLE_EQ(state.CentreDrills[1].Diameter, 1.6);
}

} // namespace
