/*
 * Prints a grab of a window on a single printer page. PrintFormImage grabs the window and works
 * out the source rectangle in twips. It raises the printer to at least 600 dpi, measures the page
 * in twips and asks PrintPlacement where the picture goes. It then converts both rectangles to
 * pixels for drawImage. ApplyPrinterChoice sets the printer's target beforehand.
 */
#include "widgets/print_form.h"

#include "base/twips.h"
#include "platform/prompt.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace mod_Quarn_PrintForm
{

namespace
{
constexpr double TwipsPerInch = 1440.0;
constexpr int HighQualityDpi = 600;
} // namespace

void ApplyPrinterChoice(QPrinter &printer, const platform::PrinterChoice &choice)
{
    // An output file wins over a printer name; with neither set, the printer keeps its current
    // target.
    if (!choice.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFile);
    } else if (!choice.name.isEmpty()) {
        printer.setPrinterName(choice.name);
    }
}

QRectF PrintPlacement(double pageWidth, double pageHeight, double sourceWidth, double sourceHeight)
{
    double width = sourceWidth;
    double height = sourceHeight;
    // The widths are compared at float precision. Example: page 11520 x 15840 twips and source
    // 14400 x 7200. Width becomes 11520 and height 11520 / 14400 * 7200 = 5760, so the picture
    // sits at left 0, top 5040. A source narrower than the page keeps its size however tall it is.
    if (static_cast<float>(pageWidth) < static_cast<float>(sourceWidth)) {
        width = pageWidth;
        height = pageWidth / sourceWidth * sourceHeight;
    }
    return {(pageWidth - width) / 2, (pageHeight - height) / 2, width, height};
}

bool PrintFormImage(QWidget *window, QPrinter &printer, double sourceX, double sourceY, double sourceWidth,
                    double sourceHeight)
{
    if (!window)
        return false;
    const QImage picture = window->grab().toImage();
    if (picture.isNull())
        return false;

    const double dpi = app::logicalDpiX();
    if (sourceWidth == 0 && sourceHeight == 0) {
        // Pixels to twips: an 800 px wide window at 96 dpi is 800 * 1440 / 96 = 12000 twips.
        sourceWidth = window->width() * TwipsPerInch / dpi;
        sourceHeight = window->height() * TwipsPerInch / dpi;
    }
    if (sourceWidth <= 0 || sourceHeight <= 0)
        return false;

    printer.setResolution(std::max(printer.resolution(), HighQualityDpi));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;

    const double printerDpi = printer.resolution();
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const double pageWidth = page.width() * TwipsPerInch / printerDpi;
    const double pageHeight = page.height() * TwipsPerInch / printerDpi;
    const QRectF target = PrintPlacement(pageWidth, pageHeight, sourceWidth, sourceHeight);

    // The picture may hold more pixels than the window (high-density screens).
    const double pictureScale = picture.width() / (window->width() * TwipsPerInch / dpi);
    const QRectF source(sourceX * pictureScale, sourceY * pictureScale, sourceWidth * pictureScale,
                        sourceHeight * pictureScale);
    // Twips back to printer pixels: at 600 dpi one twip is 600 / 1440 of a pixel.
    const double toDevice = printerDpi / TwipsPerInch;
    const QRectF device(target.left() * toDevice, target.top() * toDevice, target.width() * toDevice,
                        target.height() * toDevice);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(device, picture, source);
    return painter.end();
}

} // namespace mod_Quarn_PrintForm
