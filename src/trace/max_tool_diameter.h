#pragma once
// The largest edging tool that can follow the inward bends of an outline or a
// shelf: at every concave bend a circle is fitted and the smallest diameter
// found is the result, never more than 20 mm. Nothing is kept between calls.

#include <QString>

#include <vector>

namespace mod_Quarn_MaxToolDiam {

// From ";" lists of radii (millimetres) and angles (degrees; used only with
// one per radius, brought into normalised order first). 0 for 3 points or
// fewer (an empty list included).
double CalcMaxToolDiameter(const QString &radii, const QString &angles);

// The same for a shelf: 0 for 2 points or fewer, more than 32768 points, or
// when no radius is above 1 mm (no shelf).
double CalcMaxToolDiameterShelf(const QString &radii, const QString &angles);

// The diameter from an outline's arrays: radii in hundredths of a millimetre,
// angles in degrees, counter-clockwise. Bends at or beside a radius of 0 or
// less, and straight bends, are not measured. 0 for fewer than 3 points.
double MaxToolDiameterTrace(const std::vector<double> &radii, const std::vector<double> &angles);
inline double MaxToolDiameterShelf(const std::vector<double> &radii, const std::vector<double> &angles)
{
    return MaxToolDiameterTrace(radii, angles);
}

// True when the points have their own angles: both arrays have the same
// highest index, an empty array counting as highest index 0.
bool TraceAnglesMatch(const std::vector<double> &radii, const std::vector<double> &angles);
inline bool ShelfAnglesMatch(const std::vector<double> &radii, const std::vector<double> &angles)
{
    return TraceAnglesMatch(radii, angles);
}

} // namespace mod_Quarn_MaxToolDiam
