#include "editor/view/editor_painting.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "editor/core/shape_editor_host.h"
#include "editor/view/direct_pixels.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using mod_Quarn_Config::colorFromNumber;

namespace
{

constexpr int DefaultBoxColour = 16711680;

QPen cosmeticPen(int colour, int width, bool dotted = false)
{
    QPen pen(colorFromNumber(colour), std::max(width, 1));
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::RoundCap);
    if (dotted)
        pen.setStyle(Qt::DotLine);
    return pen;
}

QRectF lineBounds(double x1, double y1, double x2, double y2)
{
    return QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)), QPointF(std::max(x1, x2), std::max(y1, y2)));
}

QRectF bounds(const LayoutLine &l) { return lineBounds(l.X1, l.Y1, l.X2, l.Y2); }
QRectF bounds(const HandleShape &h) { return QRectF(h.Left, h.Top, h.Width, h.Height); }

// Zero-width boxes (a level line) still meet the area they cross.
bool touches(const QRectF &box, const QRectF &area)
{
    return box.left() <= area.right() && box.right() >= area.left() && box.top() <= area.bottom() &&
           box.bottom() >= area.top();
}

// Widest pen plus antialiasing, in pixels: what a line or circle paints
// beyond its geometric bounds.
constexpr double PenReach = 4.0;

// The exposed region as element tests see it: its bounding box in picture
// units first, then its rectangles in pixels.
class Exposure
{
public:
    Exposure(const QRegion &region, double h, double v, const QTransform &device, bool clipped, QSize surface)
        : m_region(region), m_h(h), m_v(v)
    {
        double exposed = 0;
        for (const QRect &r : region)
            exposed += double(r.width()) * r.height();
        m_wide = exposed * std::abs(device.determinant()) >= 0.25 * surface.width() * surface.height();
        if (!clipped && region.rectCount() == 1 && device.type() <= QTransform::TxTranslate &&
            device.dx() == std::trunc(device.dx()) && device.dy() == std::trunc(device.dy()))
            m_single = region.boundingRect().translated(int(device.dx()), int(device.dy()));
        m_bounds = device.mapRect(QRectF(region.boundingRect())).toAlignedRect();
        const QRect b = region.boundingRect();
        m_area = QRectF((b.x() - PenReach) / h, (b.y() - PenReach) / v, (b.width() + 2 * PenReach) / h,
                        (b.height() + 2 * PenReach) / v);
    }

    // The exposed region in device pixels when it is one rectangle and the
    // painter had no clip of its own; null otherwise.
    QRect single() const { return m_single; }
    // The exposed region's bounding box in device pixels.
    QRect bounds() const { return m_bounds; }

    bool meets(const QRectF &bounds) const
    {
        if (!touches(bounds, m_area))
            return false;
        if (m_region.rectCount() <= 1)
            return true;
        const QRectF pixels(bounds.x() * m_h, bounds.y() * m_v, bounds.width() * m_h, bounds.height() * m_v);
        return m_region.intersects(pixels.toAlignedRect().adjusted(-int(PenReach), -int(PenReach),
                                                                   int(PenReach) + 1, int(PenReach) + 1));
    }

    // The layout's elements that may meet the region, each once: looked up
    // per rectangle of the region, grown as meets() grows it. A stale grid is
    // rebuilt only for a small region: all elements are handed out instead
    // when the region covers a quarter of the surface or more (it meets most
    // of them anyway), or when the grid was given up by moves of many
    // elements since the last paint (a drag of the outline goes on moving
    // them all: a rebuilt grid would not last to the next paint).
    void collect(LayoutGrid &grid, const HandleLayout &layout, std::vector<LayoutGrid::Ref> &out) const
    {
        if (grid.stale(layout) && (m_wide || grid.bulkMoved())) {
            grid.collectAll(layout, out);
            return;
        }
        grid.sync(layout);
        grid.beginQuery();
        constexpr double Reach = PenReach + 2;
        for (const QRect &r : m_region)
            grid.collect((r.left() - Reach) / m_h, (r.top() - Reach) / m_v, (r.right() + 1 + Reach) / m_h,
                         (r.bottom() + 1 + Reach) / m_v, out);
    }

private:
    const QRegion &m_region;
    double m_h, m_v;
    QRectF m_area;
    QRect m_single, m_bounds;
    bool m_wide = false;
};

constexpr double RayReach = 16384.0; // picture units, beyond any picture's corner

// Where a radius line's ray is aimed: its direction taken to 2^-30, so places
// along one direction that differ by rounding share one aim and one ray.
QPointF rayEnd(const LayoutLine &l)
{
    constexpr double Steps = 1073741824.0; // 2^30
    const double dx = l.X2 - l.X1, dy = l.Y2 - l.Y1, length = std::hypot(dx, dy);
    return {l.X1 + std::nearbyint(dx / length * Steps) / Steps * RayReach,
            l.Y1 + std::nearbyint(dy / length * Steps) / Steps * RayReach};
}

