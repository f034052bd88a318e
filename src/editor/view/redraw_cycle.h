#pragma once
// The full redraw of the shape editor over the steps the window connects,
// the scroll arithmetic of the magnified view and the partial redraws while
// points are dragged.

#include "editor/core/shape_editor_state.h"
#include "editor/view/handle_layout.h"

class ShapeEditorHost;

// The steps of RefreshShape, in the order it calls them.
class RedrawSteps
{
public:
    virtual ~RedrawSteps() = default;
    virtual void ShowSelectedBevelFeature(bool rewriteAngles) = 0;
    virtual void DrawTraceInBackGround() = 0;
    virtual void DrawShelfInBackGround() = 0;
    virtual void DrawDrillFeatures() = 0;
    virtual void DrawGrid() = 0;
    virtual void CopyOverview() = 0; // the whole trace picture scaled onto the overview
    virtual bool MagnifiedTabShowing() = 0;
    virtual void DrawTraceHandles() = 0;
    virtual void DrawShelfHandles() = 0;
    virtual HandleLayout *Handles() = 0; // the layout the first redraw reads handle 1 from
    virtual void SyncOverviewToMagnified() = 0;
    // Scrolls the magnified view so that the lens centre, the middle of the picture, lies in the frame's middle.
    virtual void CentreOnLens() = 0;
    virtual void SetRadiusPointsInRange() = 0;
    virtual void SetSRadiusPointsInRange() = 0;
    virtual void ShowOverlayImage() = 0;
    virtual void UpdateEditorCaption() = 0;
    virtual void ShowTraceShelfResolutions() = 0;
};

// Runs the steps; a step that throws is skipped and the next one runs. The
// handles, the first-redraw box and the selection flags only while the
// magnified tab shows.
void RefreshShape(ShapeEditorState &state, RedrawSteps &steps);

struct ScrollMaxima {
    int Horizontal = 0;
    int Vertical = 0;
};

struct ScrollGeometry {
    double PictureWidth = 0.0; // TracePicMagnified
    double PictureHeight = 0.0;
    double FrameWidth = 0.0; // SourceContainer
    double FrameHeight = 0.0;
};

// The far edge of the picture may reach the middle of the frame; never below 0.
ScrollMaxima ComputeScrollBarMax(const ScrollGeometry &geometry);
// The near edge may reach it too (negative values lay the picture's edge inside the frame), so that every
// point of the picture, the lens centre of a picture smaller than the frame included, can come to the middle.
ScrollMaxima ComputeScrollBarMin(const ScrollGeometry &geometry);

struct ScrollValues {
    int Horizontal = 0;
    int Vertical = 0;
};

// The scroll values that bring the box's centre to a third of the frame
// while the tool panel shows, else to its middle; clamped to the scroll range.
ScrollValues RepositionWindow(const SelectionBox &box, const ScrollGeometry &geometry, bool toolPanelVisible);

// The scroll values that bring the picture's middle, the lens centre, to the frame's middle.
ScrollValues CentreOnLens(const ScrollGeometry &geometry);

// While selected trace points are dragged: their handles and segments, the
// closing segment and, with its readout, the grabbed point.
void RedrawTracePointsInRange(const ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                              const HandleOptions &options);
void RedrawShelfPointsInRange(const ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                              const HandleOptions &options);
// Both outlines in the background, then the handles of the selected range
// (all handles when nothing was ever selected).
void ReDrawPointsInRange(ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                         const HandleOptions &options);
