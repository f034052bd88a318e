#include "editor/ops/resize.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/shape_editor_host.h"
#include "editor/view/trace_measures.h"
#include "records/record_editor_link.h"
#include "trace/angle_geometry.h"
#include "trace/outline_points.h"
#include "trace/value_lists.h"

#include <cmath>

namespace
{

double round12(double v)
{
    return numtext::roundTo(v, 12);
}

double shapeMeasure(const ShapeEditorState &s, int mode)
{
    switch (mode) {
    case SizeUpperHalfB: return s.ShapeHalfB[0];
    case SizeB: return s.ShapeB;
    case SizeLowerHalfB: return s.ShapeHalfB[1];
    case SizeLeftHalfA: return s.ShapeHalfA[0];
    case SizeA: return s.ShapeA;
    case SizeRightHalfA: return s.ShapeHalfA[1];
    default: return s.ShapeC;
    }
}

double shelfMeasure(const ShapeEditorState &s, int mode)
{
    switch (mode) {
    case SizeUpperHalfB: return s.ShelfHalfB[0];
    case SizeB: return s.ShelfB;
    case SizeLowerHalfB: return s.ShelfHalfB[1];
    case SizeLeftHalfA: return s.ShelfHalfA[0];
    case SizeA: return s.ShelfA;
    case SizeRightHalfA: return s.ShelfHalfA[1];
    default: return s.ShelfC;
    }
}

// Multiplies the mode's coordinate of the mode's points by f.
void scalePoints(OutlineXY &p, int mode, double f)
{
    std::vector<double> &c = mode <= SizeLowerHalfB ? p.Y : p.X;
    for (double &v : c) {
        const bool take = mode == SizeB || mode == SizeA ||
                          ((mode == SizeUpperHalfB || mode == SizeRightHalfA) && v > 0) ||
                          ((mode == SizeLowerHalfB || mode == SizeLeftHalfA) && v < 0);
        if (take)
            v = round12(v * f);
    }
}

// Radii and angles of a list with its own angles from its points; a shelf
// point at the centre keeps its angle.
void fromPointsOwnAngles(const OutlineXY &p, std::vector<double> &radii, std::vector<double> &angles, bool shelf)
{
    for (std::size_t i = 0; i < radii.size(); ++i) {
        double angle = 0;
        radii[i] = round12(mod_twain_Config::DistanceAndAngle(0, 0, p.X[i], p.Y[i], angle));
        if (!shelf || radii[i] > 0)
            angles[i] = angle;
    }
}

// The record editor's fields of the edited eye's box-size adjustment.
std::vector<int> adjustmentFields(int eyeEditMode)
{
    switch (eyeEditMode) {
    case 0: return {14};
    case 1: return {27};
    case 3: return {14, 27};
    default: return {};
    }
}

} // namespace

bool ApplySizeChange(ShapeEditorState &state, ShapeEditorHost &host, int mode, const QString &valueText,
                     const std::function<void()> &afterUndoPoint)
{
    const double v = numtext::leadingNumber(valueText);
    if (v == 0 || !std::isfinite(v) || mode < SizeUpperHalfB || mode > SizeC)
        return false;
    if (state.TraceRadii.size() < static_cast<std::size_t>(app::MinTracePoints))
        return false;
    const bool shape = state.ApplyChangeCheck[0] == 1;
    const bool shelf = state.ApplyChangeCheck[1] == 1;
    // The measure the factor divides by: the trace's, or the shelf's when it is resized alone.
    const double m = shape ? shapeMeasure(state, mode) : shelf ? shelfMeasure(state, mode) : 1.0;
    if (!(m != 0) || (mode != SizeC && !(v > 0)))
        return false;

    EditorBusyGuard busy(host);
    state.BackupRadius();
    if (afterUndoPoint)
        afterUndoPoint();

    OutlineXY trace = OutlineToXY(state.TraceRadii, state.TraceAngles, false);
    OutlineXY shelfPoints = OutlineToXY(state.ShelfRadii, state.ShelfAngles, true);
    if (mode != SizeC) {
        const double f = round12((v - m) / m + 1);
        if (shape)
            scalePoints(trace, mode, f);
        if (shelf)
            scalePoints(shelfPoints, mode, f);

        if (state.IsTraceUnevenlySpaced())
            fromPointsOwnAngles(trace, state.TraceRadii, state.TraceAngles, false);
        else
            ResampleEvenByRays(trace, state.TraceRadii, state.TraceAngles, false);
        if (state.IsShelfUnevenlySpaced())
            fromPointsOwnAngles(shelfPoints, state.ShelfRadii, state.ShelfAngles, true);
        else
            ResampleEvenByRays(shelfPoints, state.ShelfRadii, state.ShelfAngles, true);
    } else {
        const double target = v > 20 ? v : m + v;
        if (shape) {
            for (double &r : state.TraceRadii)
                ChangeRadius(r, m, target, r);
        }
        if (shelf && (!shape || state.ShelfRadii.size() >= 3)) {
            for (double &r : state.ShelfRadii) {
                if (r > 0)
                    ChangeRadius(r, m, target, r);
            }
        }
    }
    if (state.IsTraceUnevenlySpaced())
        mod_Quarn_NewOMAcode::SortTracePoints(state.TraceRadii, state.TraceAngles);
    if (state.IsShelfUnevenlySpaced())
        mod_Quarn_NewOMAcode::SortTracePoints(state.ShelfRadii, state.ShelfAngles);

    host.RefreshShape();
    host.AdjustDrillFeaturesToEdge();
    host.RefreshShape();
    RevertIfOverMaximumSize(state, host);
    return true;
}

