/*
 * Tests the shelf creation and measuring operations on an `EditorStateTest` state, with a
 * `MeasuringHost` that logs host calls and scoped scripted prompts that give answers and record
 * each question shown. Each test sets trace and shelf radii on the shared state and calls
 * `CreateShelf`, `OffsetShelfFromTrace`, `ModifySelectedShelf` or a width or height measure. It
 * then checks radii, angles, the controls, the undo stack size and the host log. `SetUp` runs
 * before every test, and `create` answers the one question with Yes.
 */
#include "editor/ops/shelf_creation.h"

#include "base/config_helpers.h"
#include "measuring_host.h"
#include "support/editor_state_fixture.h"

#include <cmath>
#include <limits>

namespace
{

class ShelfCreationTest : public EditorStateTest
{
protected:
    // Built on the fixture's state; its log is read with `count` and `filter` to check which host
    // calls ran and in what order.
    MeasuringHost mhost{state};
    ShelfControls controls;

    void SetUp() override
    {
        EditorStateTest::SetUp();
        // A first entry of "0" is the case the no-nasal-distance test covers, and that test
        // expects the second entry to be emptied by `CreateShelf`.
        controls.ShelfDisttxt = {QStringLiteral("0"), QStringLiteral("5")};
        controls.OptimizeAccuracy = false;
    }
    // Create New Shelf at `height`, its question answered Yes.
    void create(const QString &height)
    {
        controls.ShelfWidthtxt = height;
        // The prompt lives only for this call, so its Yes answers the single question
        // `CreateShelf` asks.
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {platform::Answer::Yes};
        CreateShelf(state, mhost, controls);
    }
};

TEST_F(ShelfCreationTest, HeightZeroRemovesTheShelfOnYesOnly)
{
    // Every pass resets the trace, shelf, undo stack and log, so each answer is judged on its own.
    for (auto answer : {platform::Answer::No, platform::Answer::Cancel, platform::Answer::Yes}) {
        state.TraceRadii = circle(36, 25);
        state.ShelfRadii = circle(36, 23);
        state.UndoStack = EmptyUndoList();
        mhost.log.clear();
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = {answer};
        controls.ShelfWidthtxt = QStringLiteral("0.00");
        CreateShelf(state, mhost, controls);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].text, "Are you sure you want to remove all shelf data?");
        EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
        const bool yes = answer == platform::Answer::Yes;
        EXPECT_EQ(state.ShelfRadii, yes ? std::vector<double>{0.0} : circle(36, 23));
        // `EmptyUndoList` gives a size of 1, so only Yes adds an undo point; No and Cancel leave
        // the old shelf in place.
        EXPECT_EQ(state.UndoStack.size(), yes ? 2 : 1);
        EXPECT_EQ(mhost.count("HideFirstShelfHandle"), yes ? 1 : 0);
        EXPECT_EQ(mhost.count("RefreshShape"), yes ? 1 : 0);
    }
}

TEST_F(ShelfCreationTest, ReplaceQuestionDeclinedChangesNothing)
{
    state.TraceRadii = circle(36, 25);
    platform::ScopedScriptedPrompt prompt;
    prompt->answers = {platform::Answer::No};
    // No shelf exists yet, and the replace warning is still asked; declining leaves the single 0
    // radius and adds no undo point.
    controls.ShelfWidthtxt = QStringLiteral("2.00");
    CreateShelf(state, mhost, controls);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].text,
              "WARNING: If you continue, all shelf data will be replaced.\n\nAre you sure you want to continue?");
    EXPECT_EQ(state.ShelfRadii, std::vector<double>{0.0});
    EXPECT_EQ(state.UndoStack.size(), 1);
}

