#include "drill/drill_conversions.h"

#include "base/config_helpers.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/segment_intersection.h"
#include "trace/point_xy.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace mod_ConvertDrillPoints
{

namespace
{

const QString Nasal = QStringLiteral("N");
const QString Temporal = QStringLiteral("T");

// How far a probe reaches from the centre line.
constexpr double ProbeLength = 100.0;

// Points of the outline; angles apply only with one per radius.
std::vector<PointXY> outlinePoints(const QStringList &radii, const QStringList &angles)
{
    const auto count = radii.size();
    const bool ownAngles = angles.size() == count;
    std::vector<PointXY> points;
    points.reserve(static_cast<std::size_t>(count));
    for (qsizetype k = 0; k < count; ++k) {
        const double r = numtext::leadingNumber(radii[k]);
        const double degrees = ownAngles ? numtext::leadingNumber(angles[k])
                                         : static_cast<double>(k) * 360.0 / static_cast<double>(count);
        const double a = degrees * mod_Quarn_Config::RadiansPerDegree();
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return points;
}

bool hasShapeOutline(const QStringList &radii)
{
    return radii.size() >= 4;
}

// A round hole stored without an end: its end (0, 0) stands for the start in
// every reference, so it is neither converted nor ordered.
bool withoutEnd(const DrillFeature &f)
{
    return !f.Rectangle && f.EndX == 0 && f.EndY == 0;
}

// X where the probe first meets the outline: the segments between
// neighbouring points in point order, then the closing segment. With
// `backward` each segment runs from the later point to the earlier one.
std::optional<double> probeOutline(const std::vector<PointXY> &p, PointXY from, PointXY to, bool backward)
{
    double X = 0.0, Y = 0.0;
    auto meets = [&](const PointXY &a, const PointXY &b) {
        return IntersectSegments(from.X, from.Y, to.X, to.Y, a.X, a.Y, b.X, b.Y, X, Y);
    };
    const std::size_t n = p.size();
    if (n == 0)
        return std::nullopt;
    for (std::size_t k = 1; k < n; ++k) {
        if (backward ? meets(p[k], p[k - 1]) : meets(p[k - 1], p[k]))
            return X;
    }
    if (backward ? meets(p[0], p[n - 1]) : meets(p[n - 1], p[0]))
        return X;
    return std::nullopt;
}

// Fields every conversion carries from its source record.
void copyShape(const DrillFeature &from, DrillFeature &to)
{
    to.Rectangle = from.Rectangle;
    to.StartY = from.StartY;
    to.EndY = from.EndY;
    to.Diameter = from.Diameter;
    to.Depth = from.Depth;
    to.LatAngle = from.LatAngle;
    to.VertAngle = from.VertAngle;
}

void roundFeature(DrillFeature &f)
{
    for (double *v :
         {&f.Depth, &f.Diameter, &f.StartX, &f.StartY, &f.EndX, &f.EndY, &f.LatAngle, &f.VertAngle})
        *v = numtext::roundTo(*v, 2);
}

int rightWhenBoth(int eye)
{
    return eye == 3 ? 0 : eye;
}

// A value as a record writes it, to hundredths (-0.004 goes as .00).
double asWritten(double value)
{
    return numtext::leadingNumber(numtext::format(value, QStringLiteral("0.00")));
}

} // namespace

QString NasalOrTemporal(int eye, double centerX)
{
    // Judged on the X a record writes, so that the record read back gives
    // the same letter.
    const double x = asWritten(centerX);
    if (IsRightEye(eye))
        return x >= 0 ? Nasal : Temporal;
    return x > 0 ? Temporal : Nasal;
}

QString CentreRecordLetter(int eye, double x, double endX, double endY, bool rectangle)
{
    const bool ordered = rectangle || asWritten(endX) != 0 || asWritten(endY) != 0;
    return NasalOrTemporal(eye, ordered ? std::min(x, endX) : x);
}

namespace
{

// The shape-edge X of the centre point (x, y) probed on the +X side
// (positive) or the -X side.
double edgeDistance(const QStringList &radii, const QStringList &angles, double x, double y, bool positive)
{
    const std::vector<PointXY> points = outlinePoints(radii, angles);
    const PointXY from{positive ? 0.0 : -ProbeLength, y};
    const PointXY to{positive ? ProbeLength : 0.0, y};
    const std::optional<double> e = probeOutline(points, from, to, true);
    if (!e)
        return 0.0;
    return numtext::roundTo(positive ? *e - x : x - *e, 12);
}

// The letter a centre record takes: the one given, else its start's.
QString letterOf(int eye, const DrillFeature &center, const QString &letter)
{
    return letter.isEmpty() ? NasalOrTemporal(eye, center.StartX) : letter;
}

// The side of X a letter names: the right eye's nasal side is +X, the left eye's -X.
bool letterSidePositive(int eye, const QString &letter)
{
    const bool nasal = letter == Nasal;
    return IsRightEye(eye) ? nasal : !nasal;
}

} // namespace

double CenterToEdgeDistance(const QStringList &radii, const QStringList &angles, double x, double y)
{
    return edgeDistance(radii, angles, x, y, x >= 0);
}

double EdgeDistanceToCenter(const QStringList &radii, const QStringList &angles, double distance, double y,
                            const QString &letter, int eye)
{
    const std::vector<PointXY> points = outlinePoints(radii, angles);
    const bool nasal = letter == Nasal;
    // Right eye: nasal is +X; left eye: nasal is -X.
    const bool positive = IsRightEye(eye) ? nasal : !nasal;
    PointXY from{0.0, y}, to{ProbeLength, y};
    if (IsRightEye(eye) && !positive) {
        from.X = -ProbeLength;
        to.X = 0.0;
    } else if (!IsRightEye(eye)) {
        from.X = positive ? ProbeLength : 0.0;
        to.X = positive ? 0.0 : -ProbeLength;
    }
    const std::optional<double> e = probeOutline(points, from, to, false);
    if (!e)
        return 0.0;
    return numtext::roundTo(positive ? *e - distance : *e + distance, 12);
}

void CenterToBox(int eye, double A, DrillFeature &center, DrillFeature &edge, DrillFeature &box,
                 const QString &letter)
{
    OrderHoleEnds(center, edge, box);
    center.NorT = letterOf(eye, center, letter);
    box.NorT = center.NorT;
    // Both ends from the box side the letter names, as the way back reads
    // them: an end past the centre line lies beyond half the box from it.
    const double toward = (IsRightEye(eye) ? box.NorT == Temporal : box.NorT == Nasal) ? -1.0 : 1.0;
    box.StartX = numtext::roundTo(A / 2 - toward * center.StartX, 2);
    box.EndX = withoutEnd(center) ? 0.0 : numtext::roundTo(A / 2 - toward * center.EndX, 2);
    copyShape(center, box);
}

void BoxToCenter(int eye, double A, DrillFeature &center, DrillFeature &edge, DrillFeature &box)
{
    double s = A / 2 - box.StartX;
    double t = withoutEnd(box) ? 0.0 : A / 2 - box.EndX;
    const bool negative = IsRightEye(eye) ? box.NorT == Temporal : box.NorT == Nasal;
    if (negative) {
        s = -s;
        t = -t;
    }
    center.StartX = numtext::roundTo(s, 2);
    center.EndX = numtext::roundTo(t, 2);
    copyShape(box, center);
    center.NorT = box.NorT;
    OrderHoleEnds(center, edge, box);
}

void CenterToEdge(int eye, const QStringList &radii, const QStringList &angles, DrillFeature &center,
                  DrillFeature &edge, DrillFeature &box, const QString &letter)
{
    OrderHoleEnds(center, edge, box);
    const QString side = letterOf(eye, center, letter);
    double start = 0.0, end = 0.0;
    if (hasShapeOutline(radii)) {
        // Both ends from the side the feature's letter (its start's) names,
        // which the way back takes for both: an end past the centre line
        // measures beyond it instead of from the other edge.
        const bool positive = letterSidePositive(eye, side);
        start = edgeDistance(radii, angles, center.StartX, center.StartY, positive);
        if (!withoutEnd(center))
            end = edgeDistance(radii, angles, center.EndX, center.EndY, positive);
    }
    center.NorT = side;
    edge.NorT = center.NorT;
    edge.StartX = numtext::roundTo(start, 2);
    edge.EndX = numtext::roundTo(end, 2);
    copyShape(center, edge);
}

void EdgeToCenter(int eye, const QStringList &radii, const QStringList &angles, DrillFeature &center,
                  DrillFeature &edge, DrillFeature &box)
{
    double start = 0.0, end = 0.0;
    if (hasShapeOutline(radii)) {
        start = EdgeDistanceToCenter(radii, angles, edge.StartX, edge.StartY, edge.NorT, eye);
        if (!withoutEnd(edge))
            end = EdgeDistanceToCenter(radii, angles, edge.EndX, edge.EndY, edge.NorT, eye);
    }
    center.StartX = numtext::roundTo(start, 2);
    center.EndX = numtext::roundTo(end, 2);
    copyShape(edge, center);
    center.NorT = edge.NorT;
    OrderHoleEnds(center, edge, box);
}

void ConvertFromCenter(int eye, double A, const QStringList &radii, const QStringList &angles,
                       DrillFeature &center, DrillFeature &edge, DrillFeature &box, const QString &letter)
{
    eye = rightWhenBoth(eye);
    CenterToEdge(eye, radii, angles, center, edge, box, letter);
    CenterToBox(eye, A, center, edge, box, letter);
    RoundDrillFeatures(center, edge, box);
}

void ConvertFromBox(int eye, double A, const QStringList &radii, const QStringList &angles,
                    DrillFeature &center, DrillFeature &edge, DrillFeature &box)
{
    eye = rightWhenBoth(eye);
    BoxToCenter(eye, A, center, edge, box);
    CenterToEdge(eye, radii, angles, center, edge, box);
    RoundDrillFeatures(center, edge, box);
}

void ConvertFromEdge(int eye, double A, const QStringList &radii, const QStringList &angles,
                     DrillFeature &center, DrillFeature &edge, DrillFeature &box)
{
    eye = rightWhenBoth(eye);
    EdgeToCenter(eye, radii, angles, center, edge, box);
    CenterToBox(eye, A, center, edge, box);
    RoundDrillFeatures(center, edge, box);
}

void RoundDrillFeatures(DrillFeature &center, DrillFeature &edge, DrillFeature &box)
{
    roundFeature(center);
    roundFeature(edge);
    roundFeature(box);
}

void OrderHoleEnds(DrillFeature &center, DrillFeature &edge, DrillFeature &box)
{
    using mod_Quarn_NewOMAcode::SwapValues;
    const bool swapX = center.StartX > center.EndX;
    if (center.Rectangle) {
        const bool swapY = center.StartY < center.EndY;
        int reference = ReferenceCenter;
        for (DrillFeature *f : {&center, &edge, &box})
            mod_Quarn_NewOMAcode::OrderRectangleCorners(reference++, swapX, swapY, f->StartX, f->StartY,
                                                        f->EndX, f->EndY);
    } else if (swapX && !withoutEnd(center)) {
        for (DrillFeature *f : {&center, &edge, &box}) {
            SwapValues(f->StartX, f->EndX);
            SwapValues(f->StartY, f->EndY);
        }
    }
}

void RotateHole(int direction, DrillFeature &center, DrillFeature & /*edge*/, DrillFeature & /*box*/,
                double angle)
{
    const double turn = direction == 0 ? -angle : angle;
    if (center.Rectangle) {
        // A rectangle's sides stay upright: its middle turns, its corners keep their offsets from it.
        const double halfWidth = (center.EndX - center.StartX) / 2, halfHeight = (center.EndY - center.StartY) / 2;
        double x = center.StartX + halfWidth, y = center.StartY + halfHeight;
        mod_Quarn_DB::RotatePoint(x, y, 0, 0, turn, x, y);
        center.StartX = numtext::roundTo(x - halfWidth, 12);
        center.StartY = numtext::roundTo(y - halfHeight, 12);
        center.EndX = numtext::roundTo(x + halfWidth, 12);
        center.EndY = numtext::roundTo(y + halfHeight, 12);
        return;
    }
    mod_Quarn_DB::RotatePoint(center.StartX, center.StartY, 0, 0, turn, center.StartX, center.StartY);
    mod_Quarn_DB::RotatePoint(center.EndX, center.EndY, 0, 0, turn, center.EndX, center.EndY);
}

} // namespace mod_ConvertDrillPoints
