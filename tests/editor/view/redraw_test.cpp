/*
 * Exercises the view helpers the editor's redraw relies on: selection queries and the cursor
 * readout, the millimetre grid and the original outlines, and the curve-diameter and deviation
 * measures with the caption they feed. It also covers scroll-bar arithmetic and RefreshShape's
 * ordered redraw cycle. The cycle is checked through a RecordingSteps double that logs every step
 * by name and can be told to throw in one. This shows which steps run, in what order, and that a
 * failure does not stop the rest. The last group redraws handles during a drag and compares them
 * with the handles laid out before.
 */
#include "base/app_globals.h"
#include "editor/view/curve_measures.h"
#include "editor/view/grid_outline.h"
#include "editor/view/redraw_cycle.h"
#include "editor/view/selection_queries.h"
#include "support/fake_shape_editor.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace
{

// ---- selection queries and readout ----

TEST(SelectionQueries, NothingBeforeTheFirstPassAndTraceWithoutShelf)
{
    // Cleared flags stand for a state that no pass has filled yet: every query reads false or 0.
    ShapeEditorState s;
    s.TracePointSelected.clear();
    s.ShelfPointSelected.clear();
    EXPECT_FALSE(ArePointsInRange(s));
    EXPECT_EQ(CountTracePointsInRange(s), 0);
    EXPECT_FALSE(IsShelfEndPointInRange(s));

    s.TracePointSelected = {false, true, true, false};
    s.ShelfPointSelected = {false, false, false, false};
    // Selected trace points alone make ArePointsInRange true; all-false shelf flags of the same
    // length leave the shelf query false.
    EXPECT_TRUE(AreTracePointsInRange(s));
    EXPECT_TRUE(ArePointsInRange(s));
    EXPECT_FALSE(AreShelfPointsInRange(s));
    EXPECT_EQ(CountTracePointsInRange(s), 2);
}

TEST(SelectionQueries, ShelfEndPoints)
{
    struct Case {
        std::vector<double> radii;
        std::vector<bool> selected;
        bool expected;
    };
    // A selected point counts when its own radius is not 0 and a neighbour's is exactly 0. Only
    // indices 1 to n - 2 are looked at, so neither end sees the other across the seam.
    const Case cases[] = {
        {{0, 5, 5, 0}, {true, true, true, true}, true},      // point 1: left neighbour is 0
        {{0, 5, 5, 0}, {true, false, false, true}, false},   // gap points never count
        {{5, 5, 5, 0}, {true, false, false, true}, false},   // the last index is not examined
        {{5, 0, 5, 5, 5}, {true, false, false, false, false}, false}, // nor index 0
        {{5, 5, 5, 5, 5}, {true, true, true, true, true}, false},   // no gap
        {{5, -1, 5, 5}, {false, false, true, false}, false},        // only exactly 0 is a gap here
        {{5, 5, 0, 5}, {false, true, false, false}, true},          // right neighbour is 0
    };
    for (const Case &c : cases) {
        ShapeEditorState s;
        s.ShelfRadii = c.radii;
        s.ShelfPointSelected = c.selected;
        EXPECT_EQ(IsShelfEndPointInRange(s), c.expected) << ::testing::PrintToString(c.radii);
    }
}

TEST(CursorReadout, TenMillimetresAboveTheCentre)
{
    ShapeEditorState s;
    s.ViewScale = 7.5;
    // ViewScale 7.5 with centre (200, 150): 75 units above is 10 mm at 90 degrees. The first line
    // holds the radius and the angle, the second x and y in mm, with y counted upward.
    EXPECT_EQ(CursorPositionText(s, 200, 150 - 75, 400, 300),
              QStringLiteral("(10.000; \u00D8:90.000)\n(0.000,10.000)"));
    // 22.5 units to the left is -3 mm on x, so the angle is 180.
    EXPECT_EQ(CursorPositionText(s, 200 - 7.5 * 3, 150, 400, 300),
              QStringLiteral("(3.000; \u00D8:180.000)\n(-3.000,0.000)"));
}

// ---- grid and original outline ----

class GridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.ViewScale = 10;
        options.PictureWidth = 1000;
        options.PictureHeight = 800;
    }
    ShapeEditorState s;
    GridOptions options;
    GridLayout layout;
};

