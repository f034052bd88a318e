#pragma once
// Reading an imported trace packet into the shape editor's lists, thinning
// dense outlines, and the settings the image import reads.

#include "editor/core/shape_editor_state.h"

#include <QString>

#include <vector>

// Fills TraceRadii, TraceAngles, ShelfRadii and ShelfAngles from the right eye
// of the packet file ImageImportFileName in `folder`: millimetres and degrees,
// in ascending angle order when the angles match the radii (else one angle 0);
// an outline of fewer than 4 points or a shelf of fewer than 2 becomes one
// element 0; a list the packet lacks stays as it was. False, with every list
// untouched, when the file does not exist.
bool LoadTraceFromVCAFile(ShapeEditorState &state, const QString &folder);

// Keeps every k-th point (k = (N - 1) / 600 rounded, halves to even) when
// (N - 1) / 600 is above 1, so a dense outline keeps about 600 points. The
// angle list is thinned with the radii when it has one angle per radius.
void ReducePointDensity(std::vector<double> &radii, std::vector<double> &angles);

// The setting "Language" (compared in lower case) as the image import's index:
// english 0, french 1, german 2, italian 3, portuguese 4, spanish 5, else 0.
int GetLanguageIndex();
// The numeric values of the settings "UseEvenShape" and "UseEvenShelf" (default 1).
int GetUseEvenShape();
int GetUseEvenShelf();
