/*
 * The modal shape-editor dialog. The constructor builds its widgets, menus and drill panel once,
 * and Form_Load translates the captions and hands the run to LoadShapeEditor with the dialog as
 * its host. The run keeps its values in two plain structs, state and controls: ShowControls copies
 * controls into the widgets with m_syncing set and signals blocked, and the widgets' signals write
 * the user's changes back. The three EditorPicture views paint through callbacks from the shared
 * trace picture, handle layout, grid and drill layer, and the scroll bars move the magnified one
 * inside SourceContainer. Save, discard and close wait for a running capture, and the dialog
 * closes only through UnloadWindow, which sets m_unloaded before done().
 */
#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/magnified_mouse_binding.h"
#include "editor/window/zoom_overlay_binding.h"
#include "editor/window/edge_finish_binding.h"
#include "editor/window/drill_entry_binding.h"
#include "editor/window/value_entry_binding.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/translate.h"
#include "trace/trace_picture_box.h"
#include "widgets/message_frm.h"
#include "editor/core/screen_position.h"
#include "editor/features/drill_commands.h"
#include "editor/features/drill_display.h"
#include "editor/features/drill_features.h"
#include "editor/features/drill_references.h"
#include "editor/features/edge_finish_segments.h"
#include "editor/ops/editing_commands.h"
#include "editor/ops/outline_transforms.h"
#include "editor/ops/point_cleanup.h"
#include "editor/ops/recentre.h"
#include "editor/ops/resize.h"
#include "editor/ops/shelf_creation.h"
#include "editor/ops/shelf_segments.h"
#include "editor/ops/smoothing.h"
#include "editor/ops/value_entry.h"
#include "editor/view/editor_painting.h"
#include "editor/view/life_size_zoom.h"
#include "editor/view/curve_measures.h"
#include "editor/view/point_readout.h"
#include "editor/view/redraw_cycle.h"
#include "editor/view/selection.h"
#include "editor/view/selection_queries.h"
#include "editor/view/trace_measures.h"
#include "platform/modal.h"
#include "platform/screen_metrics.h"
#include "platform/wait.h"
#include "platform/window_stacking.h"
#include "records/frm_edit_man_frame_eye.h"
#include "records/record_editor_link.h"
#include "widgets/center_window.h"
#include "widgets/frm_keypad.h"
#include "widgets/key_preview.h"
#include "capture/frm_calibrate.h"
#include "widgets/translate_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTabBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

using modTranslate::Translate;

// Removes every ampersand, so "&Save" becomes "Save" and a doubled "&&" vanishes as well; the text
// is taken by value, so the caller's string is untouched.
QString withoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

// Runs a function when the watched widget loses the focus.
class FocusOutFilter : public QObject
{
public:
    // The filter's parent is the object it watches (ResolutionCombo below), so it is deleted with
    // that widget and the callback can't outlive it.
    FocusOutFilter(QObject *parent, std::function<void()> lost) : QObject(parent), m_lost(std::move(lost)) {}

protected:
    // It never consumes the event: the callback runs on FocusOut, and then the base result, false,
    // lets the widget handle the focus change as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_lost();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_lost;
};

// A click, a key or a turn of the wheel on the window settles a refused
// change's pending undo before it reaches its control, however fast it
// follows the refusal.
class RefusalSettler : public QObject
{
public:
    // Its parent is the editor, so it is destroyed with the window. It is installed on qApp, so it
    // sees the events of every object in the application, not only this window's.
    RefusalSettler(frmShapeScannerEditor &editor, QTimer *undoTimer)
        : QObject(&editor), m_editor(editor), m_undoTimer(undoTimer)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only events that begin a user action count. Releases, moves and focus changes pass
        // without settling.
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
            // Settling happens only while the single-shot UndoTimer is still pending and the
            // target widget belongs to this window. Events for other windows, such as a message
            // box, leave the refusal to its timer. An application filter runs before the target
            // sees the event, so the undo is done before the control reacts.
            if (m_undoTimer && m_undoTimer->isActive())
                if (const auto *widget = qobject_cast<QWidget *>(watched);
                    widget && widget->window() == &m_editor)
                    SettleRefusedChange(m_editor);
            break;
        default:
            break;
        }
        // The event always continues to its target; the filter only adds the settling before it.
        return QObject::eventFilter(watched, event);
    }

private:
    frmShapeScannerEditor &m_editor;
    QPointer<QTimer> m_undoTimer; // the window's, gone before the settler while the window is destroyed
};

// A line with round ends; a round hole (no length) is a filled disc of the width, since Qt draws no cap for
// a line of no length and culls a point whose centre lies outside a partial repaint.
void drawRoundStroke(QPainter &p, QPointF from, QPointF to, const QColor &colour, double width)
{
    // The disc's radius is half the width, so its diameter matches a round-capped line of the same
    // width. The brush is cleared afterwards so the painter's next shapes are not filled.
    if (from == to) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(from, width / 2, width / 2);
        p.setBrush(Qt::NoBrush);
    } else {
        // Round caps reach width/2 past each end, so a short line and a zero-length hole end in
        // the same rounded shape.
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    }
}

QCheckBox *checkBox(const char *caption, QWidget *parent)
{
    return new QCheckBox(QString::fromLatin1(caption), parent);
}

// Auto-default is turned off because in a dialog a focused auto-default button takes Enter. Enter
// could then save or discard through whichever button last had the focus.
QPushButton *button(const char *caption, QWidget *parent, const char *toolTip = nullptr)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    if (toolTip)
        b->setToolTip(QString::fromLatin1(toolTip));
    b->setAutoDefault(false);
    return b;
}

void setChecked(QCheckBox *box, int value)
{
    // Blocking signals keeps this programmatic change from reaching the toggled handlers, which
    // would write the value back into controls and repaint.
    const QSignalBlocker block(box);
    box->setChecked(value != 0);
}

// The items are rebuilt only when count or text differ, so an unchanged list is not cleared and
// refilled on every ShowControls. The index is applied every time, and -1 leaves the list with
// nothing chosen.
void setList(QComboBox *combo, const QStringList &items, int index)
{
    const QSignalBlocker block(combo);
    // The count test short-circuits first, so the item-by-item comparison only runs when both
    // lists are the same length.
    if (combo->count() != items.size() || [&] {
            for (int i = 0; i < items.size(); ++i)
                if (combo->itemText(i) != items[i])
                    return true;
            return false;
        }())
    {
        combo->clear();
        combo->addItems(items);
    }
    combo->setCurrentIndex(index);
}

// Everything on the magnified view is drawn in calibrated units: one unit is
// HBias screen pixels across and VBias down.
QSize calibratedSize(int width, int height)
{
    // Rounds to the nearest pixel, halves away from zero. For example, 400 x 300 units with HBias
    // 1.5 and VBias 1.25 gives 600 x 375 pixels.
    return {int(std::lround(width * app::HBias)), int(std::lround(height * app::VBias))};
}

// A scroll area that asks for its whole contents, so the window opens at full size where the screen allows;
// only on a screen smaller than the panels do they scroll.
class FittingScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    // Reports the contents' own hint plus the frame on both sides. The dialog's layout therefore
    // asks for the panels' full size, and the screen bound in fitToScreen decides whether
    // scrolling is needed.
    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return (widget() ? widget()->sizeHint() : QSize(0, 0)) + QSize(frame, frame);
    }
};

// Tabs with less room beside their captions, so that a strip of many tabs
// shows them whole in a narrow panel.
class CompactTabStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // Only the horizontal space around a tab's caption is set, to 8 pixels. Every other metric
        // comes from the base style.
        return metric == PM_TabBarTabHSpace ? 8 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A label whose text casts a black shadow one pixel down and to the right.
// Drawn with the text rather than by a graphics effect, which renders the
// label off screen on every repaint: the pointer readout repaints on every
// mouse move.
class ShadowedLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // The shadow is drawn first, offset one pixel right and down in black, and the text is drawn
    // over it in the palette's WindowText colour. Reversing the two calls would put the shadow on
    // top.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect area = contentsRect();
        p.setPen(Qt::black);
        p.drawText(area.translated(1, 1), int(alignment()), text());
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(area, int(alignment()), text());
    }
};

// A label of a fixed number of lines that never asks for the size of its
// text: a longer line ends in an ellipsis, lines beyond the number are left
// out, and the whole text then shows in the tooltip, so a caption or a user's
// text that changes moves nothing around it.
class ElidedLabel : public QLabel
{
public:
    // With an Ignored width, the layout may give the label any width and the text never widens it.
    // The Fixed height is taken from minimumSizeHint.
    explicit ElidedLabel(QWidget *parent, int lines = 1) : QLabel(parent), m_lines(lines)
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // The size hint asks for no width beyond frame and margins, and for a height of exactly
    // m_lines lines. For example, 4 lines with a line spacing of 16 and no margins or frame gives
    // 64 pixels.
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        const QMargins m = contentsMargins();
        return {m.left() + m.right() + 2 * frameWidth(),
                m_lines * fontMetrics().lineSpacing() + m.top() + m.bottom() + 2 * frameWidth()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawFrame(&p);
        // A final newline is dropped, so "a\nb\n" counts as two lines, not three, and does not by
        // itself mark the text as cut.
        QStringList lines = text().split(QLatin1Char('\n'));
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast();
        // The text counts as cut when it has more lines than fit or when any shown line had to be
        // elided; either case puts the whole text in the tooltip.
        bool cut = lines.size() > m_lines;
        QStringList shown;
        for (int i = 0; i < std::min(int(lines.size()), m_lines); ++i) {
            shown << fontMetrics().elidedText(lines[i], Qt::ElideRight, contentsRect().width());
            cut = cut || shown.last() != lines[i];
        }
        style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(),
                              shown.join(QLatin1Char('\n')), foregroundRole());
        // When nothing is cut the tooltip is cleared, so a text that has become short stops
        // showing an old tooltip. The comparison avoids resetting an unchanged tooltip on every
        // repaint.
        const QString tip = cut ? text() : QString();
        if (toolTip() != tip)
            setToolTip(tip);
    }

private:
    int m_lines;
};

// A picture at its own size inside a scroll area: the window opens large enough to show it whole where the
// screen allows, and may be smaller than the picture on a small screen.
class PictureScroll : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;
    // Uses the picture's actual size rather than its hint; the pictures here have fixed sizes. The
    // small minimum lets the window be narrower than the picture, with the area scrolling.
    QSize sizeHint() const override
    {
        return (widget() ? widget()->size() : QSize()) + QSize(2 * frameWidth(), 2 * frameWidth());
    }
    QSize minimumSizeHint() const override { return {160, 120}; }
};

QScrollArea *pictureScroll(QWidget *picture, QWidget *parent)
{
    auto *area = new PictureScroll(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setAlignment(Qt::AlignCenter);
    area->setWidget(picture);
    return area;
}

} // namespace

// A hidden widget normally gives its space back to the layout; keeping the size holds its
// neighbours in place when it hides and shows. Null is ignored.
void keepPlaceWhenHidden(QWidget *widget)
{
    if (!widget)
        return;
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

// Dropping the cached pixmap makes the next paint scale the new image afresh, even at an unchanged
// size.
void FittedPicture::setImage(const QImage &image)
{
    m_image = image;
    m_shown = QPixmap();
    update();
}

// The image is scaled to fit inside the widget with its aspect kept and is centred. For example, a
// 1000 x 500 image in a 400 x 400 widget shows at 400 x 200, with 100-pixel bands above and below.
// The smooth scaling reruns only when the fitted size changes.
void FittedPicture::paintEvent(QPaintEvent *)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    if (m_shown.size() != fitted)
        m_shown = QPixmap::fromImage(m_image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QRect shown(QPoint(0, 0), m_shown.size());
    shown.moveCenter(rect().center());
    QPainter(this).drawPixmap(shown, m_shown);
}

// The widget paints every pixel itself, so Qt skips erasing it first; paintEvent fills the exposed
// rectangle white to keep that promise.
EditorPicture::EditorPicture(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The background is stretched over the whole widget on each paint, and the paint callback draws
// over it.
void EditorPicture::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Qt::white);
    if (!background.isNull())
        p.drawImage(rect(), background);
    // The exact exposed region is stored before the callback runs, because the magnified view's
    // callback passes it on to PaintMagnified rather than its bounding rectangle.
    exposedRegion = event->region();
    if (paint)
        paint(p, event->rect());
}

