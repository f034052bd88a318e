// A per-point update of the magnified view's handles with the repaint of what
// moved: its cost should not grow with the number of points.
#include "base/app_globals.h"
#include "editor/view/editor_painting.h"
#include "editor/view/handle_layout.h"
#include "support/fake_shape_editor.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace
{

void BM_MovePointAndRepaint(benchmark::State &bench)
{
    app::resetToDefaults();
    const auto points = static_cast<std::size_t>(bench.range(0));
    // Third argument 1: zoomed in with the point count, so the handles stand
    // as far apart on the screen as 400 points do at 100 pixels per mm.
    const double zoom = bench.range(2) != 0 ? double(points) / 400 : 1.0;
    ShapeEditorState s;
    s.ViewScale = 100 * zoom;
    s.MagnifiedWidth = s.MagnifiedHeight = int(60 * s.ViewScale);
    s.LifeSizeScale = 4;
    s.TraceRadii = std::vector<double>(points, 25);
    s.ShelfRadii = std::vector<double>(points, 23);
    testsupport::RecordingEditorHost host;
    HandleLayout layout;
    HandleOptions options;
    options.HideRadiusLines = bench.range(1) != 0;
    DrawTraceHandles(s, host, layout, options);
    DrawShelfHandles(s, layout, options);
    MagnifiedLayers layers;
    const GridLayout grid;
    QImage screen(1200, 900, QImage::Format_ARGB32_Premultiplied);
    MagnifiedRepaint repaint;
    repaint.Take(layout, layers.Segment, s.SelectShape, app::HBias, app::VBias);
    const int point = int(points / 8);
    int step = 0;
    for (auto _ : bench) {
        s.TraceRadii[std::size_t(point)] = 25 + (++step % 2) * 0.2 / zoom; // 20 pixels
        DrawThisTraceHandle(s, host, layout, options, point, true);
        const QRegion dirty = *repaint.Take(layout, layers.Segment, s.SelectShape, app::HBias, app::VBias);
        // The window paints the dirty region; here it lands in a screen-sized image.
        QPainter p(&screen);
        p.translate(-dirty.boundingRect().topLeft() + QPoint(10, 10));
        PaintMagnified(p, dirty, app::HBias, app::VBias, 0, layers, grid, layout);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
// Second argument 1: radius lines hidden. At one zoom 2400 points stand six
// times closer than 400, so a repaint of the same few pixels meets more of
// their elements; zoomed to the same spacing the cost is the same.
BENCHMARK(BM_MovePointAndRepaint)
    ->Args({400, 0, 0})
    ->Args({2400, 0, 0})
    ->Args({400, 1, 0})
    ->Args({2400, 1, 0})
    ->Args({2400, 0, 1})
    ->Args({2400, 1, 1});

// A whole screen of the magnified view around the lens centre, where every
// radius line meets: what a scroll or a zoom repaints.
void BM_RepaintScreenAroundCentre(benchmark::State &bench)
{
    app::resetToDefaults();
    const auto points = static_cast<std::size_t>(bench.range(0));
    ShapeEditorState s;
    s.ViewScale = 20;
    s.MagnifiedWidth = s.MagnifiedHeight = 3000;
    s.LifeSizeScale = 4;
    s.TraceRadii = std::vector<double>(points, 25);
    s.ShelfRadii = std::vector<double>(points, 23);
    testsupport::RecordingEditorHost host;
    HandleLayout layout;
    const HandleOptions options;
    DrawTraceHandles(s, host, layout, options);
    DrawShelfHandles(s, layout, options);
    const MagnifiedLayers layers;
    const GridLayout grid;
    QImage screen(1200, 900, QImage::Format_ARGB32_Premultiplied);
    const QRect view(1500 - 600, 1500 - 450, 1200, 900);
    for (auto _ : bench) {
        QPainter p(&screen);
        p.translate(-view.topLeft());
        PaintMagnified(p, view, app::HBias, app::VBias, 0, layers, grid, layout);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_RepaintScreenAroundCentre)->Arg(400)->Arg(2400)->Unit(benchmark::kMillisecond);

} // namespace
