#pragma once
// Keeping the three references of each drill feature in step, re-anchoring
// the features after an outline change, and the limit: no feature may lie
// more than 4 mm outside the shape's box. Features are judged and converted
// on the outline as the save stores it (StoredBox of the last redraw and
// TraceAsStored), so the editor shows each where the record and the edger
// place it. A refused change tells the user, clears the selection and arms
// the window's one-shot undo, which goes back to the caller's undo point.

#include "editor/core/shape_editor_state.h"

#include <functional>

class ShapeEditorHost;

// How far outside the box a feature may reach, in millimetres.
inline constexpr double DrillBoxMargin = 4.0;

// The centre record of feature `index` changed: derive its shape-edge and
// box-edge records, show the selection again and, unless SkipBoxCheck, check
// the selected feature.
void CenterDrillDataChanged(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck);
// The box-edge record changed: derive the centre and shape-edge records; as above.
void BoxEdgeDrillDataChanged(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck);
// The shape-edge record changed: derive the centre and box-edge records. A
// feature at or beyond the top or bottom of the shape is left as it is.
// Unless SkipBoxCheck, checks the feature it converted and, when that passes,
// the selected feature if it is another one.
void ShapeEdgeDrillDataChanged(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck);
// The outline changed: as ShapeEdgeDrillDataChanged, but a rectangle keeps
// its width and height; the corner nearer the edge keeps its distance from it.
// A feature at or beyond the top or bottom stays where it is shown and is
// kept from the centre from then on.
void ReanchorDrillToEdge(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck);

// After an outline change: each feature keeps the record of its preferred
// reference (the one a packet sends) and is placed from it on the changed
// outline (a shape-edge feature the edge no longer reaches is kept from the
// centre); each is checked in turn and the first refusal stops the pass.
// Starts the notice blink when a centre-referenced feature was met.
void AdjustDrillFeaturesToEdge(ShapeEditorState &state, ShapeEditorHost &host);
// Re-derives every feature from its box-edge record after an undo point;
// with AskUser, only when the user agrees.
void AdjustDrillFeaturesToBoxEdge(ShapeEditorState &state, ShapeEditorHost &host, bool AskUser);

// True when the centre record's ends lie within the box plus the margin
// (bounds included; 0 counts to the left and the bottom). False when a
// refusal's undo is already pending (without a second message), or after
// telling the user and arming the undo.
bool CheckDrillInsideBox(ShapeEditorState &state, ShapeEditorHost &host, const DrillFeature &centre,
                         const DrillFeature &edge, const DrillFeature &box);
// The check of feature `index`; an index that names no feature passes.
bool CheckDrillInsideBox(ShapeEditorState &state, ShapeEditorHost &host, int index);

// True when an end of feature `index` lies at or beyond the top or bottom
// extent of the shape (no shape-edge reference exists there); also for an
// index that names no feature.
bool IsHoleOutsideShapeVertically(const ShapeEditorState &state, int index);

// The blink of the notice about centre-referenced features (LabelArray(22)):
// driven by the window's 250 ms BlinkTimer, on a monotonic clock in seconds.
class DrillNoticeBlink
{
public:
    static constexpr int NoticeLabel = 22;
    static constexpr long Black = 0;
    static constexpr long Red = 255;

    explicit DrillNoticeBlink(std::function<double()> clock) : m_clock(std::move(clock)) {}
    // One tick: toggles the colour and re-arms the timer, or, more than 10
    // seconds after the first tick, ends black with the timer off.
    void Tick(ShapeEditorHost &host);
    double BlinkStartTime = 0.0; // 0 while no blink runs
    long Colour = Black;

private:
    std::function<double()> m_clock;
};
