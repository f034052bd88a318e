/*
 * Tests the size change command over its modes, the box size adjustment applied when a record
 * opens, and its removal when the record is saved. The fixture's MeasuringHost is bound to the
 * state, and its RefreshShape fills the A, B, C and half measures that the command scales from.
 * For that reason each case measures before it calls the command. Undo and redo stack sizes, the
 * host log and scripted prompts show where undo points are taken, the order of redraws and drill
 * re-derivation, and when the lens size limit or a drill refusal reverts the change. BoxSizeTest
 * works from record fields 14 and 27 together with the eye edit mode and edger software globals.
 */
#include "editor/ops/resize.h"

#include "measuring_host.h"
#include "support/editor_state_fixture.h"

#include "base/number_text.h"
#include "platform/prompt.h"
#include "trace/outline_points.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

class ResizeTest : public EditorStateTest
{
protected:
    // Reads and measures the fixture's state, and records the host calls the commands make.
    MeasuringHost mhost{state};

    // n points of radius r, each with its own angle in even steps from 0; n = 4 gives 0, 90, 180,
    // 270.
    void ownCircle(std::vector<double> &radii, std::vector<double> &angles, std::size_t n, double r)
    {
        radii.assign(n, r);
        angles.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            angles[i] = 360.0 * double(i) / double(n);
    }
    // Measures the current outline, as the redraw before a command has done.
    void measure() { mhost.RefreshShape(); }
    // The re-derivation of the features after a resize refuses feature 1.
    void refuseDrillOnAdjust()
    {
        // Every drill feature reads as outside the box.
        mhost.drillInside = [](int) { return false; };
        // The check runs from the drill re-derivation hook, so the refusal comes after the resize
        // has been applied.
        mhost.onAdjustDrillFeatures = [this] { mhost.CheckDrillInsideBox(1); };
    }
    // Points in order of X to 6 places, then Y.
    static std::vector<std::pair<double, double>> sorted(std::vector<std::pair<double, double>> p)
    {
        // X is compared at 6 places so that float noise does not decide the order, and Y breaks
        // ties; the lists can then be compared as sets.
        std::sort(p.begin(), p.end(), [](const auto &a, const auto &b) {
            const double ax = std::round(a.first * 1e6), bx = std::round(b.first * 1e6);
            return ax != bx ? ax < bx : a.second < b.second;
        });
        return p;
    }
    static std::vector<std::pair<double, double>> points(const std::vector<double> &radii,
                                                         const std::vector<double> &angles)
    {
        // The conversion yields parallel X and Y lists, which are paired here point by point.
        const OutlineXY p = OutlineToXY(radii, angles, false);
        std::vector<std::pair<double, double>> out;
        for (std::size_t i = 0; i < p.X.size(); ++i)
            out.emplace_back(p.X[i], p.Y[i]);
        return out;
    }
};

TEST_F(ResizeTest, NoValueNoFactorOrTooFewPointsChangeNothing)
{
    state.TraceRadii = circle(36, 20);
    measure();
    struct Case {
        int mode;
        QString text;
    };
    // Empty, zero, non-numeric and negative values, and a zero circumference, are all refused.
    for (const Case &c : {Case{SizeA, ""}, Case{SizeA, "0"}, Case{SizeA, "abc"}, Case{SizeA, "-5"},
                          Case{SizeC, "0.00"}}) {
        EXPECT_FALSE(ApplySizeChange(state, mhost, c.mode, c.text)) << c.text.toStdString();
    }
    // No point below the centre: the lower half of B has no measure to scale.
    ownCircle(state.TraceRadii, state.TraceAngles, 4, 20);
    // All four angles lie in the upper half, so no point lies below the centre.
    state.TraceAngles = {0, 45, 90, 135};
    measure();
    EXPECT_FALSE(ApplySizeChange(state, mhost, SizeLowerHalfB, "10"));
    // Three points are too few for any resize.
    state.TraceRadii = circle(3, 20);
    EXPECT_FALSE(ApplySizeChange(state, mhost, SizeA, "50"));
    // None of the refused calls took an undo point.
    EXPECT_EQ(state.UndoStack.size(), 1);
}

