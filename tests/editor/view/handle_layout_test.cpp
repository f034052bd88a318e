#include "base/app_globals.h"
#include "editor/view/handle_layout.h"
#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

namespace
{

// 12 evenly spaced points of 20 mm, 10 units per mm, on a 1000 x 1000 picture:
// point 0 at (700, 500), point 3 at (500, 300), point 6 at (300, 500).
class HandleLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        s.MagnifiedWidth = s.MagnifiedHeight = 1000;
        s.ViewScale = 10;
        s.LifeSizeScale = 4;
        s.TraceRadii = std::vector<double>(12, 20);
        s.ShelfRadii = std::vector<double>(12, 15);
        s.ShelfAngles = {0};
    }

    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
    HandleLayout layout;
    HandleOptions options;
};

TEST_F(HandleLayoutTest, OnePointKeepsOnlyHiddenElementZero)
{
    DrawTraceHandles(s, host, layout, options);
    ASSERT_EQ(layout.Pointshape.size(), 12u);
    s.TraceRadii = {20};
    s.ShelfRadii = {0};
    DrawTraceHandles(s, host, layout, options);
    DrawShelfHandles(s, layout, options);
    for (const auto *handles : {&layout.Pointshape, &layout.sPointshape}) {
        ASSERT_EQ(handles->size(), 1u);
        EXPECT_FALSE(handles->front().Visible);
    }
    for (const auto *lines : {&layout.TLine, &layout.TRLine, &layout.SLine, &layout.SRLine}) {
        ASSERT_EQ(lines->size(), 1u);
        EXPECT_FALSE(lines->front().Visible);
    }
}

TEST_F(HandleLayoutTest, TraceHandlesCentredWithTheirSegmentColour)
{
    host.bevelColour = [](double, double y1, double, double y2) { return y1 + y2 < 1000 ? 65280 : 16711680; };
    DrawTraceHandles(s, host, layout, options);
    const HandleShape &h0 = layout.Pointshape[0];
    EXPECT_DOUBLE_EQ(h0.Left, 695);
    EXPECT_DOUBLE_EQ(h0.Top, 495);
    EXPECT_DOUBLE_EQ(h0.Width, 10);
    EXPECT_TRUE(h0.Visible);
    EXPECT_NEAR(layout.Pointshape[3].Top, 295, 1e-9);
    // Point 0's own direction is on the axis (not above it): the closing line keeps that colour.
    EXPECT_EQ(layout.TLine[0].Colour, 16711680);
    EXPECT_EQ(layout.TLine[0].X1, layout.TLine[11].X2);
    EXPECT_DOUBLE_EQ(layout.TLine[0].X2, 700);
    EXPECT_EQ(layout.TLine[2].Colour, 65280);
    EXPECT_EQ(layout.Pointshape[2].BorderColour, 65280);
    // Handle under its radius line, circumference line on top, the closing line above all.
    EXPECT_LT(layout.Pointshape[5].Z, layout.TRLine[5].Z);
    EXPECT_LT(layout.TRLine[5].Z, layout.TLine[5].Z);
    EXPECT_EQ(layout.TLine[0].Z, layout.TopZ);
    EXPECT_EQ(host.log.last(), QStringLiteral("DrawThisBevelHandle"));
}

TEST_F(HandleLayoutTest, LifeSizeHidesHandlesAndRadiusLines)
{
    for (const bool atLifeSize : {true, false}) {
        options.AtLifeSize = atLifeSize;
        DrawTraceHandles(s, host, layout, options);
        DrawShelfHandles(s, layout, options);
        for (std::size_t i = 0; i < 12; ++i) {
            EXPECT_EQ(layout.Pointshape[i].Visible, !atLifeSize);
            EXPECT_EQ(layout.TRLine[i].Visible, !atLifeSize);
            EXPECT_EQ(layout.sPointshape[i].Visible, !atLifeSize);
            EXPECT_TRUE(layout.TLine[i].Visible); // circumference lines follow only their box
        }
    }
    options.HideCircumferenceLines = options.HideRadiusLines = true;
    DrawTraceHandles(s, host, layout, options);
    EXPECT_FALSE(layout.TLine[4].Visible);
    EXPECT_FALSE(layout.TRLine[4].Visible);
    EXPECT_TRUE(layout.Pointshape[4].Visible);
}

TEST_F(HandleLayoutTest, ShelfGapsHaveNoHandlesAndNoLinesIntoThem)
{
    for (std::size_t i = 5; i <= 9; ++i)
        s.ShelfRadii[i] = 0;
    s.ShelfRadii[2] = -3;
    DrawShelfHandles(s, layout, options);
    for (std::size_t i = 0; i < 12; ++i) {
        const bool gap = (i >= 5 && i <= 9) || i == 2;
        EXPECT_EQ(layout.sPointshape[i].Visible, !gap) << i;
        EXPECT_EQ(layout.SRLine[i].Visible, !gap) << i;
        const bool lineHidden = i >= 5 && i <= 10;
        EXPECT_EQ(layout.SLine[i].Visible, !lineHidden) << i;
    }
    // A collapsed line lies on the centre; the line to a negative radius reaches across it.
    EXPECT_EQ(layout.SLine[7].X1, 500);
    EXPECT_EQ(layout.SLine[7].Y2, 500);
    EXPECT_GT(layout.SLine[2].Y2, 500);
    // Whole units, one unit right of and below the point.
    EXPECT_EQ(layout.sPointshape[0].Left, 650 - 5 + 1);
    EXPECT_EQ(layout.sPointshape[0].Top, 500 - 5 + 1);
    EXPECT_EQ(layout.sPointshape[0].FillColour, 255);
}

TEST_F(HandleLayoutTest, MovingOnePointMovesItsTwoCircumferenceLines)
{
    DrawTraceHandles(s, host, layout, options);
    DrawShelfHandles(s, layout, options);
    s.TraceRadii[0] = 25;
    DrawThisTraceHandle(s, host, layout, options, 0, false);
    EXPECT_DOUBLE_EQ(layout.Pointshape[0].Left, 745);
    EXPECT_DOUBLE_EQ(layout.TLine[0].X2, 750);
    EXPECT_DOUBLE_EQ(layout.TLine[1].X1, 750);
    EXPECT_DOUBLE_EQ(layout.TLine[0].X1, layout.Pointshape[11].Left + 5);
    EXPECT_DOUBLE_EQ(layout.HLine.X1, 730);
    EXPECT_DOUBLE_EQ(layout.VLine.Y2, 520);
    EXPECT_EQ(host.log.last(), QStringLiteral("ShowPointReadout"));
    EXPECT_TRUE(host.readout.startsWith(QStringLiteral("New/Previous/Original: 25/")));

    host.log.clear();
    s.TraceRadii[11] = 22;
    DrawThisTraceHandle(s, host, layout, options, 11, true);
    EXPECT_DOUBLE_EQ(layout.TLine[0].X1, layout.Pointshape[11].Left + 5);
    EXPECT_TRUE(host.log.isEmpty());

    // The per-point update puts a shelf handle on its point, without the extra unit.
    DrawThisShelfHandle(s, host, layout, options, 0, true);
    EXPECT_DOUBLE_EQ(layout.sPointshape[0].Left, 645);
}

} // namespace

namespace
{

// The element grid follows single points and gives up (to be gone over whole
// by the next paint) only when more than a quarter of what it indexed moves
// between two paints; a grid not yet built never gives up, or it would never
// be built while points keep moving.
TEST_F(HandleLayoutTest, ElementGridGivesUpOnlyWhenMuchOfWhatItIndexedMoves)
{
    s.TraceRadii = std::vector<double>(400, 20);
    DrawTraceHandles(s, host, layout, options);
    const auto moveFirst = [&](int count) {
        for (int p = 0; p < count; ++p) {
            s.TraceRadii[std::size_t(p)] += 0.5;
            DrawThisTraceHandle(s, host, layout, options, p, true);
        }
    };
    moveFirst(200);
    EXPECT_FALSE(layout.Grid.bulkMoved()); // never built
    layout.Grid.sync(layout);
    layout.Grid.beginQuery();
    moveFirst(50);
    EXPECT_FALSE(layout.Grid.bulkMoved());
    layout.Grid.beginQuery();
    moveFirst(200);
    EXPECT_TRUE(layout.Grid.bulkMoved());
}

} // namespace
