#pragma once
// Lens outlines drawn at true size on a calibrated millimetre scale.

#include "trace/trace_measure.h"

#include <QStringList>

class TracePicture;

namespace mod_Quarn_NewOMAcode {

// Gives the picture millimetres corrected by app::HBias and app::VBias, with
// (0, 0) at its centre and Y growing downwards (drawings negate Y to show it
// up), and records the screen pixels per such millimetre in
// app::ScreenPixelsPerMmX and app::ScreenPixelsPerMmY. A factor of 0 (or a
// picture without size) leaves the picture in plain millimetres and the pixel
// factor of that direction as it was.
void SetMillimetreScale(TracePicture &Picture);

// Clears the picture to BackColour and draws one eye's outline (2 pixels wide,
// in the colour of the setting "TraceColor"), its shelf (ShelfColour, at least
// four points, segments beside a radius of 0.1 or less left out), the box of
// the outline's extents centred on the origin and the centre lines outside it
// (1 pixel, BoxColour); Mirror negates every X. Then measures the outline into
// slot Side of A, B, C, ED and EDA (MeasureTrace). Lists are texts in
// millimetres and degrees; angles count when there is one per radius. The
// picture keeps its scale mode and is left with BoxColour and width 1.
void DrawTraceAndMeasure(TracePicture &Picture, bool Mirror, int Side, const QStringList &Radii,
                         const QStringList &Angles, EyeValues &A, EyeValues &B, EyeValues &C, EyeValues &ED,
                         EyeValues &EDA, long TraceColour, long BackColour, long BoxColour,
                         const QStringList &ShelfRadii, const QStringList &ShelfAngles, long ShelfColour);

} // namespace mod_Quarn_NewOMAcode
