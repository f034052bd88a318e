#pragma once
// Byte-level text rules of trace packets: line ends, ASCII case folding and
// label matching. Packets are 8-bit text; letters fold by ASCII rules only.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cmath>
#include <optional>
#include <vector>

namespace packettext {

// Line ends to LF: CR LF to LF (when crlfFirst), every other CR to LF, then one
// pass turning each run of three LFs into one and one pass turning each pair
// into one. A run of up to four line ends becomes one LF, five become two.
// `passes` applies the whole rule that many times over, in one rewrite.
void normalizeLineEnds(QByteArray &text, bool crlfFirst = true, int passes = 1);

// Line ends of a packet taken in by an import: every CR to LF, then one pass
// turning each pair of LFs into one, then one pass turning each run of three
// into one. A CR LF becomes one LF; four line ends become two.
void normalizeImportLineEnds(QByteArray &text);

char upperAscii(char c);
QByteArray toUpperAscii(QByteArrayView text);
bool isWordByte(char c); // ASCII letter, digit or underscore

// First position at or after `from` where `needle` stands, ASCII case ignored;
// -1 when none. An empty needle is found at `from`.
qsizetype indexOfCaseless(QByteArrayView text, QByteArrayView needle, qsizetype from = 0);
bool startsWithCaseless(QByteArrayView text, QByteArrayView prefix);
bool containsCaseless(QByteArrayView text, QByteArrayView needle);
// First position at or after `from` where `label` stands on its own, ASCII
// case ignored: at the start of `text` or after a byte that cannot belong to
// a longer label (isWordByte); -1 when none.
qsizetype indexOfLabel(QByteArrayView text, QByteArrayView label, qsizetype from = 0);

// The text split at every LF (an empty text gives one empty line).
QList<QByteArrayView> splitLines(QByteArrayView text);

// One eye's part of a per-eye value (side 0 right, 1 left): the value split at
// its first ";", an empty part taking the other's; a value without ";"
// serves both eyes. Any other side gives the whole value.
QByteArray sideValue(const QByteArray &value, int side);

// A single record's value as the packet reader takes it: the rest of the
// first line after the first that begins with `label` (ASCII case ignored),
// else of the line after the first place where the label stands on its own
// (at the start or after a byte no label holds), double quotes removed;
// empty when it stands nowhere. Lines end at LF.
QByteArray recordValue(QByteArrayView packet, QByteArrayView label);

// The text split at every ";" (an empty text gives no fields).
QList<QByteArrayView> splitFields(QByteArrayView text);

// The point count of a format line ("TRCFMT=1;400;E;R;F" -> 400): the number
// after the first ";" of its fields (those after its label, formatNumber),
// made whole; 0 without one.
int formatCount(QByteArrayView line);

// The format number of a format line: the number after its label's "=" (the
// first "FMT=", ASCII case ignored, wherever it stands), else after its
// first "=".
double formatNumber(QByteArrayView line);

// Whether a stored or received format line is of format 5, whose lists
// travel in millimetres and degrees as the row stores them: the number after
// its label's "FMT=" (letter case counting; the reader's upper-cased lines
// judged so agree with formatNumber) is 5. The import and the writer judge it.
bool isFormat5(const QString &line);

// Whether the packet reader reads the records under a format line: formats
// 1 (hundredths) and 5 (millimetres and degrees; formatNumber). Others
// (binary-encoded, vendor formats) are not read.
bool readableFormat(QByteArrayView line);

// The largest magnitude of a length (millimetres) or an angle (degrees) a
// record carries: the forms they are stored and written in ("####.00",
// hundredths "#####0") hold four whole digits.
inline constexpr double MeasureLimit = 10000;
// True when a value read from a record, in units of which `perUnit` make a
// millimetre or a degree, can be a measure: finite and below MeasureLimit.
inline bool isMeasure(double value, double perUnit = 1)
{
    return std::isfinite(value) && std::fabs(value) < MeasureLimit * perUnit;
}
// A single value read as a length, an angle or a curve, as the row stores
// it: to ten-thousandths. None when it can be no measure, before or after
// that rounding, so that what is stored is also read back.
std::optional<double> storedMeasure(double value);
// A value stored and written to hundredths ("####.00", "0.00"), as that text
// reads back; none likewise.
std::optional<double> storedHundredths(double value);
// The largest DBL a packet carries ("DBL=" goes out above 0 up to it; the
// record window takes no more).
inline constexpr double DblLimit = 50;
// The DBL as the row stores it: to hundredths, as "DBL=" sends it. None when
// it can be no measure, or no DBL a packet carries (below 0, above
// DblLimit): a stored DBL is sent, or 0.
std::optional<double> storedDbl(double value);

// The eyes a format line ("TRCFMT=", "_SHLFFMT=", "ZFMT=" and the like)
// serves, as the packet reader takes it, ASCII case ignored: the right when
// it holds ";R;", the left when it holds ";L;", and the right for both eyes
// when it holds ";B;" (the left then takes the right's block mirrored).
enum FormatEye { RightEye = 1, LeftEye = 2, ForBothEyes = 4 };
int formatLineEyes(QByteArrayView line);

// Z blocks come under the edger's labels ("_ZFMT=", "_Z=", "_ZA=") or the
// plain ones ("ZFMT=", "Z=", "ZA="). The plain format label stands inside
// the edger's: one found at `at` in `text` counts as the plain label only
// when no "_" stands before it.
bool isPlainHeightsLabel(QByteArrayView text, qsizetype at);
// The kinds of Z block a line is a format line of, as the packet reader
// takes it, ASCII case ignored: EdgerHeights when it holds "_ZFMT="
// anywhere, PlainHeights when it holds "ZFMT=" as the plain label
// (isPlainHeightsLabel); 0 for neither.
enum HeightsKind { PlainHeights = 1, EdgerHeights = 2 };
int heightsFormatKinds(QByteArrayView line);

// A line that begins a block (a format line), ASCII case ignored: its label
// (the text up to its first "=") ends in "FMT", as "TRCFMT=", "_SHLFFMT=",
// "ZFMT=" and "STHKFMT=" do, or the packet reader takes it for a trace's or a
// Z block's format line wherever the label stands in it ("TRCFMT=" anywhere,
// heightsFormatKinds). A block's records end where the next such line begins.
bool isBlockHeader(QByteArrayView line);

// A packet indexed for label look-ups: its upper-case copy, where its lines
// start and where its "=" stand.
struct PacketIndex {
    QByteArray upper;
    std::vector<qsizetype> lineStarts; // 0 and every position after an LF
    std::vector<qsizetype> equals;
    QByteArray beforeEquals; // the byte of `upper` before each of `equals` (NUL before one at 0)

    void build(const QByteArray &packet);
    // First position at or after `from` where an upper-case needle stands in
    // the packet, ASCII case ignored; -1 when none. A needle ending in "="
    // is looked for only where the packet has one.
    qsizetype find(QByteArrayView needle, qsizetype from = 0) const;
    // The start of the first line that begins at or after `from` and is a
    // block header (isBlockHeader); the packet's size when none.
    qsizetype nextBlockHeader(qsizetype from) const;
};

} // namespace packettext
