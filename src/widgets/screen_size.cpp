/*
 * Measures windows and controls in twips and rescales them. SaveControlSizes records each
 * control's rectangle (a line's end points instead) and the form's size. ResizeControls later
 * turns the form's new size into ratios and applies them per control, honouring each control's
 * "Tag" flags. ResizeSaveInitialSizes must run first: it marks sizes pending, and a ResizeControls
 * call that still finds them pending records instead of scaling. ResizeFonts scales fonts,
 * geometry and some named properties by a screen-DPI ratio, and the remaining methods place a
 * window against the screen's work area.
 */
#include "widgets/screen_size.h"

#include "base/number_text.h"
#include "base/twips.h"
#include "platform/screen_metrics.h"
#include "widgets/window_topmost.h"

#include <QFrame>
#include <QGroupBox>
#include <QMainWindow>
#include <QMdiArea>
#include <QStackedWidget>
#include <QTabWidget>

#include <array>
#include <cmath>
#include <limits>

using screenmath::SavedGeometry;
using screenmath::TwipsRect;

namespace {

// Twips to whole pixels; none for a value beyond 32 bits.
std::optional<int> toPixels(double twips, bool horizontal)
{
    // A value that is not finite or does not fit an int gives no pixel, and setOuter then keeps
    // the current coordinate.
    if (!std::isfinite(twips) || std::fabs(twips) >= std::numeric_limits<int>::max())
        return std::nullopt;
    return horizontal ? app::twipsToPixelsX(twips) : app::twipsToPixelsY(twips);
}

int wholeUnits(double value)
{
    // Same limits as toPixels, but an out-of-range value reads as 0.
    if (!std::isfinite(value) || std::fabs(value) >= std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(numtext::roundToInteger(value));
}

// Reads and sets a widget's geometry in twips. A window's Left, Top, Width
// and Height are those of its frame, its scale size that of its inside; a
// control's are its place in its container.
class Twips
{
public:
    // The factors are twips per pixel, fixed at construction; at 15 per pixel a 100 px width is
    // 1500 twips.
    explicit Twips(const platform::ScreenMetrics &screen)
        : m_x(screen.twipsPerPixelX()), m_y(screen.twipsPerPixelY())
    {
    }

    TwipsRect outer(const QWidget *w) const
    {
        // A window uses its frame rectangle on the screen; a control uses its geometry in its
        // parent.
        const QRect r = w->isWindow() ? w->frameGeometry() : w->geometry();
        return {r.x() * m_x, r.y() * m_y, r.width() * m_x, r.height() * m_y};
    }
    double scaleWidth(const QWidget *w) const { return w->width() * m_x; }
    double scaleHeight(const QWidget *w) const { return w->height() * m_y; }

    // Sets Left, Top, Width and Height at once; a value that cannot be a
    // pixel position leaves that one as it is.
    void setOuter(QWidget *w, const TwipsRect &r) const
    {
        const QRect now = w->isWindow() ? w->frameGeometry() : w->geometry();
        const int x = toPixels(r.left, true).value_or(now.x());
        const int y = toPixels(r.top, false).value_or(now.y());
        // A window's frame is added to its inside.
        const int frameW = now.width() - w->width();
        const int frameH = now.height() - w->height();
        const int width = toPixels(r.width, true).value_or(now.width()) - frameW;
        const int height = toPixels(r.height, false).value_or(now.height()) - frameH;
        if (w->isWindow()) {
            // A window is moved by its frame and resized by its inside; negative sizes are clamped
            // to 0.
            w->move(x, y);
            w->resize(std::max(width, 0), std::max(height, 0));
        } else {
            w->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
        }
    }

private:
    double m_x;
    double m_y;
};

bool isLine(const QWidget *w)
{
    const auto *frame = qobject_cast<const QFrame *>(w);
    return frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine);
}

// A line's end points X1, Y1, X2, Y2 run along the middle of its frame.
std::array<double, 4> lineEnds(const TwipsRect &r, bool horizontal)
{
    if (horizontal)
        return {r.left, r.top + r.height / 2, r.left + r.width, r.top + r.height / 2};
    return {r.left + r.width / 2, r.top, r.left + r.width / 2, r.top + r.height};
}

// The frame around new end points keeps the line's thickness.
TwipsRect frameOfLine(const std::array<double, 4> &ends, const TwipsRect &now, bool horizontal)
{
    // The ends may come in either order; the frame spans them and keeps the current thickness
    // centred on them.
    const double x1 = std::min(ends[0], ends[2]), x2 = std::max(ends[0], ends[2]);
    const double y1 = std::min(ends[1], ends[3]), y2 = std::max(ends[1], ends[3]);
    if (horizontal)
        return {x1, (y1 + y2) / 2 - now.height / 2, x2 - x1, now.height};
    return {(x1 + x2) / 2 - now.width / 2, y1, now.width, y2 - y1};
}

bool isHorizontalLine(const QWidget *w)
{
    // Called only for widgets that isLine accepted, so the cast always yields a QFrame.
    return qobject_cast<const QFrame *>(w)->frameShape() == QFrame::HLine;
}

// A drawing surface with a scale of its own.
bool isPictureBox(const QWidget *w)
{
    // A control counts as a picture box when either scale property exists on it, whatever its
    // value.
    return w->property("ScaleWidth").isValid() || w->property("ScaleHeight").isValid();
}

bool isMdiParent(const QWidget *w)
{
    const auto *main = qobject_cast<const QMainWindow *>(w);
    // An MDI parent is a main window whose central widget is an MDI area.
    return main && qobject_cast<const QMdiArea *>(main->centralWidget());
}

// A control on a page of a tab widget.
bool onTabControl(const QWidget *w)
{
    const QWidget *page = w->parentWidget();
    const QWidget *stack = page ? page->parentWidget() : nullptr;
    // A tab page sits in the QStackedWidget inside the QTabWidget, so the tab widget is the page's
    // grandparent.
    const auto *tabs = stack && qobject_cast<const QStackedWidget *>(stack)
                           ? qobject_cast<const QTabWidget *>(stack->parentWidget())
                           : nullptr;
    return tabs && tabs->indexOf(const_cast<QWidget *>(page)) >= 0;
}

// Plain widgets, frames and group boxes hold controls, and so do our own
// widgets built on them; Qt's other widgets are single controls.
bool isContainer(const QWidget *w)
{
    const QMetaObject *meta = w->metaObject();
    // Climbs to the first class whose name starts with Q, so a project subclass of QWidget, QFrame
    // or QGroupBox is judged as its Qt base. A QLabel, though derived from QFrame, stops at QLabel
    // and is not a container.
    while (meta && meta->className()[0] != 'Q')
        meta = meta->superClass();
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject ||
           meta == &QGroupBox::staticMetaObject;
}

void collectControls(QWidget *parent, std::vector<QWidget *> &out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // Child windows such as dialogs are not controls of this form.
        if (!w || w->isWindow())
            continue;
        out.push_back(w);
        // Pages are reached through the tab widget's own list; each page's children are collected,
        // not the page itself.
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                collectControls(tabs->widget(i), out);
        } else if (isContainer(w) && !isLine(w)) {
            collectControls(w, out);
        }
    }
}

