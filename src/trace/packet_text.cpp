/*
 * Byte-level helpers for reading exchange packets: normalising line ends, caseless ASCII search,
 * finding labels, splitting fields, parsing format lines and turning values into stored measures.
 * Lines and fields come back as QByteArrayView slices of the caller's buffer, so they are valid
 * only while that buffer lives. PacketIndex::build makes an upper-cased copy and records each line
 * start and "=" position; find and nextBlockHeader search that copy, so build must run first and
 * again after the packet changes.
 */
#include "trace/packet_text.h"

#include "base/number_text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace packettext {

namespace {

// A stored value when it can still be a measure.
std::optional<double> measureIfStored(double stored)
{
    return isMeasure(stored) ? std::optional<double>(stored + 0.0) : std::nullopt; // no "-0"
}

// Rewrites every run of line-end characters as the number of LFs `collapse`
// makes of the run's line ends (a CR LF counts once when crlfFirst).
template <typename Collapse> void rewriteLineEndRuns(QByteArray &text, bool crlfFirst, Collapse collapse)
{
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized); // never longer than the text
    const char *s = text.constData();
    char *o = out.data();
    // The next CR and the next LF at or after i (n for none), each looked
    // for again only once passed: the text between them is copied whole.
    auto next = [s, n](char c, qsizetype from) {
        const void *hit = from < n ? std::memchr(s + from, c, static_cast<std::size_t>(n - from)) : nullptr;
        return hit ? static_cast<const char *>(hit) - s : n;
    };
    qsizetype nextCr = next('\r', 0), nextLf = next('\n', 0);
    qsizetype i = 0;
    while (i < n) {
        if (nextCr < i)
            nextCr = next('\r', i);
        if (nextLf < i)
            nextLf = next('\n', i);
        const qsizetype runStart = std::min(nextCr, nextLf);
        std::memcpy(o, s + i, static_cast<std::size_t>(runStart - i));
        o += runStart - i;
        i = runStart;
        qsizetype lfs = 0;
        // Counts the line ends in the run. With crlfFirst, "\r\n\r\n" counts as 2; without it, the
        // same run counts as 4. A lone CR counts as a line end too.
        while (i < n && (s[i] == '\r' || s[i] == '\n')) {
            if (crlfFirst && s[i] == '\r' && i + 1 < n && s[i + 1] == '\n')
                ++i;
            ++lfs;
            ++i;
        }
        // A single line end stays one in every pass (the common case).
        for (qsizetype k = lfs == 1 ? 1 : collapse(lfs); k > 0; --k)
            *o++ = '\n';
    }
    out.truncate(o - out.constData());
    text = out;
}

// One non-overlapping pass turning each group of `size` LFs into one.
qsizetype groupPass(qsizetype lfs, qsizetype size) { return lfs / size + lfs % size; }

} // namespace

void normalizeLineEnds(QByteArray &text, bool crlfFirst, int passes)
{
    // A single LF survives every pass, so a text with no CR and no blank line is already in its
    // final form.
    if (!text.contains('\r') && !text.contains("\n\n"))
        return;
    rewriteLineEndRuns(text, crlfFirst, [passes](qsizetype lfs) {
        for (int k = 0; k < passes; ++k)
            lfs = groupPass(groupPass(lfs, 3), 2);
        return lfs;
    });
}

