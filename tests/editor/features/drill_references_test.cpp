/*
 * Tests that keep each drill feature's centre, shape-edge and box-edge records consistent, and the
 * box-limit check with its refusal, undo timer and notice blink. DrillHost records timer switches,
 * whether an undo is pending, selection redraws and the notice label's colours. The fixture draws
 * a 25 mm circle. add() appends a centre record with empty edge and box records and derives those
 * two through CenterDrillDataChanged. A refusal shows one critical prompt, arms the undo timer
 * once and clears the selection. While that undo is pending, later checks refuse without another
 * prompt.
 */
#include "editor/features/drill_references.h"

#include "base/app_globals.h"
#include "platform/prompt.h"
#include "drill_test_state.h"
#include "support/editor_state_fixture.h"

#include <gtest/gtest.h>

namespace
{

// Host double in which enabling or disabling the undo timer sets what RefusalUndoPending reports.
// Only enables are counted.
class DrillHost : public testsupport::RecordingEditorHost
{
public:
    int undoArms = 0;
    bool undoPending = false;
    bool blinkEnabled = false;
    int blinkEnables = 0;
    int selectionShown = 0;
    std::vector<long> colours;

    void SetTimerEnabled(EditorTimer timer, bool enabled) override
    {
        if (timer == EditorTimer::UndoTimer) {
            undoPending = enabled;
            undoArms += enabled ? 1 : 0;
        } else if (timer == EditorTimer::BlinkTimer) {
            blinkEnabled = enabled;
            blinkEnables += enabled ? 1 : 0;
        }
    }
    bool RefusalUndoPending() override { return undoPending; }
    void ShowSelectedDrillFeature() override { ++selectionShown; }
    // Only colours set on the notice label are kept, so the blink test sees its toggles alone.
    void SetLabelForeColour(int index, long colour) override
    {
        if (index == DrillNoticeBlink::NoticeLabel)
            colours.push_back(colour);
    }
};

// NorT follows the sign of X: "N" for X 0 or above, "T" below 0.
DrillFeature at(double x, double y, double endX, double endY, int method = ReferenceCenter)
{
    DrillFeature f;
    f.StartX = x;
    f.StartY = y;
    f.EndX = endX;
    f.EndY = endY;
    f.Diameter = 1.5;
    f.NorT = x >= 0 ? QStringLiteral("N") : QStringLiteral("T");
    f.PreferredReferenceMethod = method;
    return f;
}

class DrillReferences : public EditorStateTest
{
protected:
    void SetUp() override
    {
        EditorStateTest::SetUp();
        app::EyeEditMode = 0;
        outline(25.0);
    }
    void outline(double radius) { setCircleOutline(state, radius); }
    // Adds a feature by its centre record and derives the other two.
    int add(const DrillFeature &centre)
    {
        state.CentreDrills.append(centre);
        state.EdgeDrills.append(DrillFeature());
        state.BoxDrills.append(DrillFeature());
        // The new feature's index is the last one, since element 0 precedes the features.
        const int i = int(state.CentreDrills.size()) - 1;
        CenterDrillDataChanged(state, dhost, i, true);
        return i;
    }

