#pragma once
// Dragging a selected range of outline points on the magnified picture: the
// grabbed index follows the pointer along the selection, and the range is
// rebuilt from the radii of the press's undo snapshot with the change fading
// to zero at both ends.

#include "editor/core/shape_editor_state.h"

#include <vector>

// The angle of the vector (x, y) in radians, -pi excluded to pi; a component
// under 1e-7 in size counts as 0, and (0, 0) gives 0.
double ATan2(double y, double x);

// The grabbed index after the pointer moved to (x, y): it walks to the
// selected neighbour whose angle the pointer passed, and across the 0/360
// seam when the pointer lies more than 180 degrees from both neighbours; at
// most 2401 steps. ShapeType 0 walks the trace, 1 the shelf; PointCount is the
// outline's last index. Changes nothing.
int MoveSelectedPoint(const ShapeEditorState &state, const std::vector<bool> &PointInRange, int PointCount,
                      int SelectedPoint, float x, float y, int ShapeType);

// Rebuilds the range FirstPoint..LastPoint (wrapped: LastPoint..N-1, 0..FirstPoint)
// of Radius from RadiusBackup: Delta at the grabbed point, fading linearly to 0
// at both ends, then 11 passes of a three-point mean holding the ends. A whole
// outline (FirstPoint N-1, LastPoint 0) becomes the open range 0..N-1, and the
// caller's range variables say so afterwards.
void DragPoints(std::vector<double> &Radius, const std::vector<double> &RadiusBackup, int &FirstPoint,
                int &LastPoint, int SelectedPoint, bool &Wrapped, double Delta);