TEST_F(ResizeTest, UpperHalfBScalesOnlyPointsAboveTheCentreOfBoth)
{
    ownCircle(state.TraceRadii, state.TraceAngles, 12, 20);
    ownCircle(state.ShelfRadii, state.ShelfAngles, 12, 18);
    measure();
    // Upper half B of the radius-20 circle is 20, so "25" scales Y by 1.25 for points above the
    // centre. Points at 0 and 180 degrees have Y 0 and stay. The shelf gets the same factor.
    auto expected = [](std::vector<std::pair<double, double>> p) {
        for (auto &[x, y] : p)
            if (y > 0)
                y *= 1.25;
        return sorted(p);
    };
    const auto trace = expected(points(state.TraceRadii, state.TraceAngles));
    const auto shelf = expected(points(state.ShelfRadii, state.ShelfAngles));
    EXPECT_TRUE(ApplySizeChange(state, mhost, SizeUpperHalfB, "25"));
    auto afterTrace = points(state.TraceRadii, state.TraceAngles);
    auto afterShelf = points(state.ShelfRadii, state.ShelfAngles);
    afterTrace = sorted(afterTrace);
    afterShelf = sorted(afterShelf);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(afterTrace[i].first, trace[i].first, 1e-9);
        EXPECT_NEAR(afterTrace[i].second, trace[i].second, 1e-9);
        EXPECT_NEAR(afterShelf[i].first, shelf[i].first, 1e-9);
        EXPECT_NEAR(afterShelf[i].second, shelf[i].second, 1e-9);
    }
    // The points keep their angle order after the scaling.
    EXPECT_TRUE(std::is_sorted(state.TraceAngles.begin(), state.TraceAngles.end()));
    EXPECT_NEAR(state.ShapeHalfB[0], 25, 1e-9);
    EXPECT_EQ(state.UndoStack.size(), 2);
    // The first refresh is the test's own measure; the command redraws, re-derives the drill
    // features, then redraws again.
    EXPECT_EQ(mhost.log.filter(QRegularExpression("^(RefreshShape|AdjustDrill)")),
              QStringList({"RefreshShape", "RefreshShape", "AdjustDrillFeaturesToEdge", "RefreshShape"}));
}

TEST_F(ResizeTest, ShelfAloneReachesTheValueAndLeavesTheOutline)
{
    ownCircle(state.TraceRadii, state.TraceAngles, 12, 26);
    ownCircle(state.ShelfRadii, state.ShelfAngles, 12, 20);
    measure();
    const auto trace = state.TraceRadii;
    // With these boxes only the shelf's A reaches the value: 40 becomes 48, and the outline's
    // radius 26 stays.
    state.ApplyChangeCheck = {0, 1, 1};
    ApplySizeChange(state, mhost, SizeA, "48");
    EXPECT_NEAR(state.ShelfA, 48, 1e-9);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(state.TraceRadii[i], trace[i], 1e-9);
}

TEST_F(ResizeTest, CircumferenceIsSetAboveTwentyAndAddedUpToIt)
{
    struct Case {
        QString text;
        double added;  // 0: the value is the new circumference
        double value;
    };
    // A value above 20 sets the circumference; a value up to 20, including 20 itself, is added to
    // it.
    for (const Case &c : {Case{"150", 0, 150}, Case{"2", 2, 0}, Case{"20", 20, 0}, Case{"20.01", 0, 20.01}}) {
        state.TraceRadii = circle(72, 20);
        measure();
        const double before = state.ShapeC;
        ApplySizeChange(state, mhost, SizeC, c.text);
        EXPECT_NEAR(state.ShapeC, c.added ? before + c.added : c.value, 1e-6) << c.text.toStdString();
    }
}

