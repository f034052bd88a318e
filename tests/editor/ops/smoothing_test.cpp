#include "editor/ops/smoothing.h"
#include "support/editor_state_fixture.h"

#include <cmath>

namespace
{
constexpr double R = 20.0;

int beeps(const QStringList &log) { return int(log.count(QStringLiteral("Beep"))); }
} // namespace

class Smoothing : public EditorStateTest
{
protected:
    // Some trace point within two of `index` differs from `before`.
    bool changedNear(const std::vector<double> &before, std::size_t index) const
    {
        const std::size_t n = before.size();
        for (std::size_t k = index + n - 2; k <= index + n + 2; ++k)
            if (state.TraceRadii[k % n] != before[k % n])
                return true;
        return false;
    }
};

TEST_F(Smoothing, OnePassAveragesEachRadiusWithItsNeighboursAcrossTheWrap)
{
    struct Case {
        std::size_t points;
        std::size_t bump; // index raised by h
    } cases[] = {{5, 2}, {8, 0}, {8, 7}, {36, 10}};
    const double h = 0.8;
    for (const Case &c : cases) {
        state.TraceRadii = circle(c.points, R);
        state.TraceRadii[c.bump] += h;
        bool selected = false;
        SmoothTrace(state, host, 1, selected);
        const std::size_t n = c.points;
        EXPECT_DOUBLE_EQ(state.TraceRadii[c.bump], R + h / 2) << c.points << " " << c.bump;
        EXPECT_DOUBLE_EQ(state.TraceRadii[(c.bump + 1) % n], R + h / 4);
        EXPECT_DOUBLE_EQ(state.TraceRadii[(c.bump + n - 1) % n], R + h / 4);
        EXPECT_DOUBLE_EQ(state.TraceRadii[(c.bump + 2) % n], R);
    }
}

TEST_F(Smoothing, ShortTracesCirclesAndUncheckedShapeStayAsTheyAre)
{
    bool selected = false;
    state.TraceRadii = {20, 25, 20, 25};
    SmoothTrace(state, host, 3, selected);
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{20, 25, 20, 25}));

    state.TraceRadii = circle(100, R);
    SmoothTrace(state, host, 17, selected);
    EXPECT_EQ(state.TraceRadii, circle(100, R));

    state.TraceRadii = {20, 25, 20, 25, 20};
    state.ApplyChangeCheck[0] = 0;
    SmoothTrace(state, host, 3, selected);
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{20, 25, 20, 25, 20}));

    // No passes given: the slider decides; at 0 nothing happens.
    state.ApplyChangeCheck[0] = 1;
    state.Smooth = 0;
    SmoothTrace(state, host, 0, selected);
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{20, 25, 20, 25, 20}));
    state.TraceRadii = {0.0}; // an absent trace: nothing to do
    SmoothTrace(state, host, 3, selected);
    EXPECT_EQ(state.TraceRadii, std::vector<double>{0.0});
}

TEST_F(Smoothing, TheSliderGivesThePassesWhenNoneAreAsked)
{
    bool selected = false;
    ShapeEditorState byHand = state;
    state.TraceRadii = byHand.TraceRadii = {20, 25, 20, 25, 20, 22};
    state.Smooth = 3;
    SmoothTrace(state, host, 0, selected);
    SmoothTrace(byHand, host, 3, selected);
    EXPECT_EQ(state.TraceRadii, byHand.TraceRadii);
    EXPECT_NE(state.TraceRadii, (std::vector<double>{20, 25, 20, 25, 20, 22}));
}

