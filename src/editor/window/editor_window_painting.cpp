// The window side of the magnified view's per-point repaints and readouts.
#include "editor/window/frm_shape_scanner_editor.h"

#include "base/app_globals.h"
#include "editor/view/point_readout.h"

#include <QLabel>

// The repaint tracker gives the region of changed handles. When it has none, the whole picture
// repaints; otherwise the optional area, converted from calibrated units to pixels, is added. An
// empty result repaints nothing.
void frmShapeScannerEditor::RepaintMagnifiedChanges(const QRectF &area)
{
    std::optional<QRegion> changed =
        magnifiedRepaint.Take(handles, magnifiedLayers.Segment, state.SelectShape, app::HBias, app::VBias);
    if (!changed) {
        TracePicMagnified->update();
        return;
    }
    if (!area.isNull())
        *changed += PixelArea(area, app::HBias, app::VBias);
    if (!changed->isEmpty())
        TracePicMagnified->update(*changed);
}

void frmShapeScannerEditor::UpdateTraceHandle(int point, bool suppressMsg)
{
    ::DrawThisTraceHandle(state, *this, handles, handleOptions(), point, suppressMsg);
    // The handle is redrawn into the layout first, so the region taken next includes its change.
    RepaintMagnifiedChanges();
}

void frmShapeScannerEditor::UpdateShelfHandle(int point, bool suppressMsg)
{
    ::DrawThisShelfHandle(state, *this, handles, handleOptions(), point, suppressMsg);
    RepaintMagnifiedChanges();
}

void frmShapeScannerEditor::ShowPointReadout(const QString &full, const QString &shortText, double x, double y)
{
    // Null boxes are skipped. The floating label then takes the short text and is moved above the
    // point, given in calibrated units and converted to pixels; the pointer readout passes 2 as
    // that last argument.
    for (QLabel *label : EditPositionlbl)
        if (label)
            label->setText(full);
    Positionlbl->setText(shortText);
    Positionlbl->adjustSize();
    Positionlbl->move(LabelAbovePoint(x * app::HBias, y * app::VBias, Positionlbl->size(), 3));
    Positionlbl->raise();
}

void frmShapeScannerEditor::DrawThisBevelHandle() { ::DrawThisBevelHandle(state, *this, magnifiedLayers.Segment); }

void frmShapeScannerEditor::HideBevelHandles() { ::HideBevelHandles(magnifiedLayers.Segment); }
