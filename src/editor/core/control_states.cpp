/*
 * Works out, from the editing state and what the window's controls show, which of the shape
 * editor's controls are enabled, visible or coloured, and which right-click point items apply.
 * deriveControlStates starts from a default ControlStates and passes it through the drill,
 * shelf-creation, resolution and tab helpers. Each helper writes its own fields and reads only the
 * state and inputs. An optional a helper leaves empty keeps that control as it is.
 */
#include "editor/core/control_states.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"

namespace
{

// Index of the last entry, -1 for an empty list, so ">= 1" means at least two entries (3 radii
// give 2).
int upperBound(const std::vector<double> &list) { return int(list.size()) - 1; }

void drillRules(const ShapeEditorState &state, const ControlInputs &in, ControlStates &out)
{
    // Drill entries start at index 1, so 0 or less is no selection; the angle, colour and width
    // optionals then stay empty.
    if (state.SelectedDrill <= 0) {
        out.DeleteDrillEnabled = false;
        out.DrillRotateVisible = false;
        return;
    }
    out.DeleteDrillEnabled = true;
    out.DrillAnglesVisible = in.DrillAngleIndex == 1;
    // Green when the checked reference option is the tab shown, red otherwise.
    out.SSTab3ForeColour = in.CheckedReferenceOption == in.SSTab3 ? 0x8000L : 0xFFL;
    // A selection beyond the list leaves the feature's own rules alone.
    if (state.SelectedDrill >= state.CentreDrills.size()) {
        out.DrillRotateVisible = !in.DrillRectangleChecked;
        return;
    }
    const DrillFeature &f = state.CentreDrills[state.SelectedDrill];
    out.DrillWidthVisible = !f.Rectangle;
    // Equal start and end points make a round hole, which has no direction to rotate.
    const bool hole = f.StartX == f.EndX && f.StartY == f.EndY;
    out.DrillRotateVisible = !(in.DrillRectangleChecked || hole);
}

void shelfCreationRules(const ControlInputs &in, ControlStates &out)
{
    // Zero width disables all three; a nasal distance of 0 or less allows creation without a
    // temporal one; otherwise a negative temporal distance blocks it (width 2, nasal 1.5, temporal
    // -1 gives disabled).
    if (in.ShelfWidth == 0) {
        out.NasalDistanceEnabled = out.TemporalDistanceEnabled = out.CreateShelfEnabled = false;
    } else if (in.NasalDistance <= 0) {
        out.NasalDistanceEnabled = true;
        out.TemporalDistanceEnabled = false;
        out.CreateShelfEnabled = true;
    } else {
        out.NasalDistanceEnabled = out.TemporalDistanceEnabled = true;
        out.CreateShelfEnabled = in.TemporalDistance >= 0;
    }
}

void resolutionRules(int points, std::array<bool, 2> &enabled)
{
    // Halving needs twice the minimum so that the halved outline still has at least
    // MinTracePoints.
    enabled[0] = points >= 2 && points <= MaxPointsToDouble;
    enabled[1] = points >= 2 * app::MinTracePoints;
}

void tabRules(const ShapeEditorState &state, const ControlInputs &in, ControlStates &out)
{
    // Tab 1 is the magnified editing tab; tab 2 is the scanned image.
    const bool magnified = in.SSTab2 == 1;
    out.SelectAreaVisible = magnified;
    out.RightClickMenuVisible = magnified;
    // The second axis lock needs a shelf of at least two points.
    out.LockAxisVisible = {magnified, magnified && upperBound(state.ShelfRadii) >= 1};
    out.RotateVisible = in.SSTab2 != 2;
    out.EditShelfFrameVisible = in.SSTab2 != 2;
    out.Picture3Visible = in.SSTab2 != 2;
    // On the scanned image tab the apply checks are left empty, so they keep their visibility.
    if (in.SSTab2 != 2)
        out.ApplyShapeShelfVisible = true;
    if (!magnified) {
        out.SmoothVisible = out.SmartSmoothVisible = false;
        return;
    }
    // With the selection box shown, smoothing and the edge-type items follow whether any points
    // lie in it.
    if (in.SelectShapeVisible) {
        out.SmoothVisible = in.PointsInRange;
        out.EdgeTypeItemsEnabled = in.PointsInRange;
        out.BevelLabelsBold = in.PointsInRange;
    } else {
        out.SmoothVisible = true;
        out.EdgeTypeItemsEnabled = false;
        out.BevelLabelsBold = state.SelectedSegment >= 1;
    }
    out.SmartSmoothVisible = out.SmoothVisible;
    out.CopySmoothToMenu = true;
}

} // namespace

ControlStates deriveControlStates(const ShapeEditorState &state, const ControlInputs &in)
{
    ControlStates out;
    // A record id whose leading number is negative hides the drilling tab.
    out.HideDrillingTab = numtext::leadingNumber(in.CurrentRecordId) < 0;
    out.OverlayTabVisible = OverlayTabShown(in.LensPhotoWidth);
    // Shelf needs at least three radii; drill needs at least one feature past entry 0.
    out.ApplyChangeEnabled = {true, upperBound(state.ShelfRadii) >= 2, state.CentreDrills.size() - 1 >= 1};
    drillRules(state, in, out);
    out.ModifyShelfEnabled = in.ShelfPointsInRange;
    out.JoinShelfSegmentsEnabled = in.ShelfPointsInRange && state.ShelfCount >= 1;
    out.RemoveShelfEnabled = upperBound(state.ShelfRadii) >= 1;
    shelfCreationRules(in, out);
    resolutionRules(int(state.TraceRadii.size()), out.TraceResolutionEnabled);
    resolutionRules(int(state.ShelfRadii.size()), out.ShelfResolutionEnabled);
    tabRules(state, in, out);
    return out;
}

RightClickMenuStates deriveRightClickMenuItems(const ShapeEditorState &state, int selectedTracePoints,
                                               bool shelfPointSelected, bool shelfGaps)
{
    const bool unevenTrace = state.IsTraceUnevenlySpaced();
    const bool unevenShelf = state.IsShelfUnevenlySpaced();
    const int points = int(state.TraceRadii.size());
    const bool shelf = upperBound(state.ShelfRadii) >= 1;
    RightClickMenuStates out;
    out.AddShelfPointsCaption =
        modTranslate::Translate(unevenShelf ? QStringLiteral("Add New Shelf Point Between Closest Points (Increase Detail)")
                                            : QStringLiteral("Add New Shelf Point to Nearest Shelf End"));
    out.AddTracePoints = unevenTrace;
    // Removal must leave at least MinTracePoints: 100 points with 10 selected leave 90.
    out.RemoveSelectedTracePoints =
        unevenTrace && selectedTracePoints > 0 && points - selectedTracePoints >= app::MinTracePoints;
    out.RemoveSelectedShelfPoints = shelf && unevenShelf && shelfPointSelected;
    out.DeleteSelectedShelfPoints = shelf && shelfPointSelected;
    out.AddShelfPoints = shelf && (unevenShelf || shelfGaps);
    return out;
}

std::array<bool, 2> NasalLabelVisibility(int eyeEditMode)
{
    // Mode 1, the left eye, shows NasalLabel(1); every other mode shows NasalLabel(0).
    return eyeEditMode == 1 ? std::array<bool, 2>{false, true} : std::array<bool, 2>{true, false};
}
