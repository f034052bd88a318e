#include "editor/view/zoom_steps.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "editor/core/shape_editor_host.h"

#include <cmath>

namespace
{

// Whole units as a 16-bit integer would hold them, halves to even.
double whole(double v) { return double(numtext::roundToInteger(v)); }

double round12(double v) { return numtext::roundTo(v, 12); }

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
    const double boxTop = box.Top;
    const double boxLeft = box.Left;
    const PictureRect pic = view.MagnifiedRect();
    const double dW = whole(pic.Width * s);
    const double dH = whole(pic.Height * s);
    if (float(pic.Width + dW) > 15000.0f)
        return false;
    view.RemoveAllFeatures();
    applyRect(state, view,
              {round12(pic.Left - dW / 2), round12(pic.Top - dH / 2), round12(pic.Width + dW),
               round12(pic.Height + dH)});
    state.ViewScale = round12((1 + s) * state.ViewScale);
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

void RunZoomCommand(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view, ZoomCommand command)
{
    const bool stopsTimer =
        command == ZoomCommand::In || command == ZoomCommand::Out || command == ZoomCommand::OutMultiple;
    {
        EditorBusyGuard guard(host);
        if (stopsTimer)
            host.SetTimerEnabled(EditorTimer::Timer1, false);
        view.SuspendPictureUpdates(true);
        const bool boxVisible = state.SelectShape.Visible;
        state.SelectShape.Visible = true;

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
        view.SyncMagnifiedToOverview();
        host.RefreshShape();
        state.SelectShape.Visible = boxVisible;
        view.SuspendPictureUpdates(false);
    }
    if (stopsTimer)
        host.SetTimerEnabled(EditorTimer::Timer1, true);
}
