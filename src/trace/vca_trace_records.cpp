// clsVCATrace: trace, Z and shelf records, eye mirroring and the side measures.
#include "trace/vca_trace.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/cp1252.h"
#include "base/number_plain.h"
#include "base/number_text.h"
#include "trace/angle_geometry.h"
#include "trace/packet_text.h"
#include "trace/trace_measure.h"
#include "trace/trace_picture.h"
#include "trace/unhandled_records.h"
#include "trace/value_lists.h"
#include "trace/vca_trace_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

using namespace packettext;

namespace vcatrace {

double unitsPer(QByteArrayView line)
{
    return line.contains('=') && packettext::formatNumber(line) == 5 ? 1.0 : 100.0;
}

double unitDivisor(const QString &formatLine)
{
    return unitsPer(formatLine.toLatin1());
}

} // namespace vcatrace

namespace {

double number(QByteArrayView text)
{
    return numtext::leadingNumber(std::string_view(text.data(), static_cast<std::size_t>(text.size())));
}

// storedValue of a value that is not a whole number below 1E15.
[[gnu::noinline]] double storedOtherValue(double item, double divisor)
{
    if (divisor != 1 && std::fabs(item) < 1e15)
        return numtext::leadingNumber(numtext::format(item / divisor, QStringLiteral("####.00")));
    const double value = numtext::roundTo(item / divisor, 12);
    return std::fabs(value) < 1000 ? value : numtext::shortestValue(value);
}

// A record's value, of which `divisor` make a millimetre or a degree, in
// those units as the row stores, shows and sends it: hundredths whole
// ("####.00" of millimetres), others as their shortest text of 12 places
// reads back.
inline double storedValue(double item, double divisor)
{
    // A whole number below 1E15 over 1 or 100 is already the double nearest
    // its decimal value, which has at most 15 digits and 2 places: both
    // roundings give it back.
    if (std::fabs(item) < 1e15 && static_cast<double>(static_cast<std::int64_t>(item)) == item)
        return item / divisor;
    return storedOtherValue(item, divisor);
}

// Whether a value read can be a measure as it is stored (storedValue): a
// value rounded onto the limit is sent as a number no reader takes.
bool isStoredMeasure(double value, double perUnit)
{
    return isMeasure(value, perUnit) && isMeasure(storedValue(value, perUnit));
}

// The eyes a format line serves take it (formatLineEyes), unless `begins` is
// false and the eye holds a line that begins with the label: a record whose
// value holds the label (a job's number read to the line end) is no header
// beside one.
void assignFormatLine(QByteArrayView line, bool begins, std::array<QByteArray, 2> &lines,
                      std::array<bool, 2> &linesBegin)
{
    const int eyes = formatLineEyes(line);
    for (std::size_t s = 0; s < 2; ++s) {
        if (!(eyes & (s == 0 ? RightEye : LeftEye)) || (!begins && linesBegin[s]))
            continue;
        lines[s] = line.toByteArray();
        linesBegin[s] = begins;
    }
}

// A block of records inside an indexed packet, with the line ends the
// packet's index holds inside it.
struct RecordBlock {
    QByteArrayView text;
    // Where each line after the block's first starts, from the packet's
    // start: the index's lineStarts above the block's start, up to its end.
    const qsizetype *lineStarts = nullptr, *lineStartsEnd = nullptr;
    qsizetype offset = 0; // of the block in the packet
};

// The format lines of one record kind and the block of records of each eye:
// from the first place its format line stands to the start of the next line
// holding a format label of the same kind, or of any block (BlockEnd), or the
// end. The eyes to read run from `first` to `last` (right 0, left 1; none
// when first > last).
struct FormatBlocks {
    std::array<QByteArray, 2> lines; // upper case; the right one's ";B;" made ";R;"
    bool rightForBoth = false;       // the right's line was given for both eyes (";B;")
    std::array<RecordBlock, 2> blocks;
    int first = 1;
    int last = 0;
};

// Whether the format label found at a place of the upper-case packet counts
// (isPlainHeightsLabel); every place counts without one.
using LabelCounts = bool (*)(QByteArrayView upper, qsizetype at);

// Where a block's records end: at the next format line of its own kind, or
// also at the next line that heads any block (packettext::isBlockHeader): the
// "R=" and "A=" lines after a thickness block's header are that block's, not
// the trace's above it.
enum class BlockEnd { NextOfKind, NextHeader };

// Whether a line of `text` after its first begins with `label`.
bool holdsLineStart(QByteArrayView text, QByteArrayView label)
{
    for (qsizetype at = text.indexOf(label, 1); at > 0; at = text.indexOf(label, at + 1))
        if (text[at - 1] == '\n')
            return true;
    return false;
}

// `index` indexes the packet T. An eye's format line is the last line that
// begins with the label, else the last that holds it (with a `valueLabel`,
// one that has a line beginning with it in its block); the block starts where
// the line's text begins a line, when it does anywhere. So a record whose
// value holds the format text (a job's number read to the line end) heads no
// block beside a header, nor a Z block of no values.
FormatBlocks findFormatBlocks(QByteArrayView T, const PacketIndex &index, const QByteArray &formatLabel,
                              QByteArrayView valueLabel, std::array<int, 2> &counts,
                              LabelCounts labelCounts = nullptr, BlockEnd blockEnd = BlockEnd::NextOfKind)
{
    FormatBlocks f;
    std::array<bool, 2> linesBegin{};
    const QByteArrayView upper(index.upper);
    const auto find = [&](qsizetype from) {
        qsizetype at = index.find(formatLabel, from);
        while (at >= 0 && labelCounts && !labelCounts(upper, at))
            at = index.find(formatLabel, at + 1);
        return at;
    };
    // Every line holding the label, in packet order.
    for (qsizetype from = 0; from < upper.size();) {
        const qsizetype at = find(from);
        if (at < 0)
            break;
        const qsizetype lineStart = at == 0 ? 0 : upper.lastIndexOf('\n', at - 1) + 1;
        qsizetype lineEnd = upper.indexOf('\n', at);
        if (lineEnd < 0)
            lineEnd = upper.size();
        from = lineEnd + 1;
        const bool begins = at == lineStart;
        if (!begins && !valueLabel.isEmpty()) {
            const qsizetype next = lineEnd < upper.size() ? find(lineEnd) : -1;
            const qsizetype blockEnd = next < 0 ? upper.size() : upper.lastIndexOf('\n', next);
            const QByteArrayView block = T.sliced(lineStart, blockEnd - lineStart);
            if (!block.startsWith(valueLabel) && !holdsLineStart(block, valueLabel))
                continue;
        }
        assignFormatLine(upper.sliced(lineStart, lineEnd - lineStart), begins, f.lines, linesBegin);
    }
    for (std::size_t s = 0; s < 2; ++s) {
        if (f.lines[s].isEmpty())
            continue;
        // The line stands first where an occurrence of the label inside it
        // does.
        qsizetype offset = f.lines[s].indexOf(formatLabel);
        while (labelCounts && offset >= 0 && !labelCounts(f.lines[s], offset))
            offset = f.lines[s].indexOf(formatLabel, offset + 1);
        qsizetype start = -1, inside = -1;
        for (qsizetype at = find(offset); at >= 0 && start < 0; at = find(at + 1)) {
            if (!upper.sliced(at - offset).startsWith(f.lines[s]))
                continue;
            const qsizetype place = at - offset;
            if (place == 0 || upper[place - 1] == '\n')
                start = place;
            else if (inside < 0)
                inside = place;
        }
        if (start < 0)
            start = inside;
        qsizetype end = upper.size();
        const qsizetype lineEnd = upper.indexOf('\n', start);
        if (lineEnd >= 0) {
            const qsizetype next = find(lineEnd);
            if (next >= 0)
                end = upper.lastIndexOf('\n', next) + 1;
            if (blockEnd == BlockEnd::NextHeader)
                end = std::min(end, index.nextBlockHeader(lineEnd + 1));
        }
        // The lines after the first start past `start`, the last at `end`
        // at most.
        const auto &lineStarts = index.lineStarts;
        const auto firstLine = std::upper_bound(lineStarts.begin(), lineStarts.end(), start);
        const auto lastLine = std::upper_bound(firstLine, lineStarts.end(), end);
        f.blocks[s] = {T.sliced(start, end - start), lineStarts.data() + (firstLine - lineStarts.begin()),
                       lineStarts.data() + (lastLine - lineStarts.begin()), start};
        counts[s] = formatCount(f.lines[s]);
    }
    f.rightForBoth = f.lines[0].contains(";B;");
    f.lines[0].replace(";B;", ";R;");
    f.first = f.lines[0].isEmpty() ? 1 : 0;
    f.last = f.lines[1].isEmpty() ? 0 : 1;
    return f;
}

// line.startsWith(label) without a call: labels are a few bytes.
inline bool beginsWith(QByteArrayView line, QByteArrayView label)
{
    return line.size() >= label.size() &&
           (label.isEmpty() || (line[0] == label[0] &&
                                std::memcmp(line.data(), label.data(), static_cast<std::size_t>(label.size())) == 0));
}

// Calls `take` with each line of the block (its text split at every LF)
// from the first one that begins with `startLabel`, until it returns false.
template <typename Take> void forRecordLines(const RecordBlock &block, QByteArrayView startLabel, Take take)
{
    bool started = false;
    const char *data = block.text.data();
    qsizetype start = 0;
    for (const qsizetype *next = block.lineStarts;; ++next) {
        const bool last = next == block.lineStartsEnd;
        const qsizetype end = last ? block.text.size() : *next - 1 - block.offset;
        const QByteArrayView line(data + start, end - start);
        started = started || beginsWith(line, startLabel);
        if ((started && !take(line)) || last)
            return;
        start = end + 1;
    }
}

// Calls `take` with each ";"-separated field of a record's value (none for
// an empty value), until it returns false; false when it was stopped.
template <typename Take> bool forFields(QByteArrayView value, Take take)
{
    if (value.isEmpty())
        return true;
    const char *data = value.data();
    const qsizetype n = value.size();
    // Fields are short: a plain scan beats a call to memchr per field.
    for (qsizetype start = 0;;) {
        qsizetype end = start;
        while (end < n && data[end] != ';')
            ++end;
        if (!take(QByteArrayView(data + start, end - start)))
            return false;
        if (end == n)
            return true;
        start = end + 1;
    }
}

// Calls `take` with each ";"-separated field of a record's value (none for
// an empty value), its number, whether it is a short plain number and
// nothing else (an optional "-", 1 to 15 digits and at most one ".") and
// whether it is one without decimals (a whole number below 1E15), until it
// returns false; false when it was stopped. Every reader reads a plain
// field whole, as the same number (see appendField); it is read as it is
// scanned, any other field by the full reader.
template <typename Take> bool forNumberFields(QByteArrayView value, Take take)
{
    if (value.isEmpty())
        return true;
    const char *p = value.data();
    const char *const last = p + value.size();
    for (;;) {
        const char *const start = p;
        bool negative = false;
        std::uint64_t whole = 0;
        int decimals = 0;
        const char *stop = last;
        const bool scanned = numtext::scanShortPlain(start, last, negative, whole, decimals, stop);
        p = scanned ? stop : start;
        while (p != last && *p != ';')
            ++p;
        const QByteArrayView field(start, p - start);
        const bool plain = scanned && stop == p;
        if (!take(field, plain ? numtext::shortPlainValue(negative, whole, decimals) : number(field), plain,
                  plain && decimals == 0))
            return false;
        if (p == last)
            return true;
        ++p;
    }
}

// A ";"-separated list of texts, written in place. Texts that stand one
// after the other in their source, with one ";" between, are copied as one.
class JoinedText
{
public:
    // `room` is taken at the first text: a list that stays empty takes none.
    explicit JoinedText(qsizetype room = 0) : m_room(room) {}

