/*
 * Computes where two plane segments, or the infinite lines through them, meet. IntersectSegments
 * handles its special cases first: pieces lying on the X axis, exactly shared ends, and collinear
 * overlap. Only after those does it solve the two-line system. The line functions share
 * lineParameters, which gives the crossing's parameter along P1-P2 and along P3-P4, and
 * onSegments, which turns those two parameters into the 0 to 3 code.
 * IntersectLinesResultEndsWithinRounding widens each segment's [0,1] range by RoundingTolerance,
 * measured as a distance past the nearer end.
 */
#include "base/segment_intersection.h"

#include "base/number_text.h"

#include <algorithm>
#include <cmath>

namespace mod_ConvertDrillPoints {

namespace {

// Collinear pieces: do their extents along the line overlap or touch? The
// extents are compared on the axis along which the line varies most.
bool collinearOverlap(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    // Each span is the larger extent of the two pieces on that axis. Both spans zero means both
    // pieces are single points, and these meet only when they are equal.
    double spanX = std::max(std::fabs(x2 - x1), std::fabs(x4 - x3));
    double spanY = std::max(std::fabs(y2 - y1), std::fabs(y4 - y3));
    if (spanX == 0 && spanY == 0)
        return x1 == x3 && y1 == y3;
    double a1 = x1, a2 = x2, b1 = x3, b2 = x4;
    // Projecting onto y when the line is steeper keeps vertical lines apart, since their x values
    // are all equal. For example, (0,0)-(0,2) and (0,1)-(0,3) compare the ranges 0..2 and 1..3.
    if (spanY > spanX) {
        a1 = y1;
        a2 = y2;
        b1 = y3;
        b2 = y4;
    }
    // Two ranges overlap when the larger start is at most the smaller end. Equality counts, so
    // pieces touching at one end overlap: for 0..2 and 2..5, max(0,2)=2 <= min(2,5)=2.
    return std::max(std::min(a1, a2), std::min(b1, b2)) <= std::min(std::max(a1, a2), std::max(b1, b2));
}

} // namespace

bool IsBetween(double value, double bound1, double bound2, bool inclusive)
{
    if (bound1 == bound2)
        return inclusive && value == bound1;
    double lo = std::min(bound1, bound2);
    double hi = std::max(bound1, bound2);
    return inclusive ? (lo <= value && value <= hi) : (lo < value && value < hi);
}

bool IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double &X, double &Y)
{
    auto meet = [&](double px, double py) {
        X = px;
        Y = py;
        return true;
    };
    // These four checks apply only when every Y named is exactly 0. They come before the
    // shared-end test, so an end lying anywhere on the other piece is returned.
    if (y1 == 0 && y2 == 0 && y3 == 0 && IsBetween(x3, x1, x2, true))
        return meet(x3, 0);
    if (y1 == 0 && y2 == 0 && y4 == 0 && IsBetween(x4, x1, x2, true))
        return meet(x4, 0);
    if (y3 == 0 && y4 == 0 && y1 == 0 && IsBetween(x1, x3, x4, true))
        return meet(x1, 0);
    if (y3 == 0 && y4 == 0 && y2 == 0 && IsBetween(x2, x3, x4, true))
        return meet(x2, 0);

    if ((x1 == x3 && y1 == y3) || (x1 == x4 && y1 == y4))
        return meet(x1, y1);
    if ((x2 == x3 && y2 == y3) || (x2 == x4 && y2 == y4))
        return meet(x2, y2);

    // d is the cross product of the two directions, and na and nb are the numerators of ua on
    // P1-P2 and ub on P3-P4. For (0,0)-(2,2) with (0,2)-(2,0): d = -2*2 - 2*2 = -8 and na = 2*(-2)
    // - (-2)*0 = -4, so ua = 0.5 and the meeting point is (1,1).
    double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    double na = (x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3);
    double nb = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
    // When d is 0 the lines are parallel. If both numerators are also 0 the lines coincide, and
    // only then is the overlap tested.
    if (d == 0) {
        if (na == 0 && nb == 0 && collinearOverlap(x1, y1, x2, y2, x3, y3, x4, y4))
            return meet((x1 + x2) / 2, (y1 + y2) / 2);
        return false;
    }
    double ua = na / d;
    double ub = nb / d;
    // The bounds are strict, so a crossing exactly at an unshared end is refused here; shared ends
    // were already taken above.
    if (ua > 0 && ua < 1 && ub > 0 && ub < 1)
        return meet(x1 + ua * (x2 - x1), y1 + ua * (y2 - y1));
    return false;
}

namespace
{

// The determinant of the two lines and the crossing's parameter on each; false when parallel.
bool lineParameters(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double &ua, double &ub)
{
    const double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    if (d == 0)
        return false;
    ua = ((x4 - x3) * (y1 - y3) - (y4 - y3) * (x1 - x3)) / d;
    ub = ((x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3)) / d;
    return true;
}

int onSegments(double ua, double ub)
{
    // Bit 1 is set for the first segment and bit 2 for the second, ends included. So 3 means on
    // both and 0 means on neither.
    return (ua >= 0 && ua <= 1 ? 1 : 0) + (ub >= 0 && ub <= 1 ? 2 : 0);
}

} // namespace

int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double &X, double &Y)
{
    double ua = 0, ub = 0;
    if (!lineParameters(x1, y1, x2, y2, x3, y3, x4, y4, ua, ub))
        return -1;
    // Rounding comes after the parameters, so the returned code rests on the unrounded ua and ub.
    X = numtext::roundTo(x1 + ua * (x2 - x1), 6);
    Y = numtext::roundTo(y1 + ua * (y2 - y1), 6);
    return onSegments(ua, ub);
}

int IntersectLinesResult(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    double ua = 0, ub = 0;
    if (!lineParameters(x1, y1, x2, y2, x3, y3, x4, y4, ua, ub))
        return -1;
    return onSegments(ua, ub);
}

int IntersectLinesResultEndsWithinRounding(double x1, double y1, double x2, double y2, double x3, double y3,
                                           double x4, double y4)
{
    double ua = 0, ub = 0;
    if (!lineParameters(x1, y1, x2, y2, x3, y3, x4, y4, ua, ub))
        return -1;
    const bool onA = ua >= 0 && ua <= 1;
    const bool onB = ub >= 0 && ub <= 1;
    if (onA && onB)
        return 3; // inside both: no tolerance to work out
    const double tolerance = RoundingTolerance(x1, y1, x2, y2, x3, y3, x4, y4);
    // Outside by at most the tolerance: the distance past the nearer end, squared, against the tolerance squared.
    const auto within = [tolerance](double u, double dx, double dy) {
        // past is how far u lies beyond [0,1], in units of the segment's length. Multiplying its
        // square by the squared length gives the squared distance without a square root. For
        // example, u = 1.5 on a segment of length 2 is 1 unit past the end.
        const double past = u < 0 ? -u : u - 1;
        return past * past * (dx * dx + dy * dy) <= tolerance * tolerance;
    };
    return (onA || within(ua, x2 - x1, y2 - y1) ? 1 : 0) + (onB || within(ub, x4 - x3, y4 - y3) ? 2 : 0);
}

} // namespace mod_ConvertDrillPoints
