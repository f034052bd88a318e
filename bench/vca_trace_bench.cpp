// Parse time of a two-eye packet with the side measures, against a plain
// reader of the same packet's radius numbers: the "ratio" counter is the
// parse time over the plain read (thread CPU time, the two interleaved), and
// the rows should grow linearly.
#include "bench_packets.h"
#include "trace/vca_trace.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

using benchpackets::twoEyePacket;

// The baseline: every number of the packet's "R=" lines read with from_chars.
double readRadii(const QByteArray &packet)
{
    double sum = 0;
    const char *p = packet.constData();
    const char *end = p + packet.size();
    while (p < end) {
        const char *lineEnd = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!lineEnd)
            lineEnd = end;
        if (lineEnd - p > 2 && p[0] == 'R' && p[1] == '=') {
            for (const char *q = p + 2; q < lineEnd;) {
                double v = 0;
                const auto res = std::from_chars(q, lineEnd, v);
                sum += v;
                q = res.ptr + 1;
            }
        }
        p = lineEnd + 1;
    }
    return sum;
}

double measures(const clsVCATrace &trace)
{
    double sum = 0;
    for (int side = 0; side < 2; ++side)
        sum += trace.A(side) + trace.B(side) + trace.c(side) + trace.ED(side) + trace.EDA(side);
    return sum;
}

// CPU seconds of this thread: a run preempted by other work on the machine
// does not count the time it waited.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_PlainRadii(benchmark::State &state)
{
    const QByteArray packet = twoEyePacket(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(readRadii(packet));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * packet.size());
}

void BM_ProcessTraceWithMeasures(benchmark::State &state)
{
    const QByteArray packet = twoEyePacket(static_cast<int>(state.range(0)));
    auto parse = [&packet] {
        clsVCATrace trace;
        trace.ProcessTrace(packet);
        benchmark::DoNotOptimize(measures(trace));
    };
    // The plain read runs beside each parse, so both see the same load.
    double parseTime = 0, plainTime = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        parse();
        parseTime += threadSeconds() - t0;
        state.PauseTiming();
        const double t1 = threadSeconds();
        for (int i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(readRadii(packet));
        plainTime += (threadSeconds() - t1) / 4;
        state.ResumeTiming();
    }
    state.counters["ratio"] = parseTime / plainTime;
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * packet.size());
}

} // namespace

BENCHMARK(BM_PlainRadii)->Arg(400)->Arg(1000)->Arg(2400)->Arg(4000)->Complexity(benchmark::oN);
BENCHMARK(BM_ProcessTraceWithMeasures)->Arg(400)->Arg(1000)->Arg(2400)->Arg(4000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
