/*
 * Computes where the grabbed index goes during a range drag and how the radii of that range are
 * reshaped. MoveSelectedPoint reads the pointer's angle around the picture centre. It moves the
 * grabbed index one neighbour at a time until the index stays put. DragPoints lays Delta over the
 * range, fading from the grabbed point to both ends, and then smooths the result. ATan2 gives the
 * pointer angle in the same Y-upward sense as the outline angles.
 */
#include "editor/view/range_drag.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "editor/core/screen_position.h"

#include <cmath>

double ATan2(double y, double x)
{
    const double pi = mod_Quarn_Config::Pi();
    // A near-zero x is handled as the vertical case, so atan never divides by it. For negative x a
    // half-turn is added or subtracted to reach the right quadrant, for example (y 1, x -1) gives
    // -pi/4 + pi = 3pi/4.
    if (std::abs(x) >= 1e-7) {
        double a = std::atan(y / x);
        if (x < 0)
            a = y >= 0 ? a + pi : a - pi;
        return a;
    }
    if (std::abs(y) >= 1e-7)
        return y > 0 ? pi / 2 : -pi / 2;
    return 0;
}

int MoveSelectedPoint(const ShapeEditorState &s, const std::vector<bool> &PointInRange, int PointCount,
                      int SelectedPoint, float x, float y, int ShapeType)
{
    const std::vector<double> &radii = ShapeType == 0 ? s.TraceRadii : s.ShelfRadii;
    const std::vector<double> &angles = ShapeType == 0 ? s.TraceAngles : s.ShelfAngles;
    // The last index is capped by both PointCount and the list length, so it cannot index past the
    // radii. An empty list or an out-of-range grabbed index is returned unchanged.
    const int last = std::min(PointCount, static_cast<int>(radii.size()) - 1);
    if (last < 0 || SelectedPoint < 0 || SelectedPoint > last)
        return SelectedPoint;
    const auto angle = [&](int i) {
        // Rounding to 12 decimals makes angles that differ only in their last bits compare equal.
        return numtext::roundTo(PointAngle(radii, angles, static_cast<std::size_t>(i)), 12);
    };
    const auto selected = [&](int i) {
        return i < static_cast<int>(PointInRange.size()) && PointInRange[static_cast<std::size_t>(i)];
    };
    const double width = s.MagnifiedWidth, height = s.MagnifiedHeight;
    int p = SelectedPoint;
    for (int steps = 1;; ++steps) {
        // This is the pointer angle in degrees, 0 to 360, counterclockwise around the picture
        // centre with Y flipped upward.
        double m = ATan2(height / 2 - double(y), double(x) - width / 2) * 180 / mod_Quarn_Config::Pi();
        if (m < 0)
            m += 360;
        double c = angle(p);
        const int n = p + 1 > last ? 0 : p + 1;
        const int q = p - 1 < 0 ? last : p - 1;
        const double h = angle(n);
        double g = angle(q);
        // A previous-neighbour angle more than 180 above the next one means the points straddle
        // 0/360. The previous angle is shifted down by 360, and the pointer and current angles are
        // shifted too when they lie within 180 of it. Example: g 355, c 2, h 8, m 358 become g -5,
        // c 2, m -2.
        if (g - h > 180) {
            if (g - m <= 180)
                m -= 360;
            if (g - c <= 180)
                c -= 360;
            g -= 360;
        }
        int next = p;
        // The first two cases cross the seam whenever the pointer is more than 180 degrees from
        // both neighbours. Otherwise the index moves toward a neighbour only once the pointer
        // passes the midpoint to it and that neighbour is selected.
        if (m > 180 && h < 180 && g < 180 && m - h > 180 && m - g > 180)
            next = q;
        else if (m < 180 && h > 180 && g > 180 && h - m > 180 && g - m > 180)
            next = n;
        else if (m > (c + h) / 2 && selected(n))
            next = n;
        else if (m < (c + g) / 2 && selected(q))
            next = q;
        if (next == p)
            return p;
        p = next;
        if (steps > 2400)
            return p;
    }
}

void DragPoints(std::vector<double> &Radius, const std::vector<double> &RadiusBackup, int &FirstPoint,
                int &LastPoint, int SelectedPoint, bool &Wrapped, double Delta)
{
    const int n = static_cast<int>(Radius.size());
    if (n == 0)
        return;
    const int last = n - 1;
    int count, d;
    const auto indexOf = [&](int j) {
        if (Wrapped)
            return j < n - LastPoint ? LastPoint + j : LastPoint + j - n;
        return FirstPoint + j;
    };
    // FirstPoint N-1 with LastPoint 0 stands for the whole outline. It is rewritten as the
    // unwrapped range 0..N-1, and the grabbed point's offset equals its index.
    if (FirstPoint == last && LastPoint == 0) {
        Wrapped = false;
        FirstPoint = 0;
        LastPoint = last;
        count = n;
        d = SelectedPoint;
    } else if (Wrapped) {
        // Worked example: N 10, LastPoint 8 and FirstPoint 2 give count 10+2-8+1 = 5, covering 8,
        // 9, 0, 1, 2. A grabbed point 1 then has offset 1+10-8 = 3.
        count = n + FirstPoint - LastPoint + 1;
        d = SelectedPoint > FirstPoint ? SelectedPoint - LastPoint : SelectedPoint + n - LastPoint;
    } else {
        count = LastPoint - FirstPoint + 1;
        d = SelectedPoint - FirstPoint;
    }
    if (count <= 0)
        return;
    const int m = count - 1;

    std::vector<double> live(static_cast<std::size_t>(count));
    std::vector<std::size_t> at(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j) {
        const int i = indexOf(j);
        // Every index is checked before anything is written, so an index outside the radii leaves
        // Radius untouched.
        if (i < 0 || i >= n)
            return;
        const auto ji = static_cast<std::size_t>(j);
        at[ji] = static_cast<std::size_t>(i);
        const double base = at[ji] < RadiusBackup.size() ? RadiusBackup[at[ji]] : Radius[at[ji]];
        // Offsets before the grabbed point ramp from +0 up to Delta, and offsets after it ramp
        // back to +0 at offset m. The grabbed point itself keeps its current Radius. For example,
        // count 5, d 2 and Delta 3 give +0, +1.5, current, +1.5, +0.
        if (j < d)
            live[ji] = base + Delta * j / d;
        else if (j > d)
            live[ji] = base + Delta * (m - j) / (m - d);
        else
            live[ji] = Radius[at[ji]];
    }
    std::vector<double> copy;
    // Each pass averages from a copy, so every point reads its neighbours' values from before that
    // pass.
    for (int pass = 0; pass < 11; ++pass) {
        copy = live;
        for (std::size_t k = 1; k + 1 < live.size(); ++k)
            live[k] = (copy[k - 1] + copy[k] + copy[k + 1]) / 3;
    }
    for (std::size_t j = 0; j < live.size(); ++j)
        Radius[at[j]] = live[j];
}
