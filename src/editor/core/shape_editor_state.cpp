/*
 * Keeps the editor's undo and redo history as stacks of full snapshots of the editable values,
 * each stack with a placeholder at element 0. A new change calls BackupRadius, which pushes a
 * pending point. SettleUndoPoint later keeps that point and sets the redo list aside when the
 * state has moved away from it, or drops it when the command ended with nothing changed.
 * RestoreRadius and RestoreRadiusRedo move snapshots between the two stacks, and
 * WithdrawRefusedChange pops the newest point and can give back the redo list that change set
 * aside. ShapeUnchanged and the snapshot taken by MarkOpened track whether the state still matches
 * the load.
 */
#include "editor/core/shape_editor_state.h"

#include "base/app_globals.h"
#include "editor/core/shape_editor_host.h"

#include <algorithm>
#include <utility>

// The one default element is the placeholder, so real entries start at index 1 and a size of 1
// means the list has no entries.
DrillList EmptyDrillList()
{
    return DrillList(1);
}

SegmentList EmptySegmentList()
{
    return SegmentList(1);
}

UndoList EmptyUndoList()
{
    return UndoList(1);
}

// The 1-based lists start as their placeholder; the outline lists get their single 0 from the
// member initialisers.
ShapeEditorState::ShapeEditorState()
    : CentreDrills(EmptyDrillList()), EdgeDrills(EmptyDrillList()), BoxDrills(EmptyDrillList()),
      EdgeFinishSegments(EmptySegmentList()), UndoStack(EmptyUndoList()), RedoStack(EmptyUndoList())
{
}

// Assigning a fresh object resets every member, including photos and flags, not only the values a
// snapshot holds.
void ShapeEditorState::ResetToLoadValues()
{
    *this = ShapeEditorState();
}

bool ShapeEditorState::IsTraceUnevenlySpaced() const
{
    // True when each point has its own angle: 500 radii with 500 angles is true, 500 radii with
    // one placeholder angle is false; an absent trace (one of each) is also true.
    return TraceAngles.size() == TraceRadii.size();
}

bool ShapeEditorState::IsShelfUnevenlySpaced() const
{
    return ShelfAngles.size() == ShelfRadii.size();
}

UndoSnapshot ShapeEditorState::TakeSnapshot() const
{
    UndoSnapshot s;
    s.TraceRadii = TraceRadii;
    s.ShelfRadii = ShelfRadii;
    s.TraceAngles = TraceAngles;
    s.ShelfAngles = ShelfAngles;
    s.CentreDrills = CentreDrills;
    s.EdgeDrills = EdgeDrills;
    s.BoxDrills = BoxDrills;
    s.EdgeFinishSegments = EdgeFinishSegments;
    s.SelectedDrill = SelectedDrill;
    s.SelectedSegment = SelectedSegment;
    s.OverlaySize = OverlaySize;
    s.OverlayRotation = OverlayRotation;
    s.OverlayOffsetX = OverlayOffsetX;
    s.OverlayOffsetY = OverlayOffsetY;
    s.SizeAdjustmentApplied = SizeAdjustmentApplied;
    return s;
}

void ShapeEditorState::ApplySnapshot(const UndoSnapshot &s)
{
    TraceRadii = s.TraceRadii;
    ShelfRadii = s.ShelfRadii;
    TraceAngles = s.TraceAngles;
    ShelfAngles = s.ShelfAngles;
    CentreDrills = s.CentreDrills;
    EdgeDrills = s.EdgeDrills;
    BoxDrills = s.BoxDrills;
    EdgeFinishSegments = s.EdgeFinishSegments;
    SelectedDrill = s.SelectedDrill;
    SelectedSegment = s.SelectedSegment;
    OverlaySize = s.OverlaySize;
    OverlayRotation = s.OverlayRotation;
    OverlayOffsetX = s.OverlayOffsetX;
    OverlayOffsetY = s.OverlayOffsetY;
    SizeAdjustmentApplied = s.SizeAdjustmentApplied;
}

namespace
{

// Pushes a snapshot unless the outline is absent; false when none was taken.
bool pushSnapshot(const ShapeEditorState &state, UndoList &stack)
{
    // An outline below MinTracePoints counts as absent, so no snapshot is taken and the stack size
    // is unchanged, which callers use to detect the skip.
    if (state.TraceRadii.size() < static_cast<std::size_t>(app::MinTracePoints))
        return false;
    stack.append(state.TakeSnapshot());
    return true;
}

// Removes the newest entry; the last one leaves a fresh placeholder.
void popSnapshot(UndoList &stack)
{
    // At two elements (the placeholder and one entry) the stack is rebuilt as a single
    // placeholder; a stack holding only the placeholder also stays at size 1.
    if (stack.size() > 2)
        stack.removeLast();
    else
        stack = EmptyUndoList();
}

} // namespace

