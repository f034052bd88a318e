#pragma once
// The gesture machine of the magnified picture TracePicMagnified: press, move
// and release decide between dragging an edge-finish handle, selecting a
// drill feature, grabbing a shelf or trace point (alone or with its selected
// range), drawing the selection rectangle and panning. Positions are picture
// units from the top-left corner, Y downward; the window maps its events.

#include "editor/core/shape_editor_host.h"
#include "editor/view/handle_layout.h"

#include <QPoint>
#include <QRectF>

#include <optional>
#include <vector>

class ShapeEditorHost;

// One axis of a rectangle dragged from `anchor` to `to`, in either direction.
void SpanFromAnchor(double anchor, double to, double &start, double &size);
// A cross-hair 20 units long centred on (x, y), shown.
void CentreCrossHair(LayoutLine &h, LayoutLine &v, double x, double y);

enum class MouseButton { None = 0, Left = 1, Right = 2, Middle = 4 };

// What the gestures need of the window besides the editor host.
class MagnifiedViewport
{
public:
    virtual ~MagnifiedViewport() = default;
    // The pointer's place on the screen.
    virtual QPoint CursorScreenPos() = 0;
    // The scroll bars HScroll1 / VScroll1: value and range; setting a value
    // runs the bar's Change.
    virtual int HScrollValue() = 0;
    virtual int VScrollValue() = 0;
    virtual int HScrollMin() = 0;
    virtual int VScrollMin() = 0;
    virtual int HScrollMax() = 0;
    virtual int VScrollMax() = 0;
    virtual void SetHScrollValue(int value) = 0;
    virtual void SetVScrollValue(int value) = 0;
    // The four-arrow pointer while panning; false restores the default one.
    virtual void SetPanPointer(bool on) = 0;
    virtual void OpenContextMenu() = 0;
    virtual void UpdateMagnifierAtCursor() = 0;
    virtual void FocusPicture() = 0;
    virtual void RefreshDrillFeatures() = 0;
    // The drilling panel after the drill hit test changed SelectedDrill.
    virtual void ShowDrillSelection() = 0;
    // Positionlbl beside the pointer, and hiding it.
    virtual void ShowCursorPosition(double x, double y) = 0;
    virtual void HidePositionLabel() = 0;
    virtual void ClearEditPositionLabels() = 0;
    // The axis lock boxes LockAxisCheck(0) shape, (1) shelf.
    virtual bool AxisLocked(int which) = 0;
    // The handles of the selected edge-finish segment.
    virtual bool IsOverBevelStartHandle(double x, double y) = 0;
    virtual bool IsOverBevelEndHandle(double x, double y) = 0;
    virtual void DragBevelStart(double x, double y) = 0;
    virtual void DragBevelEnd(double x, double y) = 0;
    virtual void CombineOverlappingBevelSegments() = 0;
    // The edge-finish segment holding trace point `index`, 0 none.
    virtual int GetBevelIndexFromRadiusPoint(int index) = 0;
    // The 90 mm size limit after a point gesture.
    virtual void RevertIfOverMaximumSize() = 0;
    // The layout elements changed: repaint the picture.
    virtual void LayoutChanged() = 0;
    // Only the elements within `area` (picture units) changed.
    virtual void RepaintArea(const QRectF &area) = 0;
    // A selected range moved without noting its elements in the layout:
    // `area` (picture units) covers their old and new places.
    virtual void RepaintMoved(const QRectF &area) = 0;
};

class MagnifiedMouse
{
public:
    MagnifiedMouse(ShapeEditorState &state, ShapeEditorHost &host, MagnifiedViewport &view, HandleLayout &layout)
        : m_state(state), m_host(host), m_view(view), m_layout(layout)
    {
    }

    void Press(MouseButton button, double x, double y);
    // `buttons` holds the buttons down (a set of MouseButton bits).
    void Move(int buttons, double x, double y);
    void Release(MouseButton button, double x, double y);
    // The picture lost the keyboard focus: the cross-hair goes.
    void LostFocus();

    HandleOptions Options; // the display boxes the handle redraws read

    bool DraggingSinglePoint = false;
    bool DraggingView = false;
    long PanLastX = 0;
    long PanLastY = 0;

private:
    // Each returns the area it changed.
    QRectF SingleMove(bool shelf, double x, double y);
    QRectF RangeMove(bool shelf, double x, double y);
    QRectF Rubberband(double x, double y);
    // Centres handle g of the trace or shelf on (x, y); the radius there, and
    // its direction in `angle`.
    double CentreHandleOn(bool shelf, int g, double x, double y, double &angle);

    ShapeEditorState &m_state;
    ShapeEditorHost &m_host;
    MagnifiedViewport &m_view;
    HandleLayout &m_layout;
    // The radii at the press: the base of a range drag.
    std::vector<double> m_pressRadii;
    // The outline when a trace point was grabbed; empty otherwise.
    std::optional<OutlineBefore> m_outlineAtPress;
};
