/*
 * Carries out the shape editor's command buttons on ShapeEditorState through ShapeEditorHost.
 * Editing commands take an undo point with BackupRadius before changing state and end with a
 * redraw through the host. Busy and Timer1 guards are held for the length of a command. Outline
 * changes are bracketed by an OutlineBefore snapshot so drills can be re-anchored. The
 * refused-change undo runs once, either from UndoTimer's tick or from SettleRefusedChange, and
 * each stops the pending timer before undoing.
 */
#include "editor/ops/editing_commands.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/point_axis_lock.h"
#include "editor/core/shape_editor_host.h"
#include "editor/ops/resize.h"
#include "editor/ops/shelf_creation.h"
#include "editor/view/trace_measures.h"
#include "import/edger/shelf_import.h"
#include "trace/value_lists.h"

using modTranslate::Translate;

SizeStep SizeStepFor(const ShapeEditorState &state, int index)
{
    // Each row pairs a measure with a step direction and the size mode its button runs. Rows come
    // in plus and minus pairs, and the last pair repeats C with the signs reversed.
    struct Row {
        const double *measure;
        double sign;
        int mode;
    };
    const Row rows[] = {
        {&state.ShapeC, 1, SizeC},          {&state.ShapeC, -1, SizeC},
        {&state.ShapeA, 1, SizeA},          {&state.ShapeA, -1, SizeA},
        {&state.ShapeHalfA[1], 1, SizeRightHalfA}, {&state.ShapeHalfA[1], -1, SizeRightHalfA},
        {&state.ShapeHalfA[0], 1, SizeLeftHalfA},  {&state.ShapeHalfA[0], -1, SizeLeftHalfA},
        {&state.ShapeB, 1, SizeB},          {&state.ShapeB, -1, SizeB},
        {&state.ShapeHalfB[0], 1, SizeUpperHalfB}, {&state.ShapeHalfB[0], -1, SizeUpperHalfB},
        {&state.ShapeHalfB[1], 1, SizeLowerHalfB}, {&state.ShapeHalfB[1], -1, SizeLowerHalfB},
        {&state.ShapeC, -1, SizeC},         {&state.ShapeC, 1, SizeC},
    };
    // Out-of-range indexes, 16 and 17 among them, give an empty value and measure -1.
    if (index < 0 || index >= int(std::size(rows)))
        return {};
    const Row &row = rows[index];
    // The measure is rounded to 2 decimals before the 0.10 step, then to 12; e.g. an A of 48.237
    // gives 48.24 + 0.10, shown as "48.34".
    return {numtext::shortest(numtext::roundTo(numtext::roundTo(*row.measure, 2) + row.sign * 0.10, 12)), row.mode};
}

void ChangeSizeCommand(ShapeEditorState &state, ShapeEditorHost &host, int index)
{
    if (index < 0 || index >= SizeStepCount)
        return;
    const EditorBusyGuard busy(host);
    const Timer1Pause paused(host);
    host.ProcessEvents();
    state.BackupRadius();
    if (index >= 16) {
        // 16 shrinks and 17 grows the overlay by OverlayStep; no size measure changes.
        state.OverlaySize += index == 16 ? -OverlayStep : OverlayStep;
        host.ShowOverlayImage();
        return;
    }
    const SizeStep step = SizeStepFor(state, index);
    host.SetNewValueText(step.value);
    host.cmdShapeChange_Click(step.measure);
}

bool ChangeResolution(ShapeEditorState &state, ShapeEditorHost &host, bool shelf, int index)
{
    // Indexed [shelf][index], with the bool selecting the shelf row.
    const char *questions[2][2] = {
        {"Click OK to increase the trace resolution by 100%, or Cancel to Abort.",
         "Click OK to decrease the trace resolution by 50%, or Cancel to Abort."},
        {"Click OK to increase the shelf resolution by 100%, or Cancel to Abort.",
         "Click OK to decrease the shelf resolution by 50%, or Cancel to Abort."}};
    if (index != 0 && index != 1)
        return false;
    const QString title = shelf ? QStringLiteral("Change Shelf Resolution") : QStringLiteral("Change Trace Resolution");
    // Cancel returns before any undo point or change.
    if (host.MessageBox(Translate(QString::fromLatin1(questions[shelf][index])), platform::Buttons::OkCancel,
                        Translate(title), platform::Icon::None) != platform::Answer::Ok)
        return false;
    const EditorBusyGuard busy(host);
    state.BackupRadius();
    // Snapshots the outline before the point count changes so drills can be re-anchored
    // afterwards.
    const OutlineBefore outline(state);
    std::vector<double> &radii = shelf ? state.ShelfRadii : state.TraceRadii;
    std::vector<double> &angles = shelf ? state.ShelfAngles : state.TraceAngles;
    mod_Quarn_NewOMAcode::ChangePointCount(radii, angles, index == 0 ? QStringLiteral("+") : QStringLiteral("-"));
    // An empty angle list becomes a single 0, the same one-entry form RemoveShelf uses.
    if (angles.empty())
        angles = {0.0};
    // The global trace point count follows the new radius count; shelf changes leave it alone.
    if (!shelf)
        app::TracePointCount = int(state.TraceRadii.size());
    // Grabbed indexes refer to the old numbering, so both are cleared.
    state.GrabbedTracePoint = -1;
    state.GrabbedShelfPoint = -1;
    host.SetRadiusPointsInRange();
    host.SetSRadiusPointsInRange();
    outline.ReanchorDrillsIfChanged(state, host);
    host.RefreshShape();
    return true;
}

