#include "editor/ops/point_cleanup.h"
#include "support/editor_state_fixture.h"

using PointCleanup = EditorStateTest;

TEST_F(PointCleanup, PurgeFillsOrDropsPointsAndCountsTheShelves)
{
    // Evenly spaced: radii below 0 filled, an exact 0 kept.
    state.TraceRadii = {20, -1, 22, 0, 22};
    state.ShelfRadii = {0, 21, 21, 0, 21};
    PurgeEmptyTracePoints(state);
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{20, 21, 22, 0, 22}));
    EXPECT_EQ(state.ShelfCount, 2);

    // Own angles: points without a radius go with their angles.
    state.TraceRadii = {20, 0, 21, -2, 22, -1};
    state.TraceAngles = {0, 60, 120, 180, 240, 300};
    PurgeEmptyTracePoints(state);
    EXPECT_EQ(state.TraceRadii, (std::vector<double>{20, 21, 22}));
    EXPECT_EQ(state.TraceAngles, (std::vector<double>{0, 120, 240}));

    // None left: the absent outline; the shelf is still counted.
    state.TraceRadii = {0, -1, 0};
    state.TraceAngles = {0, 120, 240};
    state.ShelfRadii = {21, 21, 21};
    PurgeEmptyTracePoints(state);
    EXPECT_EQ(state.TraceRadii, std::vector<double>{0.0});
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
    EXPECT_EQ(state.ShelfCount, 1);

    // One point: outline and shelf both absent.
    state.TraceRadii = {20};
    state.ShelfRadii = {21, 21};
    state.ShelfAngles = {0, 180};
    PurgeEmptyTracePoints(state);
    for (const auto *list : {&state.TraceRadii, &state.TraceAngles, &state.ShelfRadii, &state.ShelfAngles})
        EXPECT_EQ(*list, std::vector<double>{0.0});
    EXPECT_EQ(state.ShelfCount, 0);
}

TEST_F(PointCleanup, CountShelvesCountsSegmentsAroundTheList)
{
    const std::pair<std::vector<double>, int> cases[] = {
        {{21, 21, 21}, 1}, {{0, 0}, 0}, {{0, 21, 0, 21, 21}, 2}, {{21, 0, 21}, 1}, {{-1, 21, 21, 0}, 1}};
    for (const auto &[shelf, count] : cases) {
        state.ShelfRadii = shelf;
        EXPECT_EQ(CountShelves(state), count);
    }
}

TEST_F(PointCleanup, RemoveSelectedShelfPointsKeepsThePointsOutsideTheBox)
{
    // 400 evenly spaced points, the box over the upper-right quarter (0 to 89.1 degrees).
    state.ShelfRadii = std::vector<double>(400, 21.0);
    box(501, 0, 1000, 499);
    RemoveSelectedShelfPoints(state);
    EXPECT_EQ(state.ShelfRadii.size(), 301u); // the point at 0 degrees lies on y 500, outside
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});

    // Own angles go with their points; a box over all leaves one point of 0.
    state.ShelfRadii = {21, 22, 23, 0};
    state.ShelfAngles = {0, 90, 180, 270};
    box(600, 400, 800, 600); // holds only the point at 0 degrees (710, 500)
    RemoveSelectedShelfPoints(state);
    EXPECT_EQ(state.ShelfRadii, (std::vector<double>{22, 23, 0}));
    EXPECT_EQ(state.ShelfAngles, (std::vector<double>{90, 180, 270}));
    box(0, 0, 1000, 1000);
    RemoveSelectedShelfPoints(state);
    EXPECT_EQ(state.ShelfRadii, std::vector<double>{0.0});
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
}

TEST_F(PointCleanup, CleanPointsClearsStrayPointsAndExtendsSegments)
{
    double threshold = 0;
    state.ShelfRadii = std::vector<double>(10, 21.0);
    CleanPoints(state, threshold);
    EXPECT_EQ(threshold, 0.01);
    EXPECT_EQ(state.ShelfRadii, std::vector<double>{0.0});

    state.TraceRadii = std::vector<double>(12, 20.0);
    state.ShelfRadii = {0, 1.5, 20.005, 21, 21, 0, 21, 0, 0, 0, 0, 0};
    threshold = 0.01;
    CleanPoints(state, threshold);
    // 1.5 is too small, 6 is alone, 2 hugs the outline; 2 and 5 then extend the segment.
    EXPECT_EQ(state.ShelfRadii, (std::vector<double>{0, 0, 20, 21, 21, 20, 0, 0, 0, 0, 0, 0}));

    // A shelf longer than the outline is compared only where the outline has points.
    state.TraceRadii = std::vector<double>(4, 20.0);
    state.ShelfRadii = std::vector<double>(12, 21.0);
    state.ShelfRadii[6] = 0;
    CleanPoints(state, threshold);
    EXPECT_EQ(state.ShelfRadii[6], 0);
    EXPECT_EQ(state.ShelfRadii.size(), 12u);
}

TEST_F(PointCleanup, TrimShelfEndPointsClearsThePointsNearestTheBottom)
{
    // 12 points, index 8 (240 degrees) nearest the bottom by the rule's m = 8.
    std::vector<double> shelf(12, 21.0);
    state.ShelfRadii = shelf;
    TrimShelfEndPoints(state, QStringLiteral("N"), 2);
    shelf[9] = shelf[10] = 0;
    EXPECT_EQ(state.ShelfRadii, shelf);
    TrimShelfEndPoints(state, QStringLiteral("T"), 1);
    shelf[7] = 0;
    EXPECT_EQ(state.ShelfRadii, shelf);
    TrimShelfEndPoints(state, QStringLiteral("T"), 0);
    EXPECT_EQ(state.ShelfRadii, shelf);

    // The nasal walk wraps past the end and gives up in the upper half.
    state.ShelfRadii = {21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    TrimShelfEndPoints(state, QStringLiteral("N"), 1);
    EXPECT_EQ(state.ShelfRadii[0], 0);
    state.ShelfRadii = {0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 0};
    TrimShelfEndPoints(state, QStringLiteral("N"), 3);
    EXPECT_EQ(state.ShelfRadii[4], 21);
    // Very short shelves end each walk after one lap.
    state.ShelfRadii = {21, 21};
    TrimShelfEndPoints(state, QStringLiteral("N"), 5);
    TrimShelfEndPoints(state, QStringLiteral("T"), 5);
    EXPECT_EQ(state.ShelfRadii.size(), 2u);
}