void normalizeImportLineEnds(QByteArray &text)
{
    // Pairs first, then threes: 4 LFs become 2 and stay 2, while 6 become 3 and then 1.
    rewriteLineEndRuns(text, false, [](qsizetype lfs) { return groupPass(groupPass(lfs, 2), 3); });
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

QByteArray toUpperAscii(QByteArrayView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *o = out.data();
    const char *in = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        o[i] = (in[i] >= 'a' && in[i] <= 'z') ? static_cast<char>(in[i] - 'a' + 'A') : in[i];
    return out;
}

bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

static bool equalCaselessAt(const char *a, const char *b, qsizetype len)
{
    for (qsizetype k = 0; k < len; ++k)
        if (upperAscii(a[k]) != upperAscii(b[k]))
            return false;
    return true;
}

qsizetype indexOfCaseless(QByteArrayView text, QByteArrayView needle, qsizetype from)
{
    if (from < 0)
        from = 0;
    const qsizetype m = needle.size();
    if (m == 0)
        return from <= text.size() ? from : -1;
    const qsizetype last = text.size() - m;
    const char first = upperAscii(needle[0]);
    // Each start position is screened on the needle's first byte in either case before the full
    // caseless compare. A needle longer than the text leaves last negative, so nothing is found.
    const char firstLower = (first >= 'A' && first <= 'Z') ? static_cast<char>(first - 'A' + 'a') : first;
    const char *d = text.data();
    for (qsizetype i = from; i <= last; ++i) {
        if (d[i] != first && d[i] != firstLower)
            continue;
        if (equalCaselessAt(d + i + 1, needle.data() + 1, m - 1))
            return i;
    }
    return -1;
}

bool startsWithCaseless(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() && equalCaselessAt(text.data(), prefix.data(), prefix.size());
}

bool containsCaseless(QByteArrayView text, QByteArrayView needle) { return indexOfCaseless(text, needle) >= 0; }

qsizetype indexOfLabel(QByteArrayView text, QByteArrayView label, qsizetype from)
{
    for (;;) {
        const qsizetype at = indexOfCaseless(text, label, from);
        // A hit after a letter, digit or underscore is the tail of a longer label and is skipped,
        // so a search for "FMT=" passes over "TRCFMT=". A hit at position 0 is taken.
        if (at <= 0 || !isWordByte(text[at - 1]))
            return at;
        from = at + 1;
    }
}

int formatLineEyes(QByteArrayView line)
{
    // ";B;" sets the right-eye and both-eyes bits but not the left-eye bit.
    return (containsCaseless(line, ";R;") ? RightEye : 0) | (containsCaseless(line, ";L;") ? LeftEye : 0) |
           (containsCaseless(line, ";B;") ? RightEye | ForBothEyes : 0);
}

bool isPlainHeightsLabel(QByteArrayView text, qsizetype at) { return at == 0 || text[at - 1] != '_'; }

int heightsFormatKinds(QByteArrayView line)
{
    int kinds = containsCaseless(line, "_ZFMT=") ? EdgerHeights : 0;
    // The loop stops once a plain label is found. "_ZFMT=1;ZFMT=2" gives both kinds, because its
    // first hit is the underscored label.
    for (qsizetype at = indexOfCaseless(line, "ZFMT="); at >= 0 && !(kinds & PlainHeights);
         at = indexOfCaseless(line, "ZFMT=", at + 1))
        if (isPlainHeightsLabel(line, at))
            kinds |= PlainHeights;
    return kinds;
}

bool isBlockHeader(QByteArrayView line)
{
    const qsizetype equals = line.indexOf('=');
    // A header has "FMT", in any case, in the three bytes before its first "=", or else a trace or
    // heights label somewhere on the line.
    return (equals >= 3 && startsWithCaseless(line.sliced(equals - 3), "FMT")) ||
           containsCaseless(line, "TRCFMT=") || heightsFormatKinds(line) != 0;
}

QByteArray recordValue(QByteArrayView packet, QByteArrayView label)
{
    qsizetype start = -1;
    // A label at the start of a line is preferred. Only without one is the first free-standing hit
    // taken, which also covers the packet's first line. The value runs to the next LF with every
    // double quote removed.
    const qsizetype atLine = indexOfCaseless(packet, QByteArray('\n' + label.toByteArray()));
    if (atLine >= 0)
        start = atLine + 1 + label.size();
    if (start < 0) {
        const qsizetype at = indexOfLabel(packet, label);
        if (at < 0)
            return {};
        start = at + label.size();
    }
    qsizetype end = packet.indexOf('\n', start);
    if (end < 0)
        end = packet.size();
    QByteArray value = packet.sliced(start, end - start).toByteArray();
    value.replace('"', QByteArray());
    return value;
}

QByteArray sideValue(const QByteArray &value, int side)
{
    const qsizetype semi = value.indexOf(';');
    // Right is the text before the first ";" and left the text after it. A value without ";"
    // serves both eyes, and an empty side takes the other side's text, so "12.5;" gives "12.5" for
    // the left eye.
    const QByteArray right = semi < 0 ? value : value.left(semi);
    const QByteArray left = semi < 0 ? value : value.mid(semi + 1);
    if (side == 0)
        return right.isEmpty() ? left : right;
    if (side == 1)
        return left.isEmpty() ? right : left;
    return value;
}

QList<QByteArrayView> splitLines(QByteArrayView text)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (;;) {
        // Only LF splits, so any CR stays in its line. An empty text gives one empty line, and a
        // trailing LF gives a final empty line.
        const void *hit = text.size() > start ? std::memchr(text.data() + start, '\n', text.size() - start) : nullptr;
        if (!hit) {
            lines.append(text.sliced(start));
            return lines;
        }
        qsizetype end = static_cast<const char *>(hit) - text.data();
        lines.append(text.sliced(start, end - start));
        start = end + 1;
    }
}

