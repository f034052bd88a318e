// clsVCATrace: packet text, label look-up, accessors and the stored frame file.
#include "trace/vca_trace.h"

#include "base/app_globals.h"
#include "base/cp1252.h"
#include "base/file_helpers.h"
#include "trace/packet_text.h"
#include "trace/unhandled_records.h"
#include "trace/vca_trace_internal.h"

#include <QFileInfo>

#include <cstring>

#include <stdexcept>

using namespace packettext;

namespace vcatrace {

// Yields "" when the folder is empty or the trace number holds "/", "\", ".." or a NUL, so any
// path it returns names a file directly inside the folder. For example, "123" gives
// folder/123.Frame.
QString storedFramePath(const QString &folder, const QString &traceNumber)
{
    if (folder.isEmpty() || traceNumber.contains(QLatin1Char('/')) || traceNumber.contains(QLatin1Char('\\')) ||
        traceNumber.contains(QLatin1String("..")) || traceNumber.contains(QChar(0)))
        return {};
    return app::joinPath(folder, traceNumber + QStringLiteral(".Frame"));
}

QStringList splitList(const QString &list)
{
    // An empty text gives no items rather than the one empty item split would give. "a;;b" still
    // gives three items, the middle one empty.
    if (list.isEmpty())
        return {};
    return list.split(QLatin1Char(';'));
}

} // namespace vcatrace

namespace {

// Labels go to Windows-1252 bytes so that they compare byte for byte with the packet text.
QByteArray labelBytes(const QString &label) { return cp1252::encode(label); }

// The measure accessors use this and throw, while the text and count accessors take a fallback
// through sideValue instead.
int checkedIndex(int Index)
{
    if (Index != 0 && Index != 1)
        throw std::out_of_range("clsVCATrace: side index out of range");
    return Index;
}

bool validSide(int side) { return side == 0 || side == 1; }

template <typename T> T sideValue(const std::array<T, 2> &values, int side, T fallback)
{
    // A side outside 0..1 gets the fallback, never an exception.
    return validSide(side) ? values[static_cast<std::size_t>(side)] : fallback;
}

// Received-list array accessors: one empty element for a side outside 0..1.
void fillArray(const std::array<QString, 2> &lists, int side, QStringList &out)
{
    // The one empty element stays only for an invalid side. A valid side whose list is "" comes
    // back with no element at all.
    out = QStringList{QString()};
    if (validSide(side))
        out = vcatrace::splitList(lists[static_cast<std::size_t>(side)]);
}

} // namespace

bool clsVCATrace::LoadVCATrace(const QString &TraceNum, const QString &FolderPath)
{
    Q_UNUSED(FolderPath);
    // The folder always comes from app::SaveFolder, whatever FolderPath holds. GetVCATracePacket
    // reads FrameFolder, so it must be set before that call.
    FrameFolder = app::SaveFolder;
    // On a false return only EntirePacket is cleared. Values parsed from an earlier packet are not
    // reset, because ProcessTrace is not reached.
    EntirePacket.clear();
    const QString path = vcatrace::storedFramePath(FrameFolder, TraceNum);
    if (path.isEmpty() || !mod_Quarn_DataGridPrinter::FileExists(path))
        return false;
    QByteArray packet = GetVCATracePacket(TraceNum);
    EntirePacket = packet;
    // A file that exists but reads as empty (size 0) also gives false.
    if (packet.isEmpty())
        return false;
    ProcessTrace(packet);
    return true;
}

void clsVCATrace::ProcessTrace(const QByteArray &TracePacket)
{
    // The stored packet is normalised here again, even though GetVCATracePacket already normalised
    // it.
    EntirePacket = TracePacket;
    // The packet as the four record readers have always left it, each of
    // them normalising the line ends once more.
    normalizeLineEnds(EntirePacket, true, 4);
    // Indexing must follow normalisation. Indexed() needs the index built from the exact bytes
    // EntirePacket now holds; an index built earlier would differ in size and the look-ups would
    // fall back to packettext::recordValue.
    IndexPacket();
    HoldsRecords = mod_Quarn_DB::HoldsKnownRecord(EntirePacket);
    // The trace records go first: ParseZRecords reads TraceLineGiven, which ParseTraceRecords
    // fills.
    ParseTraceRecords(EntirePacket);
    ParseZRecords(EntirePacket);
    ParseShelfRecords(EntirePacket);
    // The dimensions of both eyes are worked out only after all three record kinds have filled
    // their lists.
    ComputeSideDimensions(0);
    ComputeSideDimensions(1);
}

