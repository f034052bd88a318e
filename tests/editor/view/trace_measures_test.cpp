/*
 * Tests DrawTraceInBackGround and DrawShelfInBackGround, plus a few trace helpers. The two draw
 * functions measure the trace or shelf radii into ShapeEditorState's A, B, C, ED, EDA and half
 * fields, and pass labels, size-button captions and drawings to a recording editor host. Global
 * app settings are reset before and after each test, so changes such as EyeEditMode stay within
 * one test. An angle list of {0} spaces the radii evenly from 0 degrees, while a full list gives
 * each point its own angle.
 */
#include "base/app_globals.h"
#include "editor/view/trace_measures.h"
#include "support/fake_shape_editor.h"
#include "trace/trace_measure.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class TraceMeasuresTest : public ::testing::Test
{
protected:
    void SetUp() override { app::resetToDefaults(); }
    void TearDown() override { app::resetToDefaults(); }

    testsupport::FreshSettings settings;
    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
};

TEST_F(TraceMeasuresTest, MeasuresOfEvenAndOwnAngleTraces)
{
    struct Case {
        std::vector<double> radii, angles;
        double a, b, c, ed, eda;
        std::array<double, 2> halfA, halfB;
    };
    // A and B are the extents across x and y, C is the sum of the chords, ED is twice the largest
    // radius, and EDA is that point's angle taken below 180. With 25, 25, 25, 30 at 0, 90, 180 and
    // 270 degrees, C is 2 x sqrt(25² + 30²) + 2 x 25 x sqrt(2) = 148.8132, and 270 becomes EDA 90.
    const Case cases[] = {
        {std::vector<double>(400, 25), {0}, 50, 50, 157.0780, 50, 0, {25, 25}, {25, 25}},
        {{25, 25, 25, 25}, {0}, 50, 50, 141.4214, 50, 0, {25, 25}, {25, 25}},
        {{25, 25, 25, 30}, {0}, 50, 55, 148.8132, 60, 90, {25, 25}, {25, 30}},
        {{25, 25, 30, 25}, {0}, 55, 50, 148.8132, 60, 180, {30, 25}, {25, 25}},
        // Entirely right of the centre: no left extent.
        {{10, 10, 10, 10}, {300, 330, 0, 30}, 10, 13.6603, 29.6713, 20, 120, {0, 10}, {5, 8.6603}},
        // Point 0 the largest: its own angle is the axis.
        {{30, 25, 25, 25},
         {45, 135, 225, 315},
         38.8909,
         38.8909,
         148.8132,
         60,
         45,
         {17.6777, 21.2132},
         {21.2132, 17.6777}},
    };
    // HalfA is the left then the right extent, and HalfB is the 90-degree side then the 270-degree
    // side. In the right-of-centre case all radii tie, so point 0 at 300 degrees is taken and
    // gives EDA 120. Its x values run from 5 to 10, so HalfA is {0, 10}.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.radii.size() << " points, EDA " << c.eda);
        s.TraceRadii = c.radii;
        s.TraceAngles = c.angles;
        DrawTraceInBackGround(s, host);
        EXPECT_NEAR(s.ShapeA, c.a, 1e-4);
        EXPECT_NEAR(s.ShapeB, c.b, 1e-4);
        EXPECT_NEAR(s.ShapeC, c.c, 1e-4);
        EXPECT_NEAR(s.ShapeED, c.ed, 1e-9);
        EXPECT_NEAR(s.ShapeEDA, c.eda, 1e-9);
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(s.ShapeHalfA[std::size_t(k)], c.halfA[std::size_t(k)], 1e-4);
            EXPECT_NEAR(s.ShapeHalfB[std::size_t(k)], c.halfB[std::size_t(k)], 1e-4);
        }
    }
}