void ImportShelfCommand(ShapeEditorState &state, ShapeEditorHost &host)
{
    // The undo point comes before the dialog, so it is taken whether or not a shelf is imported.
    state.BackupRadius();
    const Timer1Pause paused(host);
    host.ShowImportShelf();
    // An import with fewer than MinShelfPoints radii leaves the current shelf untouched.
    if (app::ImportedShelfRadii.size() >= shelfimport::MinShelfPoints) {
        state.ShelfRadii.assign(app::ImportedShelfRadii.cbegin(), app::ImportedShelfRadii.cend());
        state.ShelfAngles.assign(app::ImportedShelfAngles.cbegin(), app::ImportedShelfAngles.cend());
        if (state.ShelfAngles.empty())
            state.ShelfAngles = {0.0};
    }
    host.SetOptionTab(0);
    host.RefreshShape();
    host.ShowDefaultPointer();
}

void RemoveShelf(ShapeEditorState &state, ShapeEditorHost &host, ShelfControls &shelf)
{
    const EditorBusyGuard busy(host);
    const Timer1Pause paused(host);
    state.BackupRadius();
    shelf.ShelfWidthtxt = QStringLiteral("0.00");
    shelf.ShelfDisttxt = {QStringLiteral("0.00"), QStringLiteral("0.00")};
    // A single zero radius and angle is the no-shelf form.
    state.ShelfRadii = {0.0};
    state.ShelfAngles = {0.0};
    host.RefreshShape();
    host.DrawShelfHandles();
}

void MirrorCommand(ShapeEditorState &state, ShapeEditorHost &host)
{
    state.BackupRadius();
    const OutlineBefore outline(state);
    MirrorShape(state);
    MirrorShelf(state);
    outline.ReanchorDrillsIfChanged(state, host);
    DrawTraceInBackGround(state, host);
    DrawShelfInBackGround(state, host);
    host.DrawTraceHandles();
    host.DrawShelfHandles();
}

namespace
{

// What every restore is followed by: the lock boxes, a redraw, the Drilling page.
void showRestoredState(ShapeEditorState &state, ShapeEditorHost &host, std::array<int, 2> &lockBoxes)
{
    LockAxisForEvenData(state, lockBoxes);
    host.RefreshShape();
    host.ShowSelectedDrillFeature();
}

} // namespace

void UndoCommand(ShapeEditorState &state, ShapeEditorHost &host, std::array<int, 2> &lockBoxes)
{
    state.RestoreRadius(host);
    showRestoredState(state, host, lockBoxes);
    // Redo comes only with a step undone: an Undo with nothing to undo changes nothing.
    state.UpdateRedoButton();
}

void RedoCommand(ShapeEditorState &state, ShapeEditorHost &host, std::array<int, 2> &lockBoxes)
{
    state.RestoreRadiusRedo(host);
    showRestoredState(state, host, lockBoxes);
}

void RefusedChangeUndoCommand(ShapeEditorState &state, ShapeEditorHost &host, std::array<int, 2> &lockBoxes)
{
    state.WithdrawRefusedChange(host);
    showRestoredState(state, host, lockBoxes);
}

void UndoTimerTick(ShapeEditorHost &host)
{
    if (host.Busy()) {
        host.SetTimerEnabled(EditorTimer::UndoTimer, true);
        return;
    }
    host.SetTimerEnabled(EditorTimer::UndoTimer, false);
    host.UndoRefusedChange();
}

bool SettleRefusedChange(ShapeEditorHost &host)
{
    if (host.Busy() || !host.RefusalUndoPending())
        return false;
    // Cancelling first keeps the timer from undoing the same change again on a later tick.
    host.CancelRefusalUndo();
    host.UndoRefusedChange();
    return true;
}
