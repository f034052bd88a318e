#pragma once
// ShapeEditorHost: the shape editor window as the editor's logic sees it. The
// logic (editor/core, view, ops, features) changes ShapeEditorState and asks
// the host for everything else: the redraw, label captions, questions and
// messages, beeps, the busy guard, letting events run, timers, the keypad,
// settings, the record editor, and the operations of other parts of the
// editor by their procedure names.
//
// Only the services that reach their platform layer (message box, events,
// settings, pointer) have defaults. Every other hook is pure, so that a window
// without the routine does not build: declare it here, call it from the
// logic, and let frmShapeScannerEditor override it. Tests derive a recording
// fake that states what each hook does in the test.

#include "base/mouse_pointer.h"
#include "editor/core/outline_drawing.h"
#include "editor/core/shape_editor_state.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"

#include <QImage>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace records
{
class RecordEditorLink;
}
class TracePicture;

// The window's timers.
enum class EditorTimer {
    Timer1,    // the 500 ms state timer
    UndoTimer, // the 200 ms one-shot undo of a refused drill move
    BlinkTimer // the 250 ms blink of the centre-reference drill notice
};

class ShapeEditorHost
{
public:
    virtual ~ShapeEditorHost() = default;

    // ---- The record editor ----
    virtual records::RecordEditorLink &RecordEditor() = 0;

    // ---- Drawing ----
    // The one full redraw: draws outline and shelf, recomputes the measures,
    // lays out the handles and the selection flags.
    virtual void RefreshShape() = 0;
    // Clears TracePic and paints the trace, box and centre cross; then shows
    // and refreshes it and copies it to the overview TracePicSmall.
    virtual void PaintTrace(const TraceDrawing & /*drawing*/) = 0;
    // Paints the shelf over the trace picture.
    virtual void PaintShelf(const ShelfDrawing & /*drawing*/) = 0;

    // ---- Window services ----
    // The caption of LabelArray(index).
    virtual void SetLabelCaption(int /*index*/, const QString & /*caption*/) = 0;
    virtual void SetLabelVisible(int /*index*/, bool /*visible*/) = 0;
    // The fore colour of LabelArray(index), a colour number (255 red).
    virtual void SetLabelForeColour(int /*index*/, long /*colour*/) = 0;
    // The caption of the size button cmdShapeChange(index).
    virtual void SetShapeChangeCaption(int /*index*/, const QString & /*caption*/) = 0;
    // The tab SSTab2 shows: 0 "Trace Data", 1 "Magnified Shape Editing", 2 "Scanned Image".
    virtual int SSTab2Tab() = 0;
    // A message box through the prompt layer; texts are passed translated.
    virtual platform::Answer MessageBox(const QString &text, platform::Buttons buttons, const QString &title,
                                        platform::Icon icon);
    virtual void Beep() = 0;
    // Enables or disables the whole window (input). Logic uses EditorBusyGuard.
    virtual void SetWindowEnabled(bool /*enabled*/) = 0;
    // Lets pending window events run once. Never from inside a redraw or a
    // command's loop over points.
    virtual void ProcessEvents();
    virtual void SetTimerEnabled(EditorTimer /*timer*/, bool /*enabled*/) = 0;
    // Shows the on-screen keypad modally over app::KeypadExchange.
    virtual void ShowKeypad() = 0;
    // The text of the status-bar panel "Help".
    virtual void ShowStatusHelp(const QString & /*text*/) = 0;
    // The screen calibration window, modal.
    virtual void ShowScreenCalibration() = 0;
    // The screen factors changed from these to app::HBias and app::VBias: the
    // magnified picture takes its size at the new factors, and the part of it
    // in the middle of its frame stays there.
    virtual void ApplyScreenFactors(double oldHBias, double oldVBias) = 0;
    virtual QString GetSetting(const QString &key, const QString &defaultValue);
    virtual void SaveSetting(const QString &key, const QString &value);
    // Stores every value in one write: a write not made is told once, with its cause.
    virtual void SaveSettings(const platform::SettingValues &values);