    // Appends a text of a source that outlives the list's take().
    void append(QByteArrayView text)
    {
        if (m_runEnd && text.data() == m_runEnd + 1 && *m_runEnd == ';') {
            m_runEnd = text.data() + text.size();
            return;
        }
        flush();
        m_runStart = text.data();
        m_runEnd = text.data() + text.size();
    }
    // Appends a text that lives only as long as the call.
    void appendCopy(QByteArrayView text)
    {
        flush();
        write(text);
    }

    // The list, without the ";" after its last text.
    QByteArray take()
    {
        flush();
        m_bytes.truncate(m_size > 0 ? m_size - 1 : 0);
        m_size = 0;
        return std::move(m_bytes);
    }

private:
    void flush()
    {
        if (m_runEnd)
            write(QByteArrayView(m_runStart, m_runEnd));
        m_runStart = m_runEnd = nullptr;
    }
    void write(QByteArrayView text)
    {
        if (m_bytes.size() - m_size <= text.size())
            m_bytes.resize(std::max({2 * m_bytes.size(), m_size + text.size() + 64, m_room}));
        char *out = m_bytes.data() + m_size;
        if (!text.isEmpty())
            std::memcpy(out, text.data(), static_cast<std::size_t>(text.size()));
        out[text.size()] = ';';
        m_size += text.size() + 1;
    }

