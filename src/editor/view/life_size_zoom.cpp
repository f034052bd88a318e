/*
 * Turns zoom requests on the magnified picture into state changes. LifeSizeZoomGeometry works out
 * the life-size jump as plain numbers, and ZoomToLifeSize applies them. The overview rectangle
 * becomes a target scale, which ZoomToOverviewSelection approaches by repeated zoom steps. The
 * button and wheel handlers only pick a ZoomCommand and hand it to the caller's runner. Both zooms
 * use the guards below, so the window, ZoomStep and the picture's repaints come back on every exit
 * path, in reverse order of creation.
 */
#include "editor/view/life_size_zoom.h"

#include "base/number_text.h"
#include "editor/core/shape_editor_host.h"

#include <algorithm>
#include <cmath>

namespace
{

double round12(double v) { return numtext::roundTo(v, 12); }
double whole(double v) { return double(numtext::roundToInteger(v)); }

// The picture's repaints held while it lives.
class HeldRepaints
{
public:
    // Repaints are suspended in the constructor and resumed in the destructor, so an exception
    // thrown mid-zoom still lets the picture paint again. Copying is deleted so that the resume
    // happens once.
    explicit HeldRepaints(ZoomViewport &view) : m_view(view) { m_view.SuspendPictureUpdates(true); }
    ~HeldRepaints() { m_view.SuspendPictureUpdates(false); }
    HeldRepaints(const HeldRepaints &) = delete;
    HeldRepaints &operator=(const HeldRepaints &) = delete;

private:
    ZoomViewport &m_view;
};

// ZoomStep forced to 0.5 while it lives.
class HalfSteps
{
public:
    // The caller's ZoomStep is saved before 0.5 is forced. restore() may run early; the destructor
    // then only writes the same saved value again.
    explicit HalfSteps(ShapeEditorState &state) : m_state(state), m_saved(state.ZoomStep) { state.ZoomStep = 0.5; }
    ~HalfSteps() { restore(); }
    void restore() { m_state.ZoomStep = m_saved; }
    HalfSteps(const HalfSteps &) = delete;
    HalfSteps &operator=(const HalfSteps &) = delete;

private:
    ShapeEditorState &m_state;
    double m_saved;
};

} // namespace

double GetScreenPixelsPerMM(double widthPixels, double dpi)
{
    // The width is only tested for being positive, and the result depends on dpi alone: 96 dpi
    // gives 96 / 25.4 ≈ 3.78 pixels per mm. A NaN fails the > 0 tests and yields 0.
    if (!(widthPixels > 0) || !(dpi > 0) || !std::isfinite(dpi))
        return 0.0;
    return dpi / 25.4;
}

bool IsAtLifeSizeZoom(const ShapeEditorState &state) { return state.LifeSizeScale + 0.01 >= state.ViewScale; }

LifeSizeZoom LifeSizeZoomGeometry(const PictureRect &picture, const SelectionBox &box, double viewScale,
                                  double lifeSizeScale)
{
    LifeSizeZoom zoom;
    if (viewScale == 0 || !std::isfinite(viewScale))
        return zoom;
    // f is the share of the size taken away. ViewScale 10 and LifeSizeScale 4 give f = 0.6: a
    // 1000-wide picture loses 600 and ends 400 wide, and its Left moves 300 so the centre stays
    // put. The box's Left and Top become 0.4 × their values, and ViewScale becomes 4.
    const double f = round12(1 - lifeSizeScale / viewScale);
    // |1 − f| under 0.0001 means LifeSizeScale is near zero beside ViewScale, which would shrink
    // the picture to nothing; NaN stops here too. f = 0, already at life size, still applies and
    // changes nothing.
    if (!(std::abs(1 - f) >= 0.0001))
        return zoom;
    zoom.Apply = true;
    zoom.Fraction = f;
    const double dw = whole(picture.Width * f);
    const double dh = whole(picture.Height * f);
    zoom.Picture = {round12(picture.Left + dw / 2), round12(picture.Top + dh / 2), round12(picture.Width - dw),
                    round12(picture.Height - dh)};
    zoom.Box = box;
    zoom.Box.Width -= whole(box.Width * f);
    zoom.Box.Height -= whole(box.Height * f);
    zoom.Box.Left = (1 - f) * box.Left;
    zoom.Box.Top = (1 - f) * box.Top;
    zoom.ViewScale = round12(viewScale - viewScale * f);
    return zoom;
}

