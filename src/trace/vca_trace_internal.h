#pragma once
// Helpers shared by the source files of clsVCATrace.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace vcatrace {

// Folder/TraceNumber.Frame; empty when the folder is empty or the number could
// lead out of the folder (a path separator or "..").
QString storedFramePath(const QString &folder, const QString &traceNumber);

// A ";"-separated list as items; an empty list has none.
QStringList splitList(const QString &list);

// Packet units of a block by its format line: format 5 holds millimetres and
// degrees (1), every other format hundredths (100).
double unitDivisor(const QString &formatLine);
// The same for a format line as the packet holds it.
double unitsPer(QByteArrayView line);

} // namespace vcatrace
