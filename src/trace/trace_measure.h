#pragma once
// The standard measures of a lens outline and the nearest point of a segment.

#include <QStringList>

#include <array>
#include <vector>

namespace mod_Quarn_NewOMAcode {

// One value per eye: slot 0 right, slot 1 left.
using EyeValues = std::array<double, 2>;

// Measures the outline of Radii (millimetre texts) and writes slot Side of
// A (box width), B (box height), C (circumference), ED (effective diameter),
// each rounded to 2 places, and EDA (the ED axis folded into 0..180, 1 place).
// Angles (degree texts) count only when there is one per radius; otherwise
// the points are evenly spaced. Side 1 mirrors X. Texts are read by their
// leading number. The box bounds start at 0 (largest) and 10000 (smallest), so
// an outline wholly on one side of an axis measures from that axis. An empty
// outline measures 0; a Side other than 0 or 1 writes nothing.
void MeasureTrace(int Side, const QStringList &Radii, const QStringList &Angles, EyeValues &A, EyeValues &B,
                  EyeValues &C, EyeValues &ED, EyeValues &EDA);
// The same on numbers: radii in millimetres, angles in degrees.
void MeasureTrace(int Side, const std::vector<double> &Radii, const std::vector<double> &Angles, EyeValues &A,
                  EyeValues &B, EyeValues &C, EyeValues &ED, EyeValues &EDA);

// The point of segment A-B nearest to P, written to NX, NY (not rounded); the
// result is their distance rounded to 4 places.
double NearestPointOnSegment(double PX, double PY, double AX, double AY, double BX, double BY, double &NX,
                             double &NY);

} // namespace mod_Quarn_NewOMAcode
