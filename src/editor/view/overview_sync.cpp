/*
 * Converts between the overview picture's rectangle and the magnified view's selection box, and
 * runs the overview's left-button rectangle gesture. Both conversions go through millimetres
 * measured from each picture's centre. The position is rounded to whole millimetres and the size
 * is not. Press anchors the rectangle and Move stretches it while the left button alone is down.
 * Release fixes it, scrolls the magnified view to it through SyncMagnifiedToOverview, asks the
 * window to zoom, and then puts back the box's earlier visibility. Each step ends with
 * OverviewChanged so the window repaints.
 */
#include "editor/view/overview_sync.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/view/mouse_gestures.h"
#include "editor/view/selection.h"

namespace
{

double wholeMm(double v) { return double(numtext::roundToInteger(v)); }

// Uses the measured overview density when it is above 0, and otherwise the screen density times
// OverviewScale. The conversions divide by this value, so SyncMagnifiedToOverview checks that both
// axes are above 0 before converting.
double perMmX(const ShapeEditorState &state, OverviewSize small)
{
    return small.PixelsPerMmX > 0 ? small.PixelsPerMmX : app::ScreenPixelsPerMmX * state.OverviewScale;
}

double perMmY(const ShapeEditorState &state, OverviewSize small)
{
    return small.PixelsPerMmY > 0 ? small.PixelsPerMmY : app::ScreenPixelsPerMmY * state.OverviewScale;
}

} // namespace

SelectionBox OverviewToMagnified(const ShapeEditorState &state, const OverviewRect &rect, OverviewSize small)
{
    const double kx = perMmX(state, small);
    const double ky = perMmY(state, small);
    // Worked example: Left 136, overview Width 200 and kx 4 give (136-100)/4 = 9 mm. With
    // ViewScale 10 and MagnifiedWidth 800 the box Left is 9*10+400 = 490, and a rectangle Width of
    // 40 becomes 40/4*10 = 100.
    const double mmX = wholeMm((rect.Left - small.Width / 2) / kx);
    const double mmY = wholeMm((rect.Top - small.Height / 2) / ky);
    SelectionBox box;
    box.Left = mmX * state.ViewScale + state.MagnifiedWidth / 2.0;
    box.Top = mmY * state.ViewScale + state.MagnifiedHeight / 2.0;
    box.Width = rect.Width / kx * state.ViewScale;
    box.Height = rect.Height / ky * state.ViewScale;
    return box;
}

OverviewRect MagnifiedToOverview(const ShapeEditorState &state, const SelectionBox &box, OverviewSize small)
{
    const double kx = perMmX(state, small);
    const double ky = perMmY(state, small);
    // This is the reverse of OverviewToMagnified: box Left 490 gives (490-400)/10 = 9 mm, which
    // maps back to 9*4+100 = 136 overview pixels.
    const double mmX = wholeMm((box.Left - state.MagnifiedWidth / 2.0) / state.ViewScale);
    const double mmY = wholeMm((box.Top - state.MagnifiedHeight / 2.0) / state.ViewScale);
    OverviewRect rect;
    rect.Width = box.Width / state.ViewScale * kx;
    rect.Height = box.Height / state.ViewScale * ky;
    rect.Left = mmX * kx + small.Width / 2;
    rect.Top = mmY * ky + small.Height / 2;
    return rect;
}

void SyncMagnifiedToOverview(ShapeEditorState &state, OverviewViewport &view, const OverviewRect &rect)
{
    const SelectionBox kept = state.SelectShape;
    const OverviewSize small = view.SmallSize();
    // The box only steers the scroll; it keeps its own place and size.
    if (perMmX(state, small) > 0 && perMmY(state, small) > 0)
        view.RepositionWindow(OverviewToMagnified(state, rect, small));
    state.SelectShape = kept;
    state.SelectShape.Visible = true;
    // The in-range flags of trace and shelf points are recomputed against the restored, now
    // visible box. The magnified selection anchor is then reset to 0,0.
    SetRadiusPointsInRange(state);
    SetSRadiusPointsInRange(state);
    state.SelectionStartX = 0;
    state.SelectionStartY = 0;
}

void SyncOverviewToMagnified(ShapeEditorState &state, OverviewRect &rect, OverviewSize small)
{
    // MagnifiedToOverview always returns Visible false, so the rectangle's own visibility is saved
    // here and copied back.
    const bool visible = rect.Visible;
    rect = MagnifiedToOverview(state, state.SelectShape, small);
    rect.Visible = visible;
    SetRadiusPointsInRange(state);
    SetSRadiusPointsInRange(state);
}

void OverviewMouse::Press(int button, double x, double y)
{
    // Only button 1 (left) starts a rectangle. The anchor is stored rounded to whole pixels, while
    // the rectangle itself starts as a visible zero-size box at the exact point.
    if (button != 1)
        return;
    OverviewSelectionStartX = int(numtext::roundToInteger(x));
    OverviewSelectionStartY = int(numtext::roundToInteger(y));
    SelectShapeSmall = {x, y, 0, 0, true};
    m_view.OverviewChanged();
}

void OverviewMouse::Follow(double x, double y)
{
    // Each axis spans from the rounded anchor to the pointer, so dragging left or up works as well
    // as right or down.
    SpanFromAnchor(OverviewSelectionStartX, x, SelectShapeSmall.Left, SelectShapeSmall.Width);
    SpanFromAnchor(OverviewSelectionStartY, y, SelectShapeSmall.Top, SelectShapeSmall.Height);
}

void OverviewMouse::Move(int buttons, double x, double y)
{
    m_view.FocusOverview();
    CentreCrossHair(HLineSmall, VLineSmall, x, y);
    // The rectangle follows only when buttons is exactly 1, so it stops if another button is also
    // held. The cross-hair follows every move.
    if (buttons == 1)
        Follow(x, y);
    m_view.OverviewChanged();
}

void OverviewMouse::Release(int button, double x, double y)
{
    if (button != 1)
        return;
    // SyncMagnifiedToOverview forces the box visible, so its visibility from before the release is
    // captured here and restored after the zoom.
    const bool boxVisible = m_state.SelectShape.Visible;
    Follow(x, y);
    OverviewSelectionStartX = 0;
    OverviewSelectionStartY = 0;
    SyncMagnifiedToOverview(m_state, m_view, SelectShapeSmall);
    m_view.ZoomToOverviewSelection();
    m_state.SelectShape.Visible = boxVisible;
    m_view.OverviewChanged();
}

void OverviewMouse::LostFocus()
{
    HLineSmall.Visible = VLineSmall.Visible = false;
    m_view.OverviewChanged();
}

std::pair<QString, QString> TraceShelfResolutionCaptions(const ShapeEditorState &state)
{
    // A list of 0 or 1 radii reports 0. Longer lists report their size; for example, 360 trace
    // radii give the translated "Current Trace Resolution" followed by ": 360".
    const auto count = [](std::size_t n) { return n <= 1 ? 0 : long(n); };
    const auto caption = [](const char *text, long n) {
        return modTranslate::Translate(QString::fromLatin1(text)) + QStringLiteral(": ") + QString::number(n);
    };
    return {caption("Current Trace Resolution", count(state.TraceRadii.size())),
            caption("Current Shelf Resolution", count(state.ShelfRadii.size()))};
}
