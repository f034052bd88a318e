/*
 * Computes where the edit handles for the trace and shelf outlines go, with their colours,
 * visibility and paint order, and writes them into a HandleLayout for the window to paint.
 * DrawTraceHandles and DrawShelfHandles rebuild each list from its template element, mark
 * everything changed and invalidate the grid. DrawThisTraceHandle and DrawThisShelfHandle then
 * move one point's handle, radius line and neighbouring circumference lines in place. Each of
 * those moves goes through noted(), which records a before-and-after pair in Moved and updates the
 * element's entry in the grid. The per-point updates skip elements that the last full layout did
 * not create.
 */
#include "editor/view/handle_layout.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_host.h"
#include "editor/view/point_readout.h"

#include <cmath>
#include <type_traits>

namespace
{

constexpr double HandlePixels = 10;
// Beyond this many changed elements a repaint of everything is cheaper.
constexpr std::size_t MaxNotedChanges = 4096;

// Trace positions and per-point updates pass through this, while the full shelf layout snaps to
// whole units with whole() instead.
double round12(double v)
{
    return numtext::roundTo(v, 12);
}

// Only the full shelf layout uses this, for its centre and every point, so shelf handles sit on
// whole picture units.
double whole(double v)
{
    return static_cast<double>(numtext::roundToInteger(v));
}

struct Point {
    double x, y;
};

// The direction of point i in radians, rounded.
double radians(const std::vector<double> &radii, const std::vector<double> &angles, std::size_t i)
{
    // PointAngle is in degrees, since it is multiplied by RadiansPerDegree; the product is rounded
    // before cos and sin see it.
    return round12(PointAngle(radii, angles, i) * mod_Quarn_Config::RadiansPerDegree());
}

Point place(const ShapeEditorState &s, const std::vector<double> &radii, const std::vector<double> &angles,
            std::size_t i, double cx, double cy)
{
    const double a = radians(radii, angles, i);
    // Y is subtracted because picture Y grows downward: at 90 degrees, with radius 10 and
    // ViewScale 2, the point lands about 20 units above the centre, at (cx, cy - 20).
    return {cx + std::cos(a) * radii[i] * s.ViewScale, cy - std::sin(a) * radii[i] * s.ViewScale};
}

void centreOn(HandleShape &h, Point p, double extra)
{
    // Centres the box on p, then shifts it right and down by extra: a 10 by 10 handle on (50, 40)
    // gets Left 45 and Top 35, or 46 and 36 with extra 1.
    h.Left = p.x - h.Width / 2 + extra;
    h.Top = p.y - h.Height / 2 + extra;
}

Point centreOf(const HandleShape &h)
{
    // Gives the box's own centre and ignores any extra shift passed to centreOn, so a handle
    // placed with extra 1 reports a centre one unit right of and below its point.
    return {h.Left + h.Width / 2, h.Top + h.Height / 2};
}

void setLine(LayoutLine &line, Point from, Point to)
{
    line.X1 = from.x;
    line.Y1 = from.y;
    line.X2 = to.x;
    line.Y2 = to.y;
}

template <class T> void keepElementZero(std::vector<T> &elements)
{
    // The constructor gives every list one styled element, and this keeps just that one as the
    // template that the full layouts copy for each further point.
    elements.resize(1);
}

template <class T> bool has(const std::vector<T> &elements, std::size_t i)
{
    return i < elements.size();
}

void gridMoved(HandleLayout &l, LayoutList list, std::size_t i, const HandleShape &h)
{
    // A handle's grid box runs from its top-left corner to its bottom-right corner.
    l.Grid.moved(list, i, h.Left, h.Top, h.Left + h.Width, h.Top + h.Height);
}

void gridMoved(HandleLayout &l, LayoutList list, std::size_t i, const LayoutLine &line)
{
    l.Grid.moved(list, i, line.X1, line.Y1, line.X2, line.Y2);
}

// Changes element i of a list through `change`, notes its before and after
// and moves it in the grid.
template <class T, class F>
void noted(HandleLayout &l, LayoutList list, std::vector<T> &elements, std::size_t i, F &&change)
{
    // The reference stays valid only because change must not resize the list; before is copied
    // first so that the pair records the old state.
    T &element = elements[i];
    const T before = element;
    change(element);
    // Radius lines (TRLine, SRLine) are recorded as rays, and other lines as circumference lines,
    // matching the two line lists in LayoutChanges.
    if constexpr (std::is_same_v<T, LayoutLine>) {
        if (list == LayoutList::TRLine || list == LayoutList::SRLine)
            l.Moved.noteRay(before, element);
        else
            l.Moved.note(before, element);
    } else {
        l.Moved.note(before, element);
    }
    gridMoved(l, list, i, element);
}

// The circumference lines into and out of point p, between the centres of the
// neighbouring handles as they stand.
void joinNeighbours(HandleLayout &l, LayoutList list, std::vector<LayoutLine> &lines,
                    const std::vector<HandleShape> &handles, std::size_t p, std::size_t n, bool joinNext)
{
    // Neighbours wrap around: for n 5, point 0 has previous 4 and point 4 has next 0. Both callers
    // return early unless p is below n, so n is at least 1 here.
    const std::size_t q = p == 0 ? n - 1 : p - 1, next = p + 1 == n ? 0 : p + 1;
    if (!has(handles, p))
        return;
    // Line p runs from the previous handle to this one, just as element 0 runs from the last point
    // to point 0, so the line out of p is stored at index next.
    if (has(lines, p) && has(handles, q))
        noted(l, list, lines, p,
              [&](LayoutLine &x) { setLine(x, centreOf(handles[q]), centreOf(handles[p])); });
    if (joinNext && has(lines, next) && has(handles, next))
        noted(l, list, lines, next,
              [&](LayoutLine &x) { setLine(x, centreOf(handles[p]), centreOf(handles[next])); });
}

// A full layout follows: everything is to be repainted and indexed again.
void relayOut(HandleLayout &l)
{
    // Once All is set, noteChange drops further notes, so the repaint covers everything; the grid
    // is rebuilt at its next sync.
    l.Moved.everything();
    l.Grid.invalidate();
}

} // namespace

void LayoutChanges::everything()
{
    // Clearing the lists as well as setting All stops them from holding pairs that will never be
    // read.
    All = true;
    Lines.clear();
    Rays.clear();
    Shapes.clear();
}

template <class T>
static void noteChange(LayoutChanges &changes, std::vector<std::pair<T, T>> &list, const T &before, const T &after)
{
    if (changes.All)
        return;
    list.emplace_back(before, after);
    // Once one list holds more than MaxNotedChanges pairs, every list is discarded: the 4097th
    // note turns the next repaint into a full one.
    if (list.size() > MaxNotedChanges)
        changes.everything();
}

void LayoutChanges::note(const LayoutLine &before, const LayoutLine &after)
{
    noteChange(*this, Lines, before, after);
}

void LayoutChanges::noteRay(const LayoutLine &before, const LayoutLine &after)
{
    noteChange(*this, Rays, before, after);
}

void LayoutChanges::note(const HandleShape &before, const HandleShape &after)
{
    noteChange(*this, Shapes, before, after);
}

HandleLayout::HandleLayout()
{
    // Each list gets one element 0 that the full layouts copy per point. Trace and shelf handles
    // share a size but differ in border and fill, and the four line lists differ in width and
    // colour. HLine and VLine start as default lines, which are hidden.
    HandleShape handle;
    handle.Width = HandlePixels / app::HBias;
    handle.Height = HandlePixels / app::VBias;
    handle.BorderColour = 65280;
    Pointshape = {handle};
    handle.BorderColour = 0;
    handle.FillColour = 8421631;
    sPointshape = {handle};
    LayoutLine line;
    line.Width = 3;
    line.Colour = 32768;
    TLine = {line};
    line.Width = 1;
    line.Colour = 65280;
    TRLine = {line};
    line.Width = 2;
    line.Colour = 192;
    SLine = {line};
    line.Width = 1;
    line.Colour = 255;
    SRLine = {line};
    HLine = VLine = LayoutLine{};
}