TEST_F(GridTest, OneLinePerMillimetreOutwardFromTheCentreLines)
{
    // ViewScale 10 gives one line per 10 units: 500 / 10 = 50 steps each side of x = 500 and 400 /
    // 10 = 40 each side of y = 400. That makes 1 + 2 x 50 = 101 vertical and 1 + 2 x 40 = 81
    // horizontal lines, 182 in all.
    DrawGrid(s, options, layout);
    ASSERT_EQ(layout.GridLine.size(), 182u); // n = 50, m = 40
    const LayoutLine &v = layout.GridLine[0];
    EXPECT_EQ(v.X1, 500);
    EXPECT_EQ(v.Y2, 800);
    EXPECT_EQ(v.Width, 2);
    EXPECT_TRUE(v.Visible);
    // Vertical lines run centre first (index 0), then rightward 1..50 ending at 1000, then
    // leftward 51..100 ending at 0.
    EXPECT_EQ(layout.GridLine[1].X1, 510);
    EXPECT_EQ(layout.GridLine[50].X1, 1000);
    EXPECT_EQ(layout.GridLine[51].X1, 490);
    const LayoutLine &h = layout.GridLine[101];
    // Horizontal lines start at 101 on the centre row; 102..141 go downward to 800 and 142..181
    // upward to 0.
    EXPECT_EQ(h.Y1, 400);
    EXPECT_EQ(h.X2, 1000);
    EXPECT_EQ(h.Width, 2);
    EXPECT_EQ(layout.GridLine[102].Y1, 410);
    EXPECT_EQ(layout.GridLine[142].Y1, 390);
    EXPECT_EQ(layout.GridLine[181].Y1, 0);
    for (const LayoutLine &l : layout.GridLine)
        EXPECT_EQ(l.Colour, GridColour);

    // Ticking "Hide Original Shape Lines" keeps the grid.
    options.HideOriginal = true;
    DrawGrid(s, options, layout);
    EXPECT_EQ(layout.GridLine.size(), 182u);

    // At life size only the hidden element 0 remains.
    options.AtLifeSize = true;
    // At life size the grid shrinks to one hidden line rather than to an empty list.
    DrawGrid(s, options, layout);
    ASSERT_EQ(layout.GridLine.size(), 1u);
    EXPECT_FALSE(layout.GridLine[0].Visible);
}

TEST_F(GridTest, EvenlySpacedOriginalOutline)
{
    s.OriginalTraceRadii = std::vector<double>(400, 25);
    s.OriginalTraceAngles = {0};
    // A single angle of 0 counts as even spacing, so the 400 points step 360 / 400 = 0.9 degrees
    // apart.
    ASSERT_FALSE(IsOriginalTraceUnevenlySpaced(s));
    DrawGrid(s, options, layout);
    ASSERT_EQ(layout.TLineOriginal.size(), 400u);
    for (int a : {1, 100, 250}) {
        const double angle = 0.9 * a * M_PI / 180;
        const LayoutLine &l = layout.TLineOriginal[std::size_t(a)];
        // Line a ends at point a: 25 mm x 10 = 250 units from (500, 400), with y growing downward,
        // rounded to whole units.
        EXPECT_EQ(l.X2, std::round(500 + 250 * std::cos(angle))) << a;
        EXPECT_EQ(l.Y2, std::round(400 - 250 * std::sin(angle))) << a;
        EXPECT_TRUE(l.Visible);
        EXPECT_EQ(l.Colour, OriginalTraceColour);
    }
    // The closing segment runs from the last point to point 0.
    EXPECT_EQ(layout.TLineOriginal[0].X2, 750);
    EXPECT_EQ(layout.TLineOriginal[0].Y2, 400);
    EXPECT_EQ(layout.TLineOriginal[0].X1, layout.TLineOriginal[399].X2);
    EXPECT_TRUE(layout.TLineOriginal[0].Visible);
}

