#pragma once
// Outline lists for the trace tests.

#include <QStringList>

namespace tracetest {

// `count` copies of one text.
inline QStringList repeated(int count, const char *text)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromLatin1(text);
    return out;
}

// The items of a ";" list.
inline QStringList list(const char *text) { return QString::fromLatin1(text).split(QLatin1Char(';')); }

} // namespace tracetest
