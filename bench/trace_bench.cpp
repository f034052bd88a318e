// Outline work at the largest point count: unit conversion of a packet list,
// measuring both eyes, and the number texts behind them.

#include "base/number_text.h"
#include "trace/trace_measure.h"
#include "trace/value_lists.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// The point count every list here is built at; outlineValues gives three values per point, so
// 7,200 values in all.
constexpr int kPoints = 2400;

// An oval of radii in millimetres, 25 + 5·cos 2a, with two bulges: point 0 is 30 and point 600 (a
// quarter turn) is 20. Each is rounded to 2 places and kept as its shortest text.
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
    // The packet is built once, outside the timed loop, from the radii turned into whole
    // hundredths and joined by semicolons.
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
    // The same five holders go to both calls, side 0 then side 1; only a is guarded from being
    // optimised away.
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    for (auto _ : state) {
        mod_Quarn_NewOMAcode::MeasureTrace(0, radii, QStringList(), a, b, c, ed, eda);
        mod_Quarn_NewOMAcode::MeasureTrace(1, radii, QStringList(), a, b, c, ed, eda);
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(MeasureBothEyes);

// A realistic mix of outline values: radii in hundredths of a millimetre,
// angles of evenly spaced points and computed coordinates.
std::vector<double> outlineValues()
{
    std::vector<double> v;
    for (int i = 0; i < kPoints; ++i) {
        const double a = i * 360.0 / kPoints;
        const double r = numtext::roundTo(25 + 5 * std::cos(2 * a * M_PI / 180), 2);
        v.push_back(r);
        v.push_back(a);
        v.push_back(r * std::cos(a * M_PI / 180));
    }
    return v;
}

void RoundTo(benchmark::State &state)
{
    const std::vector<double> values = outlineValues();
    // Walks the values in a ring and picks the places by the index's parity. Since 7,200 is even,
    // position 0 (a radius) always gets 12 places, position 1 (an angle) gets 2 and position 3
    // (the next radius) gets 2, so each kind of value sees both place counts.
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numtext::roundTo(values[i], i % 2 ? 2 : 12));
        i = i + 1 < values.size() ? i + 1 : 0;
    }
}
BENCHMARK(RoundTo);

// The mix as the outline routines hand it to the texts: rounded to 12 places.
std::vector<double> roundedOutlineValues()
{
    std::vector<double> values = outlineValues();
    for (double &v : values)
        v = numtext::roundTo(v, 12);
    return values;
}

void Shortest(benchmark::State &state)
{
    const std::vector<double> values = roundedOutlineValues();
    std::size_t i = 0;
    // The string is cleared rather than made anew, so its capacity stays and the loop times the
    // appending.
    std::string out;
    for (auto _ : state) {
        out.clear();
        numtext::appendShortest(out, values[i]);
        benchmark::DoNotOptimize(out.data());
        i = i + 1 < values.size() ? i + 1 : 0;
    }
}
BENCHMARK(Shortest);

void ShortestAsQString(benchmark::State &state)
{
    const std::vector<double> values = roundedOutlineValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numtext::shortest(values[i]));
        i = i + 1 < values.size() ? i + 1 : 0;
    }
}
BENCHMARK(ShortestAsQString);

void MirrorTraceText(benchmark::State &state)
{
    QStringList radii, angles;
    for (int i = 0; i < kPoints; ++i) {
        // Radii as whole-number texts from 2500 to 2799, stepping by 7 modulo 300. Angles step by
        // 360/2400 = 0.15 degrees.
        radii << QString::number(2500 + (i * 7) % 300);
        angles << numtext::shortest(numtext::roundTo(i * 360.0 / kPoints, 2));
    }
    const QString r = radii.join(QLatin1Char(';')), a = angles.join(QLatin1Char(';'));
    for (auto _ : state) {
        // Fresh copies on each pass, so every call starts from the same texts.
        QString rr = r, aa = a;
        mod_Quarn_NewOMAcode::MirrorTraceText(rr, aa);
        benchmark::DoNotOptimize(aa);
    }
}
BENCHMARK(MirrorTraceText);

void FormatTwoDecimals(benchmark::State &state)
{
    // Starts on 0.005, a halfway case at two places, then steps by 0.37 so the digits keep
    // changing.
    double v = 0.005;
    for (auto _ : state) {
        benchmark::DoNotOptimize(numtext::format(v, QStringLiteral("###0.00")));
        v += 0.37;
    }
}
BENCHMARK(FormatTwoDecimals);

} // namespace
// This bench has its own plain main, with no GUI application around it.
BENCHMARK_MAIN();