TEST_F(ResizeTest, EvenlySpacedOutlineKeepsCountAndAngles)
{
    state.TraceRadii.resize(72);
    // Radius 20 + 5 cos(2θ) at 5 degree steps gives A 50 (25 at 0 and 180 degrees) and B 30 (15 at
    // 90 degrees).
    for (std::size_t i = 0; i < 72; ++i)
        state.TraceRadii[i] = 20 + 5 * std::cos(2 * double(i) * 5 * M_PI / 180);
    measure();
    const double b = state.ShapeB;
    ApplySizeChange(state, mhost, SizeA, "60");
    EXPECT_EQ(state.TraceRadii.size(), 72u);
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
    EXPECT_NEAR(state.ShapeA, 60, 1e-9);
    // Changing A leaves B within 0.05 of its old value.
    EXPECT_NEAR(state.ShapeB, b, 0.05);
}

TEST_F(ResizeTest, ARayCrossingTwiceTakesTheLowestIndexEdge)
{
    // Point 4 (at 180 degrees) with a negative radius lies right of the centre,
    // so the edge 4 -> 5 crosses the rays of points 6 and 7 near the centre.
    state.TraceRadii = {20, 20, 20, 20, -5, 20, 20, 20};
    // With the boxes at 0, 0, 0 the outline is only re-sampled, so the test sees which edge each
    // ray meets.
    state.ApplyChangeCheck = {0, 0, 0};
    measure();
    ApplySizeChange(state, mhost, SizeB, "40");
    // Point 5 lies at (−s, −s) and point 4 at (5, 0). The ray of point 6 at x = 0 meets edge 4 → 5
    // at y = −5s/(5 + s), a radius of about 3.69 rather than the 20 of its own point.
    const double s = 20 * std::sqrt(0.5);
    EXPECT_NEAR(state.TraceRadii[6], 5 * s / (5 + s), 1e-5);
    EXPECT_NEAR(state.TraceRadii[2], 20, 1e-9);
}

TEST_F(ResizeTest, NeitherBoxRoundTripsThroughXY)
{
    ownCircle(state.TraceRadii, state.TraceAngles, 12, 20);
    // One radius differs, so the outline is not a plain circle.
    state.TraceRadii[3] = 23;
    state.ApplyChangeCheck = {0, 0, 0};
    measure();
    const auto radii = state.TraceRadii;
    const auto angles = state.TraceAngles;
    // With no box ticked nothing is scaled, yet the command still succeeds and takes an undo
    // point.
    EXPECT_TRUE(ApplySizeChange(state, mhost, SizeB, "99"));
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_NEAR(state.TraceRadii[i], radii[i], 1e-9);
        EXPECT_NEAR(state.TraceAngles[i], angles[i], 1e-9);
    }
    EXPECT_EQ(state.UndoStack.size(), 2);
}

// Every mode keeps the shelf's gaps and the point count of each of its segments.
TEST_F(ResizeTest, EvenlySpacedShelfKeepsItsSegments)
{
    // 36 points in three segments (1–6, 10–14, 20–26) with gaps in between; radii 18 + 0.1 × (i %
    // 5) keep the segments from being plain arcs.
    const auto segmentShelf = [] {
        std::vector<double> s(36, 0.0);
        for (std::size_t i : {1u, 2u, 3u, 4u, 5u, 6u, 10u, 11u, 12u, 13u, 14u, 20u, 21u, 22u, 23u, 24u, 25u, 26u})
            s[i] = 18 + 0.1 * double(i % 5);
        return s;
    };
    const std::vector<std::pair<int, QString>> cases = {{SizeUpperHalfB, "24"}, {SizeB, "44"},   {SizeLowerHalfB, "17"},
                                                        {SizeLeftHalfA, "23"},  {SizeA, "35"},   {SizeRightHalfA, "16"},
                                                        {SizeC, "130"}};
    for (const auto &[mode, value] : cases) {
        // Each mode starts again from the same outline and shelf, because the previous mode
        // changed them.
        state.TraceRadii = circle(36, 20);
        state.TraceAngles = {0.0};
        state.ShelfRadii = segmentShelf();
        state.ShelfAngles = {0.0};
        measure();
        ApplySizeChange(state, mhost, mode, value);
        const auto before = segmentShelf();
        for (std::size_t i = 0; i < 36; ++i)
            EXPECT_EQ(state.ShelfRadii[i] > 0, before[i] > 0) << "mode " << mode << " point " << i;
    }
}