TEST_F(Smoothing, SelectedOnlySmoothsThePointsInTheBoxOfEachPass)
{
    bool selected = true;
    state.TraceRadii = circle(36, R);
    state.TraceRadii[0] = R + 2; // at (720, 500); its neighbours lie near x 697

    box(0, 0, 10, 10); // holds no point
    SmoothTrace(state, host, 5, selected);
    EXPECT_DOUBLE_EQ(state.TraceRadii[0], R + 2);

    // A box over everything equals the whole smoothing.
    ShapeEditorState whole = state;
    bool all = false;
    SmoothTrace(whole, host, 4, all);
    box(0, 0, 1000, 1000);
    SmoothTrace(state, host, 4, selected);
    EXPECT_EQ(state.TraceRadii, whole.TraceRadii);

    // The bump alone in the box: averaged with its outside neighbours, which
    // stay; once it has moved out of the box (to x 710) it stops changing.
    state.TraceRadii = circle(36, R);
    state.TraceRadii[0] = R + 2;
    box(715, 495, 725, 505);
    SmoothTrace(state, host, 3, selected);
    EXPECT_DOUBLE_EQ(state.TraceRadii[0], R + 1);
    EXPECT_DOUBLE_EQ(state.TraceRadii[1], R);
    EXPECT_DOUBLE_EQ(state.TraceRadii[35], R);

    // The border counts as inside.
    state.TraceRadii[0] = R + 2;
    box(720, 500, 730, 510);
    SmoothTrace(state, host, 1, selected);
    EXPECT_DOUBLE_EQ(state.TraceRadii[0], R + 1);
    EXPECT_TRUE(selected);
}

