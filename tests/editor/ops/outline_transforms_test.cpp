/*
 * Tests MoveShape, the left and right turn clicks and the rotation readout, using a MeasuringHost
 * so each redraw measures the outline again. addFeature puts the same drill feature in all three
 * drill lists; the first feature added sits at index 1, which is the index the host logs.
 * insideBox applies a 4 mm rule to the measured half widths, and ramp gives distinct radii, so a
 * shift of one place can be seen by index.
 */
#include "editor/ops/outline_transforms.h"

#include "base/config_helpers.h"
#include "measuring_host.h"
#include "support/editor_state_fixture.h"
#include "trace/outline_points.h"

#include <cmath>
#include <numeric>

namespace
{

class MoveRotateTest : public EditorStateTest
{
protected:
    MeasuringHost mhost{state};

    // A feature in the centre reference at (x, y) with its preferred reference.
    void addFeature(double x, double y, int method)
    {
        DrillFeature f;
        f.StartX = f.EndX = x;
        f.StartY = f.EndY = y;
        f.PreferredReferenceMethod = method;
        state.CentreDrills.append(f);
        state.EdgeDrills.append(f);
        state.BoxDrills.append(f);
    }
    // The 4 mm box rule on the centre record's start X, against the last measured extents.
    bool insideBox(int k) const
    {
        const double x = state.CentreDrills[k].StartX;
        // Example: a feature at x = 28.9 passes while ShapeHalfA[1] is 25 (limit 29), but fails
        // once a move makes it 24.8 (limit 28.8).
        return x > 0 ? x <= state.ShapeHalfA[1] + 4 : x >= -(state.ShapeHalfA[0] + 4);
    }
    std::vector<double> ramp(std::size_t n) const
    {
        std::vector<double> r(n);
        std::iota(r.begin(), r.end(), 20.0);
        return r;
    }
};

TEST_F(MoveRotateTest, MoveNeedsFourTracePoints)
{
    // Three points are too few: no move, no undo point and nothing logged.
    state.TraceRadii = circle(3, 25);
    MoveShape(state, mhost, 0.1, 0);
    EXPECT_EQ(state.TraceRadii, circle(3, 25));
    EXPECT_EQ(state.UndoStack.size(), 1);
    EXPECT_TRUE(mhost.log.isEmpty());
}

TEST_F(MoveRotateTest, ShownBoxWithoutFlaggedPointsTakesOnlyAnUndoPoint)
{
    state.TraceRadii = circle(8, 25);
    addFeature(10, 0, ReferenceShapeEdge);
    // With a box shown and no point selected, the move changes no radius, takes one undo point and
    // does no redraw.
    box(0, 0, 10, 10);
    state.TracePointSelected.assign(8, false);
    MoveShape(state, mhost, 0.1, 0);
    EXPECT_EQ(state.TraceRadii, circle(8, 25));
    EXPECT_EQ(state.UndoStack.size(), 2);
    EXPECT_EQ(mhost.count("RefreshShape"), 0);
    EXPECT_EQ(mhost.count("ShapeEdgeDrillDataChanged(1,1)"), 0);
    EXPECT_TRUE(mhost.windowEnabled);
}

TEST_F(MoveRotateTest, EvenlySpacedCircleMovedRightKeepsItsAngles)
{
    state.TraceRadii = circle(8, 25);
    MoveShape(state, mhost, 0.1, 0);
    // The 8-point circle of radius 25 moved 0.1 right: 0° gives 25.1, 90° gives sqrt(25² + 0.1²) =
    // sqrt(625.01), 180° gives 24.9; the radii are found again at the same even angles.
    EXPECT_NEAR(state.TraceRadii[0], 25.1, 1e-9);
    EXPECT_NEAR(state.TraceRadii[2], std::sqrt(625.01), 1e-9);
    EXPECT_NEAR(state.TraceRadii[4], 24.9, 1e-9);
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
    EXPECT_EQ(mhost.count("RefreshShape"), 1);
}

TEST_F(MoveRotateTest, OwnAnglesLandExactlyHigher)
{
    // With own angles, each point's XY must move exactly 0.1 up, even where its angle changes.
    state.TraceAngles = {10, 100, 190, 280, 350};
    state.TraceRadii = {20, 22, 24, 26, 28};
    const OutlineXY before = OutlineToXY(state.TraceRadii, state.TraceAngles, false);
    MoveShape(state, mhost, 0, 0.1);
    const OutlineXY after = OutlineToXY(state.TraceRadii, state.TraceAngles, false);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(after.X[i], before.X[i], 1e-9) << i;
        EXPECT_NEAR(after.Y[i], before.Y[i] + 0.1, 1e-9) << i;
    }
}