// Points near a segment end whose rays meet no edge any more take the segment's
// end edge extended: a shelf symmetric about the vertical axis stays symmetric.
TEST_F(ResizeTest, WidenedShelfKeepsItsSymmetryAtTheSegmentEnds)
{
    state.TraceRadii = circle(400, 25);
    state.ShelfRadii = circle(400, 23);
    // Index 300 is 270 degrees, the bottom. The gap runs 31 points to each side of it, so the
    // shelf is symmetric about the vertical axis.
    for (std::size_t i = 269; i <= 331; ++i)
        state.ShelfRadii[i] = 0;
    measure();
    ApplySizeChange(state, mhost, SizeA, "80");
    // k = 31 pairs the first live points on each side of the gap, 269 and 331, and goes out to 60
    // points from the bottom.
    for (std::size_t k = 31; k <= 60; ++k)
        EXPECT_NEAR(state.ShelfRadii[300 - k], state.ShelfRadii[300 + k], 1e-6) << k;
    EXPECT_GT(state.ShelfRadii[268], state.ShelfRadii[332] - 1e-6);
}

TEST_F(ResizeTest, CircumferenceLeavesAShortShelfWithTheOutline)
{
    // A two-point shelf is far shorter than the 36-point outline.
    state.TraceRadii = circle(36, 20);
    state.ShelfRadii = {18, 18};
    measure();
    ApplySizeChange(state, mhost, SizeC, "200");
    EXPECT_EQ(state.ShelfRadii, (std::vector<double>{18, 18}));
    // These boxes make the next circumference change reach the short shelf as well.
    state.ApplyChangeCheck = {0, 1, 1};
    ApplySizeChange(state, mhost, SizeC, "300");
    EXPECT_GT(state.ShelfRadii[0], 18);
}

TEST_F(ResizeTest, LensSizeLimitRevertsAboveNinetyMillimetres)
{
    // The lens is a radius-40 circle. An upper half B of 45.01 is reverted with a warning, while
    // 45 sits on the limit and is kept.
    for (const auto &[value, reverted] : {std::pair{QString("45.01"), true}, std::pair{QString("45"), false}}) {
        ownCircle(state.TraceRadii, state.TraceAngles, 4, 40);
        // Both stacks are reset, so the counts below belong to this round only.
        state.UndoStack = state.RedoStack = EmptyUndoList();
        measure();
        platform::ScopedScriptedPrompt prompt;
        ApplySizeChange(state, mhost, SizeUpperHalfB, value);
        // Point 1, at 90 degrees, is the point that upper half B moves.
        EXPECT_EQ(state.TraceRadii[1], reverted ? 40 : 45) << value.toStdString();
        ASSERT_EQ(prompt->shown.size(), reverted ? 1u : 0u);
        if (reverted) {
            EXPECT_EQ(prompt->shown[0].title, "Warning: Lens Size Limit Exceeded!");
            EXPECT_EQ(prompt->shown[0].text, "This change has caused the longest diameter of this lens to be larger "
                                             "than the 90mm limit.\n\nClick OK to revert this change.");
            EXPECT_EQ(prompt->shown[0].icon, platform::Icon::Critical);
            EXPECT_EQ(state.RedoStack.size(), 1); // the refused change is gone
        }
    }
}

