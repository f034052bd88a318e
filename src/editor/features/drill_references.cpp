#include "editor/features/drill_references.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "drill/drill_conversions.h"
#include "editor/core/shape_editor_host.h"
#include "editor/features/drill_features.h"

#include <cmath>

using modTranslate::Translate;

namespace
{

bool isFeature(const ShapeEditorState &state, int index)
{
    return index >= 1 && index < state.CentreDrills.size() && index < state.EdgeDrills.size() &&
           index < state.BoxDrills.size();
}

int conversionEye()
{
    return app::EyeEditMode == 3 ? 0 : app::EyeEditMode;
}

using Conversion = std::function<void(int, double, const QStringList &, const QStringList &, DrillFeature &,
                                      DrillFeature &, DrillFeature &)>;

// The records from the centre record; with a letter, measured from the side it names.
Conversion fromCentre(const QString &letter = QString())
{
    return [letter](int eye, double A, const QStringList &radii, const QStringList &angles, DrillFeature &centre,
                    DrillFeature &edge, DrillFeature &box) {
        mod_ConvertDrillPoints::ConvertFromCenter(eye, A, radii, angles, centre, edge, box, letter);
    };
}

// A rectangle's width field holds its height: it follows the corners in all three records.
void keepRectangleSize(ShapeEditorState &state, int index)
{
    const DrillFeature &centre = state.CentreDrills[index];
    if (!centre.Rectangle)
        return;
    const double height = std::fabs(centre.EndY - centre.StartY);
    for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        (*list)[index].Diameter = height;
}

bool convert(ShapeEditorState &state, int index, const Conversion &conversion)
{
    if (!isFeature(state, index))
        return false;
    QStringList radii, angles;
    ConvertTraceDataToString(state, radii, angles);
    conversion(conversionEye(), state.StoredBox.A, radii, angles, state.CentreDrills[index], state.EdgeDrills[index],
               state.BoxDrills[index]);
    keepRectangleSize(state, index);
    return true;
}

void changedFrom(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck,
                 const Conversion &conversion)
{
    convert(state, index, conversion);
    host.ShowSelectedDrillFeature();
    if (!SkipBoxCheck)
        CheckDrillInsideBox(state, host, state.SelectedDrill);
}

// Within [-(low + margin), high + margin]; 0 counts to the low side.
bool withinExtent(double value, double low, double high)
{
    return value > 0.0 ? value <= high + DrillBoxMargin : value >= -(low + DrillBoxMargin);
}

// At or beyond the top (value > 0) or the bottom extent.
bool beyondVertically(const ShapeEditorState &state, double y)
{
    const std::array<double, 2> &halfB = state.StoredBox.HalfB;
    return y > 0.0 ? y >= halfB[0] : std::fabs(y) >= halfB[1];
}

} // namespace

void CenterDrillDataChanged(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck)
{
    changedFrom(state, host, index, SkipBoxCheck, fromCentre());
}

void BoxEdgeDrillDataChanged(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck)
{
    changedFrom(state, host, index, SkipBoxCheck, &mod_ConvertDrillPoints::ConvertFromBox);
}

namespace
{

// A feature the shape edge no longer reaches: its centre record stays, becomes
// its preferred reference, and the other two are derived from it.
void keepFromCentre(ShapeEditorState &state, int index, const QString &letter)
{
    for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        (*list)[index].PreferredReferenceMethod = ReferenceCenter;
    convert(state, index, fromCentre(letter));
}

// Derives the centre and box-edge records from the shape-edge record. With
// `reanchor` (the outline changed) the feature stays measured from the edge
// its letter names, also when its start passes the centre line (the next
// change, or the box-size adjustment taken off at the save and applied again
// at the next load, brings it back to where it was shown), and a rectangle
// keeps its width: the corner nearer the edge takes its place from the edge
// and the other keeps its distance from it (each corner measured at its own
// height would stretch it on a slanted edge).
void fromEdge(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck, bool reanchor)
{
    if (!isFeature(state, index))
        return;
    const QString letter = state.EdgeDrills[index].NorT;
    if (IsHoleOutsideShapeVertically(state, index)) {
        // No edge at its height describes it any longer: it stays where it is
        // shown and is kept from the centre, the record a packet then sends.
        if (reanchor)
            keepFromCentre(state, index, letter);
        return;
    }
    const DrillFeature before = state.CentreDrills[index];
    convert(state, index, &mod_ConvertDrillPoints::ConvertFromEdge);
    DrillFeature &centre = state.CentreDrills[index];
    if (reanchor && before.Rectangle && centre.Rectangle) {
        const double width = before.EndX - before.StartX;
        if (std::fabs(centre.EndX) >= std::fabs(centre.StartX))
            centre.StartX = centre.EndX - width;
        else
            centre.EndX = centre.StartX + width;
        convert(state, index, fromCentre());
    }
    if (reanchor && !letter.isEmpty() && centre.NorT != letter)
        convert(state, index, fromCentre(letter));
    host.ShowSelectedDrillFeature();
    if (SkipBoxCheck)
        return;
    if (!CheckDrillInsideBox(state, host, index))
        return;
    if (state.SelectedDrill != index)
        CheckDrillInsideBox(state, host, state.SelectedDrill);
}

} // namespace

