#include "editor/view/point_readout.h"
#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

namespace
{

ShapeEditorState picture()
{
    ShapeEditorState s;
    s.MagnifiedWidth = s.MagnifiedHeight = 1000;
    s.ViewScale = 10;
    return s;
}

TEST(PointReadoutTest, TraceAndShelfReadouts)
{
    ShapeEditorState s = picture();
    s.OriginalTraceRadii = {25, 25, 25, 24.9};
    s.OriginalShelfRadii = {20, 20, 20, 20};
    UndoSnapshot before;
    before.TraceRadii = {25, 25, 25, 25};
    before.ShelfRadii = {20, 20, 20, 19.5};
    s.UndoStack.append(before);

    const PointReadout trace = MakePointReadout(s, 3, 500, 500 - 261.2, false);
    EXPECT_EQ(trace.Full,
              QStringLiteral("New/Previous/Original: 26.12/25/24.9\nChange New/Previous: 1.12/1.22\n"
                             "Axis (3): 90"));
    EXPECT_EQ(trace.Short, QStringLiteral("(Change:1.12)"));

    const PointReadout shelf = MakePointReadout(s, 3, 500 - 200, 500, true, 1.23456);
    EXPECT_EQ(shelf.Full, QStringLiteral("New/Previous/Original: 20/19.5/20\nChange New/Previous: 0.5/0\n"
                                         "Axis: 180 (3)"));
    EXPECT_EQ(shelf.Short, QStringLiteral("(Change:0.5; SH:1.235)"));

    // Nothing to compare with: Previous and Original read 0.
    ShapeEditorState bare = picture();
    EXPECT_EQ(MakePointReadout(bare, 7, 500, 400, false).Full,
              QStringLiteral("New/Previous/Original: 10/0/0\nChange New/Previous: 10/10\nAxis (7): 90"));
}

TEST(PointReadoutTest, SegmentHandles)
{
    // Outline up to 20 mm: the axis lines reach 22 mm (220 units) from (500, 500).
    ShapeEditorState s = picture();
    s.TraceRadii = {20, 19, 12};
    testsupport::RecordingEditorHost host;
    BevelHandles h;
    s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("3"), 90, 180});
    s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("4"), 0, 0});
    s.SelectedSegment = 1;
    DrawThisBevelHandle(s, host, h);
    EXPECT_TRUE(h.BevelAxisLine[0].Visible && h.BevelEndMarker.Visible);
    EXPECT_NEAR(h.BevelAxisLine[0].X2, 500, 1e-9);
    EXPECT_NEAR(h.BevelAxisLine[0].Y2, 280, 1e-9);
    EXPECT_NEAR(h.BevelAxisLine[1].X2, 280, 1e-9);
    EXPECT_NEAR(h.BevelEndMarker.Left, 273, 1e-9);
    EXPECT_EQ(h.BevelAxisLine[1].Width, 3);
    EXPECT_EQ(h.BevelStartMarker.FillColour, 16711935);
    EXPECT_EQ(host.log, QStringList{"ShowSelectedBevelFeature"});

    // A custom segment keeps the last colours; equal angles put both markers in one place.
    s.SelectedSegment = 2;
    DrawThisBevelHandle(s, host, h);
    EXPECT_EQ(h.BevelAxisLine[1].Colour, 16711935);
    EXPECT_EQ(h.BevelStartMarker.Left, h.BevelEndMarker.Left);

    // Beyond the list: left as it was. None selected: hidden.
    s.SelectedSegment = 5;
    s.TraceRadii = {28};
    DrawThisBevelHandle(s, host, h);
    EXPECT_TRUE(h.BevelAxisLine[0].Visible);
    EXPECT_NEAR(h.BevelAxisLine[0].X2, 720, 1e-9);
    s.SelectedSegment = 0;
    DrawThisBevelHandle(s, host, h);
    EXPECT_FALSE(h.BevelAxisLine[0].Visible || h.BevelAxisLine[1].Visible || h.BevelStartMarker.Visible ||
                 h.BevelEndMarker.Visible);

    // No radius above 0: the handles stand 2 mm from the centre.
    s.TraceRadii = {-1, -3};
    EXPECT_DOUBLE_EQ(BestBevelMarkerLength(s), 2);
}

TEST(PointReadoutTest, LabelCentredHeightsAbove)
{
    // A 41 x 16 label at (100, 200): three heights above for the point readout.
    EXPECT_EQ(LabelAbovePoint(100, 200, QSize(41, 16), 3), QPoint(80, 152));
    EXPECT_EQ(LabelAbovePoint(100, 200, QSize(40, 16), 2), QPoint(80, 168));
}

} // namespace
