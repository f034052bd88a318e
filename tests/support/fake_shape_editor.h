/*
 * Stands in for the record editor and the editor window that the shape editor logic talks to,
 * keeping each value set on them in public fields a test can preset or read back. FakeRecordEditor
 * appends some of its calls to a string list it is handed but does not own. RecordingEditorHost
 * owns such a list and hands it to the FakeRecordEditor it owns, so calls across both land in one
 * log in the order they were made. Most host hooks only append their name to the log or do
 * nothing; a few run a test-given function, and lookups give fixed answers unless a test sets a
 * field.
 */
#pragma once
// Fakes of the two sides the shape editor's logic talks to: the record editor
// (its fields, measure boxes, frame type, picture) and the editor window
// (ShapeEditorHost). Both write what happens into one shared call log, so a
// test can check the order of calls across them.

#include "base/mouse_pointer.h"
#include "editor/core/shape_editor_host.h"
#include "records/record_editor_link.h"

#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>

namespace testsupport
{

class FakeRecordEditor : public records::RecordEditorLink
{
public:
    // With no log pointer nothing is recorded; the list is borrowed, so it must outlive this
    // object.
    explicit FakeRecordEditor(QStringList *log = nullptr) : m_log(log) {}

    std::array<QString, 41> fields;
    // One pair of texts per measure, the second index being the eye; callers must pass a valid
    // measure and an eye of 0 or 1, as MeasureText and SetMeasureText index both arrays directly.
    std::array<std::array<QString, 2>, records::MeasureCount> measures;
    int frameTypeIndex = records::FrameTypePlastic;
    // Counts every SetFrameTypeIndex call, even one that sets the index already held, so a test
    // can tell a click from a preset frameTypeIndex.
    int frameTypeClicks = 0;
    bool scannedImage = false;
    QImage picture;
    // Rises with each SetScannedPicture call, each of which replaces picture.
    int pictureSets = 0;
    int refreshBothCount = 0;
    QString editAction = QStringLiteral("EDIT");

    QString FieldText(int index) const override
    {
        // An index outside 0..40 reads as an empty QString, the same as a field never set.
        return index >= 0 && index < int(fields.size()) ? fields[std::size_t(index)] : QString();
    }
    void SetFieldText(int index, const QString &text) override
    {
        // Writes outside 0..40 are dropped without a trace.
        if (index >= 0 && index < int(fields.size()))
            fields[std::size_t(index)] = text;
    }
    QString MeasureText(records::Measure m, int eye) const override
    {
        return measures[std::size_t(m)][std::size_t(eye)];
    }
    void SetMeasureText(records::Measure m, int eye, const QString &text) override
    {
        measures[std::size_t(m)][std::size_t(eye)] = text;
    }
    int FrameTypeIndex() const override { return frameTypeIndex; }
    void SetFrameTypeIndex(int position) override
    {
        frameTypeIndex = position;
        ++frameTypeClicks;
        log(QStringLiteral("SetFrameTypeIndex"));
    }
    bool HasScannedImage() const override { return scannedImage; }
    void ClearScannedImage() override { scannedImage = false; }
    QImage ScannedPicture() const override { return picture; }
    void SetScannedPicture(const QImage &p) override
    {
        picture = p;
        ++pictureSets;
    }
    void RefreshBoth() override
    {
        ++refreshBothCount;
        log(QStringLiteral("RefreshBoth"));
    }
    QString EditAction() const override { return editAction; }
    void SetEditAction(const QString &action) override { editAction = action; }
    // The drill rows handed for the next save, by side, as the record model keeps them.
    std::map<QString, records::DrillRowsChange> drillChanges;
    void ChangeDrillRows(const QString &side, const QVector<VCADrillDataRow> &rows, bool keepStored) override
    {
        // Logged as side and keepStored (1 or 0) before the pending change is touched.
        log(QStringLiteral("ChangeDrillRows(%1,%2)").arg(side).arg(keepStored ? 1 : 0));
        const auto it = drillChanges.find(side);
        // With keepStored and a change already pending for the side, rows are appended and the
        // earlier flag kept; otherwise the pending change is replaced. Example: (L, r1, true) then
        // (L, r2, true) leaves {true, r1 r2}; a later (L, r3, false) leaves {false, r3}.
        if (keepStored && it != drillChanges.end())
            it->second.rows += rows;
        else
            drillChanges[side] = records::DrillRowsChange{keepStored, rows};
    }
    std::optional<records::DrillRowsChange> PendingDrillRows(const QString &side) const override
    {
        const auto it = drillChanges.find(side);
        // Gives a copy of the pending change, or nullopt when the side has none.
        return it == drillChanges.end() ? std::nullopt : std::optional(it->second);
    }
    void RestoreDrillRows(const QString &side, const std::optional<records::DrillRowsChange> &change) override
    {
        log(QStringLiteral("RestoreDrillRows(%1)").arg(side));
        // A nullopt change erases the side's entry, so handing back what PendingDrillRows gave
        // earlier restores the exact earlier state, an absent entry included.
        if (change)
            drillChanges[side] = *change;
        else
            drillChanges.erase(side);
    }
    // The answers of the job saves to come (stored when none is left).
    std::deque<records::JobSave> jobStores;
    records::JobSave StoreJob(const QString &command) override
    {
        log(QStringLiteral("StoreJob(%1)").arg(command));
        // Queued answers are used front first; once the queue is empty every save reports Stored.
        if (jobStores.empty())
            return records::JobSave::Stored;
        const records::JobSave stored = jobStores.front();
        jobStores.pop_front();
        return stored;
    }

private:
    void log(const QString &entry)
    {
        if (m_log)
            *m_log << entry;
    }
    QStringList *m_log;
};

// Records every call; the operations of other issues only log themselves
// unless a test gives them a body.
class RecordingEditorHost : public ShapeEditorHost
{
public:
    // log is declared before record, so its address is live when record is built from it; keep
    // that order. Every label starts visible until SetLabelVisible hides it.
    RecordingEditorHost() : record(&log) { labelVisible.fill(true); }

