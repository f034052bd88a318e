/*
 * Creates three zoom buttons floating at the lower left of the magnified view's frame, and four
 * arrow buttons that move the overlay image. It implements ZoomViewport mostly by forwarding to
 * the window's magnified-mouse binding. The buttons and the mouse wheel both reach RunZoom, which
 * passes the window state, the window and this viewport to RunZoomCommand. The anchor is given in
 * pixels divided by app::HBias and VBias. An event filter re-places the buttons whenever
 * SourceContainer is resized or shown, and SetMagnifiedRect re-raises them above the moved
 * picture. The remaining functions are frmShapeScannerEditor members that forward to the zoom,
 * overlay and drill routines.
 */
#include "editor/window/zoom_overlay_binding.h"

#include "base/app_globals.h"
#include "base/mouse_wheel.h"
#include "base/twips.h"
#include "editor/features/drill_display.h"
#include "editor/view/lens_overlay.h"
#include "editor/view/life_size_zoom.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/magnified_mouse_binding.h"
#include "platform/screen_metrics.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QPushButton *plainButton(const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    // No auto-default, so Enter in the window does not press these buttons; with no focus policy,
    // a click leaves the focus where it was.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

ZoomOverlayBinding::ZoomOverlayBinding(frmShapeScannerEditor &window) : QObject(&window), w(window)
{
    const char *zoomCaptions[] = {"Zoom In", "Zoom Out", "Life Size"};
    for (int i = 0; i < 3; ++i) {
        QPushButton *&b = ZoomButton[std::size_t(i)];
        // Parented to the frame with no layout, so placeZoomButtons positions them by hand.
        b = plainButton(QString::fromLatin1(zoomCaptions[i]), w.SourceContainer);
        connect(b, &QPushButton::clicked, this,
                [this, i] { ZoomButton_Click(i, [this](ZoomCommand c) { RunZoom(c, FrameMiddle()); }); });
    }
    w.SourceContainer->installEventFilter(this);
    placeZoomButtons();

    // The move buttons join the "Overlay" tab under the check box.
    QWidget *page = w.ShowOverlayCheck->parentWidget();
    MoveOverlayFrame = new QGroupBox(QStringLiteral("Move Image Overlay"), page);
    auto *grid = new QGridLayout(MoveOverlayFrame);
    const QChar arrows[] = {QChar(0x2191), QChar(0x2193), QChar(0x2190), QChar(0x2192)};
    // Laid out as a cross: up at the top middle, down at the bottom middle, left and right on the
    // middle row.
    const QPoint cells[] = {{1, 0}, {1, 2}, {0, 1}, {2, 1}}; // column, row
    for (int i = 0; i < 4; ++i) {
        QPushButton *&b = MoveOverlayCommand[std::size_t(i)];
        b = plainButton(QString(arrows[i]), MoveOverlayFrame);
        b->setFixedSize(36, 28);
        grid->addWidget(b, cells[i].y(), cells[i].x());
        connect(b, &QPushButton::clicked, this, [this, i] { MoveOverlayCommand_Click(w.state, w, i); });
    }
    // Stretch in the empty fourth column keeps the arrow cross packed against the left edge.
    grid->setColumnStretch(3, 1);
    if (auto *layout = qobject_cast<QVBoxLayout *>(page->layout()))
        layout->insertWidget(std::max(0, layout->count() - 1), MoveOverlayFrame);
}

void ZoomOverlayBinding::RunZoom(ZoomCommand command, ZoomAnchor anchor)
{
    RunZoomCommand(w.state, w, *this, command, anchor);
}

ZoomAnchor ZoomOverlayBinding::FrameMiddle() const
{
    // With HBias and VBias of 1, a 400 by 300 frame gives the anchor 200, 150.
    return {w.SourceContainer->width() / 2.0 / app::HBias, w.SourceContainer->height() / 2.0 / app::VBias};
}

ZoomAnchor ZoomOverlayBinding::PictureAnchor(QPointF onPicture) const
{
    // Adding the picture's offset in the frame turns a picture point into a frame point; a picture
    // at -50, -20 maps the point 100, 60 to 50, 40 before the bias.
    const QPointF onFrame = onPicture + w.TracePicMagnified->pos();
    return {onFrame.x() / app::HBias, onFrame.y() / app::VBias};
}

void ZoomOverlayBinding::placeZoomButtons()
{
    const int margin = 4;
    int x = margin;
    // Button bottoms sit 4 pixels above the frame's bottom; in a frame 300 high, a 23-pixel button
    // is placed at y 273.
    const int bottom = w.SourceContainer->height() - margin;
    for (QPushButton *b : ZoomButton) {
        // Sizes each button to its caption first, so the next x, which adds a 2-pixel gap, uses
        // the real width.
        b->adjustSize();
        b->move(x, bottom - b->height());
        // Raising keeps the button above the magnified picture, which shares the same parent
        // frame.
        b->raise();
        x += b->width() + 2;
    }
}