TEST_F(MoveRotateTest, ShelfAloneMovesAndTheFeaturesAreStillDerived)
{
    state.TraceRadii = circle(8, 25);
    state.ShelfRadii = circle(8, 23);
    // Only the shelf box is on: the trace stays, the shelf point at 0° goes from 23 to 23.1, and
    // the features are still updated one by one with a box check after each.
    state.ApplyChangeCheck = {0, 1, 0};
    addFeature(5, 0, ReferenceCenter);
    addFeature(-5, 0, ReferenceShapeEdge);
    addFeature(0, 5, ReferenceBoxEdge);
    MoveShape(state, mhost, 0.1, 0);
    EXPECT_EQ(state.TraceRadii, circle(8, 25));
    EXPECT_NEAR(state.ShelfRadii[0], 23.1, 1e-9);
    // The outline is measured (its "A" label written) before the features, and again by the redraw.
    const QStringList drill = mhost.log.filter(QRegularExpression(R"(Drill|Refresh|Caption\(15\))"));
    EXPECT_EQ(drill, QStringList({"SetLabelCaption(15)", "CenterDrillDataChanged(1,1)", "CheckDrillInsideBox(1)",
                                  "ShapeEdgeDrillDataChanged(2,1)", "CheckDrillInsideBox(2)",
                                  "ShapeEdgeDrillDataChanged(3,1)", "CheckDrillInsideBox(3)", "RefreshShape",
                                  "SetLabelCaption(15)"}));
}

TEST_F(MoveRotateTest, ShelfGapsBecomeZeroWhereTheyAreMoved)
{
    state.TraceRadii = circle(8, 25);
    // Negative radii are gaps; a moved gap becomes 0.
    state.ShelfRadii = {20, -1, 20, -2, 20, 20, 20, 20};
    state.ApplyChangeCheck = {0, 1, 0};
    MoveShape(state, mhost, 0.1, 0);
    EXPECT_EQ(state.ShelfRadii[1], 0);
    EXPECT_EQ(state.ShelfRadii[3], 0);

    // A gap outside a shown box keeps its value.
    state.ShelfRadii = {20, -1, 20, -2, 20, 20, 20, 20};
    box(0, 0, 1000, 1000);
    // Only points 0 and 1 are selected: gap 1 becomes 0, gap 3 keeps -2, point 0 moves to 20.1 and
    // point 2 stays at 20.
    state.ShelfPointSelected = {true, true, false, false, false, false, false, false};
    MoveShape(state, mhost, 0.1, 0);
    EXPECT_EQ(state.ShelfRadii[1], 0);
    EXPECT_EQ(state.ShelfRadii[3], -2);
    EXPECT_NEAR(state.ShelfRadii[0], 20.1, 1e-9);
    EXPECT_EQ(state.ShelfRadii[2], 20);
}