QByteArray clsVCATrace::GetVCATracePacket(const QString &TraceNum) const
{
    // Until LoadVCATrace has set FrameFolder, the folder may be empty. storedFramePath then gives
    // "" and this returns an empty packet.
    const QString path = vcatrace::storedFramePath(FrameFolder, TraceNum);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= 0)
        return {};
    QByteArray text = mod_Quarn_DB::ReadFileBytes(path);
    normalizeLineEnds(text);
    return text;
}

void clsVCATrace::IndexPacket()
{
    // QByteArray's implicit sharing lets IndexedPacket share EntirePacket's data. Any later
    // assignment to EntirePacket ends that sharing, and Indexed() turns false.
    IndexedPacket = EntirePacket;
    Index.build(EntirePacket);
}

bool clsVCATrace::Indexed() const
{
    // Both tests are needed: the shared data shows the index came from this text, and the equal
    // sizes confirm the upper-case copy covers it.
    return EntirePacket.isSharedWith(IndexedPacket) && Index.upper.size() == EntirePacket.size();
}

const PacketIndex &clsVCATrace::IndexOf(const QByteArray &T)
{
    // A T other than the indexed text replaces the index. Indexed() is then false for EntirePacket
    // until the index is built from it again.
    if (!T.isSharedWith(IndexedPacket) || Index.upper.size() != T.size()) {
        IndexedPacket = T;
        Index.build(T);
    }
    return Index;
}

QByteArray clsVCATrace::GetLabelText(const QByteArray &label) const
{
    // Without a current index the look-up falls back to the packet text reader.
    if (!Indexed())
        return packettext::recordValue(EntirePacket, label);
    const QByteArrayView packet(EntirePacket);
    qsizetype start = -1;
    // Index.find searches the upper-case copy, which has the same length as the packet, so its
    // positions can be checked against the original bytes. For example, with "XHBOX=1\nHBOX=2" and
    // label "HBOX=", the match at 1 follows 'X' and is skipped; the one at 8 follows LF, so the
    // value is "2".
    if (label.endsWith('=')) {
        // The label's "=" is one of the index's: one walk over its places
        // finds the first line that begins with the label, else the first
        // place where it stands on its own.
        const QByteArray upperLabel = toUpperAscii(label);
        qsizetype alone = -1;
        for (qsizetype from = 0; start < 0;) {
            const qsizetype at = Index.find(upperLabel, from);
            if (at < 0)
                break;
            // A match at position 0 never counts as a line start here; it can only be taken as
            // standing alone.
            if (at > 0 && packet[at - 1] == '\n')
                start = at + upperLabel.size();
            else if (alone < 0 && (at == 0 || !isWordByte(packet[at - 1])))
                alone = at;
            from = at + 1;
        }
        if (start < 0 && alone < 0)
            return {};
        if (start < 0)
            start = alone + upperLabel.size();
    } else {
        const QByteArray upperLabel = toUpperAscii(label);
        const QByteArrayView upper(Index.upper);
        const auto labelSize = static_cast<std::size_t>(upperLabel.size());
        // A later line that begins with the label first.
        for (std::size_t k = 1; k < Index.lineStarts.size(); ++k) {
            const qsizetype at = Index.lineStarts[k];
            if (static_cast<std::size_t>(upper.size() - at) >= labelSize &&
                (labelSize == 0 || upper[at] == upperLabel[0]) &&
                std::memcmp(upper.data() + at, upperLabel.constData(), labelSize) == 0) {
                start = at + upperLabel.size();
                break;
            }
        }
        // Else the first place where the label stands on its own: at the very
        // start or after a byte that cannot belong to a longer label.
        for (qsizetype from = 0; start < 0;) {
            const qsizetype at = Index.find(upperLabel, from);
            if (at < 0)
                return {};
            if (at == 0 || !isWordByte(packet[at - 1]))
                start = at + upperLabel.size();
            from = at + 1;
        }
    }
    // The value runs to the next LF, or to the end of a packet whose last line has no break.
    qsizetype end = EntirePacket.indexOf('\n', start);
    if (end < 0)
        end = EntirePacket.size();
    QByteArray value = EntirePacket.mid(start, end - start);
    // Every double quote is removed, not only the ones around the value.
    value.replace('"', QByteArray());
    return value;
}

QByteArray clsVCATrace::GetSideValue(const QByteArray &label, int side) const
{
    return packettext::sideValue(GetLabelText(label), side);
}

double clsVCATrace::DBL() const { return DblValue; }
double clsVCATrace::A(int Index) const { return BoxWidth[static_cast<std::size_t>(checkedIndex(Index))]; }
double clsVCATrace::B(int Index) const { return BoxHeight[static_cast<std::size_t>(checkedIndex(Index))]; }
double clsVCATrace::c(int Index) const { return Circumference[static_cast<std::size_t>(checkedIndex(Index))]; }
double clsVCATrace::ED(int Index) const
{
    return EffectiveDiameter[static_cast<std::size_t>(checkedIndex(Index))];
}
double clsVCATrace::EDA(int Index) const
{
    return EffectiveDiameterAngle[static_cast<std::size_t>(checkedIndex(Index))];
}
QString clsVCATrace::FrameType() const { return FrameTypeText; }
QString clsVCATrace::EdgeType() const { return EdgeTypeText; }
double clsVCATrace::FCRV(int Index) const { return FrameCurve[static_cast<std::size_t>(checkedIndex(Index))]; }
double clsVCATrace::BEVC(int Index) const { return BevelCurve[static_cast<std::size_t>(checkedIndex(Index))]; }
QString clsVCATrace::FTYP() const { return FTypText; }
QString clsVCATrace::VLframeType() const { return FrameTypeLetter; }

QString clsVCATrace::VLFrameTypeLongName() const
{
    const QString letter = FrameTypeLetter.toUpper();
    // The letter is matched without regard to case. Any other letter, or more than one, gives "?".
    if (letter == QLatin1String("P"))
        return QStringLiteral("Plastic");
    if (letter == QLatin1String("M"))
        return QStringLiteral("Metal");
    if (letter == QLatin1String("R"))
        return QStringLiteral("Rimless");
    if (letter == QLatin1String("G"))
        return QStringLiteral("Groove");
    return QStringLiteral("?");
}

QString clsVCATrace::ETyp() const { return ETypText; }
QString clsVCATrace::Instructions() const { return QStringLiteral("Direct From Tracer"); }
QByteArray clsVCATrace::VCATracePacket() const { return EntirePacket; }
QString clsVCATrace::TFormat(int side) const { return sideValue(TraceFormatLine, side, QString()); }
QString clsVCATrace::SFormat(int side) const { return sideValue(ShelfFormatLine, side, QString()); }
QString clsVCATrace::ZFormat(int side) const { return sideValue(ZFormatLine, side, QString()); }
double clsVCATrace::RadianCount(int side) const { return sideValue(TraceValueCount, side, 0); }
double clsVCATrace::ZDataCount(int side) const { return sideValue(ZValueCount, side, 0); }
double clsVCATrace::SDataCount(int side) const { return sideValue(ShelfValueCount, side, 0); }
QString clsVCATrace::Rx_RadianString(int side) const { return sideValue(RxRadians, side, QString()); }
QString clsVCATrace::Rx_AngleString(int side) const { return sideValue(RxAngles, side, QString()); }
QString clsVCATrace::Rx_ZDataString(int side) const { return sideValue(RxZData, side, QString()); }
QString clsVCATrace::Rx_ZAngleString(int side) const { return sideValue(RxZAngles, side, QString()); }
QString clsVCATrace::Rx_ShelfDataString(int side) const { return sideValue(RxShelfData, side, QString()); }
QString clsVCATrace::Rx_ShelfAngleString(int side) const { return sideValue(RxShelfAngles, side, QString()); }
QString clsVCATrace::VCA_RadianString(int side) const { return sideValue(VcaRadians, side, QString()); }
QString clsVCATrace::VCA_AngleString(int side) const { return sideValue(VcaAngles, side, QString()); }
QString clsVCATrace::VCA_ZDataString(int side) const { return sideValue(VcaZData, side, QString()); }
QString clsVCATrace::VCA_ZAngleString(int side) const { return sideValue(VcaZAngles, side, QString()); }
QString clsVCATrace::VCA_SDataString(int side) const { return sideValue(VcaShelfData, side, QString()); }
QString clsVCATrace::VCA_SAngleString(int side) const { return sideValue(VcaShelfAngles, side, QString()); }