TEST_F(ResizeTest, DrillRefusalUndoesTheResizeOnceAlsoWithTheSizeLimit)
{
    for (bool oversize : {false, true}) {
        ownCircle(state.TraceRadii, state.TraceAngles, 4, 40);
        state.UndoStack = state.RedoStack = EmptyUndoList();
        measure();
        refuseDrillOnAdjust();
        platform::ScopedScriptedPrompt prompt;
        // 46 also passes the size limit, so that run shows two prompts, one for the refusal and
        // one for the limit, and still only one undo.
        ApplySizeChange(state, mhost, SizeUpperHalfB, oversize ? "46" : "44");
        // The refusal's undo waits for the undo timer; after the tick no undo is pending.
        mhost.TickUndoTimer();
        EXPECT_EQ(state.TraceRadii[1], 40) << oversize;
        EXPECT_EQ(prompt->shown.size(), oversize ? 2u : 1u);
        EXPECT_EQ(state.RedoStack.size(), 1) << "the refused change is gone";
        EXPECT_EQ(state.UndoStack.size(), 1) << "exactly one undo";
        EXPECT_FALSE(mhost.undoPending);
    }
}

// A ray through an unmoved point meets the edges at that point's ends: the
// point keeps its radius instead of dropping to 0 by rounding. A 200-point
// 48 x 38.4 ellipse with radii to two places, lower "1/2 B" + 0.10, and the
// same passed through unscaled ("A" with neither box ticked).
TEST_F(ResizeTest, RayThroughAnUnmovedPointKeepsItsRadius)
{
    std::vector<double> ellipse(200);
    for (std::size_t i = 0; i < ellipse.size(); ++i) {
        const double a = 2 * M_PI * double(i) / 200;
        // The polar radius of an ellipse with half axes 24 and 19.2, rounded to 2 places.
        ellipse[i] = std::round(24 * 19.2 / std::hypot(19.2 * std::cos(a), 24 * std::sin(a)) * 100) / 100;
    }
    struct Case {
        int mode;
        std::array<int, 3> boxes;
        double plus; // added to the measure
    };
    // Lower half B grows by 0.10. "A" with these boxes asks for 50 and leaves the outline
    // unscaled.
    for (const Case &c : {Case{SizeLowerHalfB, {1, 1, 1}, 0.10}, Case{SizeA, {0, 0, 1}, 50 - 48}}) {
        state.TraceRadii = ellipse;
        state.TraceAngles = {0.0};
        state.ApplyChangeCheck = c.boxes;
        measure();
        const double m = c.mode == SizeA ? state.ShapeA : state.ShapeHalfB[1];
        // The new value is given as text, written as the shortest form of the measure plus the
        // step.
        ASSERT_TRUE(ApplySizeChange(state, mhost, c.mode, numtext::shortest(m + c.plus)));
        ASSERT_EQ(state.TraceRadii.size(), 200u);
        for (std::size_t i = 0; i < 200; ++i) {
            const double angle = 360.0 * double(i) / 200;
            // Points at angles up to 180 degrees are not below the centre and keep their radius;
            // lower points may only grow.
            if (c.mode == SizeA || angle <= 180)
                EXPECT_NEAR(state.TraceRadii[i], ellipse[i], 1e-5) << c.mode << " point " << i;
            else
                EXPECT_GT(state.TraceRadii[i], ellipse[i] - 1e-5) << c.mode << " point " << i;
        }
    }
}