void ZoomToLifeSize(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view)
{
    const LifeSizeZoom zoom =
        LifeSizeZoomGeometry(view.MagnifiedRect(), state.SelectShape, state.ViewScale, state.LifeSizeScale);
    if (!zoom.Apply)
        return;
    // Destroyed in reverse: repaints, then Timer1, then the window.
    EditorBusyGuard busy(host);
    Timer1Pause timer(host);
    HeldRepaints held(view);
    view.RemoveAllFeatures();
    view.SetMagnifiedRect(zoom.Picture);
    // The state keeps whole-number sizes while the view keeps the unrounded rectangle.
    state.MagnifiedWidth = int(numtext::roundToInteger(zoom.Picture.Width));
    state.MagnifiedHeight = int(numtext::roundToInteger(zoom.Picture.Height));
    state.SelectShape = zoom.Box;
    state.ViewScale = zoom.ViewScale;
    // Scroll bars and overlay are renewed only after the new sizes and ViewScale are stored.
    view.ScrollBarsChanged();
    view.ShowOverlayImage();
}

void ZoomButton_Click(int index, const std::function<void(ZoomCommand)> &run)
{
    static constexpr ZoomCommand commands[] = {ZoomCommand::In, ZoomCommand::Out, ZoomCommand::LifeSize};
    if (index >= 0 && index < 3 && run)
        run(commands[index]);
}

void TracePicMagnified_MouseWheel_Changed(long &counter, const std::function<void(ZoomCommand)> &run)
{
    // Any number of gathered wheel notches makes a single step, chosen by sign alone. The counter
    // is cleared before the run and again after it, which drops notches counted while the zoom was
    // running.
    const long steps = counter;
    counter = 0;
    if (steps == 0 || !run)
        return;
    try {
        run(steps > 0 ? ZoomCommand::In : ZoomCommand::Out);
    } catch (...) {
        // A failed zoom leaves the view as the command's guards restored it.
    }
    counter = 0;
}

std::optional<double> OverviewZoomTarget(const OverviewZoomGeometry &g, double baseViewScale, double viewScale)
{
    const double w = g.BoxWidth, h = g.BoxHeight;
    if (w < 20 && h < 20)
        return std::nullopt;
    // The longer side decides, and a square box uses its height.
    const bool byWidth = w > h;
    const double small = byWidth ? g.SmallWidth : g.SmallHeight;
    const double container = byWidth ? g.ContainerWidthTwips : g.ContainerHeightTwips;
    if (!(small > 0) || !(container > 0))
        return std::nullopt;
    const double ratio = small / container;
    const double part = (byWidth ? w : h) / small;
    // target = base × small² / (container × side). Base 100, small 300 px, container 3000 twips
    // and a 60-px-wide box give ratio 0.1, part 0.2 and target 50.
    const double target = baseViewScale * ratio / part;
    if (target == viewScale || !std::isfinite(target))
        return std::nullopt;
    // Equality is tested before clamping, so a target outside [3, 150] that clamps to the present
    // scale is still returned.
    return std::clamp(target, 3.0, 150.0);
}

void ZoomToOverviewSelection(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view,
                             const OverviewZoomGeometry &geometry)
{
    const std::optional<double> target = OverviewZoomTarget(geometry, state.BaseViewScale, state.ViewScale);
    if (!target)
        return;
    EditorBusyGuard busy(host);
    HeldRepaints held(view);
    HalfSteps steps(state);
    // Each pass steps first and checks afterwards. At least one step is therefore taken unless it
    // is refused, and the last step can overshoot the target. The 20-pass cap ends the loop even
    // if steps stop changing the scale.
    if (*target > state.ViewScale) {
        for (int i = 0; i < 20; ++i)
            if (!ZoomInStep(state, host, view) || state.ViewScale >= *target)
                break;
    } else {
        for (int i = 0; i < 20; ++i)
            if (!ZoomOutStep(state, host, view) || state.ViewScale <= *target)
                break;
    }
    // ZoomStep is put back before the scroll and redraw so that they run with the user's step.
    steps.restore();
    view.SyncMagnifiedToOverview();
    host.RefreshShape();
}

void HideHandleFeatures(HandleLayout &layout)
{
    // Only visibility is cleared; positions and counts stay as they were.
    for (auto *handles : {&layout.Pointshape, &layout.sPointshape})
        for (HandleShape &h : *handles)
            h.Visible = false;
    for (auto *lines : {&layout.TRLine, &layout.SRLine})
        for (LayoutLine &l : *lines)
            l.Visible = false;
}
