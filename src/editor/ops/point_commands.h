#pragma once
// The point commands of the magnified view's context menu: a point added
// between the two points nearest the right-click, a deleted shelf point
// revived at the nearest shelf end, points deleted or removed in the
// selection box, deleted shelf points restored. The add commands read the
// lines and handles the last layout of the magnified view placed.

#include "editor/core/shape_editor_state.h"

struct HandleLayout;
class ShapeEditorHost;

// Inserts a trace point at the midpoint of the circumference line TLine
// nearest (RightClickX, RightClickY); equal distances keep the lower index,
// the closing line makes the new point point 0. Its radius is measured from
// the picture's centre, its angle seen from there (360 right of the centre on
// its row). Switches area selection off first.
void AddTracePoint(ShapeEditorState &state, ShapeEditorHost &host, const HandleLayout &layout);
// The shelf twin on SLine for a shelf with its own angles; an angle of 360 is stored as 0.
void AddShelfPointUnevenAngles(ShapeEditorState &state, ShapeEditorHost &host, const HandleLayout &layout);
// An evenly spaced shelf: the point of radius 0 beside a live neighbour whose
// place lies nearest the right-click takes that neighbour's radius (the
// previous one's when both live). The place of shelf point i is the top-left
// corner of trace handle i; beyond the last trace handle, the corner a handle
// would have at the shelf point itself with the radius it would take.
void AddShelfPointEvenAngles(ShapeEditorState &state, const HandleLayout &layout);
// Sets the radius of the shelf points drawn inside SelectShape to 0.
void DeleteSelectedShelfPoints(ShapeEditorState &state);
// Drops the trace points drawn inside SelectShape (its edges count as inside).
void RemoveSelectedTracePoints(ShapeEditorState &state);
// Two passes that give each shelf point of radius 0 its previous point's
// radius above 0 (the last point's for point 0); shelves under 2 points unchanged.
void RestoreDeletedShelfPoints(ShapeEditorState &state);
