// Outline work at the largest point count: unit conversion of a packet list,
// measuring both eyes, and the number texts behind them.

#include "base/number_text.h"
#include "trace/trace_measure.h"
#include "trace/value_lists.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kPoints = 2400;

QStringList radiiMm()
{
    QStringList r;
    for (int i = 0; i < kPoints; ++i) {
        const double a = i * 2 * M_PI / kPoints;
        r << numtext::shortest(numtext::roundTo(25 + 5 * std::cos(2 * a), 2));
    }
    return r;
}

void ConvertPacketListToMillimetres(benchmark::State &state)
{
    QStringList hundredths;
    for (const QString &r : radiiMm())
        hundredths << QString::number(numtext::wholeHundredths(numtext::leadingNumber(r)));
    const QString packet = hundredths.join(QLatin1Char(';'));
    for (auto _ : state)
        benchmark::DoNotOptimize(mod_Quarn_NewOMAcode::ConvertValueList(packet, 1, mod_Quarn_NewOMAcode::ListForward));
}
BENCHMARK(ConvertPacketListToMillimetres);

void MeasureBothEyes(benchmark::State &state)
{
    const QStringList radii = radiiMm();
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    for (auto _ : state) {
        mod_Quarn_NewOMAcode::MeasureTrace(0, radii, QStringList(), a, b, c, ed, eda);
        mod_Quarn_NewOMAcode::MeasureTrace(1, radii, QStringList(), a, b, c, ed, eda);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(MeasureBothEyes);

void FormatTwoDecimals(benchmark::State &state)
{
    double v = 0.005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numtext::format(v, QStringLiteral("###0.00")));
        v += 0.37;
    }
}
BENCHMARK(FormatTwoDecimals);

} // namespace
BENCHMARK_MAIN();
