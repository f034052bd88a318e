#pragma once
// Clean-up of the shape editor's point lists: points without a radius, shelf
// segments, missing runs, shelf points in the selection box.

#include "editor/core/shape_editor_state.h"
#include "editor/ops/fill_missing_radii.h"

#include <QString>

#include <vector>

// Drops the points without a radius of an outline with its own angles, or
// fills the radii below 0 of an evenly spaced one; then counts the shelf
// segments into ShelfCount. An outline of one point leaves outline and shelf
// absent.
void PurgeEmptyTracePoints(ShapeEditorState &state);
// Shelf segments: runs of radii above 0 between gaps, counted around the list.
int CountShelves(const ShapeEditorState &state);
// Removes the shelf points drawn inside the selection box.
void RemoveSelectedShelfPoints(ShapeEditorState &state);
// Clears small, isolated and outline-hugging shelf points and extends each
// segment by one outline point at both ends; a threshold of 0 becomes 0.01.
void CleanPoints(ShapeEditorState &state, double &threshold);
// Clears `count` shelf points nearest the lens bottom on side "N" (nasal) or
// the other (temporal) side.
void TrimShelfEndPoints(ShapeEditorState &state, const QString &side, long count);