bool ZoomOverlayBinding::eventFilter(QObject *watched, QEvent *event)
{
    // Show is handled as well as Resize, because the frame's height may not be final until it is
    // shown.
    if (watched == w.SourceContainer && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        placeZoomButtons();
    return QObject::eventFilter(watched, event);
}

PictureRect ZoomOverlayBinding::MagnifiedRect() { return w.magnifiedMouse->MagnifiedRect(); }

void ZoomOverlayBinding::SetMagnifiedRect(const PictureRect &rect)
{
    w.magnifiedMouse->SetMagnifiedRect(rect);
    // The magnified picture may have been moved or restacked, so the buttons are raised again.
    for (QPushButton *b : ZoomButton)
        b->raise();
}

void ZoomOverlayBinding::RemoveAllFeatures() { w.RemoveAllFeatures(); }

void ZoomOverlayBinding::ScrollBarsChanged() { w.magnifiedMouse->ScrollBarsChanged(); }

void ZoomOverlayBinding::ShowOverlayImage() { w.ShowOverlayImage(); }

void ZoomOverlayBinding::SuspendPictureUpdates(bool suspend)
{
    QWidget *picture = w.TracePicMagnified;
    if (suspend) {
        // Only the outermost hold records whether painting was on and turns it off; nested holds
        // just count.
        if (m_held++ == 0) {
            m_resumeAtEnd = picture->updatesEnabled();
            picture->setUpdatesEnabled(false);
        }
        return;
    }
    // A release with no hold does nothing; after two holds, painting comes back only on the second
    // release, and only if it was on before the first.
    if (m_held > 0 && --m_held == 0 && m_resumeAtEnd)
        picture->setUpdatesEnabled(true);
}

void ZoomOverlayBinding::SyncMagnifiedToOverview() { w.magnifiedMouse->SyncMagnifiedToOverview(); }

// ---- The window's side ----

double frmShapeScannerEditor::GetScreenPixelsPerMM()
{
    return ::GetScreenPixelsPerMM(TracePic->width(), app::logicalDpiX());
}

void frmShapeScannerEditor::ZoomToLifeSize() { ::ZoomToLifeSize(state, *this, *zoomOverlay); }

void frmShapeScannerEditor::RemoveAllFeatures()
{
    ::RemoveAllFeatures(m_drillLayer);
    HideHandleFeatures(handles);
}

void frmShapeScannerEditor::ZoomToOverviewSelection()
{
    // The overview's selection rectangle, sized in the small picture's units, is the region to
    // zoom to.
    const OverviewRect &box = magnifiedMouse->overview.SelectShapeSmall;
    const QWidget *container = TracePicSmall->parentWidget();
    const platform::ScreenMetrics screen = platform::screenMetrics();
    OverviewZoomGeometry geometry;
    geometry.BoxWidth = box.Width;
    geometry.BoxHeight = box.Height;
    geometry.SmallWidth = TracePicSmall->width();
    geometry.SmallHeight = TracePicSmall->height();
    // Without a parent container, both container sizes are passed as 0 twips.
    geometry.ContainerWidthTwips = container ? container->width() * screen.twipsPerPixelX() : 0.0;
    geometry.ContainerHeightTwips = container ? container->height() * screen.twipsPerPixelY() : 0.0;
    ::ZoomToOverviewSelection(state, *this, *zoomOverlay, geometry);
}

void frmShapeScannerEditor::ActivateMouseWheel()
{
    // The wheel handler zooms about the point under the wheel, taken from WheelPosition as a
    // picture point.
    mod_Quarn_MouseWheel::ActivateWheel(TracePicMagnified, [this](long &counter) {
        TracePicMagnified_MouseWheel_Changed(counter, [this](ZoomCommand c) {
            zoomOverlay->RunZoom(c, zoomOverlay->PictureAnchor(mod_Quarn_MouseWheel::WheelPosition));
        });
    });
}

void frmShapeScannerEditor::DeactivateMouseWheel() { mod_Quarn_MouseWheel::DeactivateWheel(TracePicMagnified); }

void frmShapeScannerEditor::ShowOverlayImage()
{
    ::ShowOverlayImage(state, magnifiedLayers.Overlay, controls.ShowOverlayCheck != 0, app::EyeEditMode);
    // Repaints the magnified picture so the overlay change shows at once.
    TracePicMagnified->update();
}

void frmShapeScannerEditor::LoadOverlayPicture()
{
    // Only an Emptied result clears Image1; other results leave it unchanged.
    if (::LoadOverlayPicture(state, m_record) == OverlayLoad::Emptied)
        Image1->clear();
}

void frmShapeScannerEditor::SaveOverlayPicture()
{
    ::SaveOverlayPicture(state, *this, controls.ShowOverlayCheck != 0);
}

std::optional<double> frmShapeScannerEditor::ReadImageInfoFile(const QString &folder)
{
    double scale = 0; // stays 0 without a scale line
    const QString problem = ::ReadImageInfoFile(folder, state.OverlayRotation, scale);
    if (!problem.isEmpty())
        ShowStatusHelp(problem);
    // A problem text is shown but does not by itself decide the result; a missing info file or a
    // scale of 0 or less gives no value.
    if (!QFileInfo::exists(QDir(folder).filePath(ImageInfoFileName)) || !(scale > 0))
        return std::nullopt;
    return scale;
}

// Rotates by the angle held in state.OverlayRotation, which ReadImageInfoFile can set.
void frmShapeScannerEditor::RotateOverlayImage() { ::RotateOverlayImage(state, *this, state.OverlayRotation); }
