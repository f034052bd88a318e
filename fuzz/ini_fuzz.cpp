// The profile-file reader and writer on any file: reads, then a write that
// must read back as written.

#include "base/ini_file.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace mod_Quarn_ReadWriteIni;
    const QString path = QDir(fuzzsupport::programFolder()).filePath(QStringLiteral("Tools.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    }
    ReadIni(path, QStringLiteral("Tool"), QStringLiteral("Name"), QStringLiteral("default"));
    ReadIni(path, QStringLiteral(""), QStringLiteral(""), QString());
    const QString value = QStringLiteral("Value 12.5");
    if (WriteIni(path, QStringLiteral("Fuzz Section"), QStringLiteral("FuzzKey"), value) &&
        ReadIni(path, QStringLiteral("Fuzz Section"), QStringLiteral("FuzzKey"), QString()) != value)
        std::abort(); // a value written must read back
    return 0;
}
