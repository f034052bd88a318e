#include "trace/packet_writer.h"

#include "base/app_globals.h"
#include "base/cp1252.h"
#include "base/file_helpers.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "db/recordset.h"
#include "trace/packet_text.h"
#include "trace/packet_types.h"
#include "trace/unhandled_records.h"
#include "trace/value_lists.h"

#include <QByteArrayList>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>
#include <limits>

namespace mod_Quarn_DB
{

namespace
{

const QString CrLf = QStringLiteral("\r\n");
const QString Unknown = QStringLiteral("?");

// The packet codes of a lens material: _QVX_MATERIAL=, LMATTYPE=, _XTHICK=,
// and CPID= with AR=.
struct MaterialCodes {
    const char *material, *matType, *thick, *coated;
};

const MaterialCodes &materialCodes(double code)
{
    static const MaterialCodes table[] = {
        {"1", "1", "0", "0"}, // 1 CR-39
        {"2", "2", "0", "0"}, // 2 Poly
        {"0", "3", "0", "0"}, // 3 Glass
        {"1", "4", "0", "0"}, // 4 Pattern
        {"3", "5", "0", "0"}, // 5 Hi-Idx
        {"4", "6", "0", "0"}, // 6 Trivex
        {"5", "2", "1", "0"}, // 7 Thk Poly
        {"6", "5", "0", "1"}, // 8 AR Hi-Idx
        {"7", "2", "0", "1"}, // 9 AR Poly
        {"8", "1", "0", "1"}, // 10 AR CR-39
    };
    static const MaterialCodes none = {"?", "?", "?", "?"};
    if (!(std::abs(code) < 1e9))
        return none;
    const long long n = numtext::roundToInteger(code);
    return n >= 1 && n <= 10 ? table[n - 1] : none;
}

// The entries as value lines under the label. Format 1: each read as its
// leading number, as the window reads it, to the nearest whole hundredth (an
// entry of at most two decimals gives exactly its hundredths); hundredths
// beyond a double's range go as 0, never as a text that is no number.
// Format 5: each as DecimalItem gives it, so that a list goes out as the row
// holds it.
QString valueLines(const char *label, const QStringList &entries, int format)
{
    QString name = QLatin1String(label);
    if (format == 5) {
        QStringList texts;
        texts.reserve(entries.size());
        for (const QString &entry : entries)
            texts.append(mod_Quarn_NewOMAcode::DecimalItem(entry));
        return FormatOMAValueTexts(name, texts, CrLf);
    }
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(entries.size()));
    for (const QString &entry : entries) {
        const double value = numtext::roundTo(numtext::leadingNumber(entry) * 100.0, 0) + 0.0; // no "-0"
        values.push_back(std::isfinite(value) ? value : 0.0);
    }
    return FormatOMAValues(name, values, CrLf);
}

// Reads the row's columns; the right eye's columns begin "R-", the left's "L-".
class RowReader
{
public:
    explicit RowReader(const db::Recordset &rs) : m_rs(rs) {}

    QString text(const QString &column) const { return m_rs.text(column); }
    // A text column's value as the packet carries it.
    QString packetValue(const QString &column) const { return PacketText(m_rs.text(column)); }
    bool isNull(const QString &column) const { return m_rs.isNull(column); }
    double number(const QString &column) const
    {
        const QVariant v = m_rs.value(column);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? 1.0 : 0.0;
        return numtext::leadingNumber(m_rs.text(column));
    }

    static QString eyeColumn(int eye, const char *name)
    {
        return QLatin1String(eye == 0 ? "R-" : "L-") + QLatin1String(name);
    }
    QString eyeText(int eye, const char *name) const { return text(eyeColumn(eye, name)); }
    bool eyeNull(int eye, const char *name) const { return isNull(eyeColumn(eye, name)); }
    bool eitherNull(const char *name) const { return eyeNull(0, name) || eyeNull(1, name); }

private:
    const db::Recordset &m_rs;
};

class PacketBuilder
{
public:
    PacketBuilder(const RowReader &row, int exportType, const DrillRecordBuilder &drillRecords)
        : m_row(row), m_exportType(exportType), m_drillRecords(drillRecords)
    {
    }

    QString build();

private:
    void put(const QString &line)
    {
        m_out += line;
        m_out += CrLf;
    }
    void putPerEye(const char *label, const QString &right, const QString &left)
    {
        put(QLatin1String(label) + right + QLatin1Char(';') + left);
    }

