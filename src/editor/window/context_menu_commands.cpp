/*
 * Handles the magnified view's context menu and the screen calibration item. The point edits share
 * pointCommand: it holds the busy pointer, takes a radius backup, snapshots the outline, runs the
 * edit, re-anchors the drill features when the outline changed, and redraws once.
 */
#include "editor/window/context_menu_commands.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "editor/core/shape_editor_host.h"
#include "editor/features/drill_commands.h"
#include "editor/ops/point_cleanup.h"
#include "editor/ops/point_commands.h"
#include "editor/view/handle_layout.h"

namespace
{

template <typename Change> void pointCommand(ShapeEditorState &state, ShapeEditorHost &host, Change change)
{
    const EditorBusyGuard busy(host);
    state.BackupRadius();
    // Taken before the change, so ReanchorDrillsIfChanged can compare the outline after it.
    const OutlineBefore outline(state);
    change();
    outline.ReanchorDrillsIfChanged(state, host);
    host.RefreshShape();
}

} // namespace

void mnuRightClick_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    // -1 ends any trace or shelf point grab left over from the press that opened the menu.
    state.GrabbedShelfPoint = -1;
    state.GrabbedTracePoint = -1;
    state.RightClickX = state.MouseDownX;
    state.RightClickY = state.MouseDownY;
    host.EnableRightClickMenuItems();
}

void mnuAddTracePoints_Click(ShapeEditorState &state, ShapeEditorHost &host, const HandleLayout &layout)
{
    pointCommand(state, host, [&] { AddTracePoint(state, host, layout); });
}

void mnuAddShelfPoints_Click(ShapeEditorState &state, ShapeEditorHost &host, const HandleLayout &layout)
{
    // Unevenly spaced shelves insert between the nearest points and need the host; evenly spaced
    // ones use the layout alone.
    if (state.IsShelfUnevenlySpaced()) {
        pointCommand(state, host, [&] { AddShelfPointUnevenAngles(state, host, layout); });
        return;
    }
    pointCommand(state, host, [&] { AddShelfPointEvenAngles(state, layout); });
}

void mnuDeleteSelectedShelfPoints_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    pointCommand(state, host, [&] {
        DeleteSelectedShelfPoints(state);
        PurgeEmptyTracePoints(state);
        host.RemoveMultipleShelves();
    });
}

void mnuRemoveSelectedTracePoints_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    pointCommand(state, host, [&] { RemoveSelectedTracePoints(state); });
}

void mnuRemoveSelectedShelfPoints_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    pointCommand(state, host, [&] { RemoveSelectedShelfPoints(state); });
}

void mnuRestoreDeletedShelfPoints_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    pointCommand(state, host, [&] { RestoreDeletedShelfPoints(state); });
}

void mnuDeleteDrillFeature_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    // Unlike pointCommand, there is no outline snapshot and no redraw here;
    // DeleteSelectedDrillFeature gets the host.
    const EditorBusyGuard busy(host);
    state.BackupRadius();
    DeleteSelectedDrillFeature(state, host);
}

void mnuScreenCalibration_Click(ShapeEditorHost &host)
{
    // The biases from before the dialog are kept and passed to ApplyScreenFactors after
    // ReadScaleFactors has loaded the stored ones.
    const double hBias = app::HBias, vBias = app::VBias;
    host.ShowScreenCalibration();
    mod_Quarn_Config::ReadScaleFactors();
    host.ApplyScreenFactors(hBias, vBias);
    host.RefreshShape();
}