TEST_F(MoveRotateTest, BoxCheckUsesTheMovedOutlineAndStopsAtTheFirstRefusal)
{
    state.TraceRadii = circle(360, 25);
    addFeature(28.9, 0, ReferenceCenter);
    addFeature(-5, 0, ReferenceShapeEdge);
    mhost.drillInside = [this](int k) { return insideBox(k); };
    platform::ScopedScriptedPrompt prompt;
    // Moving 0.2 left makes ShapeHalfA[1] 24.8, so the feature at 28.9 is refused: one message,
    // the undo armed, the second feature never handled, and a single redraw.
    MoveShape(state, mhost, -0.2, 0);
    EXPECT_NEAR(state.ShapeHalfA[1], 24.8, 1e-9);
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(mhost.undoPending);
    EXPECT_EQ(mhost.count("ShapeEdgeDrillDataChanged(2,1)"), 0);
    EXPECT_EQ(mhost.count("RefreshShape"), 1);
    // The tick withdraws the move and restores the circle.
    mhost.TickUndoTimer();
    EXPECT_EQ(state.TraceRadii, circle(360, 25));
}

TEST_F(MoveRotateTest, RotationStepsAndReadout)
{
    struct Case {
        std::size_t points;
        QString text;
    };
    // Each readout is 360 / n degrees, for example 512 gives 0.703125; a count of 3 gives 0.25°
    // instead of 120°.
    for (const Case &c : {Case{200, "1.8°"}, Case{400, "0.9°"}, Case{512, "0.703125°"}, Case{800, "0.45°"},
                          Case{1200, "0.3°"}, Case{1600, "0.225°"}, Case{2400, "0.15°"}, Case{3, "0.25°"}}) {
        state.TraceRadii = circle(c.points, 25);
        ShowRotationValue(state, mhost);
        EXPECT_EQ(mhost.labels[RotationValueLabel], c.text) << c.points;
    }
    state.TraceRadii = circle(400, 25);
    state.ShelfRadii = circle(10, 20);
    // Shelf box on and trace box off: the step is the shelf's 360 / 10 = 36°; with neither on it
    // is 0.25°.
    state.ApplyChangeCheck = {0, 1, 1};
    EXPECT_EQ(RotationValueText(state), "36°");
    state.ApplyChangeCheck = {0, 0, 1};
    EXPECT_EQ(RotationValueText(state), "0.25°");
    // Giving the trace its own angles makes the readout 0.25° even with both boxes on.
    state.TraceAngles = state.TraceRadii;
    state.ApplyChangeCheck = {1, 1, 1};
    EXPECT_EQ(RotationValueText(state), "0.25°");
}

TEST_F(MoveRotateTest, FourHundredLeftClicksGiveTheSameOutline)
{
    state.TraceRadii = ramp(400);
    state.ApplyChangeCheck = {1, 0, 0};
    // A left click on the ramp 20..419 moves the last radius to the front, and a right click
    // reverses it.
    ImageLeft_Click(state, host);
    EXPECT_EQ(state.TraceRadii[1], 20);
    EXPECT_EQ(state.TraceRadii[0], 419);
    ImageRight_Click(state, host);
    EXPECT_EQ(state.TraceRadii, ramp(400));
    for (int i = 0; i < 400; ++i)
        ImageLeft_Click(state, host);
    EXPECT_EQ(state.TraceRadii, ramp(400));
    // One starting entry, plus one undo point for each of the 402 clicks, gives 403.
    EXPECT_EQ(state.UndoStack.size(), 403);
}