void EditorPicture::mousePressEvent(QMouseEvent *event)
{
    if (mousePress)
        mousePress(event);
}

void EditorPicture::mouseMoveEvent(QMouseEvent *event)
{
    if (mouseMove)
        mouseMove(event);
}

void EditorPicture::mouseReleaseEvent(QMouseEvent *event)
{
    if (mouseRelease)
        mouseRelease(event);
}

// The base handler runs first, then the hook. The destructor clears the hook so no focus change
// during destruction reaches it.
void EditorPicture::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (focusOut)
        focusOut();
}

// Order matters: buildMenus connects DrillRectangleCheck and reads the drill boxes, which
// buildWidgets creates through buildDrillPanel.
frmShapeScannerEditor::frmShapeScannerEditor(records::RecordEditorLink &record, QWidget *parent)
    : QDialog(parent), m_record(record)
{
    setObjectName(QStringLiteral("frmShapeScannerEditor"));
    setWindowTitle(QStringLiteral("Shape Editor"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildWidgets();
    buildMenus();
    buildEditingButtons();
    // The measure labels hold their places from the start, so none moves the panels when it first shows.
    for (int index : {BoxSizeLabel, ShapeCountLabel, ShelfCountLabel, MeasureALabel, MeasureALabel + 1,
                      MeasureALabel + 2, MeasureALabel + 3, MeasureALabel + 4, DrillNoticeBlink::NoticeLabel, EyeLabel})
        if (!m_labels[index])
            SetLabelCaption(index, QString());
    // Press, move and release on the magnified view; the zoom menu items.
    magnifiedMouse = std::make_unique<MagnifiedMouseBinding>(*this);
    // The second readout box joins the "Magnified" tool page only when that page has a box layout
    // by this point; addWidget then reparents it from SaveTraceFrame.
    if (auto *magnifier = qobject_cast<QBoxLayout *>(SSTab1->widget(1)->layout()))
        magnifier->addWidget(EditPositionlbl[1]);
    zoomOverlay = std::make_unique<ZoomOverlayBinding>(*this);
    edgeFinish = std::make_unique<EdgeFinishBinding>(*this);
    valueEntry = std::make_unique<ValueEntryBinding>(*this);
    drillEntry = std::make_unique<DrillEntryBinding>(*this);
    // Without a factory m_importer stays null, and the load receives a null importer.
    if (importerFactory)
        m_importer = importerFactory();
    // The preview is a child of the dialog. Alt keys that ShapeEditorCommandKey accepts are
    // forwarded to Form_KeyUp with Alt as the only modifier, so ShapeEditorKeyUp sees altOnly as
    // true.
    new AltCommandPreview(this, ShapeEditorCommandKey, [this](int key) { Form_KeyUp(key, Qt::AltModifier); });
}

frmShapeScannerEditor::~frmShapeScannerEditor()
{
    // Closing the dialog moves the focus; the pictures' focus hooks reach into
    // the bindings, which go before the widgets do.
    for (EditorPicture *picture : {TracePic, TracePicSmall, TracePicMagnified})
        if (picture)
            picture->focusOut = nullptr;
}

// The dialog lives on the stack for the whole call. When Form_Load returns false the run has
// already unloaded itself, so nothing is shown and the dialog is destroyed on return.
void frmShapeScannerEditor::ShowEditor(records::RecordEditorLink &record, QWidget *parent)
{
    frmShapeScannerEditor editor(record, parent);
    if (editor.Form_Load())
        platform::execDialog(editor);
}

void frmShapeScannerEditor::buildWidgets()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    menuBarWidget = new QMenuBar(this);
    // setMenuBar puts the bar above all other layout items, outside the scrolling body.
    outer->setMenuBar(menuBarWidget);

    // The panels scroll inside the window when the screen is smaller than they are.
    auto *bodyScroll = new FittingScrollArea(this);
    bodyScroll->setObjectName(QStringLiteral("bodyScroll"));
    bodyScroll->setFrameShape(QFrame::NoFrame);
    // A resizable scroll area stretches the body to the viewport when there is room, and scrolls
    // only when the viewport is smaller than the body's minimum.
    bodyScroll->setWidgetResizable(true);
    auto *bodyWidget = new QWidget;
    auto *body = new QHBoxLayout(bodyWidget);
    body->setContentsMargins(0, 0, 0, 0);
    bodyScroll->setWidget(bodyWidget);
    outer->addWidget(bodyScroll, 1);

    // The editing panel.
    SaveTraceFrame = new QWidget(this);
    auto *editing = new QHBoxLayout(SaveTraceFrame);
    SSTab2 = new QTabWidget(SaveTraceFrame);
    auto *tracePage = new QWidget;
    auto *traceLayout = new QVBoxLayout(tracePage);
    RemarksLabel = new ElidedLabel(tracePage, 4); // remarks, manufacturer, name, eye size
    NasalLabel[0] = new QLabel(QStringLiteral("Nasal"), tracePage);
    NasalLabel[1] = new QLabel(QStringLiteral("Nasal"), tracePage);
    auto *nasal = new QHBoxLayout;
    nasal->addWidget(NasalLabel[1]);
    nasal->addStretch();
    nasal->addWidget(NasalLabel[0]);
    TracePic = new EditorPicture(tracePage);
    // The trace picture's fixed 560 x 420 pixels set the painting size that PaintTrace passes to
    // tracePicture.
    TracePic->setFixedSize(560, 420);
    traceLayout->addWidget(RemarksLabel);
    cmdEditManFrameEye = button("Edit Remarks, Manufacturer, Name, or Eye Size", tracePage);
    // The dialog edits the record in place, so the label is rebuilt from the record once it
    // returns.
    connect(cmdEditManFrameEye, &QPushButton::clicked, this, [this] {
        frmEditManFrameEye::Show(m_record, this);
        UpdateRemarksLabel();
    });
    traceLayout->addWidget(cmdEditManFrameEye, 0, Qt::AlignLeft);
    traceLayout->addLayout(nasal);
    traceLayout->addWidget(pictureScroll(TracePic, tracePage), 1);
    SSTab2->addTab(tracePage, QStringLiteral("Trace Data"));

    // The magnified picture lies in its frame at (-HScroll1, -VScroll1); the
    // maxima let the picture's far edge reach the middle of the frame.
    auto *magnifiedPage = new QWidget;
    auto *magnifiedLayout = new QGridLayout(magnifiedPage);
    magnifiedLayout->setContentsMargins(0, 0, 0, 0);
    magnifiedLayout->setSpacing(0);
    SourceContainer = new QWidget;
    SourceContainer->setBackgroundRole(QPalette::Dark);
    SourceContainer->setAutoFillBackground(true);
    // The dialog's eventFilter handles this frame's resizes, recomputing the scroll ranges and
    // keeping the middle of the picture in place.
    SourceContainer->installEventFilter(this);
    HScroll1 = new QScrollBar(Qt::Horizontal);
    VScroll1 = new QScrollBar(Qt::Vertical);
    for (QScrollBar *bar : {HScroll1, VScroll1}) {
        // A provisional range only: ComputeScrollBarMax sets the real limits once the picture and
        // frame have sizes.
        bar->setRange(0, 5000);
        bar->setSingleStep(10);
        bar->setPageStep(100);
    }
    // Every value change recomputes the ranges, moves the picture and repaints the drill layer;
    // this happens for a user's drag and for setValue calls alike.
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    magnifiedLayout->addWidget(SourceContainer, 0, 0);
    magnifiedLayout->addWidget(VScroll1, 0, 1);
    magnifiedLayout->addWidget(HScroll1, 1, 0);
    // The picture has no layout in its frame and is placed only by move(), so it can be larger
    // than the frame and hang outside it.
    TracePicMagnified = new EditorPicture(SourceContainer);
    TracePicMagnified->setContextMenuPolicy(Qt::NoContextMenu);
    TracePicMagnified->installEventFilter(this);
    // Mouse tracking delivers moves with no button held, which the pointer readout needs.
    TracePicMagnified->setMouseTracking(true);
    // The readout is a child of the picture, so it scrolls with it. Being transparent to the
    // mouse, it never takes a press meant for the point under it.
    Positionlbl = new ShadowedLabel(TracePicMagnified);
    Positionlbl->setAlignment(Qt::AlignCenter);
    Positionlbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    // White text with a black shadow reads on the dark picture and on a light photo alike.
    QPalette readout = Positionlbl->palette();
    readout.setColor(QPalette::WindowText, Qt::white);
    Positionlbl->setPalette(readout);
    Positionlbl->hide();
    SSTab2->addTab(magnifiedPage, QStringLiteral("Magnified Shape Editing"));

    auto *scannedPage = new QWidget;
    auto *scannedLayout = new QStackedLayout(scannedPage);
    // StackAll shows both pages at once. ShowScannedImage raises Image1 so the photo lies over the
    // pen-trace drawing.
    scannedLayout->setStackingMode(QStackedLayout::StackAll);
    Image1 = new FittedPicture(scannedPage);
    // An Ignored policy keeps the image's pixel size out of the layout, so a large scan can't
    // widen the tab.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    PenTraceBox = new TracePictureBox(scannedPage);
    scannedLayout->addWidget(PenTraceBox);
    scannedLayout->addWidget(Image1);
    SSTab2->addTab(scannedPage, QStringLiteral("Scanned Image"));
    editing->addWidget(SSTab2, 1);

    // Beside the pictures: the tool tabs, then the measures and the commands.
    auto *right = new QVBoxLayout;
    SSTab1 = new QTabWidget(SaveTraceFrame);
    // Every shown tab stays in reach: captions shorten (whole in their
    // tooltips) rather than scroll out of the strip.
    SSTab1->setUsesScrollButtons(false);
    SSTab1->setElideMode(Qt::ElideRight);
    auto *compactTabs = new CompactTabStyle;
    // setStyle does not take ownership of the style, so parenting it to the tab widget deletes it
    // with the tabs.
    compactTabs->setParent(SSTab1);
    SSTab1->tabBar()->setStyle(compactTabs);
    auto *overview = new QWidget;
    auto *overviewLayout = new QVBoxLayout(overview);
    TracePicSmall = new EditorPicture(overview);
    // The overview is 0.9 of the trace picture, 504 x 378 pixels; the overview's paint derives its
    // scale factor from these two widths.
    TracePicSmall->setFixedSize(int(560 * 0.9), int(420 * 0.9));
    overviewLayout->addWidget(pictureScroll(TracePicSmall, overview));
    SSTab1->addTab(overview, QStringLiteral("Overview"));
    // An empty page here. The magnifier itself lives in SSTab2, and the readout box may be added
    // to this page in the constructor.
    SSTab1->addTab(new QWidget, QStringLiteral("Magnified"));
    auto *shelfPage = new QWidget;
    auto *shelfLayout = new QVBoxLayout(shelfPage);
    auto *shelfBoxes = new QGridLayout;
    // Starts at "0.00"; cmdCreateShelf_Click and CmdModifyShelf_Click read this text as given.
    ShelfWidthtxt = new QLineEdit(QStringLiteral("0.00"), shelfPage);
    ShelfDisttxt[0] = new QLineEdit(shelfPage);
    ShelfDisttxt[1] = new QLineEdit(shelfPage);
    shelfBoxes->addWidget(new QLabel(QStringLiteral("Shelf height"), shelfPage), 0, 0);
    shelfBoxes->addWidget(ShelfWidthtxt, 0, 1);
    shelfBoxes->addWidget(new QLabel(QStringLiteral("Lens bottom to nasal distance:"), shelfPage), 1, 0);
    shelfBoxes->addWidget(ShelfDisttxt[0], 1, 1);
    shelfBoxes->addWidget(new QLabel(QStringLiteral("Lens bottom to temporal distance:"), shelfPage), 2, 0);
    shelfBoxes->addWidget(ShelfDisttxt[1], 2, 1);
    shelfLayout->addLayout(shelfBoxes);
    CheckOptimizeShelfAccuracy = checkBox("Optimize Accuracy (Slower)", shelfPage);
    CheckOptimizeShelfAccuracy->setChecked(true);
    cmdCreateShelf = button("Create New Shelf", shelfPage);
    CmdModifyShelf = button("Modify Selected Shelf Area", shelfPage);
    shelfLayout->addWidget(CheckOptimizeShelfAccuracy);
    shelfLayout->addWidget(cmdCreateShelf);
    shelfLayout->addWidget(CmdModifyShelf);
    LockAxisCheck[1] = checkBox("Lock Shelf Point Axis", shelfPage);
    shelfLayout->addWidget(LockAxisCheck[1]);
    shelfLayout->addStretch();
    SSTab1->addTab(shelfPage, QStringLiteral("Shelf"));
    auto *otherPage = new QWidget;
    auto *otherLayout = new QVBoxLayout(otherPage);
    HideCircumferenceLinesCheck = checkBox("Hide Circumference  Lines", otherPage);
    HideRadiusLinesCheck = checkBox("Hide Radius Lines", otherPage);
    PhantomPointsCheck = checkBox("Phantom Points", otherPage);
    HideOriginalShapeCheck = checkBox("Hide Original Shape Lines", otherPage);
    LockAxisCheck[0] = checkBox("Lock Shape Point Axis", otherPage);
    // The lock boxes show on the magnified tab alone; hidden, they keep their
    // room so the buttons under them stay where the user aims.
    for (QCheckBox *lock : LockAxisCheck)
        keepPlaceWhenHidden(lock);
    for (QCheckBox *b : {HideCircumferenceLinesCheck, HideRadiusLinesCheck, PhantomPointsCheck,
                         HideOriginalShapeCheck, LockAxisCheck[0]})
        otherLayout->addWidget(b);
    otherLayout->addStretch();
    SSTab1->addTab(otherPage, QStringLiteral("Other"));
    auto *drillPage = new QWidget;
    auto *drillLayout = new QVBoxLayout(drillPage);
    SSTab3 = new QTabWidget(drillPage);
    // The three pages start empty; buildDrillPanel gives each one a grid of four coordinate boxes.
    for (const char *c : {"Center", "Edge", "Box"})
        SSTab3->addTab(new QWidget, QString::fromLatin1(c));
    // Created before buildDrillPanel, which only places this list in its grid.
    DrillAngleCombo = new QComboBox(drillPage);
    buildDrillPanel(drillPage, drillLayout);
    SSTab1->addTab(drillPage, QStringLiteral("Drilling"));
    SSTab1->addTab(new QWidget, QStringLiteral("Side Drilling"));
    SSTab1->addTab(new QWidget, QStringLiteral("Edge Finish"));
    auto *overlayPage = new QWidget;
    auto *overlayLayout = new QVBoxLayout(overlayPage);
    ShowOverlayCheck = checkBox("Show Lens Image Overlay", overlayPage);
    overlayLayout->addWidget(ShowOverlayCheck);
    auto *rotateRow = new QHBoxLayout;
    // The caption is set after creation because button() takes Latin-1 text, which can't carry the
    // circular-arrow characters.
    RotateImage[0] = button("", overlayPage, "Rotate Axis Counterclockwise");
    RotateImage[0]->setText(QString(QChar(0x21BA))); // anticlockwise arrow
    RotateImage[1] = button("", overlayPage, "Rotate Axis Clockwise");
    RotateImage[1]->setText(QString(QChar(0x21BB)));
    for (QPushButton *b : RotateImage)
        rotateRow->addWidget(b);
    rotateRow->addStretch();
    overlayLayout->addLayout(rotateRow);
    overlayLayout->addStretch();
    SSTab1->addTab(overlayPage, QStringLiteral("Overlay"));
    // The tool tabs take the height, so the readout and the legend under them
    // stay put from tab to tab; hidden ("x"), they leave it empty.
    right->addWidget(SSTab1, 1);
    right->addStretch();
    // The point readout, three lines: one box under the tool tabs, one under
    // the magnifier on the "Magnified" tool page.
    for (QLabel *&label : EditPositionlbl) {
        label = new ElidedLabel(SaveTraceFrame, 3);
        label->setFrameShape(QFrame::Box);
        label->setAlignment(Qt::AlignCenter);
        // The style hint gives a sans-serif fallback where Arial is not installed.
        QFont font(QStringLiteral("Arial"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(9.75);
        font.setBold(true);
        label->setFont(font);
    }
    right->addWidget(EditPositionlbl[0]);
    EdgeColorFrame = new QGroupBox(SaveTraceFrame);
    right->addWidget(EdgeColorFrame);
    editing->addLayout(right);
    auto *commands = new QVBoxLayout;
    m_measurePanel = new QWidget(SaveTraceFrame);
    auto *measures = new QGridLayout(m_measurePanel);
    measures->setContentsMargins(0, 0, 0, 0);
    for (int column = 0; column < 3; ++column)
        measures->setColumnStretch(column, 1);
    commands->addWidget(m_measurePanel);
    commands->addWidget(buildCommandColumn());
    editing->addLayout(commands);
    body->addWidget(SaveTraceFrame, 1);

    // The capture panel.
    Frame2 = new QGroupBox(this);
    auto *capture = new QGridLayout(Frame2);
    Smooth = new QSlider(Qt::Horizontal, Frame2);
    // The slider runs from 0 to 20. Its value comes from state.Smooth in ShowControls and goes to
    // the capture through Smooth_Change.
    Smooth->setRange(0, 20);
    MatrixCombo = new QComboBox(Frame2);
    ThresholdCombo = new QComboBox(Frame2);
    ResolutionCombo = new QComboBox(Frame2);
    Smooth->setToolTip(QStringLiteral("Adjust Shape Smoothing"));
    FaceDownCheck = checkBox("Lens Front Down", Frame2);
    FaceDownCheck->setEnabled(false); // never shown: "FaceDown" stays as stored
    FaceDownCheck->hide();
    ScanOption[0] = new QRadioButton(QStringLiteral("Scan for Lens Shape"), Frame2);
    ScanOption[1] = new QRadioButton(QStringLiteral("Scan for Lens and Shelf Shape"), Frame2);
    ScanOption[0]->setChecked(true);
    cmdScanRightLens = button("Scan Right Lens", Frame2);
    cmdScanLeftLens = button("Scan Left Lens", Frame2);
    // Only the right-lens scan starts enabled here.
    cmdScanLeftLens->setEnabled(false);
    cmdClose = button("Close", Frame2);
    // Each caption made by this helper is parented to the capture panel.
    const auto label = [this](const char *text) { return new QLabel(QString::fromLatin1(text), Frame2); };
    capture->addWidget(label("Shape Edge Smoothing"), 0, 0);
    capture->addWidget(Smooth, 0, 1);
    capture->addWidget(label("Pixel Matrix"), 1, 0);
    capture->addWidget(MatrixCombo, 1, 1);
    capture->addWidget(label("Threshold"), 2, 0);
    capture->addWidget(ThresholdCombo, 2, 1);
    capture->addWidget(label("Recommended Settings: Matrix: 1x1   Threshold: 20"), 3, 0, 1, 2);
    capture->addWidget(label("Trace Resolution"), 4, 0);
    capture->addWidget(ResolutionCombo, 4, 1);
    capture->addWidget(FaceDownCheck, 5, 1);
    capture->addWidget(ScanOption[0], 6, 0, 1, 2);
    capture->addWidget(ScanOption[1], 7, 0, 1, 2);
    capture->addWidget(cmdScanRightLens, 8, 0, 1, 2);
    capture->addWidget(cmdScanLeftLens, 9, 0, 1, 2);
    capture->addWidget(cmdClose, 10, 0, 1, 2);
    capture->setRowStretch(11, 1);
    body->addWidget(Frame2);
    // Hidden until ShowControls applies controls.CapturePanelVisible.
    Frame2->hide();

    StatusBar1 = new QStatusBar(this);
    HelpPanel = new QLabel(StatusBar1);
    ToolPanel = new QLabel(StatusBar1);
    StatusBar1->addWidget(HelpPanel, 1);
    StatusBar1->addPermanentWidget(ToolPanel);
    outer->addWidget(StatusBar1);

    Timer1 = new QTimer(this);
    // Timer1 ticks every 500 ms while SetTimerEnabled has started it; each tick runs Timer1_Timer.
    Timer1->setInterval(500);
    UndoTimer = new QTimer(this);
    UndoTimer->setInterval(200);
    // A refused change is undone 200 ms later through UndoTimerTick, unless the RefusalSettler
    // settles it sooner.
    UndoTimer->setSingleShot(true);
    connect(UndoTimer, &QTimer::timeout, this, [this] { UndoTimerTick(*this); });
    // The settler watches input application-wide, so the refused change is settled before any
    // click, key or wheel turn in this window reaches its control.
    qApp->installEventFilter(new RefusalSettler(*this, UndoTimer));
    BlinkTimer = new QTimer(this);
    BlinkTimer->setInterval(250);
    // The drill notice blinks at 250 ms while BlinkTimer runs.
    connect(BlinkTimer, &QTimer::timeout, this, [this] { m_drillBlink.Tick(*this); });

    // Pictures paint from the state.
    // The drill marks follow the trace picture's millimetre scale (its centre is the origin).
    TracePic->paint = [this](QPainter &p, const QRect &exposed) {
        // The trace drawing paints first and the drill marks on top. The marks use the transform's
        // horizontal scale (m11) around the picture's centre, because they are in millimetres
        // about that origin.
        tracePicture.paint(p, exposed);
        paintDrillMarks(p, tracePicture.transform().m11(), QPointF(TracePic->width() / 2.0, TracePic->height() / 2.0));
    };
    TracePicSmall->paint = [this](QPainter &p, const QRect &exposed) {
        // The overview image is rebuilt only after CopyOverview marks it stale, so repaints of the
        // small picture reuse it and copy just their exposed part.
        if (m_overviewStale) {
            m_overviewImage = m_overview.image(tracePicture, TracePicSmall->size());
            m_overviewStale = false;
        }
        if (!m_overviewImage.isNull())
            p.drawImage(exposed, m_overviewImage, exposed);
        // The factor is 504 / 560 = 0.9 at the built sizes; 0.9 is also used while the trace
        // picture has no width.
        const double factor = TracePic->width() > 0 ? double(TracePicSmall->width()) / TracePic->width() : 0.9;
        paintDrillMarks(p, tracePicture.transform().m11() * factor,
                        QPointF(TracePicSmall->width() / 2.0, TracePicSmall->height() / 2.0));
        // The selection rectangle and cross-hair come from the mouse binding on each paint. Before
        // the binding exists, the marks keep their last values.
        if (magnifiedMouse) { // the overview gesture's rectangle and cross-hair
            const OverviewRect &r = magnifiedMouse->overview.SelectShapeSmall;
            overviewMarks.SelectShapeSmall = {r.Left, r.Top, r.Width, r.Height, r.Visible};
            overviewMarks.HLineSmall = magnifiedMouse->overview.HLineSmall;
            overviewMarks.VLineSmall = magnifiedMouse->overview.VLineSmall;
        }
        PaintOverviewMarks(p, overviewMarks);
    };
    TracePicMagnified->paint = [this](QPainter &p, const QRect &exposed) {
        // The selection box is copied in just before painting so the drawn box matches state. The
        // back colour is used only when no background image covers the picture, and -1 otherwise.
        magnifiedLayers.SelectShape = state.SelectShape;
        const int back = TracePicMagnified->background.isNull() ? int(magnifiedBackColour) : -1;
        PaintMagnified(p, TracePicMagnified->exposedRegion, app::HBias, app::VBias, back, magnifiedLayers, grid,
                       handles);
        // The drill layer is stored in calibrated units. After clipping to the exposed pixels, the
        // painter is scaled by the biases; save and restore undo the clip and the scale for
        // anything painted later.
        p.save();
        p.setClipRect(exposed, Qt::IntersectClip);
        p.scale(app::HBias, app::VBias);
        paintDrillLayer(p);
        p.restore();
    };
    // Controls write their values into the run's state.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
        // While ShowControls applies controls (m_syncing set), tab changes are not written back,
        // so an intermediate index from hiding a tab can't overwrite the intended one.
        if (!m_syncing)
            controls.SSTab1 = i;
    });
    // A click on the tool-tab strip cancels any pending takeover, so a later setOptionTabVisible
    // does not override the user's choice.
    connect(SSTab1->tabBar(), &QTabBar::tabBarClicked, this, [this] { m_tabTakingOver = -1; });
    connect(SSTab2, &QTabWidget::currentChanged, this, [this](int i) {
        if (m_syncing)
            return;
        controls.SSTab2 = i;
        // SSTab2_Click runs for user tab changes only after loading has finished.
        if (!state.FormLoading)
            SSTab2_Click();
    });
    connect(SSTab3, &QTabWidget::currentChanged, this, [this](int i) {
        if (!m_syncing)
            controls.SSTab3 = i;
    });
    // Pairs each box with the EditorControls member it mirrors. toggled fires on every change, but
    // ShowControls blocks these boxes' signals while it sets them.
    const std::pair<QCheckBox *, int EditorControls::*> boxes[] = {
        {HideCircumferenceLinesCheck, &EditorControls::HideCircumferenceLinesCheck},
        {HideRadiusLinesCheck, &EditorControls::HideRadiusLinesCheck},
        {PhantomPointsCheck, &EditorControls::PhantomPointsCheck},
        {HideOriginalShapeCheck, &EditorControls::HideOriginalShapeCheck},
        {ShowOverlayCheck, &EditorControls::ShowOverlayCheck},
        {FaceDownCheck, &EditorControls::FaceDownCheck},
    };
    for (const auto &[box, member] : boxes)
        connect(box, &QCheckBox::toggled, this, [this, member = member](bool on) {
            controls.*member = on ? 1 : 0;
            TracePicMagnified->update();
            TracePic->update();
        });
    // The display boxes draw on the user's clicks only (not while loading).
    for (QCheckBox *box : {HideCircumferenceLinesCheck, HideRadiusLinesCheck})
        connect(box, &QCheckBox::clicked, this, [this] {
            if (state.FormLoading)
                return;
            DrawTraceHandles();
            DrawShelfHandles();
            TracePicMagnified->update();
        });
    connect(ShowOverlayCheck, &QCheckBox::clicked, this, [this] {
        if (state.FormLoading)
            return;
        RefreshShape();
        ShowOverlayImage();
    });
    for (int i = 0; i < 2; ++i)
        connect(RotateImage[std::size_t(i)], &QPushButton::clicked, this, [this, i] { RotateImage_Click(i); });
    connect(PhantomPointsCheck, &QCheckBox::clicked, this, [this] { PhantomPointsCheck_Click(state, *this); });
    connect(HideOriginalShapeCheck, &QCheckBox::clicked, this, [this] { RefreshShape(); });
    for (int i = 0; i < 2; ++i)
        connect(LockAxisCheck[std::size_t(i)], &QCheckBox::toggled, this,
                [this, i](bool on) { controls.LockAxisCheck[std::size_t(i)] = on ? 1 : 0; });
    for (int i = 0; i < 3; ++i)
        connect(ApplyChangeCheck[std::size_t(i)], &QCheckBox::toggled, this,
                [this, i](bool on) { state.ApplyChangeCheck[std::size_t(i)] = on ? 1 : 0; });
    // The capture hears about slider moves only outside syncing. The tooltip is translated afresh
    // on each change.
    connect(Smooth, &QSlider::valueChanged, this, [this](int v) {
        if (!m_syncing)
            this->capture.Smooth_Change(v);
        Smooth->setToolTip(Translate(QStringLiteral("Adjust Shape Smoothing")));
    });
    connect(FaceDownCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_syncing)
            this->capture.FaceDownCheck_Click(on);
    });
    // Leaving the resolution list passes its text to the capture. The filter is owned by the list.
    ResolutionCombo->installEventFilter(new FocusOutFilter(ResolutionCombo, [this] {
        this->capture.ResolutionCombo_LostFocus(ResolutionCombo->currentText());
    }));
    connect(cmdScanRightLens, &QPushButton::clicked, this, [this] {
        this->capture.ResolutionCombo_LostFocus(ResolutionCombo->currentText()); // the list loses the focus first
        this->capture.cmdScanRightLens_Click();
    });
    // The smoothing slider writes state directly, with no syncing test; ShowControls blocks its
    // signals when it sets the value.
    connect(Slider1, &QSlider::valueChanged, this, [this](int v) { state.Slider1 = v; });
    const std::pair<QComboBox *, int EditorControls::*> lists[] = {
        {ResolutionCombo, &EditorControls::ResolutionIndex},
        {MatrixCombo, &EditorControls::MatrixIndex},
        {ThresholdCombo, &EditorControls::ThresholdIndex},
    };
    for (const auto &[list, member] : lists)
        connect(list, &QComboBox::currentIndexChanged, this, [this, member = member](int i) {
            if (!m_syncing)
                controls.*member = i;
        });
    connect(Command1, &QPushButton::clicked, this, &frmShapeScannerEditor::Command1_Click);
    connect(Command10, &QPushButton::clicked, this, &frmShapeScannerEditor::Command10_Click);
    connect(Command11, &QPushButton::clicked, this, &frmShapeScannerEditor::Command11_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmShapeScannerEditor::cmdClose_Click);
    connect(Command5, &QPushButton::clicked, this, &frmShapeScannerEditor::Command5_Click);
    connect(Command12, &QPushButton::clicked, this, &frmShapeScannerEditor::Command12_Click);
    connect(cmdSelectArea, &QPushButton::clicked, this, &frmShapeScannerEditor::cmdSelectArea_Click);
    connect(cmdSmooth, &QPushButton::clicked, this, &frmShapeScannerEditor::cmdSmooth_Click);
    connect(CmdBlend, &QPushButton::clicked, this, &frmShapeScannerEditor::CmdBlend_Click);
    connect(CmdSmartSmooth, &QPushButton::clicked, this, [this] { CmdSmartSmooth_Click(state, *this); });
    connect(UpCmd, &QPushButton::clicked, this, [this] { UpCmd_Click(state, *this); });
    connect(DnCmd, &QPushButton::clicked, this, [this] { DnCmd_Click(state, *this); });
    connect(LeftCmd, &QPushButton::clicked, this, [this] { LeftCmd_Click(state, *this); });
    connect(RightCmd, &QPushButton::clicked, this, [this] { RightCmd_Click(state, *this); });
    connect(ImageLeft, &QPushButton::clicked, this, [this] { ImageLeft_Click(state, *this); });
    connect(ImageRight, &QPushButton::clicked, this, [this] { ImageRight_Click(state, *this); });
    // Seven size buttons; cmdShapeChange_Click receives the button's index.
    for (int i = 0; i < 7; ++i)
        connect(cmdShapeChange[std::size_t(i)], &QPushButton::clicked, this, [this, i] { cmdShapeChange_Click(i); });
    connect(cmdCreateShelf, &QPushButton::clicked, this, &frmShapeScannerEditor::cmdCreateShelf_Click);
    connect(CmdModifyShelf, &QPushButton::clicked, this, &frmShapeScannerEditor::CmdModifyShelf_Click);
    connect(Timer1, &QTimer::timeout, this, &frmShapeScannerEditor::Timer1_Timer);
}