TEST_F(ShelfCreationTest, WithoutNasalDistanceTheShelfFollowsTheOutline)
{
    state.TraceRadii = circle(36, 25);
    // Radius 2 equals the height 2, the boundary case that must become a gap.
    state.TraceRadii[5] = 2;
    create("2.00");
    // Outline radius 25 less height 2 gives shelf radius 23 at every other point.
    std::vector<double> expected = circle(36, 23);
    expected[5] = 0; // an outline radius at most the height gives a gap
    EXPECT_EQ(state.ShelfRadii, expected);
    // The single 0 angle marks a shelf that has no angles of its own.
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
    EXPECT_TRUE(controls.ShelfDisttxt[1].isEmpty());
    EXPECT_EQ(controls.LockAxisCheck[1], 1);
    EXPECT_EQ(state.UndoStack.size(), 2);
    // Only timer, refresh and window-enable calls are kept; the timer and the window are switched
    // off before the refresh and back on in reverse order.
    EXPECT_EQ(mhost.log.filter(QRegularExpression("Timer|Refresh|WindowEnabled")),
              QStringList({"Timer1(0)", "SetWindowEnabled(0)", "RefreshShape", "SetWindowEnabled(1)", "Timer1(1)"}));
}

TEST_F(ShelfCreationTest, NasalDistanceLeavesTheLensBottomFree)
{
    state.TraceRadii = circle(72, 15);
    state.ShapeB = 30;
    // Nasal distance 3, temporal distance 1.
    controls.ShelfDisttxt = {QStringLiteral("3"), QStringLiteral("1")};
    create("1");
    ASSERT_EQ(state.ShelfRadii.size(), 72u);
    int gaps = 0;
    for (std::size_t i = 0; i < 72; ++i) {
        const double a = double(i) * 5 * mod_Quarn_Config::RadiansPerDegree();
        const double x = 15 * std::cos(a), y = 15 * std::sin(a);
        // Nasal side (x >= 0): a gap below 3 - 15; temporal side: below 1 - 15.
        const bool gap = y < (x >= 0 ? -12 : -14);
        // Shelf radius 14 is outline 15 less height 1.
        EXPECT_EQ(state.ShelfRadii[i], gap ? 0 : 14) << i;
        gaps += gap;
    }
    // Points from 250 to 305 degrees fall below their limit, 12 in all; for example, 305 degrees
    // gives y of about -12.3 on the nasal side, while 245 gives -13.6, which is above -14.
    EXPECT_EQ(gaps, 12);
    EXPECT_EQ(controls.ShelfDisttxt[1], "1");
}

TEST_F(ShelfCreationTest, LongOutlinesGiveAtMostFourHundredShelfPoints)
{
    // The expected sizes match halving the count until it is at most 400: 512 becomes 256, and
    // 1200 becomes 600 and then 300.
    for (const auto &[points, shelf] : {std::pair{200, 200}, {400, 400}, {512, 256}, {800, 400}, {1200, 300},
                                        {1600, 400}, {2400, 300}}) {
        state.TraceRadii = circle(std::size_t(points), 25);
        create("1");
        EXPECT_EQ(state.ShelfRadii.size(), std::size_t(shelf)) << points;
        EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
    }
}

TEST_F(ShelfCreationTest, OwnAnglesAreCopiedAndClearTheShapeLock)
{
    // Uneven angles are copied as they are, and the first axis lock is cleared.
    state.TraceAngles = {0, 80, 170, 260, 350};
    state.TraceRadii = circle(5, 25);
    create("1");
    EXPECT_EQ(state.ShelfAngles, state.TraceAngles);
    EXPECT_EQ(controls.LockAxisCheck[0], 0);
}

TEST_F(ShelfCreationTest, OffsetPassKeepsShelfPointsTheHeightInside)
{
    state.TraceRadii = circle(36, 25);
    // Starting 0.5 inside, a pass with height 2 must end between 22.8 and about 23.
    state.ShelfRadii = circle(36, 24.5);
    OffsetShelfFromTrace(state, 2);
    for (double r : state.ShelfRadii) {
        EXPECT_GT(r, 22.8);
        EXPECT_LE(r, 23.001);
    }
    // A non-finite radius never meets the tolerance; its corrections end at their bound.
    state.TraceRadii = circle(4, 25);
    state.ShelfRadii = circle(4, 24.5);
    state.ShelfRadii[1] = std::numeric_limits<double>::quiet_NaN();
    OffsetShelfFromTrace(state, 2);
    // The point after the NaN must still have moved inward from 24.5.
    EXPECT_LT(state.ShelfRadii[2], 23.5);
}

