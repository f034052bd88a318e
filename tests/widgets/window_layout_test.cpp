// Proportional layout, printing a window's picture, and the wheel zoom steps.

#include "base/mouse_wheel.h"
#include "widgets/print_form.h"
#include "widgets/resize_controls.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

using mod_Quarn_Resize::ResizeFormControls;

namespace
{
// A 400 x 300 window with a label, one in a container.
struct TaggedWindow {
    // The window is 400 x 300, and all Tag ratios in the resize tests are taken against this size.
    QWidget window;
    // The frame is parented to the window, so both children are deleted with the struct.
    QWidget *frame = new QWidget(&window);
    QLabel *label = new QLabel(QStringLiteral("x"), &window);
    QLabel *inner = new QLabel(QStringLiteral("y"), frame);
    TaggedWindow()
    {
        window.resize(400, 300);
        frame->setGeometry(5, 5, 390, 290);
        label->setGeometry(1, 2, 30, 20);
        inner->setGeometry(3, 4, 10, 10);
    }
};
} // namespace

TEST(ResizeFormControls, TagRatiosPlaceSizeAndScaleTheFont)
{
    struct Case {
        const char *tag;
        QRect geometry;
        // The expected point size comes from the last two ratios. Each ratio is multiplied by the
        // window's height and width, and the smaller result wins.
        double fontSize; // 0: unchanged
    };
    // The first four ratios are height, width, top and left. For "0.1;0.2;0.3;0.4" that gives h =
    // 0.1 x 300 = 30, w = 0.2 x 400 = 80, y = 0.3 x 300 = 90 and x = 0.4 x 400 = 160. With only
    // two ratios the position is kept, and an empty Tag changes nothing.
    const Case cases[] = {
        {"0.5;0.5;0.25;0.25;0.05;0.04", QRect(100, 75, 200, 150), 15}, // 300 x 0.05 vs 400 x 0.04
        {"0.5;0.5;0.25;0.25;0.01;0.05", QRect(100, 75, 200, 150), 3},
        {"0.1;0.2;0.3;0.4", QRect(160, 90, 80, 30), 0},
        {"0.1;0.2", QRect(1, 2, 80, 30), 0},
        {"abc;0.5", QRect(1, 2, 200, 0), 0}, // not a number reads 0
        {"", QRect(1, 2, 30, 20), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // A fresh window for every case, so one case's geometry or font cannot carry into the
        // next.
        TaggedWindow w;
        const double before = w.label->font().pointSizeF();
        w.label->setProperty("Tag", QString::fromLatin1(c.tag));
        ResizeFormControls(&w.window);
        EXPECT_EQ(w.label->geometry(), c.geometry);
        EXPECT_DOUBLE_EQ(w.label->font().pointSizeF(), c.fontSize ? c.fontSize : before);
    }
}

TEST(ResizeFormControls, ControlsInsideContainersFollowTheWindowsInnerSize)
{
    TaggedWindow w;
    w.inner->setProperty("Tag", QStringLiteral("0.1;0.1;0.5;0.5"));
    w.frame->setProperty("Tag", QString());
    ResizeFormControls(&w.window);
    // The ratios are still taken against the 400 x 300 window, not the 390 x 290 frame: x = 0.5 x
    // 400 = 200 and w = 0.1 x 400 = 40.
    EXPECT_EQ(w.inner->geometry(), QRect(200, 150, 40, 30));
    // A container with an empty Tag keeps its own geometry.
    EXPECT_EQ(w.frame->geometry(), QRect(5, 5, 390, 290));
}

TEST(PrintFormImage, PlacementShrinksOnlyWhatIsWiderThanThePage)
{
    struct Case {
        double pageW, pageH, srcW, srcH;
        QRectF expected;
    };
    // In the first case the scale is 10000 / 12000, giving 10000 x 7500 with y = (14000 - 7500) /
    // 2 = 3250. A source that is only taller is centred anyway, so its y becomes (8000 - 12000) /
    // 2 = -2000.
    const Case cases[] = {
        {10000, 14000, 12000, 9000, QRectF(0, 3250, 10000, 7500)},    // wider: shrunk to the width
        {10000, 14000, 6000, 4000, QRectF(2000, 5000, 6000, 4000)},   // narrower: own size, centred
        {10000, 8000, 6000, 12000, QRectF(2000, -2000, 6000, 12000)}, // taller: not shrunk
        {10000, 8000, 10000, 2000, QRectF(0, 3000, 10000, 2000)},     // exactly as wide
    };
    for (const Case &c : cases)
        EXPECT_EQ(mod_Quarn_PrintForm::PrintPlacement(c.pageW, c.pageH, c.srcW, c.srcH), c.expected);
}

TEST(PrintFormImage, PrintsTheWholeWindowOnOnePage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("window.pdf"));
    QWidget window;
    window.resize(300, 200);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    // The PDF printer writes to a temporary file, so the test needs no real printer.
    ASSERT_TRUE(mod_Quarn_PrintForm::PrintFormImage(&window, printer, 0, 0, 0, 0));
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // When pdfinfo fails to start, waitForFinished returns false, so a missing tool skips the test
    // instead of failing it.
    if (!info.waitForFinished() || info.exitCode() != 0)
        GTEST_SKIP() << "pdfinfo is not installed";
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
}