// A handle drawn once per sub-pixel place, size, colour and kind, and stamped
// from then on: an antialiased circle costs as much to draw as a whole
// outline's worth of stamps.
constexpr int StampSteps = 16; // places per pixel, each way
constexpr int StampPad = 2;    // pixels around the circle's box
constexpr std::size_t MaxStampSets = 16; // of StampSteps * StampSteps places

struct StampKey {
    int Colour;
    bool Filled;
    int Width64, Height64; // 1/64 pixel
    int X, Y;              // sub-pixel place, 1/StampSteps pixel
    int Ratio64;           // device pixels a pixel, 1/64

    bool operator==(const StampKey &) const = default;
};

QImage drawStamp(const StampKey &k)
{
    const double w = k.Width64 / 64.0, h = k.Height64 / 64.0, ratio = k.Ratio64 / 64.0;
    QImage image(int(std::ceil((std::ceil(w) + 2 * StampPad + 1) * ratio)),
                 int(std::ceil((std::ceil(h) + 2 * StampPad + 1) * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (k.Filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(colorFromNumber(k.Colour));
    } else {
        p.setPen(cosmeticPen(k.Colour, 1));
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(QRectF(StampPad + double(k.X) / StampSteps, StampPad + double(k.Y) / StampSteps, w, h));
    return image;
}

// The stamps of one size, colour, kind and pixel ratio, one per sub-pixel
// place, drawn as first needed.
struct StampSet {
    StampKey Kind; // its place left at 0, 0
    std::array<QImage, StampSteps * StampSteps> Places;
};

const QImage &handleStamp(const StampKey &key)
{
    static std::vector<std::unique_ptr<StampSet>> sets;
    static StampSet *last = nullptr; // handles in a row mostly share one
    StampKey kind = key;
    kind.X = kind.Y = 0;
    if (!last || !(last->Kind == kind)) {
        const auto found = std::find_if(sets.begin(), sets.end(), [&](const auto &set) { return set->Kind == kind; });
        if (found != sets.end()) {
            last = found->get();
        } else {
            if (sets.size() >= MaxStampSets)
                sets.clear();
            sets.push_back(std::make_unique<StampSet>());
            last = sets.back().get();
            last->Kind = kind;
        }
    }
    QImage &stamp = last->Places[std::size_t(key.Y * StampSteps + key.X)];
    if (stamp.isNull())
        stamp = drawStamp(key);
    return stamp;
}

// The pixels of a line `width` pixels wide with round ends from a to b, as
// the raster engine fills it aliased: per row, those whose centres lie within
// half the width of the segment (a centre on the shape's left or top edge is
// out, on its right or bottom edge in). Only rows and columns within `bounds`;
// rows with the same span merge into one rectangle. A line of no length, which
// the engine leaves out, has none.
void wideLineSpans(QPointF a, QPointF b, double width, const QRect &bounds, std::vector<QRect> &out)
{
    constexpr double Unbounded = std::numeric_limits<double>::infinity();
    const double r = width / 2;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double squared = dx * dx + dy * dy, length = std::sqrt(squared);
    if (length == 0)
        return;
    const int firstRow = std::max(int(std::floor(std::min(a.y(), b.y()) - r - 0.5)) + 1, bounds.top());
    const int endRow = std::min(int(std::floor(std::max(a.y(), b.y()) + r - 0.5)) + 1, bounds.bottom() + 1);
    for (int y = firstRow; y < endRow; ++y) {
        const double yc = y + 0.5;
        double lo = Unbounded, hi = -Unbounded;
        // The round ends.
        for (const QPointF &c : {a, b}) {
            const double d = yc - c.y();
            if (std::abs(d) <= r) {
                const double half = std::sqrt(r * r - d * d);
                lo = std::min(lo, c.x() - half);
                hi = std::max(hi, c.x() + half);
            }
        }
        // The body: within r of the line through a and b, between the normals at a and b.
        double from = -Unbounded, to = Unbounded;
        const double across = (yc - a.y()) * dx, along = (yc - a.y()) * dy;
        if (dy != 0) {
            const double x1 = a.x() + (across - r * length) / dy, x2 = a.x() + (across + r * length) / dy;
            from = std::max(from, std::min(x1, x2));
            to = std::min(to, std::max(x1, x2));
        } else if (std::abs(across) > r * length) {
            to = from;
        }
        if (dx != 0) {
            const double x1 = a.x() - along / dx, x2 = a.x() + (squared - along) / dx;
            from = std::max(from, std::min(x1, x2));
            to = std::min(to, std::max(x1, x2));
        } else if (along < 0 || along > squared) {
            to = from;
        }
        if (from < to) {
            lo = std::min(lo, from);
            hi = std::max(hi, to);
        }
        if (!(lo < hi))
            continue;
        const int left = std::max(int(std::floor(std::max(lo, bounds.left() - 1.0) - 0.5)) + 1, bounds.left());
        const int right =
            std::min(int(std::floor(std::min(hi, bounds.right() + 2.0) - 0.5)) + 1, bounds.right() + 1);
        if (left >= right)
            continue;
        if (!out.empty() && out.back().left() == left && out.back().width() == right - left &&
            out.back().bottom() == y - 1)
            out.back().setBottom(y);
        else
            out.emplace_back(left, y, right - left, 1);
    }
}

// Draws elements given in picture units in device pixels, with the world
// transform taken off the painter: pens change only when an element's
// differs, handles are stamped, and a radius line's clip is a plain
// rectangle when the exposed region is one.
class ElementPainter
{
public:
    // With an exposed region of one rectangle and no clip from before, the
    // clip is that rectangle or a ray's cut of it; otherwise the rays clip
    // within a saved state.
    ElementPainter(QPainter &p, const Exposure &area)
        : m_p(p), m_world(p.worldTransform()), m_area(area.single()), m_bounds(area.bounds()),
          m_ratio64(int(std::lround((p.device() ? p.device()->devicePixelRatio() : 1.0) * 64)))
    {
        m_p.setWorldTransform(QTransform());
        if (!m_area.isNull()) {
            m_p.setClipRect(m_area, Qt::ReplaceClip);
            m_direct = DirectPixels::of(m_p);
        }
        m_clip = m_area;
    }
    ~ElementPainter()
    {
        clipTo(m_area);
        m_p.setWorldTransform(m_world);
    }
    ElementPainter(const ElementPainter &) = delete;
    ElementPainter &operator=(const ElementPainter &) = delete;

    // Wide lines are filled row by row: the raster engine's own way for
    // round ends costs as much as a dozen of these.
    void line(const LayoutLine &l)
    {
        const QPointF from = m_world.map(QPointF(l.X1, l.Y1)), to = m_world.map(QPointF(l.X2, l.Y2));
        if (l.Width <= 1) {
            if (m_direct) {
                m_direct->line(from, to, m_direct->clipped(m_area), colorFromNumber(l.Colour).rgba());
                return;
            }
            clipTo(m_area);
            usePen(l.Colour, l.Width);
            m_p.drawLine(from, to);
            return;
        }
        m_spans.clear();
        wideLineSpans(from, to, l.Width, m_bounds, m_spans);
        const QColor colour = colorFromNumber(l.Colour);
        if (m_direct) {
            for (const QRect &span : m_spans)
                m_direct->fill(m_direct->clipped(span & m_area), colour.rgba());
            return;
        }
        clipTo(m_area);
        for (const QRect &span : m_spans)
            m_p.fillRect(span, colour);
    }

    // Radius lines are drawn as rays from the centre cut at their point, so
    // the pixels of a ray do not depend on where it ends: a point dragged
    // along its ray changes only the pixels between its old and new place.
    void ray(const LayoutLine &l)
    {
        const double dx = l.X2 - l.X1, dy = l.Y2 - l.Y1;
        const double length = std::hypot(dx, dy);
        if (length == 0) {
            line(l);
            return;
        }
        const QRect cut =
            m_world.mapRect(lineBounds(l.X1, l.Y1, l.X2, l.Y2)).toAlignedRect().adjusted(-1, -1, 1, 1);
        const QPointF from = m_world.map(QPointF(l.X1, l.Y1));
        const QPointF to = m_world.map(rayEnd(l));
        if (m_direct && l.Width <= 1) {
            m_direct->line(from, to, m_direct->clipped(m_area & cut), colorFromNumber(l.Colour).rgba());
            return;
        }
        usePen(l.Colour, l.Width);
        if (!m_area.isNull()) {
            const QRect clip = m_area & cut;
            if (clip.isEmpty())
                return;
            clipTo(clip);
            m_p.drawLine(from, to);
            return;
        }
        m_p.save();
        m_p.setClipRect(cut, Qt::IntersectClip);
        m_p.drawLine(from, to);
        m_p.restore();
    }

    void handle(const HandleShape &h, bool filled)
    {
        const QRectF box = m_world.mapRect(bounds(h));
        const double left = std::floor(box.left()), top = std::floor(box.top());
        StampKey key{filled ? h.FillColour : h.BorderColour,
                     filled,
                     int(std::lround(box.width() * 64)),
                     int(std::lround(box.height() * 64)),
                     int(std::lround((box.left() - left) * StampSteps)),
                     int(std::lround((box.top() - top) * StampSteps)),
                     m_ratio64};
        QPoint at(int(left) - StampPad, int(top) - StampPad);
        if (key.X == StampSteps) {
            key.X = 0;
            at.rx() += 1;
        }
        if (key.Y == StampSteps) {
            key.Y = 0;
            at.ry() += 1;
        }
        clipTo(m_area);
        m_p.drawImage(at, handleStamp(key));
    }

private:
    // Only with one exposed rectangle: the clip in force, the exposed
    // rectangle or a ray's cut of it.
    void clipTo(const QRect &clip)
    {
        if (m_area.isNull() || clip == m_clip)
            return;
        m_p.setClipRect(clip, Qt::ReplaceClip);
        m_clip = clip;
    }

    void usePen(int colour, int width)
    {
        if (m_penSet && colour == m_penColour && width == m_penWidth)
            return;
        m_p.setPen(cosmeticPen(colour, width));
        m_penSet = true;
        m_penColour = colour;
        m_penWidth = width;
    }

    QPainter &m_p;
    const QTransform m_world;
    QRect m_area; // device pixels; null in the general way
    const QRect m_bounds;
    const int m_ratio64;
    std::optional<DirectPixels> m_direct; // with one exposed rectangle only
    QRect m_clip;
    std::vector<QRect> m_spans;
    bool m_penSet = false;
    int m_penColour = 0, m_penWidth = 0;
};

void paintSelection(QPainter &p, const SelectionBox &box, int colour)
{
    if (!box.Visible)
        return;
    p.setPen(cosmeticPen(colour, 1, true));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(box.Left, box.Top, box.Width, box.Height));
}

// Black dots on a white line: the box shows on a dark picture and on a light photo alike.
void paintSelectionOnAnyGround(QPainter &p, const SelectionBox &box)
{
    if (!box.Visible)
        return;
    const QRectF r(box.Left, box.Top, box.Width, box.Height);
    p.setBrush(Qt::NoBrush);
    p.setPen(cosmeticPen(16777215, 1));
    p.drawRect(r);
    p.setPen(cosmeticPen(0, 1, true));
    p.drawRect(r);
}

void paintLayer(QPainter &p, const PaintLayer &layer, const Exposure &area)
{
    for (const PaintElement &e : layer) {
        if (!e.Visible || !area.meets(e.bounds()))
            continue;
        if (e.Colour >= 0)
            p.setPen(cosmeticPen(e.Colour, e.Width, e.Dotted));
        else
            p.setPen(Qt::NoPen);
        if (e.FillColour >= 0)
            p.setBrush(colorFromNumber(e.FillColour));
        else
            p.setBrush(Qt::NoBrush);
        switch (e.Shape) {
        case PaintElement::Kind::Line:
            p.drawLine(e.Line);
            break;
        case PaintElement::Kind::Ellipse:
            p.drawEllipse(e.Rect);
            break;
        case PaintElement::Kind::Rectangle:
            p.drawRect(e.Rect);
            break;
        case PaintElement::Kind::Image:
            if (e.Mirrored) {
                p.save();
                p.translate(e.Rect.left() + e.Rect.right(), 0);
                p.scale(-1, 1);
                p.drawImage(e.Rect, e.Picture);
                p.restore();
            } else {
                p.drawImage(e.Rect, e.Picture);
            }
            break;
        }
    }
}

void paintLinesByZ(QPainter &p, std::initializer_list<const std::vector<LayoutLine> *> lists,
                   const Exposure &area)
{
    std::vector<const LayoutLine *> shown;
    for (const auto *list : lists)
        for (const LayoutLine &l : *list)
            if (l.Visible && area.meets(bounds(l)))
                shown.push_back(&l);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const LayoutLine *a, const LayoutLine *b) { return a->Z < b->Z; });
    ElementPainter draw(p, area);
    for (const LayoutLine *l : shown)
        draw.line(*l);
}

const LayoutLine *lineOf(const HandleLayout &l, LayoutList list, std::size_t i)
{
    switch (list) {
    case LayoutList::TRLine:
        return &l.TRLine[i];
    case LayoutList::TLine:
        return &l.TLine[i];
    case LayoutList::SRLine:
        return &l.SRLine[i];
    case LayoutList::SLine:
        return &l.SLine[i];
    default:
        return nullptr;
    }
}

// The handle layout's elements that meet the area, in ascending Z; for one Z
// in the order of their lists, then of their index. Candidates come from the
// layout's grid, so the cost follows what is near the area.
void paintHandleLayout(ElementPainter &draw, const HandleLayout &layout, const Exposure &area)
{
    struct Item {
        long Z;
        LayoutGrid::Ref ref;
    };
    std::vector<LayoutGrid::Ref> near;
    area.collect(layout.Grid, layout, near);
    std::vector<Item> items;
    items.reserve(near.size());
    for (const LayoutGrid::Ref ref : near) {
        if (ref.List == LayoutList::Pointshape || ref.List == LayoutList::sPointshape) {
            const HandleShape &h =
                (ref.List == LayoutList::Pointshape ? layout.Pointshape : layout.sPointshape)[ref.Index];
            if (h.Visible && area.meets(bounds(h)))
                items.push_back({h.Z, ref});
        } else {
            const LayoutLine &l = *lineOf(layout, ref.List, ref.Index);
            if (l.Visible && area.meets(bounds(l)))
                items.push_back({l.Z, ref});
        }
    }
    std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
        if (a.Z != b.Z)
            return a.Z < b.Z;
        if (a.ref.List != b.ref.List)
            return a.ref.List < b.ref.List;
        return a.ref.Index < b.ref.Index;
    });
    for (const Item &item : items) {
        switch (item.ref.List) {
        case LayoutList::Pointshape:
            draw.handle(layout.Pointshape[item.ref.Index], false);
            break;
        case LayoutList::sPointshape:
            draw.handle(layout.sPointshape[item.ref.Index], true);
            break;
        case LayoutList::TRLine:
        case LayoutList::SRLine:
            draw.ray(*lineOf(layout, item.ref.List, item.ref.Index));
            break;
        default:
            draw.line(*lineOf(layout, item.ref.List, item.ref.Index));
            break;
        }
    }
}

