#pragma once
// The shape editor window frmShapeScannerEditor: the editing panel with the
// trace picture, the magnified view and the tool tabs, the capture panel, the
// menus and the status bar. It owns the widgets and the editor state; the run
// (editor_session.h) and the operations work on the state through the
// ShapeEditorHost this window implements.

#include "base/config_helpers.h"
#include "base/run_folder.h"
#include "capture/capture_commands.h"
#include "editor/core/control_states.h"
#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"
#include "editor/features/drill_display.h"
#include "editor/features/drill_references.h"
#include "editor/view/editor_painting.h"
#include "editor/view/grid_outline.h"
#include "editor/view/handle_layout.h"
#include "editor/view/redraw_cycle.h"
#include "editor/window/editor_session.h"
#include "trace/trace_picture.h"
#include "widgets/disabled_window.h"

#include <QDialog>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QScrollArea;
class QScrollBar;
class QSlider;
class QStatusBar;
class QTabWidget;
class QTimer;
class TracePictureBox;
class MagnifiedMouseBinding;
class ZoomOverlayBinding;
class EdgeFinishBinding;
class ValueEntryBinding;
class DrillEntryBinding;

namespace records
{
class RecordEditorLink;
}

// A picture painted from the editor state for the exposed region only.
class EditorPicture : public QWidget
{
    Q_OBJECT
public:
    explicit EditorPicture(QWidget *parent = nullptr);
    std::function<void(QPainter &, const QRect &exposed)> paint;
    std::function<void(QMouseEvent *)> mousePress, mouseMove, mouseRelease;
    std::function<void()> focusOut;
    QImage background; // the scanned image behind the drawing, if any
    QRegion exposedRegion; // the region of the paint in progress

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// The widget keeps its room in its layout while hidden, so that what the
// editor shows and hides moves nothing around it.
void keepPlaceWhenHidden(QWidget *widget);

// A picture shown whole at the widget's size, in proportion and centred:
// the scan on "Scanned Image", whatever size the tab had when it came.
class FittedPicture : public QWidget
{
public:
    using QWidget::QWidget;
    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }
    void clear() { setImage(QImage()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QPixmap m_shown; // m_image scaled to the size it was last painted at
};

// The host's SourceContainer() under another name: the window's member of
// that name is the magnified view's scroll area.
class ShapeEditorWindowHost : public ShapeEditorHost
{
public:
    TracePicture *SourceContainer() override { return PenTracePicture(); }
    virtual TracePicture *PenTracePicture() = 0;
};

class frmShapeScannerEditor : public QDialog, public ShapeEditorWindowHost, public capture::CaptureWindow
{
    Q_OBJECT
public:
    explicit frmShapeScannerEditor(records::RecordEditorLink &record, QWidget *parent = nullptr);
    ~frmShapeScannerEditor() override;

    // Opens the editor modally on the record for the mode the record names.
    static void ShowEditor(records::RecordEditorLink &record, QWidget *parent = nullptr);
    // The image importer of IMPORT (none: the import fails and the window closes).
    static inline std::function<std::unique_ptr<ImageImporter>()> importerFactory;

    ShapeEditorState state;
    EditorControls controls;
    // The capture commands and the loaded scan TraceBitmap.
    capture::ScanCapture capture{state, *this, *this};

    // The load; false when the window unloaded itself.
    bool Form_Load();
    bool Unloaded() const { return m_unloaded; }

    // Commands.
    void Command1_Click() override;  // "Save Frame and Exit"
    void Command10_Click() override; // "Save Job and Exit"
    void Command11_Click(); // "Discard Changes and Exit"
    void cmdClose_Click();  // "Close"
    void Form_KeyUp(int key, Qt::KeyboardModifiers modifiers);

    // ---- ShapeEditorHost ----
    records::RecordEditorLink &RecordEditor() override { return m_record; }
    void RefreshShape() override;
    void PaintTrace(const TraceDrawing &drawing) override;
    void PaintShelf(const ShelfDrawing &drawing) override;
    void SetLabelVisible(int index, bool visible) override;
    int SSTab2Tab() override;
    void ShowOverlayImage() override;
    void DrawTraceHandles() override;
    void DrawShelfHandles() override;
    void SetRadiusPointsInRange() override;
    void SetSRadiusPointsInRange() override;
    void SetLabelCaption(int index, const QString &caption) override;
    void Beep() override;
    void SetWindowEnabled(bool enabled) override;
    void SetTimerEnabled(EditorTimer timer, bool enabled) override;
    void CreateBevelOnStartup() override;
    void CheckBevelOnExit() override;
    void cmdSelectArea_Click() override;
    bool AreaSelectionOn() override;
    void SetMainTab(int tab) override;
    void SetOptionTab(int tab) override;
    void ShowSaveTraceFrame() override;
    int GetBevelColorEdgeAndIndex(double cx, double cy, double x1, double y1, double x2, double y2,
                                  QString &edgeAndIndex) override;
    void ShowControls() override;
    // Shows or hides a tool tab; controls.SSTab1Visible is what each tab shows.
    void setOptionTabVisible(int tab, bool visible);
    // The "Edge Finish" tab of SSTab1.
    static constexpr int EdgeFinishTab = 6;
    void UnloadWindow() override;
    void ReloadEditor() override;
    double GetScreenPixelsPerMM() override;
    QImage MagnifiedBackground() const override;
    void cmdSmooth_Click() override;
    void CmdBlend_Click() override;
    void Command5_Click() override;
    void Command12_Click() override;
    void UpdateRemarksLabel() override;
    void LoadDrillFeatures() override;
    void DrawDrillFeatures() override;
    void ShowSelectedDrillFeature() override;
    void DrillReferenceOption_Click(int index);
    void CenterDrillDataChanged(int index, bool skipBoxCheck) override;
    void ShapeEdgeDrillDataChanged(int index, bool skipBoxCheck) override;
    void AdjustDrillFeaturesToEdge() override;
    bool CheckDrillInsideBox(int index) override;
    void SetLabelForeColour(int index, long colour) override;
    void RemoveMultipleShelves() override;
    void ReCenterShapeData() override;
    double MeasureShelfHeight(double X, double Y) override;
    void ApplyBoxSizeAdjustment() override;
    void RemoveBoxSizeAdjustment() override;
    bool RefusalUndoPending() override;
    void CancelRefusalUndo() override;
    void UndoRefusedChange() override;
    void HideFirstShelfHandle() override;
    void SetShapeChangeCaption(int index, const QString &caption) override;
    void ShowMessage(const QString &text) override;
    int MatrixIndex() const override;
    QString ThresholdText() const override;
    TracePicture *PenTracePicture() override;
    void SetImage1Visible(bool visible) override;
    // Zoom, wheel and overlay photo (zoom_overlay_binding.cpp).
    void ZoomToLifeSize() override;
    void ActivateMouseWheel() override;
    void DeactivateMouseWheel() override;
    void LoadOverlayPicture() override;
    void SaveOverlayPicture() override;
    std::optional<double> ReadImageInfoFile(const QString &folder) override;
    void RotateOverlayImage() override;
    void ZoomToOverviewSelection();
    // Hides the drill shapes, point handles and radius lines before a rescale.
    void RemoveAllFeatures();
    void ShowSelectedBevelFeature(bool PreventAngleRefresh) override;
    void ShowKeypad() override;

    // ---- capture::CaptureWindow ----
    void BringToFront() override;
    void SetCapturePanelEnabled(bool enabled) override;
    void SetSaveTraceFrameVisible(bool visible) override;
    int ScanOptionIndex() const override;
    void ShowScannedImage(const QString &file) override;
    // "Scanner Calibration"; outside SCAN mode the outline being edited stays.
    void Calibratemnu_Click();
    void SetMagnifiedPicture(const QImage &picture) override;

    // The magnified view's scrolling and readouts.
    void RepositionWindow();
    void CentreOnLens();
    void ComputeScrollBarMax() override;
    void HScroll1_Change();
    void VScroll1_Change();
    // Repaints the drill-feature shapes on the magnified picture.
    void RefreshDrillFeatures();
    void ShowCursorPosition(double x, double y);
    void ShowStatusHelp(const QString &text) override;
    void ShowScreenCalibration() override;
    void ApplyScreenFactors(double oldHBias, double oldVBias) override;
    // The handle layout and the grid with the loaded outline, as the last redraw left them.
    HandleLayout handles;
    GridLayout grid;
    // The mouse gestures and zoom commands of the magnified view.
    std::unique_ptr<MagnifiedMouseBinding> magnifiedMouse;
    // The zoom buttons, the wheel and the overlay's move buttons.
    std::unique_ptr<ZoomOverlayBinding> zoomOverlay;
    // The "Edge Finish" tab and the colour legend.
    std::unique_ptr<EdgeFinishBinding> edgeFinish;
    // The value boxes' keypad and limits, the context menu's point commands.
    std::unique_ptr<ValueEntryBinding> valueEntry;
    // The Drilling page's keypad entry.
    std::unique_ptr<DrillEntryBinding> drillEntry;
    // TracePic replays tracePicture; TracePicSmall shows a smooth copy of it
    // under overviewMarks; TracePicMagnified paints magnifiedLayers, grid and
    // handles for the exposed region.
    TracePicture tracePicture;
    MagnifiedLayers magnifiedLayers;
    OverviewMarks overviewMarks;
    void CopyOverview();
    // Per-point updates of the handle layout, repainting only what moved.
    void UpdateTraceHandle(int point, bool suppressMsg);
    void UpdateShelfHandle(int point, bool suppressMsg);
    // Repaints what changed on the magnified view since the last repaint,
    // and the picture-unit `area` whose changes the layout did not note.
    void RepaintMagnifiedChanges(const QRectF &area = {});
    MagnifiedRepaint magnifiedRepaint;
    // The "TraceBackColor" setting as the last redraw read it: the magnified
    // view paints on every mouse move and does not read the settings each time.
    long magnifiedBackColour = mod_Quarn_Config::GetTraceBackColor();
    void ShowPointReadout(const QString &full, const QString &shortText, double x, double y) override;
    void DrawThisBevelHandle() override;
    void HideBevelHandles() override;
    void RotateImage_Click(int index);

    // Outline transforms and shelves.
    void cmdShapeChange_Click(int index) override; // the size buttons 0 to 6 on NewValuetxt, 8 Re-Center
    void cmdCreateShelf_Click();
    void CmdModifyShelf_Click();

    // Widgets the other parts of the editor reach.
    QWidget *SaveTraceFrame = nullptr;
    QWidget *Frame2 = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QWidget *EdgeColorFrame = nullptr; // the edge-finish colour legend under SSTab1
    QTabWidget *SSTab2 = nullptr;
    QTabWidget *SSTab3 = nullptr;
    EditorPicture *TracePic = nullptr;
    EditorPicture *TracePicSmall = nullptr;
    EditorPicture *TracePicMagnified = nullptr;
    QWidget *SourceContainer = nullptr; // the magnified picture's frame
    QScrollBar *HScroll1 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    FittedPicture *Image1 = nullptr;
    QLabel *Positionlbl = nullptr;
    QLabel *RemarksLabel = nullptr;
    QPushButton *cmdEditManFrameEye = nullptr;
    std::array<QLabel *, 2> NasalLabel{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command10 = nullptr;
    QPushButton *Command11 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command12 = nullptr;
    QPushButton *cmdSelectArea = nullptr;
    QPushButton *cmdSmooth = nullptr;
    QPushButton *CmdBlend = nullptr;
    QPushButton *CmdSmartSmooth = nullptr;
    QPushButton *cmdClose = nullptr;
    QSlider *Slider1 = nullptr;
    QSlider *Smooth = nullptr;
    QComboBox *ResolutionCombo = nullptr;
    QComboBox *MatrixCombo = nullptr;
    QComboBox *ThresholdCombo = nullptr;
    QComboBox *DrillAngleCombo = nullptr;
    // The Drilling page: start X, start Y, end X, end Y of each reference.
    std::array<QLineEdit *, 4> DrillCentreBoxes{}; // DrillStartX, DrillStartY, DrillEndX, DrillEndY
    std::array<QLineEdit *, 4> DrillEdgeBoxes{};   // DrillEdgeStartX ...
    std::array<QLineEdit *, 4> DrillBoxBoxes{};    // DrillBoxStartX ...
    std::array<QRadioButton *, 3> DrillReferenceOption{};
    QLineEdit *DrillWidth = nullptr;
    QLineEdit *DrillDepth = nullptr;
    QLineEdit *DrillLatAngle = nullptr;
    QLineEdit *DrillVertAngle = nullptr;
    QCheckBox *DrillRectangleCheck = nullptr;
    std::array<QCheckBox *, 2> NasalCheck{};
    QCheckBox *DrillMoveSpeedCheck = nullptr;
    QLabel *DrillRotatelbl = nullptr;
    QCheckBox *FaceDownCheck = nullptr;
    std::array<QRadioButton *, 2> ScanOption{};
    QPushButton *cmdScanRightLens = nullptr;
    QPushButton *cmdScanLeftLens = nullptr;
    TracePictureBox *PenTraceBox = nullptr; // the pen-trace drawing on "Scanned Image"
    std::array<QCheckBox *, 3> ApplyChangeCheck{};
    std::array<QCheckBox *, 2> LockAxisCheck{};
    QCheckBox *HideCircumferenceLinesCheck = nullptr;
    QCheckBox *HideRadiusLinesCheck = nullptr;
    QCheckBox *PhantomPointsCheck = nullptr;
    QCheckBox *HideOriginalShapeCheck = nullptr;
    QCheckBox *ShowOverlayCheck = nullptr;
    std::array<QPushButton *, 2> RotateImage{}; // 0 counter-clockwise, 1 clockwise
    std::array<QLabel *, 2> EditPositionlbl{};
    QMenuBar *menuBarWidget = nullptr;
    QMenu *Helpmnu = nullptr;
    QMenu *Setupmnu = nullptr;
    QAction *mnuScreenCalibration = nullptr;
    QAction *Calibratemnu = nullptr;
    QAction *Offsetmnu = nullptr;
    QMenu *mnuRightClick = nullptr;
    std::map<QString, QAction *> rightClickItems; // by item name
    QStatusBar *StatusBar1 = nullptr;
    QLabel *HelpPanel = nullptr;
    QLabel *ToolPanel = nullptr;
    // "Move Lens/Shelf", "Rotate", the size buttons and the shelf controls.
    QPushButton *UpCmd = nullptr;
    QPushButton *DnCmd = nullptr;
    QPushButton *LeftCmd = nullptr;
    QPushButton *RightCmd = nullptr;
    QPushButton *ImageLeft = nullptr;
    QPushButton *ImageRight = nullptr;
    QLineEdit *NewValuetxt = nullptr;
    std::array<QPushButton *, 7> cmdShapeChange{};
    QPushButton *cmdReCenter = nullptr; // cmdShapeChange(8) "Re-Center"
    QLineEdit *ShelfWidthtxt = nullptr;
    std::array<QLineEdit *, 2> ShelfDisttxt{};
    QCheckBox *CheckOptimizeShelfAccuracy = nullptr;
    QPushButton *cmdCreateShelf = nullptr;
    QPushButton *CmdModifyShelf = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *UndoTimer = nullptr;
    QTimer *BlinkTimer = nullptr;

    // ---- The state timer, the editing buttons and the lock boxes (editing_controls.cpp) ----
    void Timer1_Timer();
    ControlInputs controlInputs() const;
    void applyControlStates(const ControlStates &states);
    void SSTab2_Click();
    void ApplyChangeCheck_Click(int index);
    void EnableRightClickMenuItems() override;
    void ShowNasalLabelForSide() override;
    void ChangeSizeCommand_Click(int index);
    void CmdChangeTraceResolution_Click(int index);
    void CmdChangeShelfResolution_Click(int index);
    void CmdImportShelf_Click();
    void cmdRemoveShelf_Click();
    void Command3_Click();
    void Command9_Click();
    void LockAxisCheck_Click(int index);
    void SetNewValueText(const QString &text) override;
    void ShowImportShelf() override;
    // Undo and Redo show the enabled state the editor state keeps.
    void showUndoButtons();
    void showLockBoxes();
    std::array<QPushButton *, 18> ChangeSizeCommand{}; // "+" and "-" beside the measures, 14 to 17 on "Overlay"
    std::array<QPushButton *, 2> CmdChangeTraceResolution{};
    std::array<QPushButton *, 2> CmdChangeShelfResolution{};
    QPushButton *CmdImportShelf = nullptr;
    QPushButton *cmdRemoveShelf = nullptr;
    QPushButton *Command3 = nullptr; // "Mirror", hidden
    QPushButton *Command9 = nullptr; // "x": hides and shows the tool tabs
    QWidget *Picture3 = nullptr;     // the right-hand panel
    QWidget *EditShelfFrame = nullptr;
    QLabel *LateralLabel = nullptr;
    QLabel *VerticalLabel = nullptr;
    QLabel *DrillWidthLabel = nullptr;
    QPushButton *DrillRotateLeft = nullptr;
    QPushButton *DrillRotateRight = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class MagnifiedMouseBinding;
    friend class EdgeFinishBinding;
    friend class ValueEntryBinding;
    void buildEditingButtons();
    void connectEditingControls();
    void buildWidgets();
    void buildDrillPanel(QWidget *page, QVBoxLayout *layout);
    // The drill step multiplier of the "10x" box; refreshes the rotation label.
    double drillStep();
    void paintDrillLayer(QPainter &p);
    void paintDrillMarks(QPainter &p, double scale, QPointF centre);
    void buildMenus();
    QWidget *buildCommandColumn();
    QWidget *buildTransformPanel(QWidget *parent);
    HandleOptions handleOptions() const;
    ScrollGeometry scrollGeometry() const;
    // The handle centres of the trace points on the magnified view.
    std::vector<ScreenPoint> traceHandleCentres() const;
    void edgeFinishCommand(const QString &type);
    void captionWithoutMnemonic(QPushButton *button, const QString &text);
    // The window at the size its shown panels ask for, within the screen's
    // work area and centred on it; the capture panel gives way when it does
    // not fit beside the editing panel.
    void fitToScreen();
    // Save Exit and Save Job wait for a capture and for the editing panel.
    bool canSave() const;
    // The load's state and the mode's set-up from the record; false when the
    // window unloaded itself.
    bool loadFromRecord();

    records::RecordEditorLink &m_record;
    app::RunFolder m_runFolder;
    std::unique_ptr<ImageImporter> m_importer;
    std::map<int, QLabel *> m_labels;
    DrillLayer m_drillLayer;
    QVector<DrillMark> m_drillMarks;
    DrillNoticeBlink m_drillBlink{[] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() + 1.0;
    }};
    QWidget *m_measurePanel = nullptr;
    bool m_unloaded = false;
    bool m_syncing = false;
    int m_tabTakingOver = -1; // the tool tab made current when it next shows
    bool m_fittedToEditing = false;  // the window has taken the editing panel's size
    // TracePicSmall's copy of the trace picture, made when it paints after a change.
    OverviewRenderer m_overview;
    QImage m_overviewImage;
    bool m_overviewStale = true;
    QSize m_frameSize; // SourceContainer's size when the scroll ranges were last computed
    // The window disabled while a command runs.
    std::optional<DisabledWindow> m_disabled;
};