void ShapeEditorState::BackupRadius()
{
    // The earlier pending point is settled first, so at most one point is pending at a time.
    SettleUndoPoint(true);
    // Saved before pushUndoPoint clears it, so SettleUndoPoint can give it back if the command
    // changes nothing.
    const bool unchanged = ShapeUnchanged;
    const qsizetype before = UndoStack.size();
    pushUndoPoint();
    // The stack grows only when a snapshot was taken; for example, with a size of 3 before, the
    // new snapshot sits at index 3, which becomes PendingUndoAt.
    if (UndoStack.size() > before) {
        PendingUndoAt = before;
        PendingShapeUnchanged = unchanged;
    } else {
        // With no snapshot nothing can stay pending, so the redo list is set aside at once against
        // the current depth.
        setRedoAside(before);
    }
}

void ShapeEditorState::setRedoAside(qsizetype undoIndex)
{
    // A size of 1 is just the placeholder, so there is nothing to set aside and any earlier
    // set-aside list is kept.
    if (RedoStack.size() <= 1)
        return;
    // The redo list is moved rather than dropped, so WithdrawRefusedChange can restore it;
    // RedoSetAsideAt records the undo index of the change that emptied it.
    RedoSetAside = std::exchange(RedoStack, EmptyUndoList());
    RedoSetAsideAt = undoIndex;
    UpdateRedoButton();
}

bool ShapeEditorState::changedSince(const UndoSnapshot &snapshot) const
{
    // A selection alone is no change.
    UndoSnapshot now = TakeSnapshot();
    // Copying the old selection into the current snapshot makes a change of selection alone
    // compare equal.
    now.SelectedDrill = snapshot.SelectedDrill;
    now.SelectedSegment = snapshot.SelectedSegment;
    return !(now == snapshot);
}

void ShapeEditorState::MarkOpened()
{
    // An undo point of the load that changed nothing goes now, not under the first change.
    SettleUndoPoint(true);
    ShapeUnchanged = true;
    // Taken after settling, so AtOpenedState compares against the state the load left.
    OpenedUndoDepth = UndoStack.size();
    OpenedState = TakeSnapshot();
}

bool ShapeEditorState::AtOpenedState() const
{
    // OpenedUndoDepth 0 means MarkOpened has not run, so this is false until it does.
    return OpenedUndoDepth > 0 && UndoStack.size() == OpenedUndoDepth && !changedSince(OpenedState);
}

void ShapeEditorState::SettleUndoPoint(bool commandEnded)
{
    // Only the newest point is pending.
    if (PendingUndoAt < 1 || PendingUndoAt != UndoStack.size() - 1) {
        // A pending index of 0, or one that is no longer the top of the stack because an undo or
        // pop moved it, is cleared without settling anything.
        PendingUndoAt = 0;
        return;
    }
    // The state differs from the point, so the change is real: the point stays and the redo list
    // is set aside against its index.
    if (changedSince(UndoStack[PendingUndoAt])) {
        setRedoAside(PendingUndoAt);
        PendingUndoAt = 0;
    } else if (commandEnded) {
        // The command ended with nothing changed: the point is dropped and the ShapeUnchanged
        // value from before it is restored.
        popSnapshot(UndoStack);
        ShapeUnchanged = ShapeUnchanged || PendingShapeUnchanged;
        PendingUndoAt = 0;
    } else {
        // The lists as they were before the point.
        Command5Enabled = UndoStack.size() > 2;
        UpdateRedoButton();
        return;
    }
    UpdateRedoButton();
    UpdateUndoButton();
}

void ShapeEditorState::pushUndoPoint()
{
    // ShapeUnchanged is cleared and Undo enabled even when no snapshot is taken.
    ShapeUnchanged = false;
    Command5Enabled = true;
    if (!pushSnapshot(*this, UndoStack))
        return;
    UpdateRedoButton();
    UpdateUndoButton();
}

void ShapeEditorState::BackupRadiusRedo()
{
    if (!pushSnapshot(*this, RedoStack))
        return;
    UpdateRedoButton();
    UpdateUndoButton();
}

