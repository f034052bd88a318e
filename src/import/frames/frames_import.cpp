/*
 * Turns one FRAMES style file into a stored frame row. SaveThisFrameTP reads the file, makes every
 * line end LF, parses it as a trace packet and, inside one transaction, looks up a stored row by
 * job number: with no match it adds a row, otherwise it updates the matched one. The anonymous
 * helpers write the identity, measurement, outline and finishing columns. For a matched row with
 * overwrite cleared, KeptValues snapshots the stored columns before the writes and restores them
 * afterwards, so the order is snapshot, writes, restore, store. Each refusal or failure goes
 * through skip; each success raises the counters of the shared FramesImportContext and adds its
 * notes.
 */
#include "import/frames/frames_import.h"

#include "base/app_globals.h"
#include "base/cp1252.h"
#include "base/translate.h"
#include "db/record_helpers.h"
#include "db/recordset.h"
#include "drill/drill_store.h"
#include "import/import_helpers.h"
#include "trace/packet_types.h"
#include "trace/packet_writer.h"
#include "trace/unhandled_records.h"
#include "trace/value_lists.h"
#include "trace/vca_trace.h"

#include <optional>

namespace framesimport {

namespace {

using importing::sidePrefix;
using mod_Quarn_DataGridPrinter::SetFieldText;

QString rightPart(const clsVCATrace &packet, const char *label)
{
    // The packet's value after `label`, read through VCALabelValue with 0 as the index argument.
    return packet.VCALabelValue(QLatin1String(label), 0);
}

// DBL and the measures of both eyes; the drilling CD's Bridge follows DBL.
void writeMeasurements(const clsVCATrace &packet, db::Recordset &rs, bool withBridge)
{
    rs.setValue(QStringLiteral("DBL"), importing::dblMeasure(packet));
    // In the overwrite path this runs after writeIdentity has set Bridge, so for the drilling CD
    // this setValue of BRGSIZ= is the value that stays in the row.
    if (withBridge)
        rs.setValue(QStringLiteral("Bridge"), rightPart(packet, "BRGSIZ="));
    // Side 0 is the right eye and side 1 the left, as the R-/L- column names in writeOutlines
    // show; sidePrefix builds the column prefix for each side.
    for (int side = 0; side <= 1; ++side) {
        const QString eye = sidePrefix(side);
        rs.setValue(eye + QStringLiteral("A"), packet.A(side));
        rs.setValue(eye + QStringLiteral("B"), packet.B(side));
        rs.setValue(eye + QStringLiteral("ED"), packet.ED(side));
        rs.setValue(eye + QStringLiteral("EDA"), packet.EDA(side));
        rs.setValue(eye + QStringLiteral("Circum"), packet.c(side));
    }
}

// The twelve outline lists in millimetres and degrees.
void writeOutlines(const clsVCATrace &packet, db::Recordset &rs)
{
    using List = QString (clsVCATrace::*)(int) const;
    // One column of the table below: its name, the clsVCATrace list getter as a member pointer,
    // and the side passed to it. A single loop can then write all twelve columns.
    struct Column {
        const char *name;
        List list;
        int side;
    };
    static const Column columns[] = {
        {"R-TraceData", &clsVCATrace::Rx_RadianString, 0},
        {"R-TraceUnevenAngles", &clsVCATrace::Rx_AngleString, 0},
        {"L-TraceData", &clsVCATrace::Rx_RadianString, 1},
        {"L-TraceUnevenAngles", &clsVCATrace::Rx_AngleString, 1},
        {"R-ZData", &clsVCATrace::Rx_ZDataString, 0},
        {"R-ZUnevenAngles", &clsVCATrace::Rx_ZAngleString, 0},
        {"L-ZData", &clsVCATrace::Rx_ZDataString, 1},
        {"L-ZUnevenAngles", &clsVCATrace::Rx_ZAngleString, 1},
        {"R-ShelfData", &clsVCATrace::Rx_ShelfDataString, 0},
        {"R-ShelfUnevenAngles", &clsVCATrace::Rx_ShelfAngleString, 0},
        {"L-ShelfData", &clsVCATrace::Rx_ShelfDataString, 1},
        {"L-ShelfUnevenAngles", &clsVCATrace::Rx_ShelfAngleString, 1},
    };
    // Each getter is called for its side, and the list is run through ConvertValueList with the
    // same arguments for every column before it is stored.
    for (const Column &column : columns)
        rs.setValue(QLatin1String(column.name),
                    mod_Quarn_NewOMAcode::ConvertValueList((packet.*column.list)(column.side), 1,
                                                           mod_Quarn_NewOMAcode::ListForward));
}

void writeIdentity(const clsVCATrace &packet, db::Recordset &rs, const QString &job, const QString &upc)
{
    SetFieldText(rs, QStringLiteral("JOB"), job);
    rs.setValue(QStringLiteral("UPC"), mod_Quarn_DB::PacketUpcText(upc));
    SetFieldText(rs, QStringLiteral("Manufacturer"), rightPart(packet, "FMFR="));
    SetFieldText(rs, QStringLiteral("Style Name"), rightPart(packet, "FRAM="));
    SetFieldText(rs, QStringLiteral("EyeSize"), rightPart(packet, "EYESIZ="));
    SetFieldText(rs, QStringLiteral("Bridge"), rightPart(packet, "BRGSIZ="));
    // A remark is stored as the packets this program writes carry it; "?"
    // (none) as it came.
    const QString remark = rightPart(packet, "REM=");
    // Only the unknown marker "?" skips PacketRemarkText, so an absent remark is stored exactly as
    // the packet gave it.
    rs.setValue(QStringLiteral("Remarks"),
                remark == QLatin1String("?") ? remark : mod_Quarn_DB::PacketRemarkText(remark));

    QString code, edgeName, frameName;
    // The edge and frame types are mapped together into one code. That single code is written to
    // both eyes, and the frame name goes to Type.
    mod_Quarn_DB::OMATypesToEType(code, rightPart(packet, "ETYP="), rightPart(packet, "FTYP="), edgeName, frameName);
    SetFieldText(rs, QStringLiteral("R-EType"), code);
    SetFieldText(rs, QStringLiteral("L-EType"), code);
    SetFieldText(rs, QStringLiteral("Type"), frameName);
}

// Shelf, edge angle, frame curve, polish and safety bevels. The tracing CD
// keeps the English shelf name and the packet's own shelf number.
void writeFinishing(const clsVCATrace &packet, db::Recordset &rs, Variant variant)
{
    // Both eyes are written with the same shelf-code choice, one writeShelf call per side.
    const importing::ShelfCode code =
        variant == Variant::Drilling ? importing::ShelfCode::Table : importing::ShelfCode::PacketNumber;
    importing::writeShelf(packet, rs, 0, code);
    importing::writeShelf(packet, rs, 1, code);
    rs.setValue(QStringLiteral("R-EANG"), importing::labelMeasure(packet, QStringLiteral("EANG="), 0));
    rs.setValue(QStringLiteral("L-EANG"), importing::labelMeasure(packet, QStringLiteral("EANG="), 1));
    importing::writeFrameCurve(packet, rs);
    importing::writePolishAndSafetyBevels(packet, rs);
}

// The tracing prefixes are kept in English, and both have ten characters before the number:
// "Importing(" and "Updating (". The drilling prefixes translate the word and always add a space.
// Example: tracing, added, count 3 gives "Importing(3): ".
QString progressPrefix(Variant variant, bool added, qint32 count)
{
    const QString number = QString::number(count);
    if (variant == Variant::Tracing)
        return (added ? QStringLiteral("Importing(") : QStringLiteral("Updating (")) + number + QStringLiteral("): ");
    const QString word = modTranslate::Translate(added ? QStringLiteral("Importing") : QStringLiteral("Updating"));
    return word + QStringLiteral(" (") + number + QStringLiteral("): ");
}

// The stored values a matched row keeps when "Overwrite existing trace data"
// is cleared and the packet does not carry them (or marks them unknown).
class KeptValues
{
public:
    // Takes the stored values that `packet` does not carry, before the writes.
    KeptValues(const clsVCATrace &packet, const db::Recordset &rs);
    // Puts them back after the writes.
    void restore(db::Recordset &rs) const { m_kept.restore(rs); }
    // The eyes whose drill rows the packet replaces.
    importing::DrillEyes drillEyes() const { return m_drillEyes; }
    // What the row kept, translated, as one sentence.
    QString note(qint32 frameId) const;

private:
    // Stored values of the row, taken before the writes and put back by restore.
    importing::KeptColumns m_kept;
    // Starts as both eyes; the constructor then sets each eye by whether the packet carries drill
    // records for it.
    importing::DrillEyes m_drillEyes = importing::BothEyes;
};

// Must be built while the recordset still holds the stored row, before any write. Every column the
// packet leaves unset is captured here: identity and settings, each eye's edge angle when the
// packet gives no measure, Data1 when the packet has no unhandled records, and each eye's bevel
// detail when the packet's string for it is empty.
KeptValues::KeptValues(const clsVCATrace &packet, const db::Recordset &rs)
{
    importing::keepUngivenIdentity(packet, rs, m_kept);
    importing::keepUngivenSettings(packet, rs, m_kept);
    for (int side = 0; side <= 1; ++side) {
        const QString eye = sidePrefix(side);
        if (importing::givesNoMeasure(packet, "EANG=", side))
            m_kept.keep(rs, {eye + QStringLiteral("EANG")}, "the edge angle");
    }
    if (mod_Quarn_DB::GetUnhandledOMARecords(packet.EntirePacket).isEmpty())
        m_kept.keep(rs, {QStringLiteral("Data1")}, "the packet lines kept for the edger");
    if (packet.GetBevelDataString(0).isEmpty())
        m_kept.keep(rs, {QStringLiteral("R-BevelDetail")}, "the right eye's edge-finish segments");
    if (packet.GetBevelDataString(1).isEmpty())
        m_kept.keep(rs, {QStringLiteral("L-BevelDetail")}, "the left eye's edge-finish segments");
    // An eye is true only when the packet carries drill records for it. storeRow gets this array,
    // and note() lists an eye's stored holes only when its entry is false.
    for (int side = 0; side <= 1; ++side)
        m_drillEyes[static_cast<std::size_t>(side)] = importing::carriesDrillRecords(packet, side);
}

QString KeptValues::note(qint32 frameId) const
{
    using modTranslate::Translate;
    // Outlines always head the list, because a KeptValues exists only when a matched row keeps its
    // outlines. With nothing else kept the English sentence reads "Kept as stored: the trace, Z
    // and shelf outlines with their measures."
    QStringList what{Translate(QStringLiteral("the trace, Z and shelf outlines with their measures"))};
    for (int side = 0; side <= 1; ++side) {
        std::vector<VCADrillDataRow> rows;
        // An eye's holes are named only when the packet brings none for that eye, the stored rows
        // of frameId can be read, and there is at least one row. A failed read leaves the eye out
        // of the note.
        if (!m_drillEyes[static_cast<std::size_t>(side)] &&
            mod_ConvertDrillPoints::ReadDrillRows(frameId, side == 0 ? QStringLiteral("R") : QStringLiteral("L"),
                                                  rows) &&
            !rows.empty())
            what << Translate(side == 0 ? QStringLiteral("the right eye's drill holes")
                                        : QStringLiteral("the left eye's drill holes"));
    }
    // Then the names of every column the constructor held, after the outlines and drill holes.
    what << m_kept.heldNames();
    return Translate(QStringLiteral("Kept as stored:")) + QLatin1Char(' ') + what.join(QStringLiteral(", ")) +
           QLatin1Char('.');
}

// Counts the file as skipped and records it in the "name: reason" form built by skippedLine; the
// file stores nothing.
void skip(FramesImportContext &context, const QString &path, const QString &reason)
{
    ++context.TotalSkipped;
    context.SkippedFiles << importing::skippedLine(path, reason);
}

void showProgress(const FramesImportContext &context, const QString &line)
{
    if (context.progress)
        context.progress(line);
}

} // namespace

// The steps must keep their order. A read or parse refusal returns before the transaction opens.
// Counters rise only after storeRow succeeds, and the progress line shows the next number before
// the write.
void SaveThisFrameTP(const QString &path, const QString &rowText, Variant variant, FramesImportContext &context)
{
    Q_UNUSED(rowText); // the list row does not choose the job number
    // context.readFile, when set, replaces the import's own file reader. A non-empty refusal means
    // there are no usable bytes.
    importing::PacketFile file = importing::readPacketFile(path, context.readFile);
    if (!file.refusal.isEmpty()) {
        skip(context, path, file.refusal);
        return;
    }
    QByteArray &bytes = file.bytes;
    // CR LF must become LF before lone CRs are replaced; in the other order each CR LF would
    // become two line ends.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');

    clsVCATrace packet;
    packet.ProcessTrace(bytes);
    if (const QString refusal = importing::packetRefusal(packet); !refusal.isEmpty()) {
        skip(context, path, refusal);
        return;
    }
    // The UPC falls back to the job number when FUPC= is missing or empty.
    const QString job = packet.VCALabelGetAll(QStringLiteral("JOB="));
    QString upc = packet.VCALabelGetAll(QStringLiteral("FUPC="));
    if (upc.isEmpty())
        upc = job;

    // An empty or unknown job number never matches a stored frame.
    QList<importing::KeyMatch> keys;
    if (!job.isEmpty() && job != QLatin1String("?"))
        keys.append({importing::FrameKey::Job, job, true});

    // The transaction must be active before the lookup runs. Its error is turned into the skip
    // reason the same way as a recordset error.
    db::Transaction transaction;
    db::Recordset rs;
    if (!transaction.isActive()) {
        skip(context, path,
             importing::writeFailure(transaction.lastError(), transaction.lastErrorCode()).reason);
        return;
    }
    if (!importing::openFrameMatches(rs, keys)) {
        skip(context, path, importing::writeFailure(rs.lastError(), rs.lastErrorCode()).reason);
        return;
    }
    // With no key, as for job "?", the lookup returns no row, so the file always adds a new row.
    const bool added = rs.isEmpty();
    // A matched row whose outlines stay keeps what belongs to them and to the
    // frame when the packet does not carry it.
    std::optional<KeptValues> kept;
    // Emplaced before any write, so it copies the row's values as they were stored.
    if (!added && !context.OverwriteTraceCheck)
        kept.emplace(packet, rs);
    if (added) {
        rs.addNew();
        writeMeasurements(packet, rs, false);
        writeOutlines(packet, rs);
    }
    // Read before writeIdentity, so on an update the progress line shows the row's previous
    // manufacturer, style, eye size and bridge.
    const QString stored = rs.text(QStringLiteral("Manufacturer")) + QLatin1Char(' ') +
                           rs.text(QStringLiteral("Style Name")) + QLatin1Char(' ') + rs.text(QStringLiteral("EyeSize")) +
                           QLatin1Char(' ') + rs.text(QStringLiteral("Bridge"));
    // The number is the count the file will reach if it stores. Example: NewRowCount 4 shows
    // "Importing(5): "; the counter itself rises only after a successful store.
    showProgress(context, progressPrefix(variant, added, added ? context.NewRowCount + 1 : context.TotalUpdated + 1) +
                              stored);

    writeIdentity(packet, rs, job, upc);
    // A matched row keeps its outlines and the measurements that fit them
    // unless the user asked to overwrite them.
    if (added || context.OverwriteTraceCheck) {
        // For a new row this repeats the writes made after addNew, now with Bridge for the
        // drilling CD.
        writeMeasurements(packet, rs, variant == Variant::Drilling);
        writeOutlines(packet, rs);
    }
    importing::writeBevels(packet, rs);
    writeFinishing(packet, rs, variant);
    // These columns are always written from the packet. restore below then puts back the kept
    // Data1 and bevel details the packet lacked, so it has to come after them.
    rs.setValue(QStringLiteral("MakeDrillSame"), true);
    rs.setValue(QStringLiteral("R-BevelDetail"), packet.GetBevelDataString(0));
    rs.setValue(QStringLiteral("L-BevelDetail"), packet.GetBevelDataString(1));
    rs.setValue(QStringLiteral("Data1"), cp1252::decode(mod_Quarn_DB::GetUnhandledOMARecords(packet.EntirePacket)));
    if (kept)
        kept->restore(rs);

    // With kept values, only the eyes whose drill records the packet carries are replaced;
    // otherwise both eyes are.
    const importing::FileResult result =
        importing::storeRow(transaction, rs, packet, added ? importing::Outcome::Added : importing::Outcome::Updated,
                            kept ? kept->drillEyes() : importing::BothEyes);
    if (result.outcome == importing::Outcome::Failed) {
        skip(context, path, result.reason);
        return;
    }
    // Counts both added and updated files, so it always equals NewRowCount plus TotalUpdated.
    ++context.TotalImported;
    // The notes on the packet's broken blocks tell which outlines took their
    // place; kept outlines took none.
    const QStringList valueNotes = importing::unreadValueNotes(
        packet, {"DBL=", "BEVC=", "BEVM=", "_SHLFC=", "_SHLFM=", "EANG=", "FCRV="});
    // A row that kept its values gets the note on what it kept plus notes on unread holes.
    // Otherwise the repair notes are used. Both cases add the notes on unreadable blocks of the
    // listed labels.
    if (kept) {
        context.NotedFiles << importing::skippedLine(path, kept->note(result.id));
        for (const QString &note : importing::unreadHoleNotes(packet) + valueNotes)
            context.NotedFiles << importing::skippedLine(path, note);
    } else
        for (const QString &note : importing::repairNotes(packet) + valueNotes)
            context.NotedFiles << importing::skippedLine(path, note);
    if (added)
        ++context.NewRowCount;
    else
        ++context.TotalUpdated;
    // Done only on success, so a skipped file leaves the previous record ID in place.
    app::CurrentRecordId = QString::number(result.id);
    if (context.pumpEvents)
        context.pumpEvents();
}

} // namespace framesimport
