#pragma once
// Small shared routines: the busy wait, outline colours, lens materials and
// plane geometry.

#include "platform/color_number.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>

namespace mod_Quarn_Config {

// Every early end of start-up, and a command-line job that could not be
// imported, ends the process with this code ("discarded").
inline constexpr int StartupExitCode = 3;

void Wait(double seconds);

// Shows an error of the database engine: the text under the title
// "System Error: " and the number, with an OK button; nothing when the number is 0.
void ShowSystemError(long number, const QString &text);

// True when the VCA commands are hidden: the setting "DisableVCA" (default
// "1") reads as the number 1.
bool VCACommandsHidden();
long GetTraceColor();
long GetShelfColor();
long GetTraceBackColor();
// A stored colour text: rounded when it has decimals, 0 when not a number.
long ColorFromText(const QString &text);
using platform::colorFromNumber;
using platform::colorNumber;

extern QStringList LensMaterialNames;          // codes 0..10
extern std::array<int, 10> VendorMaterialCodes; // vendor index 0..9 -> code
void InitLensMaterials();

double PointDistance(double x1, double y1, double x2, double y2);
double PointToSegmentDistance(double px, double py, double ax, double ay, double bx, double by);
// The circle through three points: returns the radius (12 places) and writes
// the centre. Three points on one line have no circle: the result is +infinity
// and the centre is left unchanged.
double CircleFromThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, double &cx,
                             double &cy);

// Reads VBias, HBias, PHBias and PVBias from the settings store; a factor
// that is not a number greater than 0 reads 1.
void ReadScaleFactors();

double Pi();
double RadiansPerDegree();
double DegreesPerRadian();

} // namespace mod_Quarn_Config
