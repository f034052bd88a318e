#include "import/edger/shelf_import.h"

#include "base/file_helpers.h"
#include "base/number_text.h"
#include "trace/packet_text.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <QFileInfo>

namespace shelfimport {

namespace {

QList<double> numbers(const QStringList &parts)
{
    QList<double> out;
    out.reserve(parts.size());
    for (const QString &part : parts)
        out.append(numtext::leadingNumber(part));
    return out;
}

} // namespace

std::optional<ImportedShelf> ImportThisShelf(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > MaxShelfFileBytes)
        return std::nullopt;
    QByteArray text = mod_Quarn_DB::ReadFileBytes(path);
    if (!text.contains("SHLFFMT="))
        return std::nullopt;
    packettext::normalizeImportLineEnds(text);

    QString radiusList, angleList;
    {
        clsVCATrace packet;
        packet.ProcessTrace(text);
        const int mode = packet.SFormat(0).contains(QLatin1String("SHLFFMT=5")) ? 3 : 1;
        radiusList = mod_Quarn_NewOMAcode::ConvertValueList(packet.Rx_ShelfDataString(0), mode,
                                                             mod_Quarn_NewOMAcode::ListForward);
        angleList = mod_Quarn_NewOMAcode::ConvertValueList(packet.Rx_ShelfAngleString(0), mode,
                                                            mod_Quarn_NewOMAcode::ListForward);
    }
    if (radiusList.size() < 10)
        return std::nullopt;
    const QStringList radii = mod_Quarn_NewOMAcode::SplitValueList(radiusList);
    if (radii.size() < 4)
        return std::nullopt;

    ImportedShelf shelf;
    shelf.radii = numbers(radii);
    const QStringList angles = mod_Quarn_NewOMAcode::SplitValueList(angleList);
    shelf.angles = angles.size() == radii.size() ? numbers(angles) : QList<double>{0.0};
    return shelf;
}

} // namespace shelfimport
