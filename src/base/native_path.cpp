/*
 * Holds a path as raw file-system bytes. A text converts in through QFile::encodeName, and bytes
 * come in through fromBytes. text() hands back text only when decoding and encoding again gives
 * the same bytes. shown() escapes the bytes that fail this. fileName, folder and absoluteIn work
 * on the bytes directly, so paths that are not text survive them.
 */
#include "base/native_path.h"

#include <QDir>
#include <QFile>

namespace app
{

NativePath::NativePath(const QString &path) : m_bytes(QFile::encodeName(path)) {}

NativePath NativePath::fromBytes(const QByteArray &bytes)
{
    NativePath path;
    path.m_bytes = bytes;
    return path;
}

std::optional<QString> NativePath::text() const
{
    QString decoded = QFile::decodeName(m_bytes);
    // Bytes that do not decode exactly come back changed after the round trip, so no text is
    // offered for them.
    if (QFile::encodeName(decoded) != m_bytes)
        return std::nullopt;
    return decoded;
}

QString NativePath::shown() const
{
    if (const std::optional<QString> whole = text())
        return *whole;
    QString shown;
    for (qsizetype i = 0; i < m_bytes.size();) {
        const auto lead = static_cast<unsigned char>(m_bytes[i]);
        // The length comes from the lead byte. A continuation byte (0x80 to 0xBF) gives 0 and is
        // always escaped.
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        const QByteArray piece = m_bytes.mid(i, length);
        // A sequence is kept only when it round-trips through UTF-8 as itself. Otherwise only its
        // lead byte is escaped and the scan goes on at the next byte: "a", 0xFF, "b" shows as
        // "a\xFFb".
        if (length > 0 && piece.size() == length && QString::fromUtf8(piece).toUtf8() == piece) {
            shown += QString::fromUtf8(piece);
            i += length;
        } else {
            shown += QString::asprintf("\\x%02X", lead);
            ++i;
        }
    }
    return shown;
}

QByteArray NativePath::fileName() const
{
    // With no slash, lastIndexOf gives -1 and the whole path comes back. "dir/" gives an empty
    // name.
    return m_bytes.mid(m_bytes.lastIndexOf('/') + 1);
}

NativePath NativePath::folder() const
{
    const qsizetype slash = m_bytes.lastIndexOf('/');
    if (slash < 0)
        return fromBytes(".");
    // "/a" gives "/", and "a/b" gives "a".
    return fromBytes(slash == 0 ? QByteArray("/") : m_bytes.left(slash));
}

NativePath NativePath::absoluteIn(const QString &folder) const
{
    const QByteArray joined =
        m_bytes.startsWith('/') ? m_bytes : QFile::encodeName(QDir(folder).absolutePath()) + '/' + m_bytes;
    // One character a byte: the cleaning sees the bytes of "/" and "." alone.
    return fromBytes(QDir::cleanPath(QString::fromLatin1(joined)).toLatin1());
}

} // namespace app
