/*
 * Reads the right eye's shelf from a packet file for the shape editor and returns its radii and
 * angles as doubles, or std::nullopt with a translated reason. Cheap checks on the file come
 * first: the path, the size and a raw "SHLFFMT=" marker. Then the line ends are normalised and the
 * text is parsed with clsVCATrace. The shelf block's fault state decides whether parsing counts as
 * failed. Otherwise the index-0 radius and angle lists are converted, with the mode taken from the
 * shelf format, and are checked against the point minimum and the announced count.
 */
#include "import/edger/shelf_import.h"

#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "import/import_helpers.h"
#include "trace/packet_text.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <QFileInfo>

namespace shelfimport {

namespace {

// Each text part becomes one number through numtext::leadingNumber, in the same order, so the
// output has exactly as many values as there are parts.
QList<double> numbers(const QStringList &parts)
{
    QList<double> out;
    out.reserve(parts.size());
    for (const QString &part : parts)
        out.append(numtext::leadingNumber(part));
    return out;
}

} // namespace

std::optional<ImportedShelf> ImportThisShelf(const QString &path, QString *why)
{
    // The reason is written only when `why` is non-null; the lambda's result converts to an empty
    // optional.
    const auto refuse = [why](const char *reason) {
        if (why)
            *why = modTranslate::Translate(QLatin1String(reason));
        return std::nullopt;
    };
    const QFileInfo info(path);
    // An empty path, a missing file or a directory all take this branch.
    if (path.isEmpty() || !info.isFile())
        return refuse("The file could not be read.");
    // The size is checked before reading, so a file over MaxShelfFileBytes (20000) is never
    // loaded; for example, 20001 bytes is refused.
    if (info.size() > MaxShelfFileBytes)
        return refuse("The file is too large for a shelf packet.");
    QByteArray text = mod_Quarn_DB::ReadFileBytes(path);
    // The marker is searched in the raw bytes, case-sensitively, before line ends are normalised.
    if (!text.contains("SHLFFMT="))
        return refuse("The file holds no shelf.");
    packettext::normalizeImportLineEnds(text);

    QString radiusList, angleList;
    double announced = 0;
    {
        // The packet lives only inside this block; just the converted lists and the announced
        // count leave it.
        clsVCATrace packet;
        packet.ProcessTrace(text);
        // A broken right shelf is no shelf to take, never the left eye's
        // mirror image; nor is a broken left one when the right has none.
        using Fault = clsVCATrace::BlockFault;
        // Index 0's fault decides. Index 1's fault is consulted only when index 0 reports no fault
        // and has empty shelf data, so a faultless right shelf with data never looks at index 1.
        Fault fault = packet.Fault(clsVCATrace::Block::Shelf, 0);
        if (fault == Fault::None && packet.Rx_ShelfDataString(0).isEmpty())
            fault = packet.Fault(clsVCATrace::Block::Shelf, 1);
        if (fault != Fault::None) {
            if (why)
                *why = importing::blockFaultText(clsVCATrace::Block::Shelf, fault);
            return std::nullopt;
        }
        // A shelf format that passes packettext::isFormat5 selects conversion mode 3, and any
        // other format selects mode 1; both lists use the same mode.
        const int mode = packettext::isFormat5(packet.SFormat(0)) ? 3 : 1;
        radiusList = mod_Quarn_NewOMAcode::ConvertValueList(packet.Rx_ShelfDataString(0), mode,
                                                             mod_Quarn_NewOMAcode::ListForward);
        angleList = mod_Quarn_NewOMAcode::ConvertValueList(packet.Rx_ShelfAngleString(0), mode,
                                                            mod_Quarn_NewOMAcode::ListForward);
        announced = packet.SDataCount(0);
    }
    // A list text of fewer than 10 characters is refused before it is split.
    if (radiusList.size() < 10)
        return refuse("The file holds no shelf.");
    const QStringList radii = mod_Quarn_NewOMAcode::SplitValueList(radiusList);
    // With MinShelfPoints at 5, fewer than 4 values gives the generic reason, and exactly 4 values
    // gives the specific "only 4 points" message below.
    if (radii.size() < 4)
        return refuse("The file holds no shelf.");
    if (radii.size() < MinShelfPoints) {
        if (why)
            *why = modTranslate::Translate(
                       QStringLiteral("The shelf has only %1 points: the shape editor takes a shelf of %2 points or more."))
                       .arg(radii.size())
                       .arg(MinShelfPoints);
        return std::nullopt;
    }
    // The announced count is a double, and only a shortfall is refused. For example, 36 values
    // against an announced 40 is refused, while 40 values against an announced 36 is accepted.
    if (radii.size() < announced)
        return refuse("The shelf holds fewer points than it announces.");

    ImportedShelf shelf;
    shelf.radii = numbers(radii);
    const QStringList angles = mod_Quarn_NewOMAcode::SplitValueList(angleList);
    // Angles are kept only when their count equals the radius count; otherwise the single 0.0
    // stands in their place, which the header describes as evenly spaced.
    shelf.angles = angles.size() == radii.size() ? numbers(angles) : QList<double>{0.0};
    return shelf;
}

} // namespace shelfimport