// A ray that meets no edge (a lens stretched beyond the 1000 mm ray) keeps
// the point's radius: the oversized state the size limit reverts holds no 0.
TEST_F(ResizeTest, RayMeetingNoEdgeKeepsTheOldRadius)
{
    // A is 40; "2500" scales it 62.5 times, which puts radii near 1250, past the 1000 mm ray.
    state.TraceRadii = circle(36, 20);
    measure();
    platform::ScopedScriptedPrompt prompt;
    std::vector<double> oversized;
    // Saves the oversized radii at the drill re-derivation, before the size limit reverts them.
    mhost.onAdjustDrillFeatures = [&] { oversized = state.TraceRadii; };
    ASSERT_TRUE(ApplySizeChange(state, mhost, SizeA, "2500"));
    EXPECT_EQ(state.TraceRadii, circle(36, 20)) << "reverted by the size limit";
    ASSERT_EQ(oversized.size(), 36u);
    for (std::size_t i = 0; i < oversized.size(); ++i)
        EXPECT_GT(oversized[i], 0) << i;
    EXPECT_EQ(oversized[0], 20) << "the ray at 0 degrees meets no edge within 1000 mm";
    EXPECT_NEAR(oversized[9], 20, 1e-9) << "the ray at 90 degrees meets the unmoved point";
}

class BoxSizeTest : public ResizeTest
{
protected:
    // Every case starts with eye mode 0, edger software 0, and a 360-point circle of radius 25,
    // whose box width is 50.
    void SetUp() override
    {
        ResizeTest::SetUp();
        app::EyeEditMode = 0;
        app::InstalledEdgerSoftware = 0;
        state.TraceRadii = circle(360, 25);
    }
    // Simulates opening a record: sets fields 14 and 27, applies the adjustment, takes the load's
    // undo point, then measures.
    void open(const QString &field14, const QString &field27 = QStringLiteral("0.00"))
    {
        mhost.record.fields[14] = field14;
        mhost.record.fields[27] = field27;
        ApplyBoxSizeAdjustment(state, mhost);
        state.BackupRadius(); // the load's own undo point
        measure();
    }
};

TEST_F(BoxSizeTest, NoAdjustmentOpensUnchanged)
{
    // A zero, an empty or a non-numeric field gives no resize and no undo point.
    for (const QString &text : {QString("0.00"), QString(), QString("abc")}) {
        state.UndoStack = EmptyUndoList();
        mhost.record.fields[14] = text;
        ApplyBoxSizeAdjustment(state, mhost);
        EXPECT_EQ(state.TraceRadii, circle(360, 25));
        EXPECT_EQ(state.UndoStack.size(), 1);
    }
}

TEST_F(BoxSizeTest, AdjustmentScalesTheOutlineAtLoad)
{
    struct Case {
        int eye;
        QString field14, field27;
        double radius; // 0: check the circumference instead
        double circumference;
    };
    // The perimeter of the 360-point circle of radius 25: 360 chords of 2 × 25 × sin(π/360).
    const double c = 360 * 2 * 25 * std::sin(M_PI / 360);
    // 1.50 widens the box from 50 to 51.5, so radii scale by 51.5/50, and −1.00 gives 24.5. 150.00
    // and 65.00 set the circumference instead. Eye 1 reads field 27, and eye 3 reads field 14.
    for (const Case &k : {Case{0, "1.50", "0.00", 25 * 51.5 / 50, 0}, Case{0, "-1.00", "0.00", 24.5, 0},
                          Case{0, "150.00", "0.00", 0, 150}, Case{1, "0.00", "1.50", 25 * 51.5 / 50, 0},
                          Case{3, "1.50", "9.00", 25 * 51.5 / 50, 0}, Case{0, "65.00", "0.00", 0, 65}}) {
        app::EyeEditMode = k.eye;
        state.TraceRadii = circle(360, 25);
        state.UndoStack = EmptyUndoList();
        open(k.field14, k.field27);
        if (k.radius)
            EXPECT_NEAR(state.TraceRadii[0], k.radius, 1e-9) << k.field14.toStdString();
        else
            EXPECT_NEAR(state.ShapeC, k.circumference, 1e-9);
        // The circumference from before the adjustment is kept in UnadjustedC.
        EXPECT_NEAR(state.UnadjustedC, c, 1e-9);
        EXPECT_TRUE(state.SizeAdjustmentApplied);
        EXPECT_EQ(state.UndoStack.size(), 3) << "the resize's and the load's undo points";
    }
    // The label shows the last case's value, 65.00.
    EXPECT_EQ(mhost.labels[5], "Box Size:  65.00");
}

