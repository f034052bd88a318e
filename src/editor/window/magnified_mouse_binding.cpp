/*
 * Adapts the editor window's Qt widgets to the gesture machines. Mouse events on the magnified
 * picture reach the MagnifiedMouse converted to picture units, and events on the overview picture
 * reach the OverviewMouse in raw pixels. Both machines call back through this object's viewport
 * methods to read and set the window's scroll bars, pointer, labels and repaints, all sharing
 * w.state. The constructor also adds count labels to tab pages, builds the screen magnifier on the
 * "Magnified" tab and routes the zoom menu items to the zoom overlay.
 */
#include "editor/window/magnified_mouse_binding.h"

#include "base/app_globals.h"
#include "editor/features/edge_finish_segments.h"
#include "editor/features/edge_finish_editing.h"
#include "editor/view/selection.h"
#include "editor/ops/resize.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/zoom_overlay_binding.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace
{

// Any button other than left, right or middle, such as a side button, becomes None.
MouseButton buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::None;
    }
}

// Builds a bitmask by OR-ing MouseButton values, so it relies on those values being distinct bits;
// left and right held together give Left | Right.
int buttonsOf(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? int(MouseButton::Left) : 0) | (b & Qt::RightButton ? int(MouseButton::Right) : 0) |
           (b & Qt::MiddleButton ? int(MouseButton::Middle) : 0);
}

// Event positions are screen pixels; the picture's units are HBias pixels
// across and VBias down.
double unitsX(const QMouseEvent *e) { return e->position().x() / std::max(app::HBias, 0.01); }
// The 0.01 floor keeps a zero bias from dividing by zero; with VBias 1.5, a y of 150 pixels gives
// 100 units.
double unitsY(const QMouseEvent *e) { return e->position().y() / std::max(app::VBias, 0.01); }

} // namespace

