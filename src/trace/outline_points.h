#pragma once
// Outline points as X/Y millimetres (Y up) for the operations that move,
// scale or measure them.

#include <cstddef>
#include <vector>

struct OutlineXY {
    std::vector<double> X;
    std::vector<double> Y;
};

// X/Y of every point: the point's angle (its own, or i * 360 / N) in radians
// rounded to 12 places, then both coordinates rounded to 12 places. With
// `gaps`, a point of radius 0 or less lies at (0, 0).
OutlineXY OutlineToXY(const std::vector<double> &radii, const std::vector<double> &angles, bool gaps);

// The angle of point i of an outline: its own angle when the outline carries
// one per point, else i * 360 / N.
double PointAngle(const std::vector<double> &radii, const std::vector<double> &angles, std::size_t i);

// Angle in radians of point i, rounded to 12 places.
double PointRadians(const std::vector<double> &radii, const std::vector<double> &angles, std::size_t i);

// New radii of an evenly spaced list from its moved points `p`, sampled at the
// list's own angles: the first edge in index order (the closing edge last)
// that a 1000 mm ray from the centre meets, ends included within rounding.
// No radius becomes 0: an outline point that no edge meets keeps its radius. A
// shelf skips edges ending at the centre (gaps); its gaps stay gaps, and a
// point that had a radius keeps one: where the ray meets the end edge of its
// segment on the nearer side extended, or its own distance.
void ResampleEvenByRays(const OutlineXY &p, std::vector<double> &radii, const std::vector<double> &angles,
                        bool shelf);