QList<QByteArrayView> splitFields(QByteArrayView text)
{
    QList<QByteArrayView> fields;
    // Empty text gives no fields, while ";" gives two empty ones.
    if (text.isEmpty())
        return fields;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == ';') {
            fields.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    fields.append(text.sliced(start));
    return fields;
}

void PacketIndex::build(const QByteArray &packet)
{
    upper = toUpperAscii(packet);
    lineStarts.assign(1, 0);
    equals.clear();
    // Room for lines of 32 bytes on average, so that packets seldom grow them.
    lineStarts.reserve(static_cast<std::size_t>(packet.size() / 32 + 8));
    equals.reserve(static_cast<std::size_t>(packet.size() / 32 + 8));
    const char *data = packet.constData();
    const auto n = static_cast<std::size_t>(packet.size());
    // Where each byte stands, found by memchr: lines are long, calls few.
    auto each = [data, n](char c, auto take) {
        for (const char *p = data; (p = static_cast<const char *>(std::memchr(p, c, n - static_cast<std::size_t>(p - data)))); ++p)
            take(p - data);
    };
    each('\n', [this](qsizetype at) { lineStarts.push_back(at + 1); });
    each('=', [this](qsizetype at) { equals.push_back(at); });
    beforeEquals.resize(static_cast<qsizetype>(equals.size()));
    const char *up = upper.constData();
    char *before = beforeEquals.data();
    for (std::size_t k = 0; k < equals.size(); ++k)
        before[k] = equals[k] > 0 ? up[equals[k] - 1] : '\0';
}

qsizetype PacketIndex::find(QByteArrayView needle, qsizetype from) const
{
    from = std::max<qsizetype>(from, 0);
    // The needle is compared byte for byte with the upper-cased copy, so its letters must be upper
    // case to match.
    if (needle.isEmpty() || needle.back() != '=')
        return QByteArrayView(upper).indexOf(needle, from);
    const qsizetype tail = needle.size() - 1;
    // equals is ascending because it was filled left to right. A match starting at from or later
    // has its "=" at from + tail or later; for "FMT=" and from = 10, the first candidate "=" is at
    // 13 or beyond.
    const auto first = std::lower_bound(equals.begin(), equals.end(), from + tail);
    if (tail == 0)
        return first != equals.end() ? *first : -1;
    // The "=" with the needle's byte before it, found by memchr: most labels
    // differ there.
    const char *text = upper.constData();
    const char *before = beforeEquals.constData();
    const char *const end = before + equals.size();
    for (const char *b = before + (first - equals.begin()); b < end; ++b) {
        b = static_cast<const char *>(std::memchr(b, needle[tail - 1], static_cast<std::size_t>(end - b)));
        if (!b)
            break;
        // That "=" is at from + tail or later, so at is never below from.
        const qsizetype at = equals[static_cast<std::size_t>(b - before)] - tail;
        if (std::memcmp(text + at, needle.data(), static_cast<std::size_t>(tail)) == 0)
            return at;
    }
    return -1;
}

