/*
 * Tests for MagnifiedMouse, the press, move and release handling on the magnified view. They check
 * what a press grabs: a trace or shelf handle, a drill feature, a bevel handle, or the view for
 * panning. They also cover single-point and range drags with their undo snapshots, the rubber-band
 * selection, the cross-hair, the context menu, and the areas a move hands out for repainting.
 * FakeViewport stands in for the scroll bars and bevel queries, logs requests and keeps the last
 * repaint areas. Tests that change radii, angles or selection call layOut again so the handles
 * match the new state before pressing.
 */
#include "editor/view/mouse_gestures.h"

#include "editor/core/screen_position.h"
#include "editor/view/editor_painting.h"
#include "support/fake_shape_editor.h"
#include "support/picture_pixels.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class FakeViewport : public MagnifiedViewport
{
public:
    QStringList log;
    // Screen position of the cursor; panning reads it rather than the picture coordinates passed
    // to Move.
    QPoint cursor;
    // Both scroll bars start at 50 within 0 to 100.
    int h = 50, v = 50, hMax = 100, vMax = 100;
    bool startHit = false, endHit = false, locked = false;
    // Returned for any radius point, so a click on a point selects segment 3.
    int segmentOfPoint = 3;

    QPoint CursorScreenPos() override { return cursor; }
    int HScrollValue() override { return h; }
    int VScrollValue() override { return v; }
    int HScrollMin() override { return 0; }
    int VScrollMin() override { return 0; }
    int HScrollMax() override { return hMax; }
    int VScrollMax() override { return vMax; }
    void SetHScrollValue(int value) override { h = value; }
    void SetVScrollValue(int value) override { v = value; }
    void SetPanPointer(bool on) override { log << (on ? "PanPointer" : "DefaultPointer"); }
    void OpenContextMenu() override { log << "OpenContextMenu"; }
    void UpdateMagnifierAtCursor() override {}
    void FocusPicture() override {}
    void RefreshDrillFeatures() override {}
    void ShowCursorPosition(double, double) override {}
    void HidePositionLabel() override {}
    void ClearEditPositionLabels() override {}
    void ShowDrillSelection() override { log << "ShowDrillSelection"; }
    bool AxisLocked(int) override { return locked; }
    bool IsOverBevelStartHandle(double, double) override { return startHit; }
    bool IsOverBevelEndHandle(double, double) override { return endHit; }
    void DragBevelStart(double, double) override { log << "DragBevelStart"; }
    void DragBevelEnd(double, double) override { log << "DragBevelEnd"; }
    void CombineOverlappingBevelSegments() override { log << "CombineOverlappingBevelSegments"; }
    int GetBevelIndexFromRadiusPoint(int) override { return segmentOfPoint; }
    void RevertIfOverMaximumSize() override { log << "RevertIfOverMaximumSize"; }
    // Counts whole-layout repaints; a range drag is expected to cause none.
    void LayoutChanged() override { ++wholeRepaints; }
    // Only the last area is kept, so each check covers the most recent call.
    void RepaintArea(const QRectF &area) override { repainted = area; }
    void RepaintMoved(const QRectF &area) override { moved = area; }

    int wholeRepaints = 0;
    QRectF repainted;
    QRectF moved;
};

// 8 evenly spaced points of radius 20 mm at 10 units per mm on a 1000 x 1000
// picture: point 0 at (700, 500), point 2 at (500, 300).
struct Gestures : ::testing::Test {
    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
    FakeViewport view;
    HandleLayout layout;
    MagnifiedMouse mouse{s, host, view, layout};

    void SetUp() override
    {
        // Resets state and layout fully, because SinglePointMove calls SetUp again for each case.
        s = ShapeEditorState();
        layout = HandleLayout();
        s.MagnifiedWidth = s.MagnifiedHeight = 1000;
        s.ViewScale = 10;
        s.TraceRadii = std::vector<double>(8, 20);
        s.TracePointSelected = std::vector<bool>(8, false);
        layOut();
    }
    void layOut()
    {
        DrawTraceHandles(s, host, layout, {});
        DrawShelfHandles(s, layout, {});
    }
    void withShelf(std::vector<double> radii)
    {
        // The selection flags are sized to match the radii, and the handles are laid out again.
        s.ShelfRadii = std::move(radii);
        s.ShelfPointSelected = std::vector<bool>(s.ShelfRadii.size(), false);
        layOut();
    }
    void drag(double x0, double y0, double x1, double y1)
    {
        mouse.Press(MouseButton::Left, x0, y0);
        // One move with the left button held, so each drag is a single step.
        mouse.Move(int(MouseButton::Left), x1, y1);
        mouse.Release(MouseButton::Left, x1, y1);
    }
};

