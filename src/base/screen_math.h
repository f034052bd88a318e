#pragma once
// The arithmetic of proportional resizing and window placement, in twips,
// apart from any window so that it can be checked on its own.

#include "platform/screen_metrics.h"

#include <QString>

#include <optional>

namespace screenmath {

// Which edges and sizes a resize pass scales. A layout tag beginning with "@"
// names them (L, T, W, H, any case); any other tag scales all four.
struct AxisFlags {
    bool left = true;
    bool top = true;
    bool width = true;
    bool height = true;
};
AxisFlags axisFlags(const QString &tag);

struct Ratios {
    double vertical = 1.0;
    double horizontal = 1.0;
};
// Current size over recorded size; none when a recorded size is 0.
std::optional<Ratios> resizeRatios(double currentWidth, double currentHeight, int savedWidth,
                                   int savedHeight);

// A control's recorded geometry in whole units; for a line the end points
// X1, Y1, X2, Y2 in this order.
struct SavedGeometry {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// New geometry for a control; an empty field stays as it is.
struct ScaledGeometry {
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> width;
    std::optional<double> height;
};

// A tab control parks the controls of its hidden tabs this far to the left.
inline constexpr int HiddenTabOffset = 75000;

// Scales a recording. On a tab control the recorded Left follows the
// control between hidden (below 0) and visible positions, judged by its
// current Left, and is kept that way in `saved`.
ScaledGeometry scaleControl(SavedGeometry &saved, bool onTabControl, double currentLeft,
                            const AxisFlags &flags, const Ratios &ratios);

// Font adaptation of a layout made for 96 pixels per inch: 96 / dpi, or 1
// for a dpi that is not positive.
float fontRatio(int screenDpi);
struct FontSize {
    bool smallFonts = false; // the face becomes "Small Fonts"
    float points = 0;
};
// A shrinking ratio turns fonts of 8 points or less into "Small Fonts" half
// a point smaller; every other font is scaled.
FontSize scaledFontSize(float points, float ratio);

// Work-area edges in twips, each rounded to a whole twip.
struct WorkArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
WorkArea workAreaTwips(const platform::ScreenMetrics &screen);

// A position and size in twips, unrounded.
struct TwipsRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// Where CenterForm puts a window of the given outer size.
struct Point {
    int x = 0;
    int y = 0;
};
Point centerFormPosition(const WorkArea &area, double windowWidth, double windowHeight, float moveUpDn);

// The Left that centres an object on the work area's right edge.
int hCenterLeft(const WorkArea &area, double objectWidth);

// FitScreen's window rectangle for a percentage (above 100 counts as 100);
// the width and height come from the right and bottom edges themselves.
TwipsRect fitScreenPlacement(const platform::ScreenMetrics &screen, float percent);
// Whether FitScreen centres the window after fitting it.
bool fitScreenCentres(float percent);

// vFitScreen's top and height: a work area starting at the screen's top
// leaves 250 twips above the window unless the full screen is asked for.
struct Span {
    double start = 0;
    double length = 0;
};
Span vFitScreenSpan(const WorkArea &area, bool useFullScreen);
// hFitScreen's left and width, unrounded.
Span hFitScreenSpan(const platform::ScreenMetrics &screen);

} // namespace screenmath
