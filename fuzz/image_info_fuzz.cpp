// The image import's information file on any content: the values it reads
// are finite, and the file reader agrees with the text reader.

#include "editor/view/lens_overlay.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = fuzzsupport::programFolder();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ImageInfo info = ReadImageInfoText(bytes);
    for (const auto &value : {info.Rotation, info.Scale})
        if (value && !std::isfinite(*value))
            std::abort();
    {
        QFile f(QDir(folder).filePath(QStringLiteral("ImgInfo.txt")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(bytes);
    }
    double rotation = -7, scale = -7;
    const QString problem = ReadImageInfoFile(folder, rotation, scale);
    if (rotation != info.Rotation.value_or(0) || scale != info.Scale.value_or(-7) || problem != info.Problem)
        std::abort();
    return 0;
}
