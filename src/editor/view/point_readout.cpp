/*
 * Places the two handles of the selected edge-finish segment and builds the texts shown while a
 * trace or shelf point is dragged. BevelHandles starts with 3-unit lines and with markers 14
 * screen pixels across, divided by the app's HBias and VBias. DrawThisBevelHandle lays these
 * handles out from the picture centre along the segment's start and end angles. MakePointReadout
 * measures the pointer from the picture centre and compares the resulting radius with the newest
 * undo snapshot and the loaded radii. LabelAbovePoint then positions a label of the resulting text
 * above the point.
 */
#include "editor/view/point_readout.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/shape_editor_host.h"
#include "trace/angle_geometry.h"

#include <algorithm>
#include <cmath>

namespace
{

QString T(const char *text)
{
    return modTranslate::Translate(QString::fromLatin1(text));
}

constexpr double MarkerPixels = 14;

QString general(double value)
{
    return numtext::shortest(value);
}

// A negative or too-large index reads 0 instead of failing, which is how a missing radius shows up
// in the readout.
double at(const std::vector<double> &list, int i)
{
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : 0.0;
}

} // namespace

BevelHandles::BevelHandles()
{
    for (LayoutLine &line : BevelAxisLine) {
        line.Width = 3;
        line.Colour = 65280;
    }
    BevelStartMarker.Width = MarkerPixels / app::HBias;
    BevelStartMarker.Height = MarkerPixels / app::VBias;
    BevelStartMarker.FillColour = 65280;
    BevelEndMarker = BevelStartMarker;
}

double BestBevelMarkerLength(const ShapeEditorState &s)
{
    double largest = 0;
    // The running maximum starts at 0, so an empty trace or one with only negative radii gives 2.
    // A largest radius of 30 gives 32 mm.
    for (const double r : s.TraceRadii)
        largest = std::max(largest, r);
    return largest + 2;
}

void HideBevelHandles(BevelHandles &h)
{
    h.BevelAxisLine[0].Visible = h.BevelAxisLine[1].Visible = false;
    h.BevelStartMarker.Visible = h.BevelEndMarker.Visible = false;
}

void DrawThisBevelHandle(const ShapeEditorState &s, ShapeEditorHost &host, BevelHandles &h)
{
    if (s.SelectedSegment < 1) {
        HideBevelHandles(h);
        return;
    }
    // The host is notified before the bounds check, so this call still runs when the selected
    // index lies beyond the segment list.
    host.ShowSelectedBevelFeature(false);
    if (s.SelectedSegment >= s.EdgeFinishSegments.size())
        return;
    const EdgeFinishSegment &segment = s.EdgeFinishSegments[s.SelectedSegment];
    int colour = -1;
    if (segment.EdgeType == QLatin1String("1"))
        colour = 65280;
    else if (segment.EdgeType == QLatin1String("2"))
        colour = 16711680;
    else if (segment.EdgeType == QLatin1String("3"))
        colour = 16711935;
    if (colour >= 0) {
        h.BevelAxisLine[0].Colour = h.BevelAxisLine[1].Colour = colour;
        h.BevelStartMarker.FillColour = h.BevelEndMarker.FillColour = colour;
    }
    const double cx = s.MagnifiedWidth / 2.0, cy = s.MagnifiedHeight / 2.0;
    const double length = BestBevelMarkerLength(s) * s.ViewScale;
    const auto axis = [&](LayoutLine &line, HandleShape &marker, double degrees) {
        const double a = degrees * mod_Quarn_Config::RadiansPerDegree();
        line.X1 = cx;
        line.Y1 = cy;
        line.X2 = cx + std::cos(a) * length;
        // Y is subtracted because picture Y grows downward while angles run counterclockwise from
        // the right. For example, 90 degrees from centre (400, 300) with length 320 ends at (400,
        // -20). Each marker is then centred on its line's outer end.
        line.Y2 = cy - std::sin(a) * length;
        marker.Left = line.X2 - marker.Width / 2;
        marker.Top = line.Y2 - marker.Height / 2;
        line.Visible = marker.Visible = true;
    };
    axis(h.BevelAxisLine[0], h.BevelStartMarker, segment.StartAngle);
    axis(h.BevelAxisLine[1], h.BevelEndMarker, segment.EndAngle);
}

PointReadout MakePointReadout(const ShapeEditorState &s, int p, double x, double y, bool shelf,
                              double shelfHeight)
{
    const double cx = s.MagnifiedWidth / 2.0, cy = s.MagnifiedHeight / 2.0;
    double axis = 0;
    // Both Y values are negated, so the distance and angle are measured in a Y-upward frame. The
    // distance is divided by ViewScale to turn picture units into mm and rounded to 3 places;
    // ViewScale 0 yields 0.
    const double distance = mod_twain_Config::DistanceAndAngle(cx, -cy, x, -y, axis);
    const double newRadius = s.ViewScale != 0 ? numtext::roundTo(distance / s.ViewScale, 3) : 0.0;
    axis = numtext::roundTo(axis, shelf ? 3 : 2);
    const double original = numtext::roundTo(at(shelf ? s.OriginalShelfRadii : s.OriginalTraceRadii, p), 3);
    // Previous comes from the newest undo snapshot only when the stack holds more than one
    // snapshot. A stack of one or none gives 0.
    const UndoSnapshot *newest = s.UndoStack.size() > 1 ? &s.UndoStack.last() : nullptr;
    const double previous =
        newest ? numtext::roundTo(at(shelf ? newest->ShelfRadii : newest->TraceRadii, p), 3) : 0.0;
    const double toPrevious = numtext::roundTo(newRadius - previous, 3);
    const double toOriginal = numtext::roundTo(newRadius - original, 3);
    const QString index = QString::number(p);

    PointReadout r;
    r.Full = T("New") + QLatin1Char('/') + T("Previous") + QLatin1Char('/') + T("Original") +
             QStringLiteral(": ") + general(newRadius) + QLatin1Char('/') + general(previous) +
             QLatin1Char('/') + general(original) + QLatin1Char('\n') + T("Change New/Previous") +
             QStringLiteral(": ") + general(toPrevious) + QLatin1Char('/') + general(toOriginal) +
             QLatin1Char('\n');
    // The point index sits in a different place for each kind, for example shelf "Axis: 12.345
    // (7)" and trace "Axis (7): 12.35". The shelf angle keeps 3 decimals and the trace angle 2.
    if (shelf)
        r.Full += T("Axis") + QStringLiteral(": ") + general(axis) + QStringLiteral(" (") + index +
                  QLatin1Char(')');
    else
        r.Full += T("Axis") + QStringLiteral(" (") + index + QStringLiteral("): ") + general(axis);
    // The shelf height is appended only for shelf points, giving for example "(Change:0.5;
    // SH:1.2)" before translation.
    r.Short = QLatin1Char('(') + T("Change") + QLatin1Char(':') + general(toPrevious);
    if (shelf)
        r.Short +=
            QStringLiteral("; ") + T("SH") + QLatin1Char(':') + general(numtext::roundTo(shelfHeight, 3));
    r.Short += QLatin1Char(')');
    return r;
}

QPoint LabelAbovePoint(double x, double y, QSize size, int heightsAbove)
{
    // Worked example: a label of size 80x20 at point (100, 50) with heightsAbove 2 is placed at
    // (60, 10).
    return {int(std::lround(x - size.width() / 2.0)), int(std::lround(y - double(heightsAbove) * size.height()))};
}
