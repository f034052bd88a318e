// A large frame database (100,000 frames by default, VANTREL_BENCH_FRAMES to
// change) built once in a temporary folder: open, the first list, a search on
// each search field, the whole list ordered by each field, the type check, a
// no-change upgrade and the left-eye conversion of 10,000 frames, each next to
// the same SQL through the bare SQLite API ("bare/..."). The counter peak_mb
// is the process's peak resident memory after the step; a list step's
// "ratio" is its thread time over the bare query's, measured side by side.

#include "base/app_globals.h"
#include "db/clean_database.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "db/upgrade_database.h"
#include "inventory/frame_list.h"
#include "trace/value_lists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <sys/resource.h>

namespace
{

// The variable is read with atoi, and anything below 1000 is raised to 1000: "500" gives 1000, and
// a non-numeric text gives 0 and so 1000.
int frameCount()
{
    const char *text = std::getenv("VANTREL_BENCH_FRAMES");
    return text ? std::max(1000, std::atoi(text)) : 100000;
}

double peakMegabytes()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is taken as kilobytes, as Linux reports it, so dividing by 1024 gives megabytes.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Semicolon-separated values in base ± spread with two decimals, drawn from the caller's
// generator. The reserve allows about seven bytes per value, 2800 for 400 points.
QByteArray listOf(std::mt19937 &random, int points, double base, double spread)
{
    std::uniform_real_distribution<double> noise(-spread, spread);
    QByteArray out;
    out.reserve(points * 7);
    for (int i = 0; i < points; ++i) {
        if (i)
            out += ';';
        out += QByteArray::number(base + noise(random), 'f', 2);
    }
    return out;
}

// Fills a copy of the template with `frames` frames: realistic texts,
// 400-point outlines of both eyes, drill rows for one frame in ten.
void fill(const QString &path, int frames)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // Every insert runs inside one transaction with synchronous writes off; the commit comes only
    // after the last frame.
    sqlite3_exec(db, "PRAGMA synchronous = OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *frame = nullptr;
    // The placeholders are bound in order: 1 to 6 are texts, 7 to 10 doubles, 11 and 12 the eye
    // type codes, 13 to 18 the point lists and 19 the note.
    sqlite3_prepare_v2(db,
                       "insert into FrameInventory (UPC, Manufacturer, [Style Name], EyeSize, Bridge, Type, DBL, "
                       "[R-A], [R-B], [R-ED], [R-ETYPE], [L-ETYPE], [R-TraceData], [L-TraceData], "
                       "[R-TraceUnevenAngles], [R-ZData], [L-ZData], [R-ShelfData], Notes) "
                       "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &frame, nullptr);
    sqlite3_stmt *drill = nullptr;
    sqlite3_prepare_v2(db, "insert into VCADrillData (FrameID, Side, [Hole X], [Hole Y], [Hole Diam]) values (?,?,?,?,?)",
                       -1, &drill, nullptr);
    static const char *const makers[] = {"Ray-Ban", "Oakley", "Silhouette", "Lindberg", "Marchon", "Safilo",
                                         "Luxottica", "Charmant", "Marcolin", "Kering", "Zeiss", "Rodenstock"};
    static const char *const types[] = {"Plastic", "Metal", "Rimless", "Groove", "Custom"};
    static const char *const words[] = {"Aviator", "Wayfarer", "Clubmaster", "Round", "Cat Eye", "Browline",
                                        "Rectangle", "Oval", "Square", "Panto", "Butterfly", "Geometric"};
    // A fixed seed gives the same rows on every build. Both files are filled from seed 7, so
    // Small.mdb holds the same first 10,000 frames as Frames.mdb.
    std::mt19937 random(7);
    // One angle list shared by all frames: 0.00 to 359.10 in steps of 0.9.
    const QByteArray angles = [] {
        QByteArray a;
        for (int i = 0; i < 400; ++i)
            a += (i ? ";" : "") + QByteArray::number(i * 0.9, 'f', 2);
        return a;
    }();
    for (int i = 1; i <= frames; ++i) {
        // The type draws 0 to 4; it picks the type text and, plus one, the eye type codes 1 to 5
        // at the code step below.
        const int type = static_cast<int>(random() % 5);
        // Always twelve digits: 100000000000 plus at most 899999999998 is 999999999998.
        const QByteArray upc = QByteArray::number(100000000000LL + static_cast<qlonglong>(random() % 899999999999LL));
        // The style number is 1000 plus the frame number mod 9000, so style names repeat every
        // 9000 frames.
        const QByteArray style = QByteArray(words[random() % 12]) + ' ' + QByteArray::number(1000 + i % 9000);
        const QByteArray eye = QByteArray::number(44 + static_cast<int>(random() % 16));
        const QByteArray bridge = QByteArray::number(14 + static_cast<int>(random() % 9));
        const QByteArray right = listOf(random, 400, 25.0, 3.0);
        const QByteArray left = listOf(random, 400, 25.0, 3.0);
        const QByteArray z = listOf(random, 400, 2.0, 0.5);
        const QByteArray shelf = listOf(random, 400, 1.0, 0.2);
        // The maker is drawn here, after the four lists. Changing the order of the draws changes
        // every later value of the whole file.
        const QByteArray texts[] = {upc,   makers[random() % 12], style, eye,  bridge, types[type]};
        for (int k = 0; k < 6; ++k)
            sqlite3_bind_text(frame, k + 1, texts[k].constData(), static_cast<int>(texts[k].size()), SQLITE_TRANSIENT);
        // DBL lands in 14.0 to 21.9, R-A in 48.0 to 57.9, R-B in 30.0 to 39.9 and R-ED in 52.0 to
        // 61.9.
        sqlite3_bind_double(frame, 7, 14.0 + static_cast<double>(random() % 80) / 10.0);
        sqlite3_bind_double(frame, 8, 48.0 + static_cast<double>(random() % 100) / 10.0);
        sqlite3_bind_double(frame, 9, 30.0 + static_cast<double>(random() % 100) / 10.0);
        sqlite3_bind_double(frame, 10, 52.0 + static_cast<double>(random() % 100) / 10.0);
        const QByteArray code = QByteArray::number(type + 1);
        sqlite3_bind_text(frame, 11, code.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(frame, 12, code.constData(), -1, SQLITE_TRANSIENT);
        // The same z list is bound to both R-ZData and L-ZData.
        const QByteArray *lists[] = {&right, &left, &angles, &z, &z, &shelf};
        for (int k = 0; k < 6; ++k)
            sqlite3_bind_text(frame, 13 + k, lists[k]->constData(), static_cast<int>(lists[k]->size()),
                              SQLITE_TRANSIENT);
        sqlite3_bind_text(frame, 19, "Imported from the frame library", -1, SQLITE_STATIC);
        sqlite3_step(frame);
        // Reset keeps the old bindings, but every parameter is bound again for the next frame.
        sqlite3_reset(frame);
        // Every tenth frame gets two drill rows, R and L. FrameID is the loop counter, which
        // equals the frame's ID when IDs are given out from 1 in insert order.
        if (i % 10 == 0) {
            for (const char *side : {"R", "L"}) {
                sqlite3_bind_int(drill, 1, i);
                sqlite3_bind_text(drill, 2, side, -1, SQLITE_STATIC);
                sqlite3_bind_double(drill, 3, -20.5);
                sqlite3_bind_double(drill, 4, 3.25);
                sqlite3_bind_double(drill, 5, 2.2);
                sqlite3_step(drill);
                sqlite3_reset(drill);
            }
        }
    }
    sqlite3_finalize(frame);
    sqlite3_finalize(drill);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The program folder with Master.bdm, Frames.mdb (`frames` frames) and
// Small.mdb (10,000 frames, for the conversion).
struct Inventory {
    // The folder and everything in it are removed when the object is destroyed; for the static
    // instance that happens at program exit.
    QTemporaryDir folder;
    QString frames;
    QString small;
    QString templ;
    Inventory()
    {
        templ = folder.filePath(QStringLiteral("Master.bdm"));
        frames = folder.filePath(QStringLiteral("Frames.mdb"));
        small = folder.filePath(QStringLiteral("Small.mdb"));
        // Master.bdm is made first, and both data files are copied from it before either is
        // filled.
        QFile::copy(QStringLiteral(VANTREL_TEMPLATE_DB), templ);
        QFile::copy(templ, frames);
        QFile::copy(templ, small);
        QFile::setPermissions(frames, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(small, QFile::ReadOwner | QFile::WriteOwner);
        // Frames.mdb takes the configured count; Small.mdb always holds 10,000 frames.
        fill(frames, frameCount());
        fill(small, 10000);
        // The app path is set only after the files exist.
        app::setAppPath(folder.path());
    }
};

// The inventory is built on the first call. Benchmarks call this before their loop so the build
// stays out of timing, except BM_BareOpen, which calls it inside its loop.
Inventory &inventory()
{
    static Inventory i;
    return i;
}

sqlite3 *bareOpen(const QString &path)
{
    sqlite3 *db = nullptr;
    // Opened read-write without the create flag, so a missing file fails instead of making an
    // empty database.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}

// Runs a query to its end with its bound values, reading every column.
void bareQuery(sqlite3 *db, const QString &sql, const QVariantList &values)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr);
    for (int i = 0; i < values.size(); ++i) {
        // Strings are bound as text and every other value as a 64-bit integer, so a double such as
        // 52.5 would bind as 52.
        if (values[i].typeId() == QMetaType::QString) {
            const QByteArray text = values[i].toString().toUtf8();
            sqlite3_bind_text(statement, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(statement, i + 1, values[i].toLongLong());
        }
    }
    // Asking each column for text makes SQLite produce every value as text, as a reader of every
    // cell would.
    while (sqlite3_step(statement) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(statement); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
    sqlite3_finalize(statement);
}

// The inventory is built before the app path points into it; an open connection is kept, so later
// benchmarks reuse it.
void openProgramDatabase()
{
    inventory();
    app::setAppPath(inventory().folder.path());
    if (!mod_Quarn_DB::DbConnection().isOpen())
        mod_Quarn_DB::OpenDatabase();
}

void BM_Open(benchmark::State &state)
{
    inventory();
    for (auto _ : state) {
        // Each iteration pays a full open and close of Frames.mdb.
        mod_Quarn_DB::OpenDatabase();
        mod_Quarn_DB::CloseDatabase();
    }
    state.counters["peak_mb"] = peakMegabytes();
}

void BM_BareOpen(benchmark::State &state)
{
    for (auto _ : state) {
        sqlite3 *db = bareOpen(inventory().frames);
        // The bare open also reads the CompanyInfo table before closing.
        bareQuery(db, QStringLiteral("select * from CompanyInfo"), {});
        sqlite3_close(db);
    }
}

// Each case has a field, a search text (empty for the whole list) and a sort direction.
struct ListCase {
    const char *field;
    const char *text;
    const char *direction;
};

// The benchmark argument is an index into this table, and entry 0 is the list that opens first.
const ListCase ListCases[] = {
    {"ID", "", "ASC"},                // the first list
    {"ID", "5000", "ASC"},            {"UPC", "1234", "ASC"},   {"Manufacturer", "Sil", "ASC"},
    {"Style Name", "Round 4", "ASC"}, {"EyeSize", "52", "ASC"}, {"DBL", "18", "ASC"},
    {"Type", "Met", "ASC"},           {"UPC", "", "DESC"},      {"Manufacturer", "", "ASC"},
    {"Style Name", "", "DESC"},       {"EyeSize", "", "ASC"},   {"DBL", "", "DESC"},
    {"Type", "", "ASC"},
};

// CPU seconds of this thread: time spent waiting for other work on the
// machine does not count.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The list step; its "ratio" counter is its time over the bare query's, the
// two run one after the other in every iteration so both see the same load.
void BM_List(benchmark::State &state)
{
    const ListCase &c = ListCases[state.range(0)];
    openProgramDatabase();
    const QString field = QString::fromLatin1(c.field), text = QString::fromLatin1(c.text),
                  direction = QString::fromLatin1(c.direction);
    // The bare side runs the SQL and values built here, so both sides read the same rows.
    const std::optional<inventory::ListQuery> q = inventory::BuildListQuery(field, text, direction);
    sqlite3 *db = bareOpen(inventory().frames);
    inventory::FrameList list;
    double listTime = 0, bareTime = 0;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        list.Refresh(field, text, direction);
        benchmark::DoNotOptimize(list.RowCount());
        listTime += threadSeconds() - t0;
        // The bare query is left out of the library's timing but still clocked on the thread clock
        // for the ratio.
        state.PauseTiming();
        const double t1 = threadSeconds();
        bareQuery(db, q->sql, q->values);
        bareTime += threadSeconds() - t1;
        state.ResumeTiming();
    }
    sqlite3_close(db);
    state.SetLabel(QStringLiteral("%1 '%2' %3").arg(c.field, c.text, c.direction).toStdString());
    state.counters["rows"] = list.RowCount();
    // Thread time of the list over that of the bare query: 12 ms against 10 ms gives 1.2.
    state.counters["ratio"] = listTime / bareTime;
    state.counters["peak_mb"] = peakMegabytes();
}

void BM_BareList(benchmark::State &state)
{
    const ListCase &c = ListCases[state.range(0)];
    const std::optional<inventory::ListQuery> q = inventory::BuildListQuery(
        QString::fromLatin1(c.field), QString::fromLatin1(c.text), QString::fromLatin1(c.direction));
    sqlite3 *db = bareOpen(inventory().frames);
    for (auto _ : state)
        bareQuery(db, q->sql, q->values);
    sqlite3_close(db);
    state.SetLabel(QStringLiteral("%1 '%2' %3").arg(c.field, c.text, c.direction).toStdString());
}

void BM_CheckForDatabaseIssues(benchmark::State &state)
{
    openProgramDatabase();
    inventory::FrameList list;
    // The check is given the recordset of the whole list in ID order.
    list.Refresh(QStringLiteral("ID"), QString(), QStringLiteral("ASC"));
    // The first pass runs before timing, so only repeat passes are timed.
    inventory::CheckForDatabaseIssues(list.frrs); // the first pass may write
    for (auto _ : state)
        inventory::CheckForDatabaseIssues(list.frrs);
    state.counters["peak_mb"] = peakMegabytes();
}

void BM_BareCheckForDatabaseIssues(benchmark::State &state)
{
    sqlite3 *db = bareOpen(inventory().frames);
    for (auto _ : state) {
        // Each bare read of the first 40 rows by ID runs inside a savepoint that is released at
        // once.
        sqlite3_exec(db, "SAVEPOINT s", nullptr, nullptr, nullptr);
        bareQuery(db, QStringLiteral("select ID, Type, [R-ETYPE], [L-ETYPE] from FrameInventory where ID <> 0 "
                                     "order by ID limit 40"),
                  {});
        sqlite3_exec(db, "RELEASE s", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

void BM_NoChangeUpgrade(benchmark::State &state)
{
    inventory();
    // The program's connection is closed before Frames.mdb is upgraded against the template.
    mod_Quarn_DB::CloseDatabase();
    for (auto _ : state)
        mod_Quarn_UpgradeDatabase::UpgradeDatabase(inventory().frames, inventory().templ);
    // The number of files named Frames-* left in the folder after all the upgrades.
    state.counters["copies"] = static_cast<double>(
        QDir(inventory().folder.path()).entryList({QStringLiteral("Frames-*")}, QDir::Files).size());
}

void BM_BareSchemaCompare(benchmark::State &state)
{
    sqlite3 *db = bareOpen(inventory().frames);
    // The template is attached as tpl, so one connection reads both schemas.
    const QByteArray attach = "ATTACH DATABASE '" + QFile::encodeName(inventory().templ) + "' AS tpl";
    sqlite3_exec(db, attach.constData(), nullptr, nullptr, nullptr);
    for (auto _ : state) {
        bareQuery(db, QStringLiteral("select type, name, sql from main.sqlite_master order by name"), {});
        bareQuery(db, QStringLiteral("select type, name, sql from tpl.sqlite_master order by name"), {});
        // The column list of each of the five tables is read from both databases.
        for (const char *table : {"FrameInventory", "VCADrillData", "Users", "CompanyInfo", "FrameHoleData"}) {
            bareQuery(db, QStringLiteral("select * from main.pragma_table_info('%1')").arg(QLatin1String(table)), {});
            bareQuery(db, QStringLiteral("select * from tpl.pragma_table_info('%1')").arg(QLatin1String(table)), {});
        }
    }
    sqlite3_close(db);
}

// The conversion of the 10,000-frame file, rolled back after each run.
void BM_Conversion10k(benchmark::State &state)
{
    inventory();
    mod_Quarn_DB::CloseDatabase();
    // Pointing the database path at Small.mdb makes the conversion work on 10,000 frames whatever
    // frame count was set.
    app::DatabasePath = inventory().small;
    mod_Quarn_DB::OpenDatabase();
    for (auto _ : state) {
        db::Transaction transaction;
        benchmark::DoNotOptimize(mod_Quarn_DB::ConvertFrameRecords(mod_Quarn_NewOMAcode::MirrorTraceText));
        // Rolling back leaves Small.mdb as it was for any later run.
        transaction.rollback();
    }
    mod_Quarn_DB::CloseDatabase();
    // Setting the app path again makes the program paths point into the folder once more, after
    // the change of DatabasePath above.
    app::setAppPath(inventory().folder.path());
    state.counters["peak_mb"] = peakMegabytes();
}

void BM_BareConversion10k(benchmark::State &state)
{
    // Right-eye A, B and trace are copied into the left columns row by row, unchanged, inside a
    // transaction that is rolled back.
    sqlite3 *db = bareOpen(inventory().small);
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *read = nullptr;
        sqlite3_stmt *write = nullptr;
        sqlite3_prepare_v2(db, "select ID, [R-A], [R-B], [R-TraceData] from FrameInventory order by ID", -1, &read,
                           nullptr);
        sqlite3_prepare_v2(db, "update FrameInventory set [L-A] = ?, [L-B] = ?, [L-TraceData] = ? where ID = ?", -1,
                           &write, nullptr);
        while (sqlite3_step(read) == SQLITE_ROW) {
            sqlite3_bind_double(write, 1, sqlite3_column_double(read, 1));
            sqlite3_bind_double(write, 2, sqlite3_column_double(read, 2));
            // SQLITE_TRANSIENT makes SQLite copy the text, since the read statement's text pointer
            // lasts only until its next step.
            sqlite3_bind_text(write, 3, reinterpret_cast<const char *>(sqlite3_column_text(read, 3)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_int64(write, 4, sqlite3_column_int64(read, 0));
            sqlite3_step(write);
            sqlite3_reset(write);
        }
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
}

// The number of list cases, 14, so DenseRange runs indexes 0 to 13.
constexpr int ListCaseCount = static_cast<int>(sizeof(ListCases) / sizeof(ListCases[0]));

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOpen)->Unit(benchmark::kMillisecond);
// BM_List and BM_BareList run the same indexes, so each list case has a bare twin.
BENCHMARK(BM_List)->DenseRange(0, ListCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareList)->DenseRange(0, ListCaseCount - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckForDatabaseIssues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCheckForDatabaseIssues)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoChangeUpgrade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSchemaCompare)->Unit(benchmark::kMillisecond);
// The conversions run a single iteration each.
BENCHMARK(BM_Conversion10k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareConversion10k)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The program's database is closed after the last benchmark; the static inventory folder goes
    // later, at exit.
    mod_Quarn_DB::CloseDatabase();
    benchmark::Shutdown();
    return 0;
}
