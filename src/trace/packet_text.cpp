#include "trace/packet_text.h"

#include <cstring>

namespace packettext {

namespace {

// Rewrites every run of line-end characters as the number of LFs `collapse`
// makes of the run's line ends (a CR LF counts once when crlfFirst).
template <typename Collapse> void rewriteLineEndRuns(QByteArray &text, bool crlfFirst, Collapse collapse)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    const char *s = text.constData();
    qsizetype i = 0;
    while (i < n) {
        if (s[i] != '\r' && s[i] != '\n') {
            out.append(s[i++]);
            continue;
        }
        qsizetype lfs = 0;
        while (i < n && (s[i] == '\r' || s[i] == '\n')) {
            if (crlfFirst && s[i] == '\r' && i + 1 < n && s[i + 1] == '\n')
                ++i;
            ++lfs;
            ++i;
        }
        out.append(collapse(lfs), '\n');
    }
    text = out;
}

// One non-overlapping pass turning each group of `size` LFs into one.
qsizetype groupPass(qsizetype lfs, qsizetype size) { return lfs / size + lfs % size; }

} // namespace

void normalizeLineEnds(QByteArray &text, bool crlfFirst)
{
    if (!text.contains('\r') && !text.contains("\n\n"))
        return;
    rewriteLineEndRuns(text, crlfFirst, [](qsizetype lfs) { return groupPass(groupPass(lfs, 3), 2); });
}

void normalizeImportLineEnds(QByteArray &text)
{
    rewriteLineEndRuns(text, false, [](qsizetype lfs) { return groupPass(groupPass(lfs, 2), 3); });
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

QByteArray toUpperAscii(QByteArrayView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = upperAscii(text[i]);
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

} // namespace packettext
