#pragma once
// Hit tests and selection flags on the magnified picture TracePicMagnified:
// which handle a press grabs, which drill feature it selects, and which points
// lie inside the selection box SelectShape. Positions are picture units from
// the top-left corner, Y downward; the lens centre lies at half the picture's
// width and height (state.MagnifiedWidth, state.MagnifiedHeight) rounded to
// whole units, halves to even.

#include "editor/core/shape_editor_state.h"

#include <QString>

#include <optional>
#include <vector>

// A handle's rectangle (Pointshape, sPointshape).
struct HandleRect {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
};

struct HandleHit {
    bool Shelf = false; // a shelf point, else a trace point
    int Index = 0;
    bool operator==(const HandleHit &) const = default;
};

// The handle under (x, y), strictly inside its rectangle: shelf handles first
// (skipping shelf points of radius 0 or less), then trace handles, the lowest
// index first. Element i of each list is the handle of point i.
std::optional<HandleHit> FindHandleAt(const std::vector<HandleRect> &traceHandles,
                                      const std::vector<HandleRect> &shelfHandles,
                                      const std::vector<double> &shelfRadii, double x, double y);

// The drill hit test of a press at (MouseDownX, MouseDownY): sets
// SelectedDrill to the first feature hit, -1 when none. A rectangle is hit
// from its start (upper-left) to its end corner; a hole or slot within half
// its diameter, in X and in Y, of its start or its end point. Positions are
// rounded to whole units.
void IsDrillFeatureInRange(ShapeEditorState &state);
// "Drill feature: n of m" (translated pieces) for the selected feature.
QString DrillCountCaption(const ShapeEditorState &state);

// The selection flags and range of the trace (TracePointSelected,
// TraceRangeFirst/Last/Wrapped) from SelectShape, visible or not.
void SetRadiusPointsInRange(ShapeEditorState &state);
// The shelf twin: compared in single precision; gaps are tested where their
// radius puts them.
void SetSRadiusPointsInRange(ShapeEditorState &state);
