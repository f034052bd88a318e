/*
 * Tests shelf segment handling: gap detection, the several-segments warning with its corrective
 * action, and joining segments whose ends are picked with the selection box. The fixture gives a
 * 36-point outline of 25. `shelf` builds radius-20 runs with gaps of 0 between them. `select` sets
 * the box and flags the shelf points whose picture positions lie inside it, so that the join
 * functions see both the box and the flags. Checks cover radii, angles, the returned result, the
 * undo size and the host log.
 */
#include "editor/ops/shelf_segments.h"

#include "editor/ops/shelf_creation.h"
#include "measuring_host.h"
#include "support/editor_state_fixture.h"

#include <algorithm>

namespace
{

// A 36-point shelf (10 degrees apart) of radius 20 inside an outline of 25;
// the picture's centre is (500, 500) at 10 pixels per millimetre.
class ShelfSegmentsTest : public EditorStateTest
{
protected:
    MeasuringHost mhost{state};

    void SetUp() override
    {
        EditorStateTest::SetUp();
        state.TraceRadii = circle(36, 25);
        state.ShapeA = state.ShapeB = 50;
    }
    // Shelf points (radius 20) at the given index runs, gaps elsewhere.
    void shelf(std::initializer_list<std::pair<int, int>> runs, bool ownAngles = false)
    {
        // Zeros everywhere else make every index outside a run a gap.
        state.ShelfRadii.assign(36, 0.0);
        for (const auto &[first, last] : runs)
            for (int i = first; i <= last; ++i)
                state.ShelfRadii[std::size_t(i)] = 20;
        // A single 0 angle means the shelf has no angles of its own until `ownAngles` fills in
        // 10-degree steps.
        state.ShelfAngles = {0.0};
        if (ownAngles) {
            state.ShelfAngles.resize(36);
            for (std::size_t i = 0; i < 36; ++i)
                state.ShelfAngles[i] = 10.0 * double(i);
        }
    }
    // The selection box around picture positions; flags the shelf points inside.
    void select(double x0, double y0, double x1, double y1)
    {
        box(x0, y0, x1, y1);
        state.ShelfPointSelected.assign(state.ShelfRadii.size(), false);
        for (std::size_t i = 0; i < state.ShelfRadii.size(); ++i) {
            // Positions come from 10 * i degrees even where a test later edits an angle, so flags
            // follow the original spacing.
            const double a = 10.0 * double(i) * M_PI / 180;
            // Gaps are placed at the centre (500, 500), which lets a box around the centre pick up
            // gap points.
            const double r = state.ShelfRadii[i] > 0 ? state.ShelfRadii[i] : 0;
            // y is flipped: point 10 (100 degrees, r 20) lands at about (465.3, 303.0).
            const double x = 500 + 10 * r * std::cos(a), y = 500 - 10 * r * std::sin(a);
            // The box edges count as inside.
            state.ShelfPointSelected[i] = x >= x0 && x <= x1 && y >= y0 && y <= y1;
        }
    }
};

TEST_F(ShelfSegmentsTest, GapsNeedTwoPointsAndARadiusOfZeroOrLess)
{
    // A single radius is never a gap, even at 0 or -1; two points with one at or below 0 are.
    for (const auto &[radii, gaps] : {std::pair{std::vector<double>{5, 5, 5}, false}, {{0}, false}, {{-1}, false},
                                      {{5, 0, 5}, true}, {{5, -0.5}, true}}) {
        state.ShelfRadii = radii;
        EXPECT_EQ(HasShelfGaps(state), gaps) << radii.size();
    }
}

TEST_F(ShelfSegmentsTest, SeveralSegmentsWarningAndItsAnswers)
{
    state.AllowShelfSegments = 0;
    // Three runs give the "3 shelf segments" in the warning.
    shelf({{2, 10}, {14, 20}, {25, 30}});
    {
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::No};
        RemoveMultipleShelves(state, mhost);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].text,
                  "WARNING:This data contains 3 shelf segments!\n\nCorrective action can be attempted to bridge the "
                  "gap between shelf segments.Additional editing will be required after this is done.\n\nDo you "
                  "want to take corrective action?\n(The Undo button can be used to reverse this change)");
        EXPECT_EQ(prompt->shown[0].title, "WARNING");
        EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNo);
        // After No, the flag is set, so the next call asks nothing and pushes no undo point.
        EXPECT_EQ(state.AllowShelfSegments, 1);
        RemoveMultipleShelves(state, mhost);
        EXPECT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(state.UndoStack.size(), 1);
    }
    state.AllowShelfSegments = 0;
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::Yes};
    RemoveMultipleShelves(state, mhost);
    // On Yes, gap points 0 and 12 are set to 125 while point 2 keeps 20, with no refresh call.
    EXPECT_EQ(state.ShelfRadii[0], 125);
    EXPECT_EQ(state.ShelfRadii[12], 125);
    EXPECT_EQ(state.ShelfRadii[2], 20);
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
    EXPECT_EQ(state.UndoStack.size(), 2);
    EXPECT_EQ(mhost.count("RefreshShape"), 0);
}

