/*
 * Builds the line lists for the magnified picture's grid and original outlines. DrawGrid calls
 * both original-outline builders, which share drawOriginal; drawOriginal turns radii and angles
 * into picture positions through originalPoints. Each outline keeps an OriginalOutlineSource, and
 * when its inputs are unchanged the outline's list is left as it is. The grid list is rebuilt on
 * every call. Every list is reset to a single hidden element before it is filled, so element 0
 * exists even when nothing is drawn.
 */
#include "editor/view/grid_outline.h"

#include "base/config_helpers.h"
#include "base/number_text.h"

#include <cmath>

namespace
{

double whole(double v) { return double(numtext::roundToInteger(v)); }

struct Point {
    double X = 0.0;
    double Y = 0.0;
};

LayoutLine line(const Point &from, const Point &to, int colour, int width, bool visible)
{
    LayoutLine l;
    l.X1 = from.X;
    l.Y1 = from.Y;
    l.X2 = to.X;
    l.Y2 = to.Y;
    l.Colour = colour;
    l.Width = width;
    l.Visible = visible;
    return l;
}

LayoutLine hiddenElement(int colour)
{
    LayoutLine l;
    l.Colour = colour;
    return l;
}

// The picture positions of an original outline's points.
std::vector<Point> originalPoints(const std::vector<double> &radii, const std::vector<double> &angles,
                                  bool ownAngles, const ShapeEditorState &state, const GridOptions &options)
{
    const double cx = whole(options.PictureWidth / 2.0);
    const double cy = whole(options.PictureHeight / 2.0);
    const std::size_t n = radii.size();
    std::vector<Point> points(n);
    for (std::size_t a = 0; a < n; ++a) {
        // With its own angles, each point uses angles[a]; otherwise the n points are spread
        // evenly. With 4 points, point 1 is at 90 degrees and lands at (cx, cy - r × ViewScale),
        // above the centre because picture Y grows downward.
        const double degrees = ownAngles ? angles[a] : 360.0 / double(n) * double(a);
        const double radians = numtext::roundTo(degrees * mod_Quarn_Config::RadiansPerDegree(), 12);
        points[a].X = whole(cx + radii[a] * std::cos(radians) * state.ViewScale);
        points[a].Y = whole(cy - radii[a] * std::sin(radians) * state.ViewScale);
    }
    return points;
}

void drawOriginal(const std::vector<double> &radii, const std::vector<double> &angles, bool ownAngles,
                  bool gaps, int colour, const ShapeEditorState &state, const GridOptions &options,
                  std::vector<LayoutLine> &lines, OriginalOutlineSource &madeFrom)
{
    // The original outline changes only with the zoom and the picture's size: the lines stand when those did not.
    const bool same = madeFrom.Made && madeFrom.Radii == radii && madeFrom.Angles == angles &&
                      madeFrom.OwnAngles == ownAngles && madeFrom.ViewScale == state.ViewScale &&
                      madeFrom.PictureWidth == options.PictureWidth &&
                      madeFrom.PictureHeight == options.PictureHeight && madeFrom.Hidden == options.HideOriginal;
    if (same)
        return;
    // The source is recorded before the early returns below, so a hidden or too-short outline is
    // also remembered and is not rebuilt on the next unchanged call.
    madeFrom = {radii, angles, ownAngles, state.ViewScale, options.PictureWidth, options.PictureHeight,
                options.HideOriginal, true};
    long z = 0;
    lines.assign(1, hiddenElement(colour));
    if (options.HideOriginal || radii.size() < 2)
        return;
    const std::vector<Point> points = originalPoints(radii, angles, ownAngles, state, options);
    const Point centre{whole(options.PictureWidth / 2.0), whole(options.PictureHeight / 2.0)};
    // A gap segment is placed on the centre, hidden, and takes no Z; each drawn segment takes the
    // next Z in the order it is built.
    const auto segment = [&](std::size_t from, std::size_t to) {
        if (gaps && (radii[from] <= 0 || radii[to] <= 0))
            return line(centre, centre, colour, 1, false);
        LayoutLine l = line(points[from], points[to], colour, 1, true);
        l.Z = ++z;
        return l;
    };
    for (std::size_t a = 1; a < points.size(); ++a)
        lines.push_back(segment(a - 1, a));
    // The closing segment, from the last point to the first, overwrites the hidden element 0 and
    // is built last, so it gets the highest Z. With 3 drawn points the list is last→first (Z 3),
    // 0→1 (Z 1), 1→2 (Z 2).
    lines[0] = segment(points.size() - 1, 0);
}

} // namespace

