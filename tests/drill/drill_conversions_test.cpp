/*
 * Checks the conversions of a drill hole between its three references: the frame centre, the shape
 * edge and the box edge. The helpers build a circular outline of radius 25 and DrillFeature
 * records with a start and an optional end. Each test fills one record, calls a conversion, and
 * checks the records it fills, often converting back to see the first coordinates return. The
 * width 50 passed throughout puts the box edge 25 from the centre line on either side, which is
 * why centre X 20 maps to box X 5.
 */
#include "drill/drill_conversions.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mod_ConvertDrillPoints;

namespace
{

// A circle of radius 25 as 400 evenly spaced points.
QStringList circle()
{
    // All radii are the same string, so the outline is 25 from the centre in every direction
    // whatever angles the points get.
    return QStringList(400, QStringLiteral("25"));
}

// The end defaults to (0, 0), which the conversions treat as a round hole without an end.
DrillFeature at(double x, double y, double endX = 0, double endY = 0)
{
    DrillFeature f;
    f.StartX = x;
    f.StartY = y;
    f.EndX = endX;
    f.EndY = endY;
    return f;
}

} // namespace

TEST(DrillConversions, NasalOrTemporalRules)
{
    struct Case {
        int eye;
        double x;
        const char *letter;
    } cases[] = {
        {0, 5, "N"}, {0, 0, "N"}, {0, -5, "T"}, {3, 0, "N"}, {3, -5, "T"}, {1, 5, "T"}, {1, -5, "N"}, {1, 0, "N"},
        // As written: hundredths, halves away from zero.
        {0, -0.004, "N"}, {1, 0.004, "N"}, {0, -0.005, "T"}, {1, 0.005, "T"},
    };
    // For eyes 0 and 3 a non-negative X gives N and a negative one T, while eye 1 swaps them and
    // still gives N at zero; after rounding, -0.004 is 0 and gives N, and -0.005 is -0.01 and
    // gives T.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye << " x " << c.x);
        EXPECT_EQ(NasalOrTemporal(c.eye, c.x), QLatin1String(c.letter));
    }
}

TEST(DrillConversions, CenterToBoxTakesTheLetterOfTheStart)
{
    struct Case {
        int eye;
        double x;
        double boxX;
        const char *letter;
    } cases[] = {
        {0, 20, 5, "N"},  {0, -20, 5, "T"}, {1, 20, 5, "T"},
        {1, -20, 5, "N"}, {0, 0, 25, "N"},  {1, 0, 25, "N"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye << " x " << c.x);
        DrillFeature center = at(c.x, 3), edge, box;
        center.Diameter = 1.6;
        box.AngleMode = 2;
        box.PreferredReferenceMethod = ReferenceBoxEdge;
        // Box X is 25 minus the centre X's distance from the line, so 20 or -20 gives 5 and 0
        // gives 25; the letter found from the centre X goes to both the centre and the box.
        CenterToBox(c.eye, 50, center, edge, box);
        EXPECT_DOUBLE_EQ(box.StartX, c.boxX);
        EXPECT_DOUBLE_EQ(box.StartY, 3);
        EXPECT_DOUBLE_EQ(box.Diameter, 1.6);
        EXPECT_EQ(box.NorT, QLatin1String(c.letter));
        EXPECT_EQ(center.NorT, QLatin1String(c.letter));
        // The target keeps its angle mode and preferred reference.
        EXPECT_EQ(box.AngleMode, 2);
        EXPECT_EQ(box.PreferredReferenceMethod, ReferenceBoxEdge);
    }
}

TEST(DrillConversions, BoxToCenterSideFromTheLetter)
{
    struct Case {
        int eye;
        const char *letter;
        double centerX;
    } cases[] = {
        {0, "T", -20}, {0, "N", 20}, {3, "T", -20}, {1, "N", -20}, {1, "T", 20}, {0, "", 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye << " letter " << c.letter);
        DrillFeature center, edge, box = at(5, 3, 25, 3);
        box.NorT = QLatin1String(c.letter);
        // Box start 5 is 20 from the centre line and the end 25 lands on it, so the start becomes
        // ±20 and the end 0; N on eye 0 or 3 gives +20, N on eye 1 gives -20, and an empty letter
        // on eye 0 gives +20 like N.
        BoxToCenter(c.eye, 50, center, edge, box);
        // The end (box X 25) lies on the centre line.
        EXPECT_DOUBLE_EQ(center.StartX + center.EndX, c.centerX);
        EXPECT_EQ(center.NorT, QLatin1String(c.letter));
    }
}