QWidget *frmShapeScannerEditor::buildTransformPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *move = new QGroupBox(QStringLiteral("Move Lens/Shelf"), panel);
    auto *moveLayout = new QGridLayout(move);
    // Builds a 36-pixel arrow button from the style's standard icons. Any arrow type other than
    // up, down or left gets the right arrow.
    const auto arrow = [move](Qt::ArrowType type) {
        auto *b = new QPushButton(move);
        b->setAutoDefault(false);
        b->setFixedWidth(36);
        b->setIcon(move->style()->standardIcon(type == Qt::UpArrow     ? QStyle::SP_ArrowUp
                                               : type == Qt::DownArrow ? QStyle::SP_ArrowDown
                                               : type == Qt::LeftArrow ? QStyle::SP_ArrowLeft
                                                                       : QStyle::SP_ArrowRight));
        return b;
    };
    UpCmd = arrow(Qt::UpArrow);
    DnCmd = arrow(Qt::DownArrow);
    LeftCmd = arrow(Qt::LeftArrow);
    RightCmd = arrow(Qt::RightArrow);
    moveLayout->addWidget(UpCmd, 0, 1);
    moveLayout->addWidget(LeftCmd, 1, 0);
    moveLayout->addWidget(RightCmd, 1, 2);
    moveLayout->addWidget(DnCmd, 2, 1);
    layout->addWidget(move, 0, 0);

    auto *rotate = new QGroupBox(panel);
    auto *rotateLayout = new QGridLayout(rotate);
    ImageLeft = button("", rotate, "Rotate Axis Counterclockwise");
    ImageLeft->setText(QStringLiteral("\u21BA"));
    ImageRight = button("", rotate, "Rotate Axis Clockwise");
    ImageRight->setText(QStringLiteral("\u21BB"));
    ImageLeft->setFixedWidth(36);
    ImageRight->setFixedWidth(36);
    auto *rotateCaption = new QLabel(QStringLiteral("Rotate"), rotate);
    rotateCaption->setAlignment(Qt::AlignCenter);
    // The label is made through the reference into m_labels, so SetLabelCaption and
    // SetLabelVisible find it there and never make a second one in the measure grid.
    QLabel *&step = m_labels[RotationValueLabel];
    step = new QLabel(QStringLiteral(" 0.25°"), rotate);
    step->setAlignment(Qt::AlignCenter);
    rotateLayout->addWidget(rotateCaption, 0, 0, 1, 2);
    rotateLayout->addWidget(ImageLeft, 1, 0);
    rotateLayout->addWidget(ImageRight, 1, 1);
    rotateLayout->addWidget(step, 2, 0, 1, 2);
    layout->addWidget(rotate, 0, 1);

    auto *size = new QGroupBox(panel);
    auto *sizeLayout = new QGridLayout(size);
    NewValuetxt = new QLineEdit(size);
    // Captions in button-index order 0 to 6; the grid below places the buttons by their named
    // indices, not in this order.
    const char *captions[] = {"1/2 B", "B", "1/2 B", "1/2 A", "A", "1/2 A", "C"};
    // Room for a measure in the caption ("Shape 1/2 A: 88.88"); a longer one does not widen the panel.
    const int captionWidth = fontMetrics().horizontalAdvance(QStringLiteral("Shape 1/2 A: 88.88")) + 8;
    for (int i = 0; i < 7; ++i) {
        QPushButton *b = button(captions[i], size);
        b->setFixedWidth(captionWidth);
        cmdShapeChange[std::size_t(i)] = b;
    }
    sizeLayout->addWidget(cmdShapeChange[SizeUpperHalfB], 0, 1);
    sizeLayout->addWidget(cmdShapeChange[SizeLeftHalfA], 1, 0);
    sizeLayout->addWidget(NewValuetxt, 1, 1);
    sizeLayout->addWidget(cmdShapeChange[SizeRightHalfA], 1, 2);
    sizeLayout->addWidget(cmdShapeChange[SizeLowerHalfB], 2, 1);
    sizeLayout->addWidget(cmdShapeChange[SizeA], 3, 0);
    sizeLayout->addWidget(cmdShapeChange[SizeB], 3, 1);
    sizeLayout->addWidget(cmdShapeChange[SizeC], 3, 2);
    cmdReCenter = button("Re-Center", size);
    sizeLayout->addWidget(cmdReCenter, 0, 2);
    auto *hint = new QLabel(QStringLiteral("Enter new value then click button to apply"), size);
    hint->setWordWrap(true);
    sizeLayout->addWidget(hint, 4, 0, 1, 3);
    layout->addWidget(size, 1, 0, 1, 2);
    return panel;
}

