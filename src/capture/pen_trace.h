#pragma once
// Pen-trace capture: a black line drawn on paper around a lens, scanned as a
// black-and-white image, is followed as a contour of pixels, scaled to
// millimetres with the factors of the last pen-trace calibration, centred
// with Y up and smoothed. A calibration run measures the two factors from a
// drawn circle of CalDiam millimetres.

#include "trace/point_xy.h"

#include <vector>

class Clsbitmap;
class ShapeEditorHost;
class ShapeEditorState;

namespace mod_twain_EdgeScan
{

struct PixelXY {
    long X = 0; // column
    long Y = 0; // row, growing downwards
};

// The state of the last capture.
inline std::vector<PixelXY> EdgePixels; // the contour in walking order (the first entry is pixel 1)
inline long EdgePixelCount = 0;
inline long EdgePixelCapacity = 0;
inline long EdgeX = 0;
inline long EdgeY = 0;
inline long EdgeBackgroundColor = 0;
inline long EdgeBackgroundGray = 0;
// The result in millimetres: X right, Y up, origin at the middle of the
// contour's pixel box.
inline std::vector<PointXY> PenTracePoints;

// How the visited-pixel test looks up the contour listed so far: a set of
// the listed pixels, or the linear search from the newest entry back.
enum class VisitedLookup { Set, LinearSearch };

// The gray level of a colour number.
long PixelGray(long colour);
// Follows the drawn line from the first line pixel on the diagonal from
// (W/20, H/20). Pixels of dead ends are painted in the background colour in
// the bitmap. Events run through the host; app::StandbyCancelled stops it.
void TraceEdge(Clsbitmap &bitmap, ShapeEditorHost &host, VisitedLookup lookup = VisitedLookup::Set);
// Whether (EdgeX, EdgeY) may be appended to the contour.
bool IsNewEdgePixel(const Clsbitmap &bitmap, ShapeEditorHost &host,
                    VisitedLookup lookup = VisitedLookup::Set);
// Smooths PenTracePoints with the cyclic 1-2-3-4-3-2-1 mean: every X pass,
// then every Y pass. Passes below 1: twice the Smooth slider; 20 during a
// calibration. Shows "Smoothing Data..." in the standby window meanwhile.
void SmoothTrace(const ShapeEditorState &state, ShapeEditorHost &host, int passes);

} // namespace mod_twain_EdgeScan

namespace mod_twain_Config
{

// The whole pen-trace capture of the scanned bitmap: trace, point-count test,
// calibration (app::CalibrationScanActive), scaling, smoothing, drawing with
// the measures and, outside a calibration, saving the XY trace file. The
// bitmap is released once its contour has been read. False after a bad trace
// (told).
bool ProcessScannedEdge(ShapeEditorState &state, ShapeEditorHost &host, Clsbitmap &bitmap);
// Whether a pen-trace calibration has stored both of its factors as positive numbers: the calibration a
// pen-trace scan needs (the lens calibration file plays no part in it).
bool PenTraceCalibrated();

} // namespace mod_twain_Config