TEST(DrillConversions, ShapeEdgeDistanceOnACircle)
{
    const QStringList radii = circle();
    struct Case {
        double x, y, distance;
    } toEdge[] = {
        {10, 0, 15}, {-10, 0, 15}, {10, 30, 0}, {30, 0, -5}, {0, 0, 25},
    };
    // The distance runs along X at the given height to the outline on the point's own side: 25 -
    // 10 = 15 from either (10, 0) or (-10, 0), 25 from the middle, -5 from (30, 0) outside, and 0
    // at height 30, where nothing is met.
    for (const Case &c : toEdge)
        EXPECT_DOUBLE_EQ(CenterToEdgeDistance(radii, {}, c.x, c.y), c.distance) << c.x << "," << c.y;

    struct Back {
        int eye;
        const char *letter;
        double distance, x;
    } toCenter[] = {
        {0, "N", 15, 10}, {0, "T", 15, -10}, {1, "N", 15, -10}, {1, "T", 15, 10}, {0, "N", -5, 30},
    };
    // The inverse places the point that far inside the outline on the side the letter and eye
    // name, so 15 from N on eye 0 is X 10 and -5 lands outside at 30.
    for (const Back &c : toCenter)
        EXPECT_DOUBLE_EQ(EdgeDistanceToCenter(radii, {}, c.distance, 0, QLatin1String(c.letter), c.eye), c.x)
            << c.eye << c.letter;
    // Above the outline nothing is met.
    EXPECT_EQ(EdgeDistanceToCenter(radii, {}, 15, 30, QStringLiteral("N"), 0), 0);
}

TEST(DrillConversions, OutlineAnglesApplyOnlyWithOnePerRadius)
{
    // The outline's points are joined by straight lines; the three-angle case falls back to points
    // at 0, 90, 180 and 270 degrees, putting one at (10, 0).
    const QStringList radii{QStringLiteral("10"), QStringLiteral("10"), QStringLiteral("10"),
                            QStringLiteral("10")};
    const QStringList turned{QStringLiteral("45"), QStringLiteral("135"), QStringLiteral("225"),
                             QStringLiteral("315")};
    // Own angles: a square whose side crosses height 0 at 10 cos 45.
    EXPECT_DOUBLE_EQ(CenterToEdgeDistance(radii, turned, 0, 0), 7.071067811865);
    // Another count: evenly spaced from 0 degrees.
    EXPECT_DOUBLE_EQ(CenterToEdgeDistance(radii, turned.mid(0, 3), 0, 0), 10);
}

TEST(DrillConversions, ShortOutlineGivesZero)
{
    const QStringList three{QStringLiteral("25"), QStringLiteral("25"), QStringLiteral("25")};
    for (const QStringList &radii : {three, QStringList()}) {
        DrillFeature center = at(10, 0), edge, box;
        // Three radii or none give no outline, so the edge X stays 0 and converting back gives
        // centre 0, while the box, needing only the width, still gets 25 - 10 = 15.
        ConvertFromCenter(0, 50, radii, {}, center, edge, box);
        EXPECT_EQ(edge.StartX, 0);
        EXPECT_DOUBLE_EQ(box.StartX, 15);

        DrillFeature c2, e2 = at(15, 0), b2;
        e2.NorT = QStringLiteral("N");
        ConvertFromEdge(0, 50, radii, {}, c2, e2, b2);
        EXPECT_EQ(c2.StartX, 0);
    }
}

TEST(DrillConversions, OrderHoleEndsDecidesOnTheCenter)
{
    // Slot: whole points exchanged in all three records, whatever their own X.
    DrillFeature center = at(5, 1, -5, 2), edge = at(1, 1, 2, 2), box = at(3, 1, 4, 2);
    // The centre's end X -5 is below its start X 5, so start and end are exchanged, Y included, in
    // all three records, although the edge and box ends already lie right of their starts.
    OrderHoleEnds(center, edge, box);
    EXPECT_EQ(center.StartX, -5);
    EXPECT_EQ(center.StartY, 2);
    EXPECT_EQ(center.EndX, 5);
    EXPECT_EQ(center.EndY, 1);
    EXPECT_EQ(edge.StartX, 2);
    EXPECT_EQ(edge.EndX, 1);
    EXPECT_EQ(box.StartY, 2);
    EXPECT_EQ(box.EndY, 1);

    // Rectangle: X and Y separately, the start becomes the left-top corner.
    DrillFeature rc = at(5, -1, -5, 2), re = at(1, -1, 2, 2), rb;
    // X -5 goes to the start as the smaller and Y 2 as the larger; each exchange made on the
    // centre is repeated on the edge, giving edge start (2, 2).
    rc.Rectangle = true;
    OrderHoleEnds(rc, re, rb);
    EXPECT_EQ(rc.StartX, -5);
    EXPECT_EQ(rc.StartY, 2);
    EXPECT_EQ(rc.EndX, 5);
    EXPECT_EQ(rc.EndY, -1);
    EXPECT_EQ(re.StartX, 2);
    EXPECT_EQ(re.StartY, 2);

    // Equal X keep their order.
    DrillFeature vc = at(3, 1, 3, 4), ve, vb;
    // Only an end X below the start X exchanges a slot's ends.
    OrderHoleEnds(vc, ve, vb);
    EXPECT_EQ(vc.StartY, 1);
}

