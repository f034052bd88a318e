/*
 * Tests the maximum tool diameter of outlines given as ";" lists of radius texts, with or without
 * their own angle lists, and of plain arrays. Helpers build evenly spaced circles with chosen
 * exceptions, and the same points listed from another start or backwards, so a result can be
 * checked whatever the first point and direction of a list. Circles and outlines without a
 * limiting concave bend give 20, too few points or an empty list give 0, and a 36-point dent gives
 * about 10.47.
 */
#include "base/number_text.h"
#include "trace/max_tool_diameter.h"

#include <gtest/gtest.h>

using namespace mod_Quarn_MaxToolDiam;

namespace {

// n evenly spaced radii of `radius`, with exceptions at given indices.
QString radii(int n, double radius, std::initializer_list<std::pair<int, double>> exceptions = {})
{
    QStringList items;
    for (int i = 0; i < n; ++i) {
        double r = radius;
        // When an index is listed twice, the last matching exception wins.
        for (const auto &[index, value] : exceptions)
            if (index == i)
                r = value;
        items << numtext::shortest(r);
    }
    return items.join(QLatin1Char(';'));
}

QString evenAngles(int n, int startIndex = 0, bool descending = false)
{
    QStringList items;
    for (int k = 0; k < n; ++k) {
        // Adding n before the modulo keeps the index non-negative: with n = 36, start 18 and k =
        // 20 going backwards, (18 - 20 + 36) % 36 = 34.
        int i = descending ? (startIndex - k + n) % n : (startIndex + k) % n;
        items << numtext::shortest(i * 360.0 / n);
    }
    return items.join(QLatin1Char(';'));
}

// The same points as radii(n, ...) listed from startIndex, optionally backwards.
QString rotatedRadii(const QString &list, int startIndex, bool descending = false)
{
    QStringList items = list.split(QLatin1Char(';')), out;
    const int n = static_cast<int>(items.size());
    for (int k = 0; k < n; ++k)
        out << items[descending ? (startIndex - k + n) % n : (startIndex + k) % n];
    return out.join(QLatin1Char(';'));
}

} // namespace

TEST(MaxToolDiameter, OutlineCases)
{
    // A circle of radius 25 with the point at index 9, at 90 degrees, pulled in to 20: the concave
    // dent that limits the tool.
    const QString dent36 = radii(36, 25, {{9, 20}});
    struct Case {
        const char *name;
        QString radii, angles;
        double expected, tolerance;
    } cases[] = {
        {"circle of 4", radii(4, 25), {}, 20, 0},
        {"circle of 400", radii(400, 25), {}, 20, 0},
        {"concave bend at 90 degrees", dent36, {}, 10.47, 0.01},
        {"shallow bend: circle wider than 20", radii(12, 25, {{4, 15}}), {}, 20, 0},
        {"3 points", radii(3, 25), {}, 0, 0},
        {"empty", {}, {}, 0, 0},
        {"angle list of another length", dent36, QStringLiteral("0;10"), 10.47, 0.01},
        {"empty angle list", dent36, QString(), 10.47, 0.01},
        {"own angles in order", dent36, evenAngles(36), 10.47, 0.01},
        {"own angles from 180", rotatedRadii(dent36, 18), evenAngles(36, 18), 10.47, 0.01},
        {"own angles descending", rotatedRadii(dent36, 18, true), evenAngles(36, 18, true), 10.47, 0.01},
        {"concave bend beside a gap", radii(36, 25, {{9, 20}, {10, 0}}), {}, 20, 0},
        {"concave bend at a gap", radii(36, 25, {{9, 0}}), {}, 20, 0},
        {"texts that are not numbers are gaps", radii(36, 25, {{9, 20}}).replace(QLatin1String(";20;"),
                                                                              QLatin1String(";20;x;")),
         {}, 20, 0},
    };
    // The cases show that an angle list of another length, or an empty one, gives the evenly
    // spaced result, and that a gap (radius 0 or a text that is not a number) beside or at the
    // dent leaves 20.
    for (const auto &c : cases)
        EXPECT_NEAR(CalcMaxToolDiameter(c.radii, c.angles), c.expected, c.tolerance) << c.name;
}

TEST(MaxToolDiameter, ShelfCases)
{
    struct Case {
        const char *name;
        QString radii;
        double expected;
    } cases[] = {
        {"3 points are measured", radii(3, 25), 20},
        {"2 points", radii(2, 25), 0},
        {"all zero: no shelf", radii(40, 0), 0},
        {"all 1 mm or less", radii(40, 1), 0},
        {"empty", {}, 0},
        {"concave bend", radii(36, 25, {{9, 20}}), 10.47},
        {"more than 32768 points", radii(32769, 25), 0},
    };
    // The shelf form measures 3 points where the outline form gives 0; 2 points, all radii of 1 or
    // less, and more than 32768 points give 0.
    for (const auto &c : cases)
        EXPECT_NEAR(CalcMaxToolDiameterShelf(c.radii, {}), c.expected, 0.01) << c.name;
    // 32768 points are still measured, so the count limit lies exactly between 32768 and 32769.
    EXPECT_DOUBLE_EQ(CalcMaxToolDiameterShelf(radii(32768, 25), {}), 20);
}

TEST(MaxToolDiameter, ArraysAndAngleMatch)
{
    // Straight bends define no circle and leave the result alone.
    const double side = 707.106781186548;
    // Each 45-degree point lies on the line joining its neighbours, as (1000,0), (500,500) and
    // (0,1000) do, so every bend is straight.
    std::vector<double> square{1000, side, 1000, side, 1000, side, 1000, side};
    EXPECT_DOUBLE_EQ(MaxToolDiameterTrace(square, {0}), 20);
    // Two points give 0.
    EXPECT_DOUBLE_EQ(MaxToolDiameterTrace({2500, 2500}, {0}), 0);
    // An empty angle list matches, and lists of different non-empty lengths do not.
    EXPECT_TRUE(TraceAnglesMatch({5}, {}));
    EXPECT_TRUE(ShelfAnglesMatch({}, {}));
    EXPECT_FALSE(TraceAnglesMatch({1, 2}, {0}));
}