TEST_F(GridTest, NothingToDrawHidesElementZero)
{
    struct Case {
        std::vector<double> radii;
        bool hide;
    };
    // One point, no points, or HideOriginal on four points each leave both lists as a single
    // hidden line.
    for (const Case &c : {Case{{25}, false}, Case{{}, false}, Case{{25, 25, 25, 25}, true}}) {
        s.OriginalTraceRadii = c.radii;
        s.OriginalShelfRadii = c.radii;
        options.HideOriginal = c.hide;
        DrawGrid(s, options, layout);
        for (const auto *lines : {&layout.TLineOriginal, &layout.SLineOriginal}) {
            ASSERT_EQ(lines->size(), 1u);
            EXPECT_FALSE(lines->front().Visible);
        }
    }
}

TEST_F(GridTest, OriginalShelfGapsHideTheirSegments)
{
    s.OriginalShelfRadii = {0, 3, 3, 0};
    s.OriginalShelfAngles = {0, 90, 180, 270};
    ASSERT_TRUE(IsOriginalShelfUnevenlySpaced(s));
    DrawOriginalShelf(s, options, layout);
    ASSERT_EQ(layout.SLineOriginal.size(), 4u);
    // Segment i joins point i - 1 to point i (segment 0 starts at the last point) and shows only
    // when both radii are above 0. Only segment 2 has two such ends: point 1 (3 mm at 90 degrees,
    // (500, 370)) and point 2 (3 mm at 180, (470, 400)).
    const std::vector<bool> visible = {false, false, true, false};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(layout.SLineOriginal[i].Visible, visible[i]) << i;
    EXPECT_EQ(layout.SLineOriginal[2].X1, 500);
    EXPECT_EQ(layout.SLineOriginal[2].Y1, 370);
    EXPECT_EQ(layout.SLineOriginal[2].X2, 470);
    EXPECT_EQ(layout.SLineOriginal[1].X1, 500); // a hidden one stands on the centre
    EXPECT_EQ(layout.SLineOriginal[1].Y2, 400);

    // A negative radius is a gap too.
    s.OriginalShelfRadii = {3, 3, -2, 3};
    DrawOriginalShelf(s, options, layout);
    // Point 2 at -2 hides both segments that touch it, 2 and 3.
    EXPECT_FALSE(layout.SLineOriginal[2].Visible);
    EXPECT_FALSE(layout.SLineOriginal[3].Visible);
    EXPECT_TRUE(layout.SLineOriginal[1].Visible);
    EXPECT_TRUE(layout.SLineOriginal[0].Visible);
}

// Lines kept from an earlier call are those a fresh layout makes, whatever changed in between.
TEST_F(GridTest, KeptOriginalOutlinesFollowEveryChange)
{
    s.OriginalTraceRadii = {25, 26, 27, 28};
    s.OriginalShelfRadii = {23, 0, 24, 25};
    const std::function<void()> changes[] = {
        [] {},
        [this] { s.ViewScale = 12; },
        [this] { options.PictureWidth = 1200; },
        [this] { options.PictureHeight = 900; },
        [this] { s.OriginalTraceRadii[2] = 30; },
        [this] { s.OriginalShelfRadii[1] = 22; },
        [this] { s.OriginalTraceAngles = {0, 80, 180, 270}; },
        [this] { options.HideOriginal = true; },
        [this] { options.HideOriginal = false; },
    };
    // Each change is applied on top of the earlier ones, and the reused layout must match one
    // built from scratch.
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        changes[i]();
        DrawGrid(s, options, layout);
        GridLayout fresh;
        DrawGrid(s, options, fresh);
        EXPECT_EQ(layout.TLineOriginal, fresh.TLineOriginal) << "change " << i;
        EXPECT_EQ(layout.SLineOriginal, fresh.SLineOriginal) << "change " << i;
    }
}