TEST_F(Smoothing, ShelfGapsAndSegmentEndsStayWhileAJoinAcrossZeroIsSmoothed)
{
    // Segment A runs across index 0 (indices 10, 11, 0, 1, 2), segment B is 5..7.
    state.ShelfRadii = {24, 20, 22, 0, -1, 20, 26, 20, 0, 0, 22, 20};
    bool selected = false;
    SmoothShelf(state, 1, selected);
    const std::vector<double> expected = {(20 + 48 + 20) / 4.0, (24 + 40 + 22) / 4.0, 22, 0, -1, 20, 23, 20,
                                          0, 0, 22, (22 + 40 + 24) / 4.0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(state.ShelfRadii[i], expected[i]) << i;

    state.ApplyChangeCheck[1] = 0;
    SmoothShelf(state, 1, selected);
    EXPECT_DOUBLE_EQ(state.ShelfRadii[6], 23);
}

TEST_F(Smoothing, OwnAnglesAverageInXYAndStayNearZeroAcrossTheJoin)
{
    state.TraceRadii = circle(8, R);
    state.TraceAngles = {350, 355, 359, 1, 5, 90, 180, 270};
    bool selected = false;
    SmoothTrace(state, host, 1, selected);
    for (std::size_t i : {1u, 2u, 3u}) {
        const double a = state.TraceAngles[i];
        EXPECT_TRUE(a >= 0 && a < 360) << a;
        EXPECT_TRUE(a < 10 || a > 345) << i << ": " << a;
    }
    // 359 and 1 around 359: the mean of three directions near 0.
    EXPECT_NEAR(state.TraceAngles[2], 358.333, 0.01);
    EXPECT_LT(state.TraceRadii[2], R);

    double radius = 7;
    double angle = 8;
    const double withGap[3] = {20, 0, 20};
    const double angles[3] = {0, 10, 20};
    SmoothPolarPoint(withGap, angles, radius, angle);
    EXPECT_EQ(radius, 7);
    EXPECT_EQ(angle, 8);
    const double flat[3] = {20, 20, 20};
    const double around[3] = {350, 0, 10};
    SmoothPolarPoint(flat, around, radius, angle);
    EXPECT_NEAR(angle, 0, 1e-9);
    EXPECT_NEAR(radius, 20 * (1 + 2 * std::cos(10 * M_PI / 180)) / 3, 1e-9);
}

TEST_F(Smoothing, ACalibrationScanSmoothsTheWholeTraceTenTimes)
{
    state.TraceRadii = {20, 25, 20, 25, 20, 21, 22};
    ShapeEditorState expected = state;
    bool all = false;
    SmoothTrace(expected, host, 10, all);

    app::CalibrationScanActive = true;
    state.ApplyChangeCheck[0] = 0;
    bool selected = true;
    box(0, 0, 1, 1);
    SmoothTrace(state, host, 2, selected);
    EXPECT_FALSE(selected);
    EXPECT_EQ(state.ApplyChangeCheck[0], 1);
    EXPECT_EQ(state.TraceRadii, expected.TraceRadii);
}

TEST_F(Smoothing, OnlyAWholeOwnAngleTraceSmoothingBeepsOncePerPass)
{
    const auto run = [this](bool ownAngles, bool selectedOnly, bool shelf) {
        host.log.clear();
        state.TraceRadii = state.ShelfRadii = circle(12, R);
        state.TraceAngles = state.ShelfAngles = ownAngles ? std::vector<double>{0, 30, 60, 90, 120, 150, 180,
                                                                                 210, 240, 270, 300, 330}
                                                          : std::vector<double>{0.0};
        box(0, 0, 1000, 1000);
        bool selected = selectedOnly;
        if (shelf)
            SmoothShelf(state, 3, selected);
        else
            SmoothTrace(state, host, 3, selected);
        return beeps(host.log);
    };
    EXPECT_EQ(run(true, false, false), 3);
    EXPECT_EQ(run(false, false, false), 0);
    EXPECT_EQ(run(true, true, false), 0);
    EXPECT_EQ(run(true, false, true), 0);
}

TEST_F(Smoothing, SmartSmoothingLeavesCornersAlone)
{
    // Offsets from R of the previous point, the point and the next one, on an
    // evenly spaced outline, with the smart slider at 5 (0.05 mm).
    struct Case {
        double prev, self, next;
        double result;
    } cases[] = {
        {0, 0.06, 0, 0.03},
        {0, 0.3, 0, 0.3},
        {0, 1, 2, 1},
        {0, 2, 1, 1.25},
    };
    for (const Case &c : cases) {
        state.TraceRadii = circle(12, R);
        state.TraceRadii[4] = R + c.prev;
        state.TraceRadii[5] = R + c.self;
        state.TraceRadii[6] = R + c.next;
        SmartSmoothShape(state, 1, false);
        EXPECT_NEAR(state.TraceRadii[5], R + c.result, 1e-9) << c.prev << " " << c.self << " " << c.next;
    }

    state.TraceRadii = circle(12, R);
    state.TraceRadii[5] = R + 0.04;
    state.Slider1 = 1;
    SmartSmoothShape(state, 1, false);
    EXPECT_DOUBLE_EQ(state.TraceRadii[5], R + 0.04);
    state.Slider1 = 10;
    SmartSmoothShape(state, 1, false);
    EXPECT_NEAR(state.TraceRadii[5], R + 0.02, 1e-12);
    EXPECT_NEAR(state.TraceRadii[4], R + 0.01, 1e-12);
    EXPECT_NEAR(state.TraceRadii[6], R + 0.01, 1e-12);

    // A linear ramp is kept inside; passes of 0 and -3 make one pass.
    state.TraceRadii = {20, 20.5, 21, 21.5, 22, 22.5, 23, 21.5};
    SmartSmoothShape(state, 1, false);
    for (std::size_t i = 1; i <= 5; ++i)
        EXPECT_NEAR(state.TraceRadii[i], 20 + 0.5 * double(i), 1e-12);
    for (int passes : {0, -3}) {
        ShapeEditorState once = state;
        state.TraceRadii = once.TraceRadii = {20, 20.04, 20, 20, 20, 20};
        state.Slider1 = once.Slider1 = 10;
        SmartSmoothShape(state, passes, false);
        SmartSmoothShape(once, 1, false);
        EXPECT_EQ(state.TraceRadii, once.TraceRadii) << passes;
        EXPECT_NEAR(state.TraceRadii[1], 20.02, 1e-12);
    }
    state.TraceRadii = {20, 24, 20, 24};
    SmartSmoothShape(state, 5, false);
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{20, 24, 20, 24}));
}

