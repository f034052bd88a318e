#include "editor/window/editor_session.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/scanner_calibration.h"
#include "db/db_connection.h"
#include "editor/core/control_states.h"
#include "editor/core/outline_handoff.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/trace_file_loading.h"
#include "editor/features/drill_features.h"
#include "editor/ops/editing_commands.h"
#include "editor/ops/point_cleanup.h"
#include "editor/ops/smoothing.h"
#include "editor/view/lens_overlay.h"
#include "records/record_editor_link.h"
#include "trace/packet_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <Qt>

#include <optional>
#include <utility>

namespace {

using modTranslate::Translate;

const QString Edit = QStringLiteral("EDIT");
const QString New = QStringLiteral("NEW");
const QString Scan = QStringLiteral("SCAN");
const QString Import = QStringLiteral("IMPORT");

// The four display boxes and their settings, in the order they are stored.
struct DisplayBox {
    const char *key;
    int EditorControls::*box;
};
constexpr DisplayBox DisplayBoxes[] = {
    {"HideCircumferenceLines", &EditorControls::HideCircumferenceLinesCheck},
    {"HideRadiusLines", &EditorControls::HideRadiusLinesCheck},
    {"PhantomPoints", &EditorControls::PhantomPointsCheck},
    {"HideOriginalShapeLines", &EditorControls::HideOriginalShapeCheck},
};

QString setting(ShapeEditorHost &host, const char *key, const char *defaultValue)
{
    return host.GetSetting(QString::fromLatin1(key), QString::fromLatin1(defaultValue));
}

// A setting read as a number; not a number reads 0.
double numberSetting(ShapeEditorHost &host, const char *key, const char *defaultValue)
{
    return numtext::leadingNumber(setting(host, key, defaultValue));
}

int checkSetting(ShapeEditorHost &host, const char *key, const char *defaultValue)
{
    return int(numtext::roundToInteger(numberSetting(host, key, defaultValue)));
}

void finishLoad(ShapeEditorState &state, ShapeEditorHost &host)
{
    state.FormLoading = false;
    host.ShowDefaultPointer();
    host.SetTimerEnabled(EditorTimer::Timer1, true);
}

void setLockBoxesFromAngles(const ShapeEditorState &state, EditorControls &controls)
{
    controls.LockAxisCheck[0] = state.IsTraceUnevenlySpaced() ? 0 : 1;
    controls.LockAxisCheck[1] = state.IsShelfUnevenlySpaced() ? 0 : 1;
}

void copyOriginals(ShapeEditorState &state)
{
    state.OriginalTraceRadii = state.TraceRadii;
    state.OriginalTraceAngles = state.TraceAngles;
    state.OriginalShelfRadii = state.ShelfRadii;
    state.OriginalShelfAngles = state.ShelfAngles;
}

// The segments are angle ranges of the job's edge, not of one outline: a new
// outline (scan, import, new shape) keeps the record's stored ones, and only a
// record without them takes the default of its frame type.
void startSegments(ShapeEditorState &state, ShapeEditorHost &host)
{
    state.SelectedSegment = 0;
    LoadBevelData(state, host);
}

void hideSelection(ShapeEditorState &state, EditorControls &controls)
{
    state.SelectShape.Visible = false;
    controls.SelectShapeVisible = false;
}

void setUpScan(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    controls.SSTab2 = 0;
    controls.EditingPanelVisible = false;
    controls.CapturePanelVisible = true;
    hideSelection(state, controls);
    state.MarkOpened();
    state.FirstRedrawPending = true;
    controls.LockAxisCheck = {1, 1};
    startSegments(state, host);
    host.ZoomToLifeSize();
    controls.ScannedImageTabVisible = true;
    host.ShowControls();
    finishLoad(state, host);
}

void setUpEdit(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    controls.CapturePanelVisible = false;
    if (host.RecordEditor().HasScannedImage())
        host.LoadOverlayPicture();
    controls.EditingPanelVisible = true;
    host.ShowControls();
    LoadTraceData(state, host);
    LoadShelfData(state, host);
    host.LoadDrillFeatures();
    LoadBevelData(state, host);
    PurgeEmptyTracePoints(state);
    host.RemoveMultipleShelves();
    app::TracePointCount = int(state.TraceRadii.size());
    host.ApplyBoxSizeAdjustment();
    // The loaded state is no undo point: Undo comes with the first change.
    host.RefreshShape();
    hideSelection(state, controls);
    state.MarkOpened();
    state.LoadedDrills = {state.CentreDrills, state.EdgeDrills, state.BoxDrills};
    state.FirstRedrawPending = true;
    setLockBoxesFromAngles(state, controls);
    host.ZoomToLifeSize();
    state.FormLoading = false;
    GetLastTabPositions(state, controls, host);
    host.ShowControls();
    host.ShowDefaultPointer();
    host.SetTimerEnabled(EditorTimer::Timer1, true);
}

void setUpNew(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    controls.SSTab2 = 0;
    controls.EditingPanelVisible = true;
    controls.CapturePanelVisible = false;
    app::TracePointCount = 400;
    state.TraceRadii.assign(400, 25.0);
    state.TraceAngles = {0.0};
    state.ShelfRadii = {0.0};
    copyOriginals(state);
    startSegments(state, host);
    host.ShowControls();
    host.RefreshShape();
    hideSelection(state, controls);
    state.MarkOpened();
    state.FirstRedrawPending = true;
    setLockBoxesFromAngles(state, controls);
    host.ZoomToLifeSize();
    host.ShowControls();
    finishLoad(state, host);
}

bool setUpImport(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host, ImageImporter *importer,
                 const QString &folder, int shapeChoice, int shelfChoice)
{
    controls.CapturePanelVisible = false;
    // Nothing of an earlier import may be taken for this one's.
    QDir dir(folder);
    for (const QString &name : {LensImageFileName, ImageInfoFileName, state.ImageImportFileName})
        dir.remove(name);

    std::vector<double> outline(400, 0.0);
    std::vector<double> shelf(400, 0.0);
    const int result = importer ? importer->ImportImage(outline, 400, shelf, 400, GetLanguageIndex(), QString(),
                                                        folder)
                                : 0;
    if (result != 1) {
        host.ShowDefaultPointer();
        return false;
    }
    for (double &r : outline)
        r /= 100;
    for (double &r : shelf)
        r /= 100;
    if (state.OverlaySize == 0)
        state.OverlaySize = numberSetting(host, "OverlaySizeAdjustment", "0");
    state.OverlayOffsetX = 0;
    state.OverlayOffsetY = 0;
    std::optional<double> photoScale; // the imported photo's pixels per millimetre
    if (!QFileInfo::exists(dir.filePath(state.ImageImportFileName))) {
        shapeChoice = 1;
        shelfChoice = 1;
    }
    controls.ShowOverlayCheck = 0;
    const QString photo = dir.filePath(LensImageFileName);
    if (QFileInfo::exists(photo)) {
        photoScale = host.ReadImageInfoFile(folder);
        QString error;
        state.OriginalLensPhoto = ReadLensPhoto(photo, error);
        state.WorkingLensPhoto = state.OriginalLensPhoto;
        QFile::remove(photo);
        controls.ShowOverlayCheck = 1;
        if (!error.isEmpty()) // the outline comes in without its photo
            host.MessageBox(error, platform::Buttons::Ok, Translate(QStringLiteral("Import Image")),
                            platform::Icon::Exclamation);
    }
    controls.EditingPanelVisible = true;
    host.ShowControls();
    LoadTraceFromVCAFile(state, folder);
    if (shapeChoice == 1) {
        state.TraceRadii = outline;
        state.TraceAngles = {0.0};
    }
    app::TracePointCount = int(state.TraceRadii.size());
    if (shelfChoice == 1) {
        // The importer's list of zeros is no shelf, as the loader reads a stored one.
        state.ShelfRadii = holdsShelf(shelf) ? shelf : std::vector<double>{0.0};
        state.ShelfAngles = {0.0};
    }
    PurgeEmptyTracePoints(state);
    host.RemoveMultipleShelves();
    setLockBoxesFromAngles(state, controls);
    host.RotateOverlayImage();
    startSegments(state, host);
    state.BackupRadius();
    if (state.ShelfRadii.size() >= 4)
        SmartSmoothShelf(state, 1, false);
    if (state.TraceRadii.size() >= 4) {
        SmartSmoothShape(state, 1, false);
        if (controls.ShowOverlayCheck == 0)
            host.ReCenterShapeData();
    }
    if (state.IsTraceUnevenlySpaced())
        ReducePointDensity(state.TraceRadii, state.TraceAngles);
    if (state.IsShelfUnevenlySpaced())
        ReducePointDensity(state.ShelfRadii, state.ShelfAngles);
    // The captured outline as it will be stored, so the measures shown are
    // those the record gets.
    RoundAsStored(state.TraceRadii, state.TraceAngles);
    RoundAsStored(state.ShelfRadii, state.ShelfAngles);
    copyOriginals(state);
    host.ProcessEvents();
    controls.SSTab2 = 0;
    host.ShowControls();
    host.RefreshShape();
    // The photo at its own scale lies under the outline traced from it, the
    // overlay's adjustment at 0 (unless the picture is too small to show the
    // whole lens so).
    if (photoScale && HasLensPhoto(state.OriginalLensPhoto)) {
        const PhotoUnderOutline fitted = PhotoAtOutlineScale(state.OriginalLensPhoto, *photoScale, state);
        state.OriginalLensPhoto = fitted.Photo;
        state.OverlaySize = fitted.OverlaySize;
        host.RotateOverlayImage();
    }
    hideSelection(state, controls);
    state.MarkOpened();
    state.FirstRedrawPending = true;
    host.ZoomToLifeSize();
    host.ShowControls();
    finishLoad(state, host);
    return true;
}

void unloadWindow(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    UnloadShapeEditor(state, controls, host);
    host.UnloadWindow();
}

} // namespace