qsizetype PacketIndex::nextBlockHeader(qsizetype from) const
{
    // Every block header holds "FMT=": only the lines that do are judged.
    const QByteArrayView text(upper);
    for (qsizetype at = find("FMT=", from); at >= 0;) {
        // The hit's whole line is judged, and lineStart >= from stops a header whose line began
        // before from from being returned.
        const qsizetype lineStart = at == 0 ? 0 : text.lastIndexOf('\n', at - 1) + 1;
        qsizetype lineEnd = text.indexOf('\n', at);
        if (lineEnd < 0)
            lineEnd = text.size();
        if (lineStart >= from && isBlockHeader(text.sliced(lineStart, lineEnd - lineStart)))
            return lineStart;
        // The search resumes after this line, so each line is judged once; when no header is found
        // the result is the text's size.
        at = lineEnd < text.size() ? find("FMT=", lineEnd + 1) : -1;
    }
    return text.size();
}

std::optional<double> storedMeasure(double value)
{
    return isMeasure(value) ? measureIfStored(numtext::roundTo(value, 4)) : std::nullopt;
}

std::optional<double> storedHundredths(double value)
{
    // Rounds to hundredths through text: 3.14159 formats as "3.14" and reads back as 3.14.
    return isMeasure(value)
               ? measureIfStored(numtext::leadingNumber(numtext::format(value, QStringLiteral("0.00"))))
               : std::nullopt;
}

std::optional<double> storedDbl(double value)
{
    const std::optional<double> stored = storedHundredths(value);
    return stored && *stored >= 0 && *stored <= DblLimit ? stored : std::nullopt;
}

namespace
{

// Where a format line's fields start: after its label's "=" (the first
// "FMT=", ASCII case ignored), else after its first "=".
qsizetype formatFieldsStart(QByteArrayView line)
{
    const qsizetype label = indexOfCaseless(line, "FMT=");
    // Without "FMT=" or any "=", indexOf gives -1, so the fields start at 0 and take the whole
    // line.
    return label >= 0 ? label + 4 : line.indexOf('=') + 1;
}

} // namespace

int formatCount(QByteArrayView line)
{
    // The count is the number after the first ";" past the start of the fields: "TRCFMT=1;400;E"
    // gives 400.
    const qsizetype semi = line.indexOf(';', formatFieldsStart(line));
    if (semi < 0)
        return 0;
    const QByteArrayView rest = line.sliced(semi + 1);
    const long long n = numtext::roundToInteger(
        numtext::leadingNumber(std::string_view(rest.data(), static_cast<std::size_t>(rest.size()))));
    // The rounded count is clamped into int range before the cast.
    return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

double formatNumber(QByteArrayView line)
{
    const QByteArrayView rest = line.sliced(formatFieldsStart(line));
    // Reads the number right after the label, so "TRCFMT=1;400" gives 1.
    return numtext::leadingNumber(std::string_view(rest.data(), static_cast<std::size_t>(rest.size())));
}

bool isFormat5(const QString &line)
{
    // Unlike formatFieldsStart, this label search is case sensitive.
    const qsizetype label = line.indexOf(QLatin1String("FMT="));
    return label >= 0 && numtext::leadingNumber(line.mid(label + 4)) == 5;
}

bool readableFormat(QByteArrayView line)
{
    const double format = formatNumber(line);
    return format == 1 || format == 5;
}

} // namespace packettext
