#pragma once
// Trace packets of the benches: both eyes traced with evenly spaced radii.

#include <QByteArray>

#include <cmath>
#include <vector>

namespace benchpackets {

// Records of a label holding ten values each.
inline QByteArray records(const QByteArray &label, const std::vector<long> &values)
{
    QByteArray out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        out += (i % 10 == 0 ? (i ? "\r\n" : "") + label : QByteArray(";"));
        out += QByteArray::number(static_cast<qlonglong>(values[i]));
    }
    return out + "\r\n";
}

// Evenly spaced radii of both eyes in hundredths, as tracers send them.
inline QByteArray twoEyePacket(int points)
{
    std::vector<long> radii;
    for (int i = 0; i < points; ++i) {
        const double a = 360.0 * i / points;
        radii.push_back(std::lround(2500 + 300 * std::cos(a * M_PI / 90) + 40 * std::sin(a * M_PI / 60)));
    }
    QByteArray packet = "REQ=FIL\r\nDO=B\r\nFMFR=Acme\r\nFRAM=Bench\r\nDBL=18.00\r\nFTYP=1\r\nETYP=1\r\n"
                        "HBOX=56.00;56.00\r\nVBOX=44.00;44.00\r\n";
    const QByteArray n = QByteArray::number(points);
    for (const char *eye : {"R", "L"})
        packet += "TRCFMT=1;" + n + ";E;" + eye + ";F\r\n" + records("R=", radii);
    return packet;
}

} // namespace benchpackets