QRectF unite(QRectF a, const QRectF &b)
{
    return a.isNull() ? b : b.isNull() ? a : a.united(b);
}

template <typename T> const T *at(const std::vector<T> &list, int i)
{
    return i >= 0 && i < int(list.size()) ? &list[std::size_t(i)] : nullptr;
}

QRectF pointArea(const std::vector<HandleShape> &handles, const std::vector<LayoutLine> &radius,
                 const std::vector<LayoutLine> &circumference, const HandleLayout &layout, int point)
{
    QRectF area;
    if (const HandleShape *h = at(handles, point))
        area = unite(area, bounds(*h));
    if (const LayoutLine *l = at(radius, point))
        area = unite(area, bounds(*l));
    if (const LayoutLine *l = at(circumference, point))
        area = unite(area, bounds(*l));
    const int n = int(circumference.size());
    if (n > 0)
        if (const LayoutLine *l = at(circumference, (point + 1) % n))
            area = unite(area, bounds(*l));
    area = unite(area, bounds(layout.HLine));
    return unite(area, bounds(layout.VLine));
}

// ---- Repaint regions (device pixels) ----

constexpr double ChainStep = 24.0; // pixels of line per rectangle

// What a repaint covers, gathered as rectangles and united once.
using Rects = std::vector<QRect>;

