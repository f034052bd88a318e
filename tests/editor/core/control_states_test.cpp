/*
 * Checks how the shape editor's control flags are derived from its state and inputs. A
 * parameterised suite runs each Case in three steps. A shared baseline ShapeEditorState and
 * ControlInputs are built, then the row's setUp edits them, then deriveControlStates produces a
 * ControlStates that the row's check inspects for the flags it is about. Two further tests are
 * table-driven: one covers deriveRightClickMenuItems over outline and shelf lists, the other
 * NasalLabelVisibility per eye mode. App globals are reset after each parameterised row.
 */
#include "base/app_globals.h"
#include "editor/core/control_states.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Builds a drill feature from start and end points. The rows use equal start and end for a hole,
// differing ones for a slot, and the rectangle flag to mark a rectangular feature.
DrillFeature feature(double sx, double sy, double ex, double ey, bool rectangle = false)
{
    DrillFeature f;
    f.StartX = sx;
    f.StartY = sy;
    f.EndX = ex;
    f.EndY = ey;
    f.Rectangle = rectangle;
    return f;
}

// One table row. Its name becomes the generated test's name, so it must be unique and use only
// letters, digits and underscores. setUp edits the baseline before derivation, and check asserts
// only the flags the row is about.
struct Case {
    const char *name;
    std::function<void(ShapeEditorState &, ControlInputs &)> setUp;
    std::function<void(const ControlStates &)> check;
};

// Restores default app globals after every row, so no row depends on what an earlier one left
// behind.
class ControlStatesTest : public ::testing::TestWithParam<Case>
{
protected:
    void TearDown() override { app::resetToDefaults(); }
};

TEST_P(ControlStatesTest, DerivesTheControlsFromTheState)
{
    // Baseline shared by all rows: a 400-point outline of radius 25, an empty centre-drill list
    // and record id 12. Rows change only what they test, so every other flag comes from this
    // baseline.
    ShapeEditorState state;
    state.TraceRadii.assign(400, 25.0);
    state.CentreDrills = EmptyDrillList();
    ControlInputs in;
    // Id 12 leaves the drilling tab shown, while the first row's -1 hides it.
    in.CurrentRecordId = QStringLiteral("12");
    GetParam().setUp(state, in);
    GetParam().check(deriveControlStates(state, in));
}