// Members are built in declaration order and w is declared last, so mouse and overview must take
// the window parameter; w is not yet bound when they are constructed.
MagnifiedMouseBinding::MagnifiedMouseBinding(frmShapeScannerEditor &window)
    : mouse(window.state, window, *this, window.handles), overview(window.state, *this), w(window)
{
    auto *pic = w.TracePicMagnified;
    pic->setMouseTracking(true);
    pic->mousePress = [this](QMouseEvent *e) {
        // Options are re-read on each press, so a gesture uses the handle options that hold when
        // it starts.
        mouse.Options = w.handleOptions();
        mouse.Press(buttonOf(e->button()), unitsX(e), unitsY(e));
    };
    pic->mouseMove = [this](QMouseEvent *e) { mouse.Move(buttonsOf(e->buttons()), unitsX(e), unitsY(e)); };
    pic->mouseRelease = [this](QMouseEvent *e) { mouse.Release(buttonOf(e->button()), unitsX(e), unitsY(e)); };
    pic->focusOut = [this] { mouse.LostFocus(); };
    // Losing focus on either the trace picture or the magnified picture ends the magnified
    // gesture.
    w.TracePic->focusOut = [this] { mouse.LostFocus(); };

    // The overview works in its own pixels.
    auto *small = w.TracePicSmall;
    small->setMouseTracking(true);
    // ClickFocus lets a click give the overview focus, which is what later allows its focusOut
    // handler to fire.
    small->setFocusPolicy(Qt::ClickFocus);
    small->mousePress = [this](QMouseEvent *e) {
        // Unlike the magnified picture, the overview gets plain widget pixels and an int button.
        overview.Press(int(buttonOf(e->button())), e->position().x(), e->position().y());
    };
    small->mouseMove = [this](QMouseEvent *e) {
        overview.Move(buttonsOf(e->buttons()), e->position().x(), e->position().y());
    };
    small->mouseRelease = [this](QMouseEvent *e) {
        overview.Release(int(buttonOf(e->button())), e->position().x(), e->position().y());
    };
    small->focusOut = [this] { overview.LostFocus(); };

    // The point counts above the "Other" tab's stretch; the drill count heads the "Drilling" tab.
    if (QWidget *page = w.SSTab1->widget(3); page && page->layout()) {
        // The cast assumes the page's layout is a box layout. Inserting at count - 1 puts each
        // label just above the last item, the stretch. With 5 items, the trace label goes in at 4,
        // then the shelf label at 5, below it. The max with 0 keeps the index valid in an empty
        // layout.
        auto *layout = static_cast<QBoxLayout *>(page->layout());
        TraceResolutionlbl = new QLabel(page);
        ShelfResolutionlbl = new QLabel(page);
        layout->insertWidget(std::max(layout->count() - 1, 0), TraceResolutionlbl);
        layout->insertWidget(std::max(layout->count() - 1, 0), ShelfResolutionlbl);
    }
    if (QWidget *page = w.SSTab1->widget(4); page && page->layout()) {
        DrillCountlbl = new QLabel(page);
        // Index 0 puts the drill count above everything else on the page.
        static_cast<QBoxLayout *>(page->layout())->insertWidget(0, DrillCountlbl);
    }
    // The counts are refreshed on every tab switch, so they are current whenever the "Other" tab
    // is shown.
    QObject::connect(w.SSTab1, &QTabWidget::currentChanged, &w, [this] { ShowTraceShelfResolutions(); });

    // The magnifier fills the "Magnified" tab.
    if (QWidget *page = w.SSTab1->widget(1)) {
        auto *layout = new QVBoxLayout(page);
        PictureMag = new EditorPicture(page);
        PictureMag->setObjectName(QStringLiteral("PictureMag"));
        PictureMag->setMinimumSize(160, 160);
        PictureMag->setToolTip(QStringLiteral("Left click to increase magnification or Right click to decrease"));
        layout->addWidget(PictureMag);
        // The image is stretched over the whole widget; the white fill shows through while
        // magnifierImage is still null.
        PictureMag->paint = [this](QPainter &p, const QRect &) {
            p.fillRect(PictureMag->rect(), Qt::white);
            p.drawImage(PictureMag->rect(), magnifierImage);
        };
        PictureMag->mousePress = [this](QMouseEvent *e) {
            // Only the button is passed on, because the magnification step does not depend on
            // where the click lands.
            PictureMagMouseDown(w.state, *this, buttonOf(e->button()));
        };
    }

    // The items are looked up by object name, and names missing from rightClickItems are skipped.
    const std::pair<const char *, ZoomCommand> zooms[] = {
        {"mnuZoomIn", ZoomCommand::In},
        {"mnuZoomInMultiple", ZoomCommand::InMultiple},
        {"mnuZoomOut", ZoomCommand::Out},
        {"mnuZoomOutMultiple", ZoomCommand::OutMultiple},
        {"mnuZoomLifeSize", ZoomCommand::LifeSize},
    };
    for (const auto &[name, command] : zooms) {
        const auto it = w.rightClickItems.find(QString::fromLatin1(name));
        if (it == w.rightClickItems.end())
            continue;
        QObject::connect(it->second, &QAction::triggered, &w,
                         [this, c = command] {
                             // About the point the menu was opened on.
                             const PictureRect picture = MagnifiedRect();
                             // The centre is the menu's press point moved into picture units. With
                             // HScroll1 at 300 and HBias 1.5, Left is -200, so a MouseDownX of 250
                             // gives a centre x of 50.
                             w.zoomOverlay->RunZoom(
                                 c, {picture.Left + w.state.MouseDownX, picture.Top + w.state.MouseDownY});
                         });
    }
}

QPoint MagnifiedMouseBinding::CursorScreenPos() { return QCursor::pos(); }
// Scroll values are frame pixels, not picture units; MagnifiedRect and SetMagnifiedRect do the
// conversion.
int MagnifiedMouseBinding::HScrollValue() { return w.HScroll1->value(); }
int MagnifiedMouseBinding::VScrollValue() { return w.VScroll1->value(); }
int MagnifiedMouseBinding::HScrollMin() { return w.HScroll1->minimum(); }
int MagnifiedMouseBinding::VScrollMin() { return w.VScroll1->minimum(); }
int MagnifiedMouseBinding::HScrollMax() { return w.HScroll1->maximum(); }
int MagnifiedMouseBinding::VScrollMax() { return w.VScroll1->maximum(); }
void MagnifiedMouseBinding::SetHScrollValue(int value) { w.HScroll1->setValue(value); }
void MagnifiedMouseBinding::SetVScrollValue(int value) { w.VScroll1->setValue(value); }