    void putHeader();
    QByteArray storedKeptLines() const;
    QString keptLines(const QByteArray &stored, qsizetype at) const;
    static std::vector<std::pair<qsizetype, qsizetype>> boxSizeRecords(const QByteArrayList &lines);
    std::optional<double> boxSize(int eye) const;
    void settleBoxSize(QByteArray &kept) const;
    void settleHeights(const QByteArray &kept);
    void putBoxSize();
    void putFrameData();
    void putTypes();
    void putBevelParameters();
    void putLensRecords();
    void putBoxRecords();
    QString block(int eye, const char *header, int format, const char *valueLabel, const char *angleLabel,
                  const char *valueColumn, const char *angleColumn, bool wholeValueLines = false) const;
    void putBlock(int eye, const char *header, int format, const char *valueLabel, const char *angleLabel,
                  const char *valueColumn, const char *angleColumn)
    {
        m_out += block(eye, header, format, valueLabel, angleLabel, valueColumn, angleColumn);
    }
    QString traceBlock(int eye) const
    {
        const bool high =
            app::ExportHighResolution || packettext::isFormat5(m_row.eyeText(eye, "TRCFMT"));
        return block(eye, "TRCFMT=", high ? 5 : 1, "R=", "A=", "TraceData", "TraceUnevenAngles");
    }
    QString heightsBlock(int eye) const
    {
        return block(eye, "ZFMT=", 1, "Z=", "ZA=", "ZData", "ZUnevenAngles", true);
    }
    void putBlocks();
    void putSegments();
    void putShelfParameters();
    void putEdgeAngle();
    void putTools();
    void putDrillRecords();

