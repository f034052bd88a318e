#include "base/translate.h"

#include "base/app_globals.h"
#include "base/cp1252.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "platform/settings_store.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>

#include <algorithm>

namespace modTranslate {

namespace {

struct Table {
    bool loaded = false;
    QString languageName;
    QString languageFile;
    QStringList english;
    QStringList local;
    QHash<QString, int> firstIndex; // upper-cased English -> first entry
    bool utf8 = false;                // the file is UTF-8, else Windows-1252
    QByteArray lineEnd = "\r\n";      // LF alone for a file without CR
};

Table &table()
{
    static Table t;
    return t;
}

void addEntry(Table &t, const QString &english, const QString &local)
{
    t.english << english;
    t.local << local;
    const QString key = english.toUpper();
    if (!t.firstIndex.contains(key))
        t.firstIndex.insert(key, static_cast<int>(t.english.size() - 1));
}

// A text with its line breaks written as \n and \r, so that an entry stays
// on one line of the file; readText() turns them back.
QString writtenText(QString s)
{
    s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return s;
}

QString readText(QString s)
{
    s.remove(QLatin1Char('"'));
    s.replace(QLatin1String("\\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\\r"), QLatin1String("\r"));
    return s;
}

// The English text of one line of the file.
QString englishOfLine(const QString &line)
{
    return readText(mod_Quarn_DB::SplitQuoted(line, QStringLiteral(",")).value(0));
}

// A file that is valid UTF-8 (with or without a byte-order mark) and holds a
// byte above 127 is read as UTF-8; any other as Windows-1252.
QString decodeFile(QByteArray bytes, bool &utf8)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    if (bom)
        bytes.remove(0, 3);
    utf8 = false;
    if (bom || std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return static_cast<unsigned char>(c) > 127; })) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (!decoder.hasError()) {
            utf8 = true;
            return text;
        }
    }
    return cp1252::decode(bom ? "\xEF\xBB\xBF" + bytes : bytes);
}

bool isFixedSymbol(const QString &text)
{
    static const QStringList symbols = {QString(),          QStringLiteral("-"),  QStringLiteral("+"),
                                        QStringLiteral(":"), QStringLiteral("0"),  QStringLiteral("x"),
                                        QStringLiteral("X"), QStringLiteral("."),  QStringLiteral(".25\u00B0"),
                                        QStringLiteral("\u00B0"), QStringLiteral("<"), QStringLiteral(">"),
                                        QStringLiteral("<<"), QStringLiteral(">>")};
    return symbols.contains(text);
}

// What starts a line appended to a file: the line end when the file ends
// without one, so the appended text never joins its last line.
QByteArray lineStart(const QString &path, const QByteArray &lineEnd)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0 || !f.seek(f.size() - 1))
        return {};
    char last = 0;
    return f.getChar(&last) && last != '\n' && last != '\r' ? lineEnd : QByteArray();
}

} // namespace

void LoadTranslations()
{
    Table &t = table();
    t = Table();
    t.loaded = true;
    t.languageName = platform::GetSetting(QStringLiteral("Language"), QStringLiteral("english")).toLower();
    t.languageFile = app::joinPath(app::AppPath, t.languageName + QStringLiteral(".csv"));

    QFile f(t.languageFile);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QString text = decodeFile(f.readAll(), t.utf8);
    if (!text.contains(QLatin1Char('\r')) && text.contains(QLatin1Char('\n')))
        t.lineEnd = "\n";
    // CR ends a line (with or without a following LF); a lone LF does not,
    // unless the file holds no CR at all.
    const QLatin1Char lineEnd(text.contains(QLatin1Char('\r')) ? '\r' : '\n');
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype cr = text.indexOf(lineEnd, start);
        qsizetype end = cr < 0 ? n : cr;
        QString line = text.mid(start, end - start);
        start = cr < 0 ? n : cr + 1;
        if (cr >= 0 && lineEnd == QLatin1Char('\r') && start < n && text[start] == QLatin1Char('\n'))
            ++start;

        QStringList fields = mod_Quarn_DB::SplitQuoted(line, QStringLiteral(","));
        if (fields.size() == 1)
            fields << QString();
        QString english = readText(fields[0]);
        QString local = readText(fields[1]);
        if (english.isEmpty())
            continue;
        addEntry(t, english, local);
    }
}

QString Translate(const QString &text)
{
    if (isFixedSymbol(text) || numtext::isNumeric(text))
        return text;
    Table &t = table();
    if (!t.loaded)
        return text;
    auto it = t.firstIndex.constFind(text.toUpper());
    if (it != t.firstIndex.constEnd()) {
        const QString &local = t.local[it.value()];
        return local.isEmpty() ? text : local;
    }
    // A text the file cannot give back as it is (a character its encoding
    // lacks, a double quote) would never be found again and be appended at
    // every run: it is kept for this run only.
    const QString entry = QLatin1Char('"') + writtenText(text) + QLatin1Char('"');
    if ((t.utf8 || cp1252::canEncode(entry)) && englishOfLine(entry) == text) {
        // The whole line or nothing: a short write (a full disk) is cut back.
        QFile f(t.languageFile);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            const qint64 size = f.size();
            const QByteArray line = lineStart(t.languageFile, t.lineEnd) +
                                    (t.utf8 ? entry.toUtf8() : cp1252::encode(entry)) + t.lineEnd;
            if (f.write(line) != line.size())
                f.resize(size);
        }
    }
    addEntry(t, text, QString());
    return text;
}

bool IsLoaded() { return table().loaded; }
QString LanguageFile() { return table().languageFile; }
QString LanguageName() { return table().languageName; }
const QStringList &TranslationEnglish() { return table().english; }
const QStringList &TranslationLocal() { return table().local; }
void Unload() { table() = Table(); }

} // namespace modTranslate
