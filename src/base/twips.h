#pragma once
// Window places and sizes written in twips (1440 to the inch) as pixels at the
// screen's logical resolution.

#include <QRect>
#include <QSize>

namespace app {

// The primary screen's logical dots per inch (96 without a screen).
double logicalDpiX();
double logicalDpiY();

int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
QSize twipsSize(double width, double height);
QRect twipsRect(double left, double top, double width, double height);

} // namespace app