void DrawTraceHandles(const ShapeEditorState &s, ShapeEditorHost &host, HandleLayout &l,
                      const HandleOptions &o)
{
    // The full layout writes its elements directly rather than through noted(); relayOut makes the
    // next repaint cover everything instead.
    relayOut(l);
    keepElementZero(l.Pointshape);
    keepElementZero(l.TRLine);
    keepElementZero(l.TLine);
    const std::size_t n = s.TraceRadii.size();
    // With 0 or 1 point no outline is drawn: element 0 of each list stays but is hidden, and the
    // host hides its bevel handles too.
    if (n < 2) {
        l.Pointshape[0].Visible = l.TRLine[0].Visible = l.TLine[0].Visible = false;
        host.HideBevelHandles();
        return;
    }
    const double cx = s.MagnifiedWidth / 2.0, cy = s.MagnifiedHeight / 2.0;
    Point first{}, prev{};
    QString edge; // one text for every line: the layout does not keep it
    for (std::size_t i = 0; i < n; ++i) {
        Point p = place(s, s.TraceRadii, s.TraceAngles, i, cx, cy);
        p = {round12(p.x), round12(p.y)};
        if (i > 0) {
            // Each new point copies element 0, which by now holds point 0's geometry and colour.
            // The copy is hidden until the options below decide.
            l.Pointshape.push_back(l.Pointshape[0]);
            l.TRLine.push_back(l.TRLine[0]);
            l.TLine.push_back(l.TLine[0]);
            l.Pointshape[i].Visible = l.TRLine[i].Visible = l.TLine[i].Visible = false;
        } else {
            // Point 0 has no previous point yet, so its circumference line first runs from the
            // point to itself; it is reset after the loop.
            first = prev = p;
        }
        HandleShape &handle = l.Pointshape[i];
        LayoutLine &radius = l.TRLine[i];
        LayoutLine &circumference = l.TLine[i];
        centreOn(handle, p, 0);
        // The host returns a colour for the segment from prev to p, and both the circumference
        // line and the handle's border take it.
        const int colour = host.GetBevelColorEdgeAndIndex(cx, cy, prev.x, prev.y, p.x, p.y, edge);
        setLine(circumference, prev, p);
        circumference.Colour = colour;
        handle.BorderColour = colour;
        // Each toFront call hands out the next Z. Within a point the order is circumference line,
        // handle, then radius line, but shown circumference lines take a fresh Z below and end up
        // above both.
        circumference.Z = l.toFront();
        setLine(radius, {cx, cy}, p);
        prev = p;
        handle.Z = l.toFront();
        radius.Z = l.toFront();
        // At life size only circumference lines can show.
        handle.Visible = !o.AtLifeSize;
        radius.Visible = !o.AtLifeSize && !o.HideRadiusLines;
        if (!o.HideCircumferenceLines)
            circumference.Z = l.toFront();
        circumference.Visible = !o.HideCircumferenceLines;
    }
    // Closes the outline: element 0 now runs from the last point back to point 0 and keeps the
    // colour it got in the loop.
    setLine(l.TLine[0], prev, first);
    if (!o.HideCircumferenceLines)
        l.TLine[0].Z = l.toFront();
    l.TLine[0].Visible = !o.HideCircumferenceLines;
    host.DrawThisBevelHandle();
}

void DrawShelfHandles(const ShapeEditorState &s, HandleLayout &l, const HandleOptions &o)
{
    relayOut(l);
    keepElementZero(l.sPointshape);
    keepElementZero(l.SRLine);
    keepElementZero(l.SLine);
    const std::size_t n = s.ShelfRadii.size();
    if (n < 2) {
        l.sPointshape[0].Visible = l.SRLine[0].Visible = l.SLine[0].Visible = false;
        return;
    }
    // The centre and every point are snapped to whole units, unlike the trace layout's 12-place
    // rounding.
    const double cx = whole(s.MagnifiedWidth / 2.0), cy = whole(s.MagnifiedHeight / 2.0);
    const Point centre{cx, cy};
    const auto &r = s.ShelfRadii;
    // A circumference line into or out of a radius of exactly 0 collapses onto the centre.
    const auto joinPoints = [&](LayoutLine &line, std::size_t from, std::size_t to, Point a, Point b) {
        if (r[from] == 0 || r[to] == 0) {
            setLine(line, centre, centre);
            // The collapsed line is hidden whatever the options say.
            line.Visible = false;
            return;
        }
        setLine(line, a, b);
        line.Z = l.toFront();
        if (!o.HideCircumferenceLines)
            line.Z = l.toFront();
        line.Visible = !o.HideCircumferenceLines;
    };
    Point first{}, prev{};
    for (std::size_t i = 0; i < n; ++i) {
        Point p = place(s, r, s.ShelfAngles, i, cx, cy);
        p = {whole(p.x), whole(p.y)};
        if (i > 0) {
            l.sPointshape.push_back(l.sPointshape[0]);
            l.SRLine.push_back(l.SRLine[0]);
            l.SLine.push_back(l.SLine[0]);
            l.sPointshape[i].Visible = l.SRLine[i].Visible = l.SLine[i].Visible = false;
        } else {
            first = prev = p;
        }
        HandleShape &handle = l.sPointshape[i];
        // Shelf handles sit one unit right of and below their point.
        centreOn(handle, p, 1);
        handle.FillColour = static_cast<int>(mod_Quarn_Config::GetShelfColor());
        // Point 0's incoming line is drawn only after the loop, once the last point is known.
        if (i > 0)
            joinPoints(l.SLine[i], i - 1, i, prev, p);
        setLine(l.SRLine[i], centre, p);
        prev = p;
        handle.Z = l.toFront();
        l.SRLine[i].Z = l.toFront();
        // A radius of 0 or less hides the handle and the radius line, but both are still placed.
        const bool shown = r[i] > 0 && !o.AtLifeSize;
        handle.Visible = shown;
        l.SRLine[i].Visible = shown && !o.HideRadiusLines;
    }
    // Element 0 joins point n - 1 to point 0, and is hidden if either radius is exactly 0.
    joinPoints(l.SLine[0], n - 1, 0, prev, first);
}