// Multiplies a property read by name; a control without it is left alone.
void scaleNamedProperty(QWidget *w, const char *name, float ratio)
{
    const QVariant value = w->property(name);
    bool ok = false;
    const double number = value.toDouble(&ok);
    // A missing or non-numeric property is skipped.
    if (!value.isValid() || !ok)
        return;
    const double scaled = number * ratio;
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        w->setProperty(name, QVariant(scaled).value<double>());
        return;
    }
    // Integer-like properties are rounded and converted back to their own type: an int ColWidth of
    // 100 at ratio 1.25 becomes 125. If the conversion fails, the property stays as it was.
    QVariant whole(static_cast<qlonglong>(wholeUnits(scaled)));
    if (whole.convert(value.metaType()))
        w->setProperty(name, whole);
}

} // namespace

std::vector<QWidget *> clsScreenSize::controlsOf(QWidget *form)
{
    std::vector<QWidget *> controls;
    if (form)
        collectControls(form, controls);
    return controls;
}

int clsScreenSize::GetScreenDPI() const
{
    // The horizontal DPI rounded to a whole number; a non-finite value reads 0.
    return wholeUnits(platform::screenMetrics().dpiX);
}

void clsScreenSize::SaveControlSizes()
{
    QWidget *form = m_targetForm;
    if (!form)
        return;
    const std::vector<QWidget *> controls = controlsOf(form);
    if (controls.empty())
        return;
    const Twips twips(platform::screenMetrics());
    // An MDI parent is measured by its outer frame and other forms by their inside; ResizeControls
    // compares against the same measure.
    if (isMdiParent(form)) {
        const TwipsRect outer = twips.outer(form);
        m_savedFormWidth = wholeUnits(outer.width);
        m_savedFormHeight = wholeUnits(outer.height);
    } else {
        m_savedFormWidth = wholeUnits(twips.scaleWidth(form));
        m_savedFormHeight = wholeUnits(twips.scaleHeight(form));
    }
    m_savedControls.clear();
    m_savedControls.reserve(controls.size());
    for (QWidget *control : controls) {
        const TwipsRect r = twips.outer(control);
        std::array<double, 4> values{r.left, r.top, r.width, r.height};
        // Lines are stored as X1, Y1, X2, Y2 in the four slots, not as left, top, width and
        // height.
        if (isLine(control))
            values = lineEnds(r, isHorizontalLine(control));
        m_savedControls.push_back({control, SavedGeometry{wholeUnits(values[0]), wholeUnits(values[1]),
                                                          wholeUnits(values[2]), wholeUnits(values[3])}});
    }
    // Only a completed recording clears the pending flag. With no form or no controls the flag
    // stays set, and the next ResizeControls tries again.
    m_sizesPending = false;
}