// ---- curve measures and caption ----

// An evenly spaced 25 mm circle of n points, point k pulled inward so that the
// circle through it and its neighbours is `diameter` across.
std::vector<double> circleWithDent(std::size_t n, std::size_t k, double diameter)
{
    std::vector<double> radii(n, 25);
    const double step = 2 * M_PI / double(n);
    const double c = 25 * std::sin(step);
    const double R = diameter / 2;
    // The neighbours at plus and minus one step lie c = 25 sin(step) either side of their chord's
    // midpoint, which is 25 cos(step) from the centre. Placing point k the sagitta R - sqrt(R^2 -
    // c^2) inward of that midpoint puts all three points on a circle of radius R that bends toward
    // the centre.
    const double depth = R - std::sqrt(R * R - c * c);
    radii[k] = 25 * std::cos(step) - depth;
    return radii;
}

TEST(CurveMeasures, SmallestInwardCurve)
{
    ShapeEditorState s;
    s.TraceRadii = std::vector<double>(400, 25);
    s.TraceAngles = {0};
    CurveDiameter d = GetSmallestTraceCurveDiameter(s);
    // An even 25 mm circle has no inward bend under 20 mm, so the result stays at 20 with Marked
    // 0.
    EXPECT_EQ(d.Diameter, 20);
    EXPECT_EQ(d.Marked, 0);

    s.TraceRadii = circleWithDent(400, 123, 8.456);
    d = GetSmallestTraceCurveDiameter(s);
    // The 8.456 mm dent reads rounded to two decimals, 8.46, and marks point 123.
    EXPECT_DOUBLE_EQ(d.Diameter, 8.46);
    EXPECT_EQ(d.Marked, 123);

    // Point 1 at (0, 5) bends inward, but its circle is 25 mm across: not under 20.
    s.TraceRadii = {10, 5, 10, 10};
    s.TraceAngles = {0, 90, 180, 270};
    d = GetSmallestTraceCurveDiameter(s);
    EXPECT_EQ(d.Diameter, 20);
    EXPECT_EQ(d.Marked, 0);
    // Every triple on one line (turns of 0 and 180 degrees): no circle counts.
    s.TraceRadii = {5, 1, 10, 10};
    s.TraceAngles = {0, 0, 0, 180};
    d = GetSmallestTraceCurveDiameter(s);
    EXPECT_EQ(d.Diameter, 20);
    EXPECT_EQ(d.Marked, 0);

    // Two points make no triple: Marked is -1 and the diameter is 0.
    s.TraceRadii = {25, 25};
    EXPECT_EQ(GetSmallestTraceCurveDiameter(s).Marked, -1);
    EXPECT_EQ(GetSmallestTraceCurveDiameter(s).Diameter, 0);
}

TEST(CurveMeasures, ShelfNeedsTwoPointsAndSkipsGapNeighbours)
{
    ShapeEditorState s;
    s.ShelfRadii = {20};
    EXPECT_EQ(GetSmallestShelfCurveDiameter(s).Diameter, 0);
    EXPECT_EQ(GetSmallestShelfCurveDiameter(s).Marked, -1);

    s.ShelfRadii = circleWithDent(400, 50, 6);
    s.ShelfAngles = {0};
    CurveDiameter d = GetSmallestShelfCurveDiameter(s);
    EXPECT_DOUBLE_EQ(d.Diameter, 6);
    EXPECT_EQ(d.Marked, 50);
    s.ShelfRadii[49] = 0; // the dent's neighbour becomes a gap
    d = GetSmallestShelfCurveDiameter(s);
    // With a gap beside it, the dent's triple is skipped and the values 20 and 0 return.
    EXPECT_EQ(d.Diameter, 20);
    EXPECT_EQ(d.Marked, 0);
}

