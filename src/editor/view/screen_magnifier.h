#pragma once
// The screen magnifier PictureMag: an enlarged copy of the area around the
// pointer, taken when the pointer moved over the magnified view.

#include "editor/core/shape_editor_state.h"
#include "editor/view/mouse_gestures.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// The screen position last drawn into the magnifier; kept from one editing
// run to the next.
inline int MagnifierCursorX = 0;
inline int MagnifierCursorY = 0;

class MagnifierView
{
public:
    virtual ~MagnifierView() = default;
    virtual QPoint CursorScreenPos() { return {}; }
    // Inner size of PictureMag in pixels.
    virtual QSize MagnifierSize() { return {}; }
    // Copies the screen area `source`, stretched, onto the whole magnifier image.
    virtual void CopyScreenArea(const QRect & /*source*/) {}
    virtual void RepaintMagnifier() {}
    virtual void SetMagnifierToolTip(const QString & /*text*/) {}
};

// The source area centred on (x, y): the magnifier's size divided by the
// factor, each value rounded to a whole pixel.
QRect MagnifierSourceArea(QSize magnifier, double factor, long x, long y);
void MagnifyScreenAt(const ShapeEditorState &state, MagnifierView &view, long x, long y);
// Copies and repaints only when the pointer moved since the last copy.
void UpdateMagnifierAtCursor(const ShapeEditorState &state, MagnifierView &view);
// PictureMag's mouse-down: left +1 up to 10, right -0.5 down to 1, and for
// every button the tooltip with the factor in percent.
void PictureMagMouseDown(ShapeEditorState &state, MagnifierView &view, MouseButton button);