void clsScreenSize::ResizeSaveInitialSizes(QWidget *xForm)
{
    m_targetForm = xForm;
    m_sizesPending = true;
    SaveControlSizes();
}

void clsScreenSize::ResizeControls(QWidget *xForm)
{
    m_targetForm = xForm;
    // A minimised form is not scaled, and neither is the pending recording retried.
    if (!xForm || controlsOf(xForm).empty() || xForm->isMinimized())
        return;
    // The first call after ResizeSaveInitialSizes that could not record now records instead of
    // scaling.
    if (m_sizesPending) {
        SaveControlSizes();
        return;
    }
    // Repaints are suspended while every control moves and are turned back on after the loop.
    xForm->setUpdatesEnabled(false);
    const Twips twips(platform::screenMetrics());
    const bool mdi = isMdiParent(xForm);
    const TwipsRect outer = twips.outer(xForm);
    // A window recorded while collapsed gives no ratio: this pass is skipped.
    const auto ratios = screenmath::resizeRatios(mdi ? outer.width : twips.scaleWidth(xForm),
                                                 mdi ? outer.height : twips.scaleHeight(xForm),
                                                 m_savedFormWidth, m_savedFormHeight);
    for (SavedControlSize &saved : m_savedControls) {
        QWidget *control = saved.Control;
        // Without ratios every control is left as it is.
        if (!ratios || !control)
            continue;
        const auto flags = screenmath::axisFlags(control->property("Tag").toString());
        const TwipsRect now = twips.outer(control);
        if (isLine(control)) {
            const bool horizontal = isHorizontalLine(control);
            std::array<double, 4> ends = lineEnds(now, horizontal);
            // A line's four end points go through the same scaling as left, top, width and height,
            // without the tab-page adjustment. An end the flags leave unscaled keeps its current
            // value.
            const auto g = screenmath::scaleControl(saved.geometry, false, 0, flags, *ratios);
            ends = {g.left.value_or(ends[0]), g.top.value_or(ends[1]), g.width.value_or(ends[2]),
                    g.height.value_or(ends[3])};
            twips.setOuter(control, frameOfLine(ends, now, horizontal));
            continue;
        }
        // Controls on a tab page pass the tab flag and their current left to scaleControl; any
        // value it leaves empty keeps the control's current one.
        const auto g =
            screenmath::scaleControl(saved.geometry, onTabControl(control), now.left, flags, *ratios);
        twips.setOuter(control, {g.left.value_or(now.left), g.top.value_or(now.top),
                                 g.width.value_or(now.width), g.height.value_or(now.height)});
    }
    xForm->setUpdatesEnabled(true);
}

void clsScreenSize::ResizeFonts(QWidget *xForm)
{
    // A ratio of exactly 1 leaves nothing to change.
    const float ratio = screenmath::fontRatio(GetScreenDPI());
    if (!xForm || ratio == 1.0f)
        return;
    const std::vector<QWidget *> controls = controlsOf(xForm);
    // Fonts are read before any changes: Qt hands a container's font down to
    // the controls inside it.
    std::vector<QFont> fonts;
    for (QWidget *control : controls)
        fonts.push_back(control->font());
    const Twips twips(platform::screenMetrics());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QWidget *control = controls[i];
        QFont font = fonts[i];
        // A control whose point size is not positive, such as a pixel-sized font, keeps its font
        // but is still moved and sized.
        if (font.pointSizeF() > 0) {
            const auto size = screenmath::scaledFontSize(static_cast<float>(font.pointSizeF()), ratio);
            // scaledFontSize may ask for the "Small Fonts" family and may give no positive size;
            // in that case the old size stays.
            if (size.smallFonts)
                font.setFamily(QStringLiteral("Small Fonts"));
            if (size.points > 0)
                font.setPointSizeF(size.points);
            control->setFont(font);
        }
        const TwipsRect now = twips.outer(control);
        if (isLine(control)) {
            const bool horizontal = isHorizontalLine(control);
            std::array<double, 4> ends = lineEnds(now, horizontal);
            // Lines scale their end points by the ratio and keep their thickness.
            for (double &v : ends)
                v *= ratio;
            twips.setOuter(control, frameOfLine(ends, now, horizontal));
            continue;
        }
        // At ratio 1.25, a control at (1200, 600) of 2400 x 300 twips moves to (1500, 750) and
        // becomes 3000 x 375.
        twips.setOuter(control, {now.left * ratio, now.top * ratio, now.width * ratio, now.height * ratio});
        // Picture boxes scale their own drawing scale; other controls scale their grid and button
        // sizes where they have them.
        if (isPictureBox(control)) {
            for (const char *name : {"ScaleHeight", "ScaleWidth"})
                scaleNamedProperty(control, name, ratio);
        } else {
            for (const char *name : {"ColWidth", "RowHeight", "ButtonHeight", "ButtonWidth"})
                scaleNamedProperty(control, name, ratio);
        }
    }
}