QWidget *frmShapeScannerEditor::buildCommandColumn()
{
    auto *column = new QWidget(SaveTraceFrame);
    auto *layout = new QVBoxLayout(column);
    auto *apply = new QGroupBox(QStringLiteral("Apply Next Change to:"), column);
    auto *applyLayout = new QHBoxLayout(apply);
    const char *applyCaptions[] = {"Shape", "Shelf", "Drill"};
    for (int i = 0; i < 3; ++i) {
        ApplyChangeCheck[std::size_t(i)] = checkBox(applyCaptions[i], apply);
        applyLayout->addWidget(ApplyChangeCheck[std::size_t(i)]);
    }
    layout->addWidget(apply);
    layout->addWidget(buildTransformPanel(column));
    // Stored in m_labels under the notice index, so SetLabelCaption finds it here rather than
    // placing a new one in the measure grid.
    QLabel *&notice = m_labels[DrillNoticeBlink::NoticeLabel];
    notice = new QLabel(
        QStringLiteral("Center reference drill features will automatically reposition ONLY when rotating or recentering."),
        column);
    notice->setWordWrap(true);
    layout->addWidget(notice);
    auto *edit = new QGridLayout;
    cmdSelectArea = button("Select Area", column, "Select or Unselect an area (Alt/S)");
    // An Ignored width with a minimum fitted to "Unselect Area" plus 24 pixels keeps the button
    // the same width when the caption toggles.
    cmdSelectArea->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    cmdSelectArea->setMinimumWidth(cmdSelectArea->fontMetrics().horizontalAdvance(QStringLiteral("Unselect Area")) + 24);
    cmdSmooth = button("Smooth", column, "Smooth (Alt/M)");
    CmdBlend = button("Blend (Sx10)", column, "Blend (Alt/B)");
    CmdSmartSmooth = button("Smart Smooth", column, "Smooth without corner rounding");
    Slider1 = new QSlider(Qt::Horizontal, column);
    // Passes range from 1 to 10 and starts at 5; ShowControls replaces the value with
    // state.Slider1.
    Slider1->setRange(1, 10);
    Slider1->setValue(5);
    Command5 = button("Undo", column, "Undo last change (Alt/U)");
    Command12 = button("Redo", column, "Redo last undo operation (Alt/R)");
    edit->addWidget(cmdSelectArea, 0, 0, 1, 2);
    edit->addWidget(cmdSmooth, 1, 0);
    edit->addWidget(CmdBlend, 1, 1);
    edit->addWidget(CmdSmartSmooth, 2, 0);
    edit->addWidget(Slider1, 2, 1);
    edit->addWidget(Command5, 3, 0);
    edit->addWidget(Command12, 3, 1);
    layout->addLayout(edit);
    Command1 = button("Save Frame and Exit", column, "Save All changes and Exit");
    Command10 = button("Save Job and Exit", column, "Save Changes for this job only and exit");
    Command11 = button("Discard Changes and Exit", column, "Discard all changes  and exit");
    layout->addWidget(Command1);
    layout->addWidget(Command10);
    layout->addWidget(Command11);
    layout->addStretch();
    return column;
}

