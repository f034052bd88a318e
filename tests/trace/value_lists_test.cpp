/*
 * Checks the trace value-list helpers on semicolon-separated texts and on numeric arrays. The
 * helpers covered convert lists between scaled number forms, mirror radius/angle outlines, halve
 * or double the point count, rotate points to a start angle, and do small number tasks. Most tests
 * are case tables run in a loop, and each expectation streams its inputs so a failure names its
 * row. The helpers change their reference arguments in place, so each check reads back the
 * variables it passed in.
 */
#include "support/test_support.h"
#include "trace/value_lists.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mod_Quarn_NewOMAcode;

namespace {
using Values = std::vector<double>;

// Latin-1 is enough because every table string is an ASCII literal, which lets the case rows stay
// plain const char pointers.
QString text(const char *s) { return QString::fromLatin1(s); }
} // namespace

// Mode 1 divides by 100 and prints two decimals without a leading zero (125 gives "1.25", -150
// gives "-1.50"). Mode 2 multiplies by 100 (0.5 gives "50"). Mode 3 only reorders the items. A
// leading number is read and trailing text ignored (" 12x" gives ".12"). Items with no number, "?"
// or empty, count as zero.
TEST(ConvertValueList, ModesDirectionsAndItemsWithoutANumber)
{
    struct Case {
        const char *list;
        int mode, reverse;
        const char *expected;
    } cases[] = {
        {"125;50;0;-150", 1, ListForward, "1.25;.50;.00;-1.50"},
        {"1;?;3", 1, ListForward, ".01;.00;.03"},
        {"1;;3", 1, ListForward, ".01;.00;.03"},
        {" 12x;abc", 1, ListForward, ".12;.00"},
        {"1.25;0.5;?", 2, ListForward, "125;50;0"},
        {"a;b", 3, ListBackward, "b;a"},
        {"100;250", 1, ListBackward, "2.50;1.00"},
        {"a;b", 3, 1, ""},
        {"a;b", 9, ListForward, "a;b"},
        {"1;2;", 3, ListForward, "1;2;"},
        {"1;2;", 1, ListForward, ".01;.02;.00"},
        {"", 1, ListForward, ""},
        {"", 2, ListForward, ""},
        {"", 3, ListBackward, ""},
    };
    // The rows also pin edge rules: mode 9 returns the list as given, and a reverse value of 1
    // yields an empty text. A trailing ";" survives mode 3 but becomes one more ".00" item in mode
    // 1.
    for (const auto &c : cases)
        EXPECT_EQ(ConvertValueList(text(c.list), c.mode, c.reverse), text(c.expected))
            << c.list << " mode " << c.mode << " reverse " << c.reverse;
}

