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
    ShapeEditorState s = picture();
    testsupport::RecordingEditorHost host;
    BevelHandles h;
    s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("3"), 90, 180});
    s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("4"), 0, 0});
    s.SelectedSegment = 1;
    DrawThisBevelHandle(s, host, h, 22);
    EXPECT_TRUE(h.BevelAxisLine[0].Visible);
    EXPECT_NEAR(h.BevelAxisLine[0].X2, 500, 1e-9);
    EXPECT_NEAR(h.BevelAxisLine[0].Y2, 280, 1e-9);
    EXPECT_NEAR(h.BevelAxisLine[1].X2, 280, 1e-9);
    EXPECT_NEAR(h.BevelEndMarker.Left, 273, 1e-9);
    EXPECT_EQ(h.BevelStartMarker.FillColour, 16711935);
    EXPECT_EQ(host.log, QStringList{"ShowSelectedBevelFeature"});

    // A custom segment keeps the last colours; equal angles put both markers in one place.
    s.SelectedSegment = 2;
    DrawThisBevelHandle(s, host, h, 22);
    EXPECT_EQ(h.BevelAxisLine[1].Colour, 16711935);
    EXPECT_EQ(h.BevelStartMarker.Left, h.BevelEndMarker.Left);

    // Beyond the list: left as it was. None selected: hidden.
    s.SelectedSegment = 5;
    DrawThisBevelHandle(s, host, h, 30);
    EXPECT_TRUE(h.BevelAxisLine[0].Visible);
    EXPECT_NEAR(h.BevelAxisLine[0].X2, 720, 1e-9);
    s.SelectedSegment = 0;
    DrawThisBevelHandle(s, host, h, 22);
    EXPECT_FALSE(h.BevelAxisLine[0].Visible || h.BevelAxisLine[1].Visible || h.BevelStartMarker.Visible ||
                 h.BevelEndMarker.Visible);
}

} // namespace
