#pragma once
// The commands of the magnified view's context menu mnuRightClick and of the
// "Screen Calibration" menu item: each point command under the busy pointer
// with one undo point and one full redraw.

#include "editor/core/shape_editor_state.h"

class ShapeEditorHost;
struct HandleLayout;

// The menu opens: any point grab ends, the right-click position is the last
// press on the magnified view, and the items are enabled for the state.
void mnuRightClick_Click(ShapeEditorState &state, ShapeEditorHost &host);

void mnuAddTracePoints_Click(ShapeEditorState &state, ShapeEditorHost &host, const HandleLayout &layout);
// Between the nearest points for a shelf with its own angles, else at the nearest shelf end.
void mnuAddShelfPoints_Click(ShapeEditorState &state, ShapeEditorHost &host, const HandleLayout &layout);
// Deletes, then drops empty trace points and offers to join the shelf segments.
void mnuDeleteSelectedShelfPoints_Click(ShapeEditorState &state, ShapeEditorHost &host);
void mnuRemoveSelectedTracePoints_Click(ShapeEditorState &state, ShapeEditorHost &host);
void mnuRemoveSelectedShelfPoints_Click(ShapeEditorState &state, ShapeEditorHost &host);
void mnuRestoreDeletedShelfPoints_Click(ShapeEditorState &state, ShapeEditorHost &host);
void mnuDeleteDrillFeature_Click(ShapeEditorState &state, ShapeEditorHost &host);
// The calibration window, then the screen and printer factors read back from
// the settings whether it stored them or not, and a redraw.
void mnuScreenCalibration_Click(ShapeEditorHost &host);