TEST_F(BoxSizeTest, SaveSettlesTheAdjustmentByEdgerSoftware)
{
    // Software 2 keeps the adjustment in the job: a field that reads as it
    // keeps its text, the other eye's (both eyes edited) takes it.
    struct Case {
        int software;
        int eye;
        QString field;
        QString written, writtenLeft;
        double radius;
    };
    // Software 0 and 1 keep the adjustment in the outline (radius 25.75) and write "0.00" to the
    // field they clear. Software 2 takes it off the outline (25) and keeps the field. A field that
    // reads as zero, or is empty, stays as written.
    for (const Case &k : {Case{0, 0, "1.50", "0.00", "7", 25.75}, Case{1, 3, "1.50", "0.00", "0.00", 25.75},
                          Case{2, 0, "1.50", "1.50", "7", 25}, Case{2, 3, "1.50", "1.50", "1.5", 25},
                          Case{2, 0, "0.00", "0.00", "7", 25}, Case{0, 0, "0.0", "0.0", "7", 25},
                          Case{2, 0, "", "", "7", 25}}) {
        app::InstalledEdgerSoftware = k.software;
        app::EyeEditMode = k.eye;
        // A fresh state each time, so no earlier case's adjustment flag or undo points carry over.
        state = ShapeEditorState();
        state.TraceRadii = circle(360, 25);
        open(k.field, "7");
        RemoveBoxSizeAdjustment(state, mhost);
        EXPECT_NEAR(state.TraceRadii[0], k.radius, 1e-9) << k.software << k.field.toStdString();
        EXPECT_EQ(mhost.record.fields[14], k.written);
        EXPECT_EQ(mhost.record.fields[27], k.writtenLeft);
    }
}

// A save without an edit gives back what the record held: outline, shelf and
// drill features as stored, the field untouched, whatever the edger software.
TEST_F(BoxSizeTest, SaveWithoutAnEditKeepsTheRecordAsStored)
{
    for (int software : {0, 1, 2}) {
        app::InstalledEdgerSoftware = software;
        state = ShapeEditorState();
        state.TraceRadii = circle(360, 25);
        state.ShelfRadii = circle(360, 23.5);
        AppendHole(state, 20.5, 1.2);
        // The record as stored, before the open applies the adjustment.
        const ShapeEditorState stored = state;
        open("1.50");
        ASSERT_NEAR(state.TraceRadii[0], 25.75, 1e-9);
        state.ShapeUnchanged = true; // as the load leaves it
        // The drill features as loaded; an unchanged save hands these back.
        state.LoadedDrills = {state.CentreDrills, state.EdgeDrills, state.BoxDrills};
        // A segment handle's drag takes no undo point: it stays.
        state.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("3"), 30, 60});
        const SegmentList segments = state.EdgeFinishSegments;
        RemoveBoxSizeAdjustment(state, mhost);
        EXPECT_EQ(state.TraceRadii, stored.TraceRadii) << software;
        EXPECT_EQ(state.ShelfRadii, stored.ShelfRadii);
        EXPECT_EQ(state.CentreDrills, stored.CentreDrills);
        EXPECT_EQ(state.EdgeFinishSegments, segments);
        EXPECT_FALSE(state.SizeAdjustmentApplied);
        // The field keeps "1.50" for software 0 and 1 too, which would otherwise write "0.00".
        EXPECT_EQ(mhost.record.fields[14], "1.50");
    }
}