// Unlike the Rx_ accessors, an invalid side gives no element here, because sideValue's fallback ""
// splits to nothing.
void clsVCATrace::VCA_GetRadianArray(int side, QStringList &RadArray) const
{
    RadArray = vcatrace::splitList(VCA_RadianString(side));
}

void clsVCATrace::Rx_GetRadianArray(int side, QStringList &RadArray) const { fillArray(RxRadians, side, RadArray); }
void clsVCATrace::Rx_GetAngleArray(int side, QStringList &AngArray) const { fillArray(RxAngles, side, AngArray); }
void clsVCATrace::Rx_GetZDataArray(int side, QStringList &ZDatArray) const { fillArray(RxZData, side, ZDatArray); }
void clsVCATrace::Rx_GetSDataArray(int side, QStringList &SDatArray) const
{
    fillArray(RxShelfData, side, SDatArray);
}
void clsVCATrace::Rx_GetSAngleArray(int side, QStringList &SAngArray) const
{
    fillArray(RxShelfAngles, side, SAngArray);
}

QString clsVCATrace::VCALabelValue(const QString &VCALabel, int side) const
{
    return cp1252::decode(GetSideValue(labelBytes(VCALabel), side));
}

QString clsVCATrace::VCALabelGetAll(const QString &VCALabel) const
{
    return cp1252::decode(GetLabelText(labelBytes(VCALabel)));
}

QString clsVCATrace::VCALabelMultiLine(const QString &VCALabel, int GroupNumber) const
{
    const QByteArray label = labelBytes(VCALabel);
    QByteArray out;
    bool collected = false;
    int run = 0;
    // A matching first line therefore does not advance run and belongs to run 0. Only GroupNumber
    // 0 returns it.
    bool previousBelongs = true; // the first line follows nothing
    for (QByteArrayView line : splitLines(EntirePacket)) {
        const bool belongs = startsWithCaseless(line, label);
        // Each matching line that follows a non-matching one opens a run. For lines x, L, y, L, L
        // (L matching), GroupNumber 1 returns the first L and GroupNumber 2 the last two, joined
        // by LF.
        if (belongs && !previousBelongs)
            ++run;
        previousBelongs = belongs;
        if (!belongs || (GroupNumber != 0 && run != GroupNumber))
            continue;
        if (collected)
            out.append('\n');
        out.append(line);
        collected = true;
    }
    return cp1252::decode(out);
}

QString clsVCATrace::ExtractVCAValueArray(const QString &Label, int ArrayNum, int &ArrayUBound) const
{
    const QByteArray value = GetLabelText(labelBytes(Label));
    // Without ";" the whole value comes back with ArrayUBound 0, whatever ArrayNum is.
    if (!value.contains(';')) {
        ArrayUBound = 0;
        return cp1252::decode(value);
    }
    const QList<QByteArray> fields = value.split(';');
    // For "1;2;3", ArrayUBound is 2 and ArrayNum 1 gives "2". An ArrayNum of 5 gives "", though
    // ArrayUBound is still set.
    ArrayUBound = static_cast<int>(fields.size() - 1);
    if (ArrayNum < 0 || ArrayNum > ArrayUBound)
        return {};
    return cp1252::decode(fields[ArrayNum]);
}
