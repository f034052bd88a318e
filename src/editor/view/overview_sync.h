#pragma once
// The overview picture TracePicSmall: the rectangle gesture that steers the
// magnified view, the mappings between the overview rectangle SelectShapeSmall
// and the magnified view's box SelectShape, and the point-count captions.
// Millimetres between the two pictures are relative to the shape centre at
// each picture's centre; positions go through whole millimetres, sizes do not.

#include "editor/view/handle_layout.h"

#include <QString>

#include <utility>

// SelectShapeSmall, overview pixels.
struct OverviewRect {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
    bool Visible = false;
};

// Inner size of TracePicSmall, and its pixels per millimetre of shape as it
// is painted; 0 takes ScreenPixelsPerMmX/Y times OverviewScale.
struct OverviewSize {
    double Width = 0.0;
    double Height = 0.0;
    double PixelsPerMmX = 0.0;
    double PixelsPerMmY = 0.0;
};

// The magnified box over the overview rectangle's area (Visible false).
SelectionBox OverviewToMagnified(const ShapeEditorState &state, const OverviewRect &rect, OverviewSize small);
// The overview rectangle over the box's area (Visible false).
OverviewRect MagnifiedToOverview(const ShapeEditorState &state, const SelectionBox &box, OverviewSize small);

// What the overview needs of the window.
class OverviewViewport
{
public:
    virtual ~OverviewViewport() = default;
    virtual OverviewSize SmallSize() = 0;
    virtual void FocusOverview() = 0;
    // Scrolls the magnified view so that the box comes into view.
    virtual void RepositionWindow(const SelectionBox &box) = 0;
    virtual void ZoomToOverviewSelection() = 0;
    // SelectShapeSmall or its cross-hair changed: repaint.
    virtual void OverviewChanged() = 0;
};

// Scrolls the magnified view to the overview rectangle's area (not while the
// overview's scale is unknown); the box keeps its place and size and is made
// visible; the selection flags recomputed.
void SyncMagnifiedToOverview(ShapeEditorState &state, OverviewViewport &view, const OverviewRect &rect);
// The overview rectangle over the box (its visibility kept); flags recomputed.
void SyncOverviewToMagnified(ShapeEditorState &state, OverviewRect &rect, OverviewSize small);

class OverviewMouse
{
public:
    OverviewMouse(ShapeEditorState &state, OverviewViewport &view) : m_state(state), m_view(view) {}
    void Press(int button, double x, double y);
    // `buttons` holds the buttons down (bits: 1 left, 2 right, 4 middle).
    void Move(int buttons, double x, double y);
    void Release(int button, double x, double y);
    // The LostFocus of TracePicSmall.
    void LostFocus();

    OverviewRect SelectShapeSmall;
    LayoutLine HLineSmall;
    LayoutLine VLineSmall;
    int OverviewSelectionStartX = 0;
    int OverviewSelectionStartY = 0;

private:
    void Follow(double x, double y);
    ShapeEditorState &m_state;
    OverviewViewport &m_view;
};

// The captions of TraceResolutionlbl and ShelfResolutionlbl.
std::pair<QString, QString> TraceShelfResolutionCaptions(const ShapeEditorState &state);
