// The shape editor window's steps that touch many points, on the real window
// offscreen: each case times one step with the repaint it causes, per step.
// The "median_us" counter is the median step (the machine may be loaded).
#include "base/app_globals.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "support/fake_shape_editor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace
{

// An oval outline of `points` evenly spaced radii opened for editing in a
// shown 1366 x 768 window, on the magnified tab at twice life size.
struct OpenEditor {
    QTemporaryDir folder;
    testsupport::FakeRecordEditor record;
    std::unique_ptr<frmShapeScannerEditor> editor;

    explicit OpenEditor(int points)
    {
        app::resetToDefaults();
        app::setAppPath(folder.path());
        app::CurrentRecordId = QStringLiteral("7");
        QStringList radii;
        for (int i = 0; i < points; ++i)
            radii << QString::number(25 + 3 * std::cos(2 * 2 * M_PI * i / points), 'f', 2);
        record.fields[records::exchange::RTraceData] = radii.join(QLatin1Char(';'));
        record.editAction = QStringLiteral("EDIT");
        editor = std::make_unique<frmShapeScannerEditor>(record);
        editor->Form_Load();
        editor->resize(1366, 768);
        editor->show();
        editor->state.ViewScale = std::max(editor->state.LifeSizeScale, 1.0) * 2;
        editor->SSTab2->setCurrentIndex(1);
        select(0, -1);
        editor->HScroll1->setValue((editor->HScroll1->minimum() + editor->HScroll1->maximum()) / 2);
        editor->VScroll1->setValue((editor->VScroll1->minimum() + editor->VScroll1->maximum()) / 2);
        QApplication::processEvents();
    }
    ~OpenEditor()
    {
        editor->state.ShapeUnchanged = true;
        editor.reset();
        app::resetToDefaults();
    }
    // Selects the trace points first..last (none when last < first) with the
    // selection box around their handles, and redraws.
    void select(int first, int last)
    {
        ShapeEditorState &s = editor->state;
        QRectF box;
        for (int i = first; i <= last; ++i) {
            const HandleShape &h = editor->handles.Pointshape[std::size_t(i)];
            box |= QRectF(h.Left + h.Width / 2 - 0.5, h.Top + h.Height / 2 - 0.5, 1, 1);
        }
        s.SelectShape.Left = box.left();
        s.SelectShape.Top = box.top();
        s.SelectShape.Width = box.width();
        s.SelectShape.Height = box.height();
        editor->SetRadiusPointsInRange();
        s.SelectShape.Visible = false;
        editor->RefreshShape();
        QApplication::processEvents();
    }
    // The centre of trace point `index`'s handle on the magnified picture.
    QPoint handleAt(int index) const
    {
        const HandleShape &h = editor->handles.Pointshape[std::size_t(index)];
        return {int(std::lround((h.Left + h.Width / 2) * app::HBias)),
                int(std::lround((h.Top + h.Height / 2) * app::VBias))};
    }
    QWidget *picture() const { return editor->TracePicMagnified; }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) const
    {
        QMouseEvent event(type, at, picture()->mapToGlobal(at), button, buttons, {});
        QApplication::sendEvent(picture(), &event);
    }
    void press(QPoint at) const { mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void move(QPoint to, Qt::MouseButtons buttons) const
    {
        mouse(QEvent::MouseMove, to, Qt::NoButton, buttons);
    }
    void release(QPoint at) const { mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
};

// Times `step` (with the events it posts) each iteration, after an untimed
// `prepare`; the median goes to a counter beside the mean.
template <class Step, class Prepare> void timeSteps(benchmark::State &bench, Step step, Prepare prepare)
{
    std::vector<double> seconds;
    int i = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        prepare();
        QApplication::processEvents();
        bench.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        step(i++);
        QApplication::processEvents();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        bench.SetIterationTime(took.count());
        seconds.push_back(took.count());
    }
    std::nth_element(seconds.begin(), seconds.begin() + std::ptrdiff_t(seconds.size() / 2), seconds.end());
    bench.counters["median_us"] = seconds.empty() ? 0 : seconds[seconds.size() / 2] * 1e6;
}
template <class Step> void timeSteps(benchmark::State &bench, Step step)
{
    timeSteps(bench, step, [] {});
}

// The point at 45 degrees: a handle away from the seam.
int grabbedPoint(int points)
{
    return points / 8;
}

// A point dragged 4 pixels outward and released: the release redraws the
// whole shape (outline, handles, measures) and repaints the picture.
void BM_ReleaseRedraw(benchmark::State &bench)
{
    OpenEditor e(int(bench.range(0)));
    const int g = grabbedPoint(int(bench.range(0)));
    std::vector<double> radii = e.editor->state.TraceRadii;
    const QPoint from = e.handleAt(g);
    timeSteps(
        bench, [&](int) { e.release(from + QPoint(3, -3)); },
        [&] {
            e.editor->state.TraceRadii = radii;
            e.select(0, -1);
            e.press(from);
            e.move(from + QPoint(3, -3), Qt::LeftButton);
        });
}

// The whole visible part of the magnified picture, scrolled to the centre
// where the radius lines meet: what a scroll or a zoom repaints.
void BM_RepaintVisibleCentre(benchmark::State &bench)
{
    OpenEditor e(int(bench.range(0)));
    const QRect visible = e.picture()->visibleRegion().boundingRect();
    timeSteps(bench, [&](int) { e.picture()->repaint(visible); });
    bench.counters["visible_px"] = double(visible.width()) * visible.height();
}

// A press on a selected handle, then mouse moves 4 pixels out and back along
// its radius: each move re-tapers the selection and repaints.
void dragSelected(benchmark::State &bench, int first, int last)
{
    OpenEditor e(int(bench.range(0)));
    const int g = grabbedPoint(int(bench.range(0)));
    e.select(first, last);
    const QPoint from = e.handleAt(g);
    const std::vector<double> before = e.editor->state.TraceRadii;
    e.press(from);
    e.move(from + QPoint(3, -3), Qt::LeftButton);
    const std::vector<double> &radii = e.editor->state.TraceRadii;
    const int grabbed = e.editor->state.GrabbedTracePoint;
    if (grabbed < 0 || !e.editor->state.TracePointSelected[std::size_t(grabbed)] ||
        radii[std::size_t(first + 1)] == before[std::size_t(first + 1)])
        bench.SkipWithError("the press grabbed no selected handle");
    timeSteps(bench, [&](int i) { e.move(from + (i % 2 ? QPoint(-3, 3) : QPoint(3, -3)), Qt::LeftButton); });
    e.release(from);
}

// A 60 degree selection around the grabbed point.
void BM_RangeDragMove(benchmark::State &bench)
{
    const int points = int(bench.range(0));
    dragSelected(bench, grabbedPoint(points) - points / 12, grabbedPoint(points) + points / 12);
}

// Every point selected: the whole outline follows.
void BM_WholeOutlineDragMove(benchmark::State &bench)
{
    dragSelected(bench, 0, int(bench.range(0)) - 1);
}

// The pointer moving over the outline with no button: the cross-hair and the
// position readout follow it.
void BM_HoverMove(benchmark::State &bench)
{
    OpenEditor e(int(bench.range(0)));
    const QPoint at = e.handleAt(grabbedPoint(int(bench.range(0))));
    timeSteps(bench, [&](int i) { e.move(at + QPoint(i % 2 ? 5 : -5, 0), Qt::NoButton); });
}

BENCHMARK(BM_ReleaseRedraw)->Arg(400)->Arg(2400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintVisibleCentre)->Arg(400)->Arg(2400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeDragMove)->Arg(400)->Arg(2400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeOutlineDragMove)->Arg(400)->Arg(2400)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoverMove)->Arg(400)->Arg(2400)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