// A run that did not open with the adjustment (SCAN, IMPORT, NEW: nothing
// applied) leaves the job's fields and the outline as they are.
TEST_F(BoxSizeTest, SaveOfARunThatAppliedNothingKeepsTheFields)
{
    for (int software : {0, 1, 2}) {
        app::InstalledEdgerSoftware = software;
        app::EyeEditMode = 3;
        state = ShapeEditorState();
        state.TraceRadii = circle(360, 25);
        // Measured without open(), so no adjustment was applied.
        measure();
        mhost.record.fields[14] = "1.50";
        mhost.record.fields[27] = "-0.50";
        RemoveBoxSizeAdjustment(state, mhost);
        EXPECT_EQ(mhost.record.fields[14], "1.50") << software;
        EXPECT_EQ(mhost.record.fields[27], "-0.50") << software;
        EXPECT_EQ(state.TraceRadii, circle(360, 25));
    }
}

TEST_F(BoxSizeTest, SixtyFiveRoundTripsToTheLoadedCircumference)
{
    app::InstalledEdgerSoftware = 2;
    // 65.00 sets the circumference to 65 at load.
    open("65.00");
    const double loaded = state.UnadjustedC;
    RemoveBoxSizeAdjustment(state, mhost);
    measure();
    // Taking the adjustment off restores the circumference the record was loaded with.
    EXPECT_NEAR(state.ShapeC, loaded, 1e-9);
    EXPECT_NEAR(state.TraceRadii[0], 25, 1e-9);
}

TEST_F(BoxSizeTest, UndoneAdjustmentIsNotTakenOffAgainAndRedoBringsItBack)
{
    app::InstalledEdgerSoftware = 2;
    open("1.50");
    state.RestoreRadius(mhost); // the load's undo point: nothing changes
    state.RestoreRadius(mhost); // the adjustment
    EXPECT_NEAR(state.TraceRadii[0], 25, 1e-9);
    EXPECT_FALSE(state.SizeAdjustmentApplied);
    // The adjustment was undone, so the save neither shrinks the outline again nor changes the
    // field.
    RemoveBoxSizeAdjustment(state, mhost);
    EXPECT_NEAR(state.TraceRadii[0], 25, 1e-9);
    EXPECT_EQ(mhost.record.fields[14], "1.50");

    // Redo brings the adjustment back, and the save then takes it off once.
    state.RestoreRadiusRedo(mhost);
    EXPECT_NEAR(state.TraceRadii[0], 25.75, 1e-9);
    RemoveBoxSizeAdjustment(state, mhost);
    EXPECT_NEAR(state.TraceRadii[0], 25, 1e-9);
    EXPECT_EQ(mhost.record.fields[14], "1.50");
}

TEST_F(BoxSizeTest, DrillRefusalIsUndoneBeforeTheLoadsUndoPoint)
{
    refuseDrillOnAdjust();
    platform::ScopedScriptedPrompt prompt;
    open("1.50");
    // One prompt for the refused drill feature.
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_FALSE(mhost.undoPending);
    EXPECT_NEAR(state.TraceRadii[0], 25, 1e-9);
    EXPECT_FALSE(state.SizeAdjustmentApplied);
    // The empty undo list's entry plus the load's undo point; the adjustment's own point was
    // undone.
    EXPECT_EQ(state.UndoStack.size(), 2) << "only the load's undo point";
}

TEST_F(BoxSizeTest, ZeroBoxWidthOpensUnchangedAndSaves)
{
    app::InstalledEdgerSoftware = 2;
    // A circle of radius 0 has no box width for a 1.50 adjustment to scale.
    state.TraceRadii = circle(4, 0);
    open("1.50");
    EXPECT_EQ(state.TraceRadii, circle(4, 0));
    // The adjustment counts as applied even though the outline is unchanged.
    EXPECT_TRUE(state.SizeAdjustmentApplied);
    RemoveBoxSizeAdjustment(state, mhost);
    EXPECT_EQ(state.TraceRadii, circle(4, 0));
    EXPECT_EQ(mhost.record.fields[14], "1.50");
}

} // namespace