TEST_F(Gestures, PressDecidesWhatIsGrabbed)
{
    struct Case {
        std::vector<double> shelf;
        double x, y;
        int trace, shelfPoint;
        bool pan;
    };
    const Case cases[] = {
        {{}, 702, 502, 0, -1, false},                                 // a trace handle
        {std::vector<double>(8, 20), 702, 502, -1, 0, false},         // shelf over trace: the shelf
        {{0, 20, 20, 20, 20, 20, 20, 20}, 702, 502, 0, -1, false},    // shelf gap: the trace under it
        {{-1, 20, 20, 20, 20, 20, 20, 20}, 702, 502, 0, -1, false},   // negative radius: likewise
        {{20}, 702, 502, 0, -1, false},                               // one shelf value is no shelf
        {{}, 500, 500, -1, -1, true},                                 // nothing: pan
    };
    for (const Case &c : cases) {
        withShelf(c.shelf);
        mouse.Press(MouseButton::Left, c.x, c.y);
        EXPECT_EQ(s.GrabbedTracePoint, c.trace) << c.x;
        EXPECT_EQ(s.GrabbedShelfPoint, c.shelfPoint) << c.x;
        // A press on no handle pans the view; a press on a handle with nothing selected drags that
        // single point.
        EXPECT_EQ(mouse.DraggingView, c.pan);
        EXPECT_EQ(mouse.DraggingSinglePoint, !c.pan);
        // Released each time, so the next press starts fresh.
        mouse.Release(MouseButton::Left, c.x, c.y);
    }
}

TEST_F(Gestures, DrillFeatureSelectedAndThePressGoesOn)
{
    DrillFeature hole;
    // At 20 mm on the X axis the hole sits on point 0. Drills are numbered from 1 in
    // SelectedDrill.
    hole.StartX = hole.EndX = 20; // on point 0
    hole.Diameter = 2;
    s.CentreDrills.append(hole);
    DrillFeature middle;
    middle.Diameter = 2; // at the centre, away from every handle
    s.CentreDrills.append(middle);

    // A drill under the press is selected, but the trace handle there is still grabbed.
    mouse.Press(MouseButton::Left, 702, 502);
    EXPECT_EQ(s.SelectedDrill, 1);
    EXPECT_EQ(s.GrabbedTracePoint, 0);
    mouse.Release(MouseButton::Left, 702, 502);

    // At the centre, away from every handle, the second drill is selected and the press starts a
    // pan.
    mouse.Press(MouseButton::Left, 501, 501);
    EXPECT_EQ(s.SelectedDrill, 2);
    EXPECT_TRUE(mouse.DraggingView);
    EXPECT_TRUE(view.log.contains("ShowDrillSelection"));
}

TEST_F(Gestures, ClickOnAPointWithoutMoving)
{
    s.SelectedSegment = 1;
    mouse.Press(MouseButton::Left, 700, 500);
    mouse.Release(MouseButton::Left, 700, 500);
    // A click without movement still takes one snapshot and selects the segment found for the
    // point. It refreshes once, ends with the maximum-size check, and releases the grab.
    EXPECT_EQ(s.UndoStack.size(), 2); // placeholder + one snapshot
    EXPECT_EQ(s.SelectedSegment, 3);
    EXPECT_EQ(host.log.count("RefreshShape"), 1);
    EXPECT_EQ(view.log.last(), "RevertIfOverMaximumSize");
    EXPECT_EQ(s.GrabbedTracePoint, -1);

    withShelf(std::vector<double>(8, 20));
    s.SelectedSegment = 1;
    // The shelf handle covers the trace one. Dragging to x 720 sets the shelf radius to (720 -
    // 500) / 10 = 22 mm, while the trace keeps 20.
    drag(702, 502, 720, 500);
    EXPECT_EQ(s.SelectedSegment, 0); // a shelf release deselects the segment
    EXPECT_NEAR(s.ShelfRadii[0], 22, 1e-9);
    EXPECT_EQ(s.TraceRadii[0], 20);
}

