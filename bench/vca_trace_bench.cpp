// Parse time of a two-eye packet against its point count: it should grow
// linearly (compare the reported complexity and the 400 and 4,000 rows).
#include "trace/vca_trace.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QByteArray records(const QByteArray &label, const std::vector<long> &values)
{
    QByteArray out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i % 10 == 0 ? (i ? "\r\n" : "") + label : QByteArray(";"));
        out += QByteArray::number(static_cast<qlonglong>(values[i]));
    }
    return out + "\r\n";
}

QByteArray twoEyePacket(int points)
{
    std::vector<long> radii, angles, z;
    for (int i = 0; i < points; ++i) {
        const double a = 360.0 * i / points;
        radii.push_back(std::lround(2500 + 300 * std::cos(a * M_PI / 90)));
        angles.push_back(std::lround(a * 100));
        z.push_back(std::lround(-20 * std::sin(a * M_PI / 180)));
    }
    QByteArray packet = "REQ=FIL\r\nDO=B\r\nFMFR=Acme\r\nFRAM=Bench\r\nDBL=18.00\r\nFTYP=1\r\nETYP=1\r\n"
                        "HBOX=56.00;56.00\r\nVBOX=44.00;44.00\r\n";
    const QByteArray n = QByteArray::number(points);
    for (const char *eye : {"R", "L"}) {
        packet += "TRCFMT=1;" + n + ";U;" + eye + ";F\r\n" + records("R=", radii) + records("A=", angles);
        packet += "ZFMT=1;" + n + ";U;" + eye + ";F\r\n" + records("Z=", z) + records("ZA=", angles);
        packet += "_SHLFFMT=1;" + n + ";U;" + eye + ";F\r\n" + records("_S=", radii) + records("_SA=", angles);
    }
    return packet + "\r\n\r\n";
}

void BM_ProcessTrace(benchmark::State &state)
{
    const QByteArray packet = twoEyePacket(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        clsVCATrace trace;
        trace.ProcessTrace(packet);
        benchmark::DoNotOptimize(trace.A(1));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * packet.size());
}

} // namespace

BENCHMARK(BM_ProcessTrace)->Arg(400)->Arg(1000)->Arg(4000)->Arg(10000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
