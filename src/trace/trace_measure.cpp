#include "trace/trace_measure.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"

#include <cmath>

namespace mod_Quarn_NewOMAcode {

namespace {

std::vector<double> leadingNumbers(const QStringList &items)
{
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(items.size()));
    for (const QString &item : items)
        out.push_back(numtext::leadingNumber(item));
    return out;
}

// Cosine and sine of the direction (rounded to 12 places) of each of n evenly
// spaced points. The last count asked for is kept: both eyes of a packet, and
// most packets, share it.
struct EvenDirections {
    qsizetype count = -1;
    std::vector<double> cosines, sines;
};

const EvenDirections &evenDirections(qsizetype count, double radPerDeg)
{
    thread_local EvenDirections d;
    if (d.count != count) {
        d.cosines.resize(static_cast<std::size_t>(count));
        d.sines.resize(static_cast<std::size_t>(count));
        for (qsizetype i = 0; i < count; ++i) {
            const double a = numtext::roundTo(360.0 / double(count) * double(i) * radPerDeg, 12);
            d.cosines[static_cast<std::size_t>(i)] = std::cos(a);
            d.sines[static_cast<std::size_t>(i)] = std::sin(a);
        }
        d.count = count;
    }
    return d;
}

} // namespace

void MeasureTrace(int Side, const QStringList &Radii, const QStringList &Angles, EyeValues &A, EyeValues &B,
                  EyeValues &C, EyeValues &ED, EyeValues &EDA)
{
    if (Side != 0 && Side != 1)
        return;
    MeasureTrace(Side, leadingNumbers(Radii), Angles.size() == Radii.size() ? leadingNumbers(Angles) : std::vector<double>(),
                 A, B, C, ED, EDA);
}

void MeasureTrace(int Side, const std::vector<double> &Radii, const std::vector<double> &Angles, EyeValues &A,
                  EyeValues &B, EyeValues &C, EyeValues &ED, EyeValues &EDA)
{
    if (Side != 0 && Side != 1)
        return;
    const auto slot = static_cast<std::size_t>(Side);
    const auto count = static_cast<qsizetype>(Radii.size());
    if (count == 0) {
        A[slot] = B[slot] = C[slot] = ED[slot] = EDA[slot] = 0;
        return;
    }
    const bool ownAngles = static_cast<qsizetype>(Angles.size()) == count;
    const double radPerDeg = mod_Quarn_Config::RadiansPerDegree();
    const EvenDirections *even = ownAngles ? nullptr : &evenDirections(count, radPerDeg);

    double maxX = 0, maxY = 0, minX = 10000, minY = 10000;
    double circumference = 0;
    double firstX = 0, firstY = 0, prevX = 0, prevY = 0;
    double largestRadius = 0;
    std::size_t largestAt = 0; // the point of the largest radius
    for (qsizetype i = 0; i < count; ++i) {
        const double r = Radii[static_cast<std::size_t>(i)];
        double cosine = 0, sine = 0;
        if (even) {
            cosine = even->cosines[static_cast<std::size_t>(i)];
            sine = even->sines[static_cast<std::size_t>(i)];
        } else {
            const double a = numtext::roundTo(Angles[static_cast<std::size_t>(i)] * radPerDeg, 12);
            cosine = std::cos(a);
            sine = std::sin(a);
        }
        double x = r * cosine;
        if (Side == 1)
            x = -x;
        x = numtext::roundTo(x, 12);
        double y = numtext::roundTo(r * sine, 12);

        if (x > maxX)
            maxX = x;
        if (x < minX)
            minX = x;
        if (y > maxY)
            maxY = y;
        if (y < minY)
            minY = y;

        if (i == 0) {
            firstX = x;
            firstY = y;
            largestRadius = r;
        } else {
            circumference = numtext::roundTo(circumference + std::hypot(x - prevX, y - prevY), 12);
            if (r > largestRadius) {
                largestRadius = r;
                largestAt = static_cast<std::size_t>(i);
            }
        }
        prevX = x;
        prevY = y;
    }
    circumference = numtext::roundTo(circumference + std::hypot(firstX - prevX, firstY - prevY), 2);
    const double largestAngle = ownAngles ? Angles[largestAt] : 360.0 / double(count) * double(largestAt);

    A[slot] = numtext::roundTo(maxX - minX, 2);
    B[slot] = numtext::roundTo(maxY - minY, 2);
    C[slot] = circumference;
    ED[slot] = numtext::roundTo(2 * largestRadius, 2);
    EDA[slot] = numtext::roundTo(mod_Quarn_Angles::FloatMod(largestAngle, 180), 1);
}

double NearestPointOnSegment(double PX, double PY, double AX, double AY, double BX, double BY, double &NX,
                             double &NY)
{
    double DX = BX - AX;
    double DY = BY - AY;
    NX = AX;
    NY = AY;
    if (DX != 0 || DY != 0) {
        double t = ((PY - AY) * DY + (PX - AX) * DX) / (DY * DY + DX * DX);
        if (t > 1) {
            NX = BX;
            NY = BY;
        } else if (t >= 0) {
            NX = AX + t * DX;
            NY = AY + t * DY;
        }
    }
    return numtext::roundTo(std::sqrt((PY - NY) * (PY - NY) + (PX - NX) * (PX - NX)), 4);
}

} // namespace mod_Quarn_NewOMAcode
