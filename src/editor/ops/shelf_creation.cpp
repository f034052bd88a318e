/*
 * Builds the shelf (its radii and angles) from the trace outline at a given height, adjusts
 * selected shelf points, and measures signed distances between shelf points and the outline.
 * CreateShelf and ModifySelectedShelf first set each shelf radius to a trace radius less the
 * height. OffsetShelfFromTrace then pushes points until each sits the height away from sampled
 * outline segments. The measure functions turn the polar lists into x/y points with OutlineToXY
 * and search outline segments or points for the nearest one. ShelfRadiusForWidthAtAngle inverts
 * that measure by walking the radius along a ray. Both editing entry points take an undo point
 * with BackupRadius before they write the shared ShapeEditorState.
 */
#include "editor/ops/shelf_creation.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_host.h"
#include "editor/view/selection_queries.h"
#include "trace/angle_geometry.h"
#include "trace/outline_points.h"
#include "trace/trace_measure.h"
#include "trace/value_lists.h"

#include <cmath>
#include <cstdlib>

namespace
{

// Rounds to 12 decimal places; applied below to angles, coordinates, corrections and returned
// measures.
double round12(double v)
{
    return numtext::roundTo(v, 12);
}

// Bound of every correction loop: a point whose distance never meets the
// tolerance (one pushed towards another segment, a non-finite radius) stops.
constexpr int MaxCorrections = 10000;

// An index past the end of the selection flags counts as unflagged, so a flag list shorter than
// the shelf is never read past its end.
bool flagged(const std::vector<bool> &flags, std::size_t i)
{
    return i < flags.size() && flags[i];
}

// The smallest distance from (px, py) to the outline's segments, the first
// smallest winning, from `start` down; the nearest point to nx, ny. The
// segments run j -> j + 1 (the last to point 0), or with `closingFirst`
// j - 1 -> j (from the closing segment on).
double nearestOutlineDistance(const OutlineXY &t, double px, double py, double start, bool closingFirst, double &nx,
                              double &ny)
{
    const std::size_t n = t.X.size();
    double best = start;
    for (std::size_t j = 0; j < n; ++j) {
        // With n = 4 the plain order visits 0->1, 1->2, 2->3, 3->0. With closingFirst, j = 0 gives
        // 3->0 first, so on equal distances the closing segment wins.
        std::size_t a = j, b = j + 1 < n ? j + 1 : 0;
        if (closingFirst) {
            a = j > 0 ? j - 1 : n - 1;
            b = j;
        }
        double qx = 0, qy = 0;
        const double d = mod_Quarn_NewOMAcode::NearestPointOnSegment(px, py, t.X[a], t.Y[a], t.X[b], t.Y[b], qx, qy);
        // Strict < keeps the first of equal distances. When no segment beats `start`, nx and ny
        // are left as the caller set them and `start` is returned.
        if (d < best) {
            best = d;
            nx = qx;
            ny = qy;
        }
    }
    return best;
}

} // namespace

void CreateShelf(ShapeEditorState &state, ShapeEditorHost &host, ShelfControls &controls)
{
    using modTranslate::Translate;
    const std::size_t n = state.TraceRadii.size();
    const bool own = state.IsTraceUnevenlySpaced();
    const double h = numtext::leadingNumber(controls.ShelfWidthtxt);
    if (h == 0) {
        if (host.MessageBox(Translate(QStringLiteral("Are you sure you want to remove all shelf data?")),
                            platform::Buttons::YesNoCancel, QString(), platform::Icon::None) != platform::Answer::Yes)
            return;
        // The undo point is taken only after Yes, so declining leaves both the shelf and the undo
        // history as they were.
        state.BackupRadius();
        state.ShelfRadii = {0.0};
        state.ShelfAngles = {0.0};
        host.HideFirstShelfHandle();
        EditorBusyGuard busy(host);
        host.RefreshShape();
        return;
    }
    const QString question = Translate(QStringLiteral("WARNING: If you continue, all shelf data will be replaced.")) +
                             QStringLiteral("\n\n") + Translate(QStringLiteral("Are you sure you want to continue?"));
    if (host.MessageBox(question, platform::Buttons::YesNoCancel, QString(), platform::Icon::None) !=
        platform::Answer::Yes)
        return;

    Timer1Pause timer(host);
    EditorBusyGuard busy(host);
    state.BackupRadius();
    const double nasal = numtext::leadingNumber(controls.ShelfDisttxt[0]);
    // An own-angle trace gives the shelf n own angles, filled below; otherwise the shelf gets the
    // single-entry angle list {0.0}.
    state.ShelfAngles = own ? std::vector<double>(n, 0.0) : std::vector<double>{0.0};
    state.ShelfRadii.assign(n, 0.0);
    if (nasal != 0) {
        const double temporal = numtext::leadingNumber(controls.ShelfDisttxt[1]);
        for (std::size_t i = 0; i < n; ++i) {
            const double degrees = PointAngle(state.TraceRadii, state.TraceAngles, i);
            if (own)
                state.ShelfAngles[i] = degrees;
            const double a = round12(degrees * mod_Quarn_Config::RadiansPerDegree());
            const double r = state.TraceRadii[i];
            const double x = r * std::cos(a);
            const double y = r * std::sin(a);
            // The y limit is d - ShapeB / 2. With ShapeB = 40 and nasal = 15 on the x >= 0 side,
            // the limit is -5. A point at y = -8 gets radius 0 (a gap), and a point at y = -3 gets
            // r - h.
            const double d = x >= 0 ? nasal : temporal;
            state.ShelfRadii[i] = d - state.ShapeB / 2 > y ? 0.0 : r - h;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            state.ShelfRadii[i] = state.TraceRadii[i] - h;
            if (own)
                state.ShelfAngles[i] = state.TraceAngles[i];
        }
        // Without a nasal distance every point keeps r - h, and the temporal text is emptied.
        controls.ShelfDisttxt[1].clear();
    }
    // Reduces the point count with "-" until 400 or fewer remain. The loop stops if a call does
    // not shrink the list, so it cannot spin.
    while (state.ShelfRadii.size() > 400) {
        const std::size_t before = state.ShelfRadii.size();
        mod_Quarn_NewOMAcode::ChangePointCount(state.ShelfRadii, state.ShelfAngles, QStringLiteral("-"));
        if (state.ShelfRadii.size() >= before)
            break;
    }
    // Keeps the angle list from ending empty after the reduction.
    if (state.ShelfAngles.empty())
        state.ShelfAngles = {0.0};
    if (controls.OptimizeAccuracy)
        OffsetShelfFromTrace(state, h);
    // Uneven shelf spacing clears the first lock box; even spacing ticks the second.
    if (state.IsShelfUnevenlySpaced())
        controls.LockAxisCheck[0] = 0;
    else
        controls.LockAxisCheck[1] = 1;
    host.RefreshShape();
}

