// FRAMES style files imported into a fresh database, one savepoint each: the
// items-per-second figure is files per second.

#include "base/app_globals.h"
#include "db/db_connection.h"
#include "import/frames/frames_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// The number of style files written before timing starts; each iteration expects all of them
// imported, and the item count at the end is iterations times this.
constexpr int kFiles = 1000;

// Labelled lines of `count` rounded values, ten per line and separated by semicolons, following
// two full cosine periods. With count 400, base 2500 and swing 300, value 0 is 2800 and value 100
// is cos(π) away, 2200.
QByteArray values(const char *label, int count, double base, double swing)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        out += (i % 10 == 0 ? (i ? QByteArray("\r\n") : QByteArray()) + label : QByteArray(";"));
        out += QByteArray::number(std::lround(base + swing * std::cos(4 * M_PI * i / count)));
    }
    return out + "\r\n";
}

// A style file as the CDs hold them: identity, settings, a 400-point trace.
QByteArray styleFile(int n)
{
    // Each file gets its own job number, used for both JOB and FUPC: file 7 gives 100007.
    const QByteArray job = QByteArray::number(100000 + n);
    return "JOB=" + job + "\r\nFUPC=" + job + "\r\nFMFR=Acme\r\nFRAM=Style " + job +
           "\r\nEYESIZ=52\r\nBRGSIZ=18\r\nDBL=18\r\nETYP=1\r\nFTYP=2\r\nBEVP=7\r\nFCRV=4.25\r\n"
           "TRCFMT=1;400;E;R;F\r\n" +
           values("R=", 400, 2500, 300) + "DRILLE=B;CR;20;2;1.6;;;;0;F;;\r\n";
}

// The files are written once outside the timed loop; each iteration then restores a fresh database
// with timing paused, so only the imports are timed.
void ImportStyleFiles(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString files = QDir(folder.path()).filePath(QStringLiteral("cd"));
    QDir().mkpath(files);
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        paths << QDir(files).filePath(QStringLiteral("S%1.txt").arg(i));
        QFile out(paths.back());
        // A failure to open or to write any file skips the whole benchmark before anything is
        // imported.
        if (!out.open(QIODevice::WriteOnly) || out.write(styleFile(i)) < 0) {
            state.SkipWithError("cannot write the style files");
            return;
        }
    }
    app::setAppPath(folder.path());
    for (auto _ : state) {
        state.PauseTiming();
        // The database is closed before its file is removed and replaced with a new copy of the
        // template.
        mod_Quarn_DB::CloseDatabase();
        QFile::remove(app::DatabasePath);
        QFile::copy(QStringLiteral(VANTREL_TEMPLATE_DB), app::DatabasePath);
        // The copy is given owner read and write so the imports can write to it.
        QFile::setPermissions(app::DatabasePath, QFile::ReadOwner | QFile::WriteOwner);
        if (!mod_Quarn_DB::OpenDatabase()) {
            state.SkipWithError("cannot open the database");
            return;
        }
        framesimport::FramesImportContext context;
        state.ResumeTiming();
        for (const QString &path : paths)
            framesimport::SaveThisFrameTP(path, QStringLiteral("Acme"), framesimport::Variant::Drilling, context);
        // Any file not imported marks the run with an error.
        if (context.TotalImported != kFiles)
            state.SkipWithError("files were skipped");
    }
    mod_Quarn_DB::CloseDatabase();
    state.SetItemsProcessed(state.iterations() * kFiles);
}
// Three iterations only, each a full import of every file, reported in wall time.
BENCHMARK(ImportStyleFiles)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The application object exists for the whole run of every benchmark.
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