TEST(CurveMeasures, CaptionMarksTheHandles)
{
    // The first part is trimmed, and 20 and 0 print without decimals.
    EXPECT_EQ(EditorCaptionText(QStringLiteral(" A "), QStringLiteral("B"), QStringLiteral("52"), 20, 0),
              QStringLiteral("A B 52 eye (20mm/0mm)"));
    // With an empty second part, the third part and its following word drop out, leaving two
    // spaces; 8.456 rounds to 8.46.
    EXPECT_EQ(EditorCaptionText(QStringLiteral("A"), QString(), QStringLiteral("52"), 12.5, 8.456),
              QStringLiteral("A  (12.5mm/8.46mm)"));

    app::resetToDefaults();
    ShapeEditorState s;
    s.MagnifiedWidth = s.MagnifiedHeight = 1000;
    s.ViewScale = 10;
    s.TraceRadii = circleWithDent(400, 7, 8.456);
    s.ShelfRadii = circleWithDent(400, 9, 6);
    // Every shelf radius is lowered by 2, and the test still expects point 9 to be the marked
    // shelf handle.
    for (double &r : s.ShelfRadii)
        r -= 2;
    s.ShelfAngles = {0};
    testsupport::RecordingEditorHost host;
    // Fields 2, 3 and 4 of the record supply the caption's three text parts.
    host.record.fields[2] = QStringLiteral("A");
    host.record.fields[3] = QStringLiteral("B");
    host.record.fields[4] = QStringLiteral("52");
    HandleLayout layout;
    DrawTraceHandles(s, host, layout, HandleOptions());
    DrawShelfHandles(s, layout, HandleOptions());
    const QString caption = UpdateEditorCaption(s, host.record, layout);
    // The trace dent's 8.46 mm leads the caption's numbers.
    EXPECT_TRUE(caption.startsWith(QStringLiteral("A B 52 eye (8.46mm/"))) << caption.toStdString();
    // The marked trace handle, 7, gets border 255 and its neighbour does not; the marked shelf
    // handle, 9, gets 16711680 for both fill and border.
    EXPECT_EQ(layout.Pointshape[7].BorderColour, 255);
    EXPECT_NE(layout.Pointshape[6].BorderColour, 255);
    EXPECT_EQ(layout.sPointshape[9].FillColour, 16711680);
    EXPECT_EQ(layout.sPointshape[9].BorderColour, 16711680);
}

TEST(CurveMeasures, Deviation)
{
    ShapeEditorState s;
    s.TraceRadii = {10, 10, 10, 10};
    s.TraceAngles = {0, 90, 180, 270};
    double largest = -1, average = -1;
    // Four points 10 mm from the centre give 10 for both the largest and the average.
    MeasureTraceDeviation(s, largest, average);
    EXPECT_NEAR(largest, 10, 1e-9);
    EXPECT_NEAR(average, 10, 1e-9);
    s.TraceRadii = {10, 10, 0, 10};
    MeasureTraceDeviation(s, largest, average);
    EXPECT_NEAR(largest, 10, 1e-9); // only point 0 qualifies
    EXPECT_NEAR(average, 10, 1e-9);
    s.TraceRadii = {10, 10};
    largest = 7;
    MeasureTraceDeviation(s, largest, average);
    // Two points measure nothing: largest keeps its incoming 7 and average is set to 0.
    EXPECT_EQ(largest, 7);
    EXPECT_EQ(average, 0);
}

// ---- scrolling ----

