#pragma once
// Intersections of segments and lines in the plane. Pure functions: points are
// separate X and Y doubles, the first piece runs P1-P2, the second P3-P4.

#include <algorithm>
#include <cmath>

namespace mod_ConvertDrillPoints {

// True when the segments meet; the meeting point is then written to X and Y
// (left unchanged otherwise). Rules, first match wins:
//  1. pieces on the X axis (Y exactly 0): an end of one lying on the other,
//     ends included, meets there;
//  2. an exactly shared end meets there (P1 before P2);
//  3. parallel pieces meet only when collinear and overlapping or touching,
//     at the midpoint of the first segment;
//  4. otherwise a crossing strictly inside both segments, not rounded.
bool IntersectSegments(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double &X, double &Y);

// Crossing of the infinite lines P1-P2 and P3-P4: -1 when parallel (X, Y left
// unchanged); else 1 when the crossing lies on the first segment plus 2 when
// it lies on the second (ends included), with the crossing written to X and Y
// rounded to 6 places.
int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                   double &X, double &Y);
// The result of IntersectLines alone, without forming the crossing: for
// searches that test many lines.
int IntersectLinesResult(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
// As IntersectLinesResult, with each segment's ends widened by the rounding
// of its coordinates (1e-12 of the largest coordinate, at least 1e-12): a
// crossing exactly at an end that rounding puts just beyond it still counts.
int IntersectLinesResultEndsWithinRounding(double x1, double y1, double x2, double y2, double x3, double y3,
                                           double x4, double y4);
// The tolerance of IntersectLinesResultEndsWithinRounding: 1e-12 of the
// largest coordinate, at least 1e-12.
inline double RoundingTolerance(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                double y4)
{
    // By pairs, so that no maximum waits on the one before.
    const auto larger = [](double a, double b) { return std::max(std::fabs(a), std::fabs(b)); };
    const double scale =
        std::max(std::max(larger(x1, y1), larger(x2, y2)), std::max(larger(x3, y3), larger(x4, y4)));
    return 1e-12 * std::max(scale, 1.0);
}

// IntersectLinesResultEndsWithinRounding(...) == 3: the segments meet. Inline,
// so that a search over many second segments works out the first one's part once.
inline bool SegmentsMeetEndsWithinRounding(double x1, double y1, double x2, double y2, double x3, double y3,
                                           double x4, double y4)
{
    // Most pairs of a search lie far apart: the lines cross at least twice the
    // second segment's length past its ends (the numerator of its parameter
    // three times the determinant or more). Past by its length or more, the
    // segment would have to be shorter than the tolerance to be met. That is
    // told without the divisions.
    const double d = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
    const double nb = (x2 - x1) * (y1 - y3) - (y2 - y1) * (x1 - x3);
    if (std::fabs(nb) >= 3 * std::fabs(d)) {
        const double dx = x4 - x3, dy = y4 - y3;
        const double tolerance = RoundingTolerance(x1, y1, x2, y2, x3, y3, x4, y4);
        if (dx * dx + dy * dy > tolerance * tolerance)
            return false;
    }
    return IntersectLinesResultEndsWithinRounding(x1, y1, x2, y2, x3, y3, x4, y4) == 3;
}

// value between two bounds given in either order. Equal bounds: value equal to
// them when inclusive, never when not.
bool IsBetween(double value, double bound1, double bound2, bool inclusive);

} // namespace mod_ConvertDrillPoints
