#include "editor/view/editor_painting.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "editor/core/shape_editor_host.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

void paintLine(QPainter &p, const LayoutLine &l)
{
    p.setPen(cosmeticPen(l.Colour, l.Width));
    p.drawLine(QPointF(l.X1, l.Y1), QPointF(l.X2, l.Y2));
}

void paintHandle(QPainter &p, const HandleShape &h, bool filled)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(colorFromNumber(h.FillColour));
    } else {
        p.setPen(cosmeticPen(h.BorderColour, 1));
        p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(bounds(h));
    p.restore();
}

void paintSelection(QPainter &p, const SelectionBox &box, int colour)
{
    if (!box.Visible)
        return;
    p.setPen(cosmeticPen(colour, 1, true));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(box.Left, box.Top, box.Width, box.Height));
}

void paintLayer(QPainter &p, const PaintLayer &layer, const QRectF &area)
{
    for (const PaintElement &e : layer) {
        if (!e.Visible || !touches(e.bounds(), area))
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

void paintLinesByZ(QPainter &p, std::initializer_list<const std::vector<LayoutLine> *> lists, const QRectF &area)
{
    std::vector<const LayoutLine *> shown;
    for (const auto *list : lists)
        for (const LayoutLine &l : *list)
            if (l.Visible && touches(bounds(l), area))
                shown.push_back(&l);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const LayoutLine *a, const LayoutLine *b) { return a->Z < b->Z; });
    for (const LayoutLine *l : shown)
        paintLine(p, *l);
}

// The handle layout's elements that meet the area, in ascending Z; trace
// elements before shelf elements of the same Z.
void paintHandleLayout(QPainter &p, const HandleLayout &layout, const QRectF &area)
{
    struct Item {
        long Z;
        const LayoutLine *line;
        const HandleShape *handle;
        bool filled;
    };
    std::vector<Item> items;
    const auto lines = [&](const std::vector<LayoutLine> &list) {
        for (const LayoutLine &l : list)
            if (l.Visible && touches(bounds(l), area))
                items.push_back({l.Z, &l, nullptr, false});
    };
    const auto handles = [&](const std::vector<HandleShape> &list, bool filled) {
        for (const HandleShape &h : list)
            if (h.Visible && touches(bounds(h), area))
                items.push_back({h.Z, nullptr, &h, filled});
    };
    handles(layout.Pointshape, false);
    lines(layout.TRLine);
    lines(layout.TLine);
    handles(layout.sPointshape, true);
    lines(layout.SRLine);
    lines(layout.SLine);
    std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.Z < b.Z; });
    for (const Item &item : items) {
        if (item.line)
            paintLine(p, *item.line);
        else
            paintHandle(p, *item.handle, item.filled);
    }
}

QRectF unite(QRectF a, const QRectF &b) { return a.isNull() ? b : b.isNull() ? a : a.united(b); }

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

QImage OverviewImage(const TracePicture &picture, const QSize &size)
{
    const QSize full = picture.pixelSize();
    if (full.isEmpty() || size.isEmpty())
        return {};
    QImage image(full, QImage::Format_ARGB32_Premultiplied);
    image.fill(picture.backColor());
    {
        QPainter p(&image);
        picture.paint(p, QRect(QPoint(0, 0), full));
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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

void PaintMagnified(QPainter &painter, const QRect &exposed, double hBias, double vBias, int backColour,
                    const MagnifiedLayers &layers, const GridLayout &grid, const HandleLayout &layout)
{
    const double h = hBias > 0 ? hBias : 1.0, v = vBias > 0 ? vBias : 1.0;
    painter.save();
    painter.setClipRect(exposed, Qt::IntersectClip);
    if (backColour >= 0)
        painter.fillRect(exposed, colorFromNumber(backColour));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(h, v);
    // Picture units, grown by the widest pen so line ends just outside count.
    const double margin = 4.0;
    const QRectF area(exposed.x() / h - margin / h, exposed.y() / v - margin / v,
                      (exposed.width() + 2 * margin) / h, (exposed.height() + 2 * margin) / v);
    paintLayer(painter, layers.Overlay, area);
    paintLinesByZ(painter, {&grid.TLineOriginal, &grid.SLineOriginal, &grid.GridLine},
                  area);
    paintLayer(painter, layers.Drills, area);
    paintHandleLayout(painter, layout, area);
    const SegmentHandles &segment = layers.Segment;
    for (const LayoutLine &l : segment.BevelAxisLine)
        if (l.Visible && touches(bounds(l), area))
            paintLine(painter, l);
    for (const HandleShape *m : {&segment.BevelStartMarker, &segment.BevelEndMarker})
        if (m->Visible && touches(bounds(*m), area))
            paintHandle(painter, *m, true);
    paintSelection(painter, layers.SelectShape, 0);
    for (const LayoutLine *l : {&layout.HLine, &layout.VLine})
        if (l->Visible && touches(bounds(*l), area))
            paintLine(painter, *l);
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
