#pragma once
// Pen-trace display and saving: the traced outline drawn at true size on the
// shape editor's SourceContainer with its measures, and the XY trace file.

#include "trace/point_xy.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

class ShapeEditorHost;
class ShapeEditorState;

namespace mod_twain_Config
{

struct ScannedTraceMeasures {
    double A = 0;   // box width
    double B = 0;   // box height
    double C = 0;   // circumference of the closed polyline
    double ED = 0;  // twice the largest distance from the origin
    double EDA = 0; // direction of the farthest point, degrees 0 to below 360
};

// The measures of points in millimetres (first of equal farthest points).
ScannedTraceMeasures MeasureScannedTrace(const std::vector<PointXY> &points);
// The captions of LabelArray 15 to 19 (A, B, C, ED, EDA) and 5 (the side).
std::array<QString, 6> ScannedTraceLabelTexts(const ScannedTraceMeasures &measures, int scanEye);
// The LabelArray index of each of those captions.
inline constexpr std::array<int, 6> ScannedTraceLabelIndexes{15, 16, 17, 18, 19, 5};

// Draws mod_twain_EdgeScan::PenTracePoints on the host's SourceContainer with
// the centre lines, stores the measures in ShapeA to ShapeEDA and sets the
// labels. A first point at (0, 0) draws nothing and changes nothing (false);
// fewer than 10 points get the centre lines only. A screen factor of 0 or
// less becomes 1 (app::HBias, app::VBias). The picture keeps its scale.
bool DrawScannedTrace(ShapeEditorState &state, ShapeEditorHost &host);

} // namespace mod_twain_Config

namespace mod_twain_EdgeScan
{

// The XY trace file: a line holding character 1, one "X,Y" line per point
// ("0.00" pattern), "0,0"; CR LF line ends.
QByteArray XYTraceFileBytes(const std::vector<PointXY> &points);
// Asks for a job number and writes AppPath/XYTraces/<job number>.txt; tells
// the outcome. Cancel or an empty answer does nothing.
void SaveXYTrace(const std::vector<PointXY> &points);

} // namespace mod_twain_EdgeScan