TEST(DrillConversions, FeaturesAcrossTheCentreLineComeBackWhereTheyWere)
{
    // Both ends measure from the side the start's letter names, the end past
    // the centre line beyond it, so every way back gives the same corners.
    const QStringList radii = circle();
    struct Case {
        int eye;
        bool rectangle;
        double startX, startY, endX, endY;
    };
    const Case cases[] = {{0, false, -3, 0, 4, 0},          {1, false, -3, 0, 4, 0},
                          {0, true, -0.26, 15.88, 1.24, 14.38}, {1, true, -0.26, 15.88, 1.24, 14.38},
                          {0, true, 2, 10, 5, 8},            {1, true, -5, -8, -2, -10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "eye " << c.eye << " from " << c.startX << " to " << c.endX);
        DrillFeature center = at(c.startX, c.startY, c.endX, c.endY), edge, box;
        center.Rectangle = c.rectangle;
        // Each record is then converted back alone, on copies, and must give X within the
        // hundredth rounding and Y exactly.
        ConvertFromCenter(c.eye, 50, radii, {}, center, edge, box);
        const DrillFeature shown = center;
        EXPECT_EQ(edge.NorT, center.NorT);
        EXPECT_EQ(box.NorT, center.NorT);
        for (const bool fromBox : {false, true}) {
            DrillFeature back, e = edge, b = box;
            (fromBox ? ConvertFromBox : ConvertFromEdge)(c.eye, 50, radii, {}, back, e, b);
            EXPECT_NEAR(back.StartX, shown.StartX, 0.011) << (fromBox ? "box" : "edge");
            EXPECT_NEAR(back.EndX, shown.EndX, 0.011) << (fromBox ? "box" : "edge");
            EXPECT_EQ(back.StartY, shown.StartY);
            EXPECT_EQ(back.EndY, shown.EndY);
        }
    }
    // The slot from -3 to 4 on the right eye: temporal, its end 4 mm past the centre line.
    DrillFeature center = at(-3, 0, 4, 0), edge, box;
    ConvertFromCenter(0, 50, radii, {}, center, edge, box);
    EXPECT_EQ(center.NorT, QLatin1String("T"));
    // Start -3 on eye 0 is T, so both ends measure from the temporal edge at 25: 25 - 3 = 22 and,
    // 4 past the line, 25 + 4 = 29, for the circle and the box alike.
    EXPECT_EQ(edge.StartX, 22);
    EXPECT_EQ(edge.EndX, 29);
    EXPECT_EQ(box.StartX, 22);
    EXPECT_EQ(box.EndX, 29);
}

TEST(DrillConversions, ConvertFromEdgeKeepsTheSourceLetterAndRounds)
{
    // Shape-edge X 30 from the nasal edge lies 5 mm beyond the centre line.
    DrillFeature center, edge = at(30, 0), box;
    edge.NorT = QStringLiteral("N");
    edge.Diameter = 1.234;
    edge.LatAngle = 2.345;
    center.AngleMode = 1;
    center.PreferredReferenceMethod = ReferenceShapeEdge;
    // Edge X 30 exceeds the circle's 25 by 5, so the centre lands at -5 and takes T, as does the
    // box at 25 - 5 = 20; the target's angle mode and preferred reference survive the call.
    ConvertFromEdge(0, 50, circle(), {}, center, edge, box);
    EXPECT_EQ(center.StartX, -5);
    EXPECT_EQ(center.NorT, QLatin1String("T"));
    EXPECT_EQ(box.NorT, QLatin1String("T"));
    EXPECT_EQ(box.StartX, 20);
    EXPECT_EQ(edge.NorT, QLatin1String("N"));
    EXPECT_EQ(center.Diameter, 1.23);
    EXPECT_EQ(box.LatAngle, 2.34); // halves to even
    EXPECT_EQ(center.AngleMode, 1);
    EXPECT_EQ(center.PreferredReferenceMethod, ReferenceShapeEdge);
}

