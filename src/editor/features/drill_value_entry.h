#pragma once
// Typed values of the selected drill feature on the Drilling page: the four
// coordinate boxes of each reference, width, depth, the two angles and the
// drill-angle list. Each box runs the keypad on its own text, shows the
// keypad's answer and stores it into the selected feature.

#include "base/app_globals.h"
#include "editor/core/shape_editor_state.h"

#include <QString>

#include <functional>

class ShapeEditorHost;

// A coordinate box: the reference page (ReferenceCenter, ReferenceShapeEdge,
// ReferenceBoxEdge) and the corner (0 start X, 1 start Y, 2 end X, 3 end Y).
struct DrillCoordinateBox {
    int Reference = 0;
    int Corner = 0;
};

// The boxes not tied to a reference.
enum class DrillValueBox { Width, Depth, LatAngle, VertAngle };

// Writes a text into the box the entry runs on.
using SetBoxText = std::function<void(const QString &)>;

// What the keypad is handed for a drill box holding `text`.
app::KeypadEntry DrillKeypadEntry(const QString &text, bool signAllowed);

// A coordinate box clicked: keypad, then (with a selected feature) an undo
// point, the value stored in the box's reference and the feature re-derived
// from it with the box check, redrawn and shown again.
void DrillCoordinate_Click(ShapeEditorState &state, ShapeEditorHost &host, DrillCoordinateBox box,
                           const QString &text, const SetBoxText &setText);
// Width, depth or an angle box clicked: keypad (no sign for the width), then
// the value stored in all three references. A width below 0.8 mm becomes 0.8
// and is redrawn; depth and angles change only the records.
void DrillValue_Click(ShapeEditorState &state, ShapeEditorHost &host, DrillValueBox box, const QString &text,
                      const SetBoxText &setText);
// The user chose `index` in the drill-angle list: the selected feature's
// AngleMode in all three references, without an undo point.
void DrillAngleCombo_Click(ShapeEditorState &state, int index);