    DrillHost dhost;
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(DrillReferences, TheBoxLimitIsInclusiveOnEachSide)
{
    struct Case {
        double x, y, endX, endY;
        bool inside;
    };
    const Case cases[] = {
        {29.0, 0, 29.0, 0, true},       {29.01, 0, 29.01, 0, false}, {-29.0, 0, -29.0, 0, true},
        {-29.01, 0, -29.01, 0, false},  {0, 29.0, 0, 29.0, true},    {0, 29.01, 0, 0, false},
        {0, -29.0, 0, -29.0, true},     {0, 0, 0, -29.01, false},    {28, 28, -28, -28, true},
    };
    for (const Case &c : cases) {
        dhost.undoPending = false;
        prompt->shown.clear();
        state.SelectedDrill = 1;
        const DrillFeature f = at(c.x, c.y, c.endX, c.endY);
        EXPECT_EQ(CheckDrillInsideBox(state, dhost, f, f, f), c.inside) << c.x << "," << c.y << " " << c.endX
                                                                         << "," << c.endY;
        EXPECT_EQ(prompt->shown.size(), c.inside ? 0u : 1u);
        EXPECT_EQ(state.SelectedDrill, c.inside ? 1 : -1);
    }
    // Y 0 counts to the bottom: with no extent below the centre it is still within the margin.
    state.StoredBox.HalfB = {25.0, 0.0};
    // A feature at Y 0 passes even though the bottom half-width is 0.
    const DrillFeature level = at(5, 0, 5, 0);
    EXPECT_TRUE(CheckDrillInsideBox(state, dhost, level, level, level));
}

// Feature 1 at X 40 lies beyond the 29 mm limit.
TEST_F(DrillReferences, ARefusalTellsTheUserArmsOneUndoAndClearsTheSelection)
{
    add(at(40, 0, 40, 0));
    state.SelectedDrill = 1;
    EXPECT_FALSE(CheckDrillInsideBox(state, dhost, 1));
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text, "This change will cause a drill feature to be more than 4mm outside the box "
                                     "measurements of the lens.\n\nClick OK to undo this change.");
    EXPECT_EQ(prompt->shown[0].title, "Invalid Drill Position");
    EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
    EXPECT_EQ(dhost.undoArms, 1);
    EXPECT_EQ(state.SelectedDrill, -1);
    EXPECT_GE(dhost.selectionShown, 1);
    // While that undo is pending a second check refuses quietly.
    EXPECT_FALSE(CheckDrillInsideBox(state, dhost, 1));
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(dhost.undoArms, 1);
    // No feature selected, or an index past the list: passes.
    dhost.undoPending = false;
    // Index -1, index 0 (the template) and index 2 (past the end) all pass without a check.
    for (int index : {-1, 0, 2})
        EXPECT_TRUE(CheckDrillInsideBox(state, dhost, index));
}

// The check follows the selection and not the changed index. Changing feature 1 while feature 2 (X
// 40) is selected refuses; changing feature 2 while feature 1 (X 10) is selected passes.
TEST_F(DrillReferences, CentreChangeChecksTheSelectedFeature)
{
    add(at(10, 0, 10, 0));
    add(at(40, 0, 40, 0));
    state.SelectedDrill = 2;
    CenterDrillDataChanged(state, dhost, 1, false);
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(state.SelectedDrill, -1);

    dhost.undoPending = false;
    prompt->shown.clear();
    state.SelectedDrill = 1;
    CenterDrillDataChanged(state, dhost, 2, false);
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(DrillReferences, ConversionsUseTheCurrentOutlineNotTheLastRedraw)
{
    // The edge distance is taken from the current trace radii, 25 - 20 = 5 and then 30 - 20 = 10.
    // The box distance stays 5 because StoredBox was not updated.
    add(at(20, 0, 20, 0));
    EXPECT_NEAR(state.EdgeDrills[1].StartX, 5.0, 0.01);
    EXPECT_NEAR(state.BoxDrills[1].StartX, 5.0, 0.01);
    state.TraceRadii.assign(360, 30.0); // no redraw yet: ShapeA is still 50
    CenterDrillDataChanged(state, dhost, 1, true);
    EXPECT_NEAR(state.EdgeDrills[1].StartX, 10.0, 0.01);
    EXPECT_NEAR(state.BoxDrills[1].StartX, 5.0, 0.01);
}

// After the outline changed each feature keeps the record a packet sends for
// it: the centre, the shape-edge or the box-edge distance.
TEST_F(DrillReferences, AfterAResizeEachFeatureKeepsItsPreferredReference)
{
    // After the outline grows to 28: the centre-referenced feature keeps X 20 and its edge becomes
    // 28 - 20 = 8; the shape-edge one keeps edge 5 and moves to -(28 - 5) = -23; the box-edge one
    // keeps its box record while its centre moves out by 3.
    add(at(20, 0, 20, 0, ReferenceCenter));
    add(at(-20, 0, -20, 0, ReferenceShapeEdge));
    add(at(15, 5, 18, 5, ReferenceBoxEdge));
    const DrillFeature box3 = state.BoxDrills[3];
    outline(28.0);
    AdjustDrillFeaturesToEdge(state, dhost);
    EXPECT_NEAR(state.CentreDrills[1].StartX, 20.0, 0.01);
    EXPECT_NEAR(state.EdgeDrills[1].StartX, 8.0, 0.01);
    EXPECT_NEAR(state.CentreDrills[2].StartX, -23.0, 0.01);
    EXPECT_NEAR(state.EdgeDrills[2].StartX, 5.0, 0.01);
    EXPECT_EQ(state.BoxDrills[3].StartX, box3.StartX);
    EXPECT_EQ(state.BoxDrills[3].EndX, box3.EndX);
    EXPECT_NEAR(state.CentreDrills[3].StartX, 18.0, 0.01); // the box side moved out by 3 mm
    EXPECT_NEAR(state.CentreDrills[3].EndX, 21.0, 0.01);
    EXPECT_TRUE(prompt->shown.empty());
    EXPECT_TRUE(dhost.blinkEnabled); // a centre-referenced feature was met
}

// A notch by a slanted part of the edge follows the edge after the outline
// changed and keeps its sides (each corner placed by the edge at its own
// height stretched it); the corner nearer the edge keeps its distance.
TEST_F(DrillReferences, AfterAResizeARectangleKeepsItsSides)
{
    // A rectangle referenced to the shape edge keeps its 1.5 mm sides and its end's edge distance
    // while its start moves past X 22.
    DrillFeature notch = at(20, 12, 21.5, 10.5, ReferenceShapeEdge);
    notch.Rectangle = true;
    add(notch);
    const double edgeEnd = state.EdgeDrills[1].EndX;
    outline(28.0);
    AdjustDrillFeaturesToEdge(state, dhost);
    const DrillFeature &c = state.CentreDrills[1];
    EXPECT_NEAR(c.EndX - c.StartX, 1.5, 1e-9);
    EXPECT_NEAR(c.StartY - c.EndY, 1.5, 1e-9);
    EXPECT_NEAR(state.EdgeDrills[1].EndX, edgeEnd, 0.01);
    EXPECT_GT(c.StartX, 22);
}

TEST_F(DrillReferences, TheFirstRefusalStopsTheAdjustmentWithOneMessage)
{
    // Feature 1 is re-derived to 28 - 5 = 23. Feature 2, at X 40, is refused, so feature 3 is left
    // untouched, with one prompt and one undo arm.
    add(at(20, 0, 20, 0, ReferenceShapeEdge));
    add(at(24, 0, 24, 0, ReferenceShapeEdge));
    add(at(-20, 0, -20, 0, ReferenceShapeEdge));
    state.CentreDrills[2].StartX = state.CentreDrills[2].EndX = 40; // will be refused as it stands
    state.CentreDrills[2].PreferredReferenceMethod = ReferenceCenter;
    const DrillFeature third = state.CentreDrills[3];
    outline(28.0);
    AdjustDrillFeaturesToEdge(state, dhost);
    EXPECT_NEAR(state.CentreDrills[1].StartX, 23.0, 0.01);
    EXPECT_EQ(state.CentreDrills[3].StartX, third.StartX); // not re-derived
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(dhost.undoArms, 1);
}

TEST_F(DrillReferences, OnlyCentreReferencedFeaturesStartTheBlink)
{
    // With no centre-referenced feature, the blink timer is never enabled.
    add(at(20, 0, 20, 0, ReferenceShapeEdge));
    add(at(-20, 0, -20, 0, ReferenceBoxEdge));
    AdjustDrillFeaturesToEdge(state, dhost);
    EXPECT_EQ(dhost.blinkEnables, 0);
}

TEST_F(DrillReferences, AFeatureAtTheTopKeepsItsRecordsOnAShapeEdgeChange)
{
    // The end at Y 25 touches the top of the 25 mm circle, so the feature counts as outside
    // vertically. A shape-edge change then keeps the centre record and the edited edge value of 1.
    add(at(5, 10, 5, 25));
    const DrillFeature centre = state.CentreDrills[1];
    state.EdgeDrills[1].StartX = 1.0; // would move the centre record
    EXPECT_TRUE(IsHoleOutsideShapeVertically(state, 1));
    ShapeEdgeDrillDataChanged(state, dhost, 1, false);
    EXPECT_EQ(state.CentreDrills[1].StartX, centre.StartX);
    EXPECT_EQ(state.EdgeDrills[1].StartX, 1.0);
}

TEST_F(DrillReferences, VerticalTestTakesZeroAsTheBottomSide)
{
    // With HalfB {0, 10}, a feature at Y 0 is inside; with {10, 0} it is outside. Indices with no
    // feature, 2 and -1, also count as outside.
    add(at(5, 0, 5, 0));
    state.StoredBox.HalfB = {0.0, 10.0};
    EXPECT_FALSE(IsHoleOutsideShapeVertically(state, 1));
    state.StoredBox.HalfB = {10.0, 0.0};
    EXPECT_TRUE(IsHoleOutsideShapeVertically(state, 1));
    EXPECT_TRUE(IsHoleOutsideShapeVertically(state, 2));
    EXPECT_TRUE(IsHoleOutsideShapeVertically(state, -1));
}

TEST_F(DrillReferences, ARecentringPassWithTwoFeaturesOutsideShowsOneMessage)
{
    // The second refusal finds the first undo still pending, so two features outside give one
    // message and one undo arm.
    add(at(40, 0, 40, 0, ReferenceShapeEdge));
    add(at(-40, 0, -40, 0, ReferenceShapeEdge));
    state.SelectedDrill = 0;
    for (int i = 1; i <= 2; ++i)
        ShapeEdgeDrillDataChanged(state, dhost, i, false);
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(dhost.undoArms, 1);
}

TEST_F(DrillReferences, BoxAdjustmentAsksAndTakesAnUndoPoint)
{
    // With the question on, the prompt "Adjust Drill Positions" is shown, and the undo point is
    // taken even though the answer is No. Without the question, the box distance 25 - 20 = 5 is
    // kept, and the centre becomes 28 - 5 = 23.
    add(at(20, 0, 20, 0));
    prompt->answers = {platform::Answer::No};
    AdjustDrillFeaturesToBoxEdge(state, dhost, true);
    EXPECT_EQ(state.UndoStack.size(), 1);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, "Adjust Drill Positions");
    outline(28.0);
    AdjustDrillFeaturesToBoxEdge(state, dhost, false);
    EXPECT_EQ(state.UndoStack.size(), 2);
    EXPECT_NEAR(state.CentreDrills[1].StartX, 23.0, 0.01);
}

// The clock is injected through the lambda. Each tick toggles the label colour between the two
// values and keeps the timer on. A tick at 109 leaves the start at 100. By 110.5 the blink has
// stopped, set colour 0, reset the start and left the label visible.
TEST(DrillNoticeBlinkTest, TogglesEveryTickEndsBlackAndIsNotRestarted)
{
    DrillHost host;
    double now = 100.0;
    DrillNoticeBlink blink([&] { return now; });
    for (int tick = 0; tick < 4; ++tick) {
        blink.Tick(host);
        EXPECT_TRUE(host.blinkEnabled);
        now += 0.25;
    }
    EXPECT_EQ(host.colours, (std::vector<long>{255, 0, 255, 0}));
    now = 109.0; // a second enable while running keeps the start
    blink.Tick(host);
    EXPECT_EQ(blink.BlinkStartTime, 100.0);
    now = 110.5;
    blink.Tick(host);
    EXPECT_FALSE(host.blinkEnabled);
    EXPECT_EQ(host.colours.back(), 0);
    EXPECT_EQ(blink.BlinkStartTime, 0.0);
    EXPECT_TRUE(host.labelVisible[DrillNoticeBlink::NoticeLabel]);
}

} // namespace
