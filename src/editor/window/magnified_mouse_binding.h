#pragma once
// Connects the mouse of the magnified picture TracePicMagnified to the
// gesture machine: events mapped into the picture's calibrated units, and
// the window's scroll bars, pointer, menu and boxes as the gestures' viewport.

#include "editor/view/mouse_gestures.h"
#include "editor/view/overview_sync.h"
#include "editor/view/screen_magnifier.h"

#include "editor/view/zoom_steps.h"

#include <QImage>

class frmShapeScannerEditor;
class EditorPicture;
class QLabel;

class MagnifiedMouseBinding : public MagnifiedViewport, public OverviewViewport, public MagnifierView
{
public:
    // Installs the mouse handlers of the magnified and overview pictures and
    // the zoom menu items.
    explicit MagnifiedMouseBinding(frmShapeScannerEditor &window);

    MagnifiedMouse mouse;
    OverviewMouse overview;
    // The screen magnifier on the "Magnified" tab of SSTab1 and its image.
    EditorPicture *PictureMag = nullptr;
    QImage magnifierImage;
    // The point counts on the "Other" tab and the drill count on the "Drilling" tab.
    QLabel *TraceResolutionlbl = nullptr;
    QLabel *ShelfResolutionlbl = nullptr;
    QLabel *DrillCountlbl = nullptr;

    // The overview rectangle over the magnified view's box (the first redraw).
    void SyncOverviewToMagnified();
    // The trace and shelf point counts into their labels.
    void ShowTraceShelfResolutions();

    // ---- MagnifiedViewport ----
    int HScrollValue() override;
    int VScrollValue() override;
    int HScrollMin() override;
    int VScrollMin() override;
    int HScrollMax() override;
    int VScrollMax() override;
    void SetHScrollValue(int value) override;
    void SetVScrollValue(int value) override;
    void SetPanPointer(bool on) override;
    void OpenContextMenu() override;
    void FocusPicture() override;
    void RefreshDrillFeatures() override;
    void ShowDrillSelection() override;
    void ShowCursorPosition(double x, double y) override;
    void HidePositionLabel() override;
    void ClearEditPositionLabels() override;
    bool AxisLocked(int which) override;
    bool IsOverBevelStartHandle(double x, double y) override;
    bool IsOverBevelEndHandle(double x, double y) override;
    void DragBevelStart(double x, double y) override;
    void DragBevelEnd(double x, double y) override;
    void CombineOverlappingBevelSegments() override;
    int GetBevelIndexFromRadiusPoint(int index) override;
    void RevertIfOverMaximumSize() override;
    void LayoutChanged() override;
    void RepaintArea(const QRectF &area) override;
    void RepaintMoved(const QRectF &area) override;
    void UpdateMagnifierAtCursor() override;

    // ---- The picture's place and scroll bars, for the zoom (ZoomOverlayBinding) ----
    PictureRect MagnifiedRect();
    void SetMagnifiedRect(const PictureRect &rect);
    void ScrollBarsChanged();
    void SyncMagnifiedToOverview();

    // ---- OverviewViewport ----
    OverviewSize SmallSize() override;
    void FocusOverview() override;
    void RepositionWindow(const SelectionBox &box) override;
    void ZoomToOverviewSelection() override;
    void OverviewChanged() override;

    // ---- MagnifierView ----
    QPoint CursorScreenPos() override;
    QSize MagnifierSize() override;
    void CopyScreenArea(const QRect &source) override;
    void RepaintMagnifier() override;
    void SetMagnifierToolTip(const QString &text) override;

private:
    frmShapeScannerEditor &w;
};
