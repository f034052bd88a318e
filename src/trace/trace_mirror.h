#pragma once
// Mirroring an outline left-right, to the other eye: the point at angle a
// moves to 180 - a at the same distance from the centre.

#include <vector>

namespace mod_Quarn_NewOMAcode
{

// Mirrors the outline in place. With its own angles (one per radius) every
// point keeps its index: its radius becomes its magnitude (0 stays 0) and its
// angle 180 - a, or 540 - a above 180, both rounded to 2 places. Otherwise the
// points are evenly spaced: the radii move to their mirrored positions
// (MirrorEvenTrace) and the angle list becomes {0}.
void MirrorTrace(std::vector<double> &radii, std::vector<double> &angles);

// Mirrors evenly spaced radii by moving them between positions.
void MirrorEvenTrace(std::vector<double> &radii);

} // namespace mod_Quarn_NewOMAcode
