#pragma once
// The state of one run of the shape editor (frmShapeScannerEditor): every
// member the editor's core, view, outline operations, edge features and capture
// share. One plain object, owned by the window and driven by the operations of
// editor/core, editor/view, editor/ops and editor/features; no accessors.
//
// List conventions, kept exactly:
// - Outline lists (TraceRadii, TraceAngles, ShelfRadii, ShelfAngles and the
//   Original* copies) are 0-based double arrays, element i is point i. An
//   absent list is the single element 0 (upper bound 0).
// - An outline carries its own angle per point exactly when its angle list has
//   the same upper bound as its radius list; otherwise point i of N lies at
//   i * 360 / N degrees and the angle list holds one placeholder. An absent
//   shelf (one element in each list) therefore counts as carrying its own
//   angles. A shelf radius of 0 or less is a gap.
// - An outline of fewer than app::MinTracePoints (4) points is absent.
// - Drill lists, EdgeFinishSegments and the undo and redo stacks are 1-based:
//   element 0 is an unused placeholder that is always present. Element i of
//   the three drill lists is one feature; the three have one upper bound.
// - Radii and coordinates are millimetres (Y upward), angles degrees
//   counter-clockwise from +X; positions on the magnified picture are its
//   units from its top-left corner (Y downward).
//
// Process-wide values the editor uses (TracePointCount, EyeEditMode,
// ShapeEditorResult, HBias, VBias, CalDiam, CurrentRecordId,
// CommandLineJobMode, CalibrationScanActive, ScreenPixelsPerMmX/Y,
// ImportedShelfRadii/Angles) live in base/app_globals.h.

#include "drill/drill_feature.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <array>
#include <vector>

class ShapeEditorHost;

// One edge-finish segment: an angular stretch of the outline with one finish.
struct EdgeFinishSegment {
    QString Status;          // "R" or "L": live for that eye; "D": deleted
    QString EdgeType;        // "1" bevel, "2" rimless, "3" groove, "4" custom
    double StartAngle = 0.0; // degrees
    double EndAngle = 0.0;   // degrees; the segment runs counter-clockwise from start to end
    bool operator==(const EdgeFinishSegment &) const = default;
};

using DrillList = QVector<DrillFeature>;        // 1-based, element 0 unused
using SegmentList = QVector<EdgeFinishSegment>; // 1-based, element 0 unused

// One entry of the undo or redo stack: deep copies of everything an editing
// command may change, in this order.
struct UndoSnapshot {
    std::vector<double> TraceRadii;
    std::vector<double> ShelfRadii;
    std::vector<double> TraceAngles;
    std::vector<double> ShelfAngles;
    DrillList CentreDrills;
    DrillList EdgeDrills;
    DrillList BoxDrills;
    SegmentList EdgeFinishSegments;
    int SelectedDrill = 0;
    int SelectedSegment = 0;
    double OverlaySize = 0.0;
    double OverlayRotation = 0.0;
    double OverlayOffsetX = 0.0;
    double OverlayOffsetY = 0.0;
    bool SizeAdjustmentApplied = false;
    bool operator==(const UndoSnapshot &) const = default;
};
using UndoList = QVector<UndoSnapshot>; // 1-based, element 0 a placeholder with empty lists

// The selection rectangle SelectShape on the magnified picture, in its units.
struct SelectionBox {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    bool Visible = false;
};

class ShapeEditorState
{
public:
    ShapeEditorState();

    // ---- Outline (0-based; an absent list is one element 0) ----
    std::vector<double> TraceRadii{0.0};
    std::vector<double> TraceAngles{0.0};
    std::vector<double> ShelfRadii{0.0}; // a radius of 0 or less is a gap
    std::vector<double> ShelfAngles{0.0};
    // The outline and shelf as loaded: drawn as the original outline, never edited.
    std::vector<double> OriginalTraceRadii{0.0};
    std::vector<double> OriginalTraceAngles{0.0};
    std::vector<double> OriginalShelfRadii{0.0};
    std::vector<double> OriginalShelfAngles{0.0};

    // ---- Drill features (1-based, the same upper bound in all three) ----
    DrillList CentreDrills;  // from the shape centre
    DrillList EdgeDrills;    // from the shape edge
    DrillList BoxDrills;     // from the box edge
    int SelectedDrill = 0;   // 0 none (-1 is written for none as well)
    int SelectedSegment = 0; // index into EdgeFinishSegments, 0 none

    // ---- Edge-finish segments of the eye being edited (1-based) ----
    SegmentList EdgeFinishSegments;
    int StartFrameType = 0; // the record's frame type when the segments were loaded
    // The segments as the load left them: a save that finds them so leaves
    // the record's frame type, edge codes and segment texts as stored.
    SegmentList LoadedSegments;

