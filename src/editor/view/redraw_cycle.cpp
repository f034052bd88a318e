/*
 * Runs the shape editor's full redraw, computes the magnified picture's scroll values, and redraws
 * the handles of a selection while it is dragged. RefreshShape calls the RedrawSteps in a fixed
 * order and swallows an exception from any one step, so the rest still run. On the first redraw
 * with the magnified tab showing, it also places the selection box beside trace point 1. The
 * scroll functions round to whole units clamped to the short range. The range redraws follow
 * either the selection flags or the last selection pass's range, and rejoin the lines between
 * handles.
 */
#include "editor/view/redraw_cycle.h"

#include "base/number_text.h"
#include "editor/view/trace_measures.h"

#include <algorithm>
#include <climits>

namespace
{

// Runs one step and discards any exception it throws, so a failing step never ends the redraw
// cycle.
template <typename Step>
void guarded(Step &&step)
{
    try {
        step();
    } catch (...) {
    }
}

int toShort(double v)
{
    // The value is rounded, then clamped to -32768..32767; for example, 40000.4 becomes 32767.
    const long long whole = numtext::roundToInteger(v);
    return int(std::clamp<long long>(whole, SHRT_MIN, SHRT_MAX));
}

int clampOffset(double want, int min, int max)
{
    const long long v = numtext::roundToInteger(want);
    // When max is below min, the upper bound is raised to min, so std::clamp always receives a
    // valid range.
    return int(std::clamp<long long>(v, min, std::max(max, min)));
}

void lineBetweenCentres(LayoutLine &line, const HandleShape &from, const HandleShape &to)
{
    line.X1 = from.Left + from.Width / 2.0;
    line.Y1 = from.Top + from.Height / 2.0;
    line.X2 = to.Left + to.Width / 2.0;
    line.Y2 = to.Top + to.Height / 2.0;
}

// The drag redraw of one outline.
template <typename DrawOne>
void redrawRange(std::size_t count, const std::vector<bool> &selected, std::vector<HandleShape> &handles,
                 std::vector<LayoutLine> &lines, int grabbed, DrawOne drawOne)
{
    if (count == 0)
        return;
    const std::size_t upper = count - 1;
    // Only selected indices up to the outline's last point are redrawn. After each one, the line
    // into it from its predecessor is recomputed from the two handles' centres.
    for (std::size_t i = 0; i <= upper && i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        // A selected next point joins the line between them when it is drawn.
        drawOne(int(i), true, !(i < upper && i + 1 < selected.size() && selected[i + 1]));
        if (i > 0 && i < lines.size() && i < handles.size())
            lineBetweenCentres(lines[i], handles[i - 1], handles[i]);
    }
    if (!lines.empty() && upper < handles.size())
        lineBetweenCentres(lines[0], handles[upper], handles[0]);
    // The grabbed point is drawn last with suppress false; a negative index means nothing is
    // grabbed.
    if (grabbed >= 0)
        drawOne(grabbed, false, true);
}

// The selected range of the last selection pass, across the end when it wraps.
template <typename Each>
void forRange(int first, int last, bool wrapped, std::size_t count, Each each)
{
    if (first < 0 || last < 0)
        return;
    // A wrapped range with first > last runs first..count-1 and then 0..last; for example, first
    // 8, last 1 and count 10 visit 8, 9, 0, 1. An unwrapped range with first > last visits
    // nothing.
    if (wrapped && first > last) {
        for (int i = first; i < int(count); ++i)
            each(i);
        first = 0;
    }
    for (int i = first; i <= last; ++i)
        each(i);
}

} // namespace

void RefreshShape(ShapeEditorState &state, RedrawSteps &steps)
{
    guarded([&] { steps.ShowSelectedBevelFeature(false); });
    guarded([&] { steps.DrawTraceInBackGround(); });
    guarded([&] { steps.DrawShelfInBackGround(); });
    guarded([&] { steps.DrawDrillFeatures(); });
    guarded([&] { steps.DrawGrid(); });
    guarded([&] { steps.CopyOverview(); });
    bool magnified = false;
    guarded([&] { magnified = steps.MagnifiedTabShowing(); });
    // Handles, the first-redraw seeding and the selection flags are handled only while the
    // magnified tab shows.
    if (magnified) {
        guarded([&] { steps.DrawTraceHandles(); });
        guarded([&] { steps.DrawShelfHandles(); });
        // The flag is cleared before the seeding steps, so the seeding runs once even if one of
        // those steps throws.
        if (state.FirstRedrawPending) {
            state.FirstRedrawPending = false;
            guarded([&] {
                // The box becomes 1x1. When trace point 1's handle exists, the box sits 10 units
                // to its right at the same top; otherwise it keeps its place.
                state.SelectShape.Width = 1;
                state.SelectShape.Height = 1;
                const HandleLayout *layout = steps.Handles();
                if (layout && layout->Pointshape.size() > 1 && state.TraceRadii.size() > 1) {
                    state.SelectShape.Left = layout->Pointshape[1].Left + 10;
                    state.SelectShape.Top = layout->Pointshape[1].Top;
                }
            });
            // The overview rectangle is then fitted to the seeded box, and after that the view is
            // centred.
            guarded([&] { steps.SyncOverviewToMagnified(); });
            guarded([&] { steps.CentreOnLens(); });
        }
        guarded([&] { steps.SetRadiusPointsInRange(); });
        guarded([&] { steps.SetSRadiusPointsInRange(); });
    }
    guarded([&] { steps.ShowOverlayImage(); });
    guarded([&] { steps.UpdateEditorCaption(); });
    guarded([&] { steps.ShowTraceShelfResolutions(); });
}

