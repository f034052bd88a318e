// The main list over rows with long kept text: 40 frames whose Data1 holds
// 1.9 MB of unread packet lines each (VANTREL_BENCH_KEPT_KB to change). Paints
// the page of the list that opens first and the page that shows Data1, reads
// the cells of that page as the view does, and clicks from row to row there.
// The counter "ratio" is a step's thread time over the first page's, measured
// side by side. The platform is offscreen unless QT_QPA_PLATFORM names another
// (xcb on an X server).

#include "bench_program_folder.h"

#include "db/recordset.h"
#include "inventory/frm_frame_inventory.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{

constexpr int Frames = 40;

int keptKilobytes()
{
    return qEnvironmentVariableIsSet("VANTREL_BENCH_KEPT_KB")
               ? std::max(1, qEnvironmentVariableIntValue("VANTREL_BENCH_KEPT_KB"))
               : 1900;
}

// Unread lab lines, CR LF between them, as an import keeps them.
QString keptText(int frame)
{
    const qsizetype size = static_cast<qsizetype>(keptKilobytes()) * 1000;
    QString text;
    text.reserve(size + 64);
    for (int line = 0; text.size() < size; ++line) {
        if (line)
            text += QStringLiteral("\r\n");
        text += QStringLiteral("LAB=%1;THKP;%2;1.85;2.10;2.45;3.05;3.60;4.15").arg(frame).arg(line);
    }
    return text;
}

QString outline(double base)
{
    QStringList radii;
    for (int i = 0; i < 400; ++i)
        radii << QString::number(base + (i % 40) * 0.05, 'f', 2);
    return radii.join(QLatin1Char(';'));
}

// A program folder with Frames.mdb made from the template and the frames.
struct Database : BenchProgramFolder {
    Database()
    {
        db::Transaction transaction;
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
        for (int frame = 1; frame <= Frames; ++frame) {
            rs.addNew();
            const std::pair<const char *, QVariant> values[] = {
                {"JOB", QStringLiteral("J%1").arg(frame)},
                {"UPC", QStringLiteral("4711%1").arg(frame)},
                {"Manufacturer", QStringLiteral("Acme")},
                {"Style Name", QStringLiteral("Nova %1").arg(frame)},
                {"Type", QStringLiteral("Plastic")},
                {"R-TraceData", outline(25)},
                {"L-TraceData", outline(24)},
                {"Data1", keptText(frame)},
            };
            for (const auto &[column, value] : values)
                rs.setValue(QString::fromLatin1(column), value);
            rs.update();
        }
        transaction.commit();
    }
};

// The main window listing every frame, shown, its list scrolled to `column`.
struct MainList {
    Database database;
    frmFrameInventory window;
    int data1 = -1;

    MainList()
    {
        window.Combo1->addItems(inventory::SearchFields());
        window.DataRefresh();
        if (window.frrs().recordCount() != Frames)
            qFatal("the list holds %d frames", window.frrs().recordCount());
        window.show();
        QApplication::processEvents();
        data1 = window.frrs().fieldIndex(QStringLiteral("Data1"));
    }
    void scrollTo(int column)
    {
        QTableView &grid = *window.DataGrid1;
        grid.horizontalScrollBar()->setValue(grid.horizontalScrollMode() == QAbstractItemView::ScrollPerItem
                                                 ? column
                                                 : grid.horizontalHeader()->sectionPosition(column));
        QApplication::processEvents();
        if (grid.columnAt(0) != column)
            qFatal("column %d is not the first shown", column);
    }
    // Paints the visible part of the list as the screen gets it.
    void paint() { benchmark::DoNotOptimize(window.DataGrid1->viewport()->grab()); }
};

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `step` until the state stops, and reports its thread time over that of
// painting the first page, measured once each around the loop.
template <class Step> void measureAgainstFirstPage(benchmark::State &state, MainList &list, Step step)
{
    const auto firstPage = [&list] {
        list.scrollTo(0);
        const double start = threadSeconds();
        list.paint();
        return threadSeconds() - start;
    };
    double baseline = firstPage();
    double spent = 0;
    int steps = 0;
    list.scrollTo(list.data1);
    for (auto _ : state) {
        const double start = threadSeconds();
        step();
        spent += threadSeconds() - start;
        ++steps;
    }
    baseline = std::min(baseline, firstPage());
    state.counters["ratio"] = steps && baseline > 0 ? spent / steps / baseline : 0;
}

void BM_MainList_FirstPage(benchmark::State &state)
{
    MainList list;
    list.scrollTo(0);
    for (auto _ : state)
        list.paint();
}
BENCHMARK(BM_MainList_FirstPage)->Unit(benchmark::kMillisecond);

void BM_MainList_KeptTextPage(benchmark::State &state)
{
    MainList list;
    measureAgainstFirstPage(state, list, [&list] { list.paint(); });
}
BENCHMARK(BM_MainList_KeptTextPage)->Unit(benchmark::kMillisecond);

// What the view reads of the model for the cells of the Data1 page.
void BM_MainList_KeptTextPageData(benchmark::State &state)
{
    MainList list;
    QTableView &grid = *list.window.DataGrid1;
    const QAbstractItemModel &model = *grid.model();
    measureAgainstFirstPage(state, list, [&] {
        const int last = grid.columnAt(grid.viewport()->width() - 1);
        const int lastRow = grid.rowAt(grid.viewport()->height() - 1);
        for (int row = 0; row <= (lastRow < 0 ? model.rowCount() - 1 : lastRow); ++row)
            for (int column = grid.columnAt(0); column <= last; ++column)
                benchmark::DoNotOptimize(model.index(row, column).data());
    });
}
BENCHMARK(BM_MainList_KeptTextPageData)->Unit(benchmark::kMillisecond);

// A click on the next row's Data1 cell, with the repaint it brings.
void BM_MainList_RowClickOnKeptTextPage(benchmark::State &state)
{
    MainList list;
    QTableView &grid = *list.window.DataGrid1;
    int row = 0;
    measureAgainstFirstPage(state, list, [&] {
        row = (row + 1) % 10;
        const QPoint at = grid.visualRect(grid.model()->index(row, list.data1)).center();
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(grid.viewport(), &event);
        }
        QApplication::processEvents();
    });
}
BENCHMARK(BM_MainList_RowClickOnKeptTextPage)->Unit(benchmark::kMillisecond);

} // namespace