// Boundary pairs mark the thresholds. With 1200 outline points the resolution can double and
// halve, but 1201 cannot double. 8 points can halve but 7 cannot. A lens photo width of 50 hides
// the overlay tab while 51 shows it. A 7-point shelf can double but not halve, and no shelf can do
// neither.
const Case cases[] = {
    {"NewRecordHidesDrilling", [](ShapeEditorState &, ControlInputs &in) { in.CurrentRecordId = "-1"; },
     [](const ControlStates &c) { EXPECT_TRUE(c.HideDrillingTab); }},
    {"SavedRecordLeavesDrilling", [](ShapeEditorState &, ControlInputs &) {},
     [](const ControlStates &c) { EXPECT_FALSE(c.HideDrillingTab); }},
    {"TwoPointShelfOnMagnifiedTab",
     [](ShapeEditorState &s, ControlInputs &in) {
         // Two shelf points on the magnified tab (SSTab2 1) offer removal and the shelf lock axis.
         // Shelf apply, at index 1, stays off until a third point is added, as the next row shows,
         // while outline apply at index 0 is on.
         s.ShelfRadii = {20, 21};
         s.ShelfAngles = {0, 10};
         in.SSTab2 = 1;
     },
     [](const ControlStates &c) {
         EXPECT_TRUE(c.RemoveShelfEnabled);
         EXPECT_TRUE(c.LockAxisVisible[1]);
         EXPECT_FALSE(c.ApplyChangeEnabled[1]);
         EXPECT_TRUE(c.ApplyChangeEnabled[0]);
     }},
    {"ThreePointShelfEnablesShelfApply", [](ShapeEditorState &s, ControlInputs &) { s.ShelfRadii = {20, 21, 22}; },
     [](const ControlStates &c) { EXPECT_TRUE(c.ApplyChangeEnabled[1]); }},
    {"NoShelfNoRemoveAndNoShelfLock",
     [](ShapeEditorState &, ControlInputs &in) { in.SSTab2 = 1; },
     [](const ControlStates &c) {
         // On the magnified tab with no shelf, only the first lock axis shows and the shelf cannot
         // be removed.
         EXPECT_FALSE(c.RemoveShelfEnabled);
         EXPECT_EQ(c.LockAxisVisible, (std::array<bool, 2>{true, false}));
     }},
    {"DrillApplyNeedsAFeature", [](ShapeEditorState &, ControlInputs &) {},
     [](const ControlStates &c) { EXPECT_FALSE(c.ApplyChangeEnabled[2]); }},
    {"DrillApplyWithAFeature",
     [](ShapeEditorState &s, ControlInputs &) { s.CentreDrills.append(feature(1, 1, 1, 1)); },
     [](const ControlStates &c) { EXPECT_TRUE(c.ApplyChangeEnabled[2]); }},
    {"1200PointsDoubleAndHalve", [](ShapeEditorState &s, ControlInputs &) { s.TraceRadii.assign(1200, 20); },
     [](const ControlStates &c) { EXPECT_EQ(c.TraceResolutionEnabled, (std::array<bool, 2>{true, true})); }},
    {"1201PointsCannotDouble", [](ShapeEditorState &s, ControlInputs &) { s.TraceRadii.assign(1201, 20); },
     [](const ControlStates &c) { EXPECT_FALSE(c.TraceResolutionEnabled[0]); }},
    {"8PointsHalve", [](ShapeEditorState &s, ControlInputs &) { s.TraceRadii.assign(8, 20); },
     [](const ControlStates &c) { EXPECT_TRUE(c.TraceResolutionEnabled[1]); }},
    {"7PointsCannotHalve", [](ShapeEditorState &s, ControlInputs &) { s.TraceRadii.assign(7, 20); },
     [](const ControlStates &c) { EXPECT_FALSE(c.TraceResolutionEnabled[1]); }},
    {"ShelfButtonsFollowTheShelf", [](ShapeEditorState &s, ControlInputs &) { s.ShelfRadii.assign(7, 20); },
     [](const ControlStates &c) { EXPECT_EQ(c.ShelfResolutionEnabled, (std::array<bool, 2>{true, false})); }},
    {"AbsentShelfCannotDouble", [](ShapeEditorState &, ControlInputs &) {},
     [](const ControlStates &c) { EXPECT_EQ(c.ShelfResolutionEnabled, (std::array<bool, 2>{false, false})); }},
    {"HeightZeroDisablesCreation",
     [](ShapeEditorState &, ControlInputs &in) {
         // ShelfWidth is left unset. With it unset, even positive nasal and temporal distances
         // leave both distance boxes and shelf creation disabled.
         in.NasalDistance = 5;
         in.TemporalDistance = 5;
     },
     [](const ControlStates &c) {
         EXPECT_FALSE(c.NasalDistanceEnabled);
         EXPECT_FALSE(c.TemporalDistanceEnabled);
         EXPECT_FALSE(c.CreateShelfEnabled);
     }},
    {"NasalZeroWithHeight",
     [](ShapeEditorState &, ControlInputs &in) {
         // A width of 1.5 enables the nasal box, and temporal stays disabled while nasal is unset.
         // Creation is allowed despite a temporal of -3. Compare the -0.5 row, where the temporal
         // box is enabled and creation is blocked.
         in.ShelfWidth = 1.5;
         in.TemporalDistance = -3;
     },
     [](const ControlStates &c) {
         EXPECT_TRUE(c.NasalDistanceEnabled);
         EXPECT_FALSE(c.TemporalDistanceEnabled);
         EXPECT_TRUE(c.CreateShelfEnabled);
     }},
    {"BothDistances",
     [](ShapeEditorState &, ControlInputs &in) {
         // Adding a nasal distance of 4 enables the temporal box alongside creation.
         in.ShelfWidth = 1.5;
         in.NasalDistance = 4;
     },
     [](const ControlStates &c) {
         EXPECT_TRUE(c.TemporalDistanceEnabled);
         EXPECT_TRUE(c.CreateShelfEnabled);
     }},
    {"NegativeTemporalDisablesCreate",
     [](ShapeEditorState &, ControlInputs &in) {
         in.ShelfWidth = 1.5;
         in.NasalDistance = 4;
         // Once the temporal box is enabled, a negative value of -0.5 disables creation.
         in.TemporalDistance = -0.5;
     },
     [](const ControlStates &c) {
         EXPECT_TRUE(c.TemporalDistanceEnabled);
         EXPECT_FALSE(c.CreateShelfEnabled);
     }},
    {"NoDrillSelected",
     [](ShapeEditorState &s, ControlInputs &) {
         // A slot exists, but SelectedDrill -1 means no selection. Delete and rotate are off, and
         // the fore colour and width visibility stay empty.
         s.CentreDrills.append(feature(1, 1, 4, 1));
         s.SelectedDrill = -1;
     },
     [](const ControlStates &c) {
         EXPECT_FALSE(c.DeleteDrillEnabled);
         EXPECT_FALSE(c.DrillRotateVisible);
         EXPECT_FALSE(c.SSTab3ForeColour.has_value());
         EXPECT_FALSE(c.DrillWidthVisible.has_value());
     }},
    {"SlotShowsRotateAndWidth",
     [](ShapeEditorState &s, ControlInputs &in) {
         s.CentreDrills.append(feature(1, 1, 4, 1));
         s.SelectedDrill = 1;
         // Tab 1 with reference option 1 gives the 0x8000 fore colour and hides the angle
         // controls. Width shows because the slot is not a rectangle.
         in.SSTab3 = 1;
         in.CheckedReferenceOption = 1;
     },
     [](const ControlStates &c) {
         EXPECT_TRUE(c.DeleteDrillEnabled);
         EXPECT_TRUE(c.DrillRotateVisible);
         EXPECT_EQ(c.DrillWidthVisible, true);
         // The expected fore colour follows the checked reference option: 1 gives 0x8000 here, and
         // 2 gives 0xFF in the hole row.
         EXPECT_EQ(c.SSTab3ForeColour, 0x8000L);
         EXPECT_EQ(c.DrillAnglesVisible, false);
     }},
    {"HoleHidesRotate",
     [](ShapeEditorState &s, ControlInputs &in) {
         // Start equals end, so the feature is a hole and rotate hides. Drill angle index 1 shows
         // the angle controls.
         s.CentreDrills.append(feature(1, 1, 1, 1));
         s.SelectedDrill = 1;
         in.DrillAngleIndex = 1;
         in.CheckedReferenceOption = 2;
     },
     [](const ControlStates &c) {
         EXPECT_FALSE(c.DrillRotateVisible);
         EXPECT_EQ(c.SSTab3ForeColour, 0xFFL);
         EXPECT_EQ(c.DrillAnglesVisible, true);
     }},
    {"RectangleBoxHidesRotate",
     [](ShapeEditorState &s, ControlInputs &in) {
         s.CentreDrills.append(feature(1, 1, 4, 1));
         s.SelectedDrill = 1;
         // The rectangle box in the inputs hides rotate even though the selected feature itself is
         // not flagged as a rectangle.
         in.DrillRectangleChecked = true;
     },
     [](const ControlStates &c) { EXPECT_FALSE(c.DrillRotateVisible); }},
    {"RectangleHidesWidth",
     [](ShapeEditorState &s, ControlInputs &) {
         // A feature flagged as a rectangle turns width visibility into a definite false rather
         // than leaving it empty.
         s.CentreDrills.append(feature(1, 4, 4, 1, true));
         s.SelectedDrill = 1;
     },
     [](const ControlStates &c) { EXPECT_EQ(c.DrillWidthVisible, false); }},
    {"SelectionBeyondTheListIsSafe",
     [](ShapeEditorState &s, ControlInputs &) { s.SelectedDrill = 3; },
     [](const ControlStates &c) {
         // Selecting index 3 with no features appended still enables delete but leaves width
         // visibility empty. The derivation copes with an index past the end of the list.
         EXPECT_TRUE(c.DeleteDrillEnabled);
         EXPECT_FALSE(c.DrillWidthVisible.has_value());
     }},
    {"OverlayAt50Hidden", [](ShapeEditorState &, ControlInputs &in) { in.LensPhotoWidth = 50; },
     [](const ControlStates &c) { EXPECT_FALSE(c.OverlayTabVisible); }},
    {"OverlayAt51Shown", [](ShapeEditorState &, ControlInputs &in) { in.LensPhotoWidth = 51; },
     [](const ControlStates &c) { EXPECT_TRUE(c.OverlayTabVisible); }},
    {"ShelfSelectionEnablesModifyAndJoin",
     [](ShapeEditorState &s, ControlInputs &in) {
         // Shelf points in range enable modification. Joining also needs a ShelfCount of 1, as the
         // next row without it shows.
         in.ShelfPointsInRange = true;
         s.ShelfCount = 1;
     },
     [](const ControlStates &c) {
         EXPECT_TRUE(c.ModifyShelfEnabled);
         EXPECT_TRUE(c.JoinShelfSegmentsEnabled);
     }},
    {"JoinNeedsASegment", [](ShapeEditorState &, ControlInputs &in) { in.ShelfPointsInRange = true; },
     [](const ControlStates &c) { EXPECT_FALSE(c.JoinShelfSegmentsEnabled); }},
    {"TraceDataTab",
     [](ShapeEditorState &, ControlInputs &) {},
     [](const ControlStates &c) {
         // With SSTab2 unset, the selection, smoothing and right-click tools are hidden. Edge-type
         // and bevel values stay empty, and both lock axes are hidden. The picture, rotate and
         // shelf-frame panels show, and shape-shelf apply is a definite true.
         EXPECT_FALSE(c.SelectAreaVisible);
         EXPECT_FALSE(c.SmoothVisible);
         EXPECT_FALSE(c.SmartSmoothVisible);
         EXPECT_FALSE(c.RightClickMenuVisible);
         EXPECT_FALSE(c.CopySmoothToMenu);
         EXPECT_FALSE(c.EdgeTypeItemsEnabled.has_value());
         EXPECT_FALSE(c.BevelLabelsBold.has_value());
         EXPECT_EQ(c.LockAxisVisible, (std::array<bool, 2>{false, false}));
         EXPECT_TRUE(c.Picture3Visible);
         EXPECT_TRUE(c.RotateVisible);
         EXPECT_TRUE(c.EditShelfFrameVisible);
         EXPECT_EQ(c.ApplyShapeShelfVisible, true);
     }},
    {"ScannedImageTabHidesThePanel",
     [](ShapeEditorState &s, ControlInputs &in) {
         // Tab 2 hides the side panel. The lock axes stay hidden even with a 10-point shelf that
         // would show them on the magnified tab.
         in.SSTab2 = 2;
         s.ShelfRadii.assign(10, 20);
     },
     [](const ControlStates &c) {
         EXPECT_FALSE(c.Picture3Visible);
         EXPECT_FALSE(c.RotateVisible);
         EXPECT_FALSE(c.EditShelfFrameVisible);
         EXPECT_FALSE(c.ApplyShapeShelfVisible.has_value());
         EXPECT_FALSE(c.SelectAreaVisible);
         EXPECT_EQ(c.LockAxisVisible, (std::array<bool, 2>{false, false}));
     }},
    {"BoxRemovedOnMagnifiedTab",
     [](ShapeEditorState &, ControlInputs &in) { in.SSTab2 = 1; },
     [](const ControlStates &c) {
         // On the magnified tab with no selection box, the area, smoothing and menu tools show.
         // The edge-type items and bevel bold become a definite false instead of empty.
         EXPECT_TRUE(c.SelectAreaVisible);
         EXPECT_TRUE(c.SmoothVisible);
         EXPECT_TRUE(c.SmartSmoothVisible);
         EXPECT_TRUE(c.CopySmoothToMenu);
         EXPECT_TRUE(c.RightClickMenuVisible);
         EXPECT_EQ(c.EdgeTypeItemsEnabled, false);
         EXPECT_EQ(c.BevelLabelsBold, false);
     }},
    {"NoBoxWithASelectedSegmentIsBold",
     [](ShapeEditorState &s, ControlInputs &in) {
         in.SSTab2 = 1;
         // Without the box, a selected segment alone makes the bevel labels bold.
         s.SelectedSegment = 1;
     },
     [](const ControlStates &c) { EXPECT_EQ(c.BevelLabelsBold, true); }},
    {"BoxWithoutPoints",
     [](ShapeEditorState &s, ControlInputs &in) {
         in.SSTab2 = 1;
         // With the box shown but no points in range, smoothing hides and bold stays false even
         // with a segment selected.
         in.SelectShapeVisible = true;
         s.SelectedSegment = 1;
     },
     [](const ControlStates &c) {
         EXPECT_FALSE(c.SmoothVisible);
         EXPECT_FALSE(c.SmartSmoothVisible);
         EXPECT_EQ(c.EdgeTypeItemsEnabled, false);
         EXPECT_EQ(c.BevelLabelsBold, false);
     }},
    {"BoxWithPoints",
     [](ShapeEditorState &, ControlInputs &in) {
         in.SSTab2 = 1;
         in.SelectShapeVisible = true;
         // The box with points in range brings smoothing back and enables edge types and bold,
         // with no selected segment needed.
         in.PointsInRange = true;
     },
     [](const ControlStates &c) {
         EXPECT_TRUE(c.SmoothVisible);
         EXPECT_TRUE(c.SmartSmoothVisible);
         EXPECT_EQ(c.EdgeTypeItemsEnabled, true);
         EXPECT_EQ(c.BevelLabelsBold, true);
     }},
};