void ReadEditorSettings(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    state.AllowShelfSegments = int(numtext::roundToInteger(numberSetting(host, "AllowShelfSegments", "1")));
    mod_Quarn_Config::ReadScaleFactors();
    for (const DisplayBox &b : DisplayBoxes)
        controls.*b.box = checkSetting(host, b.key, "0");
    app::TracePointCount = int(numtext::roundToInteger(numberSetting(host, "TraceResolution", "400")));
    if (const auto smooth = numtext::parseNumber(setting(host, "Smooth", "10")))
        state.Smooth = int(numtext::roundToInteger(*smooth));
    controls.FaceDownCheck = checkSetting(host, "FaceDown", "0");
    app::CalDiam = setting(host, "CalDiam", "58.00");
    controls.ShowOverlayCheck = checkSetting(host, "ShowOverlay", "1");
}

bool LoadShapeEditor(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host,
                     ImageImporter *importer, const QString &runFolder)
{
    records::RecordEditorLink &record = host.RecordEditor();
    host.ShowHourglass();
    FillDrillAngleCombo(controls);
    host.UpdateRemarksLabel();
    host.ShowNasalLabelForSide();
    state.DrillAdjustByPreference = true;
    state.DrillAdjustSilently = true;
    controls.SSTab1Visible[5] = false;
    controls.SSTab1Enabled[5] = false;
    state.LifeSizeScale = host.GetScreenPixelsPerMM();
    state.OriginalLensPhoto = QImage();
    state.WorkingLensPhoto = QImage();
    const int shapeChoice = GetUseEvenShape();
    const int shelfChoice = GetUseEvenShelf();
    host.SetTimerEnabled(EditorTimer::Timer1, false);
    state.FormLoading = true;
    state.ZoomStep = 0.5;
    state.ImageImportFileName = QStringLiteral("Img2Qvz.txt");
    state.UndoStack = EmptyUndoList();
    state.RedoStack = EmptyUndoList();
    state.RedoSetAside = EmptyUndoList();
    state.PendingUndoAt = 0;
    state.OpenedUndoDepth = 0;
    for (std::size_t i = 0; i < state.LoadedFrameTexts.size(); ++i)
        state.LoadedFrameTexts[i] = record.FieldText(records::exchange::FrameTexts[i]);
    state.CentreDrills = EmptyDrillList();
    state.EdgeDrills = EmptyDrillList();
    state.BoxDrills = EmptyDrillList();
    // Until a loader has read the record's drill features, the save leaves
    // the stored ones alone.
    state.DrillFeaturesNotLoaded = true;
    controls.ScannedImageTabVisible = false;
    if (app::CommandLineJobMode) {
        controls.Command1Caption = Translate(QStringLiteral("Save Frame Exit"));
        controls.Command10Visible = true;
        controls.HelpMenuVisible = false;
        controls.ScannerMenusVisible = false;
    } else {
        controls.Command1Caption = Translate(QStringLiteral("Save Exit"));
        controls.Command10Visible = false;
        controls.HelpMenuVisible = true;
        controls.ScannerMenusVisible = true;
    }
    controls.SelectAreaTag = QStringLiteral("0");
    controls.SelectAreaCaption = Translate(QStringLiteral("Select Area"));
    state.SelectionMode = 0;
    ReadEditorSettings(state, controls, host);
    state.TraceHandleColours = {0x4000, 0xC0FFC0};
    state.ShelfHandleColours = {192, 0xC0C0FF};
    host.ActivateMouseWheel();
    controls.SSTab1 = 0;
    controls.SSTab2 = 0;
    controls.SSTab3 = 0;
    state.TempImageFile = QDir(runFolder).filePath(QStringLiteral("scan.tmp"));
    state.OverviewScale = 0.9;
    state.MagnifierFactor = 2.0f;
    state.ApplyChangeCheck[0] = 1;
    state.ApplyChangeCheck[1] = 1;

    controls.ResolutionCombo = {QStringLiteral("200"), QStringLiteral("400"), QStringLiteral("512"),
                                QStringLiteral("800"), QStringLiteral("1200"), QStringLiteral("1600"),
                                QStringLiteral("2400")};
    controls.ResolutionIndex = -1;
    for (int i = 0; i < controls.ResolutionCombo.size(); ++i)
        if (numtext::leadingNumber(controls.ResolutionCombo[i]) == app::TracePointCount) {
            controls.ResolutionIndex = i;
            break;
        }
    controls.MatrixCombo.clear();
    for (int n = 1; n <= 5; ++n)
        controls.MatrixCombo << QStringLiteral("%1x%1").arg(n);
    controls.MatrixIndex = 0;
    controls.ThresholdCombo.clear();
    for (int n = 1; n <= 255; ++n)
        controls.ThresholdCombo << QString::number(n);
    controls.ThresholdIndex = 19;

    // A lens scan's nominal scale until a scanner calibration measures it: the magnified picture, sized in
    // scan pixels, then shrinks to life size and zooms as far as a calibrated one.
    state.ViewScale = capture::NominalPixelsPerMM;
    capture::ComputePixelsPerMM(state.ViewScale);
    state.BaseViewScale = state.ViewScale;
    app::CalibrationScanActive = false;
    controls.SSTab2 = 0;
    state.MagnifiedWidth = 5200;
    state.MagnifiedHeight = 5200;
    state.LensCentreX = int(numtext::roundToInteger(state.MagnifiedWidth / 2.0));
    state.LensCentreY = int(numtext::roundToInteger(state.MagnifiedHeight / 2.0));
    state.LoadedLensCentreX = state.LensCentreX;
    state.LoadedLensCentreY = state.LensCentreY;
    host.ShowControls();
    host.ProcessEvents();
    host.ComputeScrollBarMax();
    host.ProcessEvents();
    state.TraceRadii = {0.0};
    state.TraceAngles = {0.0};
    state.ShelfRadii = {0.0};
    state.ShelfAngles = {0.0};
    state.OriginalTraceAngles = {0.0};
    state.OriginalShelfAngles = {0.0};
    state.OverlaySize = 0;
    state.OverlayOffsetX = 0;
    state.OverlayOffsetY = 0;
    state.OverlayRotation = 0;
    state.OverlaySize = numtext::leadingNumber(record.FieldText(records::exchange::OverlaySizeAdjustment));
    state.OverlayOffsetX = numtext::leadingNumber(record.FieldText(records::exchange::OverlayAdjustX));
    state.OverlayOffsetY = numtext::leadingNumber(record.FieldText(records::exchange::OverlayAdjustY));

    const QString mode = record.EditAction();
    state.OutlineReplaced = mode == Scan || mode == Import || mode == New;
    if (mode == Scan) {
        setUpScan(state, controls, host);
    } else if (mode == Edit) {
        setUpEdit(state, controls, host);
    } else if (mode == New) {
        setUpNew(state, controls, host);
    } else if (mode == Import) {
        if (!setUpImport(state, controls, host, importer, runFolder, shapeChoice, shelfChoice)) {
            unloadWindow(state, controls, host);
            return false;
        }
    } else {
        host.ShowDefaultPointer();
        unloadWindow(state, controls, host);
        return false;
    }
    return true;
}

