#pragma once
// Screen calibration: the 50 mm circle whose measures the user checks with a
// ruler, the texts of its measure labels and the stepping of the factors.

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

class TracePicture;

namespace capture
{

// One press of a step button: 0.005 more or less. A step that would take the
// factor to 0 or below does nothing (false), so the scale stays usable.
bool StepScreenFactor(double &factor, double delta);
inline constexpr double ScreenFactorStep = 0.005;

// The captions of FrameAlbl, FrameBlbl, CircumLbl, FrameEDlbl and FrameEDAlbl.
std::array<QString, 5> CalibrationLabelTexts(double A, double B, double C, double ED, double EDA);

// Draws the circle of 400 radii of 25 mm on the picture's millimetre scale
// (HBias, VBias) with blue centre lines and returns its label captions.
std::array<QString, 5> DrawCalibrationCircle(TracePicture &picture);

// The printer test trace: 400 radii of 29 mm in 1/100 mm.
std::array<short, 401> TestTraceRadii(); // index 0 unused
// Draws the frame, the blue centre lines and the test trace on a picture set
// to millimetres from its top-left corner, scaled by HBias and VBias about
// the centre. `lineColour` is the window's foreground colour.
void DrawPrinterTestTrace(TracePicture &picture, const QColor &lineColour);

} // namespace capture
