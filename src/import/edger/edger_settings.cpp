/*
 * Turns an edger packet's labels into frame-row columns: bevel and edge-angle settings, shelf,
 * frame curve, polish, lens material and the three tools of each eye. edgeAngles and lensMaterial
 * are pure parsers that the write functions and keepUngivenValues share, so a label is read the
 * same way for writing and for deciding what to keep. keepUngivenValues lists the columns a packet
 * leaves unset over a stored row. clearUngivableValues reuses it with an empty packet to find
 * every such column. writeShelfLensAndTools must write the shelf before the tools, because
 * writeTools reads the shelf back from the row.
 */
#include "import/edger/edger_import.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "jobs/tool_info.h"
#include "trace/packet_types.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <limits>

namespace edgerimport
{

using importing::labelNumber;
using importing::sidePrefix;

EdgeAngles edgeAngles(const QString &bevaValue)
{
    // Defaults for a value with no groups: both eyes fixed ("1") at angle 0, neither unknown.
    EdgeAngles result;
    result.method = {QStringLiteral("1"), QStringLiteral("1")};
    const QStringList tokens = mod_Quarn_NewOMAcode::SplitValueList(bevaValue);
    // A missing token reads as an empty string, so a trailing "F" with no angle still parses.
    const auto token = [&](qsizetype i) { return i < tokens.size() ? tokens.at(i) : QString(); };
    const auto angleAt = [&](qsizetype i) { return importing::measureOf(numtext::leadingNumber(token(i))); };
    if (tokens.isEmpty())
        return result;

    const QLatin1String unknown("?");
    result.unknown[0] = tokens.at(0) == unknown;
    qsizetype left = 1;
    // Only "F" takes the next token as its angle; "D", "?" or anything else fills one token, so
    // the left group starts at index 1. For example ["?", "D"] gives right unknown, left dynamic.
    if (tokens.at(0) == QLatin1String("D")) {
        result.method[0] = QStringLiteral("0");
    } else if (tokens.at(0) == QLatin1String("F")) {
        result.angle[0] = angleAt(1);
        left = 2;
    }
    // Example: ["F", "25"] has left = 2 and two tokens, so both eyes take measureOf(25). A lone
    // ["?"] marks both eyes unknown, but ["D"] leaves the left eye fixed and known.
    if (left >= tokens.size()) {
        // No left group: a fixed right angle serves both eyes.
        if (tokens.at(0) == QLatin1String("F"))
            result.angle[1] = result.angle[0];
        result.unknown[1] = tokens.size() == 1 && result.unknown[0];
        return result;
    }
    // An unknown eye keeps the default method "1" and angle 0; the unknown flag is what callers
    // test.
    result.unknown[1] = tokens.at(left) == unknown;
    if (tokens.at(left) == QLatin1String("D"))
        result.method[1] = QStringLiteral("0");
    else if (tokens.at(left) == QLatin1String("F"))
        result.angle[1] = angleAt(left + 1);
    return result;
}

LensMaterial lensMaterial(const QString &vendor, const QString &lmattype, const QString &cpid,
                          const QString &xthick)
{
    // nameOf gives no name for a code outside the list, so the LensMaterial column stays instead
    // of reading out of range.
    const QStringList &names = mod_Quarn_Config::LensMaterialNames;
    const auto nameOf = [&](long long code) -> std::optional<QString> {
        if (code < 0 || code >= names.size())
            return std::nullopt;
        return names.at(static_cast<qsizetype>(code));
    };

    LensMaterial result;
    const double vendorNumber = numtext::leadingNumber(vendor);
    // A vendor number above 0 decides alone; the other labels are ignored.
    if (vendorNumber > 0) {
        const long long index = numtext::roundToInteger(vendorNumber);
        const auto &codes = mod_Quarn_Config::VendorMaterialCodes;
        if (index >= 0 && index < static_cast<long long>(codes.size())) {
            const int code = codes[static_cast<std::size_t>(index)];
            result.code = code;
            result.name = nameOf(code);
        } else {
            result.name = nameOf(0);
        }
        return result;
    }

    const bool coated = cpid == QLatin1String("1");
    const bool thick = xthick == QLatin1String("1");
    QString code = lmattype;
    const double number = numtext::leadingNumber(lmattype);
    // Compared as numbers, so "2" and "2.0" both match. Example: type 2, CPID "0", _XTHICK "1"
    // gives "7". A type outside 1, 2, 5 and 6 passes through unchanged.
    if (number == 1)
        code = coated || thick ? QStringLiteral("10") : QStringLiteral("1");
    else if (number == 2)
        code = coated ? QStringLiteral("9") : thick ? QStringLiteral("7") : QStringLiteral("2");
    else if (number == 5)
        code = coated || thick ? QStringLiteral("8") : QStringLiteral("5");
    else if (number == 6)
        code = QStringLiteral("6");
    // In this branch a code is always set, even from an empty LMATTYPE; only the name can be
    // missing.
    result.code = numtext::leadingNumber(code);
    result.name = nameOf(numtext::roundToInteger(numtext::leadingNumber(code)));
    return result;
}

void writeBevelSettings(const clsVCATrace &packet, db::Recordset &rs)
{
    importing::writeBevels(packet, rs);
    // The edge angle comes from the label's whole value, not one eye's part, because one value
    // carries both eyes' groups. An unknown eye is written here with the defaults.
    const EdgeAngles angles = edgeAngles(packet.VCALabelGetAll(QStringLiteral("_QVX_BEVA=")));
    for (int side = 0; side <= 1; ++side) {
        const QString p = sidePrefix(side);
        rs.setValue(p + QStringLiteral("EdgeAngleMethod"), angles.method[static_cast<std::size_t>(side)]);
        rs.setValue(p + QStringLiteral("EdgeAngle"), angles.angle[static_cast<std::size_t>(side)]);
    }
}

namespace
{

// Each label paired with the column stem it fills: <prefix><stem>ToolID and <prefix><stem>Tool.
const std::pair<const char *, const char *> ToolLabels[] = {
    {"_QVX_ROUGH_TOOL=", "Rough"}, {"_QVX_FINISH_TOOL=", "Finish"}, {"_QVX_SHELF_TOOL=", "Shelf"}};

} // namespace

void keepUngivenValues(const clsVCATrace &packet, const db::Recordset &rs, importing::KeptColumns &kept)
{
    using importing::givesNoValue;
    importing::keepUngivenIdentity(packet, rs, kept);
    importing::keepUngivenSettings(packet, rs, kept);
    // Each check adds columns to `kept` only when the packet leaves them unset. Row-wide columns
    // come first, then each eye's columns.
    if (importing::givesNoText(packet, "JOB=", true))
        kept.keep(rs, {QStringLiteral("JOB")}, "the job number");
    if (importing::givesNoMeasure(packet, "DBL=", 0))
        kept.keep(rs, {QStringLiteral("DBL")}, "the DBL");
    const QString angleValue = packet.VCALabelGetAll(QStringLiteral("_QVX_BEVA="));
    const EdgeAngles angles = edgeAngles(angleValue);
    for (int side = 0; side <= 1; ++side) {
        const QString p = sidePrefix(side);
        if (givesNoValue(packet, "BSIZ=", side))
            kept.keep(rs, {p + QStringLiteral("BSIZ")}, "the box size");
        // The vendor material decides when it is a number above 0.
        if (numtext::leadingNumber(packet.VCALabelValue(QStringLiteral("_QVX_MATERIAL="), side)) <= 0 &&
            givesNoValue(packet, "LMATTYPE=", side))
            kept.keep(rs, {p + QStringLiteral("LMatType"), p + QStringLiteral("LensMaterial")}, "the lens material");
        // An empty value keeps both eyes' angles. Otherwise only an eye whose group is "?" is
        // kept.
        if (angleValue.isEmpty() || angles.unknown[static_cast<std::size_t>(side)])
            kept.keep(rs, {p + QStringLiteral("EdgeAngleMethod"), p + QStringLiteral("EdgeAngle")}, "the edge angle");
        // An eye without a shelf sends shelf tool 0: its stored tool stays, as its shelf settings do.
        const bool noShelf = !mod_Quarn_DB::EyeHasShelf(packet.Rx_ShelfDataString(side));
        for (const auto &[toolLabel, kind] : ToolLabels) {
            const bool shelfTool = QLatin1String(kind) == QLatin1String("Shelf");
            if (givesNoValue(packet, toolLabel, side) ||
                (shelfTool && noShelf &&
                 numtext::leadingNumber(packet.VCALabelValue(QLatin1String(toolLabel), side)) == 0))
                kept.keep(rs,
                          {p + QLatin1String(kind) + QStringLiteral("ToolID"),
                           p + QLatin1String(kind) + QStringLiteral("Tool")},
                          "the tools");
        }
    }
}

void clearUngivableValues(db::Recordset &rs)
{
    // A packet without a record gives no value anywhere.
    importing::KeptColumns ungivable;
    // Any column later added to keepUngivenValues is cleared here too, as long as its condition
    // holds for a packet with no labels.
    keepUngivenValues(clsVCATrace(), rs, ungivable);
    ungivable.clear(rs);
}

namespace
{

// Each tool ID as the export sends it and reads it back: a roughing or
// finishing ID stored as 0 goes as "?", which gives no tool, so the column
// stays as it was; a negative shelf tool goes as 0; an eye without a shelf,
// as the row holds it, is sent shelf tool 0 and takes none.
void writeTools(const clsVCATrace &packet, db::Recordset &rs, int side)
{
    const QString p = sidePrefix(side);
    // Read from the row, so writeShelf must have run first; writeShelfLensAndTools keeps that
    // order.
    const bool shelf = mod_Quarn_DB::EyeHasShelf(rs.text(p + QStringLiteral("ShelfData")));
    for (const auto &[label, kind] : ToolLabels) {
        const bool shelfTool = QLatin1String(kind) == QLatin1String("Shelf");
        if (shelfTool && !shelf)
            continue;
        const QString column = p + QLatin1String(kind) + QStringLiteral("ToolID");
        // The prior ID, so a roughing or finishing 0 can be put back.
        const QVariant held = rs.value(column);
        // A write that fails or leaves NULL skips the 0 and negative rules below.
        if (!rs.setValue(column, packet.VCALabelValue(QLatin1String(label), side)) || rs.value(column).isNull())
            continue;
        const qlonglong id = rs.value(column).toLongLong();
        // Example: a finishing label of "0" restores the held ID; a shelf label of "-3" stores 0.
        if (!shelfTool && id == 0)
            rs.setValue(column, held);
        else if (shelfTool && id < 0)
            rs.setValue(column, 0);
    }
    // The display names are refreshed for all three tools. This includes a shelf tool skipped
    // above, whose stored ID still names it.
    for (const auto &[label, kind] : ToolLabels) {
        const QString idText = rs.text(p + QLatin1String(kind) + QStringLiteral("ToolID"));
        if (idText.isEmpty())
            continue;
        const long long id = numtext::roundToInteger(numtext::leadingNumber(idText));
        // GetToolDisplayName takes a qint16, so an ID outside −32768..32767 leaves the Tool name
        // as it was rather than wrapping.
        if (id < std::numeric_limits<qint16>::min() || id > std::numeric_limits<qint16>::max())
            continue;
        rs.setValue(p + QLatin1String(kind) + QStringLiteral("Tool"),
                    mod_Quarn_ToolInfo::GetToolDisplayName(static_cast<qint16>(id)));
    }
}

} // namespace

void writeShelfLensAndTools(const clsVCATrace &packet, db::Recordset &rs)
{
    // Every eye takes the packet's shelf settings, whether or not it has a shelf.
    importing::writeShelf(packet, rs, 0);
    importing::writeShelf(packet, rs, 1);
    importing::writeFrameCurve(packet, rs);
    importing::writePolishAndSafetyBevels(packet, rs);
    // Set on every import, whatever the packet holds.
    rs.setValue(QStringLiteral("MakeDrillSame"), true);

    const auto label = [&](const char *name, int side) {
        return packet.VCALabelValue(QLatin1String(name), side);
    };
    for (int side = 0; side <= 1; ++side) {
        const QString vendor = label("_QVX_MATERIAL=", side);
        // The other labels are not read when the vendor material decides.
        const bool byVendor = numtext::leadingNumber(vendor) > 0;
        const LensMaterial material =
            byVendor ? lensMaterial(vendor, QString(), QString(), QString())
                     : lensMaterial(vendor, label("LMATTYPE=", side), label("CPID=", side), label("_XTHICK=", side));
        const QString p = sidePrefix(side);
        // A missing code or name leaves that column as the row holds it.
        if (material.code)
            rs.setValue(p + QStringLiteral("LMatType"), *material.code);
        if (material.name)
            rs.setValue(p + QStringLiteral("LensMaterial"), *material.name);
    }
    // Tools go last; writeTools depends on the ShelfData written by writeShelf above.
    writeTools(packet, rs, 0);
    writeTools(packet, rs, 1);
}

} // namespace edgerimport
