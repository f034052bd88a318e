#include "trace/unhandled_records.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "trace/packet_text.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <QByteArrayList>
#include <QCryptographicHash>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

namespace mod_Quarn_DB
{

namespace
{

// Labels the frame row takes in every run. The older drill record "DRILL="
// is none of them: no column takes it, so it travels with the row.
const char *const HandledLabels[] = {
    "REM=",       "FMFR=",      "FRAM=",      "EYESIZ=",    "FUPC=",      "ETYP=",      "FTYP=",
    "TRCFMT=",    "R=",         "A=",         "_SHLFMT=",   "_SHLFFMT=",  "_S=",        "_SA=",
    "SHLFFMT=",   "S=",         "SA=",        "HBOX=",      "VBOX=",      "CIRC=",      "FED=",
    "FEDAX=",     "DRILLE=R;C", "DRILLE=L;C", "DRILLE=B;C", "DRILLE=R;E", "DRILLE=L;E", "DRILLE=B;E",
    "DRILLE=R;B", "DRILLE=L;B", "DRILLE=B;B", "_BEVEL=R",   "_BEVEL=L",   "_BEVEL=B",
};

// Labels taken only outside a command-line job: a job file's own request, job,
// Z, lens and tool lines travel back with the job.
const char *const HandledOutsideJobLabels[] = {
    "AR=",
    "REQ=",
    "ANS=",
    "JOB=",
    "CPID=",
    "DO=",
    "_SHLFC=",
    "_SHLFM=",
    "_SHLFP=",
    "_QVX_MATERIAL=",
    "_QVX_BEVA=",
    "_QVX_ROUGH_TOOL=",
    "_QVX_FINISH_TOOL=",
    "_QVX_SHELF_TOOL=",
    "_XTHICK=",
    "ZFMT=",
    "Z=",
    "ZA=",
    "LMATTYPE=",
    "DBL=",
    "BRGSIZ=",
    "LTYPE=",
    "LTYP=",
    "CSIZ=",
    "BEVP=",
    "BEVC=",
    "BEVM=",
    "EANG=",
    "FCRV=",
    "POLISH=",
    "FPINB=",
    "PINB=",
};

// Labels whose values a frame row takes through the packet reader's label
// lookup outside a job run. With no line beginning with it, the lookup takes
// the label where it stands on its own after other text.
const char *const LookedUpLabels[] = {
    "FMFR=",  "FRAM=",  "EYESIZ=", "FUPC=",   "REM=",           "ETYP=",      "FTYP=",
    "JOB=",   "CPID=",  "_SHLFC=", "_SHLFM=", "_SHLFP=",        "_XTHICK=",   "LMATTYPE=",
    "DBL=",   "BRGSIZ=", "BEVP=",  "BEVC=",   "BEVM=",          "FCRV=",      "POLISH=",
    "FPINB=", "PINB=",  "_QVX_MATERIAL=", "_QVX_BEVA=", "_QVX_ROUGH_TOOL=", "_QVX_FINISH_TOOL=",
    "_QVX_SHELF_TOOL=",
};

// The edger's shelf label: where a packet holds it anywhere, the reader
// takes the edger's shelf labels.
const QByteArrayView EdgerShelfLabel = "_SHLFFMT";

// The labels of an edger's shelf block's value lines.
const char *const EdgerShelfValueLabels[] = {"_S=", "_SA="};

// Labels read by the packet reader that neither list above names.
const char *const OtherReadLabels[] = {"_ZFMT=", "_Z=", "_ZA=", "a=", "FRCV=", "REQ=", "_BEVEL=", "DRILL="};

// Labels of the value lines of a Z block.
const char *const HeightsValueLabels[] = {"Z=", "ZA=", "_Z=", "_ZA="};

// Labels of the value lines of a block (a header such as "TRCFMT=" and the
// lines after it). They are read only in a block whose header is read: the
// "R=" lines of a thickness block ("STHKFMT=") are not the outline's.
const char *const BlockValueLabels[] = {"R=", "A=", "_S=", "_SA=", "S=", "SA=", "Z=", "ZA=", "_Z=", "_ZA="};
// Labels of a trace's value lines: read only in a trace's block.
const char *const TraceValueLabels[] = {"R=", "A="};

// The label a hole record the program reads, or neither reads nor sends, is
// taken by: every kept line that begins with it goes.
const char *const HoleRecordLabel = "DRILLE=";


template <std::size_t N> const char *labelOf(QByteArrayView line, const char *const (&labels)[N])
{
    for (const char *label : labels)
        if (packettext::startsWithCaseless(line, QByteArrayView(label)))
            return label;
    return nullptr;
}

// A trace block's format line as the packet reader takes it: "TRCFMT="
// anywhere in the line, ASCII case ignored.
bool isTraceHeader(QByteArrayView line)
{
    return packettext::containsCaseless(line, "TRCFMT=");
}

// The DBL a "DBL=" record's value gives (its right part) as the row stores
// it (packettext::storedDbl): none when it can be no DBL.
std::optional<double> storedDblOf(const QByteArray &value)
{
    return packettext::storedDbl(numtext::leadingNumber(packettext::sideValue(value, 0)));
}

// A shelf block's header of a format the packet reader does not read: the
// eye it serves has no shelf, and the block travels through as it came.
bool isUnreadShelfHeader(QByteArrayView line)
{
    return (packettext::startsWithCaseless(line, "_SHLFFMT=") ||
            packettext::startsWithCaseless(line, "SHLFFMT=")) &&
           !packettext::readableFormat(line);
}

// A Z block's header of a format the reader does not read, of either kind.
bool isUnreadHeightsHeader(QByteArrayView line)
{
    return packettext::heightsFormatKinds(line) != 0 && !packettext::readableFormat(line);
}

// A value line: it goes with a block header above it (BlockPairs).
bool isValueLine(QByteArrayView line)
{
    return labelOf(line, BlockValueLabels) != nullptr;
}

// A trace's value line ("R=", "A=", ASCII case ignored).
bool isTraceValueLine(QByteArrayView line)
{
    return labelOf(line, TraceValueLabels) != nullptr;
}

// The kind of a Z block's header or value line: 0 the plain labels ("ZFMT=",
// "Z=", "ZA="), 1 the edger's ("_ZFMT=", "_Z=", "_ZA="); -1 any other line.
// A header is one as the packet reader takes it (heightsFormatKinds); one
// holding both labels is the edger's here and heads a block of each kind.
int heightsHeaderKind(QByteArrayView line)
{
    const int kinds = packettext::heightsFormatKinds(line);
    return (kinds & packettext::EdgerHeights) ? 1 : (kinds & packettext::PlainHeights) ? 0 : -1;
}
int heightsValueKind(QByteArrayView line)
{
    const char *label = labelOf(line, HeightsValueLabels);
    return !label ? -1 : label[0] == '_' ? 1 : 0;
}

// Pairs the lines of a packet with their block headers as the packet reader
// does: a Z block's value line goes with the last Z header of its own kind
// above it ("Z=" with the lines holding "ZFMT=", "_Z=" with those holding
// "_ZFMT="), under which the reader takes it whatever headers stand between; any other value line, and a Z
// value line without such a header, with the last header above it. `Block`
// is what the caller keeps of each block.
template <typename Block> class BlockPairs
{
public:
    // The block `line` goes with: for a header, the one it begins, which
    // `make` makes from the line; for a value line, the one it goes with;
    // none for any other line and a value line before every header.
    template <typename Make> Block *pair(QByteArrayView line, Make make)
    {
        if (packettext::isBlockHeader(line)) {
            m_blocks.push_back(make(line));
            m_last = m_blocks.size() - 1;
            const int kinds = packettext::heightsFormatKinds(line);
            if (kinds & packettext::PlainHeights)
                m_heights[0] = m_last;
            if (kinds & packettext::EdgerHeights)
                m_heights[1] = m_last;
            return &m_blocks.back();
        }
        if (!isValueLine(line))
            return nullptr;
        const int kind = heightsValueKind(line);
        const std::size_t at =
            kind >= 0 && m_heights[std::size_t(kind)] != None ? m_heights[std::size_t(kind)] : m_last;
        return at == None ? nullptr : &m_blocks[at];
    }

private:
    static constexpr std::size_t None = std::size_t(-1);
    std::deque<Block> m_blocks;
    std::size_t m_last = None;
    std::array<std::size_t, 2> m_heights{None, None};
};

// The one rule for what travels through: walks the lines of a packet in
// their order and names, for each, the handled label that reads it, or none
// when it travels through. A block goes whole: its header and value lines
// are read when its header is, and travel through when it is not; a trace's
// value lines ("R=", "A=") are read only in a trace's block, which ends at
// the next block header as the reader's does. The labels outside a job run
// count only when `outsideJob`.
class LineRule
{
public:
    explicit LineRule(bool outsideJob) : m_outsideJob(outsideJob) {}