void ModifySelectedShelf(ShapeEditorState &state, ShapeEditorHost &host, const QString &shelfWidthText)
{
    const double h = numtext::leadingNumber(shelfWidthText);
    if (h == 0)
        return;
    EditorBusyGuard busy(host);
    state.BackupRadius();
    const bool shelfOwn = state.IsShelfUnevenlySpaced();
    const bool traceOwn = state.IsTraceUnevenlySpaced();
    for (std::size_t i = 0; i < state.ShelfRadii.size(); ++i) {
        if (!flagged(state.ShelfPointSelected, i))
            continue;
        // Own angles are compared as stored; evenly spaced angles are rounded to 12 decimals
        // first.
        double s = PointAngle(state.ShelfRadii, state.ShelfAngles, i);
        if (!shelfOwn)
            s = round12(s);
        // The difference is rounded to whole degrees and taken mod 360. With s = 10.4 and t = 12
        // the distance is 2. The 9999 start exceeds any such value, and ties keep the first trace
        // point.
        long long best = 9999;
        std::size_t nearest = 0;
        for (std::size_t j = 0; j < state.TraceRadii.size(); ++j) {
            double t = PointAngle(state.TraceRadii, state.TraceAngles, j);
            if (!traceOwn)
                t = round12(t);
            const long long distance = std::llabs(numtext::roundToInteger(t - s) % 360);
            if (distance < best) {
                best = distance;
                nearest = j;
            }
        }
        state.ShelfRadii[i] = state.TraceRadii[nearest] - h;
    }
    // The new radii only follow the trace's radius at the nearest angle, so the offset pass then
    // corrects them against the outline segments.
    OffsetShelfFromTrace(state, h);
    host.RefreshShape();
}

void OffsetShelfFromTrace(ShapeEditorState &state, double h)
{
    const std::size_t n = state.TraceRadii.size();
    const OutlineXY trace = OutlineToXY(state.TraceRadii, state.TraceAngles, false);
    // About 200 segments are sampled. With n = 401, (400 / 200) gives a step of 2, so every second
    // segment is used. With n = 100 it rounds to 0, and the floor of 1 uses every segment.
    long long step = numtext::roundToInteger(static_cast<double>(n - 1) / 200.0);
    if (step < 1)
        step = 1;
    // When the selection query reports shelf points in range, only flagged points are corrected;
    // otherwise every shelf point is.
    const bool anySelected = AreShelfPointsInRange(state);
    for (std::size_t k = 0; k < n; k += static_cast<std::size_t>(step)) {
        const std::size_t b = k + 1 < n ? k + 1 : 0;
        for (std::size_t i = 0; i < state.ShelfRadii.size(); ++i) {
            if (anySelected && !flagged(state.ShelfPointSelected, i))
                continue;
            // Segments are processed in order, and each sees the corrections made by earlier ones.
            // A segment already farther than h yields e <= 0 and breaks at once, so only segments
            // closer than the height move a point.
            for (int pass = 0; pass < MaxCorrections; ++pass) {
                const double a = PointRadians(state.ShelfRadii, state.ShelfAngles, i);
                const double r = state.ShelfRadii[i];
                const double x = round12(r * std::cos(a));
                const double y = round12(r * std::sin(a));
                const double d =
                    mod_Quarn_Config::PointToSegmentDistance(x, y, trace.X[k], trace.Y[k], trace.X[b], trace.Y[b]);
                // For h = 2 at distance 1.5, e = 0.5 and the radius shrinks by 0.5. For h <= 0 the
                // sign flips: with h = -1 and d = 0.5, e = -0.5 and the radius grows by 0.5.
                const double e = round12(h > 0 ? h - d : h + d);
                if (h > 0 ? e <= 0.001 : e >= -0.001)
                    break;
                state.ShelfRadii[i] = r - e;
            }
        }
    }
}

