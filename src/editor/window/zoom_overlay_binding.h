#pragma once
// The zoom buttons at the lower left of the magnified view, the mouse wheel
// over it, the overview rectangle's zoom, and the overlay photo's move
// buttons on the "Overlay" tab.

#include "editor/view/zoom_steps.h"

#include <QObject>
#include <QPointF>

#include <array>

class frmShapeScannerEditor;
class QGroupBox;
class QPushButton;

class ZoomOverlayBinding : public QObject, public ZoomViewport
{
    Q_OBJECT
public:
    // Adds the buttons to the window and connects them.
    explicit ZoomOverlayBinding(frmShapeScannerEditor &window);

    std::array<QPushButton *, 3> ZoomButton{};         // "Zoom In", "Zoom Out", "Life Size"
    QGroupBox *MoveOverlayFrame = nullptr;             // "Move Image Overlay"
    std::array<QPushButton *, 4> MoveOverlayCommand{}; // up, down, left, right

    // Runs one zoom command on this view about the anchor.
    void RunZoom(ZoomCommand command, ZoomAnchor anchor);
    // The middle of the magnified view's frame: the buttons' anchor.
    ZoomAnchor FrameMiddle() const;
    // A point of the magnified picture, its widget pixels, as an anchor on the frame.
    ZoomAnchor PictureAnchor(QPointF onPicture) const;

    // ---- ZoomViewport: the mouse binding's, with held repaints that nest ----
    PictureRect MagnifiedRect() override;
    void SetMagnifiedRect(const PictureRect &rect) override;
    void RemoveAllFeatures() override;
    void ScrollBarsChanged() override;
    void ShowOverlayImage() override;
    void SuspendPictureUpdates(bool suspend) override;
    void SyncMagnifiedToOverview() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeZoomButtons();
    frmShapeScannerEditor &w;
    int m_held = 0;                // depth of held repaints
    bool m_resumeAtEnd = false;    // the picture painted before the outermost hold
};
