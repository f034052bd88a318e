#pragma once
// Queries on the selection flags of the last selection pass. An unsized flag
// list selects nothing.

#include "editor/core/shape_editor_state.h"

bool AreTracePointsInRange(const ShapeEditorState &state);
bool AreShelfPointsInRange(const ShapeEditorState &state);
// Either of the two, the trace asked first.
bool ArePointsInRange(const ShapeEditorState &state);
