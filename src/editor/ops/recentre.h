#pragma once
// Re-centring: moves the outline's origin to the centre of its bounding box
// and expresses outline and shelf again as radii about it.

class ShapeEditorState;
class ShapeEditorHost;

// In place, without undo point or redraw. An outline of fewer than 4 points
// is left alone. With its own angles each point gets its new distance and
// direction (the order is kept); evenly spaced, each ray at i * 360 / N takes
// the crossing with the first segment it meets in index order (the closing
// segment last; a segment end on the ray counts), 0 when it meets none. A
// shelf radius of 0 or less is a gap: it is not moved, keeps its radius and
// angle, and ends no segment.
void ReCenterShapeData(ShapeEditorState &state);

// The "Re-Center" command (cmdShapeChange index 8): undo point, busy guard,
// re-centring, redraw, every drill feature re-derived from its shape edge
// with its box check, redraw.
void ReCenterCommand(ShapeEditorState &state, ShapeEditorHost &host);
