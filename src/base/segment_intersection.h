#pragma once
// Intersections of segments and lines in the plane. Pure functions: points are
// separate X and Y doubles, the first piece runs P1-P2, the second P3-P4.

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

// value between two bounds given in either order. Equal bounds: value equal to
// them when inclusive, never when not.
bool IsBetween(double value, double bound1, double bound2, bool inclusive);

} // namespace mod_ConvertDrillPoints
