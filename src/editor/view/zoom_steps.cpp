/*
 * Zooms the magnified picture in steps. Each step resizes the picture's rectangle about its
 * centre, rescales the selection box and ViewScale, and then refreshes the scroll bars and the
 * overlay. RunZoomCommand runs one step, up to five steps, or the life-size zoom. It does this
 * under the busy guard with picture updates suspended, then shifts the resized rectangle so the
 * point under the anchor stays put and recomputes the radius selections. A step returns false when
 * it changed nothing itself, and that ends the five-step loops.
 */
#include "editor/view/zoom_steps.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "editor/core/shape_editor_host.h"
#include "editor/view/selection.h"

#include <cmath>

namespace
{

// Whole units as a 16-bit integer would hold them, halves to even.
double whole(double v) { return double(numtext::roundToInteger(v)); }

// Applied to each rectangle value and to ViewScale after a multiply; sizes in whole units go
// through whole instead.
double round12(double v) { return numtext::roundTo(v, 12); }

// Sets the picture's rectangle and copies its size, rounded to whole units, into
// state.MagnifiedWidth/Height, so state and view agree after each step.
void applyRect(ShapeEditorState &state, ZoomViewport &view, const PictureRect &rect)
{
    view.SetMagnifiedRect(rect);
    state.MagnifiedWidth = int(numtext::roundToInteger(rect.Width));
    state.MagnifiedHeight = int(numtext::roundToInteger(rect.Height));
}

} // namespace

bool ZoomInStep(ShapeEditorState &state, ShapeEditorHost & /*host*/, ZoomViewport &view)
{
    const double s = state.ZoomStep;
    auto &box = state.SelectShape;
    // The box's offsets are read once here and scaled from these saved values further down.
    const double boxTop = box.Top;
    const double boxLeft = box.Left;
    const PictureRect pic = view.MagnifiedRect();
    // The growth is taken in whole units and split evenly over both sides: Width 1000 with
    // ZoomStep 0.1 gives dW 100, so the new Width is 1100 and Left moves 50 further left.
    const double dW = whole(pic.Width * s);
    const double dH = whole(pic.Height * s);
    // The limit is checked before anything changes, so a false return leaves the picture, the box
    // and the scale as they were.
    if (float(pic.Width + dW) > 15000.0f)
        return false;
    // Handles and drill shapes drawn at the old scale are hidden first; RunZoomCommand's
    // RefreshShape draws them again.
    view.RemoveAllFeatures();
    applyRect(state, view,
              {round12(pic.Left - dW / 2), round12(pic.Top - dH / 2), round12(pic.Width + dW),
               round12(pic.Height + dH)});
    state.ViewScale = round12((1 + s) * state.ViewScale);
    // The box's size changes in whole units like the picture; its position is scaled by the plain
    // factor.
    box.Width += whole(box.Width * s);
    box.Height += whole(box.Height * s);
    box.Top = (1 + s) * boxTop;
    box.Left = (1 + s) * boxLeft;
    view.ScrollBarsChanged();
    view.ShowOverlayImage();
    return true;
}

bool ZoomOutStep(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view)
{
    const double s = state.ZoomStep;
    auto &box = state.SelectShape;
    const double boxTop = box.Top;
    const double boxLeft = box.Left;
    // Checked before any change: when the step would take the scale under the calibrated life
    // size, the host zooms to life size instead and the step reports false, which ends the
    // OutMultiple loop.
    if (app::HBias * state.LifeSizeScale > (1 - s / 2) * state.ViewScale) {
        host.ZoomToLifeSize();
        return false;
    }
    const double f = 1 - s;
    const PictureRect pic = view.MagnifiedRect();
    const double dW = whole(pic.Width * f);
    const double dH = whole(pic.Height * f);
    view.RemoveAllFeatures();
    applyRect(state, view,
              {round12(pic.Left + dW / 2), round12(pic.Top + dH / 2), round12(pic.Width - dW),
               round12(pic.Height - dH)});
    box.Width -= whole(box.Width * f);
    box.Height -= whole(box.Height * f);
    box.Left = (1 - f) * boxLeft;
    box.Top = (1 - f) * boxTop;
    state.ViewScale = round12(f * state.ViewScale);
    view.ScrollBarsChanged();
    view.ShowOverlayImage();
    return true;
}

void RunZoomCommand(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view, ZoomCommand command,
                    ZoomAnchor anchor)
{
    // Only these commands turn Timer1 off for the zoom; it is turned back on after the busy guard
    // has gone. InMultiple and LifeSize leave the timer running.
    const bool stopsTimer =
        command == ZoomCommand::In || command == ZoomCommand::Out || command == ZoomCommand::OutMultiple;
    {
        EditorBusyGuard guard(host);
        if (stopsTimer)
            host.SetTimerEnabled(EditorTimer::Timer1, false);
        view.SuspendPictureUpdates(true);
        // The box is made visible for the zoom and gets its own visibility back at the end.
        const bool boxVisible = state.SelectShape.Visible;
        state.SelectShape.Visible = true;
        // Where the anchor lies on the picture, as shares of its size.
        const PictureRect before = view.MagnifiedRect();
        // A zero or negative size gives the middle share 0.5. For example, Left -200, Width 1000
        // and anchor X 300 give a share of 0.5.
        const double shareX = before.Width > 0 ? (anchor.X - before.Left) / before.Width : 0.5;
        const double shareY = before.Height > 0 ? (anchor.Y - before.Top) / before.Height : 0.5;

        switch (command) {
        case ZoomCommand::In:
            ZoomInStep(state, host, view);
            break;
        case ZoomCommand::Out:
            ZoomOutStep(state, host, view);
            break;
        case ZoomCommand::InMultiple:
            for (int i = 0; i < 5 && ZoomInStep(state, host, view); ++i) {
            }
            break;
        case ZoomCommand::OutMultiple:
            for (int i = 0; i < 5 && ZoomOutStep(state, host, view); ++i) {
            }
            break;
        case ZoomCommand::LifeSize:
            host.ZoomToLifeSize();
            break;
        }
        const PictureRect after = view.MagnifiedRect();
        // Re-places the resized picture so the anchor keeps its share: with share 0.5, anchor X
        // 300 and a new Width of 1100, Left becomes 300 - 550 = -250.
        view.SetMagnifiedRect({round12(anchor.X - shareX * after.Width), round12(anchor.Y - shareY * after.Height),
                               after.Width, after.Height});
        view.ScrollBarsChanged();
        // The radius selections are recomputed for the new scale, and the selection start is
        // cleared before the redraw.
        SetRadiusPointsInRange(state);
        SetSRadiusPointsInRange(state);
        state.SelectionStartX = 0;
        state.SelectionStartY = 0;
        host.RefreshShape();
        state.SelectShape.Visible = boxVisible;
        view.SuspendPictureUpdates(false);
    }
    if (stopsTimer)
        host.SetTimerEnabled(EditorTimer::Timer1, true);
}