void MagnifiedMouseBinding::SetPanPointer(bool on)
{
    // The move pointer shows only while panning; unsetCursor returns the picture to its inherited
    // cursor.
    if (on)
        w.TracePicMagnified->setCursor(Qt::SizeAllCursor);
    else
        w.TracePicMagnified->unsetCursor();
}

void MagnifiedMouseBinding::OpenContextMenu()
{
    // Opening the menu takes the right-click position (mnuRightClick_Click).
    w.mnuRightClick->popup(QCursor::pos());
}

void MagnifiedMouseBinding::FocusPicture() { w.TracePicMagnified->setFocus(); }
void MagnifiedMouseBinding::RefreshDrillFeatures() { w.RefreshDrillFeatures(); }
void MagnifiedMouseBinding::ShowDrillSelection()
{
    w.DrawDrillFeatures();
    w.ShowSelectedDrillFeature();
    // The count label changes only when a drill is selected (index 1 or more); otherwise it keeps
    // its previous text.
    if (DrillCountlbl && w.state.SelectedDrill >= 1)
        DrillCountlbl->setText(DrillCountCaption(w.state));
}
void MagnifiedMouseBinding::ShowCursorPosition(double x, double y) { w.ShowCursorPosition(x, y); }
void MagnifiedMouseBinding::HidePositionLabel() { w.Positionlbl->hide(); }
void MagnifiedMouseBinding::ClearEditPositionLabels()
{
    for (QLabel *label : w.EditPositionlbl)
        if (label)
            label->clear();
}
bool MagnifiedMouseBinding::AxisLocked(int which)
{
    QCheckBox *box = w.LockAxisCheck[std::size_t(which)];
    // A missing check box counts as unlocked.
    return box && box->isChecked();
}
bool MagnifiedMouseBinding::IsOverBevelStartHandle(double x, double y)
{
    // The hit tests and drags use the magnified view's own segment handles.
    SegmentHandles &h = w.magnifiedLayers.Segment;
    return ::IsOverBevelStartHandle(w.state, h, x, y);
}
bool MagnifiedMouseBinding::IsOverBevelEndHandle(double x, double y)
{
    SegmentHandles &h = w.magnifiedLayers.Segment;
    return ::IsOverBevelEndHandle(w.state, h, x, y);
}
void MagnifiedMouseBinding::DragBevelStart(double x, double y)
{
    SegmentHandles &h = w.magnifiedLayers.Segment;
    ::DragBevelStart(w.state, w, h, x, y);
}
void MagnifiedMouseBinding::DragBevelEnd(double x, double y)
{
    SegmentHandles &h = w.magnifiedLayers.Segment;
    ::DragBevelEnd(w.state, w, h, x, y);
}
void MagnifiedMouseBinding::CombineOverlappingBevelSegments() { ::CombineOverlappingBevelSegments(w.state); }
int MagnifiedMouseBinding::GetBevelIndexFromRadiusPoint(int index)
{
    return ::GetBevelIndexFromRadiusPoint(w.state, index);
}
void MagnifiedMouseBinding::RevertIfOverMaximumSize() { ::RevertIfOverMaximumSize(w.state, w); }
void MagnifiedMouseBinding::LayoutChanged() { w.RepaintMagnifiedChanges(); }
// The repaint tracks every element the gesture changed, the area included.
void MagnifiedMouseBinding::RepaintArea(const QRectF &) { w.RepaintMagnifiedChanges(); }
void MagnifiedMouseBinding::RepaintMoved(const QRectF &area)
{
    // The moved area is passed along, so the repaint also covers where the element came from.
    w.RepaintMagnifiedChanges(area);
}

// With HScroll1 at 300, VScroll1 at 150 and both biases 1.5, the result is Left -200 and Top -100.
// Width and height are already stored in picture units.
PictureRect MagnifiedMouseBinding::MagnifiedRect()
{
    // The picture lies at (-HScroll1, -VScroll1) in its frame; frame pixels to picture units.
    return {-w.HScroll1->value() / app::HBias, -w.VScroll1->value() / app::VBias, double(w.state.MagnifiedWidth),
            double(w.state.MagnifiedHeight)};
}