// Each list starts as one hidden element in its own colour, so element 0 exists before any Draw
// call has run.
GridLayout::GridLayout()
    : GridLine(1, hiddenElement(GridColour)), TLineOriginal(1, hiddenElement(OriginalTraceColour)),
      SLineOriginal(1, hiddenElement(OriginalShelfColour))
{
}

bool IsOriginalTraceUnevenlySpaced(const ShapeEditorState &state)
{
    // An empty list counts as 1, so the result is true when both lists have the same length or
    // both are empty; drawOriginal then uses the stored angles instead of even spacing.
    const std::size_t r = state.OriginalTraceRadii.empty() ? 1 : state.OriginalTraceRadii.size();
    const std::size_t a = state.OriginalTraceAngles.empty() ? 1 : state.OriginalTraceAngles.size();
    return r == a;
}

bool IsOriginalShelfUnevenlySpaced(const ShapeEditorState &state)
{
    const std::size_t r = state.OriginalShelfRadii.empty() ? 1 : state.OriginalShelfRadii.size();
    const std::size_t a = state.OriginalShelfAngles.empty() ? 1 : state.OriginalShelfAngles.size();
    return r == a;
}

void DrawOriginalTrace(const ShapeEditorState &state, const GridOptions &options, GridLayout &layout)
{
    drawOriginal(state.OriginalTraceRadii, state.OriginalTraceAngles, IsOriginalTraceUnevenlySpaced(state), false,
                 OriginalTraceColour, state, options, layout.TLineOriginal, layout.TLineOriginalSource);
}

void DrawOriginalShelf(const ShapeEditorState &state, const GridOptions &options, GridLayout &layout)
{
    drawOriginal(state.OriginalShelfRadii, state.OriginalShelfAngles, IsOriginalShelfUnevenlySpaced(state), true,
                 OriginalShelfColour, state, options, layout.SLineOriginal, layout.SLineOriginalSource);
}

void DrawGrid(const ShapeEditorState &state, const GridOptions &options, GridLayout &layout)
{
    DrawOriginalTrace(state, options, layout);
    DrawOriginalShelf(state, options, layout);
    const double cx = whole(options.PictureWidth / 2.0);
    const double cy = whole(options.PictureHeight / 2.0);
    const double w = whole(options.PictureWidth);
    const double h = whole(options.PictureHeight);
    layout.GridLine.assign(1, hiddenElement(GridColour));
    // A zoom that is zero, negative or NaN fails this test, which also keeps the divisions below
    // from dividing by zero.
    if (options.AtLifeSize || !(state.ViewScale > 0))
        return;
    auto &grid = layout.GridLine;
    grid[0] = line({cx, 0}, {cx, h}, GridColour, 2, true);
    // The number of lines on each side comes from the half-width. A picture 400 units wide at
    // ViewScale 10 gives cx 200 and n 20: lines at 210 up to 400, then 190 down to 0.
    const long long n = numtext::roundToInteger(w / 2.0 / state.ViewScale);
    for (int side : {1, -1})
        for (long long i = 1; i <= n; ++i) {
            const double x = whole(cx + side * double(i) * state.ViewScale);
            grid.push_back(line({x, 0}, {x, h}, GridColour, 1, true));
        }
    grid.push_back(line({0, cy}, {w, cy}, GridColour, 2, true));
    const long long m = numtext::roundToInteger(h / 2.0 / state.ViewScale);
    for (int side : {1, -1})
        for (long long i = 1; i <= m; ++i) {
            const double y = whole(cy + side * double(i) * state.ViewScale);
            grid.push_back(line({0, y}, {w, y}, GridColour, 1, true));
        }
}
