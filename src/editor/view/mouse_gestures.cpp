/*
 * Handles the mouse on the magnified picture. A press picks the gesture (context menu, rubber-band
 * selection, bevel-handle drag, single or range point drag, or panning) and records it in flags
 * and ShapeEditorState. Each move carries that gesture forward and repaints only what changed, and
 * the release ends it and refreshes the shape. Press must come before Move and Release, because
 * they rely on the grabbed point, the pan origin and the press-time radii it records. Radii come
 * from the pointer's distance to the picture's centre over ViewScale.
 */
#include "editor/view/mouse_gestures.h"

#include "base/number_text.h"
#include "editor/core/shape_editor_host.h"
#include "editor/view/editor_painting.h"
#include "editor/view/range_drag.h"
#include "editor/view/redraw_cycle.h"
#include "editor/view/selection.h"
#include "editor/view/selection_queries.h"
#include "trace/angle_geometry.h"

#include <algorithm>
#include <cmath>

namespace
{

int whole(double v) { return int(numtext::roundToInteger(v)); }

// A hidden box gives a null rectangle, which QRectF's union ignores, so it adds nothing to a
// repaint area.
QRectF boxArea(const SelectionBox &box)
{
    return box.Visible ? QRectF(box.Left, box.Top, box.Width, box.Height) : QRectF();
}

// At most `points` shapes are taken, so handle shapes beyond the number of radii are never
// hit-tested.
std::vector<HandleRect> rectsOf(const std::vector<HandleShape> &shapes, std::size_t points)
{
    std::vector<HandleRect> rects;
    for (std::size_t i = 0; i < shapes.size() && i < points; ++i)
        rects.push_back({shapes[i].Left, shapes[i].Top, shapes[i].Width, shapes[i].Height});
    return rects;
}

QRectF handleBox(const HandleShape &h)
{
    return QRectF(h.Left, h.Top, h.Width, h.Height);
}

QRectF lineBox(const LayoutLine &l)
{
    return QRectF(QPointF(std::min(l.X1, l.X2), std::min(l.Y1, l.Y2)),
                  QPointF(std::max(l.X1, l.X2), std::max(l.Y1, l.Y2)));
}

// Whether a radius line changed otherwise than in where its ray is cut.
bool turned(const LayoutLine &a, const LayoutLine &b)
{
    // Two hidden lines never need repainting, whatever their coordinates.
    if (!a.Visible && !b.Visible)
        return false;
    return !(a == b) && !SameRay(a, b);
}

} // namespace

void SpanFromAnchor(double anchor, double to, double &start, double &size)
{
    // Anchor 50 and pointer 20 give start 20 and size 30, so the box grows from the press point in
    // either direction.
    start = std::min(anchor, to);
    size = std::abs(to - anchor);
}

void CentreCrossHair(LayoutLine &h, LayoutLine &v, double x, double y)
{
    h.X1 = x - 10;
    h.X2 = x + 10;
    h.Y1 = h.Y2 = y;
    v.X1 = v.X2 = x;
    v.Y1 = y - 10;
    v.Y2 = y + 10;
    h.Visible = v.Visible = true;
}

