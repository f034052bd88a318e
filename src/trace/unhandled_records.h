#pragma once
// The lines of an imported packet that no column of a frame row takes: kept
// in Data1 and written back with every packet of the row.

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace mod_Quarn_DB
{

// The packet without the lines the program reads, double quotes removed, CR
// LF between the lines left and none after the last. A line is read when it
// begins with a handled label; a value line of a block ("R=", "A=", "_S=" and
// the like) only when the block's header is read, so a block the program
// does not read ("STHKFMT=" with its "R=" lines) stays whole, whatever its
// length. Hole records follow HoleRecords, judged before the quotes go: only
// the older records that travel are kept. A line whose quotes stand where a
// label would be without them (DB"L=19) is judged without them but kept as
// it came: it never becomes a record the reader did not take. A line
// beginning with "DBL=" stays only while it gives the DBL the row holds (the
// one the reader takes, or 0 when that can be no DBL), a block's header with
// its block; outside a job one that heads a Z block of a format the reader
// does not read stays too after a kept line that gives the row's DBL. A
// DBL, remark or UPC whose label the kept lines hold only after other text
// keeps the line the reader took it from, so that the next reading takes that
// line or the writer's record, not the text inside another line. Reads
// app::CommandLineJobMode: a job run handles fewer labels, and a job's
// record the reader took from inside a line that goes follows the kept lines
// on a line of its own (RecordsLostBetween). Outside a job a
// plain Z block's header is read wherever its label stands in the line, as
// the packet reader takes it (packettext::heightsFormatKinds).
QByteArray GetUnhandledOMARecords(const QByteArray &packet);

// True when the lines GetUnhandledOMARecords keeps of `packet` hold a
// header of a format the reader does not read, of a Z block or of a shelf
// block (of either label kind, beginning its line), for `eye` (0 right, 1
// left; one for both eyes is the right's): every packet written from the row
// carries it back.
enum class UnreadBlock { Heights, Shelf };
bool KeepsUnreadBlock(const QByteArray &packet, UnreadBlock kind, int eye);

// True when the packet is text and a line of it begins with a label the
// program reads (ASCII case ignored). Text holds no NUL byte, and no other
// control byte (tabs, line ends, form feeds, the DOS end mark and the FS, GS
// and RS separators aside) on a line that does not begin as a record
// (a label of letters, digits and underscores, then "="); a label counts
// only on a line of text.
bool HoldsKnownRecord(const QByteArray &packet);

// How much of a file shows whether it is a packet: its first lines.
inline constexpr qsizetype PacketStartBytes = 4096;

// True when the start of a file, up to its first PacketStartBytes bytes, is
// text as HoldsKnownRecord asks and a line of it (lines end at LF or CR)
// begins with a label the program reads.
bool StartsWithKnownRecord(QByteArrayView start);

// True when a packet says what it is: a line of text begins with a record
// that names a job or a frame (JOB=, REQ=, FMFR=, FRAM=, EYESIZ=, FUPC=) or
// gives a frame's measures (HBOX=, VBOX=, DBL=, FED=, CIRC=, BRGSIZ=), or it
// holds a trace block, a format line (TRCFMT=) and radii (R=). ASCII case
// ignored. A line with another known label alone ("R=5" in a settings file,
// "REM=..." in a letter) names no packet.
bool NamesItself(const QByteArray &packet);

// Removes the lines that begin with `label` (ASCII case ignored). The text
// comes back without double quotes, with LF line ends and runs of line ends
// shortened (each pair of LFs becomes one, in one pass).
void RemoveOMARecords(QByteArray &text, const QByteArray &label);

// The kept lines without those of a record the packet holds already, so that
// a record the writer writes itself goes out once: a kept line is left out
// when it begins with a handled label that begins a line of the packet, or,
// for a packet line without a handled label, with that line's text up to its
// first "=" (ASCII case ignored). A block goes or stays whole, as its header
// does: the value lines of a block are never taken for a record of their own.
// The other lines keep their bytes and order.
QByteArray WithoutRecordsOf(const QByteArray &kept, const QByteArray &packet);

// The kept lines as the packet reader takes them beside `packet`, the lines
// the writer writes. A packet holding "_SHLFFMT" (in that case) has its shelf
// blocks read under the edger's labels alone: where `packet` brings that
// label and the kept lines do not, each kept shelf block of a format the
// reader does not read goes under the edger's labels ("_" before its
// header's "SHLFFMT=" and its "S=" and "SA=" lines), so that it keeps its eye
// without a shelf. Every other line keeps its bytes.
QByteArray WithShelfLabelsOf(const QByteArray &kept, const QByteArray &packet);

// The records the packet reader looks up by label that a job reads from its
// kept lines (the job, the lens and tool settings and the like: not the
// labels every run handles, nor the DBL, remark and UPC the writer sends,
// unless `after` holds the label after other text only)
// that it takes from `before` and not, or not alike, from `after`, the same
// packet once lines went (a stale Z block whose value line held
// "JOB=2780"): each as a line of its own, the label and the value `before`
// gives it ("JOB=2780"), for the kept lines to carry so that the packet
// reads as before. One whose label begins another line of `after` goes
// first, after an empty line, since the reader takes the first line that
// follows a line end; the empty line alone goes where the first line of
// `after` gives the record as `before` did. The empty line goes only where
// every such record then reads as `before` gives it.
struct LostRecords {
    bool first = false;     // an empty line goes first
    QByteArrayList before;  // the records that follow it
    QByteArrayList after;   // the records that follow the kept lines
    // `kept` with the records: CR LF between lines, none at the end.
    QByteArray around(const QByteArray &kept) const;
};
LostRecords RecordsLostBetween(const QByteArray &before, const QByteArray &after);

// Kept records that describe what the program writes from its own columns.
// An older hole record ("DRILL=" and the eye letter R, L or B) describes an
// eye's holes, which the program writes as "DRILLE=" records: it goes out
// only while that eye's holes go out as the packet sent them. The import
// keeps, in Data2 beside the kept lines of Data1, a print of what each eye
// sent as it stored it; the writer compares it with what it writes. A Z
// block ("_ZFMT=", or in a job's kept lines "ZFMT=", with its value lines)
// describes an eye's Z heights: it goes out only while the row's Z of that
// eye is the one the block gives, and then the writer writes no Z block of
// its own beside it.
struct OwnedAsSent {
    std::array<bool, 2> holes{};   // each eye's holes go out as the packet sent them
    std::array<bool, 2> heights{}; // each eye's Z is as its kept Z block gives it
    // Each eye's Z block as the writer writes it from the row ("ZFMT=" with
    // its "Z=" and "ZA=" lines, CR LF after each), to go out among the kept
    // lines in place of the eye's stale block; none when empty.
    std::array<QByteArray, 2> rowHeights{};
};

// An eye's Z as a row holds it (R-ZData, R-ZUnevenAngles): millimetres and
// degrees, ";" between values.
struct EyeHeights {
    QString values, angles;
};
// What the kept lines say of each eye's Z: whether they hold a Z block of
// that eye (a "B" block is both eyes'), and whether the Z the program's
// reader takes from them for the eye is the row's, value for value in
// hundredths, from a block it reads whole, each value written as a plain
// whole number of hundredths (so that an edger reads what the program read);
// with a "B" block, only while both eyes' are. The reader reads them after
// `outlines`, the trace blocks the packet carries beside them: an eye with
// an outline of its own takes no other eye's heights.
// `unread`: the eye's block the reader takes is of a format it does not
// read, so that the eye holds no heights and takes no other eye's.
struct KeptHeights {
    std::array<bool, 2> block{};
    std::array<bool, 2> asSent{};
    std::array<bool, 2> unread{};
};
KeptHeights HeightsOf(const QByteArray &kept, const std::array<EyeHeights, 2> &row,
                      const QByteArray &outlines = {});

// What an eye sends that an older hole record may describe: its hole
// records as the writer writes them (a left without holes of its own sends
// the right's mirrored) and its outline as the row holds it (TraceData and
// TraceUnevenAngles).
struct EyeHoles {
    QString records, outline, angles;
};

// The fields of a "DRILLE=" record, all of which a drill row is made from.
inline constexpr qsizetype DrilleRecordFields = 12;

// What a line is as a hole record, the one rule the packet reader, the kept
// lines and the import's notes follow, on the line as it came. A line is a
// hole record when, without its double quotes and the blanks before it, it
// begins with "DRILLE=" or "DRILL=" (ASCII case ignored). A "DRILLE=" line is
// read when it begins with the label itself and, split at ";", has
// DrilleRecordFields fields or more, the first being "DRILLE=" and the eye
// letter R, L or B and nothing else, the second holding a reference letter C,
// E or B, and every length and angle (fields 3 to 8, 11 and 12) a number
// that can be a measure (packettext::isMeasure); the writer writes such
// records from the frame's drill rows, so none is kept. A line that begins
// with "DRILL=" itself is an older record of an eye when the eye letter R, L
// or B follows at once and ends there or at a ";": it is kept and travels
// with its eye's holes (see HoleRecords). Any other hole record (blanks or
// quotes before the label or around the eye, an unknown reference, fewer
// fields, a whole word for the eye, a number no measure can be) is one the
// program neither reads nor sends.
enum class HoleLine { None, Read, Older, Unread };
HoleLine HoleRecordKind(QByteArrayView line);

// Where a line holds the labels of the edge-finish records, the one rule
// the packet reader, the kept lines and the writer follow: "_BEVEL=R;",
// "_BEVEL=L;" and "_BEVEL=B;" wherever they stand in the line, ASCII case
// ignored (-1 for a label it does not hold). The reader takes every such
// line as a segment record; the writer writes the segments from the row, so
// the kept lines hold none of them.
struct SegmentLabels {
    qsizetype right = -1, left = -1, both = -1;
    bool any() const { return right >= 0 || left >= 0 || both >= 0; }
};
SegmentLabels SegmentRecordLabels(QByteArrayView line);

// The reference systems a "DRILLE=" record's reference field (its second)
// names: each letter C (frame centre), E (shape edge) and B (box edge) it
// holds, ASCII case ignored, wherever it stands. The reader files the record
// under each of them, and mirrors it for the other eye by the first.
struct HoleReferences {
    bool centre = false, edge = false, box = false;
    bool any() const { return centre || edge || box; }
};
HoleReferences HoleRecordReferences(QByteArrayView field);

// The rule over a whole packet: an older record describes the holes the
// packet gives its eye as records the reader takes ("B": both eyes'), and
// travels with them; an older record of an eye the packet gives none is the
// only word of its holes, which no window shows, and is neither read nor sent.
class HoleRecords
{
public:
    explicit HoleRecords(QByteArrayView packet);
    // HoleRecordKind of a line of the packet, an older record judged as above.
    HoleLine kind(QByteArrayView line) const;

private:
    std::array<bool, 2> m_eyes{}; // the eyes given records the reader takes
};

// The hole records of a packet that the program neither reads nor sends
// (HoleRecords), as they stand (without their line ends), in their order.
QByteArrayList UnreadHoleRecords(const QByteArray &packet);

// True when the text holds a record that describes the program's holes.
bool HoldsHoleRecord(QByteArrayView text);
// The Data2 text for the eyes `given` names, a line an eye: for an eye whose
// holes came as hole records of its own (`ownRecords`), "HOLES=R;" (or "L")
// and a print of those records; for another, "OUTLINE=R;" and a print of its
// records and outline.
QByteArray HolesReference(const std::array<EyeHoles, 2> &eyes, const std::array<bool, 2> &given,
                          const std::array<bool, 2> &ownRecords);
// True when `reference` (Data2) says the eye's older hole records go out
// with what it sends now: only when the eye's holes came as records of its
// own and are as they came in; in a job (`job`), which comes back as it was
// sent until it is edited, also when an eye that came without records of
// its own has its outline and holes as they came in.
bool HolesAsSent(QByteArrayView reference, int eye, const EyeHoles &now, bool job);
// The kept lines without the records that describe what is no longer as
// sent: the hole records of an eye whose holes are not ("B": of either eye),
// the Z blocks of an eye whose Z is not (a "B" block: of either eye). A Z
// block's header and eyes are those the packet reader takes
// (packettext::heightsFormatKinds, packettext::formatLineEyes), and its
// value lines go with it as the reader pairs them: "Z=" and "ZA=" with the
// last line holding "ZFMT=" above, "_Z=" and "_ZA=" with the last holding
// "_ZFMT=", whatever stands between. An eye's Z block from the row goes
// where its stale block stood (both eyes' where a "B" block stood, the
// right's first), else after the other eye's Z block, else after the last
// kept line, and after any kept value line of its kind that goes with a
// block above that place; it is labelled as the Z blocks that stay are
// ("_ZFMT=" when one of them is, else as the stale block was), so that the
// program's reader takes every eye's Z. The other lines keep their bytes and
// order.
QByteArray WithoutStaleRecords(const QByteArray &kept, const OwnedAsSent &asSent);

// The whole-number part of a text written as a number ("12345.vca" ->
// "12345"), with one "0" in front when the text begins with "0" ("00123" ->
// "0123"); a text without a number gives "0".
QString NormalizeNumberText(const QString &text);

} // namespace mod_Quarn_DB
