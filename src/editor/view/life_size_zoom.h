#pragma once
// Life size on the magnified picture, the zoom buttons and the mouse wheel,
// and the zoom that fits a rectangle drawn on the overview into the view.

#include "editor/core/shape_editor_state.h"
#include "editor/view/handle_layout.h"
#include "editor/view/zoom_steps.h"

#include <functional>
#include <optional>

class ShapeEditorHost;

// Screen pixels per millimetre at `dpi` logical pixels per inch; 0 when the
// picture has no width or the resolution is unknown.
double GetScreenPixelsPerMM(double widthPixels, double dpi);

// True at life size and below it (within 0.01 pixel per mm above).
bool IsAtLifeSizeZoom(const ShapeEditorState &state);

// The jump to life size as numbers: the picture resized about its centre, the
// selection box scaled about the picture's origin, the new ViewScale. Apply
// false when there is nothing to do (no life-size scale, no view scale).
struct LifeSizeZoom {
    bool Apply = false;
    double Fraction = 0.0; // share of the size taken away; negative enlarges
    PictureRect Picture;
    SelectionBox Box;
    double ViewScale = 0.0;
};
LifeSizeZoom LifeSizeZoomGeometry(const PictureRect &picture, const SelectionBox &box, double viewScale,
                                  double lifeSizeScale);

// Brings the magnified view to LifeSizeScale: Timer1 stopped, the window
// disabled and the picture's repaints held meanwhile; the handles and drill
// shapes hidden, scroll bars and overlay renewed. Nothing when the geometry
// says so.
void ZoomToLifeSize(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view);

// ZoomButton(index): 0 "Zoom In", 1 "Zoom Out", 2 "Life Size"; others nothing.
void ZoomButton_Click(int index, const std::function<void(ZoomCommand)> &run);

// One wheel step: a positive counter zooms in once, a negative one out once;
// the counter is 0 afterwards, also when the command fails.
void TracePicMagnified_MouseWheel_Changed(long &counter, const std::function<void(ZoomCommand)> &run);

// The overview rectangle and the pictures it is measured against.
struct OverviewZoomGeometry {
    double BoxWidth = 0.0;  // SelectShapeSmall, overview pixels
    double BoxHeight = 0.0;
    double SmallWidth = 0.0; // inner size of TracePicSmall, pixels
    double SmallHeight = 0.0;
    double ContainerWidthTwips = 0.0; // inner size of TracePicContainer, twips
    double ContainerHeightTwips = 0.0;
};

// The scale the rectangle asks for, within [3, 150]; none for a rectangle
// under 20 pixels both ways, one that asks for ViewScale itself, or sizes of 0.
std::optional<double> OverviewZoomTarget(const OverviewZoomGeometry &geometry, double baseViewScale,
                                         double viewScale);

// Zooms by whole steps of 0.5 (at most 20, at least one when zooming out)
// until the scale reaches the rectangle's target or a step is refused; then
// scrolls to the overview rectangle and redraws. Window, pointer, ZoomStep
// and the picture's repaints come back on every path.
void ZoomToOverviewSelection(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view,
                             const OverviewZoomGeometry &geometry);

// The handle part of hiding the features before a rescale: point handles and
// radius lines of trace and shelf (the redraw shows them again).
void HideHandleFeatures(HandleLayout &layout);