void MagnifiedMouse::Press(MouseButton button, double x, double y)
{
    // Every press clears the last gesture first, so even a right or middle press leaves no point
    // grabbed.
    DraggingView = false;
    DraggingSinglePoint = false;
    m_outlineAtPress.reset();
    m_state.GrabbedTracePoint = -1;
    m_state.GrabbedShelfPoint = -1;
    m_state.MouseDownX = whole(x);
    m_state.MouseDownY = whole(y);

    if (button == MouseButton::Right) {
        m_view.OpenContextMenu();
        return;
    }
    if (button != MouseButton::Left)
        return;

    // Rubber-band mode starts a zero-size box at the rounded press point; Rubberband later
    // stretches it to the pointer.
    if (m_state.SelectionMode == 1) {
        m_state.SelectionStartX = whole(x);
        m_state.SelectionStartY = whole(y);
        m_state.SelectShape.Left = m_state.SelectionStartX;
        m_state.SelectShape.Top = m_state.SelectionStartY;
        m_state.SelectShape.Width = 0;
        m_state.SelectShape.Height = 0;
        m_state.SelectShape.Visible = true;
        m_view.LayoutChanged();
        return;
    }

    // Both handle tests always run; each sets its own flag.
    m_state.DraggingBevelStart = m_view.IsOverBevelStartHandle(x, y);
    m_state.DraggingBevelEnd = m_view.IsOverBevelEndHandle(x, y);
    // Bevel handles take precedence: a press over one starts no point drag or pan.
    if (m_state.DraggingBevelStart || m_state.DraggingBevelEnd)
        return;

    IsDrillFeatureInRange(m_state);
    m_view.ShowDrillSelection();

    const auto &shelf = m_state.ShelfRadii;
    const auto &trace = m_state.TraceRadii;
    // Shelf handles are tested only when the shelf has more than one radius, which matches Move's
    // shelf condition.
    const std::vector<HandleRect> shelfRects =
        shelf.size() > 1 ? rectsOf(m_layout.sPointshape, shelf.size()) : std::vector<HandleRect>{};
    const auto hit = FindHandleAt(rectsOf(m_layout.Pointshape, trace.size()), shelfRects, shelf, x, y);
    if (hit) {
        if (hit->Shelf) {
            m_state.GrabbedShelfPoint = hit->Index;
            const auto &flags = m_state.ShelfPointSelected;
            // An unselected grabbed point, or one past the end of the flags, is dragged alone; a
            // selected one drags the range.
            DraggingSinglePoint = !(std::size_t(hit->Index) < flags.size() && flags[std::size_t(hit->Index)]);
            // These press-time radii are the base from which RangeMove measures each step's
            // change.
            m_pressRadii = shelf;
        } else {
            m_state.GrabbedTracePoint = hit->Index;
            const auto &flags = m_state.TracePointSelected;
            DraggingSinglePoint = !(std::size_t(hit->Index) < flags.size() && flags[std::size_t(hit->Index)]);
            m_pressRadii = trace;
            // Only a trace drag keeps the outline as it was at the press; Release uses it to
            // re-anchor the drill holes.
            m_outlineAtPress.emplace(m_state);
        }
        m_state.BackupRadius();
        if (hit->Shelf)
            m_view.UpdateMagnifierAtCursor();
        return;
    }

    // Panning follows the cursor's screen position, which, unlike picture coordinates, the
    // scrolling itself does not change.
    const QPoint c = m_view.CursorScreenPos();
    PanLastX = c.x();
    PanLastY = c.y();
    DraggingView = true;
    m_view.SetPanPointer(true);
    m_view.UpdateMagnifierAtCursor();
}

QRectF MagnifiedMouse::Rubberband(double x, double y)
{
    auto &box = m_state.SelectShape;
    const QRectF before = boxArea(box);
    SpanFromAnchor(m_state.SelectionStartX, x, box.Left, box.Width);
    SpanFromAnchor(m_state.SelectionStartY, y, box.Top, box.Height);
    box.Visible = true;
    // Old and new boxes are joined so that the repaint covers where the band was and where it is
    // now.
    return before | boxArea(box);
}

