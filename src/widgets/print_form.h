#pragma once
// Printing a picture of a window on one page.

#include <QRectF>

class QPrinter;
class QWidget;

namespace platform
{
struct PrinterChoice;
}

namespace mod_Quarn_PrintForm
{

// Points `printer` at the print dialog's choice: the named printer, or a PDF file.
void ApplyPrinterChoice(QPrinter &printer, const platform::PrinterChoice &choice);

// Where a picture of sourceWidth x sourceHeight lands on a page (all in
// twips): shrunk to the page width when wider, never for its height, centred.
QRectF PrintPlacement(double pageWidth, double pageHeight, double sourceWidth, double sourceHeight);

// Prints the window's picture on one page of `printer` (its orientation set by
// the caller), taking the source rectangle in twips; a width and height of 0
// take the whole window. Returns false when nothing could be printed; the
// job is then abandoned.
bool PrintFormImage(QWidget *window, QPrinter &printer, double sourceX, double sourceY, double sourceWidth,
                    double sourceHeight);

} // namespace mod_Quarn_PrintForm
