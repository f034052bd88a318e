#pragma once
// Resizing the outline and the shelf to a new box width, box height, half of
// either or circumference, the 90 mm lens size limit, and the job's box-size
// adjustment applied at load and taken off at save.

#include "editor/core/shape_editor_state.h"

#include <QString>

#include <functional>

class ShapeEditorHost;

// The size buttons cmdShapeChange(0..6).
enum SizeMode {
    SizeUpperHalfB = 0, // "1/2 B" upper: y > 0
    SizeB = 1,
    SizeLowerHalfB = 2, // "1/2 B" lower: y < 0
    SizeLeftHalfA = 3,  // "1/2 A" left: x < 0
    SizeA = 4,
    SizeRightHalfA = 5, // "1/2 A" right: x > 0
    SizeC = 6           // circumference: above 20 the new value, else an amount added
};

// Resizes the trace under "Shape" and the shelf under "Shelf" so that the
// mode's measure becomes the leading number of `valueText`; the shelf takes
// the trace's factor when both are ticked. Evenly spaced lists are sampled
// again at their angles, own-angle lists re-sorted; then redraw, drill
// features re-anchored, redraw and the 90 mm limit. Nothing happens (false,
// no undo point) for a value of 0, a trace under 4 points or a factor that
// cannot be formed (a box mode with a value not above 0 or a measure of 0, a
// circumference of 0). `afterUndoPoint` runs right after the undo point,
// before the scaling. True when the resize was carried out.
bool ApplySizeChange(ShapeEditorState &state, ShapeEditorHost &host, int mode, const QString &valueText,
                     const std::function<void()> &afterUndoPoint = {});

// Above 90 mm ShapeED: the critical message, then one undo (a pending undo of
// a refused drill feature is cancelled first: it would revert the same change).
void RevertIfOverMaximumSize(ShapeEditorState &state, ShapeEditorHost &host);
inline constexpr double MaximumLensSize = 90.0;

// At load: the edited eye's adjustment (field 14, or 27 for the left eye
// alone) scales the outline's circumference; 65 and above is a target
// circumference, below 65 an amount added to A in proportion.
void ApplyBoxSizeAdjustment(ShapeEditorState &state, ShapeEditorHost &host);
// At save: with edger software 2 the adjustment goes back into the field(s)
// and the outline and shelf back to their unadjusted size, whatever "Shape"
// and "Shelf" say; otherwise the field(s) become "0.00" and the outline keeps
// it. An adjustment this run did not apply (or that was undone) changes
// neither; a run without an edit gets back the outline, shelf and drill
// features as stored and leaves the field(s) alone.
void RemoveBoxSizeAdjustment(ShapeEditorState &state, ShapeEditorHost &host);
