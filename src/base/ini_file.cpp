/*
 * Reads and writes profile files as lists of lines. readLines decodes Windows-1252 and turns CR LF
 * and lone CR into LF. sectionOf and keyLine classify each line. ReadIni stops as soon as the
 * section it searched ends. WriteIniKeys edits the whole list through setKey, one key after
 * another, then writes every line back with CR LF in a single WriteFileBytes call.
 */
#include "base/ini_file.h"

#include "base/cp1252.h"
#include "base/file_helpers.h"

#include <QFile>
#include <QStringList>

namespace mod_Quarn_ReadWriteIni {

namespace {

// The file's lines; `error` tells why a file that exists cannot be read.
QStringList readLines(const QString &path, QString *error = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A file that does not exist sets no error and reads as no lines, so writing to it creates
        // the file.
        if (error && f.exists())
            *error =
                f.errorString().isEmpty() ? QStringLiteral("The file could not be read") : f.errorString();
        return {};
    }
    QString text = cp1252::decode(f.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The empty piece after a final newline is dropped, so each rewrite does not add a blank line
    // at the end.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a "[name]" line, or a null string.
QString sectionOf(const QString &line)
{
    QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return {};
    int close = static_cast<int>(t.indexOf(QLatin1Char(']')));
    // Without a closing bracket the rest of the line is the name: "[abc" gives "abc".
    QString name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
    // The result is kept non-null for an empty name such as "[]", so that line still counts as a
    // section line and not as a key line.
    return name.trimmed().isNull() ? QStringLiteral("") : name.trimmed();
}

bool keyLine(const QString &line, QString &key, QString &value)
{
    QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return false;
    // Only the first "=" splits the line, so "a=b=c" gives key "a" and value "b=c".
    int eq = static_cast<int>(t.indexOf(QLatin1Char('=')));
    if (eq < 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return true;
}

} // namespace

QString ReadIni(const QString &path, const QString &section, const QString &key, const QString &defaultValue)
{
    const QStringList lines = readLines(path);
    bool inSection = false;
    for (const QString &line : lines) {
        QString s = sectionOf(line);
        if (!s.isNull()) {
            // Reading ends at the first section line after the matching section. A later section
            // with the same name is never searched.
            if (inSection)
                break;
            inSection = s.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (!keyLine(line, k, v) || k.compare(key.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        // One matching pair of quotes around the value is removed: "'abc'" gives abc, while "'abc"
        // stays as it is.
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
            v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        // A value that was empty, or only a pair of quotes, reads as the default.
        if (v.isEmpty())
            return defaultValue;
        return v.left(254);
    }
    return defaultValue;
}

namespace
{

// Gives `key` the value in the section, as the system's profile writer does:
// an existing key in place, a new one after the section's last line, a new
// section at the end.
void setKey(QStringList &lines, const QString &section, const QString &key, const QString &value)
{
    QString k = key;
    if (key.size() >= 256 || value.size() >= 256)
        k = key.left(255);
    const QString entry = k + QLatin1Char('=') + value;

    int sectionStart = -1;
    int sectionEnd = -1; // index after the section's last non-blank line
    for (int i = 0; i < lines.size(); ++i) {
        QString s = sectionOf(lines[i]);
        if (!s.isNull()) {
            // The search ends at the next section after the matching one. Only the first section
            // with that name is changed.
            if (sectionStart >= 0)
                break;
            if (s.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                sectionEnd = i + 1;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        // Trailing blank lines do not move the insertion point, so a new key goes straight after
        // the section's last non-blank line, before the blank lines.
        if (!lines[i].trimmed().isEmpty())
            sectionEnd = i + 1;
        QString lk, lv;
        if (keyLine(lines[i], lk, lv) && lk.compare(k.trimmed(), Qt::CaseInsensitive) == 0) {
            // Only the first line with that key is replaced, and the whole line becomes key=value.
            lines[i] = entry;
            return;
        }
    }
    if (sectionStart >= 0)
        lines.insert(sectionEnd, entry);
    else
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
}

} // namespace

int WriteIni(const QString &path, const QString &section, const QString &key, const QString &value)
{
    // A single key goes through the same whole-file write, and the bool becomes 1 or 0.
    return WriteIniKeys(path, section, {{key, value}}) ? 1 : 0;
}

bool WriteIniKeys(const QString &path, const QString &section,
                  const QList<std::pair<QString, QString>> &entries, QString *error)
{
    QString unreadable;
    QStringList lines = readLines(path, &unreadable);
    // The error is set only when the file exists but cannot be opened. A missing file leaves it
    // empty.
    if (!unreadable.isEmpty()) {
        if (error)
            *error = unreadable;
        return false;
    }
    for (const auto &[key, value] : entries)
        setKey(lines, section, key, value);
    QByteArray out;
    for (const QString &line : lines) {
        out += cp1252::encode(line);
        out += "\r\n";
    }
    return mod_Quarn_DB::WriteFileBytes(path, out, error);
}

} // namespace mod_Quarn_ReadWriteIni
