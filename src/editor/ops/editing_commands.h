#pragma once
// The editing command buttons of the shape editor: size and overlay steps,
// outline and shelf resolution, shelf import and removal, mirror, undo and
// redo with the lock boxes, and the one-shot undo of a refused change.

#include "editor/core/shape_editor_state.h"

#include <QString>

#include <array>

class ShapeEditorHost;
struct ShelfControls;

// Size step `index` (0 to 15): the value put into NewValuetxt and the size
// button it runs. 16 and 17 step the overlay instead (measure -1).
struct SizeStep {
    QString value;
    int measure = -1;
};
SizeStep SizeStepFor(const ShapeEditorState &state, int index);
inline constexpr int SizeStepCount = 18;
inline constexpr double OverlayStep = 0.002;

// ChangeSizeCommand(index): window disabled and Timer1 stopped while it runs,
// an undo point, then the size button with the step's value, or the overlay
// size changed and repainted.
void ChangeSizeCommand(ShapeEditorState &state, ShapeEditorHost &host, int index);

// CmdChangeTraceResolution (shelf false) and CmdChangeShelfResolution:
// index 0 doubles, 1 halves the points after an OK. False when cancelled.
bool ChangeResolution(ShapeEditorState &state, ShapeEditorHost &host, bool shelf, int index);

// CmdImportShelf: an undo point, the dialog, then a shelf of five or more
// imported radii replaces the current one; the "Overview" tab and a redraw.
void ImportShelfCommand(ShapeEditorState &state, ShapeEditorHost &host);

// "Remove Shelf": an undo point, the shelf boxes "0.00" and no shelf.
void RemoveShelf(ShapeEditorState &state, ShapeEditorHost &host, ShelfControls &shelf);

// The hidden "Mirror": outline and shelf mirrored left to right.
void MirrorCommand(ShapeEditorState &state, ShapeEditorHost &host);

// "Undo" and "Redo": the restore, the lock boxes of evenly spaced lists set,
// a redraw and the Drilling page of the selected feature as restored (hidden
// when none is); Undo also enables Redo.
void UndoCommand(ShapeEditorState &state, ShapeEditorHost &host, std::array<int, 2> &lockBoxes);
void RedoCommand(ShapeEditorState &state, ShapeEditorHost &host, std::array<int, 2> &lockBoxes);
// The undo of a refused change: as Undo, but the refused state goes nowhere
// and the redo list is again what it was before the change.
void RefusedChangeUndoCommand(ShapeEditorState &state, ShapeEditorHost &host, std::array<int, 2> &lockBoxes);

// A tick of UndoTimer: while a command runs the undo waits (the timer is armed
// again); otherwise the timer stops and the refused change is undone once.
void UndoTimerTick(ShapeEditorHost &host);
// The refused change's undo, when one waits on UndoTimer and no command runs,
// done now: every command and the save, discard and close of the window
// settle it first. True when it was done.
bool SettleRefusedChange(ShapeEditorHost &host);