    // ---- Operations of other parts of the editor ----
    // Takes the job's box-size adjustment out of the outline and the record
    // editor's fields, and redraws.
    virtual void RemoveBoxSizeAdjustment() = 0;
    // The default edge-finish segment from the frame type when the list is empty.
    virtual void CreateBevelOnStartup() = 0;
    // Drops rimless segments and sets the frame type from what remains.
    virtual void CheckBevelOnExit() = 0;
    // The "Select Area" button's click: toggles the area selection.
    virtual void cmdSelectArea_Click() = 0;
    // The "Select Area" button is on ("Unselect Area"): its tag reads 1. A
    // drawn box sets SelectionMode back to 0 while the button stays on.
    virtual bool AreaSelectionOn() = 0;
    // Shows and enables the point items of the right-click menu for the editing state.
    virtual void EnableRightClickMenuItems() = 0;
    // The colour of the trace segment (x1, y1)-(x2, y2) seen from the centre
    // (cx, cy), picture coordinates with Y downward, from the edge-finish
    // segments: bevel only 65280, groove only 16711935, both 65535, neither
    // 16711680. `edgeAndIndex` receives the first bevel and groove segment
    // containing it, "b,g" with -1 for none.
    virtual int GetBevelColorEdgeAndIndex(double cx, double cy, double x1, double y1, double x2, double y2,
                                          QString &edgeAndIndex) = 0;
    // The handles of the selected edge-finish segment on the magnified picture;
    // and hiding them (axis lines and markers) when the trace has no handles.
    virtual void DrawThisBevelHandle() = 0;
    virtual void HideBevelHandles() = 0;
    // The "Edge Finish" panel of the selected segment; the angle boxes are
    // rewritten only when `writeAngles`.
    virtual void ShowSelectedBevelFeature(bool /*writeAngles*/) = 0;
    // The readout of the point being dragged: `full` into EditPositionlbl(0)
    // and (1), `shortText` into Positionlbl centred above (x, y).
    virtual void ShowPointReadout(const QString & /*full*/, const QString & /*shortText*/, double /*x*/,
                                  double /*y*/) = 0;
    // The shelf height at (X, Y) mm from the centre, Y upward.
    virtual double MeasureShelfHeight(double X, double Y) = 0;
    // The outline changed: re-derives feature `index`'s centre and box-edge
    // records from its shape-edge record against it; a rectangle keeps its size.
    virtual void ShapeEdgeDrillDataChanged(int /*index*/, bool /*skipBoxCheck*/) = 0;

    // ---- Capture: what the edge finders ask of the window and of other parts ----
    // The standby window showing a text; an empty text closes it.
    virtual void ShowMessage(const QString & /*text*/) = 0;
    // Shows the editing panel SaveTraceFrame.
    virtual void ShowSaveTraceFrame() = 0;
    // The current tab of the main tabs (SSTab2) and of the option tabs (SSTab1).
    virtual void SetMainTab(int /*tab*/) = 0;
    virtual void SetOptionTab(int /*tab*/) = 0;
    virtual void ShowHourglass() { app::showHourglass(); }
    virtual void ShowDefaultPointer() { app::showDefaultPointer(); }
    // The capture panel: the position of the item chosen in MatrixCombo and
    // the text of ThresholdCombo (their values at load).
    virtual int MatrixIndex() const = 0;
    virtual QString ThresholdText() const = 0;
    // Lay out the point handles of the outline and of the shelf on the magnified view.
    virtual void DrawTraceHandles() = 0;
    virtual void DrawShelfHandles() = 0;
    // The pen-trace display: the picture SourceContainer (null when the window
    // has none) and the stretched scan Image1 on the "Scanned Image" tab.
    virtual TracePicture *SourceContainer() = 0;
    virtual void SetImage1Visible(bool /*visible*/) = 0;

    // ---- The window's life cycle and commands ----
    // The run changed what the controls show (EditorControls): show it.
    virtual void ShowControls() = 0;
    // Closes the window; the run has already taken its unload steps.
    virtual void UnloadWindow() = 0;
    // The record was read again as stored and the run's edits dropped: the
    // window loads afresh from it, as when it opened.
    virtual void ReloadEditor() = 0;
    // Screen pixels per millimetre of the trace picture; 0 when unknown.
    virtual double GetScreenPixelsPerMM() = 0;
    virtual void ActivateMouseWheel() = 0;
    virtual void DeactivateMouseWheel() = 0;
    virtual void ComputeScrollBarMax() = 0;
    virtual void ZoomToLifeSize() = 0;
    virtual void UpdateRemarksLabel() = 0;
    virtual void ShowNasalLabelForSide() = 0;
    // The lens-photo overlay: taken from the record, stored back, the info
    // file of an image import (sets OverlayRotation; gives the photo's pixels
    // per millimetre, none when the file gives no scale), turning the photo.
    virtual void LoadOverlayPicture() = 0;
    virtual void SaveOverlayPicture() = 0;
    virtual std::optional<double> ReadImageInfoFile(const QString & /*folder*/) = 0;
    virtual void RotateOverlayImage() = 0;
    // Repaints the overlay photo (WorkingLensPhoto) under the outline.
    virtual void ShowOverlayImage() = 0;
    // Reads the record's drill features; clears DrillFeaturesNotLoaded when it has.
    virtual void LoadDrillFeatures() = 0;
    virtual void RemoveMultipleShelves() = 0;
    virtual void ApplyBoxSizeAdjustment() = 0;
    // Moves the outline's origin to the centre of its box (outline and shelf), without undo point or redraw.
    virtual void ReCenterShapeData() = 0;
    // Recompute the selection flags of trace and shelf points for the box.
    virtual void SetRadiusPointsInRange() = 0;
    virtual void SetSRadiusPointsInRange() = 0;
    // The magnified view's background picture (the scanned image); null when none.
    virtual QImage MagnifiedBackground() const = 0;
    // Editing commands the shortcuts run: "Smooth", "Blend (Sx10)", "Undo", "Redo".
    virtual void cmdSmooth_Click() = 0;
    virtual void CmdBlend_Click() = 0;
    virtual void Command5_Click() = 0;
    virtual void Command12_Click() = 0;
    // "Save Frame and Exit" and "Save Job and Exit" as their buttons run them:
    // nothing while a capture runs.
    virtual void Command1_Click() = 0;
    virtual void Command10_Click() = 0;