    // ---- Undo and redo (1-based, unbounded; the last element is the newest) ----
    UndoList UndoStack;
    UndoList RedoStack;
    // The redo list the newest change emptied, and the undo index of the
    // snapshot that change took: a refusal of that change gives it back.
    UndoList RedoSetAside;
    qsizetype RedoSetAsideAt = 0;
    // The newest undo point while the command that took it has changed
    // nothing yet: its index in UndoStack (0 none), and ShapeUnchanged before it.
    qsizetype PendingUndoAt = 0;
    bool PendingShapeUnchanged = false;
    bool Command5Enabled = false;  // the "Undo" button
    bool Command12Enabled = false; // the "Redo" button
    // Nothing has changed since the load: every undo point and every redo
    // clears it; an undo or a withdrawal that ends at the state the editor
    // opened with (MarkOpened) gives it back, and no undo clears it.
    bool ShapeUnchanged = true;
    // The depth of UndoStack at the opening (0: not opened) and the state then.
    qsizetype OpenedUndoDepth = 0;
    UndoSnapshot OpenedState;

    // ---- View ----
    double ViewScale = 0.0;       // pixels per millimetre of the magnified view
    double BaseViewScale = 0.0;   // ViewScale right after the scanner calibration was read
    double LifeSizeScale = 0.0;   // screen pixels per millimetre of TracePic
    double ZoomStep = 0.5;        // fraction one zoom step enlarges or reduces ViewScale by
    double OverviewScale = 0.9;   // overview picture size relative to TracePic
    float MagnifierFactor = 2.0f; // screen magnifier enlargement, 1 to 10
    int LensCentreX = 0;          // shape centre on the magnified picture
    int LensCentreY = 0;
    int LoadedLensCentreX = 0; // the centre as the load set it
    int LoadedLensCentreY = 0;

    // ---- Controls the operations read ----
    // "Apply Next Change to:": (0) "Shape", (1) "Shelf", (2) "Drill"; 1 checked.
    std::array<int, 3> ApplyChangeCheck{1, 1, 1};
    int Smooth = 10; // "Adjust Shape Smoothing" slider, 0 to 20: passes when none are given
    int Slider1 = 5; // "Smart Smooth" slider, 1 to 10: the corner threshold in 1/100 mm
    int MagnifiedWidth = 0; // size of the magnified picture TracePicMagnified, its units
    int MagnifiedHeight = 0;

    // ---- Selection and pointer ----
    int SelectionMode = 0; // 1 while area selection is on
    SelectionBox SelectShape;
    int SelectionStartX = 0; // anchor of the selection rectangle
    int SelectionStartY = 0;
    std::vector<bool> TracePointSelected; // per trace point: inside the selection box
    std::vector<bool> ShelfPointSelected; // per shelf point
    // Selected runs: not wrapped, first <= last; wrapped (through index 0), first
    // is the end of the run starting at 0 and last the start of the run ending at
    // N - 1; every point: first N - 1, last 0, wrapped. -1: nothing selected.
    int TraceRangeFirst = -1;
    int TraceRangeLast = -1;
    bool TraceRangeWrapped = false;
    int ShelfRangeFirst = -1;
    int ShelfRangeLast = -1;
    bool ShelfRangeWrapped = false;
    int GrabbedTracePoint = -1; // point being dragged, -1 none
    int GrabbedShelfPoint = -1;
    int MouseDownX = 0; // last mouse-down position on the magnified view
    int MouseDownY = 0;
    int RightClickX = 0; // where the context menu's add commands act
    int RightClickY = 0;
    bool DraggingBevelStart = false; // a handle of the selected segment is being dragged
    bool DraggingBevelEnd = false;

    // ---- Lens-photo overlay ----
    double OverlaySize = 0.0;     // size adjustment (OverlaySizeAdjustment)
    double OverlayRotation = 0.0; // degrees
    double OverlayOffsetX = 0.0;  // OverlayAdjustX
    double OverlayOffsetY = 0.0;  // OverlayAdjustY
    QImage OriginalLensPhoto;     // the photo as loaded
    QImage WorkingLensPhoto;      // the rotated copy that is drawn

    // ---- Measures, current after a full redraw (RefreshShape) ----
    double ShapeA = 0.0;   // box width, mm
    double ShapeB = 0.0;   // box height, mm
    double ShapeC = 0.0;   // circumference, mm
    double ShapeED = 0.0;  // effective diameter, mm
    double ShapeEDA = 0.0; // axis angle of ED, degrees
    double ShelfA = 0.0;
    double ShelfB = 0.0;
    double ShelfC = 0.0;
    std::array<double, 2> ShapeHalfA{}; // extents from the centre: (0) left, (1) right
    std::array<double, 2> ShapeHalfB{}; // (0) top, (1) bottom
    // The box of the outline as the save stores it (TraceAsStored): drill
    // features are judged and placed on it, as the record and the edger place them.
    struct OutlineBox {
        std::array<double, 2> HalfA{}, HalfB{}; // as ShapeHalfA and ShapeHalfB
        double A = 0.0;
    } StoredBox;
    std::array<double, 2> ShelfHalfA{};
    std::array<double, 2> ShelfHalfB{};
    int ShelfCount = 0;          // number of shelf segments
    double SizeAdjustment = 0.0; // box-size adjustment
    // The outline's circumference and box width before the adjustment was applied.
    double UnadjustedC = 0.0;
    double UnadjustedA = 0.0;
    // The outline carries the adjustment: set and cleared with its scaling, kept in undo snapshots.
    bool SizeAdjustmentApplied = false;
    // Outline, shelf and drill features as the record held them, before the adjustment scaled them.
    UndoSnapshot BeforeSizeAdjustment;