// Straight sides meeting at a corner, on a point or between two: radii
// falling by 0.08 mm a point on either side of the corner (each point then
// stands only 0.027 mm from its neighbours' mean, the corner 0.053 mm, at the
// slider's 0.05 mm) pass unchanged, the corner at the far side included;
// noise that pushes a point out as far is evened out.
TEST_F(Smoothing, SmartSmoothingKeepsWhereStraightSidesMeet)
{
    for (const double tip : {18.0, 17.5, 17.7}) {
        state.TraceRadii.clear();
        for (int i = 0; i < 36; ++i)
            state.TraceRadii.push_back(R - 0.08 * std::fabs(i - tip));
        const std::vector<double> sides = state.TraceRadii;
        SmartSmoothShape(state, 1, false);
        for (std::size_t i = 0; i < sides.size(); ++i)
            EXPECT_NEAR(state.TraceRadii[i], sides[i], 1e-9) << "corner at " << tip << ", point " << i;
    }
    for (const double spike : {0.1, -0.1}) {
        state.TraceRadii = circle(36, R);
        state.TraceRadii[18] += spike;
        SmartSmoothShape(state, 1, false);
        EXPECT_NEAR(state.TraceRadii[18], R + spike / 2, 1e-9) << spike;
        EXPECT_NEAR(state.TraceRadii[17], R + spike / 4, 1e-9) << spike;
    }
}

TEST_F(Smoothing, SmartShelfKeepsSegmentEndsAndTheBoxUsesOutsideNeighbours)
{
    state.Slider1 = 10;
    state.ShelfRadii = {0, 20, 20.04, 20, 0, 22, 0, 0};
    SmartSmoothShelf(state, 1, false);
    EXPECT_EQ(state.ShelfRadii[1], 20);
    EXPECT_NEAR(state.ShelfRadii[2], 20.02, 1e-12);
    EXPECT_EQ(state.ShelfRadii[3], 20);
    EXPECT_EQ(state.ShelfRadii[5], 22);

    // Only point 0 (at x 700) is in the box; its outside neighbours, raised, make
    // it no corner, so it is smoothed while they stay.
    state.TraceRadii = circle(36, R);
    state.TraceRadii[1] = state.TraceRadii[35] = R + 0.04;
    box(695, 495, 705, 505);
    SmartSmoothShape(state, 1, true);
    EXPECT_NEAR(state.TraceRadii[0], R + 0.02, 1e-12);
    EXPECT_EQ(state.TraceRadii[1], R + 0.04);
    EXPECT_EQ(state.TraceRadii[2], R);
}

TEST_F(Smoothing, AutoBlendSmoothsTheTraceAtEveryShelfEnd)
{
    // A short shelf is dropped, with no undo point.
    state.TraceRadii = circle(72, R);
    state.ShelfRadii = circle(10, 22);
    AutoBlend(state, host);
    EXPECT_EQ(state.ShelfRadii, std::vector<double>{0.0});
    EXPECT_EQ(state.UndoStack.size(), 1);

    // A closed shelf has no end: an undo point, a parked box, the trace unchanged.
    state.ShelfRadii = circle(72, 22);
    AutoBlend(state, host);
    EXPECT_EQ(state.UndoStack.size(), 2);
    EXPECT_EQ(state.TraceRadii, circle(72, R));
    EXPECT_EQ(state.SelectShape.Left, -1);
    EXPECT_EQ(state.SelectShape.Top, -1);
    EXPECT_EQ(state.SelectShape.Width, 0);
    EXPECT_EQ(state.SelectShape.Height, 0);

    // Two segments (10..20 and 40..50 of 72 points, 5 degrees apart): the trace
    // is bumpy everywhere, and only the points near the four ends are blended.
    std::vector<double> bumpy(72);
    for (std::size_t i = 0; i < bumpy.size(); ++i)
        bumpy[i] = R + (i % 2 ? 0.2 : -0.2);
    state.TraceRadii = bumpy;
    state.ShelfRadii = std::vector<double>(72, 0.0);
    for (std::size_t i = 10; i <= 20; ++i)
        state.ShelfRadii[i] = 21;
    for (std::size_t i = 40; i <= 50; ++i)
        state.ShelfRadii[i] = 21;
    const std::vector<double> shelf = state.ShelfRadii;
    AutoBlend(state, host);
    EXPECT_EQ(state.ShelfRadii, shelf);
    for (std::size_t end : {10u, 20u, 40u, 50u})
        EXPECT_TRUE(changedNear(bumpy, end)) << end;
    for (std::size_t far : {0u, 15u, 30u, 45u, 60u})
        EXPECT_EQ(state.TraceRadii[far], bumpy[far]) << far;

    // "Shape" unchecked: nothing blended, and no undo point once the next command comes.
    state.TraceRadii = bumpy;
    state.SettleUndoPoint(true);
    const int undo = int(state.UndoStack.size());
    state.ApplyChangeCheck[0] = 0;
    AutoBlend(state, host);
    state.SettleUndoPoint(true);
    EXPECT_EQ(int(state.UndoStack.size()), undo);
    EXPECT_EQ(state.TraceRadii, bumpy);
}

