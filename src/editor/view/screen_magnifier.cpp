/*
 * Turns a screen position into a source rectangle and copies that area, stretched, into the
 * magnifier. UpdateMagnifierAtCursor copies only when the pointer has moved, and records the
 * position in the globals MagnifierCursorX/Y. PictureMagMouseDown changes the factor and copies
 * again at that recorded position, not at the pointer's current one.
 */
#include "editor/view/screen_magnifier.h"

#include "base/number_text.h"
#include "base/translate.h"

#include <algorithm>

QRect MagnifierSourceArea(QSize magnifier, double factor, long x, long y)
{
    const double w = magnifier.width();
    const double h = magnifier.height();
    // The rectangle is centred on (x, y). For a 200 x 100 magnifier at factor 2 and point (500,
    // 300): left 500 - 50 = 450, top 300 - 25 = 275, size 100 x 50.
    return QRect(int(numtext::roundToInteger(x - w / (2 * factor))), int(numtext::roundToInteger(y - h / (2 * factor))),
                 int(numtext::roundToInteger(w / factor)), int(numtext::roundToInteger(h / factor)));
}

void MagnifyScreenAt(const ShapeEditorState &state, MagnifierView &view, long x, long y)
{
    view.CopyScreenArea(MagnifierSourceArea(view.MagnifierSize(), state.MagnifierFactor, x, y));
}

void UpdateMagnifierAtCursor(const ShapeEditorState &state, MagnifierView &view)
{
    const QPoint c = view.CursorScreenPos();
    // An unchanged pointer costs no copy and no repaint. The stored position persists across runs,
    // so the first call of a run copies only if the pointer differs from where the last run left
    // it.
    if (c.x() == MagnifierCursorX && c.y() == MagnifierCursorY)
        return;
    MagnifierCursorX = c.x();
    MagnifierCursorY = c.y();
    MagnifyScreenAt(state, view, MagnifierCursorX, MagnifierCursorY);
    view.RepaintMagnifier();
}

void PictureMagMouseDown(ShapeEditorState &state, MagnifierView &view, MouseButton button)
{
    if (button == MouseButton::Left) {
        // Factor 9.5 goes to 10 and then stays at 10. The right button from 1.5 goes to 1 and
        // stops there; other buttons leave the factor and image alone.
        state.MagnifierFactor = std::min(10.0f, state.MagnifierFactor + 1.0f);
        MagnifyScreenAt(state, view, MagnifierCursorX, MagnifierCursorY);
    } else if (button == MouseButton::Right) {
        state.MagnifierFactor = std::max(1.0f, state.MagnifierFactor - 0.5f);
        MagnifyScreenAt(state, view, MagnifierCursorX, MagnifierCursorY);
    }
    // Written for every button, so a middle click still refreshes the text. Factor 2.5 shows as
    // "250% - ".
    view.SetMagnifierToolTip(numtext::format(state.MagnifierFactor * 100, QStringLiteral("#####")) +
                             QStringLiteral("% - ") +
                             modTranslate::Translate(QStringLiteral("Left click to increase mag or right click to decrease")));
}