TEST(Scrolling, MaximaAndPositions)
{
    const ScrollGeometry g{2000, 1600, 600, 400};
    // Taking the values as a 2000 x 1600 picture in a 600 x 400 frame, Max is the picture minus
    // half the frame: 2000 - 300 = 1700 and 1600 - 200 = 1400.
    EXPECT_EQ(ComputeScrollBarMax(g).Horizontal, 1700);
    EXPECT_EQ(ComputeScrollBarMax(g).Vertical, 1400);
    // A zoomed picture: the maxima follow.
    EXPECT_EQ(ComputeScrollBarMax({4000, 3200, 600, 400}).Horizontal, 3700);
    // Less than half the frame: 0.
    EXPECT_EQ(ComputeScrollBarMax({200, 100, 600, 400}).Vertical, 0);
    // The near edge may come to the middle; the lens centre of any picture can come there.
    EXPECT_EQ(ComputeScrollBarMin(g).Horizontal, -300);
    EXPECT_EQ(ComputeScrollBarMin(g).Vertical, -200);
    // CentreOnLens puts the picture's middle at the frame's middle: 2000 / 2 - 300 = 700, and 100
    // / 2 - 200 = -150 for the small picture.
    EXPECT_EQ(CentreOnLens(g).Horizontal, 700);
    EXPECT_EQ(CentreOnLens({200, 100, 600, 400}).Vertical, -150);

    struct Case {
        SelectionBox box;
        ScrollGeometry geometry;
        bool toolPanel;
        int x, y;
    };
    // The box centre (Left + Width / 2) lands a third of the frame from the top-left with the tool
    // panel, and at the frame's middle without it. With it: 1000 - 600 / 3 = 800 and 800 - 400 /
    // 3, rounded to 667. Without it: 1000 - 300 = 700 and 800 - 200 = 600. Results are then held
    // between Min and Max.
    const Case cases[] = {
        {{999, 799, 2, 2, true}, g, true, 800, 667},     // a third of the frame
        {{999, 799, 2, 2, true}, g, false, 700, 600},    // the middle
        {{10, 10, 2, 2, true}, g, true, -189, -122},     // near the top-left edge
        {{-500, -500, 2, 2, true}, g, false, -300, -200}, // stops at Min
        {{2000, 1600, 2, 2, true}, g, false, 1700, 1400}, // stops at Max
        {{300, 300, 2, 2, true}, {500, 2000, 600, 400}, false, 1, 101}, // narrower than the frame
    };
    for (const Case &c : cases) {
        const ScrollValues v = RepositionWindow(c.box, c.geometry, c.toolPanel);
        EXPECT_EQ(v.Horizontal, c.x) << c.box.Left;
        EXPECT_EQ(v.Vertical, c.y) << c.box.Top;
    }
}

// ---- the redraw cycle ----

class RecordingSteps : public RedrawSteps
{
public:
    // Names of the steps called, in call order; a step is logged before it may throw.
    QStringList log;
    bool magnified = false;
    // The step whose name equals this throws a runtime_error after logging itself.
    QString throwIn;
    HandleLayout layout;
    // Read by SyncOverviewToMagnified to log the box it sees, so it must be set before any
    // magnified redraw.
    ShapeEditorState *state = nullptr;

    void step(const QString &name)
    {
        log << name;
        if (name == throwIn)
            throw std::runtime_error("step failed");
    }
    void ShowSelectedBevelFeature(bool rewrite) override
    {
        step(QStringLiteral("ShowSelectedBevelFeature(%1)").arg(rewrite));
    }
    void DrawTraceInBackGround() override { step("DrawTraceInBackGround"); }
    void DrawShelfInBackGround() override { step("DrawShelfInBackGround"); }
    void DrawDrillFeatures() override { step("DrawDrillFeatures"); }
    void DrawGrid() override { step("DrawGrid"); }
    void CopyOverview() override { step("CopyOverview"); }
    // Decides whether RefreshShape runs the handle steps between BeforeTab and AfterTab.
    bool MagnifiedTabShowing() override { return magnified; }
    void DrawTraceHandles() override { step("DrawTraceHandles"); }
    void DrawShelfHandles() override { step("DrawShelfHandles"); }
    HandleLayout *Handles() override { return &layout; }
    void SyncOverviewToMagnified() override
    {
        step(QStringLiteral("SyncOverviewToMagnified(%1,%2,%3,%4)")
                 .arg(state->SelectShape.Left)
                 .arg(state->SelectShape.Top)
                 .arg(state->SelectShape.Width)
                 .arg(state->SelectShape.Height));
    }
    void CentreOnLens() override { step("CentreOnLens"); }
    void SetRadiusPointsInRange() override { step("SetRadiusPointsInRange"); }
    void SetSRadiusPointsInRange() override { step("SetSRadiusPointsInRange"); }
    void ShowOverlayImage() override { step("ShowOverlayImage"); }
    void UpdateEditorCaption() override { step("UpdateEditorCaption"); }
    void ShowTraceShelfResolutions() override { step("ShowTraceShelfResolutions"); }
};

