#include "editor/ops/recentre.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/segment_intersection.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"
#include "trace/angle_geometry.h"

#include <algorithm>
#include <cmath>

namespace
{

double round12(double v)
{
    return numtext::roundTo(v, 12);
}

struct Points {
    std::vector<double> x, y;
    std::vector<bool> gap;
};

// X/Y of every point; angles to radians rounded, X and Y rounded. Gaps (a
// radius of 0 or less, when `gaps`) lie at (0, 0).
Points toXY(const std::vector<double> &radii, const std::vector<double> &angles, bool gaps)
{
    const std::size_t n = radii.size();
    const bool own = angles.size() == n;
    Points p{std::vector<double>(n), std::vector<double>(n), std::vector<bool>(n, false)};
    for (std::size_t i = 0; i < n; ++i) {
        if (gaps && !(radii[i] > 0)) {
            p.gap[i] = true;
            continue;
        }
        const double degrees = own ? angles[i] : static_cast<double>(i) * 360.0 / static_cast<double>(n);
        const double a = round12(degrees * mod_Quarn_Config::RadiansPerDegree());
        p.x[i] = round12(radii[i] * std::cos(a));
        p.y[i] = round12(radii[i] * std::sin(a));
    }
    return p;
}

// Where the ray from (0, 0) to (rx, ry) meets the segment P3-P4: the landed
// crossing test, or the ray strictly inside and the segment's parameter in
// 0..1 with its ends included.
bool rayMeets(double rx, double ry, double x3, double y3, double x4, double y4, double &X, double &Y)
{
    if (mod_ConvertDrillPoints::IntersectSegments(0, 0, rx, ry, x3, y3, x4, y4, X, Y))
        return true;
    const double d = (y4 - y3) * rx - (x4 - x3) * ry;
    if (d == 0)
        return false;
    const double ua = ((x4 - x3) * (0 - y3) - (y4 - y3) * (0 - x3)) / d;
    const double ub = (rx * (0 - y3) - ry * (0 - x3)) / d;
    if (!(ua > 0 && ua < 1 && ub >= 0 && ub <= 1))
        return false;
    X = ua * rx;
    Y = ua * ry;
    return true;
}

// Radii of an evenly spaced outline from rays at i * 360 / N: the first
// segment crossed in index order, the closing segment last; 0 when none. A
// shelf skips segments that end in a gap or at the centre.
void resampleEven(const Points &p, std::vector<double> &radii, bool shelf)
{
    const std::size_t n = radii.size();
    const auto usable = [&p](std::size_t k) { return !p.gap[k] && !(p.x[k] == 0 && p.y[k] == 0); };
    for (std::size_t i = 0; i < n; ++i) {
        const double a =
            static_cast<double>(i) * 360.0 / static_cast<double>(n) * mod_Quarn_Config::RadiansPerDegree();
        const double rx = 1000 * std::cos(a), ry = 1000 * std::sin(a);
        radii[i] = 0;
        const auto tryPiece = [&](std::size_t j, std::size_t k) {
            if (shelf && (!usable(j) || !usable(k)))
                return false;
            double X = 0, Y = 0;
            if (!rayMeets(rx, ry, p.x[j], p.y[j], p.x[k], p.y[k], X, Y))
                return false;
            radii[i] = round12(std::hypot(X, Y));
            return true;
        };
        bool found = false;
        for (std::size_t j = 0; j + 1 < n && !found; ++j)
            found = tryPiece(j, j + 1);
        if (!found)
            tryPiece(0, n - 1);
    }
}

// Radii and angles of an outline with its own angles from its moved points;
// gaps keep theirs.
void fromXYOwnAngles(const Points &p, std::vector<double> &radii, std::vector<double> &angles)
{
    for (std::size_t i = 0; i < radii.size(); ++i) {
        if (p.gap[i])
            continue;
        double angle = 0;
        radii[i] = round12(mod_twain_Config::DistanceAndAngle(0, 0, p.x[i], p.y[i], angle));
        angles[i] = round12(angle);
    }
}

} // namespace

void ReCenterShapeData(ShapeEditorState &s)
{
    const std::size_t nt = s.TraceRadii.size();
    if (nt < static_cast<std::size_t>(app::MinTracePoints))
        return;
    Points trace = toXY(s.TraceRadii, s.TraceAngles, false);
    Points shelf = toXY(s.ShelfRadii, s.ShelfAngles, true);

    double maxX = -999999999, maxY = -999999999, minX = 999999999, minY = 999999999;
    for (std::size_t i = 0; i < nt; ++i) {
        maxX = std::max(maxX, trace.x[i]);
        maxY = std::max(maxY, trace.y[i]);
        minX = std::min(minX, trace.x[i]);
        minY = std::min(minY, trace.y[i]);
    }
    const double cx = (maxX + minX) / 2, cy = (maxY + minY) / 2;
    for (std::size_t i = 0; i < nt; ++i) {
        trace.x[i] -= cx;
        trace.y[i] -= cy;
    }
    const std::size_t ns = s.ShelfRadii.size();
    if (ns > 2) {
        for (std::size_t i = 0; i < ns; ++i) {
            if (!shelf.gap[i]) {
                shelf.x[i] -= cx;
                shelf.y[i] -= cy;
            }
        }
    }

    if (s.IsTraceUnevenlySpaced())
        fromXYOwnAngles(trace, s.TraceRadii, s.TraceAngles);
    else
        resampleEven(trace, s.TraceRadii, false);

    if (ns < 2)
        return;
    if (s.IsShelfUnevenlySpaced())
        fromXYOwnAngles(shelf, s.ShelfRadii, s.ShelfAngles);
    else
        resampleEven(shelf, s.ShelfRadii, true);
}

void ReCenterCommand(ShapeEditorState &state, ShapeEditorHost &host)
{
    state.BackupRadius();
    EditorBusyGuard busy(host);
    ReCenterShapeData(state);
    host.RefreshShape();
    for (int i = 1; i < static_cast<int>(state.CentreDrills.size()); ++i)
        host.ShapeEdgeDrillDataChanged(i, false);
    host.RefreshShape();
}