void MagnifiedMouse::Move(int buttons, double x, double y)
{
    m_view.FocusPicture();
    m_view.RefreshDrillFeatures();

    // Only what changed is repainted: the cross-hair's old and new place and
    // what the gesture moved; a segment-handle drag repaints all.
    QRectF changed = CrossHairArea(m_layout);
    QRectF moved;
    bool everything = false;
    auto &h = m_layout.HLine;
    auto &v = m_layout.VLine;
    if (buttons != 0) {
        h.Visible = false;
        v.Visible = false;
    } else {
        CentreCrossHair(h, v, x, y);
    }
    changed |= CrossHairArea(m_layout);
    m_view.ShowCursorPosition(x, y);

    if (buttons & int(MouseButton::Left)) {
        if (m_state.DraggingBevelStart) {
            m_view.DragBevelStart(x, y);
            everything = true;
        } else if (m_state.DraggingBevelEnd) {
            m_view.DragBevelEnd(x, y);
            everything = true;
        } else if (DraggingView) {
            const QPoint c = m_view.CursorScreenPos();
            // A pointer that moved from 500 to 480 on screen raises the scroll value by 20, so the
            // picture follows the pointer.
            const long hv = m_view.HScrollValue() + (PanLastX - c.x());
            const long vv = m_view.VScrollValue() + (PanLastY - c.y());
            // A value outside its range leaves that axis for this step.
            if (hv >= m_view.HScrollMin() && hv <= m_view.HScrollMax())
                m_view.SetHScrollValue(int(hv));
            if (vv >= m_view.VScrollMin() && vv <= m_view.VScrollMax())
                m_view.SetVScrollValue(int(vv));
            PanLastX = c.x();
            PanLastY = c.y();
        } else if (m_state.SelectionMode == 1) {
            changed |= Rubberband(x, y);
        } else {
            // Shelf wins only with at least two shelf radii and a grabbed shelf point.
            const bool shelf = m_state.ShelfRadii.size() >= 2 && m_state.GrabbedShelfPoint >= 0;
            const bool trace = !shelf && m_state.GrabbedTracePoint >= 0;
            if (shelf || trace) {
                if (DraggingSinglePoint) {
                    changed |= SingleMove(shelf, x, y);
                } else {
                    moved = RangeMove(shelf, x, y);
                }
            }
        }
    }
    // Only one repaint is made: the whole layout, else the moved range, else the cross-hair and
    // single-point area.
    if (everything)
        m_view.LayoutChanged();
    else if (!moved.isNull())
        m_view.RepaintMoved(moved);
    else if (!changed.isNull())
        m_view.RepaintArea(changed);
    // Copied once the cross-hair, the readout and the gesture are where the pointer is.
    m_view.UpdateMagnifierAtCursor();
}

double MagnifiedMouse::CentreHandleOn(bool shelf, int g, double x, double y, double &angle)
{
    // The handle at g is centred on the pointer. If g is out of range, no handle moves and the
    // pointer itself is measured.
    auto &handles = shelf ? m_layout.sPointshape : m_layout.Pointshape;
    double px = x;
    double py = y;
    if (std::size_t(g) < handles.size()) {
        auto &handle = handles[std::size_t(g)];
        handle.Left = x - handle.Width / 2;
        handle.Top = y - handle.Height / 2;
        if (!shelf) { // the trace is measured at the handle's centre, the shelf at the pointer
            px = handle.Left + handle.Width / 2;
            py = handle.Top + handle.Height / 2;
        }
    }
    // Y is turned upward about the picture's centre. With width 800 and height 600, a pointer at
    // (500, 300) gives offsets (100, 0) and distance 100, which at ViewScale 10 is a radius of 10.
    const double cx = m_state.MagnifiedWidth / 2.0;
    const double cy = m_state.MagnifiedHeight / 2.0;
    return mod_twain_Config::DistanceAndAngle(0.0, 0.0, px - cx, cy - py, angle) / m_state.ViewScale;
}