    const RowReader &m_row;
    const int m_exportType;
    const DrillRecordBuilder &m_drillRecords;
    const bool m_jobMode = app::CommandLineJobMode;
    QString m_out;
    QString m_etyp[2];  // each eye's ETYP code, before segments turn it into "?"
    QString m_drill[2]; // each eye's drill records, as written
    std::array<bool, 2> m_keptHeights{}; // each eye's kept Z blocks go out
    bool m_ownHeights = true;            // the writer writes the row's Z blocks
    std::array<QByteArray, 2> m_jobHeights{}; // a job's Z blocks the kept lines take from the row
};

QString PacketBuilder::build()
{
    putHeader();
    const qsizetype keptAt = m_out.size();
    const QByteArray kept = storedKeptLines();
    settleHeights(kept);
    putFrameData();
    putTypes();
    if (!m_jobMode) {
        putBevelParameters();
        putPerEye("FCRV=", m_row.text(QStringLiteral("R-FCRV")), m_row.text(QStringLiteral("R-FCRV")));
        putLensRecords();
    }
    putBoxRecords();
    if (boxSizeRecords(kept.split('\n')).empty())
        putBoxSize();
    putBlocks();
    putSegments();
    if (!m_jobMode) {
        putShelfParameters();
        putEdgeAngle();
        putTools();
    }
    putDrillRecords();
    m_out.insert(keptAt, keptLines(kept, keptAt));
    return m_out;
}

void PacketBuilder::putHeader()
{
    if (!m_jobMode) {
        put(QStringLiteral("REQ=FIL"));
        if (m_exportType == VcaFileExport) {
            const QString job = m_row.text(QStringLiteral("JOB")).isEmpty() ? QStringLiteral("UPC")
                                                                               : QStringLiteral("JOB");
            put(QStringLiteral("JOB=") + m_row.packetValue(job));
        }
        put(QStringLiteral("DO=B"));
    }
}

QByteArray PacketBuilder::storedKeptLines() const
{
    // The kept lines of an imported packet travel back whatever their length.
    const QString stored = m_row.text(QStringLiteral("Data1"));
    if (stored.isEmpty())
        return {};
    QByteArray kept = cp1252::encode(stored);
    settleBoxSize(kept);
    return kept;
}

QString PacketBuilder::keptLines(const QByteArray &stored, qsizetype at) const
{
    // A record that describes what the row no longer holds as sent stays
    // home; a record the packet holds already (a job's DBL=) goes out once:
    // the writer's. A kept shelf block the reader does not read goes under
    // the labels the writer's shelf blocks make the reader take.
    OwnedAsSent asSent;
    asSent.heights = m_keptHeights;
    asSent.rowHeights = m_jobHeights;
    const QByteArray reference = cp1252::encode(m_row.text(QStringLiteral("Data2")));
    for (int eye = 0; eye < 2; ++eye) {
        const EyeHoles now{m_drill[eye], m_row.eyeText(eye, "TraceData"),
                           m_row.eyeText(eye, "TraceUnevenAngles")};
        asSent.holes[std::size_t(eye)] = HolesAsSent(reference, eye, now, m_jobMode);
    }
    const QByteArray packet = cp1252::encode(m_out);
    QByteArray kept = WithShelfLabelsOf(WithoutRecordsOf(WithoutStaleRecords(stored, asSent), packet), packet);
    // A job's record the reader took from a kept line that went goes on a
    // line of its own, read as before. (A frame's looked-up records are the
    // writer's own, or the kept lines' as they came.)
    if (m_jobMode && kept != stored) {
        const QByteArray head = cp1252::encode(m_out.left(at));
        const QByteArray tail = cp1252::encode(m_out.mid(at));
        const auto withLines = [&](const QByteArray &lines) {
            return lines.isEmpty() ? head + tail : head + lines + "\r\n" + tail;
        };
        const LostRecords lost = RecordsLostBetween(withLines(stored), withLines(kept));
        if (lost.first || !lost.after.isEmpty())
            kept = lost.around(kept);
    }
    return kept.isEmpty() ? QString() : cp1252::decode(kept) + CrLf;
}

// The kept lines' box-size records as the reader finds them: every line that
// begins with "BSIZ=", or else the first where the label stands on its own
// after other text; each as its line's index and where its value begins.
std::vector<std::pair<qsizetype, qsizetype>> PacketBuilder::boxSizeRecords(const QByteArrayList &lines)
{
    const QByteArrayView label = "BSIZ=";
    std::vector<std::pair<qsizetype, qsizetype>> records;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (packettext::startsWithCaseless(lines[i], label))
            records.emplace_back(i, label.size());
    for (qsizetype i = 0; records.empty() && i < lines.size(); ++i)
        if (const qsizetype at = packettext::indexOfLabel(lines[i], label, 1); at > 0)
            records.emplace_back(i, at + label.size());
    return records;
}

std::optional<double> PacketBuilder::boxSize(int eye) const
{
    return numtext::parseNumber(m_row.eyeText(eye, "BSIZ"));
}

// The box size goes out as the row holds it, which is what the window shows:
// a kept "BSIZ=" line takes each eye's value where the row holds another
// (the editor's 0.00 when it left the adjustment in the outline it stored,
// so that the edger does not add it a second time, or a value typed in the
// record window). An eye whose column holds no number keeps the line's part.
void PacketBuilder::settleBoxSize(QByteArray &kept) const
{
    const std::optional<double> size[2] = {boxSize(0), boxSize(1)};
    if (!size[0] && !size[1])
        return;
    QByteArrayList lines = kept.split('\n');
    bool changed = false;
    for (const auto &[index, valueAt] : boxSizeRecords(lines)) {
        QByteArray &line = lines[index];
        const bool cr = line.endsWith('\r');
        const QByteArray value = line.sliced(valueAt, line.size() - valueAt - (cr ? 1 : 0));
        QByteArray part[2] = {packettext::sideValue(value, 0), packettext::sideValue(value, 1)};
        bool settled = false;
        for (int eye = 0; eye < 2; ++eye) {
            if (size[eye] && numtext::leadingNumber(QByteArray(part[eye]).replace('"', "")) != *size[eye]) {
                part[eye] = numtext::format(*size[eye], QStringLiteral("0.00")).toLatin1();
                settled = true;
            }
        }
        if (!settled)
            continue;
        // A value for both eyes stays one while the eyes agree.
        const bool both = !value.contains(';') && part[0] == part[1];
        line = line.left(valueAt) + (both ? part[0] : part[0] + ';' + part[1]) + (cr ? "\r" : "");
        changed = true;
    }
    if (changed)
        kept = lines.join('\n');
}

// Each eye's Z goes out once, with the outline it was measured on: a kept Z
// block goes out only while the row's Z of its eye is the one it gives. A
// job's kept blocks go or stay home eye by eye, and an eye whose row holds
// other heights than its kept blocks (Edit Both gives the left the right's
// mirrored) sends the row's among the kept lines. Otherwise the kept blocks
// go only when they carry the row's whole Z, and then the writer writes
// none; else the writer writes each eye's Z from the row, so that the
// packet holds one kind of Z block and the program's reader takes every
// eye's, and only an eye's block of a format the reader does not read
// stays beside them.
void PacketBuilder::settleHeights(const QByteArray &kept)
{
    std::array<EyeHeights, 2> row;
    for (int eye = 0; eye < 2; ++eye)
        row[std::size_t(eye)] = {m_row.eyeText(eye, "ZData"), m_row.eyeText(eye, "ZUnevenAngles")};
    // The kept blocks are read as they travel: beside each eye's outline.
    const KeptHeights heights = HeightsOf(kept, row, cp1252::encode(traceBlock(0) + traceBlock(1)));
    if (m_jobMode) {
        m_keptHeights = heights.asSent;
        for (int eye = 0; eye < 2; ++eye)
            if (!heights.asSent[std::size_t(eye)])
                m_jobHeights[std::size_t(eye)] = cp1252::encode(heightsBlock(eye));
        return;
    }
    bool whole = true;
    for (std::size_t e = 0; e < 2; ++e)
        whole = whole && (heights.block[e] ? heights.asSent[e]
                                           : mod_Quarn_NewOMAcode::SplitValueList(row[e].values).size() < 2);
    // A kept block of a format the reader does not read keeps an eye
    // without heights from taking the other's mirrored beside the writer's.
    for (std::size_t e = 0; e < 2; ++e)
        m_keptHeights[e] = whole || (heights.asSent[e] && heights.unread[e]);
    m_ownHeights = !whole;
}

// A box size the row holds without a kept line of the edger's: one record,
// when an eye's size is not 0.
void PacketBuilder::putBoxSize()
{
    const std::optional<double> size[2] = {boxSize(0), boxSize(1)};
    if (size[0].value_or(0) == 0 && size[1].value_or(0) == 0)
        return;
    const auto text = [](const std::optional<double> &value) {
        return value ? numtext::format(*value, QStringLiteral("0.00")) : Unknown;
    };
    putPerEye("BSIZ=", text(size[0]), text(size[1]));
}

void PacketBuilder::putFrameData()
{
    put(QStringLiteral("FMFR=") + m_row.packetValue(QStringLiteral("Manufacturer")));
    put(QStringLiteral("FRAM=") + m_row.packetValue(QStringLiteral("Style Name")));
    put(QStringLiteral("EYESIZ=") + m_row.packetValue(QStringLiteral("EyeSize")));
    if (!m_row.isNull(QStringLiteral("DBL"))) {
        const QString dbl = numtext::format(m_row.number(QStringLiteral("DBL")), QStringLiteral("0.00"));
        const double value = numtext::leadingNumber(dbl);
        if (value > 0 && value <= packettext::DblLimit)
            put(QStringLiteral("DBL=") + dbl);
    }
    if (!m_row.text(QStringLiteral("UPC")).isEmpty())
        put(QStringLiteral("FUPC=") + PacketUpcText(m_row.text(QStringLiteral("UPC"))));
    if (!m_row.text(QStringLiteral("Remarks")).isEmpty())
        put(QStringLiteral("REM=") + PacketRemarkText(m_row.text(QStringLiteral("Remarks"))));
}

void PacketBuilder::putTypes()
{
    QString etyp[2], ftyp[2];
    for (int eye = 0; eye < 2; ++eye) {
        ETypeToOMATypes(m_row.eyeText(eye, "ETYPE"), m_etyp[eye], ftyp[eye]);
        etyp[eye] = m_etyp[eye];
        // An eye with edge-finish segments has no single type.
        if (EyeHasSegments(m_row.eyeText(eye, "BevelDetail")))
            etyp[eye] = ftyp[eye] = Unknown;
    }
    put(QStringLiteral("FTYP=") + (ftyp[0] == ftyp[1] ? ftyp[0] : Unknown));
    put(QStringLiteral("ETYP=") + (etyp[0] == etyp[1] ? etyp[0] : Unknown));
}

void PacketBuilder::putBevelParameters()
{
    bool rimless[2];
    for (int eye = 0; eye < 2; ++eye)
        rimless[eye] = EyeIsRimless(m_row.eyeText(eye, "ETYPE"), m_row.eyeText(eye, "BevelDetail"), eye);
    auto value = [&](int eye, const char *name) {
        const QString v = m_row.eyeText(eye, name);
        return v.isEmpty() || rimless[eye] ? Unknown : v; // no bevel when rimless
    };
    if (value(0, "BEVP") == Unknown && value(1, "BEVP") == Unknown)
        return;
    putPerEye("BEVP=", value(0, "BEVP"), value(1, "BEVP"));
    putPerEye("BEVC=", value(0, "BEVC"), value(1, "BEVC"));
    putPerEye("BEVM=", value(0, "BEVM"), value(1, "BEVM"));
}

void PacketBuilder::putLensRecords()
{
    if (m_row.number(QStringLiteral("IncludeLensInfo")) == 0) {
        put(QStringLiteral("LMATTYPE=?;?"));
        put(QStringLiteral("POLISH=?;?"));
        put(QStringLiteral("FPINB=?;?"));
        put(QStringLiteral("PINB=?;?"));
        return;
    }
    const MaterialCodes &right = materialCodes(m_row.number(RowReader::eyeColumn(0, "LMatType")));
    const MaterialCodes &left = materialCodes(m_row.number(RowReader::eyeColumn(1, "LMatType")));
    auto codes = [&](const char *label, const char *MaterialCodes::*field) {
        putPerEye(label, QLatin1String(right.*field), QLatin1String(left.*field));
    };
    codes("_QVX_MATERIAL=", &MaterialCodes::material);
    codes("LMATTYPE=", &MaterialCodes::matType);
    codes("_XTHICK=", &MaterialCodes::thick);
    codes("CPID=", &MaterialCodes::coated);
    codes("AR=", &MaterialCodes::coated);

    // A stored true may read -1; the packet wants 1. An eye without a value
    // goes as "?": an empty part would read as the other eye's.
    auto flag = [&](int eye, const char *name) {
        const QString column = RowReader::eyeColumn(eye, name);
        return m_row.isNull(column) ? Unknown : numtext::shortest(std::abs(m_row.number(column)));
    };
    auto flags = [&](const char *label, const char *name) { putPerEye(label, flag(0, name), flag(1, name)); };
    flags("POLISH=", "POLISH");
    flags("FPINB=", "SafetyBevelFront");
    flags("PINB=", "SafetyBevelBack");
}

void PacketBuilder::putBoxRecords()
{
    static const struct {
        const char *label, *column;
    } records[] = {{"HBOX=", "A"}, {"VBOX=", "B"}, {"CIRC=", "Circum"}, {"FED=", "ED"}, {"FEDAX=", "EDA"}};
    const bool measured = m_row.number(QStringLiteral("R-A")) > 0 || m_row.number(QStringLiteral("L-A")) > 0;
    for (const auto &record : records) {
        if (!measured)
            put(QLatin1String(record.label) + QLatin1String("?;?"));
        else if (!m_row.eitherNull(record.column))
            putPerEye(record.label, m_row.eyeText(0, record.column), m_row.eyeText(1, record.column));
    }
}

// An eye's block of a list of the row (outline, Z or shelf), CR LF after each
// line; none when the list holds fewer than two values. The reader takes the
// angles up to the header's count; with `wholeValueLines` (Z) it takes each
// value line whole, so fewer angles than values make the count, and the line
// that reaches it holds every value after it.
QString PacketBuilder::block(int eye, const char *header, int format, const char *valueLabel,
                             const char *angleLabel, const char *valueColumn, const char *angleColumn,
                             bool wholeValueLines) const
{
    const QStringList entries = mod_Quarn_NewOMAcode::SplitValueList(m_row.eyeText(eye, valueColumn));
    if (entries.size() < 2)
        return {};
    const QStringList angles = mod_Quarn_NewOMAcode::SplitValueList(m_row.eyeText(eye, angleColumn));
    const bool ownAngles = angles.size() == entries.size() ||
                           (wholeValueLines && !angles.isEmpty() && angles.size() < entries.size());
    const qsizetype count = ownAngles ? angles.size() : entries.size();
    QString out = QLatin1String(header) + numtext::shortest(format) + QLatin1Char(';') +
                  numtext::shortest(double(count)) + QLatin1String(ownAngles ? ";U;" : ";E;") +
                  QLatin1String(eye == 0 ? "R" : "L") + QLatin1String(";F") + CrLf;
    // Whole lines of ten before the one that reaches the count.
    const qsizetype lined = count < entries.size() ? (count - 1) / 10 * 10 : entries.size();
    if (lined > 0)
        out += valueLines(valueLabel, entries.first(lined), format) + CrLf;
    if (lined < entries.size())
        out += valueLines(valueLabel, entries.sliced(lined), format)
                   .replace(CrLf + QLatin1String(valueLabel), QLatin1String(";")) +
               CrLf;
    if (ownAngles)
        out += valueLines(angleLabel, angles, format) + CrLf;
    return out;
}

void PacketBuilder::putBlocks()
{
    for (int eye = 0; eye < 2; ++eye) {
        const bool shelfHigh =
            app::ExportHighResolution || packettext::isFormat5(m_row.eyeText(eye, "SHLFFMT"));
        m_out += traceBlock(eye);
        if (!m_jobMode && m_ownHeights)
            m_out += heightsBlock(eye);
        putBlock(eye, "_SHLFFMT=", shelfHigh ? 5 : 1, "_S=", "_SA=", "ShelfData", "ShelfUnevenAngles");
    }
}

void PacketBuilder::putSegments()
{
    const QString detail[2] = {m_row.eyeText(0, "BevelDetail"), m_row.eyeText(1, "BevelDetail")};
    for (int eye = 0; eye < 2; ++eye) {
        const QString prefix = QLatin1String(eye == 0 ? "_BEVEL=R;" : "_BEVEL=L;");
        if (EyeHasSegments(detail[eye])) {
            for (const QString &segment : SegmentLines(detail[eye], eye))
                put(prefix + segment);
        } else if (EyeHasSegments(detail[1 - eye])) {
            put(prefix + m_etyp[eye] + QLatin1String(";0;35999")); // the full circle
        }
    }
}

void PacketBuilder::putShelfParameters()
{
    const bool shelf[2] = {EyeHasShelf(m_row.eyeText(0, "ShelfData")),
                           EyeHasShelf(m_row.eyeText(1, "ShelfData"))};
    if (!shelf[0] && !shelf[1])
        return;
    QString placement[2] = {Unknown, Unknown}, modifier[2] = {Unknown, Unknown},
            curve[2] = {Unknown, Unknown};
    for (int eye = 0; eye < 2; ++eye) {
        const QString p = m_row.eyeText(eye, "SHLFP");
        if (!shelf[eye] || p.isEmpty())
            continue;
        placement[eye] = p;
        if (const QString m = m_row.eyeText(eye, "SHLFM"); !m.isEmpty())
            modifier[eye] = m;
        if (const QString c = m_row.eyeText(eye, "SHLFC"); !c.isEmpty())
            curve[eye] = c;
    }
    putPerEye("_SHLFP=", placement[0], placement[1]);
    putPerEye("_SHLFM=", modifier[0], modifier[1]);
    putPerEye("_SHLFC=", curve[0], curve[1]);
}

void PacketBuilder::putEdgeAngle()
{
    auto angle = [&](int eye) {
        const QString method = m_row.eyeText(eye, "EdgeAngleMethod").left(1).toUpper();
        if (method == QLatin1String("0"))
            return QStringLiteral("D"); // dynamic
        if (method == QLatin1String("1"))
            return QLatin1String("F;") + m_row.eyeText(eye, "EdgeAngle"); // fixed
        return Unknown;
    };
    putPerEye("_QVX_BEVA=", angle(0), angle(1));
}

void PacketBuilder::putTools()
{
    // An eye without a tool (none stored, or 0) goes as "?"; a record of two
    // such eyes is left out.
    for (const auto &[label, name] :
         {std::pair{"_QVX_ROUGH_TOOL=", "RoughToolID"}, std::pair{"_QVX_FINISH_TOOL=", "FinishToolID"}}) {
        const QString right = FormatOMANumber(m_row.eyeText(0, name), 0);
        const QString left = FormatOMANumber(m_row.eyeText(1, name), 0);
        if (right != Unknown || left != Unknown)
            putPerEye(label, right, left);
    }
    // An eye with a shelf and no shelf tool goes as "?": an empty part would
    // read as the other eye's tool.
    auto shelfTool = [&](int eye) {
        const QString id = m_row.eyeText(eye, "ShelfToolID").trimmed();
        if (numtext::leadingNumber(id) < 0 || !EyeHasShelf(m_row.eyeText(eye, "ShelfData")))
            return QStringLiteral("0");
        return id.isEmpty() ? Unknown : id;
    };
    putPerEye("_QVX_SHELF_TOOL=", shelfTool(0), shelfTool(1));
}

void PacketBuilder::putDrillRecords()
{
    const auto frameId = static_cast<qint32>(m_row.number(QStringLiteral("ID")));
    for (short eye = 0; eye < 2; ++eye) {
        QString label = QStringLiteral("DRILLE=");
        bool preferredReference = true;
        // An eye without drill records adds no line.
        m_drill[eye] = m_drillRecords(label, eye, frameId, 0, preferredReference);
        if (!m_drill[eye].isEmpty())
            put(m_drill[eye]);
    }
}

} // namespace

