/*
 * Turns polar outlines into X/Y points, then looks at each point with its two neighbours, wrapping
 * round at both ends. It finds either the tightest inward bend, as the circle through three
 * points, or the point's distance from the middle of its neighbours' chord. Trace and shelf share
 * these helpers and need different minimum point counts. UpdateEditorCaption joins both smallest
 * curves: it colours the marked handles in the layout and builds the caption from the record's
 * fields.
 */
#include "editor/view/curve_measures.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "editor/view/handle_layout.h"
#include "records/record_editor_link.h"
#include "trace/angle_geometry.h"

#include <cmath>
#include <vector>

namespace
{

// Starting diameter: a curve is taken only when its diameter is below this.
constexpr double NoCurve = 20.0;
constexpr int Red = 255;
constexpr int Blue = 16711680;

struct PointXY {
    double X = 0.0;
    double Y = 0.0;
};

// Without angles of its own, point i lies at 360 / n * i degrees; 4 points lie at 0, 90, 180 and
// 270. Angles and coordinates are rounded to 12 places.
std::vector<PointXY> pointsXY(const std::vector<double> &radii, const std::vector<double> &angles)
{
    const std::size_t n = radii.size();
    const bool own = angles.size() == n;
    std::vector<PointXY> points(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double degrees = own ? angles[i] : 360.0 / double(n) * double(i);
        const double a = numtext::roundTo(degrees * mod_Quarn_Config::RadiansPerDegree(), 12);
        points[i].X = numtext::roundTo(radii[i] * std::cos(a), 12);
        points[i].Y = numtext::roundTo(radii[i] * std::sin(a), 12);
    }
    return points;
}

CurveDiameter smallestCurve(const std::vector<double> &radii, const std::vector<double> &angles,
                            std::size_t minPoints)
{
    const std::size_t n = radii.size();
    if (n < minPoints)
        return {0.0, -1};
    const std::vector<PointXY> p = pointsXY(radii, angles);
    double smallest = NoCurve;
    // Starts at 0, not -1, so UpdateEditorCaption colours handle 0 even when no point bends
    // inward.
    int marked = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t prev = (i + n - 1) % n;
        const std::size_t next = (i + 1) % n;
        if (!(radii[prev] > 0 && radii[i] > 0 && radii[next] > 0))
            continue;
        // Only a turn above 0 counts; a NaN turn also fails this test.
        const double turn = mod_Quarn_Angles::AngleBetween(p[next].X, p[next].Y, p[prev].X, p[prev].Y, p[i].X,
                                                            p[i].Y);
        if (!(turn > 0))
            continue;
        double cx = 0.0, cy = 0.0;
        const double r = mod_Quarn_Config::CircleFromThreePoints(p[prev].X, p[prev].Y, p[i].X, p[i].Y, p[next].X,
                                                                 p[next].Y, cx, cy);
        // A circle whose radius is not finite is skipped.
        if (!std::isfinite(r))
            continue;
        const double d = 2.0 * r;
        // The comparison is strict, so among equal diameters the first point keeps the mark.
        if (d < smallest) {
            smallest = d;
            marked = int(i);
        }
    }
    return {numtext::roundTo(smallest, 2), marked};
}

void measureDeviation(const std::vector<double> &radii, const std::vector<double> &angles, std::size_t minPoints,
                      double &largest, double &average)
{
    const std::size_t n = radii.size();
    if (n < minPoints) {
        average = 0.0;
        return;
    }
    // Reset only once there are enough points, so a short outline leaves the caller's value as it
    // was.
    largest = 0.0;
    const std::vector<PointXY> p = pointsXY(radii, angles);
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t prev = (i + n - 1) % n;
        const std::size_t next = (i + 1) % n;
        if (!(radii[prev] > 0 && radii[i] > 0 && radii[next] > 0))
            continue;
        double angle = 0.0;
        // The angle output is not used; only the distance counts.
        const double d = mod_twain_Config::DistanceAndAngle(p[i].X, p[i].Y, (p[prev].X + p[next].X) / 2.0,
                                                            (p[prev].Y + p[next].Y) / 2.0, angle);
        sum += d;
        ++count;
        if (d > largest)
            largest = d;
    }
    // When every point has a radius of 0 or less, or such a neighbour, count stays 0 and both
    // results are 0.
    average = count > 0 ? numtext::roundTo(sum / count, 12) : 0.0;
    largest = numtext::roundTo(largest, 12);
}

} // namespace

CurveDiameter GetSmallestTraceCurveDiameter(const ShapeEditorState &state)
{
    return smallestCurve(state.TraceRadii, state.TraceAngles, 3);
}

CurveDiameter GetSmallestShelfCurveDiameter(const ShapeEditorState &state)
{
    // With 2 shelf points, the previous and next neighbours of each point are the same point.
    return smallestCurve(state.ShelfRadii, state.ShelfAngles, 2);
}

QString EditorCaptionText(const QString &maker, const QString &style, const QString &eyeSize, double trace,
                          double shelf)
{
    QString caption = maker.trimmed() + QLatin1Char(' ') + style.trimmed();
    // The eye size depends on the untrimmed style, so a style of spaces still adds it.
    if (!style.isEmpty())
        caption += QLatin1Char(' ') + eyeSize + QStringLiteral(" eye");
    // Maker "A", style "B", eye size "52", trace 18.5 and shelf 20 give "A B 52 eye
    // (18.5mm/20mm)".
    return caption + QStringLiteral(" (") + numtext::shortest(numtext::roundTo(trace, 2)) + QStringLiteral("mm/") +
           numtext::shortest(numtext::roundTo(shelf, 2)) + QStringLiteral("mm)");
}

QString UpdateEditorCaption(const ShapeEditorState &state, records::RecordEditorLink &record, HandleLayout &layout)
{
    const CurveDiameter trace = GetSmallestTraceCurveDiameter(state);
    const CurveDiameter shelf = GetSmallestShelfCurveDiameter(state);
    // Marked is a point index, so it is checked against the handle count before colouring.
    if (trace.Marked >= 0 && std::size_t(trace.Marked) < layout.Pointshape.size())
        layout.Pointshape[std::size_t(trace.Marked)].BorderColour = Red;
    if (shelf.Marked >= 0 && std::size_t(shelf.Marked) < layout.sPointshape.size()) {
        layout.sPointshape[std::size_t(shelf.Marked)].BorderColour = Blue;
        layout.sPointshape[std::size_t(shelf.Marked)].FillColour = Blue;
    }
    return EditorCaptionText(record.FieldText(records::exchange::Manufacturer),
                             record.FieldText(records::exchange::StyleName),
                             record.FieldText(records::exchange::EyeSize), trace.Diameter, shelf.Diameter);
}

void MeasureTraceDeviation(const ShapeEditorState &state, double &largest, double &average)
{
    // The trace needs 3 points.
    measureDeviation(state.TraceRadii, state.TraceAngles, 3, largest, average);
}

void MeasureShelfDeviation(const ShapeEditorState &state, double &largest, double &average)
{
    // The shelf needs 2 points, so each point's two neighbours may coincide.
    measureDeviation(state.ShelfRadii, state.ShelfAngles, 2, largest, average);
}
