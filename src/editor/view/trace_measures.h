#pragma once
// The trace and shelf measures of the shape editor, with what the trace
// picture shows: DrawTraceInBackGround computes ShapeA .. ShapeEDA and the
// half extents, writes the measure, eye and size-button texts and hands the
// picture's lines to the window; DrawShelfInBackGround does the same for the
// shelf. The full redraw runs them in that order; the measures are current
// only after it.

#include "editor/core/shape_editor_state.h"

#include <vector>

class ShapeEditorHost;

// LabelArray indexes written here.
inline constexpr int BoxSizeLabel = 5;
inline constexpr int ShapeCountLabel = 13;
inline constexpr int ShelfCountLabel = 14;
inline constexpr int MeasureALabel = 15; // 15 A, 16 B, 17 C, 18 ED, 19 EDA
inline constexpr int EyeLabel = 68;

// With 3 or more points: the trace measures of the current outline (with
// fewer they are 0), its count label, measure labels, eye label and, while
// "Shape" is ticked, the size-button captions; the picture is painted only
// when the first radius is above 0.
void DrawTraceInBackGround(ShapeEditorState &state, ShapeEditorHost &host);
// The shelf measures (0 without a shelf; gaps add nothing), its count label
// and, while only "Shelf" is ticked, the size-button captions; the shelf is
// painted over the trace picture, without lines across gaps.
void DrawShelfInBackGround(ShapeEditorState &state, ShapeEditorHost &host);

// degrees * pi / 180, not rounded.
double DegreesToRadians(double ValDegrees);
// A radius scaled to a new circumference: NewCircum * OrgRadius / OrgCircum.
void ChangeRadius(double OrgRadius, double OrgCircum, double NewCircum, double &NewRadius);
// The outline, or the shelf, mirrored in place to the other eye.
void MirrorShape(ShapeEditorState &state);
void MirrorShelf(ShapeEditorState &state);
