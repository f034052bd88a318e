#include "trace/packet_text.h"

#include <algorithm>
#include <cstring>

namespace packettext {

namespace {

// Rewrites every run of line-end characters as the number of LFs `collapse`
// makes of the run's line ends (a CR LF counts once when crlfFirst).
template <typename Collapse> void rewriteLineEndRuns(QByteArray &text, bool crlfFirst, Collapse collapse)
{
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized); // never longer than the text
    const char *s = text.constData();
    char *o = out.data();
    qsizetype i = 0;
    while (i < n) {
        if (s[i] != '\r' && s[i] != '\n') {
            *o++ = s[i++];
            continue;
        }
        qsizetype lfs = 0;
        while (i < n && (s[i] == '\r' || s[i] == '\n')) {
            if (crlfFirst && s[i] == '\r' && i + 1 < n && s[i + 1] == '\n')
                ++i;
            ++lfs;
            ++i;
        }
        for (qsizetype k = collapse(lfs); k > 0; --k)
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

QByteArray sideValue(const QByteArray &value, int side)
{
    const qsizetype semi = value.indexOf(';');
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
    const char *data = packet.constData();
    const qsizetype n = packet.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == '\n')
            lineStarts.push_back(i + 1);
        else if (data[i] == '=')
            equals.push_back(i);
    }
}

qsizetype PacketIndex::find(QByteArrayView needle, qsizetype from) const
{
    from = std::max<qsizetype>(from, 0);
    if (needle.isEmpty() || needle.back() != '=')
        return QByteArrayView(upper).indexOf(needle, from);
    const qsizetype tail = needle.size() - 1;
    for (auto e = std::lower_bound(equals.begin(), equals.end(), from + tail); e != equals.end(); ++e) {
        const qsizetype at = *e - tail;
        if (std::memcmp(upper.constData() + at, needle.data(), static_cast<std::size_t>(tail)) == 0)
            return at;
    }
    return -1;
}

} // namespace packettext
