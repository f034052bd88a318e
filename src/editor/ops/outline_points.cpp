/*
 * Converts outline points from radius and angle to rounded X/Y, taking each point's angle from
 * PointAngle and turning it into radians with the configured factor.
 */
#include "editor/ops/outline_points.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "editor/core/screen_position.h"

#include <cmath>

double PointRadians(const std::vector<double> &radii, const std::vector<double> &angles, std::size_t i)
{
    return numtext::roundTo(PointAngle(radii, angles, i) * mod_Quarn_Config::RadiansPerDegree(), 12);
}

OutlineXY OutlineToXY(const std::vector<double> &radii, const std::vector<double> &angles, bool gaps)
{
    const std::size_t n = radii.size();
    OutlineXY p{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    for (std::size_t i = 0; i < n; ++i) {
        // With gaps on, a point without a radius above 0 keeps (0, 0), which shiftPoints reads as
        // a gap.
        if (gaps && !(radii[i] > 0))
            continue;
        const double a = PointRadians(radii, angles, i);
        p.X[i] = numtext::roundTo(std::cos(a) * radii[i], 12);
        p.Y[i] = numtext::roundTo(std::sin(a) * radii[i], 12);
    }
    return p;
}
