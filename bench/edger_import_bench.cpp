// The edger import of one two-eye packet into the database: parsing, the
// look-up of the stored row, every column and the stored frame file written.
// Each import is rolled back, so every one adds a new row.

#include "bench_packets.h"
#include "bench_program_folder.h"
#include "db/recordset.h"
#include "import/edger/edger_import.h"
#include "platform/settings_store.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EdgerImportOnePacket(benchmark::State &state)
{
    BenchProgramFolder program;
    platform::setSettingsFolder(program.folder.filePath(QStringLiteral("settings")));
    const QByteArray packet = benchpackets::twoEyePacket(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        db::Transaction outer;
        edgerimport::ImportContext context;
        context.CommandLineJobMode = false;
        context.OverwriteTraceCheck = true;
        context.readFile = [&packet](const QString &) { return packet; };
        context.SkippedFiles = nullptr;
        context.NotedFiles = nullptr;
        const auto result = edgerimport::ImportThisQuarnJobFile(QStringLiteral("bench.vca"), QString(), context);
        outer.rollback();
        if (app::ImportedCount != 1) {
            state.SkipWithError("the packet was not imported");
            return;
        }
        app::ImportedCount = app::UpdatedCount = app::SkippedCount = 0;
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_EdgerImportOnePacket)->Arg(400)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

} // namespace