// Each row's name becomes the generated test's name, so a failure names the row.
INSTANTIATE_TEST_SUITE_P(Rules, ControlStatesTest, ::testing::ValuesIn(cases),
                         [](const auto &info) { return std::string(info.param.name); });

// An empty traceAngles is replaced by {0}, the evenly spaced form. The expected caption is left
// empty because it is compared separately against the state's own shelf spacing.
struct MenuCase {
    const char *name;
    std::vector<double> traceAngles; // empty: evenly spaced
    std::vector<double> shelfRadii, shelfAngles;
    int selectedTrace;
    bool shelfSelected, gaps;
    RightClickMenuStates expected; // caption checked apart
};

TEST(RightClickMenuItemsTest, EnablesThePointItemsFromTheLists)
{
    // Eight explicit outline angles 0, 45, ... 315, one per radius set below. The rows call this
    // outline uneven.
    std::vector<double> own(8);
    for (std::size_t k = 0; k < own.size(); ++k)
        own[k] = double(k) * 45;
    // Four equal shelf radii. With shelf angles {0} they are evenly spaced; with shelfOwn they
    // carry their own angles 0, 90, 180 and 270.
    const std::vector<double> shelf{20, 20, 20, 20}, shelfOwn{0, 90, 180, 270};
    const MenuCase cases[] = {
        {"even outline and shelf", {}, shelf, {0}, 3, true, false, {false, false, false, true, false, {}}},
        {"even shelf with gaps", {}, {20, 0, 20, 20}, {0}, 0, false, true, {false, false, false, false, true, {}}},
        {"uneven outline, nothing selected", own, shelf, {0}, 0, false, false, {true, false, false, false, false, {}}},
        {"uneven outline, 4 of 8 selected", own, shelf, {0}, 4, false, false, {true, true, false, false, false, {}}},
        {"uneven outline, 5 of 8 selected", own, shelf, {0}, 5, false, false, {true, false, false, false, false, {}}},
        {"uneven shelf selected", {}, shelf, shelfOwn, 0, true, false, {false, false, true, true, true, {}}},
        {"no shelf", {}, {0}, {0}, 0, true, true, {false, false, false, false, false, {}}},
    };
    // Each row builds a fresh state. With explicit outline angles, selecting point 4 or 5 of 8
    // changes the expected flags. A shelf of {0} offers no shelf items even when selected and with
    // gaps.
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        ShapeEditorState state;
        state.TraceRadii.assign(8, 20);
        state.TraceAngles = c.traceAngles.empty() ? std::vector<double>{0} : c.traceAngles;
        state.ShelfRadii = c.shelfRadii;
        state.ShelfAngles = c.shelfAngles;
        const RightClickMenuStates m = deriveRightClickMenuItems(state, c.selectedTrace, c.shelfSelected, c.gaps);
        EXPECT_EQ(m.AddTracePoints, c.expected.AddTracePoints);
        EXPECT_EQ(m.RemoveSelectedTracePoints, c.expected.RemoveSelectedTracePoints);
        EXPECT_EQ(m.RemoveSelectedShelfPoints, c.expected.RemoveSelectedShelfPoints);
        EXPECT_EQ(m.DeleteSelectedShelfPoints, c.expected.DeleteSelectedShelfPoints);
        EXPECT_EQ(m.AddShelfPoints, c.expected.AddShelfPoints);
        // The expected caption follows IsShelfUnevenlySpaced of the built state: the
        // between-closest-points text when uneven, the nearest-end text otherwise.
        EXPECT_EQ(m.AddShelfPointsCaption, state.IsShelfUnevenlySpaced()
                                               ? "Add New Shelf Point Between Closest Points (Increase Detail)"
                                               : "Add New Shelf Point to Nearest Shelf End");
    }
}

TEST(NasalLabelTest, LeftEyeShowsTheLeftLabelOtherModesTheRight)
{
    // Mode 1 shows only the second label; modes 0 and 3 show only the first.
    EXPECT_EQ(NasalLabelVisibility(1), (std::array<bool, 2>{false, true}));
    for (int mode : {0, 3})
        EXPECT_EQ(NasalLabelVisibility(mode), (std::array<bool, 2>{true, false}));
}

} // namespace