void ShapeEditorState::RestoreRadius(ShapeEditorHost &host)
{
    EditorBusyGuard busy(host);
    SettleUndoPoint(true);
    // An undo ends any chance for a later withdrawal to bring back a set-aside redo list.
    RedoSetAside = EmptyUndoList();
    // n is the index of the newest entry; below 1 only the placeholder is left.
    const qsizetype n = UndoStack.size() - 1;
    if (n < 1) {
        UpdateUndoButton();
        UpdateRedoButton();
        return;
    }
    // The current state goes onto the redo stack before the snapshot overwrites it.
    BackupRadiusRedo();
    ApplySnapshot(UndoStack[n]);
    popSnapshot(UndoStack);
    // Undo never clears ShapeUnchanged; it sets it only when the undo lands on the opened state.
    ShapeUnchanged = ShapeUnchanged || AtOpenedState();
    Command5Enabled = false;
    // The point count follows the restored outline's size.
    app::TracePointCount = static_cast<int>(TraceRadii.size());
    host.RefreshShape();
    UpdateRedoButton();
    UpdateUndoButton();
}

void ShapeEditorState::WithdrawRefusedChange(ShapeEditorHost &host)
{
    EditorBusyGuard busy(host);
    // The refused change is the newest point, pending or not: it is taken back
    // even when it changed nothing.
    SettleUndoPoint(false);
    // Settling with false keeps a pending point even when nothing changed, so the refused change
    // can still be popped.
    const qsizetype n = UndoStack.size() - 1;
    if (n < 1) {
        UpdateUndoButton();
        UpdateRedoButton();
        return;
    }
    // If the withdrawn point was the pending one, the ShapeUnchanged value from before it comes
    // back.
    if (PendingUndoAt == n)
        ShapeUnchanged = ShapeUnchanged || PendingShapeUnchanged;
    PendingUndoAt = 0;
    // Copied before the pop, because popSnapshot may replace the whole stack.
    const UndoSnapshot before = UndoStack[n];
    ApplySnapshot(before);
    popSnapshot(UndoStack);
    // The change that emptied the redo list is gone when every undo point it
    // took holds the state it started from (a size step takes two).
    if (RedoSetAside.size() > 1 && RedoSetAsideAt <= n &&
        std::all_of(UndoStack.cbegin() + std::min(RedoSetAsideAt, UndoStack.size()), UndoStack.cend(),
                    [&before](const UndoSnapshot &s) { return s == before; })) {
        // For example, with the aside taken at 3 and a stack of size 5 whose entries 3 and 4 equal
        // before, this pops to size 3 and removes both points of that change.
        while (UndoStack.size() > RedoSetAsideAt && UndoStack.size() > 1)
            popSnapshot(UndoStack);
        // The set-aside list becomes the redo list again, and the aside is left as a placeholder
        // only.
        RedoStack = std::exchange(RedoSetAside, EmptyUndoList());
    }
    ShapeUnchanged = ShapeUnchanged || AtOpenedState();
    app::TracePointCount = static_cast<int>(TraceRadii.size());
    // The buttons first: the redraw shows them.
    UpdateRedoButton();
    UpdateUndoButton();
    // The redraw comes last so it shows the updated buttons.
    host.RefreshShape();
}

void ShapeEditorState::RestoreRadiusRedo(ShapeEditorHost &host)
{
    EditorBusyGuard busy(host);
    SettleUndoPoint(true);
    RedoSetAside = EmptyUndoList();
    // A redo always counts as a change, even one that returns to the opened state.
    ShapeUnchanged = false;
    const qsizetype n = RedoStack.size() - 1;
    if (n < 1) {
        UpdateRedoButton();
        return;
    }
    // pushUndoPoint is used instead of BackupRadius so the redo list being consumed is not set
    // aside.
    pushUndoPoint();
    ApplySnapshot(RedoStack[n]);
    popSnapshot(RedoStack);
    UpdateRedoButton();
    UpdateUndoButton();
    app::TracePointCount = static_cast<int>(TraceRadii.size());
    host.RefreshShape();
}

void ShapeEditorState::UpdateUndoButton()
{
    // A size above 1 means at least one entry beyond the placeholder.
    Command5Enabled = UndoStack.size() > 1;
}

void ShapeEditorState::UpdateRedoButton()
{
    Command12Enabled = RedoStack.size() > 1;
}