ScrollMaxima ComputeScrollBarMax(const ScrollGeometry &g)
{
    // Scrolling may go on until half the frame is still over the picture; for example, picture
    // 2000 with frame 800 gives 1600. The result is never below 0.
    return {std::max(toShort(g.PictureWidth - g.FrameWidth / 2.0), 0),
            std::max(toShort(g.PictureHeight - g.FrameHeight / 2.0), 0)};
}

ScrollMaxima ComputeScrollBarMin(const ScrollGeometry &g)
{
    // Scrolling may start half a frame before the picture's left or top edge: a frame of 800 gives
    // -400, and the result is never above 0.
    return {std::min(toShort(-g.FrameWidth / 2.0), 0), std::min(toShort(-g.FrameHeight / 2.0), 0)};
}

ScrollValues CentreOnLens(const ScrollGeometry &g)
{
    // Worked example: picture 2000 with frame 800 centres at 600.
    return {toShort((g.PictureWidth - g.FrameWidth) / 2.0), toShort((g.PictureHeight - g.FrameHeight) / 2.0)};
}

ScrollValues RepositionWindow(const SelectionBox &box, const ScrollGeometry &g, bool toolPanelVisible)
{
    // With the tool panel showing, the box centre aims a third of the frame in rather than at the
    // middle. For box Left 900, Width 100 and frame 800 this gives 950-400 = 550 without the panel
    // and about 683 with it, each then clamped to the scroll range.
    const double d = toolPanelVisible ? 3.0 : 2.0;
    const ScrollMaxima min = ComputeScrollBarMin(g);
    const ScrollMaxima max = ComputeScrollBarMax(g);
    return {clampOffset(box.Width / 2.0 + box.Left - g.FrameWidth / d, min.Horizontal, max.Horizontal),
            clampOffset(box.Height / 2.0 + box.Top - g.FrameHeight / d, min.Vertical, max.Vertical)};
}

void RedrawTracePointsInRange(const ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                              const HandleOptions &options)
{
    redrawRange(state.TraceRadii.size(), state.TracePointSelected, layout.Pointshape, layout.TLine,
                state.GrabbedTracePoint, [&](int i, bool suppress, bool joinNext) {
                    DrawThisTraceHandle(state, host, layout, options, i, suppress, joinNext);
                });
}

void RedrawShelfPointsInRange(const ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                              const HandleOptions &options)
{
    redrawRange(state.ShelfRadii.size(), state.ShelfPointSelected, layout.sPointshape, layout.SLine,
                state.GrabbedShelfPoint, [&](int i, bool suppress, bool joinNext) {
                    DrawThisShelfHandle(state, host, layout, options, i, suppress, joinNext);
                });
}

void ReDrawPointsInRange(ShapeEditorState &state, ShapeEditorHost &host, HandleLayout &layout,
                         const HandleOptions &options)
{
    DrawTraceInBackGround(state, host);
    DrawShelfInBackGround(state, host);
    // With more than one selection flag, only the range recorded by the last selection pass is
    // redrawn, with suppress false; otherwise every trace handle is drawn.
    if (state.TracePointSelected.size() > 1) {
        forRange(state.TraceRangeFirst, state.TraceRangeLast, state.TraceRangeWrapped, state.TraceRadii.size(),
                 [&](int i) { DrawThisTraceHandle(state, host, layout, options, i, false); });
    } else {
        DrawTraceHandles(state, host, layout, options);
    }
    if (state.ShelfPointSelected.size() > 1) {
        forRange(state.ShelfRangeFirst, state.ShelfRangeLast, state.ShelfRangeWrapped, state.ShelfRadii.size(),
                 [&](int i) { DrawThisShelfHandle(state, host, layout, options, i, false); });
    } else {
        DrawShelfHandles(state, layout, options);
    }
}
