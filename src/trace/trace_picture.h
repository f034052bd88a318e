#pragma once
// TracePicture: a retained drawing surface that stands in for a picture box.
//
// What it keeps: every drawing as a command in device pixels, never as a pixel
// buffer (a magnified shape picture reaches 15,000 pixels a side). A window
// replays the commands for the part of it that needs painting.
//
// Its state, as drawings rely on it:
//  - pixelSize() and the resolution (dots per inch, the screen's logical DPI
//    by default) that give its size in windowing-system millimetres;
//  - the coordinate system: ScaleMode::Pixels or ScaleMode::Millimetres (origin
//    top left, Y down), or a user scale set by setScale() from the coordinates
//    of the top-left and bottom-right corners; transform() maps the current
//    units to pixels;
//  - backColor(), foreColor() and drawWidth() (line width in pixels).
//
// Drawing, always in the current units:
//  - drawLine() in the drawing colour or a given colour, drawWidth() wide,
//    with round ends; a line from a point to itself is a round dot as wide as
//    the pen;
//  - draw() for anything else (drill holes, grids, text): the painting runs at
//    every replay with the painter mapping the current units to pixels and a
//    cosmetic pen of the drawing colour and width; `bounds` (current units)
//    says which part of the picture it touches;
//  - clear() forgets every drawing; the picture shows its background colour;
//  - refresh() tells the window to repaint (setRefreshHandler).
//
// Showing it: a window keeps one TracePicture per picture, sized with
// setPixelSize() (drawings are kept), connects setRefreshHandler() to its
// update(), and in paintEvent calls paint(painter, event->rect()). Printing or
// an image: paint() on that painter with the whole picture rectangle.

#include <QColor>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <functional>
#include <vector>

class QPainter;

class TracePicture
{
public:
    enum class ScaleMode { User, Pixels, Millimetres };
    using Painting = std::function<void(QPainter &)>;

    // A resolution of 0 or less takes the screen's logical DPI.
    explicit TracePicture(const QSize &pixels = QSize(), double dpiX = 0, double dpiY = 0);

    QSize pixelSize() const { return m_pixels; }
    void setPixelSize(const QSize &pixels);
    double dpiX() const { return m_dpiX; }
    double dpiY() const { return m_dpiY; }
    void setResolution(double dpiX, double dpiY);
    // The size in millimetres of the windowing system.
    double widthMm() const;
    double heightMm() const;

    ScaleMode scaleMode() const { return m_mode; }
    // Pixels and Millimetres start at the top-left corner; User keeps the
    // current scale values as a user scale.
    void setScaleMode(ScaleMode mode);
    // A user scale from the corner coordinates; false (nothing changed) when
    // it has no width or height.
    bool setScale(double left, double top, double right, double bottom);
    double scaleLeft() const;
    double scaleTop() const;
    double scaleWidth() const { return scaleExtent(true); }
    double scaleHeight() const { return scaleExtent(false); }
    QTransform transform() const;
    QPointF toPixels(const QPointF &point) const { return transform().map(point); }

    QColor backColor() const { return m_backColor; }
    void setBackColor(const QColor &color) { m_backColor = color; }
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor &color) { m_foreColor = color; }
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int pixels) { m_drawWidth = pixels < 1 ? 1 : pixels; }

    void clear();
    void drawLine(const QPointF &from, const QPointF &to) { drawLine(from, to, m_foreColor); }
    void drawLine(const QPointF &from, const QPointF &to, const QColor &color);
    void draw(const QRectF &bounds, Painting painting);
    void refresh() const;
    void setRefreshHandler(std::function<void()> handler) { m_refresh = std::move(handler); }

    // Paints the background and every drawing that touches `exposed` (pixels).
    void paint(QPainter &painter, const QRect &exposed) const;
    // The pixel rectangles where this picture can differ from `earlier`: the
    // places of the lines that differ, where they were and where they are.
    // Empty when both draw the same; the whole picture when more than
    // `limit` lines differ or the difference cannot be told (another size,
    // background or number of drawings, a draw() painting).
    std::vector<QRect> changedSince(const TracePicture &earlier, std::size_t limit) const;
    std::size_t commandCount() const { return m_commands.size(); }

private:
    struct Command {
        QLineF line;         // pixels, when painting is empty
        QPen pen;
        QTransform transform; // current units to pixels, for painting
        Painting painting;
        QRectF bounds;       // pixels
    };

    QPen pen(const QColor &color) const;
    double scaleExtent(bool horizontal) const;

    QSize m_pixels;
    double m_dpiX;
    double m_dpiY;
    ScaleMode m_mode = ScaleMode::Pixels;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0; // the user scale
    QColor m_backColor = Qt::white;
    QColor m_foreColor = Qt::black;
    int m_drawWidth = 1;
    std::vector<Command> m_commands;
    mutable QPen m_lastPen{Qt::NoPen}; // the last pen made, to share
    std::function<void()> m_refresh;
};
