#pragma once
// Zooming the magnified picture TracePicMagnified by steps: the picture's
// rectangle, the selection box and ViewScale change by one factor about the
// picture's centre, so the shape keeps its place in the picture.

#include "editor/core/shape_editor_state.h"

class ShapeEditorHost;

// The picture's place in its frame and its size, frame units.
struct PictureRect {
    double Left = 0.0;
    double Top = 0.0;
    double Width = 0.0;
    double Height = 0.0;
};

// What the zoom needs of the window besides the editor host.
class ZoomViewport
{
public:
    virtual ~ZoomViewport() = default;
    virtual PictureRect MagnifiedRect() = 0;
    // Moves and resizes the picture (and keeps state.MagnifiedWidth/Height).
    virtual void SetMagnifiedRect(const PictureRect &rect) = 0;
    // Hides the drill shapes, point handles and radius lines.
    virtual void RemoveAllFeatures() = 0;
    // HScroll1 and VScroll1 Change: new ranges, the picture at the values.
    virtual void ScrollBarsChanged() = 0;
    virtual void ShowOverlayImage() = 0;
    // Holds the picture's repaints while a zoom command runs.
    virtual void SuspendPictureUpdates(bool suspend) = 0;
    // Scrolls the view to the overview rectangle and recomputes the selection.
    virtual void SyncMagnifiedToOverview() = 0;
};

// One step in by 1 + ZoomStep; false (nothing changed) when the picture would
// grow past 15000 units.
bool ZoomInStep(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view);
// One step out by 1 - ZoomStep; when three quarters of the scale fall below
// the calibrated life size, the host's ZoomToLifeSize instead, and false.
bool ZoomOutStep(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view);

enum class ZoomCommand { In, InMultiple, Out, OutMultiple, LifeSize };
// A point of the magnified view's frame, in picture units from the frame's top left corner.
struct ZoomAnchor {
    double X = 0.0;
    double Y = 0.0;
};
// The menu commands mnuZoomIn, mnuZoomInMultiple, mnuZoomOut,
// mnuZoomOutMultiple and mnuZoomLifeSize. The part of the shape under the
// anchor (the pointer, or the frame's middle) stays under it; the selection
// flags are recomputed for the new scale.
void RunZoomCommand(ShapeEditorState &state, ShapeEditorHost &host, ZoomViewport &view, ZoomCommand command,
                    ZoomAnchor anchor);
