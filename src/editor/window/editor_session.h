#pragma once
// One run of the shape editor without its widgets: the load with its settings
// and the set-up of each mode (EDIT, NEW, SCAN, IMPORT), the keyboard
// shortcuts, save, discard and close, the remembered tabs, the phantom-points
// box and the unload. The window shows EditorControls and forwards its events
// here; everything a test checks is reachable without it.

#include "capture/image_import.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace records
{
class RecordEditorLink;
}

// What the window shows that the run sets.
struct EditorControls {
    // View options (1 ticked)
    int HideCircumferenceLinesCheck = 0;
    int HideRadiusLinesCheck = 0;
    int PhantomPointsCheck = 0;
    int HideOriginalShapeCheck = 0;
    int ShowOverlayCheck = 1;
    // "Lock Shape Point Axis", "Lock Shelf Point Axis"
    std::array<int, 2> LockAxisCheck{0, 0};
    // The capture panel's lists and box
    QStringList ResolutionCombo;
    int ResolutionIndex = -1; // -1: none chosen
    QStringList MatrixCombo;
    int MatrixIndex = -1;
    QStringList ThresholdCombo;
    int ThresholdIndex = -1;
    int FaceDownCheck = 0;
    QStringList DrillAngleCombo;
    // Commands and menus
    QString Command1Caption;
    bool Command10Visible = false;
    bool HelpMenuVisible = true;
    bool ScannerMenusVisible = true; // "Scanner Calibration" and "Scanner Size Adjustment"
    QString SelectAreaCaption;
    QString SelectAreaTag = QStringLiteral("0");
    // Panels and tabs
    bool EditingPanelVisible = true; // SaveTraceFrame
    bool CapturePanelVisible = false; // Frame2
    int SSTab1 = 0;                  // "Overview" ... "Overlay"
    int SSTab2 = 0;                  // "Trace Data", "Magnified Shape Editing", "Scanned Image"
    int SSTab3 = 0;                  // "Center", "Edge", "Box"
    std::array<bool, 8> SSTab1Visible{true, true, true, true, false, false, true, true}; // "Drilling" waits for a chosen feature
    std::array<bool, 8> SSTab1Enabled{true, true, true, true, true, false, true, true};
    bool ScannedImageTabVisible = false; // SSTab2 tab 2
    bool SelectShapeVisible = false;
};


// The settings the load reads, after their rules: "Smooth", "VBias" and
// "HBias" that are not numbers keep the previous value, other non-numbers 0.
void ReadEditorSettings(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host);

// The load: the common set-up, then the mode's. `runFolder` is the editing
// run's private folder (scanner image, import files). False when the window
// unloaded itself (an unknown mode or a failed import).
bool LoadShapeEditor(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host,
                     ImageImporter *importer, const QString &runFolder);

// Alt+key: true when it ran a command. Saving runs the buttons' commands,
// which wait while a capture runs.
bool ShapeEditorKeyUp(ShapeEditorHost &host, int key, bool altOnly);
// Alt with `key` is one of the editor's commands.
bool ShapeEditorCommandKey(int key);

// "Save Frame and Exit" (asFrame) and "Save Job and Exit"; the host unloads.
void SaveShapeAndExit(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host, bool asFrame);
// "Discard Changes and Exit": asks after a change; true when the window closes.
bool DiscardShapeAndExit(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host);
// "Close" of the capture panel: closes, the result unchanged.
void CloseShapeEditor(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host);

// The unload's steps: tabs, wheel, the scanner image file, the display boxes.
void UnloadShapeEditor(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host);

// Tab captions of the three strips and the drill-angle entries, translated.
QStringList SSTab1Captions();
QStringList SSTab2Captions();
QStringList SSTab3Captions();
void FillDrillAngleCombo(EditorControls &controls);
// Adds the seven remembered keys, in their order, to the values `values` the caller writes.
void SetLastTabPositions(const EditorControls &controls, ShapeEditorHost &host, platform::SettingValues &values);
void GetLastTabPositions(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host);

// "Select Area": switches the area selection on (box shown) or off (box
// parked and hidden, the selection flags recomputed).
void ToggleSelectArea(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host);
// The "Select Area" button is on: the number in its tag is 1.
bool AreaSelectionOn(const EditorControls &controls);
// "Smooth" (1 pass) and "Blend (Sx10)" (10 passes): an undo point, then the
// trace under "Shape" and the shelf under "Shelf", each over the whole outline
// while the box is hidden or over its selected points while it is shown.
void SmoothCommand(ShapeEditorState &state, ShapeEditorHost &host, int passes);
// "Smart Smooth": the same with one pass of the corner-keeping smoothing.
void CmdSmartSmooth_Click(ShapeEditorState &state, ShapeEditorHost &host);

// The caption of RemarksLabel: remarks, manufacturer, name and eye size of the
// record, each on its own line and as a packet carries it.
QString RemarksLabelText(const records::RecordEditorLink &record);

// The "Phantom Points" box was clicked.
void PhantomPointsCheck_Click(const ShapeEditorState &state, ShapeEditorHost &host);
