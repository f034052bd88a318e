/*
 * Converts between the frame table's edge-type codes and a packet's ETYP/FTYP fields, formats
 * numbers as packet text, and judges an eye's settings from its stored per-eye texts.
 * EyeHasSegments gates SegmentLines, which picks the segment lines an eye sends; EyeIsRimless
 * builds on SegmentLines. OMATypesToEType also passes the edge-type and frame-type names through
 * modTranslate::Translate.
 */
#include "trace/packet_types.h"

#include "base/number_text.h"
#include "base/translate.h"
#include "trace/unhandled_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mod_Quarn_DB {

QString FormatOMANumber(const QString &text, int decimals)
{
    // A text with no leading number reads as 0 and so gives "?", like a real 0.
    double value = numtext::leadingNumber(text);
    // A number too large for a double reads as the largest one: not a value.
    if (value == 0 || std::fabs(value) >= std::numeric_limits<double>::max())
        return QStringLiteral("?");
    // With decimals 0 nothing is rounded: "7.5" stays 7.5, not 8.
    if (decimals > 0)
        value = numtext::roundTo(value, decimals);
    return numtext::plain(value);
}

void ETypeToOMATypes(const QString &edgeType, QString &etyp, QString &ftyp)
{
    struct Row {
        const char *code, *etyp, *ftyp;
    };
    static const Row rows[] = {{"1", "1", "1"}, {"2", "1", "2"}, {"3", "2", "3"}, {"4", "3", "3"}};
    // Set before the search so any code not in the table, "5" included, leaves both fields "0".
    etyp = QStringLiteral("0");
    ftyp = QStringLiteral("0");
    for (const Row &row : rows) {
        if (edgeType == QLatin1String(row.code)) {
            etyp = QLatin1String(row.etyp);
            ftyp = QLatin1String(row.ftyp);
            return;
        }
    }
}

bool EyeHasShelf(const QString &shelfData)
{
    return shelfData.size() >= 4;
}

bool EyeHasSegments(const QString &bevelDetail)
{
    return bevelDetail.size() > 5;
}

QStringList SegmentLines(const QString &bevelDetail, int eye)
{
    QStringList lines;
    if (!EyeHasSegments(bevelDetail))
        return lines;
    for (QString line : bevelDetail.split(QLatin1Char('\n'))) {
        // Lines stored with CR LF: the record gets its own line end.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // As the record reads back: the reader drops a ";" ending it.
        while (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        const SegmentLabels labels = SegmentRecordLabels(line.toLatin1());
        // The right eye (0) drops lines holding the left's label, the left drops the right's, and
        // both drop "_BEVEL=B;". Lines of fewer than 4 characters go too.
        if (line.size() >= 4 && labels.both < 0 && (eye == 0 ? labels.left : labels.right) < 0)
            lines.append(line.replace(QLatin1String("36000"), QLatin1String("35999"))); // as sent
    }
    return lines;
}

bool EyeIsRimless(const QString &edgeType, const QString &bevelDetail, int eye)
{
    // Code "3" is rimless whatever segments the eye holds.
    if (edgeType == QLatin1String("3"))
        return true;
    const QStringList segments = SegmentLines(bevelDetail, eye);
    // An eye without segment lines is not rimless here; otherwise every line's first field must be
    // ETYP "2" (rimless).
    return !segments.isEmpty() && std::all_of(segments.begin(), segments.end(), [](const QString &s) {
        return s.section(QLatin1Char(';'), 0, 0) == QLatin1String("2");
    });
}

QString EdgeCodeWithoutSegments(int eye, std::optional<qint32> frameType, const QString &stored,
                                const QString &rightEye)
{
    // A row's frame type wins over both stored codes.
    if (frameType)
        return numtext::shortest(*frameType);
    return eye == 1 ? rightEye : stored;
}

void OMATypesToEType(QString &edgeType, const QString &etyp, const QString &ftyp, QString &edgeTypeName,
                     QString &frameTypeName)
{
    const char *code = "0";
    const char *edgeName = "Unknown";
    const char *frameName = "Unknown";
    // Under ETYP "1", only FTYP "1" means plastic; any other FTYP, empty included, gives metal
    // code "2".
    if (etyp == QLatin1String("1")) {
        bool plastic = ftyp == QLatin1String("1");
        code = plastic ? "1" : "2";
        edgeName = "Bevel";
        frameName = plastic ? "Plastic" : "Metal";
    } else if (etyp == QLatin1String("2")) {
        code = "3";
        edgeName = frameName = "Rimless";
    } else if (etyp == QLatin1String("3")) {
        code = "4";
        edgeName = frameName = "Groove";
    } else if (etyp == QLatin1String("4")) {
        code = "5";
        edgeName = frameName = "Custom";
    } else if (etyp.isEmpty() || etyp == QLatin1String("?")) {
        code = "?";
    }
    edgeType = QLatin1String(code);
    edgeTypeName = modTranslate::Translate(QLatin1String(edgeName));
    frameTypeName = modTranslate::Translate(QLatin1String(frameName));
}

} // namespace mod_Quarn_DB