// Halves united pairwise: each union works on regions of like size, where
// adding the rectangles one by one would rebuild an ever larger region.
QRegion unitedRegion(const QRect *rects, std::size_t count)
{
    if (count == 0)
        return {};
    if (count == 1)
        return QRegion(rects[0]);
    const std::size_t half = count / 2;
    return unitedRegion(rects, half).united(unitedRegion(rects + half, count - half));
}

QPointF pixel(double x, double y, double h, double v) { return {x * h, y * v}; }

// A line from a to b as a chain of small rectangles along it, so a long
// diagonal does not drag in the whole box it spans.
void addLine(Rects &region, QPointF a, QPointF b, int width)
{
    const double pad = width / 2.0 + PenReach;
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    const int steps = std::max(1, int(std::ceil(length / ChainStep)));
    QPointF from = a;
    for (int i = 1; i <= steps; ++i) {
        const QPointF to = a + (b - a) * (double(i) / steps);
        region.push_back(QRectF(QPointF(std::min(from.x(), to.x()) - pad, std::min(from.y(), to.y()) - pad),
                                QPointF(std::max(from.x(), to.x()) + pad, std::max(from.y(), to.y()) + pad))
                             .toAlignedRect());
        from = to;
    }
}

void addLine(Rects &region, const LayoutLine &l, double h, double v)
{
    if (l.Visible)
        addLine(region, pixel(l.X1, l.Y1, h, v), pixel(l.X2, l.Y2, h, v), l.Width);
}

