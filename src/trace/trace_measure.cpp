#include "trace/trace_measure.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mod_Quarn_NewOMAcode {

namespace {

// The relative error allowed to std::hypot: far beyond any library's (a few
// units of the last place, about 1e-16).
constexpr double HypotError = 1e-10;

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

// The points of an outline; X is mirrored for the left eye.
struct Points {
    int side;
    const std::vector<double> &radii;
    const std::vector<double> *angles; // own angles in degrees, or
    const EvenDirections *even;        // evenly spaced
    double radPerDeg;

    // Point i as its radius and direction give it.
    void at(std::size_t i, double &x, double &y) const
    {
        double cosine = 0, sine = 0;
        if (even) {
            cosine = even->cosines[i];
            sine = even->sines[i];
        } else {
            const double a = numtext::roundTo((*angles)[i] * radPerDeg, 12);
            cosine = std::cos(a);
            sine = std::sin(a);
        }
        const double r = radii[i];
        x = r * cosine;
        if (side == 1)
            x = -x;
        y = r * sine;
    }
    // The same rounded to 12 places: the measured point.
    void roundedAt(std::size_t i, double &x, double &y) const
    {
        at(i, x, y);
        x = numtext::roundTo(x, 12);
        y = numtext::roundTo(y, 12);
    }
};

// The circumference step by step: the running sum rounded to 12 places at
// each side but the closing one, and the whole to 2.
double steppedCircumference(const Points &points, std::size_t count)
{
    double circumference = 0;
    double firstX = 0, firstY = 0, prevX = 0, prevY = 0;
    for (std::size_t i = 0; i < count; ++i) {
        double x = 0, y = 0;
        points.roundedAt(i, x, y);
        if (i == 0) {
            firstX = x;
            firstY = y;
        } else {
            circumference = numtext::roundTo(circumference + std::hypot(x - prevX, y - prevY), 12);
        }
        prevX = x;
        prevY = y;
    }
    return numtext::roundTo(circumference + std::hypot(firstX - prevX, firstY - prevY), 2);
}

// A length rounded to 2 places, when every value within `bound` of it
// rounds to the same: no half of a hundredth lies within the bound, widened by
// the 15-digit form of the value (halves are judged on it) and the product's
// own rounding. False otherwise, or for a length beyond the plain range.
bool roundedAlike(double length, double bound, double &rounded)
{
    if (!(length >= 0 && length < 1e9 && bound < 1e-3))
        return false;
    const double hundredths = length * 100;
    const auto below = static_cast<double>(static_cast<std::int64_t>(hundredths)); // floor: not negative
    if (!(std::fabs(hundredths - below - 0.5) > (bound + length * 1e-14 + 1e-12) * 100))
        return false;
    rounded = numtext::roundTo(length, 2);
    return true;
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
    const Points points{Side, Radii, ownAngles ? &Angles : nullptr,
                        ownAngles ? nullptr : &evenDirections(count, radPerDeg), radPerDeg};

    // The bounds and the sides of the points before rounding: rounding to 12
    // places keeps the order, so the rounded bounds are the bounds of the
    // rounded points.
    double maxX = 0, maxY = 0, minX = 10000, minY = 10000;
    double extent = 0; // the largest coordinate magnitude
    double length = 0; // the sides' sum
    double firstX = 0, firstY = 0, prevX = 0, prevY = 0;
    double largestRadius = 0;
    std::size_t largestAt = 0; // the point of the largest radius
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        const double r = Radii[i];
        double x = 0, y = 0;
        points.at(i, x, y);

        if (x > maxX)
            maxX = x;
        if (x < minX)
            minX = x;
        if (y > maxY)
            maxY = y;
        if (y < minY)
            minY = y;
        extent = std::max(extent, std::max(std::fabs(x), std::fabs(y)));

        if (i == 0) {
            firstX = x;
            firstY = y;
            largestRadius = r;
        } else {
            const double dx = x - prevX, dy = y - prevY;
            length += std::sqrt(dx * dx + dy * dy);
            if (r > largestRadius) {
                largestRadius = r;
                largestAt = i;
            }
        }
        prevX = x;
        prevY = y;
    }
    const double dx = firstX - prevX, dy = firstY - prevY;
    length += std::sqrt(dx * dx + dy * dy);
    // The measured circumference sums the sides of the rounded points, each
    // coordinate within 0.6e-12 plus 6e-15 times the extent of the point here,
    // by hypot (HypotError), and rounds the running sum to 12 places at each
    // step: each moves it by at most 0.6e-12 plus 6e-15 times the sum (its
    // 15-digit form). A side here is within 3 ulps of its exact length, each
    // addition of either sum within one ulp. above is above every partial sum
    // of both.
    const double above = length + 1;
    const double bound = double(count) * (3e-12 + 2e-14 * extent + 7e-15 * above) + (HypotError + 1e-15) * above;
    double circumference = 0;
    if (!(extent <= 1e6) || !roundedAlike(length, bound, circumference))
        circumference = steppedCircumference(points, static_cast<std::size_t>(count));
    const double largestAngle = ownAngles ? Angles[largestAt] : 360.0 / double(count) * double(largestAt);

    A[slot] = numtext::roundTo(numtext::roundTo(maxX, 12) - numtext::roundTo(minX, 12), 2);
    B[slot] = numtext::roundTo(numtext::roundTo(maxY, 12) - numtext::roundTo(minY, 12), 2);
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
