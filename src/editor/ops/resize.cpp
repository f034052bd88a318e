#include "editor/ops/resize.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "base/segment_intersection.h"
#include "editor/core/shape_editor_host.h"
#include "editor/ops/outline_points.h"
#include "editor/view/trace_measures.h"
#include "records/record_editor_link.h"
#include "trace/angle_geometry.h"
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

bool atCentre(const OutlineXY &p, std::size_t i)
{
    return p.X[i] == 0 && p.Y[i] == 0;
}

// Where the ray from the centre to (ex, ey) crosses the line through points
// j and k: the crossing's distance when it lies on the ray (and, with
// `onEdge`, on the edge as well), else nothing.
bool rayCrossing(const OutlineXY &p, double ex, double ey, std::size_t j, std::size_t k, bool onEdge, double &r)
{
    using namespace mod_ConvertDrillPoints;
    if (onEdge) {
        if (!SegmentsMeetEndsWithinRounding(0, 0, ex, ey, p.X[j], p.Y[j], p.X[k], p.Y[k]))
            return false;
    } else {
        const int hit = IntersectLinesResultEndsWithinRounding(0, 0, ex, ey, p.X[j], p.Y[j], p.X[k], p.Y[k]);
        if (hit < 0 || !(hit & 1))
            return false;
    }
    double x = 0, y = 0;
    IntersectLines(0, 0, ex, ey, p.X[j], p.Y[j], p.X[k], p.Y[k], x, y);
    r = round12(std::sqrt(x * x + y * y));
    return true;
}

// New radii of an evenly spaced list at its own angles: the first edge in
// index order (the closing edge last) that a 1000 mm ray meets, ends included
// within rounding. An outline point that no edge meets keeps its radius. A
// shelf skips edges ending at the centre (gaps); its gaps stay gaps, and a
// point that had a radius keeps one: where the ray meets the end edge of its
// segment on the nearer side extended, or its own distance.
void resampleEven(const OutlineXY &p, std::vector<double> &radii, const std::vector<double> &angles, bool shelf)
{
    const std::size_t n = radii.size();
    const std::vector<double> before = radii;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = PointRadians(before, angles, i);
        const double ex = round12(1000 * std::cos(a));
        const double ey = round12(1000 * std::sin(a));
        double r = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t k = j + 1 < n ? j + 1 : 0;
            if (shelf && (atCentre(p, j) || atCentre(p, k)))
                continue;
            if (rayCrossing(p, ex, ey, j, k, true, r))
                break;
        }
        if (!shelf) {
            if (!(r > 0))
                r = before[i];
        } else {
            if (!(before[i] > 0)) {
                r = 0;
            } else if (!(r > 0)) {
                // The end edge of the point's segment on the nearer side (by points).
                std::size_t start = i, end = i, back = 0, ahead = 0;
                while (back < n && before[start > 0 ? start - 1 : n - 1] > 0)
                    start = start > 0 ? start - 1 : n - 1, ++back;
                while (ahead < n && before[end + 1 < n ? end + 1 : 0] > 0)
                    end = end + 1 < n ? end + 1 : 0, ++ahead;
                bool found = false;
                if (back < n && start != end) {
                    if (back <= ahead)
                        found = rayCrossing(p, ex, ey, start, start + 1 < n ? start + 1 : 0, false, r) && r > 0;
                    else
                        found = rayCrossing(p, ex, ey, end > 0 ? end - 1 : n - 1, end, false, r) && r > 0;
                }
                if (!found)
                    r = round12(std::sqrt(p.X[i] * p.X[i] + p.Y[i] * p.Y[i]));
            }
        }
        radii[i] = r;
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
            resampleEven(trace, state.TraceRadii, state.TraceAngles, false);
        if (state.IsShelfUnevenlySpaced())
            fromPointsOwnAngles(shelfPoints, state.ShelfRadii, state.ShelfAngles, true);
        else
            resampleEven(shelfPoints, state.ShelfRadii, state.ShelfAngles, true);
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
    state.RestoreRadius(host);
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
        state.SizeAdjustmentApplied = true;
        return;
    }
    const double target = a >= 65 ? a : state.ShapeC * (state.ShapeA + a) / state.ShapeA;
    ApplySizeChange(state, host, SizeC, numtext::shortest(target), [&state] { state.SizeAdjustmentApplied = true; });
    // A drill feature refused by the re-derivation armed the one-shot undo:
    // run it now, before the load takes its own undo point.
    if (host.RefusalUndoPending()) {
        host.CancelRefusalUndo();
        state.RestoreRadius(host);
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
    records::RecordEditorLink &record = host.RecordEditor();
    const std::vector<int> fields = adjustmentFields(app::EyeEditMode);
    if (app::InstalledEdgerSoftware != 2) {
        for (int f : fields)
            record.SetFieldText(f, QStringLiteral("0.00"));
        return;
    }
    for (int f : fields)
        record.SetFieldText(f, numtext::shortest(a));
    if (!(state.ShapeC > 0) || a == 0 || !(state.UnadjustedC > 0))
        return;
    double target = state.UnadjustedC;
    if (a < 65) {
        if (a + state.UnadjustedA == 0)
            return;
        target = state.ShapeC * state.UnadjustedA / (a + state.UnadjustedA);
    }
    ApplySizeChange(state, host, SizeC, numtext::shortest(target), [&state] { state.SizeAdjustmentApplied = false; });
}
