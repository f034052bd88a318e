#pragma once
// The edit handles on the magnified picture as data: per point a handle
// (Pointshape / sPointshape), a radius line from the centre (TRLine / SRLine)
// and a circumference line from the previous point (TLine / SLine; element 0
// joins the last point to point 0), plus the cross-hair HLine / VLine. The
// window paints the elements in ascending Z. Element 0 of every array always
// exists; a full layout leaves one element per point.
//
// Positions are picture units from the top-left corner, Y downward; the lens
// centre lies at half the picture's width and height. Handles are 10 by 10
// screen pixels: 10 / HBias by 10 / VBias picture units.

#include "editor/core/shape_editor_state.h"
#include "editor/view/layout_grid.h"

#include <array>
#include <utility>
#include <vector>

class ShapeEditorHost;

struct HandleShape {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    int BorderColour = 0; // trace handles: a border, transparent inside
    int FillColour = 0;   // shelf handles: filled, no border
    bool Visible = false;
    long Z = 0;

    bool operator==(const HandleShape &) const = default;
};

struct LayoutLine {
    double X1 = 0.0;
    double Y1 = 0.0;
    double X2 = 0.0;
    double Y2 = 0.0;
    int Colour = 0;
    int Width = 1;
    bool Visible = false;
    long Z = 0;

    bool operator==(const LayoutLine &) const = default;
};

// What the per-point updates moved since a repaint last took it: each changed
// element as it was and as it is. A full layout sets All instead (and a long
// run of updates falls back to it).
struct LayoutChanges {
    bool All = true;
    std::vector<std::pair<LayoutLine, LayoutLine>> Lines; // circumference lines
    std::vector<std::pair<LayoutLine, LayoutLine>> Rays;  // radius lines
    std::vector<std::pair<HandleShape, HandleShape>> Shapes;

    void everything();
    void note(const LayoutLine &before, const LayoutLine &after);
    void noteRay(const LayoutLine &before, const LayoutLine &after);
    void note(const HandleShape &before, const HandleShape &after);
};

// The display boxes and the zoom test the layouts read.
struct HandleOptions {
    bool HideCircumferenceLines = false; // HideCircumferenceLinesCheck
    bool HideRadiusLines = false;        // HideRadiusLinesCheck
    bool AtLifeSize = false;             // IsAtLifeSizeZoom: handles and radius lines hidden
};

struct HandleLayout {
    HandleLayout();

    std::vector<HandleShape> Pointshape;  // trace handles
    std::vector<LayoutLine> TLine;        // trace circumference lines
    std::vector<LayoutLine> TRLine;       // trace radius lines
    std::vector<HandleShape> sPointshape; // shelf handles
    std::vector<LayoutLine> SLine;        // shelf circumference lines
    std::vector<LayoutLine> SRLine;       // shelf radius lines
    LayoutLine HLine;                     // cross-hair through the moved point
    LayoutLine VLine;
    LayoutChanges Moved;
    mutable LayoutGrid Grid; // where the elements stand, for painting a region
    long TopZ = 0; // the Z of the element brought to the front last

    long toFront() { return ++TopZ; }
};

// Full layout of the trace's elements: one handle per point centred on it with
// the edge-finish colour of the segment ending there, radius lines, and
// circumference lines in the same colour; fewer than 2 points hide element 0
// of each array. Ends with the host's DrawThisBevelHandle.
void DrawTraceHandles(const ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                      const HandleOptions &options);
// Full layout of the shelf's elements: whole-pixel places, each handle one
// unit right of and below its point, "ShelfColor" filling; no handle or radius
// line at a gap, no circumference line into or out of a radius of exactly 0.
void DrawShelfHandles(const ShapeEditorState &state, HandleLayout &layout, const HandleOptions &options);
// After one point's radius changed: its handle, radius line, the two
// circumference lines from the neighbouring handles' centres and the
// cross-hair; the point readout through the host unless SuppressMsg. Without
// JoinNext the line out to the next point is left for that point's own redraw.
void DrawThisTraceHandle(const ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                         const HandleOptions &options, int PointNum, bool SuppressMsg, bool JoinNext = true);
void DrawThisShelfHandle(const ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                         const HandleOptions &options, int PointNum, bool SuppressMsg, bool JoinNext = true);
