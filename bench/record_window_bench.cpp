// The record window over a day: a stored row with both outlines, drill rows
// and a lens picture opened in the window under a long-lived main window,
// shown, edited, saved and closed, 1,000 times. The counters are the
// process's resident memory (not its peak) and the malloc heap in use after
// the first window, after 100 and after the last (VANTREL_BENCH_CYCLES to
// change), the resident growth per window after the 100th, the widgets still
// alive and the windows that closed. Then what the memory comes to with the
// style's pixmap cache emptied and with the heap's free memory handed back to
// the system (malloc_trim): what the allocator keeps beside what is in use.
// The platform is offscreen unless QT_QPA_PLATFORM names another (xcb on an
// X server).

#include "bench_program_folder.h"

#include "base/app_globals.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "records/frm_frame_edit_high_res.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <malloc.h>
#include <unistd.h>

namespace
{

// The process's resident memory now, in megabytes.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The malloc heap in use now (small blocks and mapped blocks), in megabytes.
double heapMegabytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

QString outline(double base, double wave)
{
    QStringList radii;
    for (int i = 0; i < 400; ++i)
        radii << QString::number(base + wave * std::cos(4 * M_PI * i / 400), 'f', 2);
    return radii.join(QLatin1Char(';'));
}

QByteArray lensPicture()
{
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(50, 50, 500, 300));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A program folder with Frames.mdb made from the template and one stored row.
struct Database : BenchProgramFolder {
    qlonglong id = 0;

    Database()
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
        rs.addNew();
        const std::pair<const char *, QVariant> values[] = {
            {"JOB", QStringLiteral("J1")},
            {"UPC", QStringLiteral("4711")},
            {"Manufacturer", QStringLiteral("Acme")},
            {"R-TraceData", outline(25, 3)},
            {"L-TraceData", outline(24, 2.5)},
            {"R-ShelfData", outline(1, 0.1)},
            {"ScannedImage", lensPicture()},
        };
        for (const auto &[column, value] : values)
            rs.setValue(QString::fromLatin1(column), value);
        rs.update();
        id = rs.value(QStringLiteral("ID")).toLongLong();
        for (const char *side : {"R", "L"}) {
            db::Recordset hole;
            hole.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1"));
            hole.addNew();
            hole.setValue(QStringLiteral("FrameID"), id);
            hole.setValue(QStringLiteral("Side"), QString::fromLatin1(side));
            hole.setValue(QStringLiteral("Hole X"), -20.5);
            hole.setValue(QStringLiteral("Hole Y"), 3.25);
            hole.setValue(QStringLiteral("Hole Diam"), 1.4);
            hole.update();
        }
    }
};

// One day's use of the window: open the row, show it, change a field, save, exit.
bool recordWindowCycle(QWidget &mainWindow, platform::ScriptedPrompt &prompt, qlonglong id, int cycle)
{
    app::CurrentRecordId = QString::number(id);
    frmFrameEditHighRes editor(&mainWindow);
    if (!editor.Form_Load())
        return false;
    editor.show();
    QApplication::processEvents();
    editor.model().SetFieldText(records::field::Manufacturer, QStringLiteral("Acme %1").arg(cycle % 7));
    editor.showModel();
    editor.cmdUpdate_Click();
    // Exit asks whether to save: the row was just saved.
    prompt.answers.push_back(platform::Answer::No);
    editor.Command1_Click();
    QApplication::processEvents();
    prompt.shown.clear();
    return editor.Unloaded();
}

void BM_RecordWindowCycles(benchmark::State &state)
{
    Database database;
    QWidget mainWindow;
    mainWindow.resize(1024, 768);
    mainWindow.show();
    platform::ScopedScriptedPrompt prompt;
    for (auto _ : state) {
        int cycle = 0, closed = 0;
        const int cycles = qEnvironmentVariableIsSet("VANTREL_BENCH_CYCLES")
                               ? std::max(101, qEnvironmentVariableIntValue("VANTREL_BENCH_CYCLES"))
                               : 1000;
        const auto runTo = [&](int last) {
            while (cycle < last)
                closed += recordWindowCycle(mainWindow, *prompt, database.id, cycle++);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        const auto measure = [&](const std::string &after) {
            state.counters["rss_mb_after_" + after] = residentMegabytes();
            state.counters["heap_mb_after_" + after] = heapMegabytes();
        };
        runTo(1);
        measure("1");
        runTo(100);
        measure("100");
        const double rss100 = residentMegabytes();
        runTo(cycles);
        measure(std::to_string(cycles));
        state.counters["kb_per_window"] = (residentMegabytes() - rss100) * 1024.0 / (cycles - 100);
        state.counters["widgets_left"] = static_cast<double>(QApplication::allWidgets().size());
        state.counters["windows_closed"] = static_cast<double>(closed);
        QPixmapCache::clear();
        measure("pixmap_cache_cleared");
        malloc_trim(0);
        measure("trimmed");
    }
}
BENCHMARK(BM_RecordWindowCycles)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