TEST_F(ShelfSegmentsTest, AnEndWithoutAStartJoinsNothingButTheMenuKeepsItsUndoPoint)
{
    shelf({{2, 10}, {14, 30}});
    select(440, 280, 480, 320); // point 10 only
    const auto before = state.ShelfRadii;
    // Even with nothing joined, the menu handler leaves an undo point, refreshes once and
    // re-enables the window.
    mnuJoinShelfSegments_Click(state, mhost);
    EXPECT_EQ(state.ShelfRadii, before);
    EXPECT_EQ(state.UndoStack.size(), 2);
    EXPECT_EQ(mhost.count("RefreshShape"), 1);
    EXPECT_TRUE(mhost.windowEnabled);
}

TEST_F(ShelfSegmentsTest, JoinFillsTheGapAtTheWidthOfItsEnds)
{
    shelf({{2, 10}, {14, 30}});
    // Point 14 sits at about (346.8, 371.4); gaps 11 to 13 lie at the centre, outside the box.
    select(340, 300, 470, 375); // points 10 and 14
    EXPECT_TRUE(JoinShelfSegmentsNew(state, mhost));
    for (std::size_t j : {11u, 12u, 13u})
        EXPECT_NEAR(state.ShelfRadii[j], 20, 0.01) << j;
    // Gap 31 belongs to no selected join, so it stays at 0.
    EXPECT_EQ(state.ShelfRadii[31], 0);
}

TEST_F(ShelfSegmentsTest, OnePointGapTakesTheMeanWidthAndTheHalfwayAngle)
{
    shelf({{2, 10}, {12, 30}}, true);
    // Point 12 is widened and moved to 125 degrees, so the filled point must take the halfway
    // angle (100 + 125) / 2 = 112.5.
    state.ShelfRadii[12] = 22;
    state.ShelfAngles[12] = 125;
    select(370, 295, 470, 325); // points 10 and 12
    const double mean = (ShelfWidthAtShelfIndex(state, 10) + ShelfWidthAtShelfIndex(state, 12)) / 2;
    ASSERT_TRUE(JoinShelfSegmentsNew(state, mhost));
    EXPECT_NEAR(state.ShelfAngles[11], 112.5, 1e-9);
    EXPECT_NEAR(ShelfWidthAtShelfIndex(state, 11), mean, 0.001);
}

TEST_F(ShelfSegmentsTest, GapAcrossIndexZeroIsFilledThroughTheWrap)
{
    shelf({{3, 30}}, true);
    // Point 30 is at (600, 673.2) and point 3 at (673.2, 400); gap points at the centre fall
    // outside.
    select(590, 395, 680, 680); // points 30 (300 degrees) and 3 (30 degrees)
    ASSERT_TRUE(JoinShelfSegmentsNew(state, mhost));
    const std::vector<double> angles(state.ShelfAngles.begin() + 31, state.ShelfAngles.end());
    // Filled angles continue in 10-degree steps past 300, and the angles at indices 0 and 2 keep
    // their 10-degree steps after the wrap.
    EXPECT_EQ(angles, (std::vector<double>{310, 320, 330, 340, 350}));
    EXPECT_EQ(state.ShelfAngles[0], 0);
    EXPECT_EQ(state.ShelfAngles[2], 20);
    EXPECT_TRUE(std::all_of(state.ShelfRadii.begin(), state.ShelfRadii.end(), [](double r) { return r > 19.9; }));
}

TEST_F(ShelfSegmentsTest, BothEndsOfOneSegmentWithAnotherBeyondJoinNothing)
{
    shelf({{2, 10}, {14, 30}});
    // These are both ends of the first segment, with the second segment lying beyond them, so the
    // join reports false and leaves the radii unchanged.
    select(460, 295, 700, 440); // points 2 to 10
    const auto before = state.ShelfRadii;
    EXPECT_FALSE(JoinShelfSegmentsNew(state, mhost));
    EXPECT_EQ(state.ShelfRadii, before);
}

TEST_F(ShelfSegmentsTest, OlderJoinRebuildsTheGapAtTheWidthBeforeIt)
{
    shelf({{0, 10}, {14, 35}});
    // Only the gap points 11 to 13 sit at the centre; the shelf points lie 200 pixels out.
    select(490, 490, 510, 510); // the gap points, drawn at the centre
    ASSERT_TRUE(JoinShelfSegments(state, mhost));
    ASSERT_EQ(state.ShelfRadii.size(), 36u);
    // The older join leaves the shelf unevenly spaced, with point 12 placed at 120 degrees and
    // given the width found before the gap.
    EXPECT_TRUE(state.IsShelfUnevenlySpaced());
    EXPECT_NEAR(state.ShelfAngles[12], 120, 1e-9);
    EXPECT_NEAR(state.ShelfRadii[12], 20, 0.01);
}

} // namespace
