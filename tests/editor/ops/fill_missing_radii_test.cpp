/*
 * Checks FillMissingRadii, which edits a radius list in place: a negative radius always counts as
 * missing, while 0 counts as missing only when the flag is set. Each run of missing radii becomes
 * a straight line between its neighbours and may wrap across the end of the list; a nonzero limit
 * leaves any run longer than the limit untouched. All-missing, single and empty lists are left
 * unchanged.
 */
#include "editor/ops/fill_missing_radii.h"

#include <gtest/gtest.h>

TEST(FillMissingRadii, RunsBecomeStraightLinesAcrossTheEnd)
{
    struct Case {
        std::vector<double> in;
        bool tiny;
        long longest;
        std::vector<double> out;
    } cases[] = {
        {{10, 0, 0, 40, 50}, true, 0, {10, 20, 30, 40, 50}},
        {{10, 0, 0, 40, 50}, false, 0, {10, 0, 0, 40, 50}}, // 0 is not missing without the flag
        {{10, -1, -1, 40, 50}, false, 0, {10, 20, 30, 40, 50}},
        {{0, 20, 30, 40, 0}, true, 0, {26.666666666667, 20, 30, 40, 33.333333333333}}, // across the end
        {{10, 0, 0, 40, 50}, true, 1, {10, 0, 0, 40, 50}}, // longer than the limit
        {{10, 0, 30, 0, 0}, true, 2, {10, 20, 30, 23.333333333333, 16.666666666667}},
        {{0, 0, 0}, true, 0, {0, 0, 0}},
        {{5}, true, 0, {5}},
        {{}, true, 0, {}},
    };
    // Each case is taken by copy, so the call edits its own list.
    for (auto c : cases) {
        FillMissingRadii(c.in, c.tiny, c.longest);
        ASSERT_EQ(c.in.size(), c.out.size());
        for (std::size_t i = 0; i < c.in.size(); ++i)
            EXPECT_NEAR(c.in[i], c.out[i], 1e-11) << i;
    }
}
