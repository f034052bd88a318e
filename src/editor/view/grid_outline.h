#pragma once
// The aids under the edited outline on the magnified picture: the millimetre
// grid (GridLine) and the outline and shelf as loaded (TLineOriginal,
// SLineOriginal), as element lists rebuilt on every call (the original
// outlines only when what they are made from changed). Element 0 of each
// list always exists. Positions are picture units, rounded to whole numbers,
// halves to even; the centre is half the picture's width and height.

#include "editor/core/shape_editor_state.h"
#include "editor/view/handle_layout.h"

#include <vector>

inline constexpr int GridColour = 12632256;          // RGB(192, 192, 192)
inline constexpr int OriginalTraceColour = 8454016;  // RGB(128, 255, 128)
inline constexpr int OriginalShelfColour = 8421631;  // RGB(255, 128, 128)

// What an original outline's lines were made from: the same again makes the same lines.
struct OriginalOutlineSource {
    std::vector<double> Radii;
    std::vector<double> Angles;
    bool OwnAngles = false;
    double ViewScale = 0.0;
    double PictureWidth = 0.0;
    double PictureHeight = 0.0;
    bool Hidden = false;
    bool Made = false;
    bool operator==(const OriginalOutlineSource &) const = default;
};

struct GridLayout {
    GridLayout();
    std::vector<LayoutLine> GridLine;
    std::vector<LayoutLine> TLineOriginal;
    std::vector<LayoutLine> SLineOriginal;
    OriginalOutlineSource TLineOriginalSource;
    OriginalOutlineSource SLineOriginalSource;
};

struct GridOptions {
    double PictureWidth = 0.0;  // TracePicMagnified's inner size
    double PictureHeight = 0.0;
    bool HideOriginal = false;  // "Hide Original Shape Lines": the two original outlines only
    bool AtLifeSize = false;    // IsAtLifeSizeZoom: no grid
};

bool IsOriginalTraceUnevenlySpaced(const ShapeEditorState &state);
bool IsOriginalShelfUnevenlySpaced(const ShapeEditorState &state);

// One segment per point from the previous point, element 0 closing the
// outline; fewer than 2 points or a ticked box leave only a hidden element 0.
void DrawOriginalTrace(const ShapeEditorState &state, const GridOptions &options, GridLayout &layout);
// As the trace, except that a segment touching a radius of 0 or less (a gap)
// is put on the centre and hidden.
void DrawOriginalShelf(const ShapeEditorState &state, const GridOptions &options, GridLayout &layout);
// Both original outlines, then the grid: the vertical centre line (element 0,
// width 2), one line per millimetre right then left of it, the horizontal
// centre line and one line per millimetre below then above it.
void DrawGrid(const ShapeEditorState &state, const GridOptions &options, GridLayout &layout);