TEST_F(Gestures, SinglePointMove)
{
    struct Case {
        bool ownAngles, locked;
        double angle;
    };
    // Without own angles (a single entry), only the radius changes. With own angles, the dragged
    // angle is taken, unless the axis is locked, which keeps 0.
    const Case cases[] = {{false, false, 0}, {true, false, 45}, {true, true, 0}};
    for (const Case &c : cases) {
        SetUp();
        s.TraceAngles = c.ownAngles ? std::vector<double>{0, 45, 90, 135, 180, 225, 270, 315} : std::vector<double>{0.0};
        view.locked = c.locked;
        layOut();
        // Point 0 dragged to 45 degrees at 30 mm: past its neighbour's angle.
        const double x = 500 + 300 * std::cos(M_PI / 4), y = 500 - 300 * std::sin(M_PI / 4);
        drag(700, 500, x, y);
        EXPECT_NEAR(s.TraceRadii[0], 30, 1e-9);
        if (c.ownAngles) {
            EXPECT_NEAR(s.TraceAngles[0], c.angle, 1e-9);
            EXPECT_EQ(s.TraceAngles[1], 45); // not re-sorted
        }
        EXPECT_EQ(s.UndoStack.size(), 2);
    }
}

TEST_F(Gestures, RubberBand)
{
    struct Case {
        double x0, y0, x1, y1;
        bool selects;
    };
    // The first two boxes enclose point 0 at (700, 500) whichever corner the drag starts from. The
    // third encloses no point, which calls cmdSelectArea_Click on the host instead.
    const Case cases[] = {{690, 490, 710, 510, true}, {710, 510, 690, 490, true}, {550, 550, 560, 560, false}};
    for (const Case &c : cases) {
        host.log.clear();
        host.areaSelectionOn = true;
        s.SelectionMode = 1;
        drag(c.x0, c.y0, c.x1, c.y1);
        // The stored box is normalised to its top-left corner and positive size, and selection
        // mode ends at 0.
        EXPECT_EQ(s.SelectShape.Left, std::min(c.x0, c.x1));
        EXPECT_EQ(s.SelectShape.Width, std::abs(c.x1 - c.x0));
        EXPECT_EQ(s.TracePointSelected[0], c.selects);
        EXPECT_EQ(host.log.contains("cmdSelectArea_Click"), !c.selects);
        EXPECT_EQ(s.SelectionMode, 0);
        EXPECT_EQ(s.SelectionStartX, 0);
    }
}

TEST_F(Gestures, BevelHandlesTakePrecedenceAndTheStartWins)
{
    // When both bevel handles are hit, both flags are set, but a move drags only the start.
    // Release with any button combines segments and clears both flags, and the trace is never
    // grabbed.
    view.startHit = view.endHit = true;
    mouse.Press(MouseButton::Left, 700, 500);
    EXPECT_TRUE(s.DraggingBevelStart && s.DraggingBevelEnd);
    EXPECT_EQ(s.GrabbedTracePoint, -1);
    mouse.Move(int(MouseButton::Left), 710, 500);
    mouse.Release(MouseButton::Right, 710, 500); // any button ends it
    EXPECT_TRUE(view.log.contains("DragBevelStart"));
    EXPECT_FALSE(view.log.contains("DragBevelEnd"));
    EXPECT_TRUE(view.log.contains("CombineOverlappingBevelSegments"));
    EXPECT_FALSE(s.DraggingBevelStart || s.DraggingBevelEnd);
    EXPECT_EQ(s.TraceRadii[0], 20);
}

TEST_F(Gestures, CrossHairOnlyWithoutAButton)
{
    // With no button held, the cross-hair lines reach 10 units either side of the pointer.
    mouse.Move(0, 300, 400);
    EXPECT_TRUE(layout.HLine.Visible && layout.VLine.Visible);
    EXPECT_EQ(layout.HLine.X1, 290);
    EXPECT_EQ(layout.HLine.X2, 310);
    EXPECT_EQ(layout.VLine.Y1, 390);
    // Any held button hides the cross-hair, and so does losing focus.
    mouse.Move(int(MouseButton::Right), 300, 400);
    EXPECT_FALSE(layout.HLine.Visible || layout.VLine.Visible);
    mouse.Move(0, 300, 400);
    mouse.LostFocus();
    EXPECT_FALSE(layout.HLine.Visible || layout.VLine.Visible);
}