// Without usable angles the radii are reordered around a start index: eight radii put the first
// one at position 4, five put it at 3. With matching angles each angle a becomes 180 - a, brought
// into one turn (200 gives 340). The points then restart at the smallest mirrored angle, so
// "12.34;100;200" becomes "80;167.66;340" with the radii following their angles. Radius texts keep
// their spelling ("25.00"), and spaces are trimmed.
TEST(MirrorTraceText, EvenlySpacedAndOwnAngles)
{
    struct Case {
        const char *radii, *angles, *mirroredRadii, *mirroredAngles;
    } cases[] = {
        {"1;2;3;4;5;6;7;8", "", "5;4;3;2;1;8;7;6", ""},
        {"1;2;3;4;5", "", "4;3;2;1;5", ""},
        {"1;2;3", "9", "2;1;3", ""},
        {"1;2;3;4;5;6;7;8;9", "", "6;5;4;3;2;1;9;8;7", ""},
        {"10;20;30;40", "0;90;180;270", "30;20;10;40", "0;90;180;270"},
        {"10; 20 ;30;40", " 0;90;180; 270", "30;20;10;40", "0;90;180;270"},
        {"25.00;20;30", "12.34;100;200", "20;25.00;30", "80;167.66;340"},
        // A zero radius is never the first point; it keeps its neighbours.
        {"5;0;5;5", "10;100;190;280", "5;5;5;0", "170;260;350;80"},
        // An angle that is not a number takes the mirrored angle before it.
        {"10;20;30;40", "0;x;180;270", "30;20;10;40", "0;180;180;270"},
        // Angle lists of another length mirror as evenly spaced points; a
        // trailing ";" is one more, empty angle.
        {"1;2;3", "0;90;180;270", "2;1;3", ""},
        {"1;2;3;4", "0;90;180", "3;2;1;4", ""},
        {"10;20;30;40", "0;90;180;", "30;20;10;40", "0;90;180;0"},
        {"7", "", "", ""},
        {"1;2", "0;90", "2;1", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        QString radii = text(c.radii), angles = text(c.angles);
        MirrorTraceText(radii, angles);
        EXPECT_EQ(radii, text(c.mirroredRadii)) << c.radii << " / " << c.angles;
        EXPECT_EQ(angles, text(c.mirroredAngles)) << c.radii << " / " << c.angles;
    }
}

// The first check reverses all thirteen radii while the angles come out mirrored in each of their
// forms.
TEST(MirrorTraceText, AnglesOfEveryFormMirrorAsTheirNumbers)
{
    // Plain angles of up to four decimals within 1000 degrees, and the ones
    // beyond (more decimals, exponents, past 1000) side by side; the
    // smallest mirrored angle (-460.0001) comes first.
    QString radii = text("1;2;3;4;5;6;7;8;9;10;11;12;13");
    QString angles = text("0;.5;179.9999;180;180.0001;359.99;1000;-1000;12.34567;1E2;-0;5.;1000.0001");
    MirrorTraceText(radii, angles);
    EXPECT_EQ(radii, text("13;12;11;10;9;8;7;6;5;4;3;2;1"));
    EXPECT_EQ(angles, text("-460.0001;175;180;80;167.65433;1180;-460;180.01;359.9999;0;0.0001;179.5;180"));
    // Smallest angles of either kind against later ones of the other.
    struct Case {
        // These rows show a mirrored value near zero printed in exponent form, as "1E-05" from
        // 179.99999.
        const char *angles, *mirroredRadii, *mirroredAngles;
    } cases[] = {
        {"12.34567;100;179.99", "3;2;1", "0.01;80;167.65433"},
        {"179.99999;100;90", "1;3;2", "1E-05;90;80"},
    };
    for (const auto &c : cases) {
        radii = text("1;2;3");
        angles = text(c.angles);
        MirrorTraceText(radii, angles);
        EXPECT_EQ(radii, text(c.mirroredRadii)) << c.angles;
        EXPECT_EQ(angles, text(c.mirroredAngles)) << c.angles;
    }
}

// MirrorEvenIndex gives the destination of an index. The tested values fit (s - i) mod n, where s
// is where index 0 lands: with s = 201 and n = 401, index 202 goes to -1 mod 401, which is 400.
TEST(MirrorTraceText, EvenIndexCoreServesArraysOfNumbers)
{
    EXPECT_EQ(MirrorEvenOrder(Values{1, 2, 3, 4}), (Values{3, 2, 1, 4}));
    // The entry at 0 degrees goes to 180 for even counts; 201 and 199 for 401 and 399 points.
    EXPECT_EQ(MirrorEvenIndex(0, 400), 200);
    EXPECT_EQ(MirrorEvenIndex(100, 400), 100);
    EXPECT_EQ(MirrorEvenIndex(0, 401), 201);
    EXPECT_EQ(MirrorEvenIndex(0, 399), 199);
    EXPECT_EQ(MirrorEvenIndex(202, 401), 400);
}

// Halving with "-" keeps the entries at even indices in both arrays. Some odd counts also drop the
// last even one: 7 points keep 0, 2, 4, while 9 keep all five even ones.
TEST(ChangePointCount, Halving)
{
    struct Case {
        int points;
        Values kept;
    } cases[] = {{8, {0, 2, 4, 6}}, {7, {0, 2, 4}}, {9, {0, 2, 4, 6, 8}}, {5, {0, 2, 4}}, {1, {0}}, {0, {}}};
    for (const auto &c : cases) {
        Values radii, angles;
        for (int i = 0; i < c.points; ++i) {
            radii.push_back(i);
            angles.push_back(i * 10);
        }
        // The second run with an empty angle array checks that only the radii shrink and that the
        // angles stay empty.
        Values evenRadii = radii, noAngles;
        ChangePointCount(radii, angles, QStringLiteral("-"));
        EXPECT_EQ(radii, c.kept) << c.points;
        Values keptAngles;
        for (double k : c.kept)
            keptAngles.push_back(k * 10);
        EXPECT_EQ(angles, keptAngles) << c.points;

        ChangePointCount(evenRadii, noAngles, QStringLiteral("-"));
        EXPECT_EQ(evenRadii, c.kept) << c.points;
        EXPECT_TRUE(noAngles.empty()) << c.points;
    }
}

// Doubling with "+" inserts a point between every neighbouring pair, last to first included. Four
// radii of 25 ninety degrees apart get new points of 25/sqrt(2), where the chord between them
// meets the 45-degree ray. An empty angle array comes back as {0}.
TEST(ChangePointCount, DoublingEvenlySpaced)
{
    const double diagonal = 25 / std::sqrt(2.0);
    Values radii{25, 25, 25, 25}, angles;
    ChangePointCount(radii, angles, QStringLiteral("+"));
    ASSERT_EQ(radii.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(radii[i], i % 2 ? diagonal : 25, 1e-11) << i;
    EXPECT_EQ(angles, Values{0});

    // A zero radius gets a zero neighbour on both sides, the last-to-first pair included.
    radii = {0, 10, 10, 10};
    angles = {};
    ChangePointCount(radii, angles, QStringLiteral("+"));
    ASSERT_EQ(radii.size(), 8u);
    EXPECT_EQ(radii[0], 0);
    EXPECT_EQ(radii[1], 0);
    EXPECT_NEAR(radii[3], 10 / std::sqrt(2.0), 1e-11);
    EXPECT_EQ(radii[7], 0);

    // A ray that falls short of the chord takes the chord's middle.
    radii = {2e6, 2e6, 2e6, 2e6};
    ChangePointCount(radii, angles, QStringLiteral("+"));
    EXPECT_NEAR(radii[1], 2e6 / std::sqrt(2.0), 1e-6);

    radii = {1, 2};
    angles = {};
    // An operator other than "+" or "-", here "*", leaves both arrays as they were.
    ChangePointCount(radii, angles, QStringLiteral("*"));
    EXPECT_EQ(radii, (Values{1, 2}));
    EXPECT_TRUE(angles.empty());
}

// The inserted points take the mean of their neighbours' angles, and the result restarts at the
// smallest angle. That turns a start at 180 into the ascending 0, 45, ..., 315.
TEST(ChangePointCount, DoublingOwnAnglesComesBackInOrder)
{
    // Starting at 180 degrees: the doubled outline starts at 0 again.
    Values radii{10, 10, 10, 10}, angles{180, 270, 0, 90};
    ChangePointCount(radii, angles, QStringLiteral("+"));
    const Values expectedAngles{0, 45, 90, 135, 180, 225, 270, 315};
    ASSERT_EQ(angles.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(angles[i], expectedAngles[i], 1e-9) << i;
        EXPECT_NEAR(radii[i], i % 2 ? 10 / std::sqrt(2.0) : 10, 1e-11) << i;
    }

    // Beside a gap: radius 0 between its neighbours' angles.
    radii = {10, 0, 10, 10};
    angles = {0, 90, 180, 270};
    ChangePointCount(radii, angles, QStringLiteral("+"));
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(angles[i], expectedAngles[i], 1e-9) << i;
    EXPECT_EQ(radii[1], 0);
    EXPECT_EQ(radii[2], 0);
    EXPECT_EQ(radii[3], 0);
    EXPECT_NEAR(radii[5], 10 / std::sqrt(2.0), 1e-11);
}

// Sorting is a rotation, not a full sort: the "first of equal smallest" row starts at the first 10
// and keeps 20, 10, 40, 30 after it. Lists that step downward are reversed into ascending order.
// If the smallest angle has radius 0, nothing moves. Mismatched or empty angles come back as {0}.
TEST(SortTracePoints, StartDirectionAndGaps)
{
    struct Case {
        const char *name;
        Values radii, angles, sortedRadii, sortedAngles;
    } cases[] = {
        {"rotated", {1, 2, 3, 4}, {90, 180, 270, 0}, {4, 1, 2, 3}, {0, 90, 180, 270}},
        {"descending", {1, 2, 3, 4}, {270, 180, 90, 0}, {4, 3, 2, 1}, {0, 90, 180, 270}},
        {"zero radius never first", {5, 5, 0, 5}, {90, 180, 0, 270}, {5, 5, 0, 5}, {90, 180, 0, 270}},
        {"all zero keep their order", {0, 0, 0}, {200, 100, 0}, {0, 0, 0}, {200, 100, 0}},
        {"first of equal smallest", {1, 2, 3, 4, 5}, {30, 10, 20, 10, 40}, {2, 3, 4, 5, 1}, {10, 20, 10, 40, 30}},
        {"different lengths", {1, 2, 3}, {5, 6}, {1, 2, 3}, {0}},
        {"empty angles", {1, 2, 3}, {}, {1, 2, 3}, {0}},
    };
    for (const auto &c : cases) {
        Values radii = c.radii, angles = c.angles;
        SortTracePoints(radii, angles);
        EXPECT_EQ(radii, c.sortedRadii) << c.name;
        EXPECT_EQ(angles, c.sortedAngles) << c.name;
    }

    Values angles{1, 2};
    EXPECT_FALSE(AnglesDescending({1, 2, 3}, angles));
    EXPECT_EQ(angles, Values{0});
    angles = {30, 20, 10, 40};
    // All radii are nonzero here, and three of the four neighbour steps, wrap included, fall, so
    // the list counts as descending.
    EXPECT_TRUE(AnglesDescending({1, 1, 1, 1}, angles));
    angles = {30, 20, 10, 40};
    EXPECT_FALSE(AnglesDescending({1, 0, 1, 1}, angles)); // pairs beside a gap do not count
}

// The text form reprints every value in its shortest form ("25.00" gives "25", "90.50" gives
// "90.5") and reads "?" as a zero radius. Mismatched lengths leave the radii untouched and empty
// the angle text, where the array form gives {0}.
TEST(SortTracePoints, TextsComeBackAsShortestNumbers)
{
    QString radii = QStringLiteral("25.00;10;30"), angles = QStringLiteral("180;270;90.50");
    SortTraceText(radii, angles);
    EXPECT_EQ(radii, QStringLiteral("30;25;10"));
    EXPECT_EQ(angles, QStringLiteral("90.5;180;270"));

    radii = QStringLiteral("?;5");
    angles = QStringLiteral("10;0");
    SortTraceText(radii, angles);
    EXPECT_EQ(radii, QStringLiteral("5;0"));
    EXPECT_EQ(angles, QStringLiteral("0;10"));

    radii = QStringLiteral("1;2;3");
    angles = QStringLiteral("1;2");
    SortTraceText(radii, angles);
    EXPECT_EQ(radii, QStringLiteral("1;2;3"));
    EXPECT_EQ(angles, QString());
}

TEST(ValueListNumbers, PointAlongLineSafeDivideMeanAndFold)
{
    // Each row moves the given distance from the first point toward the second. The 3-4-5 triangle
    // makes the results exact: 10 gives (6, 8), and -5 goes backward. Coincident points leave the
    // result at the start.
    struct Along {
        double x0, y0, x1, y1, distance, x, y;
    } along[] = {
        {0, 0, 3, 4, 10, 6, 8},        {0, 0, 3, 4, 5e6, 600000, 800000}, {1, 1, 1, 1, 10, 1, 1},
        {0, 0, 3, 4, -5, -3, -4},      {2, 0, 0, 0, 1, 1, 0},
    };
    for (const auto &c : along) {
        double x = -99, y = -99;
        PointAlongLine(c.x0, c.y0, c.x1, c.y1, c.distance, x, y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.distance;
        EXPECT_DOUBLE_EQ(y, c.y) << c.distance;
    }

    EXPECT_EQ(SafeDivide(1, 0), 0);
    // EXPECT_DOUBLE_EQ allows only a few ULPs, so the quotient must be rounded to twelve decimals
    // rather than returned as the full 1/3.
    EXPECT_DOUBLE_EQ(SafeDivide(1, 3), 0.333333333333);

    struct Pair {
        double p, q, mean;
    } means[] = {{10, 20, 15}, {350, 10, 0}, {270, 0, 315}, {358.2, 0, 359.1}, {0, 270, 315}, {100, 100, 100}};
    for (const auto &c : means) {
        EXPECT_DOUBLE_EQ(MeanAngle(c.p, c.q), c.mean) << c.p << " " << c.q;
        EXPECT_FALSE(std::signbit(MeanAngle(c.p, c.q))) << c.p << " " << c.q;
    }

    struct Fold {
        double a, folded;
    } folds[] = {{350, 10}, {-10, 10}, {100, 80}, {400, 0}, {10, -10}, {90, 90}, {270, 90}, {360, 0}, {-200, 0}};
    for (const auto &c : folds)
        EXPECT_DOUBLE_EQ(FoldAngle(c.a), c.folded) << c.a;
}
