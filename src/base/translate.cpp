#include "base/translate.h"

#include "base/app_globals.h"
#include "base/cp1252.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "platform/settings_store.h"

#include <QFile>
#include <QHash>

namespace modTranslate {

namespace {

struct Table {
    bool loaded = false;
    QString languageName;
    QString languageFile;
    QStringList english;
    QStringList local;
    QHash<QString, int> firstIndex; // upper-cased English -> first entry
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

QString unquoted(QString s)
{
    s.remove(QLatin1Char('"'));
    return s;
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

// What starts a line appended to a file: CR LF when the file ends without a
// line end, so the appended text never joins its last line.
QByteArray lineStart(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0 || !f.seek(f.size() - 1))
        return {};
    char last = 0;
    return f.getChar(&last) && last != '\n' && last != '\r' ? QByteArray("\r\n") : QByteArray();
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
    const QString text = cp1252::decode(f.readAll());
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
        QString english = unquoted(fields[0]);
        QString local = unquoted(fields[1]);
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
    // The whole line or nothing: a short write (a full disk) is cut back.
    QFile f(t.languageFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const qint64 size = f.size();
        const QByteArray line = lineStart(t.languageFile) +
                                cp1252::encode(QLatin1Char('"') + text + QLatin1Char('"')) + "\r\n";
        if (f.write(line) != line.size())
            f.resize(size);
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
