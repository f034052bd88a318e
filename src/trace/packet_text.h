#pragma once
// Byte-level text rules of trace packets: line ends, ASCII case folding and
// label matching. Packets are 8-bit text; letters fold by ASCII rules only.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace packettext {

// Line ends to LF: CR LF to LF (when crlfFirst), every other CR to LF, then one
// pass turning each run of three LFs into one and one pass turning each pair
// into one. A run of up to four line ends becomes one LF, five become two.
void normalizeLineEnds(QByteArray &text, bool crlfFirst = true);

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

// The text split at every LF (an empty text gives one empty line).
QList<QByteArrayView> splitLines(QByteArrayView text);

// The text split at every ";" (an empty text gives no fields).
QList<QByteArrayView> splitFields(QByteArrayView text);

} // namespace packettext
