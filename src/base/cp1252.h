#pragma once
// Windows-1252 text, lossless for every byte: the five undefined bytes map to
// the control characters of the same value, so bytes read are written back
// unchanged.

#include <QByteArray>
#include <QString>

namespace cp1252 {

QString decode(const QByteArray &bytes);
// Characters with no Windows-1252 byte become "?".
QByteArray encode(const QString &text);
// True when every character of the text has a byte.
bool canEncode(const QString &text);

} // namespace cp1252