// A line that kept its start, look and direction and only changed length
// changes only between its two ends.
void addChange(Rects &region, const LayoutLine &before, const LayoutLine &after, double h, double v)
{
    if (before == after)
        return;
    addLine(region, before, h, v);
    addLine(region, after, h, v);
}

void addRayChange(Rects &region, const LayoutLine &before, const LayoutLine &after, double h, double v)
{
    if (before == after)
        return;
    if (SameRay(before, after)) {
        addLine(region, pixel(before.X2, before.Y2, h, v), pixel(after.X2, after.Y2, h, v), after.Width);
        return;
    }
    addChange(region, before, after, h, v);
}

void addShape(Rects &region, const HandleShape &s, double h, double v)
{
    if (s.Visible)
        region.push_back(QRectF(s.Left * h - PenReach, s.Top * v - PenReach, s.Width * h + 2 * PenReach,
                                s.Height * v + 2 * PenReach)
                             .toAlignedRect());
}

void addChange(Rects &region, const HandleShape &before, const HandleShape &after, double h, double v)
{
    if (before == after)
        return;
    addShape(region, before, h, v);
    addShape(region, after, h, v);
}

bool sameBox(const SelectionBox &a, const SelectionBox &b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Width == b.Width && a.Height == b.Height &&
           a.Visible == b.Visible;
}

// The selection box's border only.
void addBox(Rects &region, const SelectionBox &box, double h, double v)
{
    if (!box.Visible)
        return;
    const QPointF a = pixel(box.Left, box.Top, h, v), c = pixel(box.Left + box.Width, box.Top + box.Height, h, v);
    const QPointF b(c.x(), a.y()), d(a.x(), c.y());
    addLine(region, a, b, 1);
    addLine(region, b, c, 1);
    addLine(region, c, d, 1);
    addLine(region, d, a, 1);
}

} // namespace

QRectF PaintElement::bounds() const
{
    if (Shape == Kind::Line)
        return lineBounds(Line.x1(), Line.y1(), Line.x2(), Line.y2());
    return Rect.normalized();
}

