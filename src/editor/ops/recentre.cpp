/*
 * Re-centres the outline and the shelf on the middle of the outline's bounding box. Both are
 * turned into X/Y with OutlineToXY, shifted by the same offset, and turned back into radii, point
 * by point for lists with their own angles and through ResampleEvenByRays for evenly spaced ones.
 */
#include "editor/ops/recentre.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"
#include "trace/angle_geometry.h"
#include "trace/outline_points.h"

#include <algorithm>
#include <cmath>

namespace
{

double round12(double v)
{
    return numtext::roundTo(v, 12);
}

// Radii and angles of an outline with its own angles from its moved points;
// a shelf's gaps (a radius of 0 or less) keep theirs.
void fromXYOwnAngles(const OutlineXY &p, std::vector<double> &radii, std::vector<double> &angles, bool shelf)
{
    for (std::size_t i = 0; i < radii.size(); ++i) {
        // Gaps keep their radius and angle, because their X/Y is the (0, 0) marker and not a
        // position.
        if (shelf && !(radii[i] > 0))
            continue;
        double angle = 0;
        radii[i] = round12(mod_twain_Config::DistanceAndAngle(0, 0, p.X[i], p.Y[i], angle));
        angles[i] = round12(angle);
    }
}

} // namespace

void ReCenterShapeData(ShapeEditorState &s)
{
    const std::size_t nt = s.TraceRadii.size();
    if (nt < static_cast<std::size_t>(app::MinTracePoints))
        return;
    OutlineXY trace = OutlineToXY(s.TraceRadii, s.TraceAngles, false);
    OutlineXY shelf = OutlineToXY(s.ShelfRadii, s.ShelfAngles, true);

    double maxX = -999999999, maxY = -999999999, minX = 999999999, minY = 999999999;
    for (std::size_t i = 0; i < nt; ++i) {
        maxX = std::max(maxX, trace.X[i]);
        maxY = std::max(maxY, trace.Y[i]);
        minX = std::min(minX, trace.X[i]);
        minY = std::min(minY, trace.Y[i]);
    }
    // Bounding-box centre: X from -20 to 30 and Y from -15 to 25 give (5, 5).
    const double cx = (maxX + minX) / 2, cy = (maxY + minY) / 2;
    for (std::size_t i = 0; i < nt; ++i) {
        trace.X[i] -= cx;
        trace.Y[i] -= cy;
    }
    const std::size_t ns = s.ShelfRadii.size();
    if (ns > 2) {
        for (std::size_t i = 0; i < ns; ++i) {
            // Gaps stay at (0, 0), so the conversion back still sees them as gaps.
            if (s.ShelfRadii[i] > 0) {
                shelf.X[i] -= cx;
                shelf.Y[i] -= cy;
            }
        }
    }

    if (s.IsTraceUnevenlySpaced())
        fromXYOwnAngles(trace, s.TraceRadii, s.TraceAngles, false);
    else
        ResampleEvenByRays(trace, s.TraceRadii, s.TraceAngles, false);

    if (ns < 2)
        return;
    if (s.IsShelfUnevenlySpaced())
        fromXYOwnAngles(shelf, s.ShelfRadii, s.ShelfAngles, true);
    else
        ResampleEvenByRays(shelf, s.ShelfRadii, s.ShelfAngles, true);
}

void ReCenterCommand(ShapeEditorState &state, ShapeEditorHost &host)
{
    state.BackupRadius();
    EditorBusyGuard busy(host);
    ReCenterShapeData(state);
    host.RefreshShape();
    // The loop runs between two redraws and starts at 1, the first feature index.
    for (int i = 1; i < static_cast<int>(state.CentreDrills.size()); ++i)
        host.ShapeEdgeDrillDataChanged(i, false);
    host.RefreshShape();
}
