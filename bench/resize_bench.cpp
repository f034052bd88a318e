// Resizing an evenly spaced outline at the largest point count: every ray is
// tested against the edges in index order until the first crossing.

#include "editor/core/shape_editor_state.h"
#include "editor/ops/resize.h"
#include "support/fake_shape_editor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

void ResizeEvenlySpacedOutline(benchmark::State &bench)
{
    const int points = static_cast<int>(bench.range(0));
    ShapeEditorState state;
    std::vector<double> radii(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i)
        radii[static_cast<std::size_t>(i)] = 25 + 5 * std::cos(2 * i * 2 * M_PI / points);
    state.ShapeA = 60;
    testsupport::RecordingEditorHost host;
    for (auto _ : bench) {
        bench.PauseTiming();
        state.TraceRadii = radii;
        state.UndoStack = EmptyUndoList();
        host.log.clear();
        bench.ResumeTiming();
        benchmark::DoNotOptimize(ApplySizeChange(state, host, SizeA, QStringLiteral("61.5")));
    }
}
BENCHMARK(ResizeEvenlySpacedOutline)->Arg(400)->Arg(2400)->Unit(benchmark::kMillisecond);

} // namespace