    // ---- Flags, colours, files ----
    bool FormLoading = true;         // while true, handlers raised by programmatic changes do nothing
    bool FirstRedrawPending = false; // until the first full redraw after a load
    int AllowShelfSegments = 1;      // 1: a shelf may consist of several segments
    bool DrillAdjustSilently = true;
    bool DrillAdjustByPreference = true;
    std::array<int, 2> TraceHandleColours{0x4000, 0xC0FFC0}; // (0) normal, (1) phantom points
    std::array<int, 2> ShelfHandleColours{0xC0, 0xC0C0FF};
    QString TempImageFile; // scanner image file of this run
    QString ImageImportFileName = QStringLiteral("Img2Qvz.txt");
    // Set until a loader has read the record's drill features (only an EDIT
    // run does): the save then leaves the stored ones alone and hands only
    // features made in this run, to be stored beside them.
    bool DrillFeaturesNotLoaded = true;
    // Left Only over a left eye without drill features of its own: the lists
    // hold the right eye's, mirrored, which the left is drilled with. A save
    // that leaves them as the packet sends them hands the left no rows, so it
    // goes on taking the right's.
    bool DrillsFromRightEye = false;
    // The run loaded the left's own features and then took the right's in
    // their place (ShowRightsFeaturesOnAnEmptyLeft): the left's rows go.
    bool LeftRowsGiveWay = false;
    // A SCAN, IMPORT or NEW run: its outline takes the place of the record's,
    // and the stored drill features keep their places on it.
    bool OutlineReplaced = false;
    // The three drill lists as the edit run's load left them (empty until then).
    std::array<DrillList, 3> LoadedDrills;
    // The record texts of the "Edit Frame" dialog as they were when the editor opened.
    std::array<QString, 5> LoadedFrameTexts;

    // Every member back to its value at load: a fresh state, nothing of an
    // earlier opening kept.
    void ResetToLoadValues();

    // ---- The angle-list rule ----
    bool IsTraceUnevenlySpaced() const;
    bool IsShelfUnevenlySpaced() const;

    // ---- Undo and redo ----
    // The load is done: the state is the one the editor opened with, and
    // ShapeUnchanged is set.
    void MarkOpened();
    // True when the state is the one the editor opened with: UndoStack as
    // deep as at the opening and every value a snapshot holds as it was then
    // (a selection aside).
    bool AtOpenedState() const;
    // An undo point of a new change: clears ShapeUnchanged and enables Undo;
    // with an outline of at least 4 points pushes a snapshot and updates both
    // buttons. The snapshot stays pending until the state differs from it:
    // then the change empties the redo list; a command that ends with nothing
    // changed leaves Undo and Redo as they were (SettleUndoPoint). Without a
    // snapshot the redo list is emptied at once.
    void BackupRadius();
    // Settles the pending undo point: a change since it empties the redo list
    // (the point stays); with nothing changed the buttons show the lists
    // without it, and once `commandEnded` it is dropped and ShapeUnchanged is
    // given back. Every undo, redo and new undo point settles the one before.
    void SettleUndoPoint(bool commandEnded);
    // The undo point of BackupRadius without touching the redo list (redo takes it).
    void pushUndoPoint();
    // Pushes the current state onto the redo stack (used by RestoreRadius).
    void BackupRadiusRedo();
    // Undo and redo, each under the host's busy guard, with one RefreshShape
    // when something was restored.
    void RestoreRadius(ShapeEditorHost &host);
    void RestoreRadiusRedo(ShapeEditorHost &host);
    // Takes back a change the editor refused: the newest snapshot comes back
    // and nothing goes onto the redo list, which is again what it was before
    // the change.
    void WithdrawRefusedChange(ShapeEditorHost &host);
    void UpdateUndoButton();
    void UpdateRedoButton();

    // A deep copy of the values an undo point saves, and back.
    UndoSnapshot TakeSnapshot() const;
    void ApplySnapshot(const UndoSnapshot &snapshot);

private:
    // Moves a non-empty redo list aside for a change whose undo point is at `undoIndex`.
    void setRedoAside(qsizetype undoIndex);
    bool changedSince(const UndoSnapshot &snapshot) const;
};

// A 1-based list reduced to its placeholder element 0.
DrillList EmptyDrillList();
SegmentList EmptySegmentList();
UndoList EmptyUndoList();