TEST_F(Gestures, MovesRepaintOnlyWhatChanged)
{
    // Hovering: the cross-hair's old and new place, nothing else.
    mouse.Move(0, 300, 400);
    // Moving from x 300 to 320 must repaint at least 290 to 330 across and 390 to 410 down, the
    // old and new lines together.
    mouse.Move(0, 320, 400);
    EXPECT_TRUE(view.repainted.contains(QRectF(290, 390, 40, 20)));
    EXPECT_FALSE(view.repainted.contains(QPointF(500, 500)));

    // A single point dragged from (700, 500) to (760, 500): the handle's old
    // and new place with its lines; the hidden cross-hair's old place too.
    view.repainted = {};
    mouse.Press(MouseButton::Left, 700, 500);
    mouse.Move(int(MouseButton::Left), 760, 500);
    EXPECT_TRUE(view.repainted.contains(QPointF(700, 500)));
    EXPECT_TRUE(view.repainted.contains(QPointF(760, 500)));
    EXPECT_TRUE(view.repainted.contains(QPointF(320, 400)));
    EXPECT_FALSE(view.repainted.contains(QPointF(500, 300))); // point 2 untouched
    mouse.Release(MouseButton::Left, 760, 500);

    // A range drag (points 7, 0 and 1): the selected handles' old and new
    // places, not those of points away from the range.
    s.TracePointSelected = {true, true, false, false, false, false, false, true};
    // A wrapping range of points 7, 0 and 1 is recorded with first 1 and last 7, the same form the
    // next test builds.
    s.TraceRangeFirst = 1;
    s.TraceRangeLast = 7;
    s.TraceRangeWrapped = true;
    layOut();
    mouse.Press(MouseButton::Left, 760, 500);
    mouse.Move(int(MouseButton::Left), 780, 500);
    // The range drag repaints through RepaintMoved only, never the whole layout.
    EXPECT_EQ(view.wholeRepaints, 0);
    const auto covered = [&](QPointF at) { return view.moved.contains(at); };
    // Point 0 between its held ends is smoothed back near 20 mm.
    EXPECT_TRUE(covered(QPointF(760, 500)));
    EXPECT_TRUE(covered(QPointF(700, 500)));
    EXPECT_FALSE(covered(QPointF(300, 500))); // point 4
}