TEST_F(Smoothing, AutoBlendFindsNoEndWhereASegmentRunsAcrossIndexZero)
{
    std::vector<double> bumpy(72);
    for (std::size_t i = 0; i < bumpy.size(); ++i)
        bumpy[i] = R + (i % 2 ? 0.2 : -0.2);
    state.TraceRadii = bumpy;
    state.ShelfRadii = std::vector<double>(72, 0.0);
    for (std::size_t i : {66u, 67u, 68u, 69u, 70u, 71u, 0u, 1u, 2u, 3u, 4u, 5u})
        state.ShelfRadii[i] = 21;
    AutoBlend(state, host);
    for (std::size_t i : {70u, 71u, 0u, 1u})
        EXPECT_EQ(state.TraceRadii[i], bumpy[i]) << i;
    EXPECT_TRUE(changedNear(bumpy, 66));
    EXPECT_TRUE(changedNear(bumpy, 5));
}

TEST_F(Smoothing, BlendSelectedPointsBridgesTheBoxWithAStraightRun)
{
    state.TraceRadii = circle(36, R);
    state.TraceRadii[8] = 24;   // 80 degrees, outside the box
    state.TraceRadii[9] = 21;   // 90 degrees: at (500, 290)
    state.TraceRadii[10] = 23;  // 100 degrees
    state.TraceRadii[11] = 21.5;
    state.TraceRadii[12] = 22;  // outside the box
    box(420, 250, 505, 300);    // holds trace points 9, 10 and 11, shelf points 10 and 11
    state.ShelfRadii = std::vector<double>(40, 21.0);
    state.ShelfRadii[0] = 0;
    BlendSelectedPoints(state);
    EXPECT_NEAR(state.TraceRadii[9], 23.5, 1e-12);
    EXPECT_NEAR(state.TraceRadii[10], 23, 1e-12);
    EXPECT_NEAR(state.TraceRadii[11], 22.5, 1e-12);
    EXPECT_EQ(state.TraceRadii[12], 22);
    EXPECT_EQ(state.ShelfRadii[10], -1);
    EXPECT_EQ(state.ShelfRadii[11], -1);
    EXPECT_NEAR(state.ShelfRadii[9], 23, 1e-12);    // the trace at the run's first index
    EXPECT_NEAR(state.ShelfRadii[12], 22.5, 1e-12); // and at its last
    EXPECT_EQ(state.ShelfRadii[13], 21);

    // A box holding nothing changes nothing.
    const ShapeEditorState before = state;
    box(0, 0, 1, 1);
    BlendSelectedPoints(state);
    EXPECT_EQ(state.TraceRadii, before.TraceRadii);
    EXPECT_EQ(state.ShelfRadii, before.ShelfRadii);

    // A run past the end of a shorter trace leaves its neighbours as they are.
    state.TraceRadii = circle(8, R);
    state.ShelfRadii = std::vector<double>(40, 21.0);
    box(645, 645, 652, 652); // shelf point 35 (315 degrees) alone
    BlendSelectedPoints(state);
    EXPECT_EQ(state.ShelfRadii[35], -1);
    EXPECT_EQ(state.ShelfRadii[34], 21);
    EXPECT_EQ(state.ShelfRadii[36], 21);
    EXPECT_EQ(state.TraceRadii, circle(8, R));
}