void DrawThisTraceHandle(const ShapeEditorState &s, ShapeEditorHost &host, HandleLayout &l,
                         const HandleOptions &o, int PointNum, bool SuppressMsg, bool JoinNext)
{
    const std::size_t n = s.TraceRadii.size();
    // Out-of-range points are ignored, but a trace of a single point passes.
    if (PointNum < 0 || static_cast<std::size_t>(PointNum) >= n)
        return;
    const auto p = static_cast<std::size_t>(PointNum);
    const double cx = s.MagnifiedWidth / 2.0, cy = s.MagnifiedHeight / 2.0;
    // Uses the same rounding as the full layout, so an unchanged radius gives the same place.
    Point at = place(s, s.TraceRadii, s.TraceAngles, p, cx, cy);
    at = {round12(at.x), round12(at.y)};
    // Elements that no full layout has created yet are skipped, not created.
    if (has(l.Pointshape, p))
        noted(l, LayoutList::Pointshape, l.Pointshape, p, [&](HandleShape &h) { centreOn(h, at, 0); });
    if (has(l.TRLine, p))
        noted(l, LayoutList::TRLine, l.TRLine, p, [&](LayoutLine &line) {
            setLine(line, {cx, cy}, at);
            // Only HideRadiusLines applies here; the handle's visibility stays as the full layout
            // left it.
            line.Visible = !o.HideRadiusLines;
        });
    // With circumference lines hidden they are not moved, and they stay where the last layout put
    // them.
    if (!o.HideCircumferenceLines)
        joinNeighbours(l, LayoutList::TLine, l.TLine, l.Pointshape, p, n, JoinNext);
    // The cross-hair reaches 20 units each side of the point. HLine and VLine are set directly, so
    // they are neither noted nor put in the grid.
    setLine(l.HLine, {at.x - 20, at.y}, {at.x + 20, at.y});
    setLine(l.VLine, {at.x, at.y - 20}, {at.x, at.y + 20});
    if (!SuppressMsg) {
        const PointReadout readout = MakePointReadout(s, PointNum, at.x, at.y, false);
        host.ShowPointReadout(readout.Full, readout.Short, at.x, at.y);
    }
}

void DrawThisShelfHandle(const ShapeEditorState &s, ShapeEditorHost &host, HandleLayout &l,
                         const HandleOptions &o, int PointNum, bool SuppressMsg, bool JoinNext)
{
    const std::size_t n = s.ShelfRadii.size();
    // Unlike the trace version, fewer than 2 shelf points do nothing.
    if (n < 2 || PointNum < 0 || static_cast<std::size_t>(PointNum) >= n)
        return;
    const auto p = static_cast<std::size_t>(PointNum);
    const double cx = s.MagnifiedWidth / 2.0, cy = s.MagnifiedHeight / 2.0;
    Point at = place(s, s.ShelfRadii, s.ShelfAngles, p, cx, cy);
    at = {round12(at.x), round12(at.y)};
    // A gap (radius 0 or less) hides the handle and radius line but still moves them.
    const bool shown = s.ShelfRadii[p] > 0;
    if (has(l.sPointshape, p))
        noted(l, LayoutList::sPointshape, l.sPointshape, p, [&](HandleShape &h) {
            centreOn(h, at, 0);
            h.Visible = shown;
        });
    if (has(l.SRLine, p))
        noted(l, LayoutList::SRLine, l.SRLine, p, [&](LayoutLine &line) {
            setLine(line, {cx, cy}, at);
            line.Visible = shown && !o.HideRadiusLines;
        });
    setLine(l.HLine, {at.x - 20, at.y}, {at.x + 20, at.y});
    setLine(l.VLine, {at.x, at.y - 20}, {at.x, at.y + 20});
    if (!o.HideCircumferenceLines)
        joinNeighbours(l, LayoutList::SLine, l.SLine, l.sPointshape, p, n, JoinNext);
    if (!SuppressMsg) {
        // The point's offset from the centre is divided by ViewScale to undo the magnification,
        // with Y flipped to point up, and rounded like the positions.
        const double height =
            host.MeasureShelfHeight(round12((at.x - cx) / s.ViewScale), round12((cy - at.y) / s.ViewScale));
        const PointReadout readout = MakePointReadout(s, PointNum, at.x, at.y, true, height);
        host.ShowPointReadout(readout.Full, readout.Short, at.x, at.y);
    }
}