void clsScreenSize::CenterObject(QWidget *ParentObject, QWidget *ChildObject)
{
    if (!ParentObject || !ChildObject)
        return;
    const Twips twips(platform::screenMetrics());
    const TwipsRect parent = twips.outer(ParentObject);
    TwipsRect child = twips.outer(ChildObject);
    // The position is relative to the parent's top-left: a 2000-twip-wide child in a 6000-twip
    // parent gets left 2000.
    child.top = (parent.height - child.height) / 2;
    child.left = (parent.width - child.width) / 2;
    twips.setOuter(ChildObject, child);
}

int clsScreenSize::scrnTop() const
{
    return screenmath::workAreaTwips(platform::screenMetrics()).top;
}
int clsScreenSize::scrnRight() const
{
    return screenmath::workAreaTwips(platform::screenMetrics()).right;
}
int clsScreenSize::scrnBottom() const
{
    return screenmath::workAreaTwips(platform::screenMetrics()).bottom;
}
int clsScreenSize::scrnLeft() const
{
    return screenmath::workAreaTwips(platform::screenMetrics()).left;
}

void clsScreenSize::CenterForm(QWidget *xForm, float MoveUpDn)
{
    if (!xForm)
        return;
    const platform::ScreenMetrics screen = platform::screenMetrics();
    const Twips twips(screen);
    TwipsRect r = twips.outer(xForm);
    const auto at =
        screenmath::centerFormPosition(screenmath::workAreaTwips(screen), r.width, r.height, MoveUpDn);
    r.left = at.x;
    r.top = at.y;
    twips.setOuter(xForm, r);
}

void clsScreenSize::HCenterObject(QWidget *Obj)
{
    if (!Obj)
        return;
    const platform::ScreenMetrics screen = platform::screenMetrics();
    const Twips twips(screen);
    TwipsRect r = twips.outer(Obj);
    r.left = screenmath::hCenterLeft(screenmath::workAreaTwips(screen), r.width);
    twips.setOuter(Obj, r);
}

void clsScreenSize::FitScreen(QWidget *xForm, float Percent)
{
    if (!xForm)
        return;
    const platform::ScreenMetrics screen = platform::screenMetrics();
    // fitScreenCentres decides from Percent whether the window is centred after fitting.
    Twips(screen).setOuter(xForm, screenmath::fitScreenPlacement(screen, Percent));
    if (screenmath::fitScreenCentres(Percent))
        CenterForm(xForm, 1);
}

void clsScreenSize::OnTop(QWidget *xForm, int TurnOff)
{
    // A TurnOff of 0 makes the window topmost; any other value clears it.
    mod_Quarn_Config::SetWindowTopmost(xForm, TurnOff == 0);
}

void clsScreenSize::vFitScreen(QWidget *xForm, bool Center, bool UseFullScreen)
{
    if (!xForm)
        return;
    const platform::ScreenMetrics screen = platform::screenMetrics();
    const Twips twips(screen);
    const auto span = screenmath::vFitScreenSpan(screenmath::workAreaTwips(screen), UseFullScreen);
    TwipsRect r = twips.outer(xForm);
    r.height = span.length;
    twips.setOuter(xForm, r);
    // Centring runs between the two steps, so the final top is span.start and only the horizontal
    // centring remains.
    if (Center)
        CenterForm(xForm, 1);
    r = twips.outer(xForm);
    r.top = span.start;
    twips.setOuter(xForm, r);
}

void clsScreenSize::hFitScreen(QWidget *xForm, bool Center)
{
    if (!xForm)
        return;
    const platform::ScreenMetrics screen = platform::screenMetrics();
    const Twips twips(screen);
    const auto span = screenmath::hFitScreenSpan(screen);
    TwipsRect r = twips.outer(xForm);
    r.left = span.start;
    r.width = span.length;
    twips.setOuter(xForm, r);
    // CenterForm replaces both the left just set from the span and the top.
    if (Center)
        CenterForm(xForm, 1);
}

int clsScreenSize::Width() const
{
    return platform::screenMetrics().screenSize.width();
}
int clsScreenSize::Height() const
{
    return platform::screenMetrics().screenSize.height();
}
