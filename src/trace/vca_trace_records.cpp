// clsVCATrace: trace, Z and shelf records, eye mirroring and the side measures.
#include "trace/vca_trace.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/cp1252.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"
#include "trace/packet_text.h"
#include "trace/trace_measure.h"
#include "trace/trace_picture.h"
#include "trace/value_lists.h"
#include "trace/vca_trace_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace packettext;

namespace vcatrace {

double unitDivisor(const QString &formatLine)
{
    const qsizetype eq = formatLine.indexOf(QLatin1Char('='));
    if (eq >= 0 && numtext::leadingNumber(QStringView(formatLine).mid(eq + 1).toString()) == 5)
        return 1.0;
    return 100.0;
}

} // namespace vcatrace

namespace {

double number(QByteArrayView text)
{
    return numtext::leadingNumber(std::string_view(text.data(), static_cast<std::size_t>(text.size())));
}

// The point count of a format line: the number after its first ";", made whole.
int formatCount(QByteArrayView line)
{
    const qsizetype semi = line.indexOf(';');
    if (semi < 0)
        return 0;
    const long long n = numtext::roundToInteger(number(line.sliced(semi + 1)));
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

// Which eyes a format line serves: ";R;" and ";B;" the right, ";L;" the left.
void assignFormatLine(QByteArrayView line, std::array<QByteArray, 2> &lines)
{
    if (line.contains(";R;"))
        lines[0] = line.toByteArray();
    if (line.contains(";L;"))
        lines[1] = line.toByteArray();
    if (line.contains(";B;"))
        lines[0] = line.toByteArray();
}

// The format lines of one record kind and the block of records of each eye:
// from the first place its format line stands to the start of the next line
// holding a format label of the same kind, or the end. The eyes to read run
// from `first` to `last` (right 0, left 1; none when first > last).
struct FormatBlocks {
    std::array<QByteArray, 2> lines; // upper case; the right one's ";B;" made ";R;"
    std::array<QByteArrayView, 2> blocks;
    int first = 1;
    int last = 0;
};

FormatBlocks findFormatBlocks(const QByteArray &T, const QByteArray &formatLabel, std::array<int, 2> &counts)
{
    FormatBlocks f;
    const QByteArray upper = toUpperAscii(T);
    for (QByteArrayView line : splitLines(upper))
        if (line.contains(formatLabel))
            assignFormatLine(line, f.lines);
    for (std::size_t s = 0; s < 2; ++s) {
        if (f.lines[s].isEmpty())
            continue;
        const qsizetype start = upper.indexOf(f.lines[s]);
        qsizetype end = upper.size();
        const qsizetype lineEnd = upper.indexOf('\n', start);
        if (lineEnd >= 0) {
            const qsizetype next = upper.indexOf(formatLabel, lineEnd);
            if (next >= 0)
                end = upper.lastIndexOf('\n', next) + 1;
        }
        f.blocks[s] = QByteArrayView(T).sliced(start, end - start);
        counts[s] = formatCount(f.lines[s]);
    }
    f.lines[0].replace(";B;", ";R;");
    f.first = f.lines[0].isEmpty() ? 1 : 0;
    f.last = f.lines[1].isEmpty() ? 0 : 1;
    return f;
}

// The block's lines from the first one that begins with the value label.
QList<QByteArrayView> recordLines(QByteArrayView block, QByteArrayView valueLabel)
{
    QList<QByteArrayView> lines = splitLines(block);
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [&](QByteArrayView l) { return l.startsWith(valueLabel); });
    lines.erase(lines.begin(), first);
    return lines;
}

void dropTrailingSemicolon(QByteArray &list)
{
    if (list.endsWith(';'))
        list.chop(1);
}

// Appends the fields of the records that begin with one of the labels until
// `count` fields are taken (one at least, also for a count of 0 or less).
// With onlyPositive, fields whose number is not above 0 are skipped and not
// counted.
QByteArray collectFields(const QList<QByteArrayView> &lines, std::initializer_list<QByteArrayView> labels, int count,
                         bool onlyPositive = false)
{
    QByteArray out;
    int taken = 0;
    for (QByteArrayView line : lines) {
        const auto label =
            std::find_if(labels.begin(), labels.end(), [&](QByteArrayView l) { return line.startsWith(l); });
        if (label == labels.end())
            continue;
        for (QByteArrayView field : splitFields(line.sliced(label->size()))) {
            if (onlyPositive && number(field) <= 0)
                continue;
            out.append(field).append(';');
            if (++taken >= count) {
                dropTrailingSemicolon(out);
                return out;
            }
        }
    }
    dropTrailingSemicolon(out);
    return out;
}

QString frameTypeLetter(double e, double f)
{
    if (e == 1)
        return f == 1 ? QStringLiteral("P") : QStringLiteral("M");
    if (e == 2)
        return QStringLiteral("R");
    if (e == 3)
        return QStringLiteral("G");
    if (e > 0)
        return QStringLiteral("?");
    if (f == 1)
        return QStringLiteral("P");
    if (f == 2)
        return QStringLiteral("M");
    if (f == 3)
        return QStringLiteral("R");
    if (f == 4)
        return QStringLiteral("G");
    return QStringLiteral("?");
}

} // namespace

void clsVCATrace::ParseTraceRecords(QByteArray &T)
{
    normalizeLineEnds(T, false);

    for (int side = 0; side < 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        RxRadians[s].clear();
        RxAngles[s].clear();
        // Replaced by the measured values in ProcessTrace.
        BoxWidth[s] = number(GetSideValue("HBOX=", side));
        BoxHeight[s] = number(GetSideValue("VBOX=", side));
        Circumference[s] = number(GetSideValue("CIRC=", side));
        FrameCurve[s] = number(GetSideValue("FRCV=", side));
        BevelCurve[s] = number(GetSideValue("BEVC=", side));
        if (FrameCurve[s] == 0)
            FrameCurve[s] = BevelCurve[s];
        if (BevelCurve[s] == 0)
            BevelCurve[s] = FrameCurve[s];
        if (FrameCurve[s] == 0 && BevelCurve[s] == 0) {
            FrameCurve[s] = ComputeFramebase(side);
            BevelCurve[s] = FrameCurve[s];
        }
        if (FrameCurve[s] == 0 && BevelCurve[s] == 0)
            FrameCurve[s] = BevelCurve[s] = 6.0;
    }

    DblValue = number(GetSideValue("DBL=", 0));
    FTypText = cp1252::decode(GetSideValue("FTYP=", 0));
    ETypText = cp1252::decode(GetSideValue("ETYP=", 0));
    FrameTypeLetter = frameTypeLetter(numtext::leadingNumber(ETypText), numtext::leadingNumber(FTypText));

    // Format lines: the last line of each eye wins.
    const FormatBlocks format = findFormatBlocks(T, "TRCFMT=", TraceValueCount);
    for (int side = format.first; side <= format.last; ++side) {
        const auto s = static_cast<std::size_t>(side);
        const int count = TraceValueCount[s];
        const QList<QByteArrayView> lines = recordLines(format.blocks[s], "R=");
        // Radii: values above 0 only; angles: every field, empty ones too.
        RxRadians[s] = cp1252::decode(collectFields(lines, {"R="}, count, true));
        RxAngles[s] = cp1252::decode(collectFields(lines, {"A=", "a="}, count));
    }

    for (std::size_t s = 0; s < 2; ++s)
        TraceFormatLine[s] = cp1252::decode(format.lines[s]);

    // A missing eye is the mirror of the other.
    if (RxRadians[1].isEmpty()) {
        QString line = TraceFormatLine[0];
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        TraceFormatLine[1] = line.left(eq + 1) + line.mid(eq + 1).replace(QLatin1Char('R'), QLatin1Char('L'));
        DeriveEye(1, TraceFormatLine, RxRadians, RxAngles, TraceValueCount);
        BevelCurve[1] = BevelCurve[0];
        FrameCurve[1] = FrameCurve[0];
    }
    if (RxRadians[0].isEmpty()) {
        TraceFormatLine[0] = QString(TraceFormatLine[1]).replace(QLatin1Char('L'), QLatin1Char('R'));
        DeriveEye(0, TraceFormatLine, RxRadians, RxAngles, TraceValueCount);
        BevelCurve[0] = BevelCurve[1];
        FrameCurve[0] = FrameCurve[1];
    }
    TraceFormatLine[0].replace(QLatin1Char('B'), QLatin1Char('R'));
    TraceFormatLine[1].replace(QLatin1Char('B'), QLatin1Char('L'));
    VcaRadians = RxRadians;
    VcaAngles = RxAngles;
}

struct clsVCATrace::OutlineRecords {
    QByteArray formatLabel, valueLabel, angleLabel;
    bool wholeValueLines;  // Z: a value record is taken whole
    bool eyeLetterFromB;   // shelf: a "B" in the format text becomes the eye letter
    PerSideText clsVCATrace::*formatLines;
    PerSideCount clsVCATrace::*counts;
    PerSideText clsVCATrace::*values;
    PerSideText clsVCATrace::*angles;
    PerSideText clsVCATrace::*outValues;
    PerSideText clsVCATrace::*outAngles;
};

void clsVCATrace::ParseOutlineRecords(QByteArray &T, const OutlineRecords &kind)
{
    normalizeLineEnds(T);
    PerSideText &formatLines = this->*kind.formatLines;
    PerSideCount &counts = this->*kind.counts;
    PerSideText &values = this->*kind.values;
    PerSideText &angles = this->*kind.angles;
    for (std::size_t s = 0; s < 2; ++s) {
        values[s].clear();
        angles[s].clear();
        formatLines[s].clear();
    }

    const FormatBlocks format = findFormatBlocks(T, kind.formatLabel, counts);
    for (int side = format.first; side <= format.last; ++side) {
        const auto s = static_cast<std::size_t>(side);
        const int count = counts[s];
        const QList<QByteArrayView> lines = recordLines(format.blocks[s], kind.valueLabel);
        QByteArray read;
        if (kind.wholeValueLines) {
            int taken = 0;
            for (QByteArrayView line : lines) {
                if (line.startsWith(kind.valueLabel))
                    for (QByteArrayView field : splitFields(line.sliced(kind.valueLabel.size()))) {
                        read.append(field).append(';');
                        ++taken;
                    }
                if (taken >= count)
                    break;
            }
            dropTrailingSemicolon(read);
        } else {
            read = collectFields(lines, {QByteArrayView(kind.valueLabel)}, count);
        }
        values[s] = cp1252::decode(read);
        if (format.lines[s].contains('U'))
            angles[s] = cp1252::decode(collectFields(lines, {QByteArrayView(kind.angleLabel)}, count));
    }

    for (std::size_t s = 0; s < 2; ++s)
        formatLines[s] = cp1252::decode(format.lines[s]);

    if (values[1].isEmpty()) {
        formatLines[1] = QString(formatLines[0]).replace(QLatin1Char('R'), QLatin1Char('L'));
        DeriveEye(1, formatLines, values, angles, counts);
    }
    if (values[0].isEmpty()) {
        formatLines[0] = QString(formatLines[1]).replace(QLatin1String(";L;"), QLatin1String(";R;"));
        DeriveEye(0, formatLines, values, angles, counts);
    }
    if (kind.eyeLetterFromB) {
        formatLines[0].replace(QLatin1Char('B'), QLatin1Char('R'));
        formatLines[1].replace(QLatin1Char('B'), QLatin1Char('L'));
    }
    this->*kind.outValues = values;
    this->*kind.outAngles = angles;
}

void clsVCATrace::ParseZRecords(QByteArray &T)
{
    // The underscore labels when the packet has them, else the plain ones.
    const bool underscore = containsCaseless(T, "_ZFMT=");
    const OutlineRecords z{underscore ? QByteArray("_ZFMT=") : QByteArray("ZFMT="),
                           underscore ? QByteArray("_Z=") : QByteArray("Z="),
                           underscore ? QByteArray("_ZA=") : QByteArray("ZA="),
                           true,
                           false,
                           &clsVCATrace::ZFormatLine,
                           &clsVCATrace::ZValueCount,
                           &clsVCATrace::RxZData,
                           &clsVCATrace::RxZAngles,
                           &clsVCATrace::VcaZData,
                           &clsVCATrace::VcaZAngles};
    ParseOutlineRecords(T, z);
}

