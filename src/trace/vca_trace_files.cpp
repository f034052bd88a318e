// clsVCATrace: writing stored frame files and rescaling a stored outline to a
// new box height.
#include "trace/vca_trace.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/cp1252.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/segment_intersection.h"
#include "trace/outline_points.h"
#include "trace/packet_writer.h"
#include "trace/vca_trace_internal.h"

#include <algorithm>
#include <cmath>

bool clsVCATrace::SaveTraceFile(const QByteArray &packet, const QString &traceNumber) const
{
    // An empty path (empty folder, or a number with a separator or "..") makes this return false
    // without writing anything.
    const QString path = vcatrace::storedFramePath(app::SaveFolder, traceNumber);
    return !path.isEmpty() && mod_Quarn_DB::WriteFileBytes(path, packet);
}

bool clsVCATrace::ExportNewTraceToFile(const QByteArray &NewTracePacket, const QString &FileName) const
{
    // The file name is used as given, without the checks that storedFramePath applies.
    return mod_Quarn_DB::WriteFileBytes(FileName, NewTracePacket);
}

QString clsVCATrace::FormatRecordLines(QString &label, const QStringList &values, const QString &separator) const
{
    QStringList texts;
    for (const QString &value : values)
        texts << numtext::format(numtext::leadingNumber(value), QStringLiteral("#####0"));
    return mod_Quarn_DB::FormatOMAValueTexts(label, texts, separator);
}

void clsVCATrace::CenterPoints(std::vector<double> &X, std::vector<double> &Y, double &width, double &height)
{
    // The bounds start at ±1000; with no points nothing moves and width and height both come out
    // as -2000.
    double maxX = -1000, maxY = -1000, minX = 1000, minY = 1000;
    const std::size_t n = std::min(X.size(), Y.size());
    for (std::size_t i = 0; i < n; ++i) {
        maxX = std::max(maxX, X[i]);
        minX = std::min(minX, X[i]);
        maxY = std::max(maxY, Y[i]);
        minY = std::min(minY, Y[i]);
    }
    // Moves the bounding-box centre, rounded to 4 places, to the origin; for X from -20 to 30, cx
    // is 5, X becomes -25..25 and width is 50.
    const double cx = numtext::roundTo((maxX + minX) / 2, 4);
    const double cy = numtext::roundTo((maxY + minY) / 2, 4);
    for (std::size_t i = 0; i < n; ++i) {
        X[i] -= cx;
        Y[i] -= cy;
    }
    width = maxX - minX;
    height = maxY - minY;
}

bool clsVCATrace::IsBetween(double value, double bound1, double bound2, bool inclusive)
{
    return mod_ConvertDrillPoints::IsBetween(value, bound1, bound2, inclusive);
}

