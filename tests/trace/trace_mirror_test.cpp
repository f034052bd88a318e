/*
 * Checks that MirrorTrace mirrors an outline left to right in place, both for evenly spaced radii
 * and for radii with their own angles. It also checks that mirroring twice restores the input, and
 * checks MirrorEvenTrace on an odd count.
 */
#include "trace/trace_mirror.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace mod_Quarn_NewOMAcode;

using List = std::vector<double>;

TEST(MirrorTrace, EvenlySpacedRadiiMoveBetweenPositions)
{
    const struct {
        List radii, mirrored;
    } cases[] = {
        {{0, 1, 2, 3}, {2, 1, 0, 3}},
        {{0, 1, 2}, {1, 0, 2}},
        {{0, 1, 2, 3, 4}, {3, 2, 1, 0, 4}},
        {{7}, {7}},
        {{}, {}},
    };
    for (const auto &c : cases) {
        // Two angles for several radii do not match, so the radii are taken as evenly spaced and
        // the angles come back as {0}.
        List radii = c.radii, angles{1, 2}; // not one angle per radius
        MirrorTrace(radii, angles);
        EXPECT_EQ(radii, c.mirrored) << c.radii.size();
        EXPECT_EQ(angles, List{0});
        // Evenly spaced again: mirrored back entry for entry.
        if (c.radii.size() != 1) {
            MirrorTrace(radii, angles);
            EXPECT_EQ(radii, c.radii);
        }
    }
}

TEST(MirrorTrace, FourHundredEvenlySpacedRadii)
{
    List radii(400);
    std::iota(radii.begin(), radii.end(), 0.0);
    List angles{0};
    MirrorTrace(radii, angles);
    // Index 0, at 0 degrees, takes the radius from index 200, at 180 degrees; indices 100 and 300,
    // at 90 and 270 degrees, stay.
    EXPECT_EQ(radii[0], 200);
    EXPECT_EQ(radii[200], 0);
    EXPECT_EQ(radii[1], 199);
    EXPECT_EQ(radii[201], 399);
    EXPECT_EQ(radii[100], 100);
    EXPECT_EQ(radii[300], 300);
    EXPECT_EQ(angles, List{0});

    List odd(401), oddAngles;
    std::iota(odd.begin(), odd.end(), 0.0);
    MirrorEvenTrace(odd);
    EXPECT_EQ(odd[0], 201);
    EXPECT_EQ(odd[201], 0);
    EXPECT_EQ(odd[400], 202);
}

TEST(MirrorTrace, OwnAnglesKeepTheIndexOrder)
{
    List radii{25, 26, 27, 28, 0, -24.5, 25.125, 25.135};
    List angles{0, 90, 180, 270, 45, 300, 12.34, 360};
    MirrorTrace(radii, angles);
    // Negative radii lose their sign and are rounded to hundredths. Each angle θ becomes 180 − θ
    // within 0 to 360, so 300 becomes 240.
    EXPECT_EQ(radii, (List{25, 26, 27, 28, 0, 24.5, 25.12, 25.14}));
    EXPECT_EQ(angles, (List{180, 90, 0, 270, 135, 240, 167.66, 180}));
}

TEST(MirrorTrace, TwiceGivesBackTheOutline)
{
    for (int hundredths = 0; hundredths < 36000; hundredths += 37) {
        const double angle = hundredths / 100.0;
        List radii{25.37, 30}, angles{angle, 359.99};
        MirrorTrace(radii, angles);
        MirrorTrace(radii, angles);
        EXPECT_EQ(radii, (List{25.37, 30})) << angle;
        EXPECT_EQ(angles, (List{angle, 359.99})) << angle;
    }
}