TEST(DrillConversions, RoundHoleWithoutEndKeepsNoEnd)
{
    // A nasal hole stored with end (0, 0): not turned into a slot from the
    // frame centre in any reference.
    DrillFeature center = at(20, 3), edge, box;
    ConvertFromCenter(0, 50, circle(), {}, center, edge, box);
    EXPECT_EQ(center.StartX, 20);
    EXPECT_EQ(center.EndX, 0);
    EXPECT_EQ(box.StartX, 5);
    EXPECT_EQ(box.EndX, 0);
    // At height 3 the circle's edge is at sqrt(625 - 9), about 24.82, so centre X 20 lies 4.82
    // from it.
    EXPECT_NEAR(edge.StartX, 4.82, 0.01);
    EXPECT_EQ(edge.EndX, 0);
    EXPECT_EQ(edge.EndY, 0);

    DrillFeature fromBox, e2, b2 = at(5, 3);
    b2.NorT = QStringLiteral("T");
    ConvertFromBox(0, 50, circle(), {}, fromBox, e2, b2);
    EXPECT_EQ(fromBox.StartX, -20);
    EXPECT_EQ(fromBox.EndX, 0);
    EXPECT_EQ(e2.EndX, 0);

    DrillFeature fromEdge, e3 = at(5, 0), b3;
    e3.NorT = QStringLiteral("N");
    // On eye 1 N is negative X, so edge 5 gives centre -20 and box 25 - 20 = 5.
    ConvertFromEdge(1, 50, circle(), {}, fromEdge, e3, b3);
    EXPECT_EQ(fromEdge.StartX, -20);
    EXPECT_EQ(fromEdge.EndX, 0);
    EXPECT_EQ(b3.StartX, 5);
    EXPECT_EQ(b3.EndX, 0);
}

TEST(DrillConversions, RotateHoleTurnsTheCenterOnly)
{
    for (int direction : {0, 1}) {
        DrillFeature center = at(10, 0, 10, 0), edge = at(7, 0), box = at(8, 0);
        // Direction 0 turns (10, 0) to (0, -10) and direction 1 to (0, 10); both ends turn alike.
        RotateHole(direction, center, edge, box, 90);
        // The turn is taken in radians rounded to 12 places.
        EXPECT_NEAR(center.StartX, 0, 1e-10);
        EXPECT_NEAR(center.StartY, direction == 0 ? -10 : 10, 1e-10);
        EXPECT_EQ(center.EndY, center.StartY);
        EXPECT_EQ(edge.StartX, 7);
        EXPECT_EQ(box.StartX, 8);
    }
}

// A rectangle's place turns; its sides stay upright and keep their lengths.
TEST(DrillConversions, RotateHoleTurnsARectanglesMiddleAndKeepsItsSides)
{
    for (const double turn : {27.0, -90.0, 0.25}) {
        SCOPED_TRACE(turn);
        DrillFeature center = at(20, 1.5, 21.5, 0), edge, box;
        center.Rectangle = true;
        // The middle (20.75, 0.75) turns by the angle while both sides stay 1.5 with the start
        // left of and above the end.
        RotateHole(1, center, edge, box, turn);
        const double a = turn * M_PI / 180;
        EXPECT_NEAR(center.EndX - center.StartX, 1.5, 1e-9);
        EXPECT_NEAR(center.StartY - center.EndY, 1.5, 1e-9);
        EXPECT_NEAR((center.StartX + center.EndX) / 2, 20.75 * std::cos(a) - 0.75 * std::sin(a), 1e-9);
        EXPECT_NEAR((center.StartY + center.EndY) / 2, 20.75 * std::sin(a) + 0.75 * std::cos(a), 1e-9);
    }
}

TEST(DrillConversions, SwapValues)
{
    double a = 1, b = 2;
    mod_Quarn_NewOMAcode::SwapValues(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST(DrillConversions, CentreOnTheCentreLineComesBackFromTheEdgeForBothEyes)
{
    // 24 mm on +X, 26 mm on -X: the two sides give different edge distances.
    QStringList radii;
    for (int k = 0; k < 360; ++k)
        radii << QString::number(25 - std::cos(k * M_PI / 180), 'f', 6);
    for (int eye : {0, 1}) {
        DrillFeature center = at(0, 5), edge, box;
        // The edge distance from X 0 differs by side, so the edge must carry the centre's letter
        // for the way back to measure from the same side and return 0.
        ConvertFromCenter(eye, 50, radii, {}, center, edge, box);
        EXPECT_EQ(edge.NorT, center.NorT) << eye;
        DrillFeature back, boxBack;
        ConvertFromEdge(eye, 50, radii, {}, back, edge, boxBack);
        EXPECT_NEAR(back.StartX, 0, 0.01) << "eye " << eye << " letter " << edge.NorT.toStdString();
        EXPECT_NEAR(back.StartY, 5, 1e-9);
    }
}
