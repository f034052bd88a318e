#pragma once
// A file's path as the file system holds it: bytes, which need not be UTF-8
// text. Qt names a file by its name decoded as UTF-8, with each byte that is
// no UTF-8 replaced, so a file so named is reached only by its bytes.

#include <QByteArray>
#include <QString>

#include <optional>

namespace app
{

class NativePath
{
public:
    NativePath() = default;
    // The path a text names. Implicit: every text path is a native one.
    NativePath(const QString &path); // NOLINT(google-explicit-constructor)
    static NativePath fromBytes(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }
    const char *data() const { return m_bytes.constData(); } // ends with a NUL byte
    bool isEmpty() const { return m_bytes.isEmpty(); }
    void clear() { m_bytes.clear(); }

    // The path as text, where text names it exactly (its bytes are UTF-8).
    std::optional<QString> text() const;
    // The path to show: its UTF-8 text, each byte that is none shown as "\xFF".
    QString shown() const;
    // The part after the last "/", and the folder before it ("." when there
    // is no "/").
    QByteArray fileName() const;
    NativePath folder() const;
    // Made absolute against `folder` when relative, "." and ".." parts and
    // doubled "/" taken out, as QFileInfo::absoluteFilePath does for text.
    NativePath absoluteIn(const QString &folder) const;

    friend bool operator==(const NativePath &, const NativePath &) = default;

private:
    QByteArray m_bytes;
};

} // namespace app