void PaintTraceDrawing(TracePicture &picture, const TraceDrawing &drawing)
{
    picture.setBackColor(colorFromNumber(drawing.BackColour));
    picture.clear();
    mod_Quarn_NewOMAcode::SetMillimetreScale(picture);
    picture.setDrawWidth(drawing.LineWidth);
    for (const DrawnLine &s : drawing.Segments)
        picture.drawLine(QPointF(s.X1, s.Y1), QPointF(s.X2, s.Y2), colorFromNumber(s.Colour));
    picture.setDrawWidth(1);
    const int boxColour = drawing.Box.empty() ? DefaultBoxColour : drawing.Box.front().Colour;
    for (const DrawnLine &s : drawing.Box)
        picture.drawLine(QPointF(s.X1, s.Y1), QPointF(s.X2, s.Y2), colorFromNumber(s.Colour));
    const double left = picture.scaleLeft(), top = picture.scaleTop();
    const double right = left + picture.scaleWidth(), bottom = top + picture.scaleHeight();
    picture.drawLine(QPointF(left, 0), QPointF(right, 0), colorFromNumber(boxColour));
    picture.drawLine(QPointF(0, top), QPointF(0, bottom), colorFromNumber(boxColour));
    picture.setForeColor(colorFromNumber(boxColour));
    picture.refresh();
}

void PaintShelfDrawing(TracePicture &picture, const ShelfDrawing &drawing)
{
    const int width = picture.drawWidth();
    picture.setDrawWidth(drawing.LineWidth);
    for (const DrawnLine &s : drawing.Segments)
        picture.drawLine(QPointF(s.X1, s.Y1), QPointF(s.X2, s.Y2), colorFromNumber(s.Colour));
    picture.setDrawWidth(width);
    picture.refresh();
}

namespace
{
// The source pixels a target pixel's footprint covers along one axis, with
// their shares in 1/4096ths (they sum to 4096 exactly).
struct AxisShares {
    std::vector<int> First;  // per target pixel, its first source pixel
    std::vector<int> Count;  // per target pixel, how many source pixels
    std::vector<int> Shares; // per target pixel, Count shares from Offset[t]
    std::vector<int> Offset;
};

constexpr int ShareOne = 4096;

AxisShares axisShares(int from, int to)
{
    // In units of 1/to source pixel, target pixel t spans [t * from, (t + 1) * from)
    // and source pixel i spans [i * to, (i + 1) * to).
    AxisShares a;
    a.First.resize(std::size_t(to));
    a.Count.resize(std::size_t(to));
    a.Offset.resize(std::size_t(to));
    const auto share = [from](qint64 covered) { return int((covered * ShareOne + from / 2) / from); };
    for (int t = 0; t < to; ++t) {
        const qint64 begin = qint64(t) * from, end = begin + from;
        const int first = int(begin / to), last = int((end - 1) / to);
        a.First[std::size_t(t)] = first;
        a.Count[std::size_t(t)] = last - first + 1;
        a.Offset[std::size_t(t)] = int(a.Shares.size());
        for (int i = first; i <= last; ++i) {
            const qint64 lo = std::max<qint64>(begin, qint64(i) * to), hi = std::min<qint64>(end, qint64(i + 1) * to);
            a.Shares.push_back(share(hi - begin) - share(lo - begin));
        }
    }
    return a;
}

// The target pixels whose footprints meet the source pixels [first, last].
std::pair<int, int> targetSpan(int first, int last, int from, int to)
{
    const int lo = int(qint64(first) * to / from);
    const int hi = int((qint64(last + 1) * to + from - 1) / from) - 1;
    return {std::clamp(lo, 0, to - 1), std::clamp(hi, 0, to - 1)};
}
} // namespace

void AreaScale(const QImage &source, QImage &target, const QRect &area)
{
    const int sw = source.width(), sh = source.height(), tw = target.width(), th = target.height();
    const QRect within = area & target.rect();
    if (within.isEmpty() || source.isNull())
        return;
    Q_ASSERT(source.format() == QImage::Format_ARGB32_Premultiplied);
    Q_ASSERT(target.format() == QImage::Format_ARGB32_Premultiplied);
    const AxisShares across = axisShares(sw, tw), down = axisShares(sh, th);
    // One target row's source rows, summed down per source column and channel.
    const int col0 = across.First[std::size_t(within.left())];
    const int col1 = across.First[std::size_t(within.right())] + across.Count[std::size_t(within.right())] - 1;
    std::vector<quint32> column(std::size_t(col1 - col0 + 1) * 4);
    for (int y = within.top(); y <= within.bottom(); ++y) {
        std::fill(column.begin(), column.end(), 0u);
        const int first = down.First[std::size_t(y)], count = down.Count[std::size_t(y)];
        const int *shares = down.Shares.data() + down.Offset[std::size_t(y)];
        for (int k = 0; k < count; ++k) {
            const auto *row = reinterpret_cast<const quint32 *>(source.constScanLine(first + k)) + col0;
            const quint32 w = quint32(shares[k]);
            for (std::size_t c = 0; c < column.size() / 4; ++c) {
                const quint32 px = row[c];
                column[4 * c] += (px & 0xff) * w;
                column[4 * c + 1] += ((px >> 8) & 0xff) * w;
                column[4 * c + 2] += ((px >> 16) & 0xff) * w;
                column[4 * c + 3] += (px >> 24) * w;
            }
        }
        auto *out = reinterpret_cast<quint32 *>(target.scanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            const int firstCol = across.First[std::size_t(x)] - col0, n = across.Count[std::size_t(x)];
            const int *xs = across.Shares.data() + across.Offset[std::size_t(x)];
            quint64 sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < n; ++k)
                for (int ch = 0; ch < 4; ++ch)
                    sum[ch] += quint64(column[std::size_t(4 * (firstCol + k) + ch)]) * quint64(xs[k]);
            constexpr int Shift = 24; // two shares of 4096
            constexpr quint64 Half = quint64(1) << (Shift - 1);
            out[x] = quint32((sum[0] + Half) >> Shift) | quint32((sum[1] + Half) >> Shift) << 8 |
                     quint32((sum[2] + Half) >> Shift) << 16 | quint32((sum[3] + Half) >> Shift) << 24;
        }
    }
}

