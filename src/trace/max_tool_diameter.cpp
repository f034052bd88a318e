#include "trace/max_tool_diameter.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"
#include "trace/value_lists.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace mod_Quarn_MaxToolDiam {

namespace {

constexpr double LargestTool = 20;

struct Outline {
    std::vector<double> radii; // hundredths of a millimetre
    std::vector<double> angles;
    bool anyAboveOneMm = false;
};

// Fills the arrays from the list texts; the angles only with one per radius,
// then in normalised order, else the single element 0.
Outline readOutline(const QStringList &radiusItems, const QString &angles)
{
    Outline o;
    o.radii.reserve(static_cast<std::size_t>(radiusItems.size()));
    for (const QString &item : radiusItems) {
        double mm = numtext::leadingNumber(item);
        o.anyAboveOneMm = o.anyAboveOneMm || mm > 1;
        o.radii.push_back(mm * 100);
    }
    const QStringList angleItems = mod_Quarn_NewOMAcode::SplitValueList(angles);
    if (angleItems.size() == radiusItems.size()) {
        for (const QString &item : angleItems)
            o.angles.push_back(numtext::leadingNumber(item));
        mod_Quarn_NewOMAcode::SortTracePoints(o.radii, o.angles);
    } else {
        o.angles.assign(1, 0.0);
    }
    return o;
}

double round12(double v) { return numtext::roundTo(v, 12); }

} // namespace

bool TraceAnglesMatch(const std::vector<double> &radii, const std::vector<double> &angles)
{
    auto highest = [](const std::vector<double> &v) { return v.empty() ? std::size_t(0) : v.size() - 1; };
    return highest(radii) == highest(angles);
}

double CalcMaxToolDiameter(const QString &radii, const QString &angles)
{
    const QStringList items = mod_Quarn_NewOMAcode::SplitValueList(radii);
    if (items.size() <= 3)
        return 0;
    const Outline o = readOutline(items, angles);
    return MaxToolDiameterTrace(o.radii, o.angles);
}

double CalcMaxToolDiameterShelf(const QString &radii, const QString &angles)
{
    const QStringList items = mod_Quarn_NewOMAcode::SplitValueList(radii);
    // The highest index is a 16-bit number in the packet tools: larger shelves are not measured.
    if (items.size() <= 2 || items.size() - 1 > std::numeric_limits<std::int16_t>::max())
        return 0;
    const Outline o = readOutline(items, angles);
    if (!o.anyAboveOneMm)
        return 0;
    return MaxToolDiameterShelf(o.radii, o.angles);
}

double MaxToolDiameterTrace(const std::vector<double> &radii, const std::vector<double> &angles)
{
    const std::size_t count = radii.size();
    if (count < 3)
        return 0;
    const bool ownAngles = TraceAnglesMatch(radii, angles);
    std::vector<double> xs(count), ys(count);
    for (std::size_t j = 0; j < count; ++j) {
        double degrees = ownAngles ? angles[j] : double(j) * 360.0 / double(count);
        double a = round12(degrees * mod_Quarn_Config::RadiansPerDegree());
        xs[j] = round12(radii[j] / 100 * std::cos(a));
        ys[j] = round12(radii[j] / 100 * std::sin(a));
    }

    double best = LargestTool;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t prev = i == 0 ? count - 1 : i - 1;
        const std::size_t next = i + 1 == count ? 0 : i + 1;
        if (radii[prev] <= 0 || radii[i] <= 0 || radii[next] <= 0)
            continue;
        // Halfway between the point and the middle of the chord prev-next.
        const double tx = ((xs[prev] + xs[next]) / 2 + xs[i]) / 2;
        const double ty = ((ys[prev] + ys[next]) / 2 + ys[i]) / 2;
        double cx = 0, cy = 0;
        const double r = mod_Quarn_Config::CircleFromThreePoints(xs[prev], ys[prev], tx, ty, xs[next], ys[next],
                                                                 cx, cy);
        if (!std::isfinite(r))
            continue; // a straight bend has no circle
        const double d = 2 * r;
        // The centre right of the chord prev -> next: the bend is concave.
        if (mod_Quarn_Angles::AngleBetween(xs[next], ys[next], xs[prev], ys[prev], cx, cy) < 0 && d < best)
            best = d;
    }
    return best;
}

} // namespace mod_Quarn_MaxToolDiam
