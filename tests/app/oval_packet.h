#pragma once
// The trace blocks of an oval frame, both eyes, as a tracer sends them.

#include <QByteArray>
#include <QByteArrayList>

#include <cmath>

namespace testsupport
{

// `points` radii an eye of an oval 50.7 mm wide and 33.7 mm high, ten to a record.
inline QByteArray ovalTraces(int points)
{
    QByteArray text;
    for (const char *eye : {"R", "L"}) {
        text += "TRCFMT=1;" + QByteArray::number(points) + ";E;" + eye + ";F\r\n";
        for (int first = 0; first < points; first += 10) {
            QByteArrayList radii;
            for (int i = first; i < first + 10 && i < points; ++i) {
                const double t = 2 * M_PI * i / points;
                radii << QByteArray::number(
                    std::lround(100 / std::hypot(std::cos(t) / 25.35, std::sin(t) / 16.85)));
            }
            text += "R=" + radii.join(';') + "\r\n";
        }
    }
    return text;
}

} // namespace testsupport