TEST_F(TraceMeasuresTest, LabelsAndSizeButtonsOfACircle)
{
    // EyeEditMode 0 shows "Right Eye" in label 68, 1 shows "Left Eye" and 3 shows "Both Eyes".
    app::EyeEditMode = 0;
    s.TraceRadii = std::vector<double>(400, 25);
    s.SizeAdjustment = 0.3;
    DrawTraceInBackGround(s, host);

    // Label 13 shows the point count and "(Even)" when no own angles are set. The numbers are
    // padded, so "A:  50.00" and "C: 157.08" line up.
    EXPECT_EQ(host.labels[13], QStringLiteral("Shape: 400 (Even)"));
    EXPECT_EQ(host.labels[5], QStringLiteral("Box Size:  0.30"));
    EXPECT_TRUE(host.labelVisible[5]);
    EXPECT_EQ(host.labels[15], QStringLiteral("A:  50.00"));
    EXPECT_EQ(host.labels[16], QStringLiteral("B:  50.00"));
    EXPECT_EQ(host.labels[17], QStringLiteral("C: 157.08"));
    EXPECT_EQ(host.labels[18], QStringLiteral("ED:  50.00"));
    EXPECT_EQ(host.labels[19], QStringLiteral("EDA:  0.0"));
    EXPECT_EQ(host.labels[68], QStringLiteral("Right Eye"));
    // The seven size-button captions run half B, B, half B, half A, A, half A, C, each to two
    // places.
    const QStringList captions{"Shape 1/2 B: 25.00", "Shape B: 50.00", "Shape 1/2 B: 25.00",
                               "Shape 1/2 A: 25.00", "Shape A: 50.00", "Shape 1/2 A: 25.00",
                               "Shape C: 157.08"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(host.shapeChangeCaptions[std::size_t(i)], captions[i]);

    s.SizeAdjustment = 0;
    app::EyeEditMode = 3;
    // An own-angle list makes the shape "Uneven" even though 0.9 x i is evenly spaced. In this
    // pass the box-size label is hidden.
    s.TraceAngles = std::vector<double>(400, 0);
    for (std::size_t i = 0; i < 400; ++i)
        s.TraceAngles[i] = 0.9 * double(i);
    DrawTraceInBackGround(s, host);
    EXPECT_FALSE(host.labelVisible[5]);
    EXPECT_EQ(host.labels[13], QStringLiteral("Shape: 400 (Uneven)"));
    EXPECT_TRUE(host.labelVisible[68]);
    EXPECT_EQ(host.labels[68], QStringLiteral("Both Eyes"));
    app::EyeEditMode = 1;
    DrawTraceInBackGround(s, host);
    EXPECT_EQ(host.labels[68], QStringLiteral("Left Eye"));
}

// A largest radius stored with more than 2 places: the editor shows the ED
// the record measures from the same list (2 x 27.0725 = 54.145: 54.14).
TEST_F(TraceMeasuresTest, LabelsRoundAsTheRecordMeasures)
{
    s.TraceRadii = std::vector<double>(400, 25);
    s.TraceRadii[100] = 27.0725;
    DrawTraceInBackGround(s, host);
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    // The record measure runs on the same radii with no angles, and its ED[0] is the text the
    // label must carry.
    mod_Quarn_NewOMAcode::MeasureTrace(0, s.TraceRadii, {}, a, b, c, ed, eda);
    EXPECT_EQ(host.labels[18], QStringLiteral("ED:  ") + QString::number(ed[0], 'f', 2));
    EXPECT_EQ(host.labels[18], QStringLiteral("ED:  54.14"));
}

TEST_F(TraceMeasuresTest, SizeButtonsFollowTheTickedBoxes)
{
    s.TraceRadii = std::vector<double>(8, 25);
    s.ShelfRadii = std::vector<double>(8, 20);
    struct Case {
        bool shape, shelf;
        QString caption;
    };
    const Case cases[] = {
        {true, true, "Shape A: 50.00"}, {false, true, "Shelf A: 40.00"}, {false, false, "kept"}};
    for (const Case &c : cases) {
        host.shapeChangeCaptions[4] = QStringLiteral("kept");
        // ApplyChangeCheck holds the shape tick first and the shelf tick second. With both ticked,
        // the captions still show the shape after the shelf draw. With only the shelf ticked, they
        // show the shelf's 2 x 20 = 40. With neither ticked, no draw touches them.
        s.ApplyChangeCheck = {c.shape ? 1 : 0, c.shelf ? 1 : 0, 1};
        DrawTraceInBackGround(s, host);
        DrawShelfInBackGround(s, host);
        EXPECT_EQ(host.shapeChangeCaptions[4], c.caption);
    }
}

TEST_F(TraceMeasuresTest, ShortTracesAndAZeroFirstRadius)
{
    s.TraceRadii = std::vector<double>(400, 25);
    DrawTraceInBackGround(s, host);
    ASSERT_EQ(host.paintedTraces.size(), 1u);

    // Two points: measures 0, "None", the picture keeps what it showed.
    s.TraceRadii = {25, 25};
    // Fewer than three points set the measures to zero and show "None" without painting.
    DrawTraceInBackGround(s, host);
    EXPECT_EQ(host.labels[13], QStringLiteral("Shape: None"));
    EXPECT_EQ(s.ShapeA, 0);
    EXPECT_EQ(s.ShapeC, 0);
    EXPECT_EQ(s.ShapeHalfA[1], 0);
    EXPECT_EQ(host.paintedTraces.size(), 1u);

    // Three points are measured and painted.
    s.TraceRadii = {25, 25, 25};
    DrawTraceInBackGround(s, host);
    EXPECT_EQ(host.labels[13], QStringLiteral("Shape: 3 (Even)"));
    EXPECT_EQ(host.paintedTraces.size(), 2u);

    // A first radius of 0: measured, not painted.
    s.TraceRadii = {0, 25, 25, 25};
    DrawTraceInBackGround(s, host);
    // Point 0 at radius 0 sits on the centre, so the right extent is 0 and A is the left 25, while
    // B spans 25 + 25. Nothing is painted when the first radius is 0.
    EXPECT_NEAR(s.ShapeA, 25, 1e-9);
    EXPECT_NEAR(s.ShapeB, 50, 1e-9);
    EXPECT_EQ(host.paintedTraces.size(), 2u);
}

TEST_F(TraceMeasuresTest, TraceSegmentsTakeTheirEdgeFinishColours)
{
    // With tab2 at 1, each segment takes the colour bevelColour returns for its two ends, and
    // lines are drawn 3 wide.
    host.tab2 = 1;
    s.TraceRadii = {10, 10, 10, 10};
    // Bevel above the X axis (picture Y negative), none below.
    host.bevelColour = [](double, double y1, double, double y2) { return y1 + y2 < 0 ? 65280 : 16711680; };
    DrawTraceInBackGround(s, host);
    ASSERT_EQ(host.paintedTraces.size(), 1u);
    const TraceDrawing &d = host.paintedTraces[0];
    EXPECT_EQ(d.LineWidth, 3);
    // The first entry is a zero-length segment at point 0, followed by the four chords that close
    // the square back at point 0. Picture y is negated, so the 90-degree point lands at (0, -10).
    const std::vector<DrawnLine> expected{{10, 0, 10, 0, 16711680},
                                          {10, 0, 0, -10, 65280},
                                          {0, -10, -10, 0, 65280},
                                          {-10, 0, 0, 10, 16711680},
                                          {0, 10, 10, 0, 16711680}};
    ASSERT_EQ(d.Segments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const DrawnLine &got = d.Segments[i], &want = expected[i];
        EXPECT_EQ(got.Colour, want.Colour) << i;
        for (auto [g, w] :
             {std::pair{got.X1, want.X1}, {got.Y1, want.Y1}, {got.X2, want.X2}, {got.Y2, want.Y2}})
            EXPECT_NEAR(g, w, 1e-9) << i;
    }
    ASSERT_EQ(d.Box.size(), 4u);
    // Box holds the four edges of the trace's ±10 bounding box, with the top edge first.
    EXPECT_EQ(d.Box[0], (DrawnLine{-10, -10, 10, -10, 16711680}));
}

TEST_F(TraceMeasuresTest, ShelfGapsAndTinySegments)
{
    struct Case {
        std::vector<double> radii;
        double a, b, c;
        std::size_t drawn;
    };
    // This is the chord between two points 45 degrees apart at radius 10.
    const double chord45 = 2 * 10 * std::sin(M_PI / 8);
    // In the first case the zero radii at 2 and 3 are gaps. The extents skip them, so B is 10
    // below plus 7.07 above, and only the five chords between non-zero neighbours (4, 5, 6, 7, 0,
    // 1) are counted and drawn. The second case counts its 0.05 chord in C but draws no segment.
    // The one-radius case has no measures, and each value is reset to 0.
    const Case cases[] = {
        {{10, 10, 0, 0, 10, 10, 10, 10}, 20, 10 + 10 * std::sqrt(0.5), 5 * chord45, 5},
        {{0.05, 0.05, 0, 0}, 0.05, 0.05, 0.05 * std::sqrt(2), 0},
        {{5}, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radii.size());
        s.ShelfRadii = c.radii;
        s.ShelfAngles = {0};
        // Starting values of 99 show that the draw overwrites the measures, even with 0.
        s.ShelfA = s.ShelfC = 99;
        host.paintedShelves.clear();
        DrawShelfInBackGround(s, host);
        EXPECT_NEAR(s.ShelfA, c.a, 1e-9);
        EXPECT_NEAR(s.ShelfB, c.b, 1e-9);
        EXPECT_NEAR(s.ShelfC, c.c, 1e-9);
        if (c.radii.size() < 2) {
            EXPECT_EQ(host.labels[14], QStringLiteral("Shelf: None"));
            EXPECT_TRUE(host.paintedShelves.empty());
        } else {
            ASSERT_EQ(host.paintedShelves.size(), 1u);
            EXPECT_EQ(host.paintedShelves[0].Segments.size(), c.drawn);
            EXPECT_EQ(host.paintedShelves[0].Colour, 255);
        }
    }
}

TEST(TraceMeasureHelpersTest, SmallOperations)
{
    EXPECT_DOUBLE_EQ(DegreesToRadians(180), M_PI);
    double r = 0;
    // ChangeRadius scales a radius in proportion to a new circumference: 25 x 160 / 157.08.
    ChangeRadius(25, 157.08, 160, r);
    EXPECT_DOUBLE_EQ(r, 160 * 25 / 157.08);

    ShapeEditorState s;
    s.TraceRadii = {1, 2, 3, 4};
    s.TraceAngles = {0};
    MirrorShape(s);
    // Mirroring across the vertical axis maps angle a to 180 - a, so the 0- and 180-degree radii
    // swap while 90 and 270 stay put.
    EXPECT_EQ(s.TraceRadii, (std::vector<double>{3, 2, 1, 4}));
    s.ShelfRadii = {10, 20, 30, 40};
    s.ShelfAngles = {10, 100, 190, 280};
    MirrorShelf(s);
    // Shelf angles map the same way and are wrapped into 0 to 360, so 190 gives -10, stored as
    // 350.
    EXPECT_EQ(s.ShelfAngles, (std::vector<double>{170, 80, 350, 260}));
}

} // namespace