void frmShapeScannerEditor::buildMenus()
{
    Helpmnu = menuBarWidget->addMenu(QStringLiteral("Help"));
    Setupmnu = menuBarWidget->addMenu(QStringLiteral("Calibration"));
    mnuScreenCalibration = Setupmnu->addAction(QStringLiteral("Screen Calibration"));
    Calibratemnu = Setupmnu->addAction(QStringLiteral("Scanner Calibration"));
    Offsetmnu = Setupmnu->addAction(QStringLiteral("Scanner Size Adjustment"));
    connect(Calibratemnu, &QAction::triggered, this, [this] { Calibratemnu_Click(); });
    connect(Offsetmnu, &QAction::triggered, this, [this] { capture.Offsetmnu_Click(); });

    // The context menu's actions are also stored by object name in rightClickItems, where the
    // connections below and other code look them up.
    mnuRightClick = new QMenu(QStringLiteral("Right Click"), this);
    const std::pair<const char *, const char *> items[] = {
        {"mnuSmooth", "Smooth"},
        {"mnuBlend", "Blend (Smooth x 10)"},
        {"-", nullptr},
        {"mnuAddHoleDrillFeature", "Add New Hole Drill Feature Here"},
        {"mnuAddRectangleDrillFeature", "Add New Rectangle Drill Feature Here"},
        {"mnuDeleteDrillFeature", "Delete Selected Drill Feature"},
        {"-", nullptr},
        {"mnuAddTracePoints", "Add New Trace Point Between Closest Points (Increase Detail)"},
        {"mnuAddShelfPoints", "Add New Shelf Point Between Closest Points (Increase Detail)"},
        {"mnuRemoveSelectedTracePoints", "Remove Trace Points in Selected Area (Reduce Detail)"},
        {"mnuRemoveSelectedShelfPoints", "Remove Shelf Points in Selected Area (Reduce Detail)"},
        {"mnuDeleteSelectedShelfPoints", "Delete Shelf Points in Selected Area"},
        {"mnuRestoreDeletedShelfPoints", "Restore All Deleted Shelf Points"},
        {"mnuJoinShelfSegments", "Join Shelf Segments in Selected Area"},
        {"-", nullptr},
        {"mnuBevelSelectedArea", "Bevel Edge in Selected Area"},
        {"mnuGrooveSelectedArea", "Groove Edge in Selected Area"},
        {"mnuRimlessSelectedArea", "Rimless Edge in Selected Area"},
        {"-", nullptr},
        {"mnuZoomIn", "Zoom In"},
        {"mnuZoomInMultiple", "Zoom In x5"},
        {"mnuZoomOut", "Zoom Out"},
        {"mnuZoomOutMultiple", "Zoom Out x5"},
        {"mnuZoomLifeSize", "Life Size"},
    };
    // A null caption marks a separator; its "-" name is never stored.
    for (const auto &[name, caption] : items) {
        if (!caption) {
            mnuRightClick->addSeparator();
            continue;
        }
        QAction *a = mnuRightClick->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        rightClickItems[QString::fromLatin1(name)] = a;
    }
    // The restore item starts hidden and disabled.
    QAction *restore = rightClickItems[QStringLiteral("mnuRestoreDeletedShelfPoints")];
    restore->setVisible(false);
    restore->setEnabled(false);
    // Collects the drill panel's current texts at the moment of the click. The four box values
    // always come from the "Box" page's boxes.
    const auto addDrill = [this](bool rectangle) {
        DrillPanelTexts panel;
        panel.RectangleChecked = DrillRectangleCheck->isChecked();
        panel.Width = DrillWidth->text();
        panel.Depth = DrillDepth->text();
        panel.LatAngle = DrillLatAngle->text();
        panel.VertAngle = DrillVertAngle->text();
        for (std::size_t k = 0; k < 4; ++k)
            panel.Box[k] = DrillBoxBoxes[k]->text();
        AddDrillFeature(state, *this, rectangle, panel);
    };
    connect(rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")], &QAction::triggered, this,
            [addDrill] { addDrill(false); });
    connect(rightClickItems[QStringLiteral("mnuAddRectangleDrillFeature")], &QAction::triggered, this,
            [addDrill] { addDrill(true); });
    connect(DrillRectangleCheck, &QCheckBox::clicked, this,
            [this](bool checked) { DrillRectangleCheck_Click(state, *this, checked); });
    connect(rightClickItems[QStringLiteral("mnuSmooth")], &QAction::triggered, this,
            &frmShapeScannerEditor::cmdSmooth_Click);
    connect(rightClickItems[QStringLiteral("mnuBlend")], &QAction::triggered, this,
            &frmShapeScannerEditor::CmdBlend_Click);
    connect(rightClickItems[QStringLiteral("mnuJoinShelfSegments")], &QAction::triggered, this,
            [this] { mnuJoinShelfSegments_Click(state, *this); });
    connect(rightClickItems[QStringLiteral("mnuBevelSelectedArea")], &QAction::triggered, this,
            [this] { edgeFinishCommand(QStringLiteral("1")); });
    connect(rightClickItems[QStringLiteral("mnuGrooveSelectedArea")], &QAction::triggered, this,
            [this] { edgeFinishCommand(QStringLiteral("3")); });
    connect(rightClickItems[QStringLiteral("mnuRimlessSelectedArea")], &QAction::triggered, this,
            [this] { edgeFinishCommand(QStringLiteral("2")); });
}

// m_unloaded is cleared so closeEvent refuses every close until UnloadWindow. Tab captions come
// from the translated lists by index; a list shorter than its strip leaves the later tabs'
// captions as they were.
bool frmShapeScannerEditor::Form_Load()
{
    m_unloaded = false;
    m_fittedToEditing = false;
    modTranslate::TranslateForm(this, true);
    const QStringList tabs1 = SSTab1Captions();
    for (int i = 0; i < tabs1.size(); ++i) {
        SSTab1->setTabText(i, tabs1[i]);
        // The tooltip carries the whole caption, which the strip may elide.
        SSTab1->setTabToolTip(i, tabs1[i]);
    }
    const QStringList tabs2 = SSTab2Captions();
    for (int i = 0; i < tabs2.size(); ++i)
        SSTab2->setTabText(i, tabs2[i]);
    const QStringList tabs3 = SSTab3Captions();
    for (int i = 0; i < tabs3.size(); ++i)
        SSTab3->setTabText(i, tabs3[i]);
    const bool loaded = loadFromRecord();
    // Centring comes after the load, so it uses the size of the panels the mode has shown.
    app::centerOnScreen(this); // at the size the loaded panels ask for
    return loaded;
}

bool frmShapeScannerEditor::loadFromRecord()
{
    // State and controls are reset before every load, so a reload starts from the load values
    // rather than from the last edits.
    state.ResetToLoadValues();
    controls = EditorControls();
    return LoadShapeEditor(state, controls, *this, m_importer.get(), m_runFolder.path());
}

void frmShapeScannerEditor::ReloadEditor()
{
    loadFromRecord();
}

void frmShapeScannerEditor::ShowControls()
{
    // m_syncing stays set for the whole copy, so the tab and list handlers ignore the changes made
    // here.
    m_syncing = true;
    setChecked(HideCircumferenceLinesCheck, controls.HideCircumferenceLinesCheck);
    setChecked(HideRadiusLinesCheck, controls.HideRadiusLinesCheck);
    setChecked(PhantomPointsCheck, controls.PhantomPointsCheck);
    setChecked(HideOriginalShapeCheck, controls.HideOriginalShapeCheck);
    setChecked(ShowOverlayCheck, controls.ShowOverlayCheck);
    setChecked(FaceDownCheck, controls.FaceDownCheck);
    for (std::size_t i = 0; i < 2; ++i)
        setChecked(LockAxisCheck[i], controls.LockAxisCheck[i]);
    for (std::size_t i = 0; i < 3; ++i)
        setChecked(ApplyChangeCheck[i], state.ApplyChangeCheck[i]);
    {
        const QSignalBlocker a(Smooth), b(Slider1);
        Smooth->setValue(state.Smooth);
        Slider1->setValue(state.Slider1);
    }
    setList(ResolutionCombo, controls.ResolutionCombo, controls.ResolutionIndex);
    setList(MatrixCombo, controls.MatrixCombo, controls.MatrixIndex);
    setList(ThresholdCombo, controls.ThresholdCombo, controls.ThresholdIndex);
    // The drill-angle choice belongs to the selected feature: kept while the entries stay.
    setList(DrillAngleCombo, controls.DrillAngleCombo,
            DrillAngleCombo->count() == controls.DrillAngleCombo.size() ? DrillAngleCombo->currentIndex() : -1);
    captionWithoutMnemonic(Command1, controls.Command1Caption);
    Command10->setVisible(controls.Command10Visible);
    Helpmnu->menuAction()->setVisible(controls.HelpMenuVisible);
    Calibratemnu->setVisible(controls.ScannerMenusVisible);
    Offsetmnu->setVisible(controls.ScannerMenusVisible);
    captionWithoutMnemonic(cmdSelectArea, controls.SelectAreaCaption);
    cmdSelectArea->setProperty("Tag", controls.SelectAreaTag);
    SaveTraceFrame->setVisible(controls.EditingPanelVisible);
    Frame2->setVisible(controls.CapturePanelVisible);
    // Visibility and enabling are applied before the current indexes, so each current index is set
    // against the final set of visible tabs.
    for (int i = 0; i < 8; ++i) {
        SSTab1->setTabVisible(i, controls.SSTab1Visible[std::size_t(i)]);
        SSTab1->setTabEnabled(i, controls.SSTab1Enabled[std::size_t(i)]);
    }
    SSTab2->setTabVisible(2, controls.ScannedImageTabVisible);
    SSTab1->setCurrentIndex(controls.SSTab1);
    SSTab2->setCurrentIndex(controls.SSTab2);
    SSTab3->setCurrentIndex(controls.SSTab3);
    // The magnified picture's fixed pixel size follows the state's size in calibrated units.
    TracePicMagnified->setFixedSize(calibratedSize(state.MagnifiedWidth, state.MagnifiedHeight));
    m_syncing = false;
}