// Steps each redraw runs first, on either tab.
const QStringList BeforeTab = {"ShowSelectedBevelFeature(0)", "DrawTraceInBackGround", "DrawShelfInBackGround",
                               "DrawDrillFeatures", "DrawGrid", "CopyOverview"};
// Steps each redraw runs last, on either tab.
const QStringList AfterTab = {"ShowOverlayImage", "UpdateEditorCaption", "ShowTraceShelfResolutions"};

TEST(RedrawCycle, StepsInOrderAndTheFirstRedrawOnTheMagnifiedTab)
{
    ShapeEditorState s;
    s.FirstRedrawPending = true;
    s.TraceRadii = std::vector<double>(8, 20);
    s.SelectShape = {300, 200, 50, 40, true};
    RecordingSteps steps;
    steps.state = &s;
    steps.layout.Pointshape.resize(3);
    steps.layout.Pointshape[1].Left = 600;
    steps.layout.Pointshape[1].Top = 450;

    // On the other tab only the shared steps run; the first-redraw flag and the box wait for the
    // magnified tab.
    RefreshShape(s, steps); // tab 0
    EXPECT_EQ(steps.log, BeforeTab + AfterTab);
    EXPECT_TRUE(s.FirstRedrawPending);
    EXPECT_EQ(s.SelectShape.Width, 50);

    steps.log.clear();
    steps.magnified = true;
    RefreshShape(s, steps);
    // The first magnified redraw moves the box to 1 x 1 at (610, 450), 10 right of handle 1's Left
    // and level with its Top. It then syncs the overview to that box, centres on the lens and
    // clears the flag.
    const QStringList first = QStringList{"DrawTraceHandles", "DrawShelfHandles",
                                          "SyncOverviewToMagnified(610,450,1,1)", "CentreOnLens",
                                          "SetRadiusPointsInRange", "SetSRadiusPointsInRange"};
    EXPECT_EQ(steps.log, BeforeTab + first + AfterTab);
    EXPECT_FALSE(s.FirstRedrawPending);

    steps.log.clear();
    RefreshShape(s, steps);
    // Later redraws skip the sync and the centring.
    const QStringList later = {"DrawTraceHandles", "DrawShelfHandles", "SetRadiusPointsInRange",
                               "SetSRadiusPointsInRange"};
    EXPECT_EQ(steps.log, BeforeTab + later + AfterTab);
}

TEST(RedrawCycle, FailingStepsDoNotStopTheNextOnes)
{
    // A step from each part of the cycle is made to throw, one per run.
    for (const QString &failing : {QStringLiteral("DrawTraceInBackGround"), QStringLiteral("DrawGrid"),
                                   QStringLiteral("DrawTraceHandles"), QStringLiteral("UpdateEditorCaption")}) {
        ShapeEditorState s;
        RecordingSteps steps;
        steps.state = &s;
        steps.magnified = true;
        steps.throwIn = failing;
        RefreshShape(s, steps);
        // With no first redraw pending, the magnified part has four steps, so a full count means
        // no step was skipped after the failure.
        EXPECT_EQ(steps.log.size(), BeforeTab.size() + 4 + AfterTab.size()) << failing.toStdString();
        EXPECT_EQ(steps.log.last(), QStringLiteral("ShowTraceShelfResolutions"));
    }
}