void clsVCATrace::ParseShelfRecords(QByteArray &T)
{
    const bool underscore = T.contains("_SHLFFMT");
    const OutlineRecords shelf{underscore ? QByteArray("_SHLFFMT=") : QByteArray("SHLFFMT="),
                               underscore ? QByteArray("_S=") : QByteArray("S="),
                               underscore ? QByteArray("_SA=") : QByteArray("SA="),
                               false,
                               true,
                               &clsVCATrace::ShelfFormatLine,
                               &clsVCATrace::ShelfValueCount,
                               &clsVCATrace::RxShelfData,
                               &clsVCATrace::RxShelfAngles,
                               &clsVCATrace::VcaShelfData,
                               &clsVCATrace::VcaShelfAngles};
    ParseOutlineRecords(T, shelf);
}

void clsVCATrace::DeriveEye(std::size_t to, const PerSideText &formatLines, PerSideText &values,
                            PerSideText &angles, PerSideCount &counts) const
{
    const std::size_t from = 1 - to;
    values[to] = values[from];
    angles[to] = angles[from];
    MirrorSide(values[to], angles[to], vcatrace::unitDivisor(formatLines[from]));
    counts[to] = counts[from];
}

void clsVCATrace::MirrorSide(QString &values, QString &angles, double angleDivisor) const
{
    const QStringList v = vcatrace::splitList(values);
    const QStringList a = vcatrace::splitList(angles);
    if (v.size() != a.size()) {
        // Evenly spaced: every value moves to its mirrored position.
        values = v.size() <= 1 ? QString() : mod_Quarn_NewOMAcode::MirrorEvenOrder(v).join(QLatin1Char(';'));
        return;
    }
    angles.clear();
    if (v.size() <= 1)
        return;
    // Own angles: each point mirrored about the vertical axis. A value of 0 or
    // less (a shelf gap, a Z value) takes the direction of a positive one; an
    // angle that is no number keeps the angle of the item before.
    QStringList mirrored;
    mirrored.reserve(a.size());
    double degrees = 0, mirroredAngle = 0;
    for (const QString &item : a) {
        if (const auto n = numtext::parseNumber(item))
            degrees = *n / angleDivisor;
        if (degrees == 0) {
            mirroredAngle = 180;
        } else if (degrees == 180) {
            mirroredAngle = 0;
        } else {
            const double t = numtext::roundTo(degrees * mod_Quarn_Config::RadiansPerDegree(), 12);
            mod_twain_Config::DistanceAndAngle(0, 0, numtext::roundTo(-std::cos(t), 12),
                                               numtext::roundTo(std::sin(t), 12), mirroredAngle);
        }
        // Whole hundredths, handed to the sort in degrees so that it starts
        // at the smallest angle.
        mirrored << numtext::shortest(static_cast<double>(numtext::roundToInteger(mirroredAngle * 100)) / 100);
    }
    QString degreeList = mirrored.join(QLatin1Char(';'));
    mod_Quarn_NewOMAcode::SortTraceText(values, degreeList);
    if (angleDivisor == 1) { // a format-5 block keeps degrees
        angles = degreeList;
        return;
    }
    QStringList hundredths;
    hundredths.reserve(mirrored.size());
    for (const QString &item : vcatrace::splitList(degreeList))
        hundredths << numtext::shortest(static_cast<double>(numtext::roundToInteger(numtext::leadingNumber(item) * 100)));
    angles = hundredths.join(QLatin1Char(';'));
}