    const char *label(QByteArrayView line)
    {
        const char *handled = handledLabel(line);
        if (packettext::isBlockHeader(line)) {
            // A value line's label before a header reads the line only in a
            // block that is read; elsewhere the header decides.
            if (handled && isValueLine(line) && !(m_inBlock && m_blockRead))
                handled = headerLabel(line).value_or(nullptr);
            m_inBlock = true;
            m_blockRead = handled != nullptr;
            m_traceBlock = isTraceHeader(line);
            return handled;
        }
        if (handled && isValueLine(line))
            return m_inBlock && m_blockRead && (m_traceBlock || !isTraceValueLine(line)) ? handled : nullptr;
        return handled;
    }
    bool inBlock() const { return m_inBlock; }
    bool outsideJob() const { return m_outsideJob; }

private:
    const char *handledLabel(QByteArrayView line) const
    {
        // Hole records follow their own rule: those read and those neither
        // read nor sent are taken; an older record of an eye is kept.
        switch (HoleRecordKind(line)) {
        case HoleLine::Read:
        case HoleLine::Unread:
            return HoleRecordLabel;
        case HoleLine::Older:
            return nullptr;
        case HoleLine::None:
            break;
        }
        if (const char *label = labelOf(line, HandledLabels))
            return isUnreadShelfHeader(line) ? nullptr : label;
        if (const std::optional<const char *> label = headerLabel(line))
            return *label;
        if (!m_outsideJob)
            return nullptr;
        if (const char *label = labelOf(line, HandledOutsideJobLabels))
            return label;
        return lookedUpAfterText(line);
    }

    // For a header the row judges whatever stands before its label, the
    // label that reads it, or null when it travels: a trace's is read, and
    // outside a job a plain Z block's of a format the reader reads (one it
    // does not read travels). None for other lines.
    std::optional<const char *> headerLabel(QByteArrayView line) const
    {
        if (isTraceHeader(line))
            return "TRCFMT=";
        if (m_outsideJob && packettext::heightsFormatKinds(line) == packettext::PlainHeights)
            return packettext::readableFormat(line) ? "ZFMT=" : nullptr;
        return std::nullopt;
    }

    // A line that holds a looked-up label on its own after other text is
    // that label's record, as the lookup reads it once no line begins with
    // the label: carried back, it would give the row a value it never held.
    // A block's lines go with their block.
    static const char *lookedUpAfterText(QByteArrayView line)
    {
        if (packettext::isBlockHeader(line) || isValueLine(line))
            return nullptr;
        for (const char *label : LookedUpLabels)
            if (packettext::indexOfLabel(line, label, 1) > 0)
                return label;
        return nullptr;
    }