namespace
{
// Builds a vertical wheel event with the given angle delta and no pixel delta, placed at (5, 5) in
// the widget.
QWheelEvent wheel(int delta)
{
    return QWheelEvent(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

// A picture that counts the wheel events reaching it.
class WheelCounter : public QWidget
{
public:
    // Counts only the events that reach the widget's own handler, so it shows whether the wheel
    // hook let an event through.
    int seen = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++seen;
        event->accept();
    }
};
} // namespace

TEST(MouseWheel, WholeNotchesAreZoomStepsAndSmallDeltasAddUp)
{
    using namespace mod_Quarn_MouseWheel;
    QWidget parent;
    auto *picture = new WheelCounter;
    picture->setParent(&parent);
    std::vector<long> handed;
    // The callback records each step it is handed and sets it to 0, as a picture's owner does once
    // it has acted on a step.
    ActivateWheel(picture, [&](long &delta) {
        handed.push_back(delta);
        delta = 0;
    });
    // WheelDelta holds the remainder between events, so it is cleared to stop another test's
    // leftovers from adding up here.
    WheelDelta = 0;

    struct Step {
        int delta;
        std::vector<long> steps; // what the picture's owner is handed
    };
    // One notch is 120. After the 240 step the remainder is 0, so -100 gives no step and -30 makes
    // -130: one step back, with -10 left over.
    const Step script[] = {
        {120, {1}},                 // one notch forward: one zoom in
        {-120, {-1}},               // one notch back: one zoom out
        {0, {}},                    // nothing
        {40, {}},                   // touchpad: small deltas add up...
        {40, {}},      {40, {1}},   // ...to one notch
        {240, {1, 1}},              // two notches at once
        {-100, {}},    {-30, {-1}}, // the remainder carries over
    };
    for (const Step &s : script) {
        SCOPED_TRACE(s.delta);
        handed.clear();
        QWheelEvent e = wheel(s.delta);
        // The event is ignored before it is sent, so isAccepted below proves the hook accepted it.
        e.ignore();
        QApplication::sendEvent(picture, &e);
        EXPECT_EQ(handed, s.steps);
        EXPECT_TRUE(e.isAccepted()); // consumed: never passed on to scroll a parent
    }
    EXPECT_EQ(picture->seen, 0);
    // The last step went backwards, so the direction flag is false.
    EXPECT_FALSE(WheelDirectionUp);

    DeactivateWheel(picture);
    QWheelEvent e = wheel(120);
    QApplication::sendEvent(picture, &e);
    EXPECT_EQ(picture->seen, 1);
    // handed still holds only the -1 from the last script step. After DeactivateWheel the event
    // goes to the widget, and the callback is not called.
    EXPECT_EQ(handed.size(), 1u); // nothing new
}
