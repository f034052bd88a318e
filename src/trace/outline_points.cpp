/*
 * Turns outline radii and angles into X/Y points, and resamples moved points back onto a list's
 * own angles. PointAngle decides for both directions whether a list uses its own angles or even
 * spacing. ResampleEvenByRays casts a ray from the centre at each point's angle and takes its
 * distance to an edge of the moved outline; rayCrossing tests each edge through the
 * segment-intersection helpers.
 */
#include "trace/outline_points.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/segment_intersection.h"

#include <cmath>

double PointAngle(const std::vector<double> &radii, const std::vector<double> &angles, std::size_t i)
{
    // Own angles need exactly one angle per radius. Any other count gives even spacing, so 4 radii
    // with no angles sit at 0, 90, 180 and 270.
    if (angles.size() == radii.size())
        return angles[i];
    return double(i) * 360.0 / double(radii.size());
}

double PointRadians(const std::vector<double> &radii, const std::vector<double> &angles, std::size_t i)
{
    return numtext::roundTo(PointAngle(radii, angles, i) * mod_Quarn_Config::RadiansPerDegree(), 12);
}

OutlineXY OutlineToXY(const std::vector<double> &radii, const std::vector<double> &angles, bool gaps)
{
    const std::size_t n = radii.size();
    OutlineXY p{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    for (std::size_t i = 0; i < n; ++i) {
        // A gap keeps the (0, 0) it was filled with, and a NaN radius counts as a gap.
        if (gaps && !(radii[i] > 0))
            continue;
        const double a = PointRadians(radii, angles, i);
        p.X[i] = numtext::roundTo(std::cos(a) * radii[i], 12);
        p.Y[i] = numtext::roundTo(std::sin(a) * radii[i], 12);
    }
    return p;
}

namespace
{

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
    r = numtext::roundTo(std::sqrt(x * x + y * y), 12);
    return true;
}

} // namespace

void ResampleEvenByRays(const OutlineXY &p, std::vector<double> &radii, const std::vector<double> &angles, bool shelf)
{
    const std::size_t n = radii.size();
    // Radii are overwritten inside the loop, so the gap tests and fallbacks read this copy of the
    // radii as they stood before.
    const std::vector<double> before = radii;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = PointRadians(before, angles, i);
        const double ex = numtext::roundTo(1000 * std::cos(a), 12);
        const double ey = numtext::roundTo(1000 * std::sin(a), 12);
        double r = 0;
        for (std::size_t j = 0; j < n; ++j) {
            // k wraps to 0, so the closing edge from the last point to the first is tried last.
            // The first edge met wins, not the nearest one.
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
                // Walks back and ahead through points with radii to the ends of the segment. With
                // 8 points, gaps at 0 and 5 and i = 2, start becomes 1 after 1 step back and end
                // becomes 4 after 2 steps ahead, so the edge 1 to 2 is extended.
                while (back < n && before[start > 0 ? start - 1 : n - 1] > 0)
                    start = start > 0 ? start - 1 : n - 1, ++back;
                while (ahead < n && before[end + 1 < n ? end + 1 : 0] > 0)
                    end = end + 1 < n ? end + 1 : 0, ++ahead;
                bool found = false;
                // back reaches n only when no gap stops the walk, and start equal to end means a
                // one-point segment; neither case has an end edge.
                if (back < n && start != end) {
                    if (back <= ahead)
                        found = rayCrossing(p, ex, ey, start, start + 1 < n ? start + 1 : 0, false, r) && r > 0;
                    else
                        found = rayCrossing(p, ex, ey, end > 0 ? end - 1 : n - 1, end, false, r) && r > 0;
                }
                if (!found)
                    r = numtext::roundTo(std::sqrt(p.X[i] * p.X[i] + p.Y[i] * p.Y[i]), 12);
            }
        }
        radii[i] = r;
    }
}