bool clsVCATrace::EvenAngles(int side) const
{
    if (!TFormat(side).contains(QLatin1Char('U')) && !SFormat(side).contains(QLatin1Char('U')))
        return true;
    auto evenSteps = [](const QString &list, const QString &formatLine) {
        const double divisor = vcatrace::unitDivisor(formatLine);
        std::vector<double> a;
        for (const QString &item : vcatrace::splitList(list))
            a.push_back(numtext::roundTo(numtext::leadingNumber(item) / divisor, 2));
        if (a.size() < 2)
            return true;
        const double d0 = a[0] - a[1];
        for (std::size_t i = 1; i + 1 < a.size(); ++i)
            if (std::fabs(d0 - (a[i] - a[i + 1])) > 1)
                return false;
        return true;
    };
    return evenSteps(Rx_AngleString(side), TFormat(side)) && evenSteps(Rx_ShelfAngleString(side), SFormat(side));
}

void clsVCATrace::ComputeSideDimensions(int side)
{
    const auto s = static_cast<std::size_t>(side);
    // Format 5 holds millimetres and degrees, every other format hundredths.
    const double divisor = vcatrace::unitDivisor(TraceFormatLine[s]);
    auto inUnits = [divisor](const QStringList &items) {
        QStringList out;
        out.reserve(items.size());
        for (const QString &item : items)
            out << numtext::shortest(numtext::roundTo(numtext::leadingNumber(item) / divisor, 12));
        return out;
    };
    const QStringList radii = vcatrace::splitList(RxRadians[s]);
    QStringList angles = vcatrace::splitList(RxAngles[s]);
    if (angles.size() == radii.size())
        angles = inUnits(angles);
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    if (!radii.isEmpty())
        mod_Quarn_NewOMAcode::MeasureTrace(side, inUnits(radii), angles, a, b, c, ed, eda);
    BoxWidth[s] = numtext::roundTo(a[s], 2);
    BoxHeight[s] = numtext::roundTo(b[s], 2);
    Circumference[s] = numtext::roundTo(c[s], 2);
    EffectiveDiameter[s] = numtext::roundTo(ed[s], 2);
    EffectiveDiameterAngle[s] = numtext::roundTo(eda[s], 2);
}

double clsVCATrace::ComputeFramebase(int Index) const
{
    QStringList z, r;
    Rx_GetZDataArray(Index, z);
    Rx_GetRadianArray(Index, r);
    const qsizetype n = r.size();
    if (n != z.size() || n < 10)
        return 6.0;
    const double radiusDivisor = vcatrace::unitDivisor(TFormat(Index));
    const double zDivisor = vcatrace::unitDivisor(ZFormat(Index));
    const auto half = static_cast<qsizetype>(numtext::roundToInteger(n / 2.0));
    double sag = 0.0, chord = 0.0;
    for (qsizetype k = 0; k + half < n; ++k) {
        // Two opposite rim points: the chord through the centre and the depth
        // of the surface below it, from the mean of their heights.
        const qsizetype o = k + half;
        const double s = std::fabs(numtext::leadingNumber(z[k]) + numtext::leadingNumber(z[o])) / 2.0 / zDivisor;
        const double d = (numtext::leadingNumber(r[k]) + numtext::leadingNumber(r[o])) / radiusDivisor;
        if (s > sag) {
            sag = s;
            chord = d;
        }
    }
    if (sag == 0)
        return 0.1;
    const double surfaceRadius = (sag * sag + (chord / 2) * (chord / 2)) / (2 * sag);
    const double estimate = 530.0 / surfaceRadius;
    if (!(estimate > 0))
        return 0.1;
    return std::min(estimate, 15.0);
}

void clsVCATrace::SetPictureScale(TracePicture &picture) const
{
    // Millimetres centred on the middle, calibrated like the trace drawings.
    picture.setScaleMode(TracePicture::ScaleMode::Millimetres);
    const double w = picture.scaleWidth(), h = picture.scaleHeight();
    picture.setScale(-w / 2 / app::HBias, -h / 2 / app::VBias, w / 2 / app::HBias, h / 2 / app::VBias);
}

double clsVCATrace::ComputeSagitta(double curve, double refractiveIndex, double diameter) const
{
    if (curve == 0)
        return 9999999;
    const double r = (refractiveIndex - 1) * 1000 / std::fabs(curve);
    double sag = r - std::sqrt(std::max(0.0, r * r - diameter * diameter / 4));
    if (curve < 0)
        sag = -sag;
    return numtext::roundTo(sag, 4);
}