namespace
{

using HostCommand = void (ShapeEditorHost::*)();

// The command Alt with `key` runs, or none.
HostCommand altCommand(int key)
{
    static const std::pair<int, HostCommand> commands[] = {
        {Qt::Key_A, &ShapeEditorHost::cmdSelectArea_Click}, {Qt::Key_B, &ShapeEditorHost::CmdBlend_Click},
        {Qt::Key_J, &ShapeEditorHost::Command10_Click},     {Qt::Key_M, &ShapeEditorHost::cmdSmooth_Click},
        {Qt::Key_R, &ShapeEditorHost::Command12_Click},     {Qt::Key_S, &ShapeEditorHost::Command1_Click},
        {Qt::Key_U, &ShapeEditorHost::Command5_Click},
    };
    for (const auto &[letter, command] : commands)
        if (letter == key)
            return command;
    return nullptr;
}

} // namespace

bool ShapeEditorCommandKey(int key) { return altCommand(key) != nullptr; }

bool ShapeEditorKeyUp(ShapeEditorHost &host, int key, bool altOnly)
{
    const HostCommand command = altOnly ? altCommand(key) : nullptr;
    if (!command)
        return false;
    (host.*command)();
    return true;
}

void SaveShapeAndExit(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host, bool asFrame)
{
    // The overlay's settings and the unload's: settings not saved are told
    // once, at the end, or by the job's save when it could not record the job.
    const platform::SettingsToldOnce toldOnce;
    // A change the user was told is undone is undone before anything is handed.
    SettleRefusedChange(host);
    // The hand-over's reads and the job's store answer within one wait for
    // another workstation's lock.
    const mod_Quarn_DB::OneLockWait once;
    // The last command has ended: one that changed nothing leaves the shape unchanged.
    state.SettleUndoPoint(true);
    records::RecordEditorLink &record = host.RecordEditor();
    // No left eye is stored without holes while the right has some: it would
    // be drilled with the right's. The user sees them again before saving.
    if (ShowRightsFeaturesOnAnEmptyLeft(state, host)) {
        host.RefreshShape();
        host.MessageBox(Translate(QStringLiteral(
                            "The left lens is drilled with the right eye's holes, mirrored, unless it has holes of "
                            "its own. The editor shows them again; save again to keep them.")),
                        platform::Buttons::Ok, Translate(QStringLiteral("Left Lens Holes")),
                        platform::Icon::Exclamation);
        return;
    }
    // Drill rows are handed beside those handed before: a job save that
    // fails puts them back, so that the next save hands them once.
    const QString sides[] = {QStringLiteral("R"), QStringLiteral("L")};
    std::optional<records::DrillRowsChange> pendingDrills[2];
    for (int eye = 0; eye < 2; ++eye)
        pendingDrills[eye] = record.PendingDrillRows(sides[eye]);
    const QImage background = host.MagnifiedBackground();
    // A stored image no decoder reads is kept unless there is a picture to
    // replace it; with no picture on either side the stored column stays.
    if (!background.isNull() || !record.ScannedPicture().isNull())
        record.SetScannedPicture(background);
    const int outlineField = app::EyeEditMode == 1 ? records::exchange::LTraceData : records::exchange::RTraceData;
    const QString storedOutline = record.FieldText(outlineField);
    SaveOMATrace(state, host);
    // The centre is handed once the run changed the shape or moved it.
    if (!state.ShapeUnchanged || record.FieldText(outlineField) != storedOutline ||
        state.LensCentreX != state.LoadedLensCentreX || state.LensCentreY != state.LoadedLensCentreY) {
        record.SetFieldText(records::exchange::ScannedShapeCenterX, QString::number(state.LensCentreX));
        record.SetFieldText(records::exchange::ScannedShapeCenterY, QString::number(state.LensCentreY));
    }
    host.SaveOverlayPicture();
    // A job is stored before the window closes: when that fails the work
    // stays on screen, to be saved again or discarded; an edit the user
    // dropped goes from the screen too.
    if (app::CommandLineJobMode) {
        switch (record.StoreJob(asFrame ? controls.Command1Caption
                                        : Translate(QStringLiteral("Save Job and Exit")))) {
        case records::JobSave::Stored:
            break;
        case records::JobSave::Kept:
            for (int eye = 0; eye < 2; ++eye)
                record.RestoreDrillRows(sides[eye], pendingDrills[eye]);
            // The hand-over drew the outline alone: the shelf and the rest come back.
            host.RefreshShape();
            return;
        case records::JobSave::Dropped:
            // The frame as stored now: a job that came without a shape is
            // edited as stored once the stored frame holds one.
            if (record.EditAction() == New && record.FieldText(records::exchange::RTraceData).size() >= 10)
                record.SetEditAction(Edit);
            host.ReloadEditor();
            return;
        }
    }
    app::ShapeEditorResult = asFrame ? 1 : 0;
    unloadWindow(state, controls, host);
}

