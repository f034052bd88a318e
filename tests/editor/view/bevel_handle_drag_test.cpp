/*
 * Tests hit-testing and dragging of the handles that set the selected edge-finish segment's start
 * and end angles. axisTo builds a visible line from the centre (500, 500) to a chosen end.
 * IsOverBevelHandle decides whether the pointer is over that end and writes the dragging flag.
 * DragBevelHandle turns the pointer into an angle about the line's start, with the picture's Y
 * measured upward, and stores it as the start or end angle of the selected segment. It then moves
 * the line end and its marker and reports through the host log.
 */
#include "editor/view/bevel_handle_drag.h"

#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

LayoutLine axisTo(double x2, double y2)
{
    LayoutLine line;
    line.X1 = 500;
    line.Y1 = 500;
    line.X2 = x2;
    line.Y2 = y2;
    line.Visible = true;
    return line;
}

TEST(BevelHandleHit, GripIsFiveUnitsEachWayBorderIncluded)
{
    struct Case {
        double dx, dy;
        bool hit;
    } const cases[] = {{0, 0, true}, {5, 5, true}, {-5, -5, true}, {5, -5, true},
                       {6, 0, false}, {0, 6, false}, {-5.01, 0, false}};
    for (const Case &c : cases) {
        const LayoutLine line = axisTo(700, 500);
        HandleShape marker;
        marker.Visible = true;
        // The flag starts as the opposite of the expected answer, so each case shows the call
        // overwriting it either way.
        bool dragging = !c.hit;
        EXPECT_EQ(IsOverBevelHandle(line, marker, dragging, 700 + c.dx, 500 + c.dy), c.hit) << c.dx << "," << c.dy;
        EXPECT_EQ(dragging, c.hit);
        EXPECT_TRUE(marker.Visible);
    }
}

TEST(BevelHandleHit, HiddenAxisLineClearsTheFlagAndHidesTheMarker)
{
    LayoutLine line = axisTo(700, 500);
    line.Visible = false;
    HandleShape marker;
    marker.Visible = true;
    bool dragging = true;
    EXPECT_FALSE(IsOverBevelHandle(line, marker, dragging, 700, 500));
    EXPECT_FALSE(dragging);
    EXPECT_FALSE(marker.Visible);
}

struct BevelDrag : ::testing::Test {
    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
    LayoutLine line = axisTo(700, 500);
    HandleShape marker;

    void SetUp() override
    {
        // The appended segment lands at index 1, the index SelectedSegment picks. Its span runs
        // from 0 to 90 degrees.
        s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 0, 90});
        s.SelectedSegment = 1;
        // Width 14 puts the marker's Left at 600 - 7 = 593 when it is centred on an end at x 600.
        marker.Width = marker.Height = 14;
    }
};

TEST_F(BevelDrag, StartFollowsThePointerWithYUpward)
{
    // 60 degrees above the +X axis: the picture's Y is turned upward.
    DragBevelHandle(s, host, true, line, marker, 600, 500 - 100 * std::tan(60 * M_PI / 180));
    EXPECT_DOUBLE_EQ(s.EdgeFinishSegments[1].StartAngle, 60.0);
    EXPECT_DOUBLE_EQ(s.EdgeFinishSegments[1].EndAngle, 90.0);
    EXPECT_DOUBLE_EQ(line.X2, 600);
    EXPECT_DOUBLE_EQ(marker.Left, 593);
    EXPECT_EQ(host.log, QStringList{"ShowSelectedBevelFeature"});

    // The end below the axis: 315 degrees, rounded to 2 decimals.
    DragBevelHandle(s, host, false, line, marker, 600.0001, 600);
    EXPECT_DOUBLE_EQ(s.EdgeFinishSegments[1].EndAngle, 315.0);
}

TEST_F(BevelDrag, SpanOfOneDegreeOrLessBeepsAndChangesNothing)
{
    const double y = 500 - 100 * std::tan(89.5 * M_PI / 180); // 0.5 degrees before the end
    // 89.5 against the end of 90 leaves a span of 0.5, at most one degree, so only a beep is
    // logged and neither the angle nor the line moves.
    DragBevelHandle(s, host, true, line, marker, 600, y);
    EXPECT_EQ(host.log, QStringList{"Beep"});
    EXPECT_DOUBLE_EQ(s.EdgeFinishSegments[1].StartAngle, 0.0);
    EXPECT_DOUBLE_EQ(line.X2, 700);

    // A selection of 0 or one past the list returns without logging anything.
    s.SelectedSegment = 0; // nothing selected: not even a beep
    host.log.clear();
    DragBevelHandle(s, host, true, line, marker, 400, 500);
    EXPECT_TRUE(host.log.isEmpty());
    s.SelectedSegment = 5; // beyond the list
    DragBevelHandle(s, host, false, line, marker, 400, 500);
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_DOUBLE_EQ(s.EdgeFinishSegments[1].EndAngle, 90.0);
}

} // namespace