    // ---- Outline transforms and shelves: what they ask of the window and of the drill features ----
    // Re-derives feature `index`'s shape-edge and box-edge records from its
    // centre record; unless skipBoxCheck, then checks the selected feature.
    virtual void CenterDrillDataChanged(int /*index*/, bool /*skipBoxCheck*/) = 0;
    // Re-anchors every drill feature to the changed outline by its preferred reference.
    virtual void AdjustDrillFeaturesToEdge() = 0;
    // The 4 mm box limit of feature `index`; false when refused (the refusal
    // has told the user and armed the one-shot undo).
    virtual bool CheckDrillInsideBox(int /*index*/) = 0;
    virtual void DrawDrillFeatures() = 0;
    // Fills the Drilling page from the selected drill feature, or hides it.
    virtual void ShowSelectedDrillFeature() = 0;
    // The refused change's undo armed on UndoTimer: pending, cancelled, and run.
    virtual bool RefusalUndoPending() = 0;
    virtual void UndoRefusedChange() = 0;
    virtual void CancelRefusalUndo() = 0;
    // Hides the first shelf handle sPointshape(0) and its line SLine(0).
    virtual void HideFirstShelfHandle() = 0;

    // ---- Editing command buttons ----
    // The value box NewValuetxt of the size buttons, and the click of size button cmdShapeChange(index).
    virtual void SetNewValueText(const QString & /*text*/) = 0;
    virtual void cmdShapeChange_Click(int /*index*/) = 0;
    // Shows the shelf import dialog modally; it fills app::ImportedShelfRadii and ImportedShelfAngles.
    virtual void ShowImportShelf() = 0;

    // A command runs under an EditorBusyGuard.
    bool Busy() const { return m_busyDepth > 0; }

    // Ends an area selection: the "Select Area" button's click while it is on.
    void SwitchAreaSelectionOff()
    {
        if (AreaSelectionOn())
            cmdSelectArea_Click();
    }

private:
    friend class EditorBusyGuard;
    int m_busyDepth = 0;
};

// Stops Timer1 while it lives and starts it again on every path out.
class Timer1Pause
{
public:
    explicit Timer1Pause(ShapeEditorHost &host) : m_host(host) { m_host.SetTimerEnabled(EditorTimer::Timer1, false); }
    ~Timer1Pause() { m_host.SetTimerEnabled(EditorTimer::Timer1, true); }
    Timer1Pause(const Timer1Pause &) = delete;
    Timer1Pause &operator=(const Timer1Pause &) = delete;

private:
    ShapeEditorHost &m_host;
};

// Disables the window and shows the hourglass while it lives; on every path
// out the default pointer comes back and the window is enabled again. Guards
// nest: only the outermost one enables the window.
class EditorBusyGuard
{
public:
    explicit EditorBusyGuard(ShapeEditorHost &host);
    ~EditorBusyGuard();
    EditorBusyGuard(const EditorBusyGuard &) = delete;
    EditorBusyGuard &operator=(const EditorBusyGuard &) = delete;

private:
    ShapeEditorHost &m_host;
    std::optional<app::BusyPointer> m_pointer;
};

// The outline as a command found it. Once the command has run, a changed
// outline is redrawn for its measures and every drill feature re-anchored to
// it by its preferred reference (AdjustDrillFeaturesToEdge); an unchanged one,
// or an outline without features, is left to the caller's redraw.
class OutlineBefore
{
public:
    explicit OutlineBefore(const ShapeEditorState &state) : m_radii(state.TraceRadii), m_angles(state.TraceAngles) {}
    OutlineBefore(std::vector<double> radii, std::vector<double> angles)
        : m_radii(std::move(radii)), m_angles(std::move(angles))
    {
    }
    bool Changed(const ShapeEditorState &state) const
    {
        return state.TraceRadii != m_radii || state.TraceAngles != m_angles;
    }
    void ReanchorDrillsIfChanged(const ShapeEditorState &state, ShapeEditorHost &host) const;

private:
    std::vector<double> m_radii;
    std::vector<double> m_angles;
};