bool DiscardShapeAndExit(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    SettleRefusedChange(host);
    state.SettleUndoPoint(true);
    // What the "Edit Frame" dialog wrote into the record goes back as well.
    records::RecordEditorLink &record = host.RecordEditor();
    const auto &fields = records::exchange::FrameTexts;
    const auto textChanged = [&](std::size_t i) { return record.FieldText(fields[i]) != state.LoadedFrameTexts[i]; };
    bool textsChanged = false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        textsChanged = textsChanged || textChanged(i);
    if (!state.ShapeUnchanged || textsChanged) {
        const platform::Answer answer =
            host.MessageBox(Translate(QStringLiteral("Are you sure you want to discard all changes and exit?")),
                            platform::Buttons::YesNo, Translate(QStringLiteral("Discard All Changes?")),
                            platform::Icon::None);
        if (answer != platform::Answer::Yes)
            return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (textChanged(i))
            record.SetFieldText(fields[i], state.LoadedFrameTexts[i]);
    app::ShapeEditorResult = 3;
    unloadWindow(state, controls, host);
    return true;
}

void CloseShapeEditor(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    SettleRefusedChange(host);
    unloadWindow(state, controls, host);
}

void UnloadShapeEditor(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    // The tabs and the display boxes go in one write: a write not made is told once.
    platform::SettingValues values;
    SetLastTabPositions(controls, host, values);
    host.DeactivateMouseWheel();
    if (!state.TempImageFile.isEmpty())
        QFile::remove(state.TempImageFile);
    for (const DisplayBox &b : DisplayBoxes)
        values.append({QString::fromLatin1(b.key), QString::number(controls.*b.box)});
    host.SaveSettings(values);
}

namespace {
QStringList translated(std::initializer_list<const char *> captions)
{
    QStringList out;
    for (const char *c : captions)
        out << Translate(QString::fromLatin1(c));
    return out;
}
} // namespace

QStringList SSTab1Captions()
{
    // "Overlay" keeps its caption.
    return translated({"Overview", "Magnified", "Shelf", "Other", "Drilling", "Side Drilling", "Edge Finish"})
           << QStringLiteral("Overlay");
}

QStringList SSTab2Captions() { return translated({"Trace Data", "Magnified Shape Editing", "Scanned Image"}); }

QStringList SSTab3Captions() { return translated({"Center", "Edge", "Box"}); }

void FillDrillAngleCombo(EditorControls &controls)
{
    controls.DrillAngleCombo = {Translate(QStringLiteral("Normal to Front")),
                                Translate(QStringLiteral("Specify Angle"))};
}

void SetLastTabPositions(const EditorControls &controls, ShapeEditorHost &host, platform::SettingValues &values)
{
    records::RecordEditorLink &record = host.RecordEditor();
    values.append({
        {QStringLiteral("LastFrameID"), app::CurrentRecordId},
        {QStringLiteral("LastManName"), record.FieldText(records::exchange::Manufacturer)},
        {QStringLiteral("LastFrameName"), record.FieldText(records::exchange::StyleName)},
        {QStringLiteral("LastMarkedEyesize"), record.FieldText(records::exchange::EyeSize)},
        {QStringLiteral("FloatingMenuTab"), QString::number(controls.SSTab1)},
        {QStringLiteral("MagnifiedScreenTab"), QString::number(controls.SSTab2)},
        {QStringLiteral("DrillMenuTab"), QString::number(controls.SSTab3)},
    });
}

void GetLastTabPositions(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    records::RecordEditorLink &record = host.RecordEditor();
    const QString man = setting(host, "LastManName", "");
    const QString frame = setting(host, "LastFrameName", "");
    const QString eyeSize = setting(host, "LastMarkedEyesize", "");
    const QString id = setting(host, "LastFrameID", "");
    const bool remembered = (record.FieldText(records::exchange::Manufacturer) == man &&
                             record.FieldText(records::exchange::StyleName) == frame &&
                             record.FieldText(records::exchange::EyeSize) == eyeSize) ||
                            app::CurrentRecordId == id;
    // "Drilling" waits for a drill feature to be chosen and "Overlay" for a lens photo: neither shows
    // at load, nor opens as the current tab when it is hidden.
    controls.SSTab1Visible[4] = false;
    controls.SSTab1Visible[7] = OverlayTabShown(state.OriginalLensPhoto.width());
    if (!remembered) {
        controls.SSTab1 = controls.SSTab2 = controls.SSTab3 = 0;
        return;
    }
    const auto tab = [&host](const char *key) { return int(numtext::leadingNumber(setting(host, key, "0"))); };
    const int floating = tab("FloatingMenuTab");
    if (floating >= 0 && floating < 8 && controls.SSTab1Enabled[std::size_t(floating)] &&
        controls.SSTab1Visible[std::size_t(floating)])
        controls.SSTab1 = floating;
    const int main = tab("MagnifiedScreenTab");
    if (main >= 0 && main < 2 + (controls.ScannedImageTabVisible ? 1 : 0))
        controls.SSTab2 = main;
    const int drill = tab("DrillMenuTab");
    if (drill >= 0 && drill < 3)
        controls.SSTab3 = drill;

    host.RefreshShape();
    hideSelection(state, controls);
    state.SelectedDrill = 0;
    state.SelectedSegment = 0;
    controls.SelectAreaTag = QStringLiteral("0");
    controls.SelectAreaCaption = Translate(QStringLiteral("Select Area"));
    state.SelectionMode = 0;
    state.SelectionStartX = 0;
    state.SelectionStartY = 0;
    state.SelectShape = SelectionBox{0, 0, 0, 1, false};
    host.SetRadiusPointsInRange();
    host.SetSRadiusPointsInRange();
}

void ToggleSelectArea(ShapeEditorState &state, EditorControls &controls, ShapeEditorHost &host)
{
    // The number in the tag: 0 (or none) switches on, 1 off, anything else nothing.
    const double tag = numtext::leadingNumber(controls.SelectAreaTag);
    if (tag != 0 && tag != 1)
        return;
    if (tag == 1) {
        controls.SelectAreaTag = QStringLiteral("0");
        controls.SelectAreaCaption = Translate(QStringLiteral("Select Area"));
        state.SelectionMode = 0;
        state.SelectShape = SelectionBox{0, 0, 0, 1, false};
        controls.SelectShapeVisible = false;
        host.SetRadiusPointsInRange();
        host.SetSRadiusPointsInRange();
    } else {
        controls.SelectAreaTag = QStringLiteral("1");
        controls.SelectAreaCaption = Translate(QStringLiteral("Un&select Area"));
        state.SelectShape.Visible = true;
        controls.SelectShapeVisible = true;
        state.SelectionMode = 1;
    }
    host.ShowControls();
    host.ProcessEvents();
}

bool AreaSelectionOn(const EditorControls &controls)
{
    return numtext::leadingNumber(controls.SelectAreaTag) == 1;
}

namespace {

bool anySelected(const std::vector<bool> &flags)
{
    for (bool f : flags)
        if (f)
            return true;
    return false;
}

// Runs `smooth` on the trace and on the shelf with the command rules: the
// whole outline while the box is hidden, its selected points while it is shown.
template <typename Trace, typename Shelf>
void smoothingCommand(ShapeEditorState &state, ShapeEditorHost &host, Trace trace, Shelf shelf, bool undoFirst)
{
    const EditorBusyGuard busy(host);
    if (undoFirst)
        state.BackupRadius();
    const bool box = state.SelectShape.Visible;
    const OutlineBefore outline(state);
    if (state.ApplyChangeCheck[0] == 1 && (!box || anySelected(state.TracePointSelected)))
        trace(box);
    if (state.ApplyChangeCheck[1] == 1 && (!box || anySelected(state.ShelfPointSelected)))
        shelf(box);
    outline.ReanchorDrillsIfChanged(state, host);
    host.RefreshShape();
}

} // namespace

void SmoothCommand(ShapeEditorState &state, ShapeEditorHost &host, int passes)
{
    smoothingCommand(
        state, host,
        [&](bool selected) {
            bool selectedOnly = selected;
            SmoothTrace(state, host, passes, selectedOnly);
        },
        [&](bool selected) {
            bool selectedOnly = selected;
            SmoothShelf(state, passes, selectedOnly);
        },
        true);
}

void CmdSmartSmooth_Click(ShapeEditorState &state, ShapeEditorHost &host)
{
    if (state.Slider1 == 0)
        return;
    // One undo point before whichever of the two runs first: one Undo takes
    // the outline, the shelf and the holes back together.
    bool backedUp = false;
    const auto undoPointOnce = [&] {
        if (!std::exchange(backedUp, true))
            state.BackupRadius();
    };
    smoothingCommand(
        state, host,
        [&](bool selected) {
            undoPointOnce();
            SmartSmoothShape(state, 1, selected);
        },
        [&](bool selected) {
            undoPointOnce();
            SmartSmoothShelf(state, 1, selected);
        },
        false);
}

QString RemarksLabelText(const records::RecordEditorLink &record)
{
    const std::pair<const char *, int> lines[] = {{"Remarks", records::exchange::Remarks},
                                                  {"Manufacturer", records::exchange::Manufacturer},
                                                  {"Name", records::exchange::StyleName},
                                                  {"Eye", records::exchange::EyeSize}};
    // Each text as the edger gets it.
    QString text;
    for (const auto &[caption, field] : lines) {
        const QString value = record.FieldText(field);
        text += Translate(QString::fromLatin1(caption)) + QStringLiteral(": ") +
                (field == records::exchange::Remarks ? mod_Quarn_DB::PacketRemarkText(value)
                                                     : mod_Quarn_DB::PacketText(value)) +
                QLatin1Char('\n');
    }
    return text;
}

void PhantomPointsCheck_Click(const ShapeEditorState &state, ShapeEditorHost &host)
{
    if (state.FormLoading)
        return;
    host.DrawTraceHandles();
    host.DrawShelfHandles();
}