namespace
{

// A text on one value line: each line break becomes a blank, each character
// Windows-1252 lacks "-", and so does each character in `replaced`.
QString oneLineText(const QString &text, QStringView replaced)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            value += QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            value += QLatin1Char('-');
            ++i;
        } else if (replaced.contains(c) || !cp1252::canEncode(QString(c))) {
            value += QLatin1Char('-');
        } else {
            value += c;
        }
    }
    return value;
}

} // namespace

QString PacketText(const QString &text)
{
    return mod_Quarn_RemoveIllegalCharacters::RemoveIllegalCharacters(oneLineText(text, {}), QStringLiteral("-"));
}

QString PacketUpcText(const QString &text) { return mod_Quarn_DB::CleanText(oneLineText(text, u"\"=")); }

QString PacketRemarkText(const QString &text)
{
    const QString value = mod_Quarn_DB::CleanText(oneLineText(text, u"\"=;"));
    return value == QLatin1String("?") ? QStringLiteral("-") : value;
}

bool WriteOMAFile(const QString &path, int exportType, const QString &recordId,
                  const DrillRecordBuilder &drillRecords, QString *error)
{
    return WritePacketFile(path, exportType, recordId, drillRecords, error) == PacketFile::Written;
}

std::optional<QByteArray> PacketOf(int exportType, const QString &recordId, const DrillRecordBuilder &drillRecords)
{
    const std::optional<double> id = numtext::parseNumber(recordId);
    if (!drillRecords || !id || *id != std::floor(*id) || std::abs(*id) > std::numeric_limits<qint32>::max())
        return std::nullopt;
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {qlonglong(*id)}) || rs.isEmpty())
        return std::nullopt;
    return cp1252::encode(PacketBuilder(RowReader(rs), exportType, drillRecords).build());
}

