/*
 * Hit tests the outer end of a segment's axis line at a press, then on each move turns the
 * segment's start or end angle toward the pointer. It updates the line, the marker and the stored
 * angle together, or leaves all of them unchanged.
 */
#include "editor/view/bevel_handle_drag.h"

#include "base/number_text.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"
#include "trace/angle_geometry.h"

#include <cmath>

namespace
{
constexpr double Grip = 5.0;
}

bool IsOverBevelHandle(const LayoutLine &axisLine, HandleShape &marker, bool &dragging, double x, double y)
{
    if (!axisLine.Visible) {
        marker.Visible = false;
        dragging = false;
        return false;
    }
    // The grip is a square 11 units across around (X2, Y2).
    dragging = std::abs(axisLine.X2 - x) <= Grip && std::abs(axisLine.Y2 - y) <= Grip;
    return dragging;
}

void DragBevelHandle(ShapeEditorState &state, ShapeEditorHost &host, bool start, LayoutLine &axisLine,
                     HandleShape &marker, double x, double y)
{
    // Segment 0 and any index past the list are never dragged.
    if (state.SelectedSegment < 1 || state.SelectedSegment >= state.EdgeFinishSegments.size())
        return;
    EdgeFinishSegment &segment = state.EdgeFinishSegments[state.SelectedSegment];

    // The picture's Y grows downward; the outline's angles count upward.
    double angle = 0.0;
    // Both Y values are negated so the angle counts upward from the line's inner end.
    mod_twain_Config::DistanceAndAngle(axisLine.X1, -axisLine.Y1, x, -y, angle);
    // Whichever grip moves, the start angle goes first and the end angle second.
    const double span = start ? mod_Quarn_Angles::AngleDifference(angle, segment.EndAngle)
                              : mod_Quarn_Angles::AngleDifference(segment.StartAngle, angle);
    // A rejected position also leaves the line and the marker where they were.
    if (span <= 1.0 || span > 360.0) {
        host.Beep();
        return;
    }
    axisLine.X2 = x;
    axisLine.Y2 = y;
    marker.Left = x - marker.Width / 2;
    marker.Top = y - marker.Height / 2;
    (start ? segment.StartAngle : segment.EndAngle) = numtext::roundTo(angle, 2);
    host.ShowSelectedBevelFeature(false);
}