    const bool m_outsideJob;
    bool m_inBlock = false;
    bool m_blockRead = false;
    bool m_traceBlock = false; // the last header is a trace's
};

// Bytes of packet text: printable characters (Windows-1252), tabs and line
// ends, and the few control bytes text files and serial VCA sessions carry
// (form feed, the DOS end mark, the FS, GS and RS separators).
bool isTextByte(unsigned char c)
{
    if (c >= 0x20)
        return c != 0x7f;
    return c == '\t' || c == '\n' || c == 0x0b || c == 0x0c || c == '\r' || c == 0x1a ||
           (c >= 0x1c && c <= 0x1e);
}

bool isText(QByteArrayView text)
{
    const auto isTextChar = [](char c) { return isTextByte(static_cast<unsigned char>(c)); };
    // Eight bytes at a time: words of bytes 0x20 to 0x7e alone are text;
    // others (line ends, bytes from 0x7f) are looked at byte by byte.
    constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    const char *p = text.data();
    const char *const last = p + text.size();
    for (; last - p >= 8; p += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        const std::uint64_t below = (w - Ones * 0x20) & ~w & Highs; // a byte below 0x20
        const std::uint64_t above = ((w + Ones * (127 - 0x7e)) | w) & Highs; // a byte above 0x7e
        if ((below | above) != 0 && !std::all_of(p, p + 8, isTextChar))
            return false;
    }
    return std::all_of(p, last, isTextChar);
}

bool startsWithLabel(QByteArrayView line)
{
    const auto any = [&](const auto &labels) {
        for (const char *label : labels)
            if (packettext::startsWithCaseless(line, QByteArrayView(label)))
                return true;
        return false;
    };
    return any(HandledLabels) || any(HandledOutsideJobLabels) || any(OtherReadLabels);
}

// Records that name what a packet is: a job, a request, a frame's identity
// and its measures. A trace block names itself by its format line and radii.
const char *const NamingLabels[] = {"JOB=",  "REQ=",  "FMFR=", "FRAM=", "EYESIZ=", "FUPC=",
                                    "HBOX=", "VBOX=", "DBL=",  "FED=",  "CIRC=",   "BRGSIZ="};

// Calls `line` with each line of `text` (split at LF and CR) until it gives true.
template <typename Line> bool anyLine(QByteArrayView text, Line line)
{
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (line(text.sliced(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

// True when a line begins as a record does: a label of ASCII letters,
// digits and underscores, then "=".
bool beginsAsRecord(QByteArrayView line)
{
    qsizetype i = 0;
    while (i < line.size() && packettext::isWordByte(line[i]))
        ++i;
    return i > 0 && i < line.size() && line[i] == '=';
}

// True when `text` holds no NUL byte and every line of it (split at LF and
// CR) is text or begins as a record: a record may carry a peer's control
// bytes in its value. The verdict stays when lines move or go, as the
// program's written-back packets move them.
bool linesAreText(QByteArrayView text)
{
    return isText(text) ||
           (!text.contains('\0') &&
            !anyLine(text, [](QByteArrayView line) { return !isText(line) && !beginsAsRecord(line); }));
}

} // namespace

bool StartsWithKnownRecord(QByteArrayView start)
{
    const QByteArrayView lines = start.first(std::min(start.size(), PacketStartBytes));
    return linesAreText(lines) && anyLine(lines, [](QByteArrayView line) { return startsWithLabel(line); });
}

bool NamesItself(const QByteArray &packet)
{
    bool format = false, radii = false;
    return anyLine(packet, [&](QByteArrayView line) {
        if (!isText(line))
            return false;
        for (const char *label : NamingLabels)
            if (packettext::startsWithCaseless(line, QByteArrayView(label)))
                return true;
        format = format || packettext::startsWithCaseless(line, "TRCFMT=");
        radii = radii || packettext::startsWithCaseless(line, "R=");
        return format && radii;
    });
}

bool HoldsKnownRecord(const QByteArray &packet)
{
    // A picture, a document or a program holds NUL bytes, or other control
    // bytes on lines that are no record, and line breaks by chance.
    if (!linesAreText(packet))
        return false;
    for (qsizetype start = 0; start < packet.size();) {
        qsizetype end = packet.indexOf('\n', start);
        if (end < 0)
            end = packet.size();
        const QByteArrayView line = QByteArrayView(packet).sliced(start, end - start);
        if (startsWithLabel(line) && isText(line))
            return true;
        start = end + 1;
    }
    return false;
}

namespace
{

// Without double quotes, with LF line ends, each pair of LFs made one in one pass.
QByteArray cleaned(const QByteArray &text)
{
    QByteArray work = text;
    work.replace("\"", "");
    work.replace("\r\n", "\n");
    work.replace('\r', '\n');
    work.replace("\n\n", "\n");
    return work;
}

// Whether taking the double quotes out of a line changes the labels it
// holds, as the reader finds them: a quote inside a label (DB"L=, DBL"=),
// between a word and the label after it (X"DBL=), or before a label the
// program reads that the line would then begin with ("JOB=).
bool quotesHoldALabel(QByteArrayView line)
{
    if (!line.contains('"'))
        return false;
    for (qsizetype equals = line.indexOf('='); equals >= 0; equals = line.indexOf('=', equals + 1)) {
        // The label as the line holds it begins at `word`; without the
        // quotes it would begin at `start`.
        qsizetype word = equals;
        while (word > 0 && packettext::isWordByte(line[word - 1]))
            --word;
        qsizetype start = word;
        while (start > 0 && (line[start - 1] == '"' || packettext::isWordByte(line[start - 1])))
            --start;
        const QByteArrayView before = line.sliced(start, word - start);
        if (before.count('"') < before.size())
            return true;
        if (start == 0 && word > 0) {
            const QByteArray unquoted = line.toByteArray().replace('"', QByteArray());
            return startsWithLabel(unquoted) || isValueLine(unquoted);
        }
    }
    return false;
}

} // namespace

void RemoveOMARecords(QByteArray &text, const QByteArray &label)
{
    if (text.isEmpty())
        return;
    const QByteArray work = cleaned(text);
    QByteArrayList kept;
    for (const QByteArray &line : work.split('\n')) {
        if (!packettext::startsWithCaseless(line, label))
            kept << line;
    }
    text = kept.join('\n');
}

namespace
{

// The packet without the hole records the kept lines leave out (those read,
// and those neither read nor sent) and the edge-finish records the reader
// takes, each line with its line end. They are judged as they came: the
// quotes the kept lines lose may make a line the reader does not take read
// as a record. The other bytes stay.
QByteArray withoutReadRecords(const QByteArray &packet)
{
    const HoleRecords holes(packet);
    QByteArray out;
    bool dropped = false;
    for (qsizetype start = 0; start < packet.size();) {
        qsizetype end = start;
        while (end < packet.size() && packet[end] != '\n' && packet[end] != '\r')
            ++end;
        qsizetype next = end;
        if (next < packet.size())
            next += packet[next] == '\r' && next + 1 < packet.size() && packet[next + 1] == '\n' ? 2 : 1;
        const QByteArrayView line = QByteArrayView(packet).sliced(start, end - start);
        const HoleLine kind = holes.kind(line);
        if (kind == HoleLine::Read || kind == HoleLine::Unread || SegmentRecordLabels(line).any())
            dropped = true;
        else
            out += QByteArrayView(packet).sliced(start, next - start);
        start = next;
    }
    return dropped ? out : packet;
}

} // namespace

namespace
{

template <typename Drops, typename Seen>
QByteArray keptWithout(const QByteArray &kept, Drops drops, Seen seen);

// Single records a row takes that the writer leaves out while the row holds
// none (a DBL of 0, no remark, no UPC).
const char *const OptionalRecordLabels[] = {"DBL=", "REM=", "FUPC="};

// True when `label` stands in `text` where the packet reader finds a record
// (packettext::recordValue) only after other text: it begins no line.
bool standsOnlyInsideLines(QByteArrayView text, QByteArrayView label)
{
    bool inside = false;
    for (qsizetype at = packettext::indexOfCaseless(text, label); at >= 0;
         at = packettext::indexOfCaseless(text, label, at + 1)) {
        if (at == 0 || text[at - 1] == '\n')
            return false;
        inside = inside || !packettext::isWordByte(text[at - 1]);
    }
    return inside;
}

// The line a record's value comes from as the packet reader takes it: the
// first after the first line that begins with `label`, else the first; -1
// when none begins with it.
qsizetype recordLine(const QList<QByteArrayView> &lines, QByteArrayView label)
{
    qsizetype first = -1;
    for (qsizetype i = lines.size() - 1; i >= 0; --i)
        if (packettext::startsWithCaseless(lines[i], label) && (i > 0 || first < 0))
            first = i;
    return first;
}

// The lines no column takes, each as `keptAs` gives it, joined by CR LF.
// Lines marked in `spared` stay whatever their label. "DBL=" records travel
// while they give `dbl`, the DBL the row holds (0 when the reader took none);
// the others go, a block's header with its block, so that the next reading
// finds the row's DBL, or none when the writer sends none.
QByteArray keptLines(const QList<QByteArrayView> &lines, const QList<QByteArrayView> &keptAs, double dbl,
                     const std::vector<bool> &spared)
{
    LineRule rule(!app::CommandLineJobMode);
    QByteArrayList kept;
    std::vector<bool> keptSpared;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // An empty line (one the packet began with) is no record: the next
        // reading of the kept lines would not find it.
        if (lines[i].isEmpty())
            continue;
        const bool read = rule.label(lines[i]) != nullptr;
        const bool spare = spared[std::size_t(i)];
        if (!read || spare) {
            kept << keptAs[i].toByteArray();
            keptSpared.push_back(spare);
        }
    }
    QByteArray work = kept.join("\r\n");
    if (work.endsWith("\r\n"))
        work.chop(2);
    std::size_t at = 0;
    bool dblRead = false; // a kept line before gives the next reading the row's DBL
    return keptWithout(
        work,
        [&](QByteArrayView line) {
            const bool spare = at < keptSpared.size() && keptSpared[at];
            ++at;
            const QByteArrayView label = "DBL=";
            if (spare || !packettext::startsWithCaseless(line, label))
                return false;
            const std::optional<double> value = storedDblOf(line.sliced(label.size()).trimmed().toByteArray());
            if (value && *value == dbl)
                return !(dblRead = true);
            // A header of heights of a format not read is its eye's: it
            // stays, with its block, after a kept line that gives the next
            // reading the row's DBL.
            return !(rule.outsideJob() && isUnreadHeightsHeader(line) && dblRead);
        },
        [](QByteArrayView, bool, qsizetype) {});
}

} // namespace

QByteArray GetUnhandledOMARecords(const QByteArray &packet)
{
    // Quotes go, line ends become LF and a run of line ends one.
    const QByteArray text = withoutReadRecords(packet);
    QByteArray work = cleaned(text);
    while (work.contains("\n\n"))
        work.replace("\n\n", "\n");
    const QList<QByteArrayView> lines = packettext::splitLines(work);
    // Each line is judged without its quotes; one whose quotes hold a
    // label's place is kept as it came. The lines of `text` that hold more
    // than quotes are those of `work`, in their order.
    QList<QByteArrayView> asCame;
    anyLine(text, [&asCame](QByteArrayView line) {
        if (line.count('"') < line.size())
            asCame << line;
        return false;
    });
    QList<QByteArrayView> keptAs = lines;
    for (qsizetype i = 0, at = 0; i < lines.size(); ++i)
        if (!lines[i].isEmpty() && at < asCame.size() && quotesHoldALabel(asCame[at++]))
            keptAs[i] = asCame[at - 1];
    const double dbl = storedDblOf(packettext::recordValue(packet, "DBL=")).value_or(0);
    std::vector<bool> spared(std::size_t(lines.size()));
    const QByteArray kept = keptLines(lines, keptAs, dbl, spared);
    // A record the reader took from a line that went is read next time where
    // the kept lines hold its label after other text, unless the writer sends
    // the row's: the line it came from stays (the writer's replaces it).
    bool sparing = false;
    for (const char *label : OptionalRecordLabels) {
        if (!standsOnlyInsideLines(kept, label))
            continue;
        const qsizetype line = recordLine(lines, label);
        // A header the row reads stays home; a job's Z block travels whole.
        const bool travellingHeader = app::CommandLineJobMode && line >= 0 &&
                                      packettext::heightsFormatKinds(lines[line]) != 0 &&
                                      !isTraceHeader(lines[line]);
        if (line >= 0 && (!packettext::isBlockHeader(lines[line]) || travellingHeader)) {
            spared[std::size_t(line)] = true;
            sparing = true;
        }
    }
    QByteArray result = sparing ? keptLines(lines, keptAs, dbl, spared) : kept;
    // The reader takes the edger's shelf labels where the packet holds one
    // anywhere, and then reads no plain shelf header. Where the kept lines
    // hold a plain header and no edger's label, the first line the label
    // stood on stays, with the shelf values after it, so that the next
    // reading takes the same labels: a shelf header (the writer's shelf
    // blocks replace it) or a record the writer sends (the lookup reads the
    // writer's, after it).
    if (packet.contains(EdgerShelfLabel) && !result.contains(EdgerShelfLabel) &&
        packettext::containsCaseless(result, "SHLFFMT=")) {
        const auto holder = [&lines](qsizetype i) {
            return lines[i].contains(EdgerShelfLabel) &&
                   (labelOf(lines[i], LookedUpLabels) || packettext::startsWithCaseless(lines[i], "_SHLFFMT="));
        };
        qsizetype i = 0;
        while (i < lines.size() && !holder(i))
            ++i;
        if (i < lines.size()) {
            spared[std::size_t(i)] = true;
            while (++i < lines.size() && labelOf(lines[i], EdgerShelfValueLabels))
                spared[std::size_t(i)] = true;
            result = keptLines(lines, keptAs, dbl, spared);
        }
    }
    // A job reads its own records from the kept lines: one the reader took
    // from inside a line they leave out (a trace's radii) goes on a line of
    // its own.
    if (app::CommandLineJobMode)
        result = RecordsLostBetween(packet, result).around(result);
    return result;
}

namespace
{

// `kept` without the lines `drops` names. A block goes or stays whole, as its
// header does: its value lines (BlockPairs) are never judged on their own.
// The other lines keep their bytes, line ends included. `seen` learns of each line,
// whether it went, and the length of the text kept so far.
template <typename Drops, typename Seen>
QByteArray keptWithout(const QByteArray &kept, Drops drops, Seen seen)
{
    QByteArray out;
    bool dropped = false;
    BlockPairs<bool> blocks; // whether each block goes
    for (qsizetype start = 0; start < kept.size();) {
        qsizetype end = kept.indexOf('\n', start);
        end = end < 0 ? kept.size() : end + 1;
        const QByteArrayView line = QByteArrayView(kept).sliced(start, end - start);
        bool goes = drops(line);
        if (const bool *blockGoes = blocks.pair(line, [goes](QByteArrayView) { return goes; }))
            goes = *blockGoes;
        if (goes)
            dropped = true;
        else
            out += line;
        seen(line, goes, out.size());
        start = end;
    }
    if (!dropped)
        return kept;
    if (!kept.endsWith('\n') && out.endsWith('\n')) {
        out.chop(1);
        if (out.endsWith('\r'))
            out.chop(1);
    }
    return out;
}

// The eye letter of an older hole record ("DRILL=R;...": 'R', 'L' or 'B',
// ASCII case ignored); 0 for any other line.
char holeRecordEye(QByteArrayView line)
{
    return HoleRecordKind(line) == HoleLine::Older ? packettext::upperAscii(line[6]) : 0;
}

// The eyes a Z block's header describes, as the packet reader takes the
// line (heightsFormatKinds, formatLineEyes): bit 0 the right, bit 1 the
// left, both for a block given for both eyes (BothEyes); 0 for any other line.
// A block for both eyes of a format the reader does not read describes the
// right, which it keeps without heights: the left takes none from it.
constexpr int BothEyes = 3;
int heightsBlockEye(QByteArrayView line)
{
    if (packettext::heightsFormatKinds(line) == 0)
        return 0;
    const int eyes = packettext::formatLineEyes(line);
    if (eyes & packettext::ForBothEyes)
        return packettext::readableFormat(line) ? BothEyes : 1;
    return ((eyes & packettext::RightEye) ? 1 : 0) | ((eyes & packettext::LeftEye) ? 2 : 0);
}

// Whether a Z block of `blockEye` describes the eye.
bool describes(int blockEye, std::size_t eye) { return (blockEye >> eye) & 1; }

// True when a list of the reader's hundredths holds the row's values.
bool sameHundredths(const QString &hundredths, const QString &rowValues)
{
    const QStringList read = mod_Quarn_NewOMAcode::SplitValueList(hundredths);
    const QStringList row = mod_Quarn_NewOMAcode::SplitValueList(rowValues);
    if (read.size() != row.size())
        return false;
    for (qsizetype i = 0; i < read.size(); ++i)
        if (numtext::roundToInteger(numtext::leadingNumber(read[i])) !=
            numtext::roundToInteger(numtext::leadingNumber(row[i]) * 100.0))
            return false;
    return true;
}

QByteArray print(const QString &text)
{
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}

// The line of a Data2 reference for an eye's hole records of its own.
QByteArray holesLine(int eye, const QString &records)
{
    return QByteArray(eye == 0 ? "HOLES=R;" : "HOLES=L;") + print(records);
}

// The line of a Data2 reference for the holes and outline of an eye that
// came without hole records of its own.
QByteArray outlineLine(int eye, const EyeHoles &holes)
{
    const QChar end(QLatin1Char('\n'));
    return QByteArray(eye == 0 ? "OUTLINE=R;" : "OUTLINE=L;") +
           print(holes.records + end + holes.outline + end + holes.angles);
}

bool holdsLine(QByteArrayView reference, const QByteArray &line)
{
    return anyLine(reference, [&line](QByteArrayView stored) { return stored == line; });
}

// A height as a plain reader takes what the program reads: a whole number of
// hundredths written as one ("-" and digits, a point with only zeros after
// them). Blanks, a second sign, an exponent, a stray character or byte, an
// empty field or a fraction of a hundredth read otherwise there.
bool plainHundredths(QByteArrayView field)
{
    const auto digits = [&field](qsizetype from) {
        while (from < field.size() && field[from] >= '0' && field[from] <= '9')
            ++from;
        return from;
    };
    const qsizetype start = field.startsWith('-') ? 1 : 0;
    qsizetype end = digits(start);
    if (end == start)
        return false;
    if (end < field.size() && field[end] == '.') {
        ++end;
        while (end < field.size() && field[end] == '0')
            ++end;
    }
    return end == field.size();
}

// Per eye, whether every value the reader takes from the Z blocks in `kept`
// that describe it is plainHundredths. Value lines go with their blocks as
// the reader pairs them (BlockPairs), and count as it counts them: a value
// line is taken whole while the block has fewer values than its header
// gives, empty fields that end it beyond that count aside; an angle line
// field by field up to the count.
std::array<bool, 2> plainHeights(QByteArrayView kept)
{
    struct Heights {
        int eye, count, values = 0, angles = 0;
    };
    std::array<bool, 2> plain{true, true};
    BlockPairs<Heights> blocks;
    anyLine(kept, [&](QByteArrayView line) {
        // The reader takes no value of a block of a format it does not read.
        Heights *block = blocks.pair(line, [](QByteArrayView header) {
            return Heights{packettext::readableFormat(header) ? heightsBlockEye(header) : 0,
                           packettext::formatCount(header)};
        });
        if (!block || block->eye == 0 || packettext::isBlockHeader(line) || heightsValueKind(line) < 0)
            return false;
        const qsizetype equals = line.indexOf('=');
        const bool angles = equals > 0 && packettext::toUpperAscii(line.first(equals)).endsWith('A');
        int &taken = angles ? block->angles : block->values;
        if (taken >= block->count)
            return false;
        const QByteArrayView value = line.sliced(equals + 1);
        // An empty value is an empty field.
        const QList<QByteArrayView> fields = value.isEmpty() ? QList<QByteArrayView>{value}
                                                             : packettext::splitFields(value);
        qsizetype judged = fields.size();
        if (angles)
            judged = std::min<qsizetype>(judged, block->count - taken);
        else
            while (judged > 1 && fields[judged - 1].isEmpty() && taken + judged - 1 >= block->count)
                --judged;
        taken += int(std::min<qsizetype>(fields.size(), INT_MAX - taken));
        if (!std::all_of(fields.begin(), fields.begin() + judged, plainHundredths))
            for (std::size_t e = 0; e < 2; ++e)
                plain[e] = plain[e] && !describes(block->eye, e);
        return false;
    });
    return plain;
}

// A Z block of the plain kind, each line ended, under the edger's labels:
// "_" before each line.
QByteArray underscored(const QByteArray &block)
{
    QByteArray out = '_' + block;
    out.replace("\n", "\n_");
    out.chop(1);
    return out;
}

} // namespace

HoleLine HoleRecordKind(QByteArrayView line)
{
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // The start of the line as the kept lines would hold it: without double
    // quotes and the blanks before it.
    char start[7];
    qsizetype length = 0;
    for (qsizetype i = 0; i < line.size() && length < qsizetype(sizeof start); ++i) {
        const char c = line[i];
        if (c != '"' && (length > 0 || (c != ' ' && c != '\t')))
            start[length++] = c;
    }
    const QByteArrayView text(start, length);
    const bool records = packettext::startsWithCaseless(text, "DRILLE=");
    if (!records && !packettext::startsWithCaseless(text, "DRILL="))
        return HoleLine::None;
    // Blanks or quotes before the label, or quotes inside it.
    if (!packettext::startsWithCaseless(line, records ? "DRILLE=" : "DRILL="))
        return HoleLine::Unread;
    const auto isEye = [](char c) {
        const char eye = packettext::upperAscii(c);
        return eye == 'R' || eye == 'L' || eye == 'B';
    };
    if (!records) {
        const bool ends = line.size() == 7 || line[7] == ';';
        return line.size() >= 7 && isEye(line[6]) && ends ? HoleLine::Older : HoleLine::Unread;
    }
    const QList<QByteArrayView> fields = packettext::splitFields(line);
    if (fields.size() < DrilleRecordFields || fields[0].size() != 8 || !isEye(fields[0][7]))
        return HoleLine::Unread;
    if (!HoleRecordReferences(fields[1]).any())
        return HoleLine::Unread;
    // Coordinates, diameter, depth and angles that can be no measure as they
    // are written, to hundredths, make no hole.
    for (const qsizetype i : {2, 3, 4, 5, 6, 7, 10, 11}) {
        const QByteArrayView field = fields[i];
        if (!packettext::storedHundredths(
                numtext::leadingNumber(std::string_view(field.data(), static_cast<std::size_t>(field.size())))))
            return HoleLine::Unread;
    }
    return HoleLine::Read;
}

SegmentLabels SegmentRecordLabels(QByteArrayView line)
{
    SegmentLabels labels;
    if (!packettext::containsCaseless(line, "_BEVEL="))
        return labels;
    labels.right = packettext::indexOfCaseless(line, "_BEVEL=R;");
    labels.left = packettext::indexOfCaseless(line, "_BEVEL=L;");
    labels.both = packettext::indexOfCaseless(line, "_BEVEL=B;");
    return labels;
}

HoleReferences HoleRecordReferences(QByteArrayView field)
{
    const QByteArray reference = packettext::toUpperAscii(field);
    return {reference.contains('C'), reference.contains('E'), reference.contains('B')};
}

HoleRecords::HoleRecords(QByteArrayView packet)
{
    anyLine(packet, [this](QByteArrayView line) {
        if (HoleRecordKind(line) != HoleLine::Read)
            return false;
        const char eye = packettext::upperAscii(line[7]);
        m_eyes[0] = m_eyes[0] || eye != 'L';
        m_eyes[1] = m_eyes[1] || eye != 'R';
        return false;
    });
}

HoleLine HoleRecords::kind(QByteArrayView line) const
{
    const HoleLine kind = HoleRecordKind(line);
    if (kind != HoleLine::Older)
        return kind;
    const char eye = packettext::upperAscii(line[6]);
    const bool described = eye == 'R' ? m_eyes[0] : eye == 'L' ? m_eyes[1] : m_eyes[0] && m_eyes[1];
    return described ? HoleLine::Older : HoleLine::Unread;
}

QByteArrayList UnreadHoleRecords(const QByteArray &packet)
{
    const HoleRecords holes(packet);
    QByteArrayList out;
    anyLine(packet, [&](QByteArrayView line) {
        if (holes.kind(line) == HoleLine::Unread)
            out << line.toByteArray();
        return false;
    });
    return out;
}

bool KeepsUnreadBlock(const QByteArray &packet, UnreadBlock kind, int eye)
{
    return anyLine(GetUnhandledOMARecords(packet), [kind, eye](QByteArrayView line) {
        // A shelf header after other text may go with its line's record at
        // the write (WithoutRecordsOf); one that begins its line stays.
        if (!(kind == UnreadBlock::Heights ? isUnreadHeightsHeader(line) : isUnreadShelfHeader(line)))
            return false;
        const int eyes = packettext::formatLineEyes(line);
        if (eyes & packettext::ForBothEyes)
            return eye == 0;
        return (eyes & (eye == 0 ? packettext::RightEye : packettext::LeftEye)) != 0;
    });
}

QByteArray WithoutRecordsOf(const QByteArray &kept, const QByteArray &packet)
{
    // The records the packet holds: each line's handled label, or its text
    // up to the first "=" when it begins with none. A value line of a block
    // is its header's.
    QByteArrayList written;
    const auto note = [&written](QByteArrayView label) {
        const QByteArray upper = packettext::toUpperAscii(label);
        if (!written.contains(upper))
            written << upper;
    };
    LineRule packetRule(true);
    for (const QByteArrayView line : packettext::splitLines(packet)) {
        const char *label = packetRule.label(line);
        if (isValueLine(line) && packetRule.inBlock())
            continue;
        if (label)
            note(QByteArrayView(label));
        else if (const qsizetype equals = line.indexOf('='); equals > 0)
            note(line.first(equals + 1));
    }

    const bool edgerShelfLabels = packet.contains(EdgerShelfLabel);
    return keptWithout(
        kept,
        [&written, edgerShelfLabels](QByteArrayView line) {
            // A Z block goes or stays by its eyes' heights (WithoutStaleRecords);
            // the writer's shelf blocks are read after an unread one.
            if (heightsBlockEye(line) != 0 || isUnreadShelfHeader(line))
                return false;
            // A kept line holding the edger's shelf label keeps the labels
            // the packet was read with where the writer's lines hold none.
            if (!edgerShelfLabels && line.contains(EdgerShelfLabel))
                return false;
            return std::any_of(written.begin(), written.end(), [line](const QByteArray &label) {
                return packettext::startsWithCaseless(line, label);
            });
        },
        [](QByteArrayView, bool, qsizetype) {});
}

LostRecords RecordsLostBetween(const QByteArray &before, const QByteArray &after)
{
    // A value as the reader takes it, without the CR of its line end.
    const auto valueOf = [](const QByteArray &packet, const char *label) {
        QByteArray value = packettext::recordValue(packet, label);
        if (value.endsWith('\r'))
            value.chop(1);
        return value;
    };
    const auto among = [](const char *label, const auto &labels) {
        return std::any_of(std::begin(labels), std::end(labels),
                           [label](const char *other) { return std::strcmp(other, label) == 0; });
    };
    LostRecords lost;
    for (const char *label : LookedUpLabels) {
        // The writer sends the labels every run handles, and the row's DBL,
        // remark and UPC (none while the row holds none: one of those is lost
        // only where the reading would take the label after other text).
        if (among(label, HandledLabels) || packettext::indexOfLabel(before, label) < 0)
            continue;
        const bool beginsALine = packettext::startsWithCaseless(after, label) ||
                                 packettext::containsCaseless(after, QByteArray("\n") + label);
        if (among(label, OptionalRecordLabels) && (beginsALine || packettext::indexOfLabel(after, label) < 0))
            continue;
        const QByteArray value = valueOf(before, label);
        if (packettext::indexOfLabel(after, label) >= 0 && valueOf(after, label) == value)
            continue;
        if (!beginsALine) {
            lost.after << label + value;
            continue;
        }
        lost.first = true;
        if (valueOf("\n" + after, label) != value)
            lost.before << label + value;
    }
    // The empty line changes no reading of `after` that was as before.
    if (lost.first) {
        const QByteArray withFirst = lost.around(after);
        for (const char *label : LookedUpLabels) {
            if (among(label, HandledLabels) || packettext::indexOfLabel(before, label) < 0)
                continue;
            const QByteArray value = valueOf(before, label);
            if (valueOf(after, label) == value && valueOf(withFirst, label) != value) {
                lost.first = false;
                lost.before.clear();
                break;
            }
        }
    }
    return lost;
}

QByteArray LostRecords::around(const QByteArray &kept) const
{
    // An empty line the kept lines begin with is the one that goes first.
    QByteArray text = kept;
    if (first && text.startsWith('\n'))
        text.remove(0, 1);
    else if (first && text.startsWith("\r\n"))
        text.remove(0, 2);
    if (text.endsWith('\n'))
        text.chop(text.endsWith("\r\n") ? 2 : 1);
    QByteArrayList lines;
    if (first)
        lines << QByteArray() << before;
    if (!text.isEmpty())
        lines << text;
    lines << after;
    return lines.join("\r\n");
}

QByteArray WithShelfLabelsOf(const QByteArray &kept, const QByteArray &packet)
{
    if (!packet.contains("_SHLFFMT") || kept.contains("_SHLFFMT"))
        return kept;
    QByteArray out;
    bool unread = false; // in a block of a format not read
    for (qsizetype start = 0; start < kept.size();) {
        qsizetype end = kept.indexOf('\n', start);
        end = end < 0 ? kept.size() : end + 1;
        QByteArray line = kept.sliced(start, end - start);
        start = end;
        // A header as the reader takes it without the edger's labels: the
        // plain label anywhere in the line, ASCII case ignored.
        if (packettext::containsCaseless(line, "SHLFFMT=")) {
            unread = !packettext::readableFormat(line);
            for (qsizetype at = unread ? packettext::indexOfCaseless(line, "SHLFFMT=") : -1; at >= 0;
                 at = packettext::indexOfCaseless(line, "SHLFFMT=", at + 2))
                if (at == 0 || line[at - 1] != '_')
                    line.insert(at++, '_');
        } else if (packettext::isBlockHeader(line)) {
            unread = false;
        } else if (unread && (line.startsWith("S=") || line.startsWith("SA="))) {
            line.prepend('_');
        }
        out += line;
    }
    return out;
}

bool HoldsHoleRecord(QByteArrayView text)
{
    return anyLine(text, [](QByteArrayView line) { return holeRecordEye(line) != 0; });
}

QByteArray HolesReference(const std::array<EyeHoles, 2> &eyes, const std::array<bool, 2> &given,
                          const std::array<bool, 2> &ownRecords)
{
    QByteArrayList lines;
    for (int eye = 0; eye < 2; ++eye) {
        const auto e = std::size_t(eye);
        if (given[e])
            lines << (ownRecords[e] ? holesLine(eye, eyes[e].records) : outlineLine(eye, eyes[e]));
    }
    return lines.join("\r\n");
}

bool HolesAsSent(QByteArrayView reference, int eye, const EyeHoles &now, bool job)
{
    if (!now.records.isEmpty() && holdsLine(reference, holesLine(eye, now.records)))
        return true;
    return job && holdsLine(reference, outlineLine(eye, now));
}

KeptHeights HeightsOf(const QByteArray &kept, const std::array<EyeHeights, 2> &row,
                      const QByteArray &outlines)
{
    KeptHeights heights;
    bool both = false;
    anyLine(kept, [&](QByteArrayView line) {
        const int blockEye = heightsBlockEye(line);
        both = both || blockEye == BothEyes;
        for (std::size_t e = 0; e < 2; ++e)
            heights.block[e] = heights.block[e] || describes(blockEye, e);
        return false;
    });
    if (!heights.block[0] && !heights.block[1])
        return heights;
    // The kept text ends without a line end; its last record is whole. A
    // block the reader finds broken (cut short, no points) is never as sent:
    // what the eye holds in its place, if anything, is not what it says. An
    // eye the reader takes a block of a format it does not read for gives no
    // values, whatever its other blocks hold.
    clsVCATrace reader;
    reader.ProcessTrace(outlines + kept + "\r\n");
    const std::array<bool, 2> plain = plainHeights(kept);
    for (int eye = 0; eye < 2; ++eye) {
        const auto e = std::size_t(eye);
        const QString format = reader.ZFormat(eye);
        heights.unread[e] =
            heights.block[e] && !format.isEmpty() && !packettext::readableFormat(format.toLatin1());
        heights.asSent[e] = heights.block[e] && (plain[e] || heights.unread[e]) &&
                            reader.Fault(clsVCATrace::Block::Z, eye) == clsVCATrace::BlockFault::None &&
                            sameHundredths(reader.Rx_ZDataString(eye), row[e].values) &&
                            sameHundredths(reader.Rx_ZAngleString(eye), row[e].angles);
    }
    // A block for both eyes goes as sent only while both are.
    if (both)
        heights.asSent[0] = heights.asSent[1] = heights.asSent[0] && heights.asSent[1];
    return heights;
}

QByteArray WithoutStaleRecords(const QByteArray &kept, const OwnedAsSent &asSent)
{
    // Every line ends while the blocks are placed; the last one goes back
    // without its line end as it came, as do blocks placed where none was.
    const bool open = !kept.isEmpty() && !kept.endsWith('\n');
    const QByteArray lines = open ? kept + "\r\n" : kept;
    std::array<qsizetype, 2> stale{-1, -1}, blockEnd{-1, -1};
    std::array<bool, 2> staleUnderscore{};
    bool staysUnderscore = false, staysPlain = false;
    // Each Z block's eye, kind (heightsHeaderKind) and place among the
    // lines kept; the kept value lines of each kind that go with a block of
    // their kind: where that block's header and the line end.
    struct Heights {
        int eye, kind;
        qsizetype at = -1;
    };
    BlockPairs<Heights> blocks;
    std::array<std::vector<std::pair<qsizetype, qsizetype>>, 2> valueLines;
    const auto seen = [&](QByteArrayView line, bool goes, qsizetype keptSoFar) {
        Heights *block = blocks.pair(line, [](QByteArrayView header) {
            return Heights{heightsBlockEye(header), heightsHeaderKind(header)};
        });
        if (const int kind = heightsHeaderKind(line); kind >= 0) {
            if (!goes) {
                (kind == 1 ? staysUnderscore : staysPlain) = true;
                block->at = keptSoFar - line.size();
            }
            for (std::size_t e = 0; e < 2; ++e) {
                if (describes(block->eye, e) && goes && stale[e] < 0) {
                    stale[e] = keptSoFar;
                    staleUnderscore[e] = kind == 1;
                }
            }
        } else if (const int kind = heightsValueKind(line);
                   block && !goes && kind >= 0 && kind == block->kind) {
            valueLines[std::size_t(kind)].emplace_back(block->at, keptSoFar);
        }
        for (std::size_t e = 0; e < 2; ++e)
            if (block && describes(block->eye, e) && !goes)
                blockEnd[e] = keptSoFar;
    };
    QByteArray out = keptWithout(
        lines,
        [&asSent](QByteArrayView line) {
            // Hole and edge-finish records the program reads go out as its
            // rows give them; hole records it does not read go nowhere.
            if (const HoleLine kind = HoleRecordKind(line); kind == HoleLine::Read || kind == HoleLine::Unread)
                return true;
            if (SegmentRecordLabels(line).any())
                return true;
            if (const int eye = heightsBlockEye(line); eye != 0)
                return (describes(eye, 0) && !asSent.heights[0]) || (describes(eye, 1) && !asSent.heights[1]);
            switch (holeRecordEye(line)) {
            case 'R':
                return !asSent.holes[0];
            case 'L':
                return !asSent.holes[1];
            case 'B':
                return !asSent.holes[0] || !asSent.holes[1];
            default:
                return false;
            }
        },
        seen);

    // The row's blocks, placed from the last place back; at one place the
    // right's comes first. A block goes after the kept value lines of its
    // kind that go with a block above its place, which the reader would
    // otherwise take as its own.
    std::array<qsizetype, 2> at{-1, -1};
    std::array<bool, 2> underscore{};
    for (std::size_t e = 0; e < 2; ++e) {
        if (asSent.rowHeights[e].isEmpty())
            continue;
        at[e] = stale[e] >= 0 ? stale[e] : blockEnd[1 - e] >= 0 ? blockEnd[1 - e] : out.size();
        underscore[e] = staysUnderscore || (!staysPlain && stale[e] >= 0 && staleUnderscore[e]);
        const qsizetype place = at[e];
        for (const auto &[header, end] : valueLines[underscore[e] ? 1 : 0])
            if (header < place)
                at[e] = std::max(at[e], end);
    }
    for (const std::size_t e :
         at[0] > at[1] ? std::array<std::size_t, 2>{0, 1} : std::array<std::size_t, 2>{1, 0}) {
        if (at[e] < 0)
            continue;
        out.insert(at[e], underscore[e] ? underscored(asSent.rowHeights[e]) : asSent.rowHeights[e]);
    }
    if ((open || kept.isEmpty()) && out.endsWith('\n')) {
        out.chop(1);
        if (out.endsWith('\r'))
            out.chop(1);
    }
    return out;
}

QString NormalizeNumberText(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    QString result = numtext::shortest(numtext::leadingNumber(whole, true));
    if (whole.startsWith(QLatin1Char('0')))
        result.prepend(QLatin1Char('0'));
    return result;
}

} // namespace mod_Quarn_DB