// Reverses MagnifiedRect. The new maxima are computed before the values are set, because
// QScrollBar::setValue clamps to the current range. A Left of -200 with HBias 1.5 becomes a scroll
// value of 300.
void MagnifiedMouseBinding::SetMagnifiedRect(const PictureRect &rect)
{
    w.state.MagnifiedWidth = int(std::lround(rect.Width));
    w.state.MagnifiedHeight = int(std::lround(rect.Height));
    w.TracePicMagnified->setFixedSize(int(std::lround(rect.Width * app::HBias)),
                                      int(std::lround(rect.Height * app::VBias)));
    w.ComputeScrollBarMax();
    w.HScroll1->setValue(int(std::lround(-rect.Left * app::HBias)));
    w.VScroll1->setValue(int(std::lround(-rect.Top * app::VBias)));
}

void MagnifiedMouseBinding::ScrollBarsChanged()
{
    // The maxima are recomputed first, so both change handlers see the new range.
    w.ComputeScrollBarMax();
    w.HScroll1_Change();
    w.VScroll1_Change();
}

void MagnifiedMouseBinding::SyncMagnifiedToOverview()
{
    ::SyncMagnifiedToOverview(w.state, *this, overview.SelectShapeSmall);
}

void MagnifiedMouseBinding::SyncOverviewToMagnified()
{
    ::SyncOverviewToMagnified(w.state, overview.SelectShapeSmall, SmallSize());
    // A repaint is needed for the moved overview rectangle to show.
    w.TracePicSmall->update();
}

OverviewSize MagnifiedMouseBinding::SmallSize()
{
    // The overview is the trace picture's millimetre scale at its own width.
    const double factor =
        w.TracePic->width() > 0 ? double(w.TracePicSmall->width()) / w.TracePic->width() : w.state.OverviewScale;
    const QTransform scale = w.tracePicture.transform();
    return {double(w.TracePicSmall->width()), double(w.TracePicSmall->height()), scale.m11() * factor,
            scale.m22() * factor};
}

void MagnifiedMouseBinding::FocusOverview() { w.TracePicSmall->setFocus(); }

void MagnifiedMouseBinding::ShowTraceShelfResolutions()
{
    const auto [trace, shelf] = TraceShelfResolutionCaptions(w.state);
    // Either label stays null when its tab page had no layout, and is then skipped.
    if (TraceResolutionlbl)
        TraceResolutionlbl->setText(trace);
    if (ShelfResolutionlbl)
        ShelfResolutionlbl->setText(shelf);
}

void MagnifiedMouseBinding::RepositionWindow(const SelectionBox &box)
{
    // The window scrolls to SelectShape; the caller gives the box its place back.
    w.state.SelectShape = box;
    w.RepositionWindow();
}

void MagnifiedMouseBinding::ZoomToOverviewSelection() { w.ZoomToOverviewSelection(); }

void MagnifiedMouseBinding::OverviewChanged() { w.TracePicSmall->update(); }

void MagnifiedMouseBinding::UpdateMagnifierAtCursor()
{
    // The screen capture is skipped while the magnifier is hidden or was never built.
    if (PictureMag && PictureMag->isVisible())
        ::UpdateMagnifierAtCursor(w.state, *this);
}

QSize MagnifiedMouseBinding::MagnifierSize() { return PictureMag ? PictureMag->size() : QSize(); }

void MagnifiedMouseBinding::CopyScreenArea(const QRect &source)
{
    // The editor window's own rendering of the source area; outside it, white.
    QImage area(source.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    area.fill(Qt::white);
    {
        QPainter p(&area);
        // The source is mapped into window coordinates, and the window with its children is drawn
        // from that region onto the image's origin. Any part outside the window stays white.
        const QPoint origin = w.mapFromGlobal(source.topLeft());
        w.render(&p, QPoint(), QRegion(QRect(origin, source.size())), QWidget::DrawChildren);
    }
    // The image is stretched to the magnifier's size without keeping the aspect ratio, matching
    // how paint draws it.
    magnifierImage = area.scaled(MagnifierSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void MagnifiedMouseBinding::RepaintMagnifier()
{
    // PictureMag is null when the "Magnified" page was missing, so these calls then do nothing.
    if (PictureMag)
        PictureMag->update();
}

void MagnifiedMouseBinding::SetMagnifierToolTip(const QString &text)
{
    if (PictureMag)
        PictureMag->setToolTip(text);
}
