#pragma once
// Filling runs of missing radii by periodic linear interpolation.

#include <vector>

// Replaces every run of missing values (below 1e-9 when tiny values count as
// missing, else below 0) by the straight line between the values on both
// sides of it, by index and across the end of the list. A run longer than
// `longestRun` (when it is above 0) stays missing; a list with no value above
// 0 is unchanged. Filled values are rounded to 12 places.
void FillMissingRadii(std::vector<double> &radii, bool tinyCountsAsMissing, long longestRun);
