// The language-file reader on any file, then look-ups and the append of a
// text the file lacks.

#include "base/translate.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

// The fuzz input becomes english.csv in the program folder, so LoadTranslations reads exactly
// those bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QDir(fuzzsupport::programFolder()).filePath(QStringLiteral("english.csv"));
    {
        // The file closes when this block ends, so every byte is on disk before LoadTranslations
        // opens it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    modTranslate::LoadTranslations();
    modTranslate::Translate(QStringLiteral("Frame Inventory"));
    modTranslate::Translate(QStringLiteral("A text no file holds"));
    modTranslate::Translate(QStringLiteral("Two lines\nno file holds \u00E9"));
    const QStringList &english = modTranslate::TranslationEnglish();
    // With any entries loaded, the first English text is looked up again, a text the file surely
    // holds.
    if (!english.isEmpty())
        modTranslate::Translate(english.first());
    modTranslate::Unload();
    return 0;
}