    QByteArray m_bytes;
    qsizetype m_room = 0;
    qsizetype m_size = 0;
    const char *m_runStart = nullptr, *m_runEnd = nullptr; // the texts not yet written
};

// Appends a field to a list as the program reads it: a field whose whole
// text is not its leading number (a stray character after it, a byte inside
// it) becomes that number's shortest text, so that the list holds what the
// window, the store and the writer take from it. A field that reads 0 stays
// as it came, as does a `plain` one (forNumberFields).
[[gnu::noinline]] void appendOtherField(JoinedText &list, QByteArrayView field, double value)
{
    const std::string_view text(field.data(), static_cast<std::size_t>(field.size()));
    if (value == 0 || numtext::parseNumber(text) == value)
        list.append(field);
    else {
        char shortest[numtext::ShortestRoom];
        list.appendCopy(QByteArrayView(shortest, numtext::writeShortest(shortest, value) - shortest));
    }
}

inline void appendField(JoinedText &list, QByteArrayView field, double value, bool plain)
{
    if (plain)
        list.append(field);
    else
        appendOtherField(list, field, value);
}

// Fields taken from records: their texts joined by ";" and, when asked for,
// their numbers.
struct Fields {
    QByteArray text;
    std::vector<double> numbers;
    // Of each taken field among all fields read, once a field read was
    // skipped; until then none, each taken field standing at its own index.
    std::vector<int> positions;
    int read = 0;               // fields read, taken or skipped
    int notMeasures = 0;        // fields read that can be no measure as stored (isStoredMeasure)
    const char *end = nullptr;  // just after the last field read
};

// True when the last field read ends the packet T and T's last line has no
// line break: the value may have been cut anywhere inside.
bool endsCut(const Fields &f, QByteArrayView T)
{
    return f.end && !T.endsWith('\n') && f.end == T.data() + T.size();
}

// The fields of the records in a block from its first line that begins with
// `startLabel`: those of lines that begin with one of the labels, until
// `count` fields are taken (one at least). `perUnit` of the values make a
// millimetre or a degree.
// With onlyPositive, fields not above 0 as stored, or that can be no measure
// as stored (isStoredMeasure), are skipped and not counted.
Fields collectFields(const RecordBlock &block, QByteArrayView startLabel,
                     std::initializer_list<QByteArrayView> labels, int count, double perUnit, bool onlyPositive,
                     bool withNumbers)
{
    Fields out;
    JoinedText text(block.text.size());
    // Every field is at least one byte and its ";". Room is taken at the
    // first field taken: lists of labels the block lacks take none.
    const auto expected = static_cast<std::size_t>(std::clamp<qsizetype>(count, 1, block.text.size() / 2 + 1));
    int taken = 0, position = -1;
    bool skipped = false;
    // A whole value below the limit in units of which perUnit (1 or 100)
    // make one is stored as value / perUnit: below the limit too (by a
    // hundredth at least), of value's sign.
    const bool wholeUnits = perUnit == 1 || perUnit == 100;
    const double limit = MeasureLimit * perUnit;
    forRecordLines(block, startLabel, [&](QByteArrayView line) {
        const auto label =
            std::find_if(labels.begin(), labels.end(), [&](QByteArrayView l) { return beginsWith(line, l); });
        if (label == labels.end())
            return true;
        return forNumberFields(line.sliced(label->size()), [&](QByteArrayView field, double value, bool plain,
                                                               bool whole) {
            ++position;
            out.end = field.data() + field.size();
            // isStoredMeasure, and whether the stored value is above 0.
            bool measure = false, positive = false;
            if (whole && wholeUnits) {
                measure = std::fabs(value) < limit;
                positive = value > 0;
            } else {
                const double stored = isMeasure(value, perUnit) ? storedValue(value, perUnit) : HUGE_VAL;
                measure = isMeasure(stored);
                positive = stored > 0;
            }
            out.notMeasures += measure ? 0 : 1;
            // A radius 0 as stored (below half a hundredth) is a missed
            // point, as one of 0 is.
            if (onlyPositive && (!measure || !positive)) {
                if (withNumbers && !skipped) {
                    skipped = true;
                    out.positions.reserve(expected);
                    for (int i = 0; i < taken; ++i)
                        out.positions.push_back(i);
                }
                return true;
            }
            appendField(text, field, value, plain);
            if (withNumbers) {
                if (taken == 0)
                    out.numbers.reserve(expected);
                out.numbers.push_back(value);
                if (skipped)
                    out.positions.push_back(position);
            }
            return ++taken < count;
        });
    });
    out.text = text.take();
    out.read = position + 1;
    return out;
}

// Keeps the taken fields of the given indexes (those there are; ascending),
// in order; of fields taken every one, the indexes are positions. The kept
// fields' positions are not kept. A field's entry in the list text stands
// for the field: appended as a field is, an entry gives itself back.
void keepFields(Fields &f, const std::vector<int> &indexes)
{
    Fields kept;
    JoinedText text;
    // The list holds one entry a number, none with a ";".
    const char *entry = f.text.constData();
    const char *const end = entry + f.text.size();
    auto next = indexes.begin();
    for (std::size_t at = 0; at < f.numbers.size() && next != indexes.end(); ++at) {
        const void *semicolon = std::memchr(entry, ';', static_cast<std::size_t>(end - entry));
        const char *const entryEnd = semicolon ? static_cast<const char *>(semicolon) : end;
        if (static_cast<std::size_t>(*next) == at) {
            appendField(text, QByteArrayView(entry, entryEnd), f.numbers[at], false);
            kept.numbers.push_back(f.numbers[at]);
            ++next;
        }
        entry = entryEnd == end ? end : entryEnd + 1;
    }
    kept.text = text.take();
    f = std::move(kept);
}

// Every field of the lines that begin with the label, line by line, until
// `count` fields are taken; `perUnit` as collectFields'. Empty fields that
// end the last line beyond the count (a ";" after the last value) are none.
Fields collectWholeLines(const RecordBlock &block, QByteArrayView label, int count, double perUnit)
{
    Fields out;
    JoinedText text(block.text.size());
    // Where each field of the empty ones ending what was read ends, and
    // where the field before them does.
    std::vector<const char *> emptyEnds;
    const char *valueEnd = nullptr;
    forRecordLines(block, label, [&](QByteArrayView line) {
        if (beginsWith(line, label))
            forNumberFields(line.sliced(label.size()), [&](QByteArrayView field, double value, bool plain, bool) {
                out.notMeasures += isStoredMeasure(value, perUnit) ? 0 : 1;
                appendField(text, field, value, plain);
                if (field.isEmpty()) {
                    if (emptyEnds.empty())
                        valueEnd = out.end;
                    emptyEnds.push_back(field.data());
                } else {
                    emptyEnds.clear();
                }
                out.end = field.data() + field.size();
                ++out.read;
                return true;
            });
        return out.read < count;
    });
    out.text = text.take();
    const auto empties = static_cast<int>(emptyEnds.size());
    if (const int beyond = std::min(empties, out.read - count); beyond > 0) {
        out.text.chop(beyond);
        out.read -= beyond;
        out.end = beyond < empties ? emptyEnds[static_cast<std::size_t>(empties - beyond - 1)] : valueEnd;
    }
    return out;
}

// The numbers of a ";"-separated list text, item by item.
std::vector<double> listNumbers(const QString &list)
{
    std::vector<double> out;
    if (list.isEmpty())
        return out;
    const QByteArray bytes = list.toLatin1();
    forFields(bytes, [&](QByteArrayView item) {
        out.push_back(number(item));
        return true;
    });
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
    // Each per-eye label is looked up once for both eyes.
    const QByteArray boxWidth = GetLabelText("HBOX="), boxHeight = GetLabelText("VBOX="),
                     circumference = GetLabelText("CIRC="), frameCurve = GetLabelText("FRCV="),
                     bevelCurve = GetLabelText("BEVC=");
    for (int side = 0; side < 2; ++side) {
        const auto s = static_cast<std::size_t>(side);
        RxRadians[s].clear();
        RxAngles[s].clear();
        Faults[static_cast<std::size_t>(Block::Trace)][s] = BlockFault::None;
        RadiusNumbers[s].clear();
        AngleNumbers[s].clear();
        TraceNotMeasures[s] = false;
        // Replaced by the measured values in ProcessTrace.
        BoxWidth[s] = number(sideValue(boxWidth, side));
        BoxHeight[s] = number(sideValue(boxHeight, side));
        Circumference[s] = number(sideValue(circumference, side));
        FrameCurve[s] = number(sideValue(frameCurve, side));
        BevelCurve[s] = number(sideValue(bevelCurve, side));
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
    const FormatBlocks format =
        findFormatBlocks(T, IndexOf(T), "TRCFMT=", {}, TraceValueCount, nullptr, BlockEnd::NextHeader);
    std::array<bool, 2> unreadable{};
    for (int side = format.first; side <= format.last; ++side) {
        const auto s = static_cast<std::size_t>(side);
        const int count = TraceValueCount[s];
        unreadable[s] = !readableFormat(format.lines[s]);
        if (unreadable[s])
            continue;
        // A broken block is read as if the eye had none.
        BlockFault &fault = Faults[static_cast<std::size_t>(Block::Trace)][s];
        if (count < 1) {
            fault = BlockFault::NoPoints;
            continue;
        }
        // Radii: values above 0 only; angles: every field, empty ones too.
        const double perUnit = vcatrace::unitsPer(format.lines[s]);
        Fields radii = collectFields(format.blocks[s], "R=", {"R="}, count, perUnit, true, true);
        if (radii.read < count || endsCut(radii, T)) {
            fault = BlockFault::Cut;
            continue;
        }
        const int lastPosition =
            radii.positions.empty() ? static_cast<int>(radii.numbers.size()) : radii.positions.back() + 1;
        const int angleCount = std::max(count, lastPosition);
        Fields angles = collectFields(format.blocks[s], "R=", {"A=", "a="}, angleCount, perUnit, false, true);
        // Angles the format line announces ("U") count as the radii do.
        if ((format.lines[s].contains('U') && angles.read < angleCount) || endsCut(angles, T)) {
            fault = BlockFault::Cut;
            continue;
        }
        // A point without a radius goes with its angle, wherever it stands.
        if (radii.read > static_cast<int>(radii.numbers.size()))
            keepFields(angles, radii.positions);
        // So does a point whose angle can be no measure.
        const bool angleNotMeasures =
            !std::all_of(angles.numbers.begin(), angles.numbers.end(),
                         [perUnit](double a) { return isStoredMeasure(a, perUnit); });
        if (angleNotMeasures && angles.numbers.size() == radii.numbers.size()) {
            std::vector<int> measured;
            for (std::size_t i = 0; i < angles.numbers.size(); ++i)
                if (isStoredMeasure(angles.numbers[i], perUnit))
                    measured.push_back(static_cast<int>(i));
            keepFields(radii, measured);
            keepFields(angles, measured);
        }
        TraceNotMeasures[s] = radii.notMeasures > 0 || angleNotMeasures;
        // Fewer than 2 points make no outline: the eye has none, as without a block.
        if (radii.numbers.size() < 2)
            continue;
        RxRadians[s] = cp1252::decode(radii.text);
        RxAngles[s] = cp1252::decode(angles.text);
        RadiusNumbers[s] = std::move(radii.numbers);
        AngleNumbers[s] = std::move(angles.numbers);
    }

    for (std::size_t s = 0; s < 2; ++s) {
        TraceFormatLine[s] = cp1252::decode(format.lines[s]);
        TraceLineGiven[s] = !format.lines[s].isEmpty();
    }

    HasUnreadableFormat = unreadable[0] || unreadable[1];
    // A missing eye is the mirror of the other.
    if (RxRadians[1].isEmpty() && !unreadable[1]) {
        QString line = TraceFormatLine[0];
        // The letters after the label's "=" (text before the label keeps its
        // own: a line "..=..TRCFMT=5;.." stays one of format 5).
        const qsizetype label = line.indexOf(QLatin1String("TRCFMT="));
        const qsizetype eq = label >= 0 ? label + 6 : line.indexOf(QLatin1Char('='));
        TraceFormatLine[1] = line.left(eq + 1) + line.mid(eq + 1).replace(QLatin1Char('R'), QLatin1Char('L'));
        DeriveEye(1, TraceFormatLine, RxRadians, RxAngles, TraceValueCount, &RadiusNumbers, &AngleNumbers);
        BevelCurve[1] = BevelCurve[0];
        FrameCurve[1] = FrameCurve[0];
    }
    if (RxRadians[0].isEmpty() && !unreadable[0]) {
        TraceFormatLine[0] = QString(TraceFormatLine[1]).replace(QLatin1Char('L'), QLatin1Char('R'));
        DeriveEye(0, TraceFormatLine, RxRadians, RxAngles, TraceValueCount, &RadiusNumbers, &AngleNumbers);
        BevelCurve[0] = BevelCurve[1];
        FrameCurve[0] = FrameCurve[1];
    }
    TraceFormatLine[0].replace(QLatin1Char('B'), QLatin1Char('R'));
    TraceFormatLine[1].replace(QLatin1Char('B'), QLatin1Char('L'));
    VcaRadians = RxRadians;
    VcaAngles = RxAngles;
}

struct clsVCATrace::OutlineRecords {
    Block block;
    QByteArray formatLabel, valueLabel, angleLabel;
    bool wholeValueLines;  // Z: a value record is taken whole
    bool eyeLetterFromB;   // shelf: a "B" in the format text becomes the eye letter
    PerSideText clsVCATrace::*formatLines;
    PerSideCount clsVCATrace::*counts;
    PerSideText clsVCATrace::*values;
    PerSideText clsVCATrace::*angles;
    PerSideText clsVCATrace::*outValues;
    PerSideText clsVCATrace::*outAngles;
    std::array<bool, 2> mayDerive{true, true}; // an eye without a block may take the other's mirrored
    LabelCounts labelCounts = nullptr;         // which places of the format label count
};

void clsVCATrace::ParseOutlineRecords(QByteArray &T, const OutlineRecords &kind)
{
    PerSideText &formatLines = this->*kind.formatLines;
    PerSideCount &counts = this->*kind.counts;
    PerSideText &values = this->*kind.values;
    PerSideText &angles = this->*kind.angles;
    auto &faults = Faults[static_cast<std::size_t>(kind.block)];
    for (std::size_t s = 0; s < 2; ++s) {
        values[s].clear();
        angles[s].clear();
        formatLines[s].clear();
        faults[s] = BlockFault::None;
    }

    const FormatBlocks format = findFormatBlocks(T, IndexOf(T), kind.formatLabel,
                                                 kind.block == Block::Z ? kind.valueLabel : QByteArray(), counts,
                                                 kind.labelCounts);
    std::array<bool, 2> unreadable{};
    for (int side = format.first; side <= format.last; ++side) {
        const auto s = static_cast<std::size_t>(side);
        const int count = counts[s];
        const RecordBlock &block = format.blocks[s];
        unreadable[s] = !readableFormat(format.lines[s]);
        if (unreadable[s])
            continue;
        // A broken block is read as if the eye had none, as the trace's is.
        if (count < 1) {
            faults[s] = BlockFault::NoPoints;
            continue;
        }
        const double perUnit = vcatrace::unitsPer(format.lines[s]);
        const Fields read = kind.wholeValueLines ? collectWholeLines(block, kind.valueLabel, count, perUnit)
                                                 : collectFields(block, kind.valueLabel, {kind.valueLabel},
                                                                 count, perUnit, false, false);
        Fields angleFields;
        const bool withAngles = format.lines[s].contains('U');
        if (withAngles)
            angleFields = collectFields(block, kind.valueLabel, {kind.angleLabel}, count, perUnit, false, false);
        if (read.read < count || endsCut(read, T) ||
            (withAngles && (angleFields.read < count || endsCut(angleFields, T)))) {
            faults[s] = BlockFault::Cut;
            continue;
        }
        if (read.notMeasures > 0 || angleFields.notMeasures > 0) {
            faults[s] = BlockFault::NotMeasure;
            continue;
        }
        // Fewer than 2 values make no list: the eye has none, as without a block.
        if (!read.text.contains(';'))
            continue;
        values[s] = cp1252::decode(read.text);
        if (withAngles)
            angles[s] = cp1252::decode(angleFields.text);
    }

    for (std::size_t s = 0; s < 2; ++s)
        formatLines[s] = cp1252::decode(format.lines[s]);

    // A block of a format not read keeps its eye without values while the
    // lines kept for the writer carry it back (one on another record's line
    // goes with that line).
    const mod_Quarn_DB::UnreadBlock blockKind =
        kind.block == Block::Z ? mod_Quarn_DB::UnreadBlock::Heights : mod_Quarn_DB::UnreadBlock::Shelf;
    const auto keptUnread = [&](std::size_t s) {
        return unreadable[s] && mod_Quarn_DB::KeepsUnreadBlock(T, blockKind, int(s));
    };
    if (values[1].isEmpty() && kind.mayDerive[1] && !keptUnread(1)) {
        formatLines[1] = QString(formatLines[0]).replace(QLatin1Char('R'), QLatin1Char('L'));
        DeriveEye(1, formatLines, values, angles, counts);
    }
    if (values[0].isEmpty() && kind.mayDerive[0] && !keptUnread(0)) {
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
    const auto records = [](bool underscore) {
        return OutlineRecords{Block::Z,
                              underscore ? QByteArray("_ZFMT=") : QByteArray("ZFMT="),
                              underscore ? QByteArray("_Z=") : QByteArray("Z="),
                              underscore ? QByteArray("_ZA=") : QByteArray("ZA="),
                              true,
                              false,
                              &clsVCATrace::ZFormatLine,
                              &clsVCATrace::ZValueCount,
                              &clsVCATrace::RxZData,
                              &clsVCATrace::RxZAngles,
                              &clsVCATrace::VcaZData,
                              &clsVCATrace::VcaZAngles,
                              {false, false},
                              underscore ? nullptr : &isPlainHeightsLabel};
    };
    // Z heights belong to the outline they were measured on: an eye the
    // packet gives an outline of its own takes only its own Z block, which a
    // block given for both eyes is (the left's the right's mirrored). Where
    // no outline was read, of a format read or not, no eye has one.
    std::array<int, 2> scratch{};
    const bool noOutline = RxRadians[0].isEmpty() && RxRadians[1].isEmpty() && !HasUnreadableFormat;
    std::array<bool, 2> mayDerive{!TraceLineGiven[0] || noOutline, !TraceLineGiven[1] || noOutline};
    const auto rightForBoth = [&](const OutlineRecords &kind) {
        return findFormatBlocks(T, IndexOf(T), kind.formatLabel, kind.valueLabel, scratch, kind.labelCounts)
            .rightForBoth;
    };
    // Each eye takes its heights from the block that gives them: the edger's
    // labels, else the plain ones.
    const bool underscore = IndexOf(T).find("_ZFMT=") >= 0;
    ParseOutlineRecords(T, records(underscore));
    if (!ZFormatLine[0].isEmpty())
        mayDerive[1] = mayDerive[1] || rightForBoth(records(underscore));
    if (underscore && (ZFormatLine[0].isEmpty() || ZFormatLine[1].isEmpty())) {
        const PerSideText lines = ZFormatLine, values = RxZData, angles = RxZAngles;
        const PerSideCount counts = ZValueCount;
        const auto faults = Faults[std::size_t(Block::Z)];
        ParseOutlineRecords(T, records(false));
        if (lines[0].isEmpty() && !ZFormatLine[0].isEmpty())
            mayDerive[1] = mayDerive[1] || rightForBoth(records(false));
        for (std::size_t s = 0; s < 2; ++s) {
            if (!lines[s].isEmpty() || ZFormatLine[s].isEmpty()) {
                ZFormatLine[s] = lines[s];
                RxZData[s] = values[s];
                RxZAngles[s] = angles[s];
                ZValueCount[s] = counts[s];
                Faults[std::size_t(Block::Z)][s] = faults[s];
            }
        }
    }
    // An eye without heights of its own may take the other's mirrored; a
    // block of a format not read keeps it without while the lines kept for
    // the writer carry the block back (one on another record's line goes).
    const auto unreadable = [this, &T](std::size_t s) {
        return !ZFormatLine[s].isEmpty() && !readableFormat(ZFormatLine[s].toLatin1()) &&
               mod_Quarn_DB::KeepsUnreadBlock(T, mod_Quarn_DB::UnreadBlock::Heights, int(s));
    };
    if (RxZData[1].isEmpty() && mayDerive[1] && !unreadable(1)) {
        ZFormatLine[1] = QString(ZFormatLine[0]).replace(QLatin1Char('R'), QLatin1Char('L'));
        DeriveEye(1, ZFormatLine, RxZData, RxZAngles, ZValueCount);
    }
    if (RxZData[0].isEmpty() && mayDerive[0] && !unreadable(0)) {
        ZFormatLine[0] = QString(ZFormatLine[1]).replace(QLatin1String(";L;"), QLatin1String(";R;"));
        DeriveEye(0, ZFormatLine, RxZData, RxZAngles, ZValueCount);
    }
    VcaZData = RxZData;
    VcaZAngles = RxZAngles;
}

void clsVCATrace::ParseShelfRecords(QByteArray &T)
{
    // Packets seldom hold a "_": a look for it finds the label quickly.
    bool underscore = false;
    const QByteArrayView label("_SHLFFMT");
    for (const char *p = T.constData(), *end = p + T.size(); !underscore && end - p >= label.size(); ++p) {
        p = static_cast<const char *>(std::memchr(p, '_', static_cast<std::size_t>(end - p - label.size() + 1)));
        if (!p)
            break;
        underscore = std::memcmp(p, label.data(), static_cast<std::size_t>(label.size())) == 0;
    }
    const OutlineRecords shelf{Block::Shelf,
                               underscore ? QByteArray("_SHLFFMT=") : QByteArray("SHLFFMT="),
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
                            PerSideText &angles, PerSideCount &counts, PerSideNumbers *valueNumbers,
                            PerSideNumbers *angleNumbers) const
{
    const std::size_t from = 1 - to;
    values[to] = values[from];
    angles[to] = angles[from];
    MirrorSide(values[to], angles[to], vcatrace::unitDivisor(formatLines[from]),
               valueNumbers ? &(*valueNumbers)[to] : nullptr, angleNumbers ? &(*angleNumbers)[to] : nullptr);
    counts[to] = counts[from];
}

namespace {

// Joins the shortest texts of the numbers with ";"; each number becomes the
// one its text reads back as.
QString joinShortest(std::vector<double> &numbers)
{
    std::string out;
    out.reserve(numbers.size() * 8);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            out.push_back(';');
        numtext::appendShortest(out, numbers[i]);
        numbers[i] = numtext::shortestValue(numbers[i]);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

void clsVCATrace::MirrorSide(QString &values, QString &angles, double angleDivisor,
                             std::vector<double> *valueNumbers, std::vector<double> *angleNumbers) const
{
    std::vector<double> v = listNumbers(values);
    const QStringList angleItems = vcatrace::splitList(angles);
    const auto n = static_cast<qsizetype>(v.size());
    if (n != angleItems.size()) {
        // Evenly spaced: every value moves to its mirrored position.
        const QStringList items = vcatrace::splitList(values);
        values = n <= 1 ? QString() : mod_Quarn_NewOMAcode::MirrorEvenOrder(items).join(QLatin1Char(';'));
        if (valueNumbers)
            *valueNumbers = n <= 1 ? std::vector<double>() : mod_Quarn_NewOMAcode::MirrorEvenOrder(v);
        if (angleNumbers)
            *angleNumbers = listNumbers(angles);
        return;
    }
    angles.clear();
    if (n <= 1) {
        if (valueNumbers)
            *valueNumbers = std::move(v);
        if (angleNumbers)
            angleNumbers->clear();
        return;
    }
    // Own angles: each point mirrored about the vertical axis. A value of 0 or
    // less (a shelf gap, a Z value) takes the direction of a positive one; an
    // angle that is no number keeps the angle of the item before. Mirrored
    // angles are whole hundredths, sorted in degrees so that they start at the
    // smallest angle.
    std::vector<double> a;
    a.reserve(v.size());
    double degrees = 0, mirroredAngle = 0;
    for (const QString &item : angleItems) {
        if (const auto parsed = numtext::parseNumber(item))
            degrees = *parsed / angleDivisor;
        if (degrees == 0) {
            mirroredAngle = 180;
        } else if (degrees == 180) {
            mirroredAngle = 0;
        } else {
            const double t = numtext::roundTo(degrees * mod_Quarn_Config::RadiansPerDegree(), 12);
            mod_twain_Config::DistanceAndAngle(0, 0, numtext::roundTo(-std::cos(t), 12),
                                               numtext::roundTo(std::sin(t), 12), mirroredAngle);
        }
        a.push_back(numtext::shortestValue(static_cast<double>(numtext::roundToInteger(mirroredAngle * 100)) / 100));
    }
    mod_Quarn_NewOMAcode::SortTracePoints(v, a);
    values = joinShortest(v);
    if (angleDivisor != 1) { // a format-5 block keeps degrees
        for (double &angle : a)
            angle = static_cast<double>(numtext::roundToInteger(numtext::shortestValue(angle) * 100));
    }
    angles = joinShortest(a);
    if (valueNumbers)
        *valueNumbers = std::move(v);
    if (angleNumbers)
        *angleNumbers = std::move(a);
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
    auto inUnits = [divisor](const std::vector<double> &items) {
        std::vector<double> out(items);
        // Lists of whole numbers below 1E15 (storedValue's first road), as
        // tracers send them, are divided in a pass the compiler vectorises.
        // a + 2^52 rounds to a whole number: a is one when that less 2^52 is
        // a again.
        bool whole = true;
        for (const double item : out) {
            const double a = std::fabs(item);
            whole &= a < 1e15 && (a + 0x1p52) - 0x1p52 == a;
        }
        if (whole) {
            for (double &item : out)
                item /= divisor;
        } else {
            for (double &item : out)
                item = storedValue(item, divisor);
        }
        return out;
    };
    const std::vector<double> &radii = RadiusNumbers[s];
    std::vector<double> angles;
    if (AngleNumbers[s].size() == radii.size())
        angles = inUnits(AngleNumbers[s]);
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    if (!radii.empty())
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
