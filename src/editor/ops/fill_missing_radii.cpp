/*
 * Fills runs of missing radii in a closed list by linear interpolation between the values on
 * either side. The list is laid out three times in a row so that a run crossing the end finds its
 * neighbours, and only the middle copy is written back.
 */
#include "editor/ops/fill_missing_radii.h"

#include "base/number_text.h"

void FillMissingRadii(std::vector<double> &radii, bool tinyCountsAsMissing, long longestRun)
{
    if (radii.empty())
        return;
    const double epsilon = tinyCountsAsMissing ? 1e-9 : 0.0;
    const std::size_t n = radii.size();
    const std::size_t u = n - 1;
    // Three copies in a row, so a run across the end is filled from both sides.
    std::vector<double> work;
    work.reserve(3 * n);
    for (int copy = 0; copy < 3; ++copy)
        work.insert(work.end(), radii.begin(), radii.end());
    const std::size_t last = work.size() - 1; // 3u + 2
    double p = 0;
    std::size_t q = 0;
    for (std::size_t j = 1; j + 1 <= 3 * u; ++j) {
        // Each step moves from the last filled value towards work[k] by 1/(k-q), which keeps the
        // line straight: 2, gap, gap, 5 becomes 2, 3, 4, 5.
        if (work[j - 1] > 0 && work[j] < epsilon) {
            std::size_t k = j + 1;
            while (k <= last && !(work[k] > 0))
                ++k;
            if (k <= last) {
                const auto run = static_cast<long>(k - j);
                // A refused first point stays missing, so the next point has no live predecessor
                // and the rest of the run is skipped too.
                if (!(longestRun > 0 && run > longestRun))
                    work[j] = numtext::roundTo(
                        p + (work[k] - p) * static_cast<double>(j - q) / static_cast<double>(k - q), 12);
            }
        }
        p = work[j];
        q = j;
    }
    for (std::size_t i = 0; i < n; ++i)
        radii[i] = work[u + 1 + i];
}
