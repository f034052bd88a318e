/*
 * Mirrors an outline to the other eye in place. Evenly spaced radii are only reordered; a point
 * with its own angle has its X negated, its radius recomputed and its angle mirrored.
 */
#include "trace/trace_mirror.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"
#include "trace/value_lists.h"

#include <cmath>

namespace mod_Quarn_NewOMAcode
{

void MirrorEvenTrace(std::vector<double> &radii)
{
    radii = MirrorEvenOrder(radii);
}

void MirrorTrace(std::vector<double> &radii, std::vector<double> &angles)
{
    // Without one angle per radius the points count as evenly spaced: only their order changes,
    // and the angle list shrinks to a single 0.
    if (radii.size() != angles.size()) {
        MirrorEvenTrace(radii);
        angles.assign(1, 0.0);
        return;
    }
    const double radPerDeg = mod_Quarn_Config::RadiansPerDegree();
    for (std::size_t i = 0; i < radii.size(); ++i) {
        const double r = radii[i];
        const double a = angles[i] * radPerDeg;
        double radius = 0;
        if (r != 0) {
            double direction = 0;
            radius = mod_twain_Config::DistanceAndAngle(0, 0, -r * std::cos(a), r * std::sin(a), direction);
        }
        radii[i] = numtext::roundTo(radius, 2);
        angles[i] = numtext::roundTo(mod_Quarn_Angles::MirrorAngle(angles[i]), 2);
    }
}

} // namespace mod_Quarn_NewOMAcode
