// Reading a lens outline from a picture on 400 rays: a hexagon and a circle
// 50 mm across, photographed clean and blurred with noise, at 300 and 600 dpi.

#include "capture/image_import.h"
#include "support/lens_photos.h"

#include <benchmark/benchmark.h>

namespace {

void ReadPictureOutline(benchmark::State &state)
{
    const bool hexagon = state.range(0) != 0;
    const double dpi = double(state.range(1));
    const bool noisy = state.range(2) != 0;
    const std::vector<QPointF> shape =
        hexagon ? testsupport::regularPolygon(50, 6) : testsupport::ellipse(50, 50);
    const QImage picture = testsupport::photograph(shape, dpi, noisy);
    for (auto _ : state) {
        const capture::PictureOutline found = capture::outlineFromPicture(picture, dpi, 400);
        if (!found.error.isEmpty())
            state.SkipWithError("the outline was not found");
        benchmark::DoNotOptimize(found.radii.data());
    }
}
BENCHMARK(ReadPictureOutline)
    ->ArgNames({"hexagon", "dpi", "noisy"})
    ->ArgsProduct({{0, 1}, {300, 600}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace
