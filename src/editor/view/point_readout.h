#pragma once
// The handles of the selected edge-finish segment and the readout of a point
// being dragged on the magnified picture.

#include "editor/core/shape_editor_state.h"
#include "editor/view/handle_layout.h"

#include <QPoint>
#include <QSize>
#include <QString>

class ShapeEditorHost;

// BevelAxisLine (0) start, (1) end, and the markers at their outer ends.
struct BevelHandles {
    BevelHandles();
    std::array<LayoutLine, 2> BevelAxisLine;
    HandleShape BevelStartMarker;
    HandleShape BevelEndMarker;
};

// How far the segment handles reach from the centre, in mm: the largest trace
// radius (0 when none is above 0) plus 2.
double BestBevelMarkerLength(const ShapeEditorState &state);
// Shows the axis lines of the selected segment's start and end angles,
// BestBevelMarkerLength from the centre, coloured by its edge type ("1"
// 65280, "2" 16711680, "3" 16711935; others keep their colour), and the
// markers on their outer ends, at every zoom. No segment selected: all
// hidden. A selection beyond the list leaves them as they were.
void DrawThisBevelHandle(const ShapeEditorState &state, ShapeEditorHost &host, BevelHandles &handles);
void HideBevelHandles(BevelHandles &handles);

struct PointReadout {
    QString Full;  // EditPositionlbl(0) and (1): three lines
    QString Short; // Positionlbl, centred above the point
};

// The readout of trace (shelf false) or shelf point p drawn at (x, y): new
// radius, the radius before the change (the newest undo snapshot) and as
// loaded, both changes, the direction; a shelf point adds the shelf height
// (`shelfHeight`). A value that cannot be read counts as 0.
PointReadout MakePointReadout(const ShapeEditorState &state, int p, double x, double y, bool shelf,
                              double shelfHeight = 0);

// Where a readout label of `size` pixels goes: centred on x, its top
// `heightsAbove` label heights above y (pixel positions on the picture).
QPoint LabelAbovePoint(double x, double y, QSize size, int heightsAbove);