// The visibility is recorded in controls and applied only when it differs. When the tab now shown
// is the pending takeover (ShowSelectedDrillFeature marks EdgeFinishTab while hiding Drilling), it
// becomes current and the mark is cleared.
void frmShapeScannerEditor::setOptionTabVisible(int tab, bool visible)
{
    controls.SSTab1Visible[std::size_t(tab)] = visible;
    // Hiding the current tab makes Qt choose a neighbour, which the tab signal keeps in controls.SSTab1.
    if (SSTab1->isTabVisible(tab) != visible)
        SSTab1->setTabVisible(tab, visible);
    if (visible && tab == m_tabTakingOver) {
        m_tabTakingOver = -1;
        SSTab1->setCurrentIndex(tab);
    }
}

void frmShapeScannerEditor::captionWithoutMnemonic(QPushButton *b, const QString &text)
{
    // An empty text leaves the button's caption as it is.
    if (!text.isEmpty())
        b->setText(withoutMnemonic(text));
}

void frmShapeScannerEditor::UnloadWindow()
{
    // The flag is set before done(), so the close that follows passes closeEvent. The timers stop
    // so no tick runs on a closing window.
    m_unloaded = true;
    Timer1->stop();
    UndoTimer->stop();
    BlinkTimer->stop();
    done(QDialog::Accepted);
}

// Save, discard and close wait until a running capture has ended. Saving
// also waits for the editing panel: a scan run has nothing to store before
// its first outline (Alt+S and Alt+J reach the commands while it is hidden).
bool frmShapeScannerEditor::canSave() const
{
    return !capture.Running() && controls.EditingPanelVisible;
}

void frmShapeScannerEditor::Command1_Click()
{
    // asFrame is true for "Save Frame and Exit" and false for "Save Job and Exit" below.
    if (canSave())
        SaveShapeAndExit(state, controls, *this, true);
}

void frmShapeScannerEditor::Command10_Click()
{
    if (canSave())
        SaveShapeAndExit(state, controls, *this, false);
}

void frmShapeScannerEditor::Command11_Click()
{
    // Discard needs only an idle capture; unlike saving, it also works while the editing panel is
    // hidden.
    if (!capture.Running())
        DiscardShapeAndExit(state, controls, *this);
}

void frmShapeScannerEditor::cmdClose_Click()
{
    if (!capture.Running())
        CloseShapeEditor(state, controls, *this);
}

void frmShapeScannerEditor::Form_KeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // altOnly is true only when Alt is the sole modifier; Alt+Shift does not count.
    ShapeEditorKeyUp(*this, key, modifiers == Qt::AltModifier);
}

void frmShapeScannerEditor::reject()
{
    // Esc presses "Save Job and Exit" while it is shown and enabled; nothing else closes.
    if (Command10->isVisible() && Command10->isEnabled())
        Command10_Click();
}

void frmShapeScannerEditor::closeEvent(QCloseEvent *event)
{
    // Until UnloadWindow has run, every close request is refused, including one from the window
    // manager.
    if (!m_unloaded)
        event->ignore();
}

namespace
{

// The redraw's steps on this window.
class WindowRedrawSteps : public RedrawSteps
{
public:
    // Adapts the shared redraw to this window. It holds a reference and lives only for one
    // RefreshShape call.
    explicit WindowRedrawSteps(frmShapeScannerEditor &w) : w(w) {}

    void ShowSelectedBevelFeature(bool rewriteAngles) override { w.ShowSelectedBevelFeature(rewriteAngles); }
    void DrawTraceInBackGround() override { ::DrawTraceInBackGround(w.state, w); }
    void DrawShelfInBackGround() override { ::DrawShelfInBackGround(w.state, w); }
    void DrawDrillFeatures() override { w.DrawDrillFeatures(); }
    void DrawGrid() override
    {
        // The grid is sized from the magnified picture in calibrated units and takes the
        // hide-original box and the life-size zoom into account.
        GridOptions options;
        options.PictureWidth = w.state.MagnifiedWidth;
        options.PictureHeight = w.state.MagnifiedHeight;
        options.HideOriginal = w.controls.HideOriginalShapeCheck != 0;
        options.AtLifeSize = IsAtLifeSizeZoom(w.state);
        ::DrawGrid(w.state, options, w.grid);
    }
    void CopyOverview() override { w.CopyOverview(); }
    // The tab the run has chosen: the load restores the magnified tab before the window shows it.
    bool MagnifiedTabShowing() override { return w.controls.SSTab2 == 1; }
    void DrawTraceHandles() override { w.DrawTraceHandles(); }
    void DrawShelfHandles() override { w.DrawShelfHandles(); }
    HandleLayout *Handles() override { return &w.handles; }
    void SyncOverviewToMagnified() override { w.magnifiedMouse->SyncOverviewToMagnified(); }
    void CentreOnLens() override { w.CentreOnLens(); }
    void SetRadiusPointsInRange() override { w.SetRadiusPointsInRange(); }
    void SetSRadiusPointsInRange() override { w.SetSRadiusPointsInRange(); }
    void ShowOverlayImage() override { w.ShowOverlayImage(); }
    void UpdateEditorCaption() override { w.setWindowTitle(::UpdateEditorCaption(w.state, w.RecordEditor(), w.handles)); }
    void ShowTraceShelfResolutions() override
    {
        if (w.magnifiedMouse)
            w.magnifiedMouse->ShowTraceShelfResolutions();
    }

private:
    frmShapeScannerEditor &w;
};

} // namespace

void frmShapeScannerEditor::RefreshShape()
{
    // The magnified background colour is read from the configuration on each refresh, so a changed
    // setting shows on the next redraw.
    magnifiedBackColour = mod_Quarn_Config::GetTraceBackColor();
    WindowRedrawSteps steps(*this);
    ::RefreshShape(state, steps);
    // The Undo and Redo buttons follow after the redraw has applied the change.
    showUndoButtons();
}

HandleOptions frmShapeScannerEditor::handleOptions() const
{
    HandleOptions options;
    options.HideCircumferenceLines = HideCircumferenceLinesCheck->isChecked();
    options.HideRadiusLines = HideRadiusLinesCheck->isChecked();
    options.AtLifeSize = IsAtLifeSizeZoom(state);
    return options;
}

void frmShapeScannerEditor::PaintTrace(const TraceDrawing &drawing)
{
    // The pixel size is set before painting, so the drawing uses the picture's current size.
    tracePicture.setPixelSize(TracePic->size());
    PaintTraceDrawing(tracePicture, drawing);
    TracePic->update();
    // The overview is only marked stale here; it is rebuilt when the small picture next paints.
    CopyOverview(); // also where the trace is drawn without a full redraw (a lens scan)
}

void frmShapeScannerEditor::PaintShelf(const ShelfDrawing &drawing)
{
    PaintShelfDrawing(tracePicture, drawing);
    TracePic->update();
}

void frmShapeScannerEditor::CopyOverview()
{
    m_overviewStale = true;
    TracePicSmall->update();
}

void frmShapeScannerEditor::RotateImage_Click(int index) { ::RotateImage_Click(state, *this, index); }

void frmShapeScannerEditor::SetLabelVisible(int index, bool visible)
{
    // A missing label is created first, so showing or hiding never meets a null pointer.
    if (!m_labels[index])
        SetLabelCaption(index, QString());
    m_labels[index]->setVisible(visible);
}

int frmShapeScannerEditor::SSTab2Tab() { return SSTab2->currentIndex(); }

void frmShapeScannerEditor::DrawTraceHandles() { ::DrawTraceHandles(state, *this, handles, handleOptions()); }

void frmShapeScannerEditor::DrawShelfHandles() { ::DrawShelfHandles(state, handles, handleOptions()); }

void frmShapeScannerEditor::SetRadiusPointsInRange() { ::SetRadiusPointsInRange(state); }

void frmShapeScannerEditor::SetSRadiusPointsInRange() { ::SetSRadiusPointsInRange(state); }

ScrollGeometry frmShapeScannerEditor::scrollGeometry() const
{
    return {double(TracePicMagnified->width()), double(TracePicMagnified->height()), double(SourceContainer->width()),
            double(SourceContainer->height())};
}

void frmShapeScannerEditor::ComputeScrollBarMax()
{
    // The frame size is kept so eventFilter can measure how much a later resize changed it.
    m_frameSize = SourceContainer->size(); // the size the scroll values are measured against
    const ScrollGeometry geometry = scrollGeometry();
    const ScrollMaxima min = ::ComputeScrollBarMin(geometry);
    const ScrollMaxima max = ::ComputeScrollBarMax(geometry);
    HScroll1->setRange(min.Horizontal, max.Horizontal);
    VScroll1->setRange(min.Vertical, max.Vertical);
}

void frmShapeScannerEditor::HScroll1_Change()
{
    ComputeScrollBarMax();
    // The picture moves left by the scroll value. For example, a value of 300 puts its left edge
    // at x = -300 in the frame.
    TracePicMagnified->move(-HScroll1->value(), TracePicMagnified->y());
    RefreshDrillFeatures();
}

void frmShapeScannerEditor::VScroll1_Change()
{
    ComputeScrollBarMax();
    TracePicMagnified->move(TracePicMagnified->x(), -VScroll1->value());
    RefreshDrillFeatures();
}