bool WriteLastFileToTavix(const QByteArray &packet, QString *error)
{
    return WriteFileBytes(app::joinPath(app::AppPath, QStringLiteral("LastFileToTavix.txt")), packet, error);
}

PacketFile WritePacketFile(const QString &path, int exportType, const QString &recordId,
                           const DrillRecordBuilder &drillRecords, QString *error)
{
    const std::optional<QByteArray> packet = PacketOf(exportType, recordId, drillRecords);
    if (!packet)
        return PacketFile::RowNotRead;
    if (!WriteFileBytes(path, *packet, error))
        return PacketFile::FileNotWritten;
    // The copy for the edger software; a failed copy does not undo the packet.
    WriteLastFileToTavix(*packet);
    return PacketFile::Written;
}

QString FormatOMAValues(QString &label, const std::vector<double> &values, const QString &separator)
{
    if (label.isEmpty())
        label = QStringLiteral("R=");
    const QString nextLine = separator + label;
    QString out = label;
    out.reserve(label.size() + static_cast<qsizetype>(values.size()) * 8);
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            if (i % 10 == 0)
                out += nextLine;
            else
                out += QLatin1Char(';');
        }
        text.clear();
        numtext::appendPlain(text, numtext::roundTo(values[i], 12));
        out += QLatin1StringView(text.data(), static_cast<qsizetype>(text.size()));
    }
    return out;
}

QString FormatOMAValueTexts(QString &label, const QStringList &texts, const QString &separator)
{
    if (label.isEmpty())
        label = QStringLiteral("R=");
    QString out = label;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += i % 10 == 0 ? separator + label : QStringLiteral(";");
        out += texts[i];
    }
    return out;
}

} // namespace mod_Quarn_DB
