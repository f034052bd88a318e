#pragma once
// Building a shelf from the outline at a shelf height, rebuilding the shelf
// points of the selection, the offset pass that keeps shelf points the
// height away from the outline, and the shelf width and height measures.

#include "editor/core/shape_editor_state.h"

#include <QString>

#include <array>
#include <cstddef>

class ShapeEditorHost;

// The shelf controls Create New Shelf reads and sets, as the window shows them.
struct ShelfControls {
    QString ShelfWidthtxt;             // "Shelf height": inside the outline when positive
    std::array<QString, 2> ShelfDisttxt; // lens bottom to (0) nasal, (1) temporal distance
    bool OptimizeAccuracy = true;      // "Optimize Accuracy (Slower)"
    std::array<int, 2> LockAxisCheck{1, 1}; // "Lock Shape Point Axis", "Lock Shelf Point Axis"
};

// "Create New Shelf". A height of 0 asks to remove the shelf (Yes: undo point,
// shelf {0}, first shelf handle hidden, redraw). Otherwise asks to replace the
// shelf and builds it from the outline at that height: with a nasal distance,
// points lower than that distance above the lens bottom on the nasal side
// (x >= 0; the temporal distance on the other) become gaps; without one the
// temporal box is emptied. The shelf is halved down to 400 points or fewer,
// offset from the outline when OptimizeAccuracy is ticked, and the lock boxes
// follow its spacing. Any answer but Yes changes nothing.
void CreateShelf(ShapeEditorState &state, ShapeEditorHost &host, ShelfControls &controls);
// "Modify Selected Shelf Area": each flagged shelf point takes the radius of
// the outline point nearest in whole degrees less the height, then the offset
// pass. A height of 0 does nothing.
void ModifySelectedShelf(ShapeEditorState &state, ShapeEditorHost &host, const QString &shelfWidthText);
// Keeps every treated shelf point (the flagged ones, or all when none is
// flagged) at least `h` from about 200 sampled outline segments (at most |h|
// outside for h <= 0), within 0.001 mm; at most 10,000 corrections per point
// and segment.
void OffsetShelfFromTrace(ShapeEditorState &state, double h);

// The signed distance from shelf point i to the outline: positive inside it,
// negative outside, 0 for a gap.
double ShelfWidthAtShelfIndex(const ShapeEditorState &state, std::size_t i);
// The radius on shelf point `index`'s ray at which the shelf width is `width`
// (within 0.0001 mm, at most 10,000 passes; the last finite radius).
double ShelfRadiusLengthFromShelfWidth(const ShapeEditorState &state, double index, double width);
// The same on the ray at `angleDegrees`.
double ShelfRadiusForWidthAtAngle(const ShapeEditorState &state, double angleDegrees, double width);
// The distance from (x, y) mm to the nearest outline point: negative when
// the point lies farther from the centre than that outline point.
double MeasureShelfHeight(const ShapeEditorState &state, double x, double y);
