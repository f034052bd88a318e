// clsVCATrace: the edge-finish and drill records of one eye.
#include "trace/vca_trace.h"

#include "base/cp1252.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"
#include "trace/packet_text.h"
#include "trace/unhandled_records.h"

namespace
{

// The three prefixes a drill-edge record's first field is compared with; a "B" record serves both
// eyes and is renamed "R" before any mirroring.
const QString DrilleBoth = QStringLiteral("DRILLE=B");
const QString DrilleRight = QStringLiteral("DRILLE=R");
const QString DrilleLeft = QStringLiteral("DRILLE=L");

// Upper-cases the packet's bytes before decoding them from CP1252, then splits at LF only, so a CR
// before an LF stays at the end of its line.
QStringList upperLines(const QByteArray &packet)
{
    return cp1252::decode(packettext::toUpperAscii(packet)).split(QLatin1Char('\n'));
}

// A "_BEVEL=" angle in 1/100 degree, mirrored to the other eye.
QString mirroredHundredths(const QString &field)
{
    // The field's leading number in hundredths, divided by 100, gives degrees; MirrorAngle's
    // result is rounded to whole hundredths and written as its shortest text.
    const double mirrored = mod_Quarn_Angles::MirrorAngle(numtext::leadingNumber(field) / 100);
    return numtext::shortest(static_cast<double>(numtext::wholeHundredths(mirrored)));
}

// Records stand at indexes 1 to n; element 0 is a placeholder.
void appendRecord(QStringList &list, const QString &record)
{
    // The placeholder is added only to an empty list, so a list that already holds entries keeps
    // them and simply grows.
    if (list.isEmpty())
        list.append(QString());
    list.append(record);
}

} // namespace

// Builds one piece per packet line that carries a bevel label for this eye (side 0 is right) and
// joins the pieces with CRLF; a label for both eyes is used only when the line has none of its
// own.
QString clsVCATrace::GetBevelDataString(int side) const
{
    // The records the kept lines leave out as read (mod_Quarn_DB::SegmentRecordLabels).
    constexpr qsizetype LabelSize = 9; // "_BEVEL=R;"
    QStringList pieces;
    const QByteArray upper = packettext::toUpperAscii(EntirePacket);
    for (const QByteArrayView bytes : packettext::splitLines(upper)) {
        const mod_Quarn_DB::SegmentLabels labels = mod_Quarn_DB::SegmentRecordLabels(bytes);
        const qsizetype ownAt = side == 0 ? labels.right : labels.left;
        // -1 here means the line's own-eye label wins, so a "both" label on the same line is
        // ignored.
        const qsizetype bothAt = ownAt < 0 ? labels.both : -1;
        if (ownAt < 0 && bothAt < 0)
            continue;
        // A trailing ";" is dropped so that the last field, once split, is not followed by an
        // empty one.
        QString text = cp1252::decode(bytes.toByteArray());
        if (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        // Text after the label is kept as it is, either for the right eye or whenever the label
        // names this eye; for "_BEVEL=R;3;..." at offset 0, mid(9) leaves "3;...".
        if (ownAt >= 0 || side == 0) {
            pieces.append(text.mid((ownAt >= 0 ? ownAt : bothAt) + LabelSize));
            continue;
        }
        // Left eye: type, then the mirrored end as the start and the mirrored
        // start as the end.
        const QStringList fields = text.split(QLatin1Char(';'));
        // Left eye from a "both" line: field 1 is the type, 2 the start and 3 the end; a shorter
        // line still adds an empty piece, so each matched line adds exactly one piece.
        if (fields.size() < 4) {
            pieces.append(QString());
            continue;
        }
        // Start and end trade places because the mirror reverses the direction the bevel runs in.
        pieces.append(fields[1] + QLatin1Char(';') + mirroredHundredths(fields[3]) + QLatin1Char(';') +
                      mirroredHundredths(fields[2]));
    }
    return pieces.join(QStringLiteral("\r\n"));
}

// Returns false only when the packet holds no "DRILLE=" in any case; otherwise true even if no
// record matched. The lists are appended to, never cleared.
bool clsVCATrace::GetDrilleData(QStringList &CenterList, QStringList &BoxList, QStringList &EdgeList,
                                int side) const
{
    if (!packettext::containsCaseless(EntirePacket, "DRILLE="))
        return false;
    const QString &own = side == 0 ? DrilleRight : DrilleLeft;
    // The records the kept lines leave out as read (mod_Quarn_DB::HoleRecordKind).
    const QByteArray upper = packettext::toUpperAscii(EntirePacket);
    for (const QByteArrayView bytes : packettext::splitLines(upper)) {
        if (mod_Quarn_DB::HoleRecordKind(bytes) != mod_Quarn_DB::HoleLine::Read)
            continue;
        const QString line = cp1252::decode(bytes.toByteArray());
        const QStringList fields = line.split(QLatin1Char(';'));
        // The first field must equal a prefix exactly; lines for the other eye are skipped.
        if (fields[0] != own && fields[0] != DrilleBoth)
            continue;
        QString record = line;
        // A "both" record is renamed right; for the left eye MirrorDrilleRecord then turns it into
        // "L" and negates centre X. An empty result is still appended.
        if (record.contains(DrilleBoth)) {
            record.replace(DrilleBoth, DrilleRight);
            if (side != 0)
                record = MirrorDrilleRecord(record);
        }
        // The reference comes from the unmirrored line's field 1, and one record can go into more
        // than one list.
        const mod_Quarn_DB::HoleReferences reference = mod_Quarn_DB::HoleRecordReferences(fields[1].toLatin1());
        if (reference.centre)
            appendRecord(CenterList, record);
        if (reference.edge)
            appendRecord(EdgeList, record);
        if (reference.box)
            appendRecord(BoxList, record);
    }
    return true;
}

// Returns an empty string when there is no ";", the reference is not recognised, or there are
// fewer than 8 fields.
QString clsVCATrace::MirrorDrilleRecord(const QString &Record)
{
    // The reference as the reader reads it.
    if (!Record.contains(QLatin1Char(';')))
        return {};
    const mod_Quarn_DB::HoleReferences reference =
        mod_Quarn_DB::HoleRecordReferences(Record.section(QLatin1Char(';'), 1, 1).toLatin1());
    if (!reference.any())
        return {};
    QString mirrored = Record;
    mirrored.replace(DrilleRight, DrilleLeft);
    QStringList fields = mirrored.split(QLatin1Char(';'));
    if (fields.size() < 8)
        return {};
    // Shape-edge and box-edge distances hold for both eyes; centre X changes sign.
    if (!reference.centre)
        return mirrored;
    // Fields 2 and 5 are negated and written with two decimals, so "12.5" becomes a text reading
    // -12.50.
    for (int i : {2, 5})
        fields[i] = numtext::format(-numtext::leadingNumber(fields[i]), QStringLiteral("####.00"));
    return fields.join(QLatin1Char(';'));
}

bool clsVCATrace::GetDrillData(QStringList &DrillList, int side) const
{
    // Unlike GetDrilleData, this test is case-sensitive, while the lines themselves are matched
    // after upper-casing; DrillList is replaced only when a line matched.
    if (!EntirePacket.contains("DRILL="))
        return false;
    const QString own = side == 0 ? QStringLiteral("DRILL=R") : QStringLiteral("DRILL=L");
    QStringList lines;
    for (const QString &line : upperLines(EntirePacket)) {
        if (line.contains(own) || line.contains(QLatin1String("DRILL=B")))
            lines.append(line);
    }
    if (lines.isEmpty())
        return false;
    DrillList = lines;
    return true;
}