TEST(RedrawCycle, FirstRedrawWithoutHandleOneKeepsTheBoxWhereItStands)
{
    ShapeEditorState s;
    s.FirstRedrawPending = true;
    s.TraceRadii = {20};
    s.SelectShape = {300, 200, 50, 40, true};
    RecordingSteps steps;
    steps.state = &s;
    steps.magnified = true;
    RefreshShape(s, steps);
    // With no handle 1 (one trace point and no Pointshape entries), the box keeps Left 300 and Top
    // 200 and is only shrunk to 1 x 1.
    EXPECT_TRUE(steps.log.contains("SyncOverviewToMagnified(300,200,1,1)"));
    EXPECT_FALSE(s.FirstRedrawPending);
}

// ---- drag redraws ----

class DragRedrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        s.MagnifiedWidth = s.MagnifiedHeight = 1000;
        s.ViewScale = 10;
        s.TraceRadii = std::vector<double>(12, 20);
        s.TracePointSelected = std::vector<bool>(12, false);
        // Lays out the 12 handles at radius 20 so each test can compare against them.
        DrawTraceHandles(s, host, layout, options);
    }
    // Horizontal centre of a handle, where the outline segments attach.
    static double centreX(const HandleShape &h) { return h.Left + h.Width / 2; }

    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
    HandleLayout layout;
    HandleOptions options;
};

TEST_F(DragRedrawTest, NoSelectionMovesOnlyTheClosingSegmentAndTheGrabbedHandle)
{
    // Copied before the drag so that moved and unmoved handles can be told apart.
    const HandleLayout before = layout;
    s.TraceRadii[5] = 25;
    s.TraceRadii[0] = 30; // not selected, not grabbed: its handle stays
    s.GrabbedTracePoint = 5;
    // Set to -1 so the test can see the closing segment being rewritten.
    layout.TLine[0].X1 = layout.TLine[0].X2 = -1;
    // With nothing selected, only the grabbed handle 5 moves. Point 0's new 30 mm radius is not
    // drawn, so the closing segment runs from handle 11 to handle 0's old place.
    RedrawTracePointsInRange(s, host, layout, options);
    EXPECT_EQ(layout.TLine[0].X1, centreX(layout.Pointshape[11]));
    EXPECT_EQ(layout.TLine[0].X2, centreX(before.Pointshape[0]));
    EXPECT_NE(layout.Pointshape[5].Top, before.Pointshape[5].Top);
    EXPECT_EQ(layout.Pointshape[0].Left, before.Pointshape[0].Left);
    EXPECT_EQ(layout.Pointshape[8].Top, before.Pointshape[8].Top);
}

TEST_F(DragRedrawTest, SelectedPointZeroMovesTheClosingSegment)
{
    s.TracePointSelected[0] = true;
    s.TracePointSelected[1] = true;
    s.TraceRadii[0] = s.TraceRadii[1] = 30;
    s.GrabbedTracePoint = 1;
    options.HideCircumferenceLines = true; // only the range redraw joins the handles
    RedrawTracePointsInRange(s, host, layout, options);
    // Point 0 is selected, so its handle moves to 500 + 30 x 10 = 800 on x. Both segments meeting
    // it, the closing one and segment 1, follow.
    EXPECT_DOUBLE_EQ(centreX(layout.Pointshape[0]), 800);
    EXPECT_DOUBLE_EQ(layout.TLine[0].X2, 800);
    EXPECT_DOUBLE_EQ(layout.TLine[1].X1, 800);
    EXPECT_DOUBLE_EQ(layout.TLine[1].X2, centreX(layout.Pointshape[1]));
}

} // namespace