QRectF MagnifiedMouse::SingleMove(bool shelf, double x, double y)
{
    const int g = shelf ? m_state.GrabbedShelfPoint : m_state.GrabbedTracePoint;
    auto &radii = shelf ? m_state.ShelfRadii : m_state.TraceRadii;
    auto &angles = shelf ? m_state.ShelfAngles : m_state.TraceAngles;
    if (g < 0 || std::size_t(g) >= radii.size())
        return {};
    const auto area = [&] { return shelf ? ShelfPointArea(m_layout, g) : TracePointArea(m_layout, g); };
    const QRectF before = area();

    double angle = 0.0;
    radii[std::size_t(g)] = CentreHandleOn(shelf, g, x, y, angle);

    const bool ownAngles = shelf ? m_state.IsShelfUnevenlySpaced() : m_state.IsTraceUnevenlySpaced();
    // Evenly spaced points, or an axis locked (index 1 for shelf, 0 for trace), keep their angles
    // and only the radius follows the pointer. std::fmod keeps the sign, so a negative angle stays
    // negative.
    if (ownAngles && !m_view.AxisLocked(shelf ? 1 : 0) && std::size_t(g) < angles.size())
        angles[std::size_t(g)] = numtext::roundTo(std::fmod(angle, 360.0), 12);

    if (shelf)
        DrawThisShelfHandle(m_state, m_host, m_layout, Options, g, false);
    else
        DrawThisTraceHandle(m_state, m_host, m_layout, Options, g, false);
    m_view.UpdateMagnifierAtCursor();
    return before | area();
}

QRectF MagnifiedMouse::RangeMove(bool shelf, double x, double y)
{
    auto &radii = shelf ? m_state.ShelfRadii : m_state.TraceRadii;
    const auto &flags = shelf ? m_state.ShelfPointSelected : m_state.TracePointSelected;
    const auto &handles = shelf ? m_layout.sPointshape : m_layout.Pointshape;
    int &g = shelf ? m_state.GrabbedShelfPoint : m_state.GrabbedTracePoint;
    // Nothing moves unless the radii recorded at the press have the present count. A change of
    // point count since the press, or a move after Release cleared them, therefore does nothing.
    if (radii.empty() || m_pressRadii.size() != radii.size())
        return {};

    // The grabbed index is replaced by MoveSelectedPoint's result and checked again below.
    g = MoveSelectedPoint(m_state, flags, int(flags.size()) - 1, g, float(x), float(y), shelf ? 1 : 0);
    if (g < 0 || std::size_t(g) >= radii.size())
        return {};

    // The range's elements move by the hundred: rather than a note per
    // element, the box of the moving handles before and after is repainted.
    // The circumference lines run between handle centres, and a radius line
    // that only grew or shrank changes only between its ends.
    const auto &rays = shelf ? m_layout.SRLine : m_layout.TRLine;
    const auto &joins = shelf ? m_layout.SLine : m_layout.TLine;
    const std::size_t count = std::min({radii.size(), handles.size(), rays.size()});
    const auto moving = [&](std::size_t i) { return i == std::size_t(g) || (i < flags.size() && flags[i]); };
    // The moving handles and their neighbours, where the lines into them start.
    const auto movingHandles = [&] {
        QRectF box;
        for (std::size_t i = 0; i < count; ++i)
            if (moving(i))
                box |= handleBox(handles[i == 0 ? count - 1 : i - 1]) | handleBox(handles[i]) |
                       handleBox(handles[i + 1 == count ? 0 : i + 1]);
        return box;
    };
    QRectF area = movingHandles();
    std::vector<LayoutLine> raysBefore;
    // Rays are copied in the order of the moving points. The later loop walks this copy with the
    // same test, so g and the flags must not change in between.
    for (std::size_t i = 0; i < count; ++i)
        if (moving(i))
            raysBefore.push_back(rays[i]);
    // The closing line is joined again whatever was selected.
    const LayoutLine closingBefore = joins.empty() ? LayoutLine() : joins[0];

    double angle = 0.0;
    radii[std::size_t(g)] = CentreHandleOn(shelf, g, x, y, angle);
    // The change is taken against the radius at the press, not against the previous step.
    const double delta = radii[std::size_t(g)] - m_pressRadii[std::size_t(g)];

    const bool notedAll = m_layout.Moved.All;
    m_layout.Moved.All = true; // no notes
    if (shelf) {
        DragPoints(radii, m_pressRadii, m_state.ShelfRangeFirst, m_state.ShelfRangeLast, g,
                   m_state.ShelfRangeWrapped, delta);
        RedrawShelfPointsInRange(m_state, m_host, m_layout, Options);
    } else {
        DragPoints(radii, m_pressRadii, m_state.TraceRangeFirst, m_state.TraceRangeLast, g,
                   m_state.TraceRangeWrapped, delta);
        RedrawTracePointsInRange(m_state, m_host, m_layout, Options);
    }
    m_layout.Moved.All = notedAll;
    area |= movingHandles();
    auto before = raysBefore.cbegin();
    for (std::size_t i = 0; i < count; ++i) {
        if (!moving(i))
            continue;
        // Rays that only changed length are already covered by the handle boxes; turned rays add
        // their old and new bounds.
        if (turned(*before, rays[i]))
            area |= lineBox(*before) | lineBox(rays[i]);
        ++before;
    }
    if (!joins.empty() && !(joins[0] == closingBefore))
        area |= lineBox(closingBefore) | lineBox(joins[0]);
    m_view.UpdateMagnifierAtCursor();
    return area;
}

