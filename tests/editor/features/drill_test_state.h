#pragma once
// Shared set-up of the drill feature tests.

#include "editor/core/shape_editor_state.h"

// An outline circle of `radius` as 360 points, with the box of its last redraw.
inline void setCircleOutline(ShapeEditorState &state, double radius)
{
    state.TraceRadii.assign(360, radius);
    state.TraceAngles = {0.0};
    state.ShapeA = 2 * radius;
    state.ShapeHalfA = {radius, radius};
    state.ShapeHalfB = {radius, radius};
    state.StoredBox = {state.ShapeHalfA, state.ShapeHalfB, state.ShapeA};
}
