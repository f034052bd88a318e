/*
 * Shows the printer test trace in a borderless white window. The constructor computes
 * TestTraceRadii under a busy pointer, then draws the trace through capture::DrawPrinterTestTrace.
 * A mouse press anywhere rejects the window.
 */
#include "capture/frm_calibrate_printer.h"

#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "base/twips.h"
#include "capture/screen_calibration.h"
#include "platform/modal.h"
#include "platform/wait.h"
#include "trace/trace_picture_box.h"

#include <QMouseEvent>
#include <QPalette>

frmCalibratePrinter::frmCalibratePrinter(QWidget *owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::Tool);
    setFixedSize(app::twipsSize(5385, 4500));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    Picture = new TracePictureBox(this);
    Picture->setGeometry(rect());
    Picture->picture().setBackColor(Qt::white);
    // Lets clicks pass through the picture to the dialog, whose mousePressEvent closes the window.
    Picture->setAttribute(Qt::WA_TransparentForMouseEvents);

    app::BusyPointer busy;
    // Lets the busy pointer show before the radii are computed.
    platform::processEvents();
    TestTraceRadii = capture::TestTraceRadii();
    DrawTrace();
}

void frmCalibratePrinter::ShowCalibratePrinter(QWidget *owner)
{
    frmCalibratePrinter window(owner);
    platform::execDialog(window);
}

void frmCalibratePrinter::DrawTrace()
{
    // The program's printer prints the test page upright.
    app::PrinterPortrait = true;
    // Drawn in the palette's button-text colour, over the white background set above.
    capture::DrawPrinterTestTrace(Picture->picture(), palette().color(QPalette::ButtonText));
    platform::processEvents();
}

void frmCalibratePrinter::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    reject();
}