    QStringList log;
    FakeRecordEditor record;
    // Label indexes must lie in 0..99: SetLabelCaption and SetLabelVisible index these arrays
    // directly.
    std::array<QString, 100> labels;
    std::array<bool, 100> labelVisible;
    // Shape-change caption indexes must lie in 0..8.
    std::array<QString, 9> shapeChangeCaptions;
    // The tab SSTab2Tab reports; tests set it to steer tab-dependent logic.
    int tab2 = 0;
    std::vector<TraceDrawing> paintedTraces;
    std::vector<ShelfDrawing> paintedShelves;
    // The edge-finish colour lookup; none: every segment in the colour of none.
    std::function<int(double x1, double y1, double x2, double y2)> bevelColour;
    bool windowEnabled = true;
    // The busy state seen at each RefreshShape: window enabled, hourglass shown.
    std::vector<std::pair<bool, bool>> refreshStates;
    std::function<void()> onCreateBevelOnStartup;
    std::function<void()> onCheckBevelOnExit;

    records::RecordEditorLink &RecordEditor() override { return record; }
    void RefreshShape() override
    {
        // The busy state is taken before the log entry, so refreshStates[i] belongs to the i-th
        // RefreshShape in the log.
        refreshStates.emplace_back(windowEnabled, app::hourglassShown());
        log << QStringLiteral("RefreshShape");
    }
    void SetLabelCaption(int index, const QString &caption) override
    {
        labels[std::size_t(index)] = caption;
        log << QStringLiteral("SetLabelCaption(%1)").arg(index);
    }
    void SetLabelVisible(int index, bool visible) override { labelVisible[std::size_t(index)] = visible; }
    void SetShapeChangeCaption(int index, const QString &caption) override
    {
        shapeChangeCaptions[std::size_t(index)] = caption;
    }
    int SSTab2Tab() override { return tab2; }
    void PaintTrace(const TraceDrawing &drawing) override
    {
        paintedTraces.push_back(drawing);
        log << QStringLiteral("PaintTrace");
    }
    void PaintShelf(const ShelfDrawing &drawing) override
    {
        paintedShelves.push_back(drawing);
        log << QStringLiteral("PaintShelf");
    }
    int GetBevelColorEdgeAndIndex(double, double, double x1, double y1, double x2, double y2,
                                  QString &edge) override
    {
        // When a test sets bevelColour it alone decides the colour and edge is left as the caller
        // passed it.
        if (bevelColour)
            return bevelColour(x1, y1, x2, y2);
        // Without a lookup every segment gets edge "-1,-1" and the fixed colour 16711680.
        edge = QStringLiteral("-1,-1");
        return 16711680;
    }
    void DrawThisBevelHandle() override { log << QStringLiteral("DrawThisBevelHandle"); }
    void HideBevelHandles() override { log << QStringLiteral("HideBevelHandles"); }
    void ShowSelectedBevelFeature(bool) override { log << QStringLiteral("ShowSelectedBevelFeature"); }
    QString readout;
    void ShowPointReadout(const QString &full, const QString &, double, double) override
    {
        // Only the full text is kept; the short text and the position are dropped.
        readout = full;
        log << QStringLiteral("ShowPointReadout");
    }
    double shelfHeight = 0;
    // The same height is measured at every point.
    double MeasureShelfHeight(double, double) override { return shelfHeight; }
    void ReCenterShapeData() override { log << QStringLiteral("ReCenterShapeData"); }
    void Command1_Click() override { log << QStringLiteral("Command1_Click"); }
    void Command10_Click() override { log << QStringLiteral("Command10_Click"); }
    void ShapeEdgeDrillDataChanged(int index, bool skipBoxCheck) override
    {
        log << QStringLiteral("ShapeEdgeDrillDataChanged(%1,%2)").arg(index).arg(skipBoxCheck ? 1 : 0);
    }
    void SetWindowEnabled(bool enabled) override
    {
        windowEnabled = enabled;
        log << QStringLiteral("SetWindowEnabled(%1)").arg(enabled ? 1 : 0);
    }
    void ProcessEvents() override { log << QStringLiteral("ProcessEvents"); }
    void Beep() override { log << QStringLiteral("Beep"); }
    // The "Select Area" button: its click turns it over.
    bool areaSelectionOn = false;
    void cmdSelectArea_Click() override
    {
        areaSelectionOn = !areaSelectionOn;
        log << QStringLiteral("cmdSelectArea_Click");
    }
    bool AreaSelectionOn() override { return areaSelectionOn; }
    void RemoveBoxSizeAdjustment() override { log << QStringLiteral("RemoveBoxSizeAdjustment"); }
    void CreateBevelOnStartup() override
    {
        log << QStringLiteral("CreateBevelOnStartup");
        // The name is logged before the test's body runs, so anything the body logs follows it.
        if (onCreateBevelOnStartup)
            onCreateBevelOnStartup();
    }
    void CheckBevelOnExit() override
    {
        log << QStringLiteral("CheckBevelOnExit");
        if (onCheckBevelOnExit)
            onCheckBevelOnExit();
    }
    // The other hooks do nothing here: a test that needs one gives it a body.
    void SetLabelForeColour(int, long) override {}
    void SetTimerEnabled(EditorTimer, bool) override {}
    void ShowKeypad() override {}
    void ShowStatusHelp(const QString &) override {}
    void ShowScreenCalibration() override {}
    void ApplyScreenFactors(double, double) override { log << QStringLiteral("ApplyScreenFactors"); }
    void EnableRightClickMenuItems() override {}
    void ShowMessage(const QString &) override {}
    void ShowSaveTraceFrame() override {}
    void SetMainTab(int) override {}
    void SetOptionTab(int) override {}
    // Fixed answers: matrix index 0 and threshold text "20".
    int MatrixIndex() const override { return 0; }
    QString ThresholdText() const override { return QStringLiteral("20"); }
    void DrawTraceHandles() override {}
    void DrawShelfHandles() override {}
    // No source container: callers get nullptr.
    TracePicture *SourceContainer() override { return nullptr; }
    void SetImage1Visible(bool) override {}
    void ShowControls() override {}
    void UnloadWindow() override {}
    void ReloadEditor() override { log << QStringLiteral("ReloadEditor"); }
    // Reports 0.0 pixels per millimetre.
    double GetScreenPixelsPerMM() override { return 0.0; }
    void ActivateMouseWheel() override {}
    void DeactivateMouseWheel() override {}
    void ComputeScrollBarMax() override {}
    void ZoomToLifeSize() override {}
    void UpdateRemarksLabel() override {}
    void ShowNasalLabelForSide() override {}
    void LoadOverlayPicture() override {}
    void SaveOverlayPicture() override {}
    std::optional<double> ReadImageInfoFile(const QString &) override { return std::nullopt; }
    void RotateOverlayImage() override {}
    void ShowOverlayImage() override {}
    void LoadDrillFeatures() override {}
    void RemoveMultipleShelves() override {}
    void ApplyBoxSizeAdjustment() override {}
    void SetRadiusPointsInRange() override {}
    void SetSRadiusPointsInRange() override {}
    QImage MagnifiedBackground() const override { return {}; }
    void cmdSmooth_Click() override {}
    void CmdBlend_Click() override {}
    void Command5_Click() override {}
    void Command12_Click() override {}
    void CenterDrillDataChanged(int, bool) override {}
    void AdjustDrillFeaturesToEdge() override {}
    // Every drill feature is reported inside the box.
    bool CheckDrillInsideBox(int) override { return true; }
    void DrawDrillFeatures() override {}
    void ShowSelectedDrillFeature() override {}
    // No refusal undo is ever pending here, so the cancel and undo hooks below are not reached
    // through it.
    bool RefusalUndoPending() override { return false; }
    void CancelRefusalUndo() override {}
    void UndoRefusedChange() override {}
    void HideFirstShelfHandle() override {}
    void SetNewValueText(const QString &) override {}
    void cmdShapeChange_Click(int) override {}
    void ShowImportShelf() override {}
};

} // namespace testsupport