double ShelfWidthAtShelfIndex(const ShapeEditorState &state, std::size_t i)
{
    // Gaps (radius not above 0) and indices past the shelf's end measure 0.
    if (i >= state.ShelfRadii.size() || !(state.ShelfRadii[i] > 0))
        return 0;
    const double r = state.ShelfRadii[i];
    const double a = PointAngle(state.ShelfRadii, state.ShelfAngles, i) * mod_Quarn_Config::RadiansPerDegree();
    const double px = r * std::cos(a);
    const double py = r * std::sin(a);
    const OutlineXY trace = OutlineToXY(state.TraceRadii, state.TraceAngles, false);
    double qx = 0, qy = 0;
    // Searches all outline segments from a very large start, closing segment first, and keeps the
    // nearest outline point in qx, qy.
    const double best = nearestOutlineDistance(trace, px, py, 999999999, true, qx, qy);
    double angle = 0;
    const double fromCentre = mod_twain_Config::DistanceAndAngle(0, 0, px, py, angle);
    const double outlineFromCentre = mod_twain_Config::DistanceAndAngle(0, 0, qx, qy, angle);
    // A shelf point at least as far from the centre as its nearest outline point lies outside it
    // and gets a negative width.
    return round12(fromCentre >= outlineFromCentre ? -best : best);
}

double ShelfRadiusForWidthAtAngle(const ShapeEditorState &state, double angleDegrees, double width)
{
    const double a = angleDegrees * mod_Quarn_Config::RadiansPerDegree();
    const OutlineXY trace = OutlineToXY(state.TraceRadii, state.TraceAngles, false);
    // The search starts at a quarter of ShapeB for a positive width, and at twice ShapeA
    // otherwise.
    double r = width > 0 ? state.ShapeB / 4 : 2 * state.ShapeA;
    double lastFinite = std::isfinite(r) ? r : 0.0;
    for (int pass = 0; pass < MaxCorrections; ++pass) {
        double nx = 0, ny = 0;
        const double d = nearestOutlineDistance(trace, r * std::cos(a), r * std::sin(a), 99999, false, nx, ny);
        // e is the signed distance minus the wanted width. With width 2 and distance 3, e = 1 and
        // the radius grows by 1.
        const double e = round12((width > 0 ? d : -d) - width);
        if (std::fabs(e) < 0.0001)
            break;
        r += e;
        // A non-finite radius ends the search at the last finite radius.
        if (!std::isfinite(r)) {
            r = lastFinite;
            break;
        }
        lastFinite = r;
    }
    return round12(r);
}

double ShelfRadiusLengthFromShelfWidth(const ShapeEditorState &state, double index, double width)
{
    // Evenly spaced shelves place index i at i * 360 / size: index 5 of 72 points is 25 degrees.
    // Own angles use the rounded index's stored angle, or 0 when that index is out of range.
    double degrees = index * 360.0 / static_cast<double>(state.ShelfRadii.size());
    if (state.IsShelfUnevenlySpaced()) {
        const long long i = numtext::roundToInteger(index);
        degrees = i >= 0 && i < static_cast<long long>(state.ShelfAngles.size())
                      ? state.ShelfAngles[static_cast<std::size_t>(i)]
                      : 0.0;
    }
    return ShelfRadiusForWidthAtAngle(state, degrees, width);
}

double MeasureShelfHeight(const ShapeEditorState &state, double x, double y)
{
    const OutlineXY trace = OutlineToXY(state.TraceRadii, state.TraceAngles, false);
    // Compares against outline points, not segments; the first nearest point wins ties.
    double best = 999999;
    std::size_t nearest = 0;
    for (std::size_t j = 0; j < trace.X.size(); ++j) {
        double angle = 0;
        const double d = mod_twain_Config::DistanceAndAngle(x, y, trace.X[j], trace.Y[j], angle);
        if (d < best) {
            best = d;
            nearest = j;
        }
    }
    // The sign comes from comparing (x, y)'s distance from the centre with that outline point's
    // trace radius: farther out is negative.
    return round12(std::sqrt(x * x + y * y) > state.TraceRadii[nearest] ? -best : best);
}