QImage OverviewImage(const TracePicture &picture, const QSize &size)
{
    return OverviewRenderer().image(picture, size);
}

OverviewRenderer::OverviewRenderer() = default;
OverviewRenderer::~OverviewRenderer() = default;

const QImage &OverviewRenderer::image(const TracePicture &picture, const QSize &size)
{
    // A handful of moved points repaints a handful of small rectangles; more redraws everything.
    constexpr std::size_t MostLinesRepainted = 64;
    const QSize full = picture.pixelSize();
    if (full.isEmpty() || size.isEmpty()) {
        m_scaled = QImage();
        m_drawn.reset();
        return m_scaled;
    }
    std::vector<QRect> changed{QRect(QPoint(0, 0), full)};
    if (m_drawn && m_full.size() == full)
        changed = picture.changedSince(*m_drawn, MostLinesRepainted);
    if (changed.empty() && m_scaled.size() == size)
        return m_scaled;
    if (m_full.size() != full)
        m_full = QImage(full, QImage::Format_ARGB32_Premultiplied);
    if (changed.size() == 1 && changed.front() == m_full.rect())
        m_full.fill(picture.backColor());
    if (!changed.empty()) {
        QPainter p(&m_full);
        for (const QRect &area : changed)
            picture.paint(p, area);
    }
    if (m_drawn)
        *m_drawn = picture;
    else
        m_drawn = std::make_unique<TracePicture>(picture);
    m_drawn->setRefreshHandler({});
    // Scaled here rather than by QImage::scaled, whose smooth scale waits for
    // the thread pool; only the target pixels over changed areas are redone.
    if (m_scaled.size() != size || (changed.size() == 1 && changed.front() == m_full.rect())) {
        m_scaled = QImage(size, QImage::Format_ARGB32_Premultiplied);
        AreaScale(m_full, m_scaled, m_scaled.rect());
        return m_scaled;
    }
    for (const QRect &area : changed) {
        const QRect in = area & m_full.rect();
        if (in.isEmpty())
            continue;
        const auto [left, right] = targetSpan(in.left(), in.right(), full.width(), size.width());
        const auto [top, bottom] = targetSpan(in.top(), in.bottom(), full.height(), size.height());
        AreaScale(m_full, m_scaled, QRect(QPoint(left, top), QPoint(right, bottom)));
    }
    return m_scaled;
}

void PaintOverviewMarks(QPainter &painter, const OverviewMarks &marks)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    paintSelection(painter, marks.SelectShapeSmall, 65535);
    for (const LayoutLine *l : {&marks.HLineSmall, &marks.VLineSmall})
        if (l->Visible) {
            painter.setPen(cosmeticPen(16777215, l->Width));
            painter.drawLine(QPointF(l->X1, l->Y1), QPointF(l->X2, l->Y2));
        }
    painter.restore();
}

int ContrastColour(int colour)
{
    const int red = colour & 255, green = (colour >> 8) & 255, blue = (colour >> 16) & 255;
    return 299 * red + 587 * green + 114 * blue < 128 * 1000 ? 16777215 : 0;
}

void PaintMagnified(QPainter &painter, const QRegion &exposed, double hBias, double vBias, int backColour,
                    const MagnifiedLayers &layers, const GridLayout &grid, const HandleLayout &layout)
{
    if (exposed.isEmpty())
        return;
    const double h = hBias > 0 ? hBias : 1.0, v = vBias > 0 ? vBias : 1.0;
    const QPaintDevice *device = painter.device();
    const Exposure area(exposed, h, v, painter.worldTransform(), painter.hasClipping(),
                        device ? QSize(device->width(), device->height()) : QSize());
    painter.save();
    painter.setClipRegion(exposed, Qt::IntersectClip);
    if (backColour >= 0)
        for (const QRect &r : exposed)
            painter.fillRect(r, colorFromNumber(backColour));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(h, v);
    paintLayer(painter, layers.Overlay, area);
    paintLinesByZ(painter, {&grid.TLineOriginal, &grid.SLineOriginal, &grid.GridLine}, area);
    paintLayer(painter, layers.Drills, area);
    {
        ElementPainter draw(painter, area);
        paintHandleLayout(draw, layout, area);
        const SegmentHandles &segment = layers.Segment;
        for (const LayoutLine &l : segment.BevelAxisLine)
            if (l.Visible && area.meets(bounds(l)))
                draw.line(l);
        for (const HandleShape *m : {&segment.BevelStartMarker, &segment.BevelEndMarker})
            if (m->Visible && area.meets(bounds(*m)))
                draw.handle(*m, true);
    }
    // The cross-hair in black or white, whichever stands out from the
    // background (white over a picture behind the drawing).
    const int marks = backColour >= 0 ? ContrastColour(backColour) : 16777215;
    paintSelectionOnAnyGround(painter, layers.SelectShape);
    {
        ElementPainter draw(painter, area);
        for (const LayoutLine *l : {&layout.HLine, &layout.VLine})
            if (l->Visible && area.meets(bounds(*l))) {
                LayoutLine shown = *l;
                shown.Colour = marks;
                draw.line(shown);
            }
    }
    painter.restore();
}