// Reloads the stored trace and returns false if that fails; for each eye with radii it reshapes
// the outline, remeasures it and writes the file back.
bool clsVCATrace::ChangeFrameB(const QString &Tnum, int Method, double DesiredB)
{
    if (!LoadVCATrace(Tnum, QString()))
        return false;

    // An eye without radii keeps "?" in each box field and an empty radius record.
    std::array<QString, 2> hbox, vbox, circ, fed, fedax;
    std::array<QString, 2> records;
    for (std::size_t s = 0; s < 2; ++s)
        hbox[s] = vbox[s] = circ[s] = fed[s] = fedax[s] = QStringLiteral("?");

    for (int side = 0; side < 2; ++side) {
        if (VCA_RadianString(side).isEmpty())
            continue;
        const auto s = static_cast<std::size_t>(side);
        // Packet units of the side's format: hundredths, or millimetres in format 5.
        const double divisor = vcatrace::unitDivisor(TFormat(side));
        const double boxB = B(side);
        const double deltaB = DesiredB - boxB;
        QStringList radii;
        VCA_GetRadianArray(side, radii);
        const std::size_t n = static_cast<std::size_t>(radii.size());
        // Even angles with the packet's own factor 0.01745 per degree, as degrees
        // whose radians the outline routines work with.
        std::vector<double> degrees(n), stored(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Degrees from the packet's 0.01745 factor: with n=360 and i=90, 90×0.01745=1.5705,
            // divided by RadiansPerDegree.
            degrees[i] = (360.0 / static_cast<double>(n)) * static_cast<double>(i) * 0.01745 /
                         mod_Quarn_Config::RadiansPerDegree();
            stored[i] = numtext::leadingNumber(radii[static_cast<qsizetype>(i)]) / divisor;
        }
        OutlineXY p = OutlineToXY(stored, degrees, false);
        // Only points below the centre move, by y/(B/2)×ΔB; with B=30 and DesiredB=32, y=-15
        // becomes -17 and y=-7.5 becomes -8.5, so the height grows by exactly 2.
        if (Method == 1 && boxB != 0)
            for (double &y : p.Y)
                if (y < 0)
                    y += y / (boxB / 2) * deltaB;
        double width = 0, height = 0;
        CenterPoints(p.X, p.Y, width, height);

        // Resample along rays at the same angles; a ray that meets no edge keeps
        // the point's stored radius.
        std::vector<double> resampled = stored;
        // Radii are resampled along the even rays so that the point count and angles stay as they
        // were.
        ResampleEvenByRays(p, resampled, degrees, false);
        OutlineXY q = OutlineToXY(resampled, degrees, false);
        std::vector<double> &nx = q.X, &ny = q.Y;
        CenterPoints(nx, ny, width, height);

        QStringList newRadii;
        double largest = 0, largestAngle = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double radius = std::sqrt(nx[i] * nx[i] + ny[i] * ny[i]);
            const QString text = divisor == 1 ? numtext::format(radius, QStringLiteral("0.00"))
                                              : numtext::format(radius * 100, QStringLiteral("########"));
            newRadii << text;
            // The radius is read back from its written text, so the largest value matches what is
            // stored; the strict ">" keeps the first point on a tie.
            const double written = numtext::leadingNumber(text) / divisor;
            if (written > largest) {
                largest = numtext::roundTo(written, 2);
                largestAngle = static_cast<double>(i) * 360.0 / static_cast<double>(n);
            }
        }
        const auto [minX, maxX] = std::minmax_element(nx.begin(), nx.end());
        const auto [minY, maxY] = std::minmax_element(ny.begin(), ny.end());
        double perimeter = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The index wraps to 0, so the closing segment back to the first point is counted in
            // the perimeter.
            const std::size_t j = (i + 1) % n;
            perimeter += numtext::roundTo(mod_Quarn_Config::PointDistance(nx[i], ny[i], nx[j], ny[j]), 2);
        }
        hbox[s] = numtext::format(numtext::roundTo(*maxX - *minX, 2), QStringLiteral("######.00"));
        vbox[s] = numtext::format(numtext::roundTo(*maxY - *minY, 2), QStringLiteral("#####.00"));
        circ[s] = numtext::format(numtext::roundTo(perimeter, 2), QStringLiteral("#####.00"));
        fed[s] = numtext::format(numtext::roundTo(2 * largest, 2), QStringLiteral("#####.00"));
        // For a largest radius at 90°, (360-90)%180 gives 90; at 0° it gives 0.
        fedax[s] = numtext::format(static_cast<double>(numtext::roundToInteger(360 - largestAngle) % 180),
                                   QStringLiteral("####0.00"));
        QString label = QStringLiteral("R=");
        records[s] = divisor == 1 ? mod_Quarn_DB::FormatOMAValueTexts(label, newRadii, QStringLiteral("\n"))
                                  : FormatRecordLines(label, newRadii, QStringLiteral("\n"));
    }

    // Rewrite the stored text: new box values, new radius records after each
    // format line, the old radius records dropped.
    QByteArray out;
    for (const QByteArray &piece : EntirePacket.split('\n')) {
        const qsizetype eq = piece.indexOf('=');
        // The label includes its "="; a line without "=" has an empty label and is copied
        // unchanged.
        const QByteArray label = eq < 0 ? QByteArray() : piece.left(eq + 1);
        auto perEye = [&](const std::array<QString, 2> &v) {
            // Each per-eye line is rewritten as "right;left" with the newly computed values.
            out += label + cp1252::encode(v[0] + QLatin1Char(';') + v[1]) + '\n';
        };
        if (label == "HBOX=")
            perEye(hbox);
        else if (label == "VBOX=")
            perEye(vbox);
        else if (label == "CIRC=")
            perEye(circ);
        else if (label == "FED=")
            perEye(fed);
        else if (label == "FEDAX=")
            perEye(fedax);
        else if (label == "TRCFMT=")
            out += piece + '\n' + cp1252::encode(records[piece.contains(";L;") ? 1 : 0]) + '\n';
        else if (label != "R=")
            out += piece + '\n';
    }
    return SaveTraceFile(out, Tnum);
}