void RevertIfOverMaximumSize(ShapeEditorState &state, ShapeEditorHost &host)
{
    if (!(state.ShapeED > MaximumLensSize))
        return;
    if (host.RefusalUndoPending())
        host.CancelRefusalUndo();
    using modTranslate::Translate;
    host.MessageBox(Translate(QStringLiteral(
                        "This change has caused the longest diameter of this lens to be larger than the 90mm limit.")) +
                        QStringLiteral("\n\n") + Translate(QStringLiteral("Click OK to revert this change.")),
                    platform::Buttons::Ok, Translate(QStringLiteral("Warning: Lens Size Limit Exceeded!")),
                    platform::Icon::Critical);
    state.WithdrawRefusedChange(host);
}

void ApplyBoxSizeAdjustment(ShapeEditorState &state, ShapeEditorHost &host)
{
    int field = -1;
    if (app::EyeEditMode == 0 || app::EyeEditMode == 3)
        field = 14;
    else if (app::EyeEditMode == 1)
        field = 27;
    if (field < 0)
        return;
    state.SizeAdjustment = numtext::leadingNumber(host.RecordEditor().FieldText(field));
    if (state.SizeAdjustment == 0)
        return;
    DrawTraceInBackGround(state, host);
    state.UnadjustedC = state.ShapeC;
    state.UnadjustedA = state.ShapeA;
    const double a = state.SizeAdjustment;
    if (a < 65 && state.ShapeA == 0) {
        // No box width to scale by: the adjustment counts as applied with a factor of 1.
        state.BeforeSizeAdjustment = state.TakeSnapshot();
        state.SizeAdjustmentApplied = true;
        return;
    }
    const double target = a >= 65 ? a : state.ShapeC * (state.ShapeA + a) / state.ShapeA;
    state.BeforeSizeAdjustment = state.TakeSnapshot();
    ApplySizeChange(state, host, SizeC, numtext::shortest(target), [&state] { state.SizeAdjustmentApplied = true; });
    // A drill feature refused by the re-derivation armed the one-shot undo:
    // run it now, before the load takes its own undo point.
    if (host.RefusalUndoPending()) {
        host.CancelRefusalUndo();
        state.WithdrawRefusedChange(host);
    }
}

void RemoveBoxSizeAdjustment(ShapeEditorState &state, ShapeEditorHost &host)
{
    const double a = state.SizeAdjustment;
    DrawTraceInBackGround(state, host);
    // Only an adjustment this run applied is settled: a run that opened
    // without it (another mode, none in the field, or undone) leaves the
    // job's field as it is.
    if (!state.SizeAdjustmentApplied)
        return;
    if (state.ShapeUnchanged &&
        state.LoadedDrills == std::array<DrillList, 3>{state.CentreDrills, state.EdgeDrills, state.BoxDrills}) {
        // Outline and holes not edited: the record keeps them and the adjustment as stored.
        const UndoSnapshot &stored = state.BeforeSizeAdjustment;
        state.TraceRadii = stored.TraceRadii;
        state.TraceAngles = stored.TraceAngles;
        state.ShelfRadii = stored.ShelfRadii;
        state.ShelfAngles = stored.ShelfAngles;
        state.CentreDrills = stored.CentreDrills;
        state.EdgeDrills = stored.EdgeDrills;
        state.BoxDrills = stored.BoxDrills;
        state.LoadedDrills = {stored.CentreDrills, stored.EdgeDrills, stored.BoxDrills};
        state.SizeAdjustmentApplied = false;
        DrawTraceInBackGround(state, host);
        return;
    }
    records::RecordEditorLink &record = host.RecordEditor();
    const std::vector<int> fields = adjustmentFields(app::EyeEditMode);
    if (app::InstalledEdgerSoftware != 2) {
        for (int f : fields)
            record.SetFieldText(f, QStringLiteral("0.00"));
        return;
    }
    // A field that already reads as the adjustment keeps its text ("1.50").
    for (int f : fields)
        if (numtext::leadingNumber(record.FieldText(f)) != a)
            record.SetFieldText(f, numtext::shortest(a));
    if (!(state.ShapeC > 0) || a == 0 || !(state.UnadjustedC > 0))
        return;
    double target = state.UnadjustedC;
    if (a < 65) {
        if (a + state.UnadjustedA == 0)
            return;
        target = state.ShapeC * state.UnadjustedA / (a + state.UnadjustedA);
    }
    // The load scaled outline and shelf together: so does the way back, whatever the boxes say now.
    const std::array<int, 3> boxes = state.ApplyChangeCheck;
    state.ApplyChangeCheck[0] = state.ApplyChangeCheck[1] = 1;
    ApplySizeChange(state, host, SizeC, numtext::shortest(target), [&state] { state.SizeAdjustmentApplied = false; });
    state.ApplyChangeCheck = boxes;
}