void MagnifiedMouse::LostFocus()
{
    // With focus gone there is no pointer to follow, so the cross-hair is hidden and the whole
    // layout repainted.
    m_layout.HLine.Visible = m_layout.VLine.Visible = false;
    m_view.LayoutChanged();
}

void MagnifiedMouse::Release(MouseButton button, double x, double y)
{
    m_view.HidePositionLabel();
    m_view.SetPanPointer(false);

    // A bevel drag ends on the release of any button, and overlapping segments are merged before
    // the refresh.
    if (m_state.DraggingBevelStart || m_state.DraggingBevelEnd) {
        m_state.DraggingBevelStart = false;
        m_state.DraggingBevelEnd = false;
        m_view.CombineOverlappingBevelSegments();
        m_host.RefreshShape();
        return;
    }
    if (button != MouseButton::Left)
        return;

    if (DraggingView) {
        m_state.GrabbedTracePoint = -1;
        m_state.GrabbedShelfPoint = -1;
        m_state.SelectedSegment = 0;
        DraggingView = false;
        m_view.SetPanPointer(false);
        return;
    }

    m_view.ClearEditPositionLabels();
    if (m_state.SelectionMode == 1) {
        // The band is first stretched to the release point, then its contents set the range flags
        // of both trace and shelf.
        Rubberband(x, y);
        m_state.SelectionStartX = 0;
        m_state.SelectionStartY = 0;
        SetRadiusPointsInRange(m_state);
        SetSRadiusPointsInRange(m_state);
        m_host.RefreshShape();
        m_state.SelectionMode = 0;
        // Points inside the band keep area selection on; an empty band clears the grabs and
        // switches it off.
        if (ArePointsInRange(m_state))
            return;
        m_state.GrabbedTracePoint = -1;
        m_state.GrabbedShelfPoint = -1;
        m_host.SwitchAreaSelectionOff();
        return;
    }

    // A released trace point selects its bevel segment; a shelf drag selects segment 0.
    m_state.SelectedSegment =
        m_state.GrabbedTracePoint >= 0 ? m_view.GetBevelIndexFromRadiusPoint(m_state.GrabbedTracePoint) : 0;
    // The holes are placed on the dragged outline before it is drawn.
    if (m_outlineAtPress)
        m_outlineAtPress->ReanchorDrillsIfChanged(m_state, m_host);
    m_outlineAtPress.reset();
    m_host.RefreshShape();
    m_state.GrabbedTracePoint = -1;
    m_state.GrabbedShelfPoint = -1;
    m_state.SelectionMode = 0;
    m_view.RevertIfOverMaximumSize();
    // Clearing the press radii makes any RangeMove before the next press do nothing.
    m_pressRadii.clear();
}
