/*
 * Hit tests and selection passes on the magnified picture, all in picture units with the lens
 * centre as origin and Y flipped. FindHandleAt scans handle rectangles. IsDrillFeatureInRange
 * projects each drill feature by ViewScale and tests the stored press point. The two point passes
 * project each polar point and hand an inside test to selectPoints, which fills the flag list and
 * the first/last/wrapped range in the state.
 */
#include "editor/view/selection.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/screen_position.h"

#include <cmath>

namespace
{

bool strictlyInside(const HandleRect &r, double x, double y)
{
    // Strict on every side, so a press exactly on a rectangle's border grabs nothing.
    return r.Left < x && x < r.Left + r.Width && r.Top < y && y < r.Top + r.Height;
}

double centreX(const ShapeEditorState &s)
{
    // A width of 301 gives 150.5, which rounds to 150, so the centre is always a whole unit.
    return static_cast<double>(numtext::roundToInteger(s.MagnifiedWidth / 2.0));
}

double centreY(const ShapeEditorState &s)
{
    return static_cast<double>(numtext::roundToInteger(s.MagnifiedHeight / 2.0));
}

double whole(double v)
{
    return static_cast<double>(numtext::roundToInteger(v));
}

// Flags of the points inside the box and the selected range; a selection
// through index 0 keeps only the two runs that meet there.
template <class Inside>
void selectPoints(std::size_t n, Inside inside, std::vector<bool> &flags, int &first, int &last,
                  bool &wrapped)
{
    // Every call rebuilds the flags from scratch; an empty outline leaves first and last at -1.
    wrapped = false;
    flags.assign(n, false);
    first = last = -1;
    std::vector<bool> in(n);
    for (std::size_t i = 0; i < n; ++i) {
        in[i] = inside(i);
        if (in[i]) {
            flags[i] = true;
            if (first == -1)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    }
    // A wrap is assumed only when both index 0 and the last index are inside. Otherwise
    // first..last spans the lowest and highest inside index, and the flags mark only the inside
    // points within it.
    if (n == 0 || first != 0 || last != static_cast<int>(n - 1))
        return;
    // For example, n = 10 with {0, 1, 2, 8, 9} inside: flags 0..2 and 8..9 stay set, first = 2
    // (end of the leading run), last = 8 (start of the trailing run). An isolated inside point
    // such as 5 is dropped. When every point is inside, first ends at 9 and last at 0.
    first = last = -1;
    wrapped = true;
    flags.assign(n, false);
    for (std::size_t i = 0; i < n && in[i]; ++i) {
        flags[i] = true;
        first = static_cast<int>(i);
    }
    // Counting down with i-- > 0 visits n-1 down to 0 without wrapping the unsigned index below
    // zero.
    for (std::size_t i = n; i-- > 0 && in[i];) {
        flags[i] = true;
        last = static_cast<int>(i);
    }
}

} // namespace

std::optional<HandleHit> FindHandleAt(const std::vector<HandleRect> &traceHandles,
                                      const std::vector<HandleRect> &shelfHandles,
                                      const std::vector<double> &shelfRadii, double x, double y)
{
    // Shelf handles are searched first, so where a shelf and a trace handle overlap the shelf
    // point is grabbed. A handle with no matching radius entry is still tested.
    for (std::size_t i = 0; i < shelfHandles.size(); ++i) {
        // The negated test also skips a radius that is NaN.
        if (i < shelfRadii.size() && !(shelfRadii[i] > 0))
            continue;
        if (strictlyInside(shelfHandles[i], x, y))
            return HandleHit{true, static_cast<int>(i)};
    }
    for (std::size_t i = 0; i < traceHandles.size(); ++i)
        if (strictlyInside(traceHandles[i], x, y))
            return HandleHit{false, static_cast<int>(i)};
    return std::nullopt;
}

void IsDrillFeatureInRange(ShapeEditorState &s)
{
    const double cx = centreX(s), cy = centreY(s);
    const double mx = s.MouseDownX, my = s.MouseDownY;
    s.SelectedDrill = -1;
    // Index 0 is never tested, matching the caption, which counts size() - 1 features.
    for (qsizetype i = 1; i < s.CentreDrills.size(); ++i) {
        const DrillFeature &f = s.CentreDrills[i];
        // Feature Y is upward, so it is subtracted from the centre. Each end is rounded to a whole
        // unit before the comparison.
        const double sx = whole(cx + f.StartX * s.ViewScale), sy = whole(cy - f.StartY * s.ViewScale);
        const double ex = whole(cx + f.EndX * s.ViewScale), ey = whole(cy - f.EndY * s.ViewScale);
        const double r = f.Diameter * s.ViewScale / 2;
        bool hit;
        if (f.Rectangle)
            hit = sx <= mx && mx <= ex && sy <= my && my <= ey;
        else
            hit = (std::abs(mx - sx) <= r && std::abs(my - sy) <= r) ||
                  (std::abs(mx - ex) <= r && std::abs(my - ey) <= r);
        if (hit) {
            s.SelectedDrill = static_cast<int>(i);
            // The first feature hit wins; later overlapping features are not reached.
            return;
        }
    }
}

QString DrillCountCaption(const ShapeEditorState &s)
{
    // With SelectedDrill 2 and four entries in CentreDrills this reads "Drill feature: 2 of 3".
    return modTranslate::Translate(QStringLiteral("Drill feature")) + QStringLiteral(": ") +
           QString::number(s.SelectedDrill) + QLatin1Char(' ') +
           modTranslate::Translate(QStringLiteral("of")) + QLatin1Char(' ') +
           QString::number(s.CentreDrills.size() - 1);
}

namespace
{

// The angle of point i in radians, rounded to 12 places.
double pointRadians(const std::vector<double> &radii, const std::vector<double> &angles, std::size_t i)
{
    // PointAngle gives degrees; the rounding keeps tiny floating error out of cos and sin.
    return numtext::roundTo(PointAngle(radii, angles, i) * mod_Quarn_Config::RadiansPerDegree(), 12);
}

} // namespace

void SetRadiusPointsInRange(ShapeEditorState &s)
{
    const SelectionBox box = s.SelectShape;
    // Box edges are inclusive here, unlike the strict handle test.
    const double x1 = box.Left, x2 = box.Left + box.Width, y1 = box.Top, y2 = box.Top + box.Height;
    const double cx = centreX(s), cy = centreY(s);
    const auto inside = [&](std::size_t i) {
        const double a = pointRadians(s.TraceRadii, s.TraceAngles, i);
        // For radius 20 at 90 degrees, scale 5 and centre (150, 100): px = 150, py = 100 - 100 =
        // 0.
        const double px = cx + std::cos(a) * s.TraceRadii[i] * s.ViewScale;
        const double py = cy - std::sin(a) * s.TraceRadii[i] * s.ViewScale;
        return x1 <= px && px <= x2 && y1 <= py && py <= y2;
    };
    selectPoints(s.TraceRadii.size(), inside, s.TracePointSelected, s.TraceRangeFirst, s.TraceRangeLast,
                 s.TraceRangeWrapped);
}

void SetSRadiusPointsInRange(ShapeEditorState &s)
{
    const double cx = centreX(s), cy = centreY(s);
    const auto inside = [&](std::size_t i) {
        const SelectionBox &box = s.SelectShape;
        const double a = pointRadians(s.ShelfRadii, s.ShelfAngles, i);
        // Both the point and the box edges are cast to float, so near an edge a shelf point can be
        // judged differently than a trace point at the same position.
        const auto px = static_cast<float>(cx + std::cos(a) * s.ShelfRadii[i] * s.ViewScale);
        const auto py = static_cast<float>(cy - std::sin(a) * s.ShelfRadii[i] * s.ViewScale);
        return static_cast<float>(box.Left) <= px && px <= static_cast<float>(box.Left + box.Width) &&
               static_cast<float>(box.Top) <= py && py <= static_cast<float>(box.Top + box.Height);
    };
    selectPoints(s.ShelfRadii.size(), inside, s.ShelfPointSelected, s.ShelfRangeFirst, s.ShelfRangeLast,
                 s.ShelfRangeWrapped);
}