// A range drag notes nothing in the layout: the area it hands out, with
// what the layout noted, repainted over the picture as it was, must give the
// picture painted whole. Outlines of 600 or 12 trace and 120 shelf points
// (trace at 20 mm, shelf at 15 mm); the grabbed point is pulled 1.5 mm out.
TEST_F(Gestures, RangeDragRepaintsAllThatMoved)
{
    // Each case names the dragged outline, its point count, the selected range and the grabbed
    // point. The other outline keeps 600 trace or 120 shelf points.
    struct Case {
        const char *name;
        bool shelf;
        std::size_t points;      // of the dragged outline
        std::size_t first, last; // selected, wrapping when first > last
        std::size_t grabbed;
        bool small; // the repainted area stays well under the picture's
    };
    const Case cases[] = {
        {"arc", false, 600, 60, 140, 100, true},
        {"across index 0", false, 600, 560, 40, 10, true},
        {"whole outline", false, 600, 0, 599, 75, false},
        {"sparse outline, the range's first point grabbed", false, 12, 1, 3, 1, true},
        {"shelf arc", true, 120, 10, 30, 20, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s = ShapeEditorState();
        s.MagnifiedWidth = s.MagnifiedHeight = 1000;
        s.ViewScale = 10;
        const std::size_t traces = c.shelf ? 600 : c.points, shelves = c.shelf ? c.points : 120;
        s.TraceRadii = std::vector<double>(traces, 20);
        s.ShelfRadii = std::vector<double>(shelves, 15);
        const std::size_t n = c.points;
        std::vector<bool> flags(n, false);
        // Marks the points from first forward to last, wrapping. For 560 to 40 of 600: (40 + 600 -
        // 560) % 600 = 80, giving 81 points, 560 to 599 and then 0 to 40.
        for (std::size_t k = 0; k <= (c.last + n - c.first) % n; ++k)
            flags[(c.first + k) % n] = true;
        // The range as the selection pass records it.
        const bool wrapped = c.first > c.last || (c.first == 0 && c.last == n - 1);
        const int first = int(c.first == 0 && c.last == n - 1 ? n - 1 : wrapped ? c.last : c.first);
        const int last = int(c.first == 0 && c.last == n - 1 ? 0 : wrapped ? c.first : c.last);
        s.TracePointSelected = std::vector<bool>(traces, false);
        s.ShelfPointSelected = std::vector<bool>(shelves, false);
        if (c.shelf) {
            s.ShelfPointSelected = flags;
            s.ShelfRangeFirst = first;
            s.ShelfRangeLast = last;
            s.ShelfRangeWrapped = wrapped;
        } else {
            s.TracePointSelected = flags;
            s.TraceRangeFirst = first;
            s.TraceRangeLast = last;
            s.TraceRangeWrapped = wrapped;
        }
        layout = HandleLayout();
        layOut();
        MagnifiedLayers layers;
        GridLayout grid;
        // Paints only within the given region, so the picture keeps its old pixels elsewhere.
        const auto paint = [&](QImage &image, const QRegion &region) {
            QPainter p(&image);
            PaintMagnified(p, region, 1.0, 1.0, 16777215, layers, grid, layout);
        };
        MagnifiedRepaint repaint;
        // The first Take, before the drag, is discarded; the later one must still return a region
        // after the move.
        repaint.Take(layout, layers.Segment, s.SelectShape, 1.0, 1.0);
        QImage picture(1000, 1000, QImage::Format_ARGB32);
        paint(picture, QRect(0, 0, 1000, 1000));

        // The grabbed point's angle is its share of the circle: point 100 of 600 is at 60 degrees.
        const double radius = c.shelf ? 15 : 20, angle = 360.0 * double(c.grabbed) / double(n);
        const ScreenPoint from = MagnifiedPosition(s, radius, angle),
                          to = MagnifiedPosition(s, radius + 1.5, angle);
        mouse.Press(MouseButton::Left, from.X, from.Y); // the first of the overlapping handles there
        ASSERT_FALSE(mouse.DraggingSinglePoint);
        mouse.Move(int(MouseButton::Left), to.X, to.Y);
        const int g = c.shelf ? s.GrabbedShelfPoint : s.GrabbedTracePoint;
        // The press lands on the first of several overlapping handles; after the move, the grab
        // must have moved to the point under the pointer.
        ASSERT_EQ(g, int(c.grabbed)); // walked to the point under the pointer
        ASSERT_GT((c.shelf ? s.ShelfRadii : s.TraceRadii)[c.grabbed], radius + 0.1);

        const std::optional<QRegion> noted = repaint.Take(layout, layers.Segment, s.SelectShape, 1.0, 1.0);
        ASSERT_TRUE(noted);
        QRegion region = *noted;
        // The moved area is turned into whole pixels at scale 1 and added to what the layout
        // noted.
        region += PixelArea(view.moved, 1.0, 1.0);
        paint(picture, region);
        QImage whole(1000, 1000, QImage::Format_ARGB32);
        paint(whole, QRect(0, 0, 1000, 1000));
        // The partly repainted picture must match one painted whole; any differing pixel lies
        // outside the handed-out area.
        const std::vector<QPoint> wrong = testsupport::differences(picture, whole);
        EXPECT_TRUE(wrong.empty()) << "pixel " << wrong.front().x() << "," << wrong.front().y();
        // Confined drags must repaint under a tenth of the 1,000,000 pixels; the whole-outline
        // case is exempt.
        if (c.small) {
            long area = 0;
            for (const QRect &r : region)
                area += long(r.width()) * r.height();
            EXPECT_LT(area, 1000L * 1000 / 10);
        }
        mouse.Release(MouseButton::Left, to.X, to.Y);
    }
}

TEST_F(Gestures, PanFollowsTheScreenCursorWithinTheRange)
{
    view.cursor = {100, 100};
    mouse.Press(MouseButton::Left, 500, 500);
    // Scroll values move opposite to the cursor's change since the last move. H goes from 50 to 50
    // + 10 = 60, but V would fall to 50 - 60 = -10, below 0, so it stays at 50.
    view.cursor = {90, 160}; // V would leave the range: only H moves
    mouse.Move(int(MouseButton::Left), 0, 0);
    EXPECT_EQ(view.h, 60);
    EXPECT_EQ(view.v, 50);
    view.cursor = {90, 170};
    mouse.Move(int(MouseButton::Left), 0, 0);
    // The cursor's reference point moved to (90, 160) anyway, so 10 more down takes V from 50 to
    // 40.
    EXPECT_EQ(view.v, 40); // resumed from the stored position
    s.SelectedSegment = 2;
    mouse.Release(MouseButton::Left, 0, 0);
    // Ending a pan deselects the segment without refreshing the shape.
    EXPECT_EQ(s.SelectedSegment, 0);
    EXPECT_FALSE(host.log.contains("RefreshShape"));
}

TEST_F(Gestures, RangeDrag)
{
    // Points 1..5 selected; point 3 (135 degrees) grabbed and pulled 5 mm out.
    s.TracePointSelected = {false, true, true, true, true, true, false, false};
    s.TraceRangeFirst = 1;
    s.TraceRangeLast = 5;
    const auto at = [&](double radius) { return MagnifiedPosition(s, radius, 135); };
    mouse.Press(MouseButton::Left, at(20).X, at(20).Y);
    EXPECT_FALSE(mouse.DraggingSinglePoint);
    mouse.Move(int(MouseButton::Left), at(25).X, at(25).Y);
    const std::vector<double> once = s.TraceRadii;
    EXPECT_EQ(s.GrabbedTracePoint, 3);
    // The grabbed point moves most, its selected neighbours less but still above 20, and points
    // outside the range stay at 20.
    EXPECT_GT(once[3], once[2]);
    EXPECT_GT(once[2], 20);
    EXPECT_EQ(once[0], 20);
    EXPECT_EQ(once[6], 20);
    // Rebuilt from the press at every move: only the pointer's place counts.
    mouse.Move(int(MouseButton::Left), at(15).X, at(15).Y);
    mouse.Move(int(MouseButton::Left), at(25).X, at(25).Y);
    // Going to 15 mm and back to 25 gives exactly the first result, so nothing builds up between
    // moves.
    EXPECT_EQ(s.TraceRadii, once);
    mouse.Release(MouseButton::Left, at(25).X, at(25).Y);
    // The whole range drag takes a single snapshot.
    EXPECT_EQ(s.UndoStack.size(), 2);
}

TEST_F(Gestures, RangeDragOnThreePointsIgnoresAnOlderSnapshot)
{
    s.BackupRadius(); // a snapshot of 8 points
    s.TraceRadii = {20, 20, 20};
    s.TracePointSelected = {true, true, true};
    s.TraceRangeFirst = 0;
    s.TraceRangeLast = 2;
    layOut();
    // On a three-point outline, 120 degrees is point 1.
    const auto p = MagnifiedPosition(s, 20, 120);
    const auto q = MagnifiedPosition(s, 30, 120);
    mouse.Press(MouseButton::Left, p.X, p.Y);
    EXPECT_EQ(s.UndoStack.size(), 2); // too few points for a snapshot
    mouse.Move(int(MouseButton::Left), q.X, q.Y);
    // The move still works on the three current points and never falls back to the eight-point
    // snapshot.
    ASSERT_EQ(s.TraceRadii.size(), 3u);
    EXPECT_EQ(s.GrabbedTracePoint, 1);
    EXPECT_GT(s.TraceRadii[1], 20);
    EXPECT_EQ(s.TraceRadii[0], 20);
}

TEST_F(Gestures, RightPressOpensTheMenu)
{
    mouse.Press(MouseButton::Left, 700, 500);
    // A right press drops the held grab, rounds the press position with halves going to even
    // (301.5 to 302, 402.5 to 402), and opens the menu last.
    mouse.Press(MouseButton::Right, 301.5, 402.5);
    EXPECT_EQ(s.GrabbedTracePoint, -1);
    EXPECT_EQ(s.MouseDownX, 302); // halves to even
    EXPECT_EQ(s.MouseDownY, 402);
    EXPECT_EQ(view.log.last(), "OpenContextMenu");
}

} // namespace
