#include "import/edger/edger_import.h"

#include "base/cp1252.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "db/frame_rows.h"
#include "db/record_helpers.h"
#include "trace/packet_text.h"
#include "trace/packet_types.h"
#include "trace/packet_writer.h"
#include "trace/unhandled_records.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace edgerimport
{

using importing::FileResult;
using importing::FrameKey;
using importing::KeyMatch;
using importing::Outcome;

namespace
{

struct Keys {
    QString job, upcRead, upc, manufacturerRead, manufacturer, styleRead, style, eyeSize;
};

bool usable(const QString &value) { return !value.isEmpty() && value != QLatin1String("?"); }

QString cleaned(const QString &text)
{
    return mod_Quarn_RemoveIllegalCharacters::RemoveIllegalCharacters(text, QStringLiteral("-"));
}

// The first rule that applies: manufacturer, style and eye size; the job; the
// UPC. A packet without a usable key is looked up by nothing.
QList<KeyMatch> lookupKeys(const Keys &k)
{
    const bool manufacturer = k.manufacturerRead != QLatin1String("?") && !k.manufacturer.isEmpty();
    const bool style = k.styleRead != QLatin1String("?") && !k.style.isEmpty();
    if (manufacturer && style && usable(k.eyeSize))
        return {{FrameKey::Manufacturer, k.manufacturer},
                {FrameKey::StyleName, k.style},
                {FrameKey::EyeSize, k.eyeSize}};
    if (usable(k.job))
        return {{FrameKey::Job, k.job}};
    if (usable(k.upc))
        return {{FrameKey::Upc, k.upc, false, k.upcRead}};
    return {};
}

// Manufacturer, style, eye size and bridge of the current row, joined by blanks.
QString rowIdentity(const db::Recordset &rs)
{
    return QStringList{rs.text(QStringLiteral("Manufacturer")), rs.text(QStringLiteral("Style Name")),
                       rs.text(QStringLiteral("EyeSize")), rs.text(QStringLiteral("Bridge"))}
        .join(QLatin1Char(' '));
}

void setStatus(const ImportContext &context, const QString &text)
{
    if (context.setStatus)
        context.setStatus(text);
}

void processEvents(const ImportContext &context)
{
    if (context.processEvents)
        context.processEvents();
}

// Trace and shelf lists stay as received in format 5, else become millimetres.
int listMode(const QString &formatLine)
{
    return packettext::isFormat5(formatLine) ? 3 : 1;
}

// A list as the row stores it: format 5 values as a packet carries them
// (a plain decimal as received), so that what is stored goes out and comes
// back unchanged.
QString converted(const QString &list, int mode)
{
    if (mode == 3)
        return mod_Quarn_NewOMAcode::DecimalList(list);
    return mod_Quarn_NewOMAcode::ConvertValueList(list, mode, mod_Quarn_NewOMAcode::ListForward);
}

// An eye's list and its angles; angles not one for every value are none
// (evenly spaced points), as the writer sends them.
void setList(db::Recordset &rs, const QString &valueColumn, const QString &angleColumn, const QString &values,
             const QString &angles)
{
    rs.setValue(valueColumn, values);
    rs.setValue(angleColumn, mod_Quarn_NewOMAcode::OwnAngles(values, angles));
}

// The edge-type code and the frame-type name of the packet's "ETYP=" and "FTYP=".
struct EdgeTypes {
    QString code, frameName;
};

EdgeTypes packetTypes(const clsVCATrace &p)
{
    EdgeTypes types;
    QString edgeName;
    mod_Quarn_DB::OMATypesToEType(types.code, p.VCALabelValue(QStringLiteral("ETYP="), 0),
                                  p.VCALabelValue(QStringLiteral("FTYP="), 0), edgeName, types.frameName);
    return types;
}

// An eye's edge-finish segments: the lines a packet sends as segment
// records; none when they make no segments.
QString segmentText(const clsVCATrace &p, int side)
{
    const QString lines =
        mod_Quarn_DB::SegmentLines(p.GetBevelDataString(side), side).join(QLatin1String("\r\n"));
    return mod_Quarn_DB::EyeHasSegments(lines) ? lines : QString();
}

void writeFrameFields(const clsVCATrace &p, db::Recordset &rs, const Keys &k)
{
    using mod_Quarn_DataGridPrinter::SetFieldText;
    SetFieldText(rs, QStringLiteral("JOB"), k.job);
    rs.setValue(QStringLiteral("UPC"), k.upc);
    SetFieldText(rs, QStringLiteral("Manufacturer"), k.manufacturerRead);
    SetFieldText(rs, QStringLiteral("Style Name"), k.styleRead);
    SetFieldText(rs, QStringLiteral("EyeSize"), k.eyeSize);
    SetFieldText(rs, QStringLiteral("Bridge"), p.VCALabelValue(QStringLiteral("BRGSIZ="), 0));
    const QString remarks = p.VCALabelValue(QStringLiteral("REM="), 0);
    if (usable(remarks))
        rs.setValue(QStringLiteral("Remarks"), mod_Quarn_DB::PacketRemarkText(remarks));
    rs.setValue(QStringLiteral("DBL"), importing::dblMeasure(p));

    for (int side = 0; side <= 1; ++side) {
        const QString pre = importing::sidePrefix(side);
        rs.setValue(pre + QStringLiteral("BSIZ"), p.VCALabelValue(QStringLiteral("BSIZ="), side));
        rs.setValue(pre + QStringLiteral("A"), p.A(side));
        rs.setValue(pre + QStringLiteral("B"), p.B(side));
        rs.setValue(pre + QStringLiteral("ED"), p.ED(side));
        rs.setValue(pre + QStringLiteral("EDA"), p.EDA(side));
        rs.setValue(pre + QStringLiteral("Circum"), p.c(side));
    }

    const EdgeTypes types = packetTypes(p);
    rs.setValue(QStringLiteral("R-EType"), types.code);
    rs.setValue(QStringLiteral("L-EType"), types.code);
    rs.setValue(QStringLiteral("Type"), types.frameName);

    for (int side = 0; side <= 1; ++side) {
        const QString pre = importing::sidePrefix(side);
        const QString format = p.TFormat(side);
        const int mode = listMode(format);
        rs.setValue(pre + QStringLiteral("TRCFMT"), format);
        setList(rs, pre + QStringLiteral("TraceData"), pre + QStringLiteral("TraceUnevenAngles"),
                converted(p.Rx_RadianString(side), mode), converted(p.Rx_AngleString(side), mode));
    }
    for (int side = 0; side <= 1; ++side) {
        const QString pre = importing::sidePrefix(side);
        rs.setValue(pre + QStringLiteral("ZData"), converted(p.Rx_ZDataString(side), 1));
        rs.setValue(pre + QStringLiteral("ZUnevenAngles"), converted(p.Rx_ZAngleString(side), 1));
    }
    for (int side = 0; side <= 1; ++side) {
        const QString pre = importing::sidePrefix(side);
        const QString format = p.SFormat(side);
        const int mode = listMode(format);
        rs.setValue(pre + QStringLiteral("SHLFFMT"), QString());
        rs.setValue(pre + QStringLiteral("SHLFFMT"), format);
        setList(rs, pre + QStringLiteral("ShelfData"), pre + QStringLiteral("ShelfUnevenAngles"),
                converted(p.Rx_ShelfDataString(side), mode), converted(p.Rx_ShelfAngleString(side), mode));
    }
    for (int side = 0; side <= 1; ++side)
        rs.setValue(importing::sidePrefix(side) + QStringLiteral("BevelDetail"), segmentText(p, side));
}

// Edge-finish segments make a custom edge. An eye that kept the stored
// Custom without segments takes the frame type's code, as a save in the
// record window does (Custom, the type of segments, shows none), else the
// type the packet gives; the frame then names its right eye's type.
void writeCustomEdges(const clsVCATrace &p, db::Recordset &rs)
{
    const QString custom = QStringLiteral("5");
    const auto codeColumn = [](int side) { return importing::sidePrefix(side) + QStringLiteral("EType"); };
    std::array<bool, 2> segments{};
    for (int side = 0; side <= 1; ++side) {
        segments[side] = mod_Quarn_DB::EyeHasSegments(
            rs.text(importing::sidePrefix(side) + QStringLiteral("BevelDetail")));
        if (segments[side]) {
            rs.setValue(codeColumn(side), custom);
            rs.setValue(QStringLiteral("Type"), QStringLiteral("Custom"));
        }
    }
    bool settled = false;
    for (int side = 0; side <= 1; ++side) {
        if (segments[side] || rs.text(codeColumn(side)) != custom)
            continue;
        // The record window's frame-type list shows the right eye's code.
        const std::optional<double> right = numtext::parseNumber(rs.text(codeColumn(0)));
        std::optional<qint32> frameType;
        if (right && *right >= 1 && *right < 5 && *right == std::floor(*right))
            frameType = static_cast<qint32>(*right);
        const QString code = mod_Quarn_DB::EdgeCodeWithoutSegments(side, frameType, rs.text(codeColumn(side)),
                                                                   rs.text(codeColumn(0)));
        rs.setValue(codeColumn(side), code == custom ? packetTypes(p).code : code);
        settled = true;
    }
    if (!settled || segments[0] || segments[1])
        return;
    QString etyp, ftyp, code, edgeName, frameName;
    mod_Quarn_DB::ETypeToOMATypes(rs.text(codeColumn(0)), etyp, ftyp);
    mod_Quarn_DB::OMATypesToEType(code, etyp, ftyp, edgeName, frameName);
    rs.setValue(QStringLiteral("Type"), frameName);
}

// A file that stored nothing: counted as skipped and named with its reason.
FileResult skipped(ImportContext &context, const QString &file, FileResult result)
{
    ++*context.SkippedCount;
    if (context.SkippedFiles)
        context.SkippedFiles->append(importing::skippedLine(file, result.reason));
    return result;
}

FileResult refused(ImportContext &context, const QString &file, const QString &reason, bool brokenPacket = false)
{
    return skipped(context, file, FileResult{Outcome::Refused, 0, reason, {}, brokenPacket});
}

FileResult writeFailed(ImportContext &context, const QString &file, const QString &databaseMessage,
                       int engineCode)
{
    return skipped(context, file, importing::writeFailure(databaseMessage, engineCode));
}

} // namespace

FileResult ImportThisQuarnJobFile(const app::NativePath &File, const QString &JobFileName,
                                  ImportContext &context)
{
    Q_UNUSED(JobFileName);
    importing::PacketFile file = importing::readPacketFile(File, context.readFile);
    const QString FileName = File.shown();
    if (!file.refusal.isEmpty())
        return refused(context, FileName, file.refusal);
    QByteArray &text = file.bytes;
    packettext::normalizeImportLineEnds(text);

    clsVCATrace packet;
    packet.ProcessTrace(text);
    if (const QString refusal = importing::packetRefusal(packet); !refusal.isEmpty())
        return refused(context, FileName, refusal, importing::brokenPacket(packet));

    Keys k;
    k.job = packet.VCALabelGetAll(QStringLiteral("JOB="));
    k.upcRead = packet.VCALabelGetAll(QStringLiteral("FUPC="));
    k.upc = mod_Quarn_DB::PacketUpcText(k.upcRead);
    k.manufacturerRead = packet.VCALabelValue(QStringLiteral("FMFR="), 0);
    k.manufacturer = cleaned(k.manufacturerRead);
    k.styleRead = packet.VCALabelValue(QStringLiteral("FRAM="), 0);
    k.style = cleaned(k.styleRead);
    k.eyeSize = packet.VCALabelValue(QStringLiteral("EYESIZ="), 0);

    if (context.CommandLineJobMode) {
        context.OverwriteTraceCheck = true;
        processEvents(context);
    }

    db::Transaction transaction;
    db::Recordset rs;
    // A job run always works on a fresh row: a stored frame of the same
    // manufacturer, style and eye size is no copy of the job.
    const QList<KeyMatch> keys = context.CommandLineJobMode ? QList<KeyMatch>{} : lookupKeys(k);
    if (!transaction.isActive())
        return writeFailed(context, FileName, transaction.lastError(), transaction.lastErrorCode());
    if (!importing::openFrameMatches(rs, keys))
        return writeFailed(context, FileName, rs.lastError(), rs.lastErrorCode());

    Outcome outcome = Outcome::Added;
    if (rs.isEmpty()) {
        rs.addNew();
        setStatus(context, modTranslate::Translate(QStringLiteral("Importing")) + QLatin1Char('(') +
                               QString::number(*context.ImportedCount + 1) + QStringLiteral("): ") +
                               rowIdentity(rs));
    } else if (context.OverwriteTraceCheck) {
        outcome = Outcome::Updated;
        setStatus(context, modTranslate::Translate(QStringLiteral("Updating")) + QStringLiteral(" (") +
                               QString::number(*context.UpdatedCount + 1) + QStringLiteral("): ") +
                               rowIdentity(rs));
    } else {
        const FileResult duplicate = skipped(
            context, FileName,
            FileResult{Outcome::Skipped, 0, modTranslate::Translate(QStringLiteral("Duplicate")), {}});
        setStatus(context, modTranslate::Translate(QStringLiteral("Skipping Duplicate")) + QStringLiteral(" (") +
                               QString::number(*context.SkippedCount) + QStringLiteral("): ") + rowIdentity(rs));
        return duplicate;
    }

    // Over a stored row of its own job, a value the packet does not give
    // leaves its column as stored; another job's packet gives what a new row
    // would take.
    importing::KeptColumns kept;
    if (outcome == Outcome::Updated) {
        if (importing::isOwnJob(packet, rs))
            keepUngivenValues(packet, rs, kept);
        else
            clearUngivableValues(rs);
    }
    writeFrameFields(packet, rs, k);
    if (!context.CommandLineJobMode) {
        writeBevelSettings(packet, rs);
        writeShelfLensAndTools(packet, rs);
    }
    kept.restore(rs);
    writeCustomEdges(packet, rs);
    // The job's row is its own until the job ends.
    if (context.CommandLineJobMode)
        rs.setValue(QStringLiteral("Data2"), mod_Quarn_DB::JobRowMark());
    {
        // The kept lines depend on the mode of this import.
        const bool jobMode = std::exchange(app::CommandLineJobMode, context.CommandLineJobMode);
        rs.setValue(QStringLiteral("Data1"),
                    cp1252::decode(mod_Quarn_DB::GetUnhandledOMARecords(packet.EntirePacket)));
        app::CommandLineJobMode = jobMode;
    }

    FileResult result = importing::storeRow(transaction, rs, packet, outcome);
    if (result.outcome == Outcome::Failed)
        return skipped(context, FileName, result);
    ++*(outcome == Outcome::Added ? context.ImportedCount : context.UpdatedCount);
    // A job reads only its DBL of the single values; the others travel with it.
    result.notes = importing::repairNotes(packet) +
                   (context.CommandLineJobMode
                        ? importing::unreadValueNotes(packet, {"DBL="})
                        : importing::unreadValueNotes(
                              packet, {"DBL=", "BEVC=", "BEVM=", "_SHLFC=", "_SHLFM=", "FCRV=", "_QVX_BEVA="}));
    if (context.NotedFiles)
        for (const QString &note : result.notes)
            context.NotedFiles->append(importing::skippedLine(FileName, note));
    app::CurrentRecordId = QString::number(result.id);
    if (!context.CommandLineJobMode)
        processEvents(context);
    return result;
}

} // namespace edgerimport
