#pragma once
// Shelf segments: runs of shelf points above 0 between gaps. Whether a shelf
// has gaps, the warning about a shelf of several segments with its offer to
// close them, and joining two segment ends in the selection box.

#include "editor/core/shape_editor_state.h"

class ShapeEditorHost;

// At least two points and a radius of 0 or less.
bool HasShelfGaps(const ShapeEditorState &state);
// Cleans the points up and recounts the segments; unless AllowShelfSegments
// is 1 or there is at most one segment, warns and offers to connect them:
// Yes connects, No stops the question for this window (the setting stays).
void RemoveMultipleShelves(ShapeEditorState &state, ShapeEditorHost &host);
// Undo point; every gap point goes to the largest outline radius + 100 mm,
// making one closed shelf to edit. No redraw.
void ConnectAllShelves(ShapeEditorState &state);
// "Join Shelf Segments in Selected Area": undo point (also when nothing
// joins), JoinShelfSegmentsNew, redraw.
void mnuJoinShelfSegments_Click(ShapeEditorState &state, ShapeEditorHost &host);
// Fills the gap from the first segment end to the first segment start inside
// the selection box with points at even angles and a shelf width going
// linearly from the end's to the start's. Only a gap is filled: a point with
// a radius between them, one point that is both end and start, or a missing
// end or start joins nothing (false).
bool JoinShelfSegmentsNew(ShapeEditorState &state, ShapeEditorHost &host);
// The older join, rebuilding the lists: each gap inside the selection box
// that follows a shelf point is replaced by points at the shelf's mean
// spacing up to the next shelf point, all at the shelf width of the point
// before the gap; the shelf then carries its own angles and gets one
// smoothing pass. True when a gap was filled.
bool JoinShelfSegments(ShapeEditorState &state, ShapeEditorHost &host);