TEST_F(ShelfCreationTest, ModifyRebuildsOnlyFlaggedPointsThenOffsetsTheTreatedOnes)
{
    state.TraceRadii = circle(72, 25);
    state.ShelfRadii = circle(72, 24.5);
    state.ShelfPointSelected.assign(72, false);
    // A call with no flags set counts as treating all points, and it pushes one undo point.
    ModifySelectedShelf(state, mhost, QStringLiteral("2"));
    for (double r : state.ShelfRadii)
        EXPECT_LE(r, 23.001); // nothing flagged: the offset pass treats every point
    EXPECT_EQ(state.UndoStack.size(), 2);

    state.ShelfRadii = circle(72, 10);
    // Only point 7 is rebuilt, to 25 - 2 = 23, and the unflagged point 8 keeps radius 10.
    state.ShelfPointSelected[7] = true;
    ModifySelectedShelf(state, mhost, QStringLiteral("2"));
    EXPECT_NEAR(state.ShelfRadii[7], 23, 0.01);
    EXPECT_EQ(state.ShelfRadii[8], 10);

    state.UndoStack = EmptyUndoList();
    // A height of "0.00" adds no undo point.
    ModifySelectedShelf(state, mhost, QStringLiteral("0.00"));
    EXPECT_EQ(state.UndoStack.size(), 1);
}

TEST_F(ShelfCreationTest, ModifyTakesTheLowerIndexOnATie)
{
    // 45 and 46 degrees both lie half a degree from 45.5: whole degrees 0 and 0.
    state.TraceRadii = circle(360, 25);
    state.TraceAngles.resize(360);
    for (std::size_t j = 0; j < 360; ++j)
        state.TraceAngles[j] = double(j);
    state.TraceRadii[45] = 20;
    // 45.5 lies as near to trace point 45 (radius 20) as to 46 (radius 25); taking 45 gives about
    // 20 - 1 = 19, whereas 46 would give about 24.
    state.ShelfAngles = {45.5, 200};
    state.ShelfRadii = {5, 5};
    state.ShelfPointSelected = {true, false};
    ModifySelectedShelf(state, mhost, QStringLiteral("1"));
    EXPECT_NEAR(state.ShelfRadii[0], 19, 0.5);
}

TEST_F(ShelfCreationTest, ShelfWidthAndHeightAreSigned)
{
    state.TraceRadii = circle(360, 25);
    // Widths are outline less shelf: 25 - 23 = 2, 25 - 27 = -2; a radius of 0 and an index past
    // the end both give 0.
    state.ShelfRadii = {23, 0, 27, 25};
    state.ShelfAngles = {0, 90, 180, 270};
    EXPECT_NEAR(ShelfWidthAtShelfIndex(state, 0), 2, 1e-3);
    EXPECT_EQ(ShelfWidthAtShelfIndex(state, 1), 0);
    EXPECT_NEAR(ShelfWidthAtShelfIndex(state, 2), -2, 1e-3);
    EXPECT_LE(ShelfWidthAtShelfIndex(state, 3), 0);
    EXPECT_EQ(ShelfWidthAtShelfIndex(state, 9), 0);

    // The two numbers act as a point's coordinates: (0, -27) lies 27 from the centre, 2 beyond the
    // outline of 25, which gives -2.
    EXPECT_NEAR(MeasureShelfHeight(state, 24, 0), 1, 1e-9);
    EXPECT_NEAR(MeasureShelfHeight(state, 26, 0), -1, 1e-9);
    EXPECT_NEAR(MeasureShelfHeight(state, 0, -27), -2, 1e-9);
}

TEST_F(ShelfCreationTest, RadiusForAShelfWidth)
{
    state.TraceRadii = circle(360, 25);
    state.ShapeA = state.ShapeB = 50;
    state.ShelfRadii = circle(8, 20);
    // Each width must give radius 25 - w and measure back to the same w.
    for (double w : {2.0, 0.5, -1.0}) {
        const double r = ShelfRadiusLengthFromShelfWidth(state, 2, w);
        EXPECT_NEAR(r, 25 - w, 0.001) << w;
        state.ShelfRadii[2] = r;
        EXPECT_NEAR(ShelfWidthAtShelfIndex(state, 2), w, 0.001);
    }
    // A measure that is not a number: the last finite radius comes back.
    state.ShapeB = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(std::isfinite(ShelfRadiusLengthFromShelfWidth(state, 2, 2)));
}

} // namespace