QRectF TracePointArea(const HandleLayout &layout, int point)
{
    return pointArea(layout.Pointshape, layout.TRLine, layout.TLine, layout, point);
}

QRectF ShelfPointArea(const HandleLayout &layout, int point)
{
    return pointArea(layout.sPointshape, layout.SRLine, layout.SLine, layout, point);
}

QRectF CrossHairArea(const HandleLayout &layout)
{
    QRectF area;
    for (const LayoutLine *l : {&layout.HLine, &layout.VLine})
        if (l->Visible)
            area = unite(area, bounds(*l));
    return area;
}

QRect PixelArea(const QRectF &area, double hBias, double vBias, int margin)
{
    const QRectF pixels(area.x() * hBias, area.y() * vBias, area.width() * hBias, area.height() * vBias);
    return pixels.toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

bool SameRay(const LayoutLine &a, const LayoutLine &b)
{
    if (!a.Visible || !b.Visible || a.X1 != b.X1 || a.Y1 != b.Y1 || a.Colour != b.Colour || a.Width != b.Width ||
        a.Z != b.Z || (a.X2 == a.X1 && a.Y2 == a.Y1) || (b.X2 == b.X1 && b.Y2 == b.Y1))
        return false;
    const QPointF aim = rayEnd(a), other = rayEnd(b);
    return aim.x() == other.x() && aim.y() == other.y();
}

std::optional<QRegion> MagnifiedRepaint::Take(HandleLayout &layout, const SegmentHandles &segment,
                                              const SelectionBox &selection, double hBias, double vBias)
{
    const double h = hBias > 0 ? hBias : 1.0, v = vBias > 0 ? vBias : 1.0;
    const Marks now{layout.HLine,           layout.VLine,          segment.BevelAxisLine,
                    segment.BevelStartMarker, segment.BevelEndMarker, selection};
    const bool whole = !m_seen || layout.Moved.All;
    std::optional<QRegion> region;
    if (!whole) {
        Rects rects;
        for (const auto &[before, after] : layout.Moved.Lines)
            addChange(rects, before, after, h, v);
        for (const auto &[before, after] : layout.Moved.Rays)
            addRayChange(rects, before, after, h, v);
        for (const auto &[before, after] : layout.Moved.Shapes)
            addChange(rects, before, after, h, v);
        const Marks &seen = *m_seen;
        addChange(rects, seen.HLine, now.HLine, h, v);
        addChange(rects, seen.VLine, now.VLine, h, v);
        for (std::size_t i = 0; i < now.BevelAxisLine.size(); ++i)
            addChange(rects, seen.BevelAxisLine[i], now.BevelAxisLine[i], h, v);
        addChange(rects, seen.BevelStartMarker, now.BevelStartMarker, h, v);
        addChange(rects, seen.BevelEndMarker, now.BevelEndMarker, h, v);
        if (!sameBox(seen.SelectShape, now.SelectShape)) {
            addBox(rects, seen.SelectShape, h, v);
            addBox(rects, now.SelectShape, h, v);
        }
        region = unitedRegion(rects.data(), rects.size());
    }
    layout.Moved.everything();
    layout.Moved.All = false;
    m_seen = now;
    return region;
}

QImage RotatePicture(const QImage &source, double degrees, double offset)
{
    const int side = source.width();
    if (side <= 0 || source.height() <= 0)
        return {};
    QImage target(side, side, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::transparent);
    const double centre = std::floor(side / 2.0 + offset + 0.5);
    QPainter p(&target);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.translate(centre, centre);
    p.rotate(degrees);
    p.translate(-centre, -centre);
    p.drawImage(QPointF(0, 0), source);
    return target;
}

void RotateImage_Click(ShapeEditorState &state, ShapeEditorHost &host, int index)
{
    EditorBusyGuard guard(host);
    host.SetTimerEnabled(EditorTimer::Timer1, false);
    state.BackupRadius();
    const double step = app::EyeEditMode == 1 ? -0.25 : 0.25;
    state.OverlayRotation += index == 1 ? step : -step;
    state.WorkingLensPhoto = RotatePicture(state.OriginalLensPhoto, state.OverlayRotation);
    host.ShowOverlayImage();
    host.SetTimerEnabled(EditorTimer::Timer1, true);
}