TEST_F(MoveRotateTest, OwnAnglesWrapAndARightTurnResorts)
{
    state.TraceAngles = {0.1, 90, 180, 359.9};
    state.TraceRadii = {20, 21, 22, 23};
    state.ApplyChangeCheck = {1, 0, 0};
    // With own angles, a left click adds 0.25° and wraps 360.15 to 0.15, but leaves the point at
    // index 3 with its radius.
    ImageLeft_Click(state, mhost);
    EXPECT_NEAR(state.TraceAngles[3], 0.15, 1e-9);
    EXPECT_EQ(state.TraceRadii[3], 23);

    state.TraceAngles = {0.1, 90, 180, 270};
    state.TraceRadii = {20, 21, 22, 23};
    // A right click takes 0.25° off, wrapping 0.1 to 359.85, and moves that point and its radius
    // 20 to the end so the angles stay ascending.
    ImageRight_Click(state, mhost);
    ASSERT_EQ(state.TraceAngles.size(), 4u);
    EXPECT_NEAR(state.TraceAngles[0], 89.75, 1e-9);
    EXPECT_NEAR(state.TraceAngles[3], 359.85, 1e-9);
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{21, 22, 23, 20}));
}

TEST_F(MoveRotateTest, TraceAndShelfTurnByTheirOwnSpacing)
{
    state.TraceRadii = ramp(400);
    state.ShelfRadii = ramp(200);
    state.ApplyChangeCheck = {1, 1, 0};
    // The 400-point trace and the 200-point shelf each shift by one place.
    ImageLeft_Click(state, mhost);
    EXPECT_EQ(state.TraceRadii[0], 419);
    EXPECT_EQ(state.ShelfRadii[0], 219);
    EXPECT_EQ(state.ShelfRadii[1], 20);
}

TEST_F(MoveRotateTest, DrillFeaturesTurnByTheStepOfTheClick)
{
    struct Case {
        std::array<int, 3> checks;
        double degrees; // the features' turn on a left click
        bool shelfTurns;
    };
    // The feature turns by the step the readout would show; the 10-point shelf list stays
    // unchanged in every case, and the trace shifts only when its box is on.
    for (const Case &c : {Case{{0, 0, 1}, 0.25, false}, Case{{0, 1, 1}, 36, false}, Case{{1, 0, 1}, 0.9, false}}) {
        state.TraceRadii = ramp(400);
        state.ShelfRadii = ramp(10);
        state.CentreDrills = state.EdgeDrills = state.BoxDrills = EmptyDrillList();
        addFeature(10, 0, ReferenceCenter);
        state.ApplyChangeCheck = c.checks;
        mhost.log.clear();
        ImageLeft_Click(state, mhost);
        // A left click turns the feature counter-clockwise: (10, 0) goes to 10 * (cos a, sin a).
        const double a = c.degrees * mod_Quarn_Config::RadiansPerDegree();
        EXPECT_NEAR(state.CentreDrills[1].StartX, 10 * std::cos(a), 1e-9) << c.degrees;
        EXPECT_NEAR(state.CentreDrills[1].StartY, 10 * std::sin(a), 1e-9) << c.degrees;
        EXPECT_EQ(state.ShelfRadii, ramp(10));
        EXPECT_EQ(state.TraceRadii[0], c.checks[0] ? 419 : 20);
        // After a turn, the feature update is logged with 0 and no box check follows.
        EXPECT_EQ(mhost.log.filter(QRegularExpression(R"(Drill|Refresh|Caption\(15\))")),
                  QStringList({"SetLabelCaption(15)", "CenterDrillDataChanged(1,0)", "RefreshShape",
                               "SetLabelCaption(15)"}));
    }
}

TEST_F(MoveRotateTest, NothingTickedTakesAnUndoPointAndRedrawsTheFeaturesOnly)
{
    state.TraceRadii = ramp(400);
    addFeature(10, 0, ReferenceCenter);
    state.ApplyChangeCheck = {0, 0, 0};
    // With nothing ticked, nothing moves: one undo point is taken and the only call is
    // DrawDrillFeatures.
    ImageLeft_Click(state, mhost);
    EXPECT_EQ(state.TraceRadii, ramp(400));
    EXPECT_EQ(state.CentreDrills[1].StartY, 0);
    EXPECT_EQ(state.UndoStack.size(), 2);
    EXPECT_EQ(mhost.log, QStringList{"DrawDrillFeatures"});
}

} // namespace