bool frmShapeScannerEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TracePicMagnified && event->type() == QEvent::Resize)
        ComputeScrollBarMax();
    // A frame that changes its size keeps the part of the picture in its middle there (also from the size it
    // had before it was first shown, which the first resize event does not tell).
    if (watched == SourceContainer && event->type() == QEvent::Resize) {
        // For example, a frame grown 200 pixels wider lowers the horizontal value by 100, moving
        // the picture 100 right so the same point stays in the middle. An invalid old size, before
        // the first computation, adjusts nothing.
        const QSize old = m_frameSize;
        ComputeScrollBarMax();
        if (old.isValid()) {
            const QSize grown = m_frameSize - old;
            HScroll1->setValue(HScroll1->value() - grown.width() / 2);
            VScroll1->setValue(VScroll1->value() - grown.height() / 2);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmShapeScannerEditor::RepositionWindow()
{
    const ScrollGeometry geometry = scrollGeometry();
    SelectionBox box = state.SelectShape;
    // The box is stored in calibrated units and is converted to pixels to match the scroll
    // geometry.
    box.Left *= app::HBias;
    box.Width *= app::HBias;
    box.Top *= app::VBias;
    box.Height *= app::VBias;
    // The tool tabs stand beside the magnified frame, never over its right-hand
    // part, so the box is brought to the middle of the frame.
    const ScrollValues values = ::RepositionWindow(box, geometry, false);
    HScroll1->setValue(values.Horizontal);
    VScroll1->setValue(values.Vertical);
}

void frmShapeScannerEditor::CentreOnLens()
{
    ComputeScrollBarMax();
    const ScrollValues values = ::CentreOnLens(scrollGeometry());
    HScroll1->setValue(values.Horizontal);
    VScroll1->setValue(values.Vertical);
}

void frmShapeScannerEditor::ShowCursorPosition(double x, double y)
{
    Positionlbl->show();
    // While a point is held, the label stays shown, but ShowPointReadout writes its text and
    // position instead of the pointer position.
    if (state.GrabbedTracePoint >= 0 || state.GrabbedShelfPoint >= 0)
        return;
    Positionlbl->setText(CursorPositionText(state, x, y, state.MagnifiedWidth, state.MagnifiedHeight));
    Positionlbl->adjustSize();
    Positionlbl->move(LabelAbovePoint(x * app::HBias, y * app::VBias, Positionlbl->size(), 2));
    Positionlbl->raise();
}

void frmShapeScannerEditor::ShowStatusHelp(const QString &text) { HelpPanel->setText(text); }

void frmShapeScannerEditor::ShowScreenCalibration() { frmCalibrate::ShowCalibrate(this); }

void frmShapeScannerEditor::ApplyScreenFactors(double oldHBias, double oldVBias)
{
    // Both old factors must be positive, or nothing is moved; they are the divisors below.
    if (!(oldHBias > 0 && oldVBias > 0))
        return;
    // The picture's point in the middle of the frame, picture units.
    const double middleX = (SourceContainer->width() / 2.0 + HScroll1->value()) / oldHBias;
    const double middleY = (SourceContainer->height() / 2.0 + VScroll1->value()) / oldVBias;
    const ZoomAnchor frameMiddle = zoomOverlay->FrameMiddle();
    zoomOverlay->SetMagnifiedRect({frameMiddle.X - middleX, frameMiddle.Y - middleY, double(state.MagnifiedWidth),
                                   double(state.MagnifiedHeight)});
    zoomOverlay->ScrollBarsChanged();
}

// Labels are made on first use and kept in place while hidden. Index i sits at row i / 3, column i
// % 3; for example, index 7 sits at row 2, column 1. The notice label spans the whole row.
void frmShapeScannerEditor::SetLabelCaption(int index, const QString &caption)
{
    QLabel *&label = m_labels[index];
    if (!label) {
        label = new ElidedLabel(m_measurePanel);
        // A label keeps its place while hidden, so nothing moves when it appears.
        keepPlaceWhenHidden(label);
        auto *grid = static_cast<QGridLayout *>(m_measurePanel->layout());
        if (index == DrillNoticeBlink::NoticeLabel) // a sentence: the whole row
            grid->addWidget(label, index / 3, 0, 1, 3);
        else
            grid->addWidget(label, index / 3, index % 3);
    }
    label->setText(caption);
}

void frmShapeScannerEditor::Beep() { QApplication::beep(); }

void frmShapeScannerEditor::SetWindowEnabled(bool enabled) { setWindowEnabled(m_disabled, this, enabled); }

void frmShapeScannerEditor::SetTimerEnabled(EditorTimer timer, bool enabled)
{
    QTimer *t = timer == EditorTimer::Timer1 ? Timer1 : timer == EditorTimer::UndoTimer ? UndoTimer : BlinkTimer;
    if (enabled)
        t->start();
    else
        t->stop();
    // Starting Timer1 also runs one tick at once, so the controls match the state without waiting
    // 500 ms.
    if (timer == EditorTimer::Timer1 && enabled)
        Timer1_Timer(); // the controls follow at once when a command or the load has ended
}

void frmShapeScannerEditor::ShowSelectedBevelFeature(bool PreventAngleRefresh)
{
    if (edgeFinish)
        edgeFinish->ShowSelectedBevelFeature(PreventAngleRefresh);
}

void frmShapeScannerEditor::ShowKeypad() { frmKeypad::showKeypad(this); }

void frmShapeScannerEditor::CreateBevelOnStartup() { ::CreateBevelOnStartup(state, *this); }

void frmShapeScannerEditor::CheckBevelOnExit() { ::CheckBevelOnExit(state, *this); }

void frmShapeScannerEditor::cmdSelectArea_Click()
{
    ToggleSelectArea(state, controls, *this);
    TracePicMagnified->update();
}

bool frmShapeScannerEditor::AreaSelectionOn() { return ::AreaSelectionOn(controls); }

void frmShapeScannerEditor::SetMainTab(int tab)
{
    // ShowControls applies the tab. The immediate tick shows the commands that belong to it, as
    // after the user's click.
    controls.SSTab2 = tab;
    ShowControls();
    // The tab comes with the commands the state timer shows on it, as after the user's click.
    if (Timer1->isActive())
        Timer1_Timer();
}

void frmShapeScannerEditor::SetOptionTab(int tab)
{
    controls.SSTab1 = tab;
    ShowControls();
}

void frmShapeScannerEditor::ShowSaveTraceFrame()
{
    SetSaveTraceFrameVisible(true);
}

void frmShapeScannerEditor::ShowMessage(const QString &text)
{
    // An empty text closes the standby message. Otherwise the events are processed so the message
    // paints before the work that follows.
    if (text.isEmpty()) {
        MessageFrm::unload();
        return;
    }
    MessageFrm *standby = MessageFrm::instance();
    standby->show();
    standby->setMessage(text);
    platform::processEvents();
}

// With nothing chosen (-1), the first entry's index 0 is reported.
int frmShapeScannerEditor::MatrixIndex() const { return std::max(0, MatrixCombo->currentIndex()); }

QString frmShapeScannerEditor::ThresholdText() const { return ThresholdCombo->currentText(); }

TracePicture *frmShapeScannerEditor::PenTracePicture() { return &PenTraceBox->picture(); }

void frmShapeScannerEditor::SetImage1Visible(bool visible) { Image1->setVisible(visible); }

void frmShapeScannerEditor::BringToFront()
{
    show();
    platform::bringToFront(this);
    activateWindow();
}

void frmShapeScannerEditor::SetCapturePanelEnabled(bool enabled) { Frame2->setEnabled(enabled); }

void frmShapeScannerEditor::SetSaveTraceFrameVisible(bool visible)
{
    // Decided before controls is overwritten: only the first showing in this run, and only when
    // the panel was hidden.
    const bool firstShown = visible && !controls.EditingPanelVisible && !m_fittedToEditing;
    controls.EditingPanelVisible = visible;
    ShowControls();
    // The panel comes with the commands the state timer shows, not only at its next tick (the scan's
    // "Scanned Image" tab hides some).
    if (visible && Timer1->isActive())
        Timer1_Timer();
    // The panel a scan run shows once its first outline has come takes the
    // room an editing run has; later scans leave the window where the user put it.
    if (firstShown && isVisible()) {
        m_fittedToEditing = true;
        fitToScreen();
    }
}

void frmShapeScannerEditor::fitToScreen()
{
    const QRect free = platform::screenMetrics().workArea;
    if (free.isEmpty())
        return;
    // The window frame's size is the frame geometry minus the client size, and it is taken off the
    // work area to leave the room for the client.
    const QSize frame = frameGeometry().size() - size();
    const QSize room = free.size() - frame;
    // The panels' scroll area asks for what they need once they show; its
    // layout passes no change of its contents up by itself.
    auto *body = findChild<QScrollArea *>(QStringLiteral("bodyScroll"));
    // The layouts are activated so the hint reflects which panels are shown right now.
    const auto wanted = [this, body] {
        body->widget()->layout()->activate();
        body->updateGeometry();
        layout()->activate();
        return sizeHint().expandedTo(minimumSizeHint());
    };
    // When the capture panel would make the window wider than the screen, it is hidden instead.
    if (controls.CapturePanelVisible && wanted().width() > room.width()) {
        controls.CapturePanelVisible = false;
        ShowControls();
    }
    resize(wanted().boundedTo(room));
    // The window is centred in the work area but never starts above or left of it. For example, a
    // 1400 x 900 frame in a 1920 x 1040 area at the origin goes to (260, 70).
    QPoint topLeft = free.center() - QRect(QPoint(0, 0), size() + frame).center();
    topLeft.setX(std::max(topLeft.x(), free.left()));
    topLeft.setY(std::max(topLeft.y(), free.top()));
    move(topLeft);
}

int frmShapeScannerEditor::ScanOptionIndex() const { return ScanOption[1]->isChecked() ? 1 : 0; }

void frmShapeScannerEditor::ShowScannedImage(const QString &file)
{
    // Scaled into its tab as it shows: a scan at full size would widen the window.
    Image1->setImage(QImage(file));
    Image1->setVisible(true);
    Image1->raise(); // over the pen-trace drawing that shares the tab
}

void frmShapeScannerEditor::Calibratemnu_Click()
{
    // During a capture or in a SCAN run, the capture handles the calibration with the tabs as they
    // are.
    if (capture.Running() || m_record.EditAction() == QLatin1String("SCAN")) {
        capture.Calibratemnu_Click();
        return;
    }
    // Elsewhere the "Scanned Image" tab shows for the calibration scan only;
    // the capture puts the shape being edited and its picture back.
    const int tab = controls.SSTab2;
    controls.ScannedImageTabVisible = true;
    capture.Calibratemnu_Click();
    controls.ScannedImageTabVisible = false;
    controls.SSTab2 = tab;
    ShowControls();
    // The immediate tick brings back the panels the scanned image hid, and the outlines are then
    // redrawn over the restored picture.
    Timer1_Timer(); // the panels the scanned image hid
    ::DrawTraceInBackGround(state, *this);
    ::DrawShelfInBackGround(state, *this);
    TracePicMagnified->update();
}

void frmShapeScannerEditor::SetMagnifiedPicture(const QImage &picture)
{
    TracePicMagnified->background = picture;
    TracePicMagnified->update();
}


int frmShapeScannerEditor::GetBevelColorEdgeAndIndex(double cx, double cy, double x1, double y1, double x2, double y2,
                                                     QString &edgeAndIndex)
{
    return int(::GetBevelColorEdgeAndIndex(state, cx, cy, x1, y1, x2, y2, edgeAndIndex));
}

QImage frmShapeScannerEditor::MagnifiedBackground() const { return TracePicMagnified->background; }

void frmShapeScannerEditor::cmdSmooth_Click() { SmoothCommand(state, *this, 1); }

void frmShapeScannerEditor::CmdBlend_Click() { SmoothCommand(state, *this, 10); }

void frmShapeScannerEditor::Command5_Click()
{
    // The lock boxes are passed in because undo can change them; the boxes and the undo buttons
    // are then shown from the result.
    UndoCommand(state, *this, controls.LockAxisCheck);
    showLockBoxes();
    showUndoButtons();
}

void frmShapeScannerEditor::UndoRefusedChange()
{
    RefusedChangeUndoCommand(state, *this, controls.LockAxisCheck);
    showLockBoxes();
    showUndoButtons();
}

void frmShapeScannerEditor::UpdateRemarksLabel() { RemarksLabel->setText(RemarksLabelText(m_record)); }

void frmShapeScannerEditor::Command12_Click()
{
    RedoCommand(state, *this, controls.LockAxisCheck);
    showLockBoxes();
    showUndoButtons();
}

std::vector<ScreenPoint> frmShapeScannerEditor::traceHandleCentres() const
{
    std::vector<ScreenPoint> centres;
    // Each trace point's centre on the magnified view, from its radius and its angle, in point
    // order.
    for (std::size_t i = 0; i < state.TraceRadii.size(); ++i)
        centres.push_back(
            MagnifiedPosition(state, state.TraceRadii[i], PointAngle(state.TraceRadii, state.TraceAngles, i)));
    return centres;
}

void frmShapeScannerEditor::edgeFinishCommand(const QString &type)
{
    // The edge-finish type code is passed as text with the current trace-point centres.
    AddNewBevelSegment(state, *this, type, traceHandleCentres());
}

void frmShapeScannerEditor::LoadDrillFeatures() { ::LoadDrillFeatures(state, *this); }

void frmShapeScannerEditor::buildDrillPanel(QWidget *page, QVBoxLayout *layout)
{
    auto *options = new QHBoxLayout;
    const char *references[] = {"Center", "Edge", "Box"};
    const char *corners[] = {"Start X", "Start Y", "End X", "End Y"};
    std::array<std::array<QLineEdit *, 4> *, 3> boxes{&DrillCentreBoxes, &DrillEdgeBoxes, &DrillBoxBoxes};
    // Each reference option has its own page in SSTab3 with four boxes. Box k sits at row k / 2,
    // label column (k % 2) * 2, so Start X and Start Y share the first row and End X and End Y the
    // second.
    for (int i = 0; i < 3; ++i) {
        DrillReferenceOption[std::size_t(i)] = new QRadioButton(QString::fromLatin1(references[i]), page);
        options->addWidget(DrillReferenceOption[std::size_t(i)]);
        connect(DrillReferenceOption[std::size_t(i)], &QRadioButton::clicked, this,
                [this, i] { DrillReferenceOption_Click(i); });
        auto *grid = new QGridLayout(SSTab3->widget(i));
        for (int k = 0; k < 4; ++k) {
            grid->addWidget(new QLabel(QString::fromLatin1(corners[k])), k / 2, (k % 2) * 2);
            (*boxes[std::size_t(i)])[std::size_t(k)] = new QLineEdit;
            grid->addWidget((*boxes[std::size_t(i)])[std::size_t(k)], k / 2, (k % 2) * 2 + 1);
        }
    }
    layout->addLayout(options);
    layout->addWidget(SSTab3);
    auto *values = new QGridLayout;
    DrillRectangleCheck = new QCheckBox(QStringLiteral("Rectangle"), page);
    values->addWidget(DrillRectangleCheck, 0, 0, 1, 2);
    const std::pair<const char *, QLineEdit **> fields[] = {{"Width", &DrillWidth},
                                                           {"Depth", &DrillDepth},
                                                           {"Lateral Angle", &DrillLatAngle},
                                                           {"Vertical Angle", &DrillVertAngle}};
    int row = 1;
    for (const auto &[label, box] : fields) {
        values->addWidget(new QLabel(QString::fromLatin1(label), page), row, 0);
        *box = new QLineEdit(page);
        values->addWidget(*box, row++, 1);
    }
    values->addWidget(new QLabel(QStringLiteral("Drill Angle"), page), row, 0);
    values->addWidget(DrillAngleCombo, row++, 1);
    NasalCheck[0] = new QCheckBox(QStringLiteral("Nasal"), page);
    NasalCheck[1] = new QCheckBox(QStringLiteral("Temporal"), page);
    for (int i = 0; i < 2; ++i) {
        NasalCheck[std::size_t(i)]->setEnabled(false);
        values->addWidget(NasalCheck[std::size_t(i)], row, i);
    }
    layout->addLayout(values);
    auto *steps = new QGridLayout;
    // Moves and size changes step by 0.1 times the multiplier and rotations by 2 times it. Each
    // click reads the multiplier afresh, which also rewrites the rotate caption.
    const std::pair<const char *, std::function<void()>> buttons[] = {
        {"Up", [this] { MoveDrillFeature(state, *this, 0, 0.1 * drillStep()); }},
        {"Down", [this] { MoveDrillFeature(state, *this, 0, -0.1 * drillStep()); }},
        {"Left", [this] { MoveDrillFeature(state, *this, -0.1 * drillStep(), 0); }},
        {"Right", [this] { MoveDrillFeature(state, *this, 0.1 * drillStep(), 0); }},
        {"Rotate Axis Counterclockwise", [this] { RotateDrillFeature(state, *this, 2 * drillStep()); }},
        {"Rotate Axis Clockwise", [this] { RotateDrillFeature(state, *this, -2 * drillStep()); }},
        {"Increase width", [this] { ::DrillLarger(state, *this, 0.1 * drillStep()); }},
        {"Decrease width", [this] { ::DrillSmaller(state, *this, 0.1 * drillStep()); }},
        {"Increase length", [this] { ::DrillLonger(state, *this, 0.1 * drillStep()); }},
        {"Decrease length", [this] { ::DrillShorter(state, *this, 0.1 * drillStep()); }},
    };
    int index = 0;
    for (const auto &[caption, run] : buttons) {
        auto *button = new QPushButton(QString::fromLatin1(caption), page);
        connect(button, &QPushButton::clicked, this, run);
        // The buttons fill two columns in list order, so each opposite pair shares a row.
        steps->addWidget(button, index / 2, index % 2);
        ++index;
    }
    DrillMoveSpeedCheck = new QCheckBox(QStringLiteral("10x"), page);
    DrillRotatelbl = new QLabel(QStringLiteral("Rotate"), page);
    // Ticking 10x changes nothing by itself beyond the rotate caption, which shows the new step.
    connect(DrillMoveSpeedCheck, &QCheckBox::clicked, this, [this] { drillStep(); });
    steps->addWidget(DrillMoveSpeedCheck, index / 2 + 1, 0);
    steps->addWidget(DrillRotatelbl, index / 2 + 1, 1);
    layout->addLayout(steps);
    layout->addStretch();
}

double frmShapeScannerEditor::drillStep()
{
    // Besides returning the step multiplier, the call keeps the rotate caption in line with it.
    const double m = GetDrillStepMultiplier(DrillMoveSpeedCheck->isChecked(), DrillMoveSpeedCheck->text());
    DrillRotatelbl->setText(DrillRotateCaption(m));
    return m;
}

void frmShapeScannerEditor::DrillReferenceOption_Click(int index)
{
    // Without a selected drill feature, the click changes nothing.
    if (!HasSelectedDrill(state))
        return;
    SelectDrillReference(state, index);
    SSTab3->setCurrentIndex(index);
}

void frmShapeScannerEditor::DrawDrillFeatures()
{
    ::DrawDrillFeatures(state, m_drillLayer, m_drillMarks);
    TracePic->update();
    TracePicSmall->update();
    TracePicMagnified->update();
    // A drill command redraws only its features: Undo follows its change at once.
    showUndoButtons();
}

void frmShapeScannerEditor::ShowSelectedDrillFeature()
{
    const DrillPanel panel = ::ShowSelectedDrillFeature(state);
    // Index 4 is the "Drilling" tab, the fifth one added to SSTab1 in buildWidgets.
    const int drillTab = 4;
    std::array<std::array<QLineEdit *, 4> *, 3> boxes{&DrillCentreBoxes, &DrillEdgeBoxes, &DrillBoxBoxes};
    const std::array<const std::array<QString, 4> *, 3> texts{&panel.Centre, &panel.Edge, &panel.Box};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t k = 0; k < 4; ++k)
            (*boxes[r])[k]->setText((*texts[r])[k]);
    DrillWidth->setText(panel.Width);
    if (!panel.Visible) {
        // A segment chosen by the same click (or the next) brings its tab in
        // place of the Drilling tab, not the neighbour Qt shows meanwhile.
        if (SSTab1->currentIndex() == drillTab && SSTab1->isTabVisible(drillTab))
            m_tabTakingOver = EdgeFinishTab;
        setOptionTabVisible(drillTab, false);
        return;
    }
    NasalCheck[0]->setChecked(panel.Nasal);
    NasalCheck[1]->setChecked(!panel.Nasal);
    // The index is applied only inside the list's range, with signals blocked so setting it is not
    // taken as the user's choice.
    if (panel.AngleComboIndex >= 0 && panel.AngleComboIndex < DrillAngleCombo->count()) {
        const QSignalBlocker blocker(DrillAngleCombo);
        DrillAngleCombo->setCurrentIndex(panel.AngleComboIndex);
    }
    DrillDepth->setText(panel.Depth);
    DrillLatAngle->setText(panel.LatAngle);
    DrillVertAngle->setText(panel.VertAngle);
    DrillRectangleCheck->setChecked(panel.Rectangle);
    for (std::size_t i = 0; i < 3; ++i) {
        DrillReferenceOption[i]->setEnabled(panel.OptionEnabled[i]);
        // Only the matching option is checked; the options share a parent, so checking one
        // unchecks the others.
        if (int(i) == panel.Option)
            DrillReferenceOption[i]->setChecked(true);
    }
    SSTab3->setTabEnabled(1, panel.EdgePageEnabled);
    if (panel.Page >= 0)
        SSTab3->setCurrentIndex(panel.Page);
    setOptionTabVisible(drillTab, true);
    SSTab1->setCurrentIndex(drillTab);
}

void frmShapeScannerEditor::RefreshDrillFeatures()
{
    // Only the drill layer's area is repainted, converted from calibrated units to pixels; an
    // empty layer repaints nothing.
    const QRectF area = DrillLayerArea(m_drillLayer, app::HBias);
    if (!area.isNull())
        TracePicMagnified->update(PixelArea(area, app::HBias, app::VBias));
}

void frmShapeScannerEditor::paintDrillLayer(QPainter &p)
{
    // Rectangles are filled first and lines drawn over them. The painter is already scaled by the
    // biases, so a pen width of 0 stays one pixel wide.
    for (const DrillElement &e : m_drillLayer.RectShape)
        if (e.Visible) {
            const QColor colour = mod_Quarn_Config::colorFromNumber(e.Colour);
            p.setPen(QPen(colour, 0));
            p.setBrush(colour);
            p.drawRect(QRectF(e.X1, e.Y1, e.Width, e.Height));
        }
    p.setBrush(Qt::NoBrush);
    for (const DrillElement &e : m_drillLayer.LineShape)
        if (e.Visible) {
            const QColor colour = mod_Quarn_Config::colorFromNumber(e.Colour);
            // The pen width is in pixels, so it is divided by HBias to undo the painter's scale.
            // For example, 6 pixels at HBias 2 becomes 3 units, drawn 6 pixels wide.
            drawRoundStroke(p, QPointF(e.X1, e.Y1), QPointF(e.X2, e.Y2), colour, e.PenWidth / app::HBias);
        }
}

void frmShapeScannerEditor::paintDrillMarks(QPainter &p, double scale, QPointF centre)
{
    const QColor blue = mod_Quarn_Config::colorFromNumber(DrillColour);
    for (const DrillMark &m : m_drillMarks) {
        const QPointF from = centre + m.From * scale, to = centre + m.To * scale;
        if (m.Rectangle) {
            p.setPen(QPen(blue, 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(from, to).normalized());
        } else {
            // A hole's width is its DrawWidth scaled from life size to this picture; while
            // LifeSizeScale is not positive, the width is one millimetre at this picture's scale.
            const double width = state.LifeSizeScale > 0 ? m.DrawWidth * scale / state.LifeSizeScale : scale;
            drawRoundStroke(p, from, to, blue, width);
        }
    }
}

void frmShapeScannerEditor::CenterDrillDataChanged(int index, bool skipBoxCheck)
{
    ::CenterDrillDataChanged(state, *this, index, skipBoxCheck);
}

void frmShapeScannerEditor::ShapeEdgeDrillDataChanged(int index, bool skipBoxCheck)
{
    ::ReanchorDrillToEdge(state, *this, index, skipBoxCheck);
}

void frmShapeScannerEditor::AdjustDrillFeaturesToEdge() { ::AdjustDrillFeaturesToEdge(state, *this); }

bool frmShapeScannerEditor::CheckDrillInsideBox(int index) { return ::CheckDrillInsideBox(state, *this, index); }

void frmShapeScannerEditor::SetLabelForeColour(int index, long colour)
{
    // Only a label that already exists is recoloured; a missing index is ignored rather than
    // creating one.
    if (const auto found = m_labels.find(index); found != m_labels.end() && found->second) {
        QLabel *label = found->second;
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, mod_Quarn_Config::colorFromNumber(colour));
        label->setPalette(palette);
    }
}

void frmShapeScannerEditor::RemoveMultipleShelves() { ::RemoveMultipleShelves(state, *this); }

void frmShapeScannerEditor::ReCenterShapeData() { ::ReCenterShapeData(state); }

double frmShapeScannerEditor::MeasureShelfHeight(double X, double Y) { return ::MeasureShelfHeight(state, X, Y); }

void frmShapeScannerEditor::ApplyBoxSizeAdjustment() { ::ApplyBoxSizeAdjustment(state, *this); }

void frmShapeScannerEditor::RemoveBoxSizeAdjustment() { ::RemoveBoxSizeAdjustment(state, *this); }

bool frmShapeScannerEditor::RefusalUndoPending() { return UndoTimer->isActive(); }

void frmShapeScannerEditor::CancelRefusalUndo() { UndoTimer->stop(); }

void frmShapeScannerEditor::HideFirstShelfHandle()
{
    // The first shelf handle and its line are hidden only when they exist; the empty lists are
    // checked first.
    if (!handles.sPointshape.empty())
        handles.sPointshape[0].Visible = false;
    if (!handles.SLine.empty())
        handles.SLine[0].Visible = false;
    TracePicMagnified->update();
}

void frmShapeScannerEditor::SetShapeChangeCaption(int index, const QString &caption)
{
    // Indexes outside the seven buttons are ignored.
    if (index >= 0 && index < int(cmdShapeChange.size()))
        cmdShapeChange[std::size_t(index)]->setText(caption);
}

void frmShapeScannerEditor::cmdShapeChange_Click(int index)
{
    // The value box is replaced by the text the command returns.
    NewValuetxt->setText(::cmdShapeChange_Click(state, *this, index, NewValuetxt->text()));
}

void frmShapeScannerEditor::cmdCreateShelf_Click()
{
    // The shelf command gets copies of the panel's texts and the lock boxes; the temporal distance
    // and the lock boxes it may change are written back afterwards.
    ShelfControls shelf;
    shelf.ShelfWidthtxt = ShelfWidthtxt->text();
    shelf.ShelfDisttxt = {ShelfDisttxt[0]->text(), ShelfDisttxt[1]->text()};
    shelf.OptimizeAccuracy = CheckOptimizeShelfAccuracy->isChecked();
    shelf.LockAxisCheck = controls.LockAxisCheck;
    CreateShelf(state, *this, shelf);
    ShelfDisttxt[1]->setText(shelf.ShelfDisttxt[1]);
    controls.LockAxisCheck = shelf.LockAxisCheck;
    // After a shelf command the tool tabs go back to "Overview" through ShowControls.
    controls.SSTab1 = 0;
    ShowControls();
}

void frmShapeScannerEditor::CmdModifyShelf_Click()
{
    ModifySelectedShelf(state, *this, ShelfWidthtxt->text());
    controls.SSTab1 = 0;
    ShowControls();
}