void ShapeEdgeDrillDataChanged(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck)
{
    fromEdge(state, host, index, SkipBoxCheck, false);
}

void ReanchorDrillToEdge(ShapeEditorState &state, ShapeEditorHost &host, int index, bool SkipBoxCheck)
{
    fromEdge(state, host, index, SkipBoxCheck, true);
}

void AdjustDrillFeaturesToEdge(ShapeEditorState &state, ShapeEditorHost &host)
{
    const int n = int(state.CentreDrills.size()) - 1;
    bool centreMet = false;
    for (int i = 1; i <= n && isFeature(state, i); ++i) {
        switch (state.CentreDrills[i].PreferredReferenceMethod) {
        case ReferenceCenter:
            CenterDrillDataChanged(state, host, i, true);
            centreMet = true;
            break;
        case ReferenceBoxEdge:
            BoxEdgeDrillDataChanged(state, host, i, true);
            break;
        default:
            ReanchorDrillToEdge(state, host, i, true);
            centreMet = centreMet || state.CentreDrills[i].PreferredReferenceMethod == ReferenceCenter;
        }
        if (!CheckDrillInsideBox(state, host, i))
            break;
    }
    if (centreMet)
        host.SetTimerEnabled(EditorTimer::BlinkTimer, true);
}

void AdjustDrillFeaturesToBoxEdge(ShapeEditorState &state, ShapeEditorHost &host, bool AskUser)
{
    if (state.CentreDrills.size() < 2)
        return;
    if (AskUser &&
        host.MessageBox(Translate(QStringLiteral("Do you also want the drill positions adjusted?")),
                        platform::Buttons::YesNo, Translate(QStringLiteral("Adjust Drill Positions")),
                        platform::Icon::None) != platform::Answer::Yes)
        return;
    state.BackupRadius();
    for (int i = 1; i < state.CentreDrills.size(); ++i)
        BoxEdgeDrillDataChanged(state, host, i, false);
}

bool CheckDrillInsideBox(ShapeEditorState &state, ShapeEditorHost &host, const DrillFeature &centre,
                         const DrillFeature & /*edge*/, const DrillFeature & /*box*/)
{
    // One refusal per change: its pending undo reverts the whole change.
    if (host.RefusalUndoPending())
        return false;
    const std::array<double, 2> &halfA = state.StoredBox.HalfA, &halfB = state.StoredBox.HalfB;
    const bool inside = withinExtent(centre.StartX, halfA[0], halfA[1]) && withinExtent(centre.EndX, halfA[0], halfA[1]) &&
                        withinExtent(centre.StartY, halfB[1], halfB[0]) && withinExtent(centre.EndY, halfB[1], halfB[0]);
    if (inside)
        return true;
    host.MessageBox(Translate(QStringLiteral("This change will cause a drill feature to be more than")) +
                        QStringLiteral(" 4") +
                        Translate(QStringLiteral("mm outside the box measurements of the lens.")) +
                        QStringLiteral("\n\n") + Translate(QStringLiteral("Click OK to undo this change.")),
                    platform::Buttons::Ok, Translate(QStringLiteral("Invalid Drill Position")),
                    platform::Icon::Critical);
    host.SetTimerEnabled(EditorTimer::UndoTimer, true);
    state.SelectedDrill = -1;
    host.ShowSelectedDrillFeature();
    return false;
}

bool CheckDrillInsideBox(ShapeEditorState &state, ShapeEditorHost &host, int index)
{
    if (!isFeature(state, index))
        return true;
    // Copies: the refusal may change the state the records live in.
    const DrillFeature centre = state.CentreDrills[index];
    const DrillFeature edge = state.EdgeDrills[index];
    const DrillFeature box = state.BoxDrills[index];
    return CheckDrillInsideBox(state, host, centre, edge, box);
}

bool IsHoleOutsideShapeVertically(const ShapeEditorState &state, int index)
{
    if (index < 1 || index >= state.CentreDrills.size())
        return true;
    const DrillFeature &f = state.CentreDrills[index];
    return beyondVertically(state, f.StartY) || beyondVertically(state, f.EndY);
}

void DrillNoticeBlink::Tick(ShapeEditorHost &host)
{
    host.SetTimerEnabled(EditorTimer::BlinkTimer, false);
    const double now = m_clock();
    if (BlinkStartTime == 0.0)
        BlinkStartTime = now;
    if (std::fabs(now - BlinkStartTime) > 10.0) {
        Colour = Black;
        host.SetLabelForeColour(NoticeLabel, Colour);
        host.SetLabelVisible(NoticeLabel, true);
        BlinkStartTime = 0.0;
        return;
    }
    Colour = Colour == Black ? Red : Black;
    host.SetLabelForeColour(NoticeLabel, Colour);
    host.SetTimerEnabled(EditorTimer::BlinkTimer, true);
}
