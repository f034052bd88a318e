#pragma once
// Painting of the shape editor's pictures from their data: the trace picture
// (a retained TracePicture on the millimetre scale), its overview copy, and
// the magnified view, which is painted layer by layer for the exposed region
// only (it can be 15,000 pixels a side: no image of the whole picture).

#include "editor/core/outline_drawing.h"
#include "editor/core/shape_editor_state.h"
#include "editor/view/grid_outline.h"
#include "editor/view/handle_layout.h"
#include "editor/view/point_readout.h"

#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

class QPainter;
class ShapeEditorHost;
class TracePicture;

// ---- Trace picture ----

// Clears the picture to the drawing's background, sets the millimetre scale
// (origin at the centre, HBias and VBias applied), draws the segments in their
// colours and width, then the box and the centre cross across the whole
// picture in the box colour, 1 pixel wide.
void PaintTraceDrawing(TracePicture &picture, const TraceDrawing &drawing);
// The shelf lines over what the picture holds.
void PaintShelfDrawing(TracePicture &picture, const ShelfDrawing &drawing);

// ---- Overview ----

// The overview's own elements, in overview pixels.
struct OverviewMarks {
    SelectionBox SelectShapeSmall; // dotted yellow border
    LayoutLine HLineSmall;         // white cross-hair
    LayoutLine VLineSmall;
};

// The pixels of `target` within `area`, each the average of the part of
// `source` its footprint covers (both premultiplied ARGB32). A pixel's value
// depends only on its footprint, so part of a target can be redone alone.
void AreaScale(const QImage &source, QImage &target, const QRect &area);

// The whole picture rendered at its own size and scaled smoothly to `size`.
QImage OverviewImage(const TracePicture &picture, const QSize &size);

// OverviewImage kept between redraws: the picture at its own size is
// repainted only where its drawings changed since the last image, then the
// whole is scaled once. The images are OverviewImage's, pixel for pixel.
class OverviewRenderer
{
public:
    OverviewRenderer();
    ~OverviewRenderer();
    const QImage &image(const TracePicture &picture, const QSize &size);

private:
    QImage m_full;
    QImage m_scaled;
    std::unique_ptr<TracePicture> m_drawn; // what m_full shows
};
void PaintOverviewMarks(QPainter &painter, const OverviewMarks &marks);

// ---- Magnified view ----

// One drawing element of a layer, in picture units (pixels of the magnified
// picture before the calibration factors). Colours are red + 256 green +
// 65536 blue; FillColour -1 leaves the inside transparent, Colour -1 draws no
// border. Widths are screen pixels.
struct PaintElement {
    enum class Kind { Line, Ellipse, Rectangle, Image };
    Kind Shape = Kind::Line;
    QLineF Line;
    QRectF Rect; // ellipse, rectangle or image place
    int Colour = 0;
    int FillColour = -1;
    int Width = 1;
    bool Dotted = false;
    bool Visible = true;
    QImage Picture;
    bool Mirrored = false; // an image drawn turned left to right within Rect

    QRectF bounds() const;
};
using PaintLayer = std::vector<PaintElement>;

// The selected edge-finish segment's handles: the axis lines from the centre
// to past the outline and the circular markers at their outer ends.
using SegmentHandles = BevelHandles;

// The layers below and above the edit handles; other parts of the editor fill
// their own.
struct MagnifiedLayers {
    PaintLayer Overlay;  // the overlay photo
    PaintLayer Drills;   // drill shapes (the grid and original outlines come apart)
    SegmentHandles Segment;
    SelectionBox SelectShape; // dotted
};

// Black on a light colour, white on a dark one (by luma).
int ContrastColour(int colour);

// Paints the layers that meet `exposed` (device pixels): the background (none
// when backColour is -1), the overlay, the grid lines and original outlines
// (in ascending Z), the drill layer, the trace then the shelf elements of the
// handle layout (each in its own order), the segment handles, the selection
// box and the cross-hair (both in ContrastColour of the background, white
// when there is none). hBias and vBias map picture units to
// pixels. Only elements that meet one of the region's rectangles are drawn.
void PaintMagnified(QPainter &painter, const QRegion &exposed, double hBias, double vBias, int backColour,
                    const MagnifiedLayers &layers, const GridLayout &grid, const HandleLayout &layout);

// The picture-unit rectangle covering a trace point's handle, its radius line
// and the circumference lines into and out of it, plus the cross-hair: what a
// per-point update of that point may change.
QRectF TracePointArea(const HandleLayout &layout, int point);
QRectF ShelfPointArea(const HandleLayout &layout, int point);
// The picture-unit rectangle covering the visible lines of the cross-hair
// (empty when both are hidden).
QRectF CrossHairArea(const HandleLayout &layout);
// A picture-unit rectangle as device pixels, grown by `margin` pixels.
QRect PixelArea(const QRectF &area, double hBias, double vBias, int margin = 8);

// Whether two radius lines are drawn as one ray, cut at different places:
// shown alike, from the same start, aimed at the same end far beyond the
// picture. Directions are taken to 2^-30 for the aim, so a point moved along
// its ray, with the rounding noise of its place, keeps the ray's pixels.
bool SameRay(const LayoutLine &a, const LayoutLine &b);

// What to repaint of the magnified view after gestures and per-point
// updates: the layout's noted changes, and the cross-hair, segment handles
// and selection box against how the previous call saw them. A radius line
// that stays the same ray (a dragged point's) repaints just the part between
// its old and new end.
class MagnifiedRepaint
{
public:
    // The device-pixel region covering what changed since the previous call,
    // or nothing when the whole picture is to be repainted (the first call,
    // or a full layout ran). Takes the layout's noted changes.
    std::optional<QRegion> Take(HandleLayout &layout, const SegmentHandles &segment, const SelectionBox &selection,
                                double hBias, double vBias);

private:
    struct Marks {
        LayoutLine HLine, VLine;
        std::array<LayoutLine, 2> BevelAxisLine;
        HandleShape BevelStartMarker, BevelEndMarker;
        SelectionBox SelectShape;
    };
    std::optional<Marks> m_seen;
};

// ---- Overlay rotation ----

// The picture turned by `degrees` (positive clockwise as displayed) about the
// point (Int(width / 2 + offset + 0.5), the same) into a square as wide as the
// source; uncovered corners are transparent.
QImage RotatePicture(const QImage &source, double degrees, double offset = 0.0);

// RotateImage(index): with the window and Timer1 off, an undo point, then
// OverlayRotation moved by 0.25 degree (index 1 adds, 0 subtracts; the step is
// -0.25 for the left eye alone) and WorkingLensPhoto turned from
// OriginalLensPhoto by the whole angle; ends with the host's ShowOverlayImage.
void RotateImage_Click(ShapeEditorState &state, ShapeEditorHost &host, int index);
