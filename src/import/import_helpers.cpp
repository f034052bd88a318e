/*
 * Helps import trace packets into the FrameInventory table: it finds existing rows by their key
 * columns, reads and checks packet files, turns broken packet blocks into refusals or repair
 * notes, writes bevel, shelf, curve and polish settings into a recordset, and keeps the columns a
 * packet gives no value for. Key look-ups first open an empty result to learn the column sizes,
 * then match each key in every form it may be stored in. storeRow needs an active transaction and
 * a recordset holding pending changes. It updates the row, stores the drill records and the hole
 * reference under the row's new ID, and commits only when every step succeeded.
 */
#include "import/import_helpers.h"

#include "base/app_globals.h"
#include "base/cp1252.h"
#include "base/file_helpers.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "db/frame_rows.h"
#include "db/record_helpers.h"
#include "drill/drill_records.h"
#include "drill/drill_store.h"
#include "trace/packet_text.h"
#include "trace/unhandled_records.h"
#include "trace/vca_trace.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace importing
{

// Maps a key to its FrameInventory column name; a value outside the switch gives "", which makes a
// column no recordset field has.
QString keyColumn(FrameKey key)
{
    switch (key) {
    case FrameKey::Job:
        return QStringLiteral("JOB");
    case FrameKey::Upc:
        return QStringLiteral("UPC");
    case FrameKey::Manufacturer:
        return QStringLiteral("Manufacturer");
    case FrameKey::StyleName:
        return QStringLiteral("Style Name");
    case FrameKey::EyeSize:
        return QStringLiteral("EyeSize");
    }
    return QString();
}

// The raw value always comes first. With storedForm, the form FieldText gives for this column is
// added only when it equals the value with illegal characters replaced by "-". A FieldText result
// that was shortened differs from that cleaned text and is left out.
QStringList keyForms(const db::FieldInfo &field, const QString &value, bool storedForm)
{
    QStringList forms{value};
    if (!storedForm)
        return forms;
    const QString cleaned =
        mod_Quarn_RemoveIllegalCharacters::RemoveIllegalCharacters(value, QStringLiteral("-"));
    const QString stored = mod_Quarn_DataGridPrinter::FieldText(field, value);
    // A cut key could match an unrelated row that shares its first characters.
    if (!stored.isEmpty() && stored == cleaned && !forms.contains(stored))
        forms << stored;
    return forms;
}

namespace
{

// A recordset that reads a table may fall back to read-only when its query
// fails for another reason: only an updatable one will do here.
bool openForWriting(db::Recordset &rs, const QString &sql, const QVariantList &values = {})
{
    // All three must hold: the query opened, the result is updatable, and no error was recorded.
    return rs.open(sql, values) && rs.isUpdatable() && rs.lastError().isEmpty();
}

} // namespace

// Each key adds "[column] in (?, …)" with one mark per form, joined by " and ". For example, a Job
// key with forms {"A1"} and a UPC key with forms {"x", "x-"} give "[JOB] in (?) and [UPC] in (?,
// ?)" with the values "A1", "x", "x-" in that order. False when any open fails.
bool openFrameMatches(db::Recordset &rs, const QList<KeyMatch> &keys)
{
    const QString none = QStringLiteral("select * from [FrameInventory] where 0 = 1");
    // No keys match nothing, but the caller still gets an updatable, empty result.
    if (keys.isEmpty())
        return openForWriting(rs, none);

    // The column sizes decide the stored forms: read them from an empty result.
    if (!openForWriting(rs, none))
        return false;
    QString where;
    QVariantList values;
    for (const KeyMatch &key : keys) {
        const QString column = keyColumn(key.column);
        // A column the table lacks (index -1) is matched by the raw value only.
        const int index = rs.fieldIndex(column);
        QStringList forms =
            index >= 0 ? keyForms(rs.field(index), key.value, key.storedForm) : QStringList{key.value};
        // A form the key was stored under earlier is matched too, once.
        if (!key.earlierForm.isEmpty() && !forms.contains(key.earlierForm))
            forms << key.earlierForm;
        // Marks and values are appended in the same order, so each "?" binds to its own form.
        QStringList marks;
        for (const QString &form : forms) {
            marks << QStringLiteral("?");
            values << form;
        }
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + QLatin1Char('[') + column +
                 QStringLiteral("] in (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // A running job's temporary row is no stored frame.
    return openForWriting(rs,
                          QStringLiteral("select * from [FrameInventory] where ") + where +
                              QStringLiteral(" and ") + mod_Quarn_DB::NoJobRowMarkCondition() +
                              QStringLiteral(" order by [ID]"),
                          values);
}

namespace
{

// Each list starts with one empty entry, so a size above 1 means the packet added at least one
// hole record for that eye.
struct DrillLists {
    QStringList centre{QString()}, box{QString()}, edge{QString()};
};

// Reads one eye's centre, box and edge hole lists (side 0 right, 1 left) from the packet.
DrillLists drillLists(const clsVCATrace &packet, int side)
{
    DrillLists lists;
    packet.GetDrilleData(lists.centre, lists.box, lists.edge, side);
    return lists;
}

} // namespace

bool carriesDrillRecords(const clsVCATrace &packet, int side)
{
    const DrillLists lists = drillLists(packet, side);
    // Any of the three lists growing past its empty first entry counts.
    return lists.centre.size() > 1 || lists.box.size() > 1 || lists.edge.size() > 1;
}

// Looks at every caseless occurrence in turn, resuming one byte after each one it rejects. An
// occurrence counts only at the very start of the packet or after a byte that is not a word byte.
bool carriesLabel(const clsVCATrace &packet, const char *label)
{
    // Where the look-ups find it: not inside a longer label ("LABJOB=").
    const QByteArrayView text(packet.EntirePacket);
    for (qsizetype at = packettext::indexOfCaseless(text, label); at >= 0;
         at = packettext::indexOfCaseless(text, label, at + 1))
        if (at == 0 || !packettext::isWordByte(text[at - 1]))
            return true;
    return false;
}

// Saves the holes of each eye flagged in `eyes` and stops at the first failed save. Both eyes
// flagged complete the frame's drill data as a whole; one flagged completes only that eye; none
// flagged stores nothing and succeeds.
bool storeDrillRecords(const clsVCATrace &packet, qint32 frameId, DrillEyes eyes)
{
    for (int side = 0; side <= 1; ++side) {
        if (!eyes[static_cast<std::size_t>(side)])
            continue;
        const DrillLists lists = drillLists(packet, side);
        if (!mod_Quarn_Config::SaveImportedDrillHoles(frameId, lists.centre, lists.box, lists.edge, side))
            return false;
    }
    if (eyes[0] && eyes[1])
        return mod_ConvertDrillPoints::CompleteDrillData(frameId);
    if (eyes[0] || eyes[1])
        return mod_ConvertDrillPoints::CompleteDrillData(frameId, eyes[0] ? 0 : 1);
    return true;
}

namespace
{

// A packet that carries an older hole record: Data2 takes, for each eye
// whose holes the packet gave, the print of what the eye now goes out with
// (its hole records, and its outline when its holes came as no records of
// its own), so that the record travels only while that stays as sent. A
// packet without one leaves Data2 (and the kept lines it may keep) as stored.
// A job's row keeps the mark of its `stored` Data2.
bool storeHolesReference(const clsVCATrace &packet, qint32 frameId, DrillEyes eyes, const QString &stored)
{
    // A packet without an older hole record succeeds at once, with Data2 untouched.
    if (!mod_Quarn_DB::HoldsHoleRecord(packet.EntirePacket))
        return true;
    // Each eye's outline is read back from the stored row; a missing row fails the store.
    db::Recordset outlines;
    if (!outlines.open(QStringLiteral("select [R-TraceData], [R-TraceUnevenAngles], [L-TraceData], "
                                      "[L-TraceUnevenAngles] from [FrameInventory] where [ID] = ?"),
                       {frameId}) ||
        outlines.isEmpty())
        return false;
    std::array<mod_Quarn_DB::EyeHoles, 2> sent;
    std::array<bool, 2> ownRecords{};
    for (short eye = 0; eye < 2; ++eye) {
        const auto e = std::size_t(eye);
        QString label = QStringLiteral("DRILLE=");
        bool preferredReference = true;
        const QString side = QLatin1String(eye == 0 ? "R-" : "L-");
        // Per eye: its hole records rebuilt from what is now stored under frameId, its trace data
        // and its uneven angles. ownRecords notes whether the packet itself carried records for
        // that eye.
        sent[e] = {mod_Quarn_NewOMAcode::BuildDrillRecords(label, eye, frameId, 0, preferredReference),
                   outlines.text(side + QStringLiteral("TraceData")),
                   outlines.text(side + QStringLiteral("TraceUnevenAngles"))};
        ownRecords[e] = carriesDrillRecords(packet, eye);
    }
    QString reference = QString::fromLatin1(mod_Quarn_DB::HolesReference(sent, eyes, ownRecords));
    // The job-row mark survives the overwrite, so a job's row stays recognisable after Data2
    // changes.
    if (mod_Quarn_DB::HoldsJobRowMark(stored))
        reference = mod_Quarn_DB::WithJobRowMark(reference);
    // Exactly one updated row counts as success.
    return db::Execute(QStringLiteral("update [FrameInventory] set [Data2] = ? where [ID] = ?"),
                       {reference, frameId}) == 1;
}

} // namespace

// Returns Failed with the database's message, or the outcome passed in with the row's ID once the
// commit is made.
FileResult storeRow(db::Transaction &transaction, db::Recordset &rs, const clsVCATrace &packet,
                    Outcome outcome, DrillEyes eyes)
{
    // Prefers the recordset's own error and code. Otherwise it uses the transaction's, and when
    // the code is 0 it uses the code of the statement that failed in the transaction.
    const auto failed = [&] {
        const bool own = !rs.lastError().isEmpty();
        const int code = own ? rs.lastErrorCode() : transaction.lastErrorCode();
        // A step inside (a drill row read or written) has the engine's code.
        return writeFailure(own ? rs.lastError() : transaction.lastError(),
                            code != 0 ? code : transaction.failedStatementCode());
    };
    // Nothing is written outside an active transaction.
    if (!transaction.isActive() || !rs.update())
        return failed();
    bool ok = false;
    const qlonglong id = rs.value(QStringLiteral("ID")).toLongLong(&ok);
    // The ID must fit the qint32 the drill and Data2 writes take; 0, a negative value or a
    // non-number fails as well.
    if (!ok || id < 1 || id > std::numeric_limits<qint32>::max())
        return failed();
    if (!storeDrillRecords(packet, static_cast<qint32>(id), eyes) ||
        !storeHolesReference(packet, static_cast<qint32>(id), eyes, rs.text(QStringLiteral("Data2"))))
        return failed();
    // A job's row: the job records what the commit leaves before it is made,
    // or the commit is not made. The job knows why, and tells it.
    if (mod_Quarn_DB::HoldsJobRowMark(rs.text(QStringLiteral("Data2"))) &&
        mod_Quarn_DB::JobRowCommitRecorded(static_cast<qint32>(id), false).cause != platform::SettingsSave::Saved)
        return FileResult{Outcome::Failed, 0,
                          modTranslate::Translate(QStringLiteral(
                              "The job's frame was not stored: it could not be recorded in the program settings.")),
                          {}};
    // The commit comes last, so a failed drill, Data2 or job step leaves it unmade.
    if (!transaction.commit())
        return failed();
    return FileResult{outcome, static_cast<qint32>(id), QString(), {}};
}

// Shared by the file check and the packet check, so both report an empty input with the same
// sentence.
QString emptyFileText()
{
    return modTranslate::Translate(QStringLiteral("The file is empty."));
}

QString notAPacketText()
{
    return modTranslate::Translate(QStringLiteral("The file is not a trace packet."));
}

namespace
{

QString byteCount(qint64 bytes)
{
    return numtext::format(static_cast<double>(bytes), QStringLiteral("###,###,###,##0"));
}

// Why a file of `size` bytes that begins with `start` is not read as a
// packet; "" when it may be one.
QString startRefusal(QByteArrayView start, qint64 size)
{
    if (size <= 0)
        return emptyFileText();
    if (!mod_Quarn_DB::StartsWithKnownRecord(start))
        return notAPacketText();
    return packetSizeRefusal(size);
}

} // namespace

QString packetSizeRefusal(qint64 size)
{
    // A file of exactly MaxPacketFileBytes is still accepted.
    if (size <= MaxPacketFileBytes)
        return QString();
    return modTranslate::Translate(QStringLiteral("The file is too large for a trace packet: %1 bytes (a "
                                                  "packet holds at most %2 bytes)."))
        .arg(byteCount(size), byteCount(MaxPacketFileBytes));
}

// Without readWhole, the open file is read in full after its start passes the checks. With
// readWhole, the open only checks the start and size, and readWhole supplies the bytes. Either way
// the bytes are checked again at the end, so a file that changed meanwhile, or one that could not
// be opened (no bytes: "empty"), is refused with no bytes kept.
PacketFile readPacketFile(const app::NativePath &path,
                          const std::function<QByteArray(const QString &)> &readWhole)
{
    PacketFile file;
    QFile device;
    if (mod_Quarn_DB::OpenForReading(device, path)) {
        const QByteArray start = device.read(mod_Quarn_DB::PacketStartBytes);
        if (QString refusal = startRefusal(start, device.size()); !refusal.isEmpty())
            return {QByteArray(), refusal};
        // Never more than a packet may hold, should the file grow meanwhile.
        if (!readWhole)
            file.bytes = start + device.read(MaxPacketFileBytes + 1 - start.size());
    }
    if (readWhole)
        file.bytes = readWhole(path.shown());
    file.refusal = startRefusal(file.bytes, file.bytes.size());
    if (!file.refusal.isEmpty())
        file.bytes.clear();
    return file;
}

namespace
{

using Block = clsVCATrace::Block;
using BlockFault = clsVCATrace::BlockFault;
// This order decides the order of the repair notes and which kind's fault becomes the refusal.
constexpr Block Blocks[] = {Block::Trace, Block::Shelf, Block::Z};

// Sentences on a broken block: the block's own (a refusal) and an eye's
// ("%1" that eye, "%2" the other) when the other eye's mirror image takes
// its place and when the eye goes without.
struct FaultTexts {
    // Untranslated keys; each is translated where it is shown.
    const char *block, *eyeMirrored, *eyeLeftOut;
};

// The row is the block's enum value, so the rows follow Trace, Shelf, Z. Any fault other than Cut
// or NoPoints takes the third column; callers filter None out first.
FaultTexts faultTexts(Block block, BlockFault fault)
{
    static const FaultTexts texts[3][3] = {
        {{"The trace is cut short.",
          "The %1 eye's trace is cut short: the mirror image of the %2 eye's takes its place.",
          "The %1 eye's trace is cut short: it is left out."},
         {"The trace announces no points.",
          "The %1 eye's trace announces no points: the mirror image of the %2 eye's takes its place.",
          "The %1 eye's trace announces no points: it is left out."},
         {"The trace holds a value that cannot be a measure.",
          "The %1 eye's trace holds a value that cannot be a measure: the mirror image of the %2 eye's takes "
          "its place.",
          "The %1 eye's trace holds a value that cannot be a measure: it is left out."}},
        {{"The shelf is cut short.",
          "The %1 eye's shelf is cut short: the mirror image of the %2 eye's takes its place.",
          "The %1 eye's shelf is cut short: it is left out."},
         {"The shelf announces no points.",
          "The %1 eye's shelf announces no points: the mirror image of the %2 eye's takes its place.",
          "The %1 eye's shelf announces no points: it is left out."},
         {"The shelf holds a value that cannot be a measure.",
          "The %1 eye's shelf holds a value that cannot be a measure: the mirror image of the %2 eye's takes "
          "its place.",
          "The %1 eye's shelf holds a value that cannot be a measure: it is left out."}},
        {{"The Z data are cut short.",
          "The %1 eye's Z data are cut short: the mirror image of the %2 eye's take their place.",
          "The %1 eye's Z data are cut short: they are left out."},
         {"The Z data announce no points.",
          "The %1 eye's Z data announce no points: the mirror image of the %2 eye's take their place.",
          "The %1 eye's Z data announce no points: they are left out."},
         {"The Z data hold a value that cannot be a measure.",
          "The %1 eye's Z data hold a value that cannot be a measure: the mirror image of the %2 eye's take "
          "their place.",
          "The %1 eye's Z data hold a value that cannot be a measure: they are left out."}},
    };
    const int kind = fault == BlockFault::Cut ? 0 : fault == BlockFault::NoPoints ? 1 : 2;
    return texts[static_cast<int>(block)][kind];
}

// Side 0 is the right eye; any other side is the left.
QString eyeName(int side)
{
    return modTranslate::Translate(side == 0 ? QStringLiteral("right") : QStringLiteral("left"));
}

// The lists of a kind an eye holds after reading.
bool holdsValues(const clsVCATrace &packet, Block block, int side)
{
    switch (block) {
    case Block::Trace:
        break;
    case Block::Shelf:
        return !packet.Rx_ShelfDataString(side).isEmpty();
    case Block::Z:
        return !packet.Rx_ZDataString(side).isEmpty();
    }
    return !packet.Rx_RadianString(side).isEmpty();
}

} // namespace

QString blockFaultText(Block block, BlockFault fault)
{
    if (fault == BlockFault::None)
        return QString();
    return modTranslate::Translate(QLatin1String(faultTexts(block, fault).block));
}

namespace
{

// Why the blocks of a read packet make no row: a broken block of a kind with
// no unbroken block of that kind left; "" when they make one.
QString blockRefusal(const clsVCATrace &packet)
{
    for (const Block block : Blocks) {
        if (holdsValues(packet, block, 0) || holdsValues(packet, block, 1))
            continue;
        for (int side = 0; side <= 1; ++side)
            if (const BlockFault fault = packet.Fault(block, side); fault != BlockFault::None)
                return blockFaultText(block, fault);
    }
    return QString();
}

} // namespace

// Checks in order: empty, not a packet, an unreadable format, then the blocks.
QString packetRefusal(const clsVCATrace &packet)
{
    if (packet.EntirePacket.isEmpty())
        return emptyFileText();
    if (!readsAsPacket(packet))
        return notAPacketText();
    if (packet.UnreadableFormat())
        return modTranslate::Translate(QStringLiteral("The trace format is not one that can be read."));
    return blockRefusal(packet);
}

bool readsAsPacket(const clsVCATrace &packet)
{
    return packet.IsPacket() && mod_Quarn_DB::NamesItself(packet.EntirePacket);
}

// True only for a packet that reads and has a readable format but whose blocks refuse, so it is
// never true for an empty or foreign file.
bool brokenPacket(const clsVCATrace &packet)
{
    return readsAsPacket(packet) && !packet.UnreadableFormat() && !blockRefusal(packet).isEmpty();
}

// One note per faulty block of each eye, then one per eye that dropped radii, then one per unread
// hole record.
QStringList repairNotes(const clsVCATrace &packet)
{
    QStringList notes;
    for (const Block block : Blocks) {
        for (int side = 0; side <= 1; ++side) {
            const BlockFault fault = packet.Fault(block, side);
            if (fault == BlockFault::None)
                continue;
            // The other eye's mirror image in its place, or nothing (Z
            // heights of an eye traced on its own, which no other eye's fit).
            const FaultTexts texts = faultTexts(block, fault);
            // A faulty eye that still holds values got the other eye's mirror image; one without
            // values goes without the block.
            if (holdsValues(packet, block, side))
                notes << modTranslate::Translate(QLatin1String(texts.eyeMirrored))
                             .arg(eyeName(side), eyeName(1 - side));
            else
                notes << modTranslate::Translate(QLatin1String(texts.eyeLeftOut)).arg(eyeName(side));
        }
    }
    // Radii that can be no measure are missed points.
    for (int side = 0; side <= 1; ++side)
        if (packet.DroppedNotMeasures(side))
            notes << modTranslate::Translate(QStringLiteral(
                         "The %1 eye's trace holds values that cannot be measures: their points are left out."))
                         .arg(eyeName(side));
    return notes + unreadHoleNotes(packet);
}

namespace
{

// A record as a note names it: its first 60 characters.
QString shownRecord(const QString &line)
{
    // For example, a 75-character record shows as its first 60 characters plus "...", 63 in all.
    constexpr qsizetype Shown = 60;
    QString record = line.trimmed();
    if (record.size() > Shown)
        record = record.left(Shown) + QStringLiteral("...");
    return record;
}

// Whether a label's field, read and stored as the label's value is, can be no
// measure.
bool readsNoMeasure(QLatin1String label, QStringView text)
{
    // DBL= is judged by the DBL rule and every other label by the measure rule; a number neither
    // rule stores is no measure.
    const double number = numtext::leadingNumber(text);
    return !(label == QLatin1String("DBL=") ? packettext::storedDbl(number)
                                            : packettext::storedMeasure(number));
}

} // namespace

QStringList unreadHoleNotes(const clsVCATrace &packet)
{
    QStringList notes;
    // Each unread record is decoded as Windows-1252 before it is shortened into the note.
    for (const QByteArray &line : mod_Quarn_DB::UnreadHoleRecords(packet.EntirePacket))
        notes << modTranslate::Translate(QStringLiteral("hole record not read, not sent: %1"))
                     .arg(shownRecord(cp1252::decode(line)));
    return notes;
}

// Only labels the packet carries are looked at. DBL= is judged by its first value only; any other
// label by each ";" field of its whole value. A label gives at most one note, quoting the label
// with its whole value.
QStringList unreadValueNotes(const clsVCATrace &packet, std::initializer_list<const char *> labels)
{
    QStringList notes;
    for (const char *label : labels) {
        if (!carriesLabel(packet, label))
            continue;
        const QString name = QLatin1String(label);
        const QString value = packet.VCALabelGetAll(name);
        const QStringList fields =
            name == QLatin1String("DBL=") ? QStringList{packet.VCALabelValue(name, 0)} : value.split(QLatin1Char(';'));
        if (std::any_of(fields.begin(), fields.end(), [label](const QString &field) {
                return readsNoMeasure(QLatin1String(label), field);
            }))
            notes << modTranslate::Translate(QStringLiteral("value that cannot be a measure, not read: %1"))
                         .arg(shownRecord(name + value));
    }
    return notes;
}

QString writeFailureText(const QString &databaseMessage)
{
    QString text = modTranslate::Translate(QStringLiteral("The database could not store the file."));
    // The database's message is added only when it has text, and trimmed.
    if (!databaseMessage.trimmed().isEmpty())
        text += QLatin1Char(' ') + databaseMessage.trimmed();
    return text;
}

// A disk fault replaces the database's message with the disk sentence and the database's path. A
// locked-out code marks the result databaseBusy so the caller can tell it apart.
FileResult writeFailure(const QString &databaseMessage, int engineCode)
{
    const QString disk = modTranslate::Translate(QStringLiteral(
                             "The disk that holds the database is full or could not be written:")) +
                         QLatin1Char(' ') + QDir::toNativeSeparators(app::DatabasePath);
    FileResult result{
        Outcome::Failed, 0, writeFailureText(db::IsDiskFault(engineCode) ? disk : databaseMessage), {}};
    result.databaseBusy = db::IsLockedOut(engineCode);
    return result;
}

QString skippedLine(const QString &path, const QString &reason)
{
    // Only the file's name is shown, not its folder.
    return QFileInfo(path).fileName() + QStringLiteral(": ") + reason;
}

QString skippedFilesText(const QStringList &lines)
{
    // For example, with three lines more than MaxListedSkips, the first MaxListedSkips are listed
    // and then "... and 3 more".
    QStringList shown = lines.mid(0, MaxListedSkips);
    if (lines.size() > MaxListedSkips)
        shown
            << modTranslate::Translate(QStringLiteral("... and %1 more")).arg(lines.size() - MaxListedSkips);
    return shown.join(QLatin1Char('\n'));
}

// Codes 0 and 7 give Automatic (7), and 2 to 5 give their own names. Anything else, such as 1, 6,
// a negative number or 2.5, gives Fixed (1).
Placement bevelPlacement(double number)
{
    if (number == 0 || number == 7)
        return {7, QStringLiteral("Automatic")};
    if (number == 2)
        return {2, QStringLiteral("Percent")};
    if (number == 3)
        return {3, QStringLiteral("Base")};
    if (number == 4)
        return {4, QStringLiteral("Center")};
    if (number == 5)
        return {5, QStringLiteral("Back")};
    return {1, QStringLiteral("Fixed")};
}

// 6 is Bevel. Whole numbers from 2 to 5 take the bevel names. 0, 7 and a fraction such as 2.5 give
// Fixed here, unlike in bevelPlacement.
Placement shelfPlacement(double number)
{
    if (number == 6)
        return {6, QStringLiteral("Bevel")};
    if (number >= 2 && number <= 5)
        return bevelPlacement(number);
    return {1, QStringLiteral("Fixed")};
}

QString sidePrefix(int side) { return side == 0 ? QStringLiteral("R-") : QStringLiteral("L-"); }

double labelNumber(const clsVCATrace &packet, const QString &label, int side)
{
    return numtext::leadingNumber(packet.VCALabelValue(label, side));
}

// A number that cannot be stored as a measure becomes 0.
double measureOf(double number)
{
    return packettext::storedMeasure(number).value_or(0.0);
}

double labelMeasure(const clsVCATrace &packet, const QString &label, int side)
{
    return measureOf(labelNumber(packet, label, side));
}

double dblMeasure(const clsVCATrace &packet)
{
    return packettext::storedDbl(packet.DBL()).value_or(0.0);
}

// Per eye: curve and modifier as measures, then the translated placement name and its code.
void writeBevels(const clsVCATrace &packet, db::Recordset &rs)
{
    for (int side = 0; side <= 1; ++side) {
        const QString p = sidePrefix(side);
        rs.setValue(p + QStringLiteral("BEVC"), labelMeasure(packet, QStringLiteral("BEVC="), side));
        rs.setValue(p + QStringLiteral("BEVM"), labelMeasure(packet, QStringLiteral("BEVM="), side));
        const Placement placement = bevelPlacement(labelNumber(packet, QStringLiteral("BEVP="), side));
        rs.setValue(p + QStringLiteral("Bevel"), modTranslate::Translate(placement.name));
        rs.setValue(p + QStringLiteral("BEVP"), placement.code);
    }
}

void writeShelf(const clsVCATrace &packet, db::Recordset &rs, int side, ShelfCode code)
{
    const QString p = sidePrefix(side);
    rs.setValue(p + QStringLiteral("SHLFC"), labelMeasure(packet, QStringLiteral("_SHLFC="), side));
    rs.setValue(p + QStringLiteral("SHLFM"), labelMeasure(packet, QStringLiteral("_SHLFM="), side));
    const double number = labelNumber(packet, QStringLiteral("_SHLFP="), side);
    const Placement placement = shelfPlacement(number);
    // The table form stores the translated name and the normalised code. The other form stores the
    // untranslated name and the packet's raw number, so a raw 7 becomes "Fixed" with SHLFP 7.
    if (code == ShelfCode::Table) {
        rs.setValue(p + QStringLiteral("ShelfEdge"), modTranslate::Translate(placement.name));
        rs.setValue(p + QStringLiteral("SHLFP"), placement.code);
    } else {
        rs.setValue(p + QStringLiteral("ShelfEdge"), placement.name);
        rs.setValue(p + QStringLiteral("SHLFP"), number);
    }
}

// Only R-FCRV exists. The right eye's curve is used when above 0; otherwise the left eye's, which
// may itself be 0.
void writeFrameCurve(const clsVCATrace &packet, db::Recordset &rs)
{
    const QString column = QStringLiteral("R-FCRV");
    rs.setValue(column, labelMeasure(packet, QStringLiteral("FCRV="), 0));
    if (rs.value(column).toDouble() <= 0)
        rs.setValue(column, labelMeasure(packet, QStringLiteral("FCRV="), 1));
}

// Polish is stored as the raw number, not as a measure.
void writePolishAndSafetyBevels(const clsVCATrace &packet, db::Recordset &rs)
{
    for (int side = 0; side <= 1; ++side)
        rs.setValue(sidePrefix(side) + QStringLiteral("POLISH"), labelNumber(packet, QStringLiteral("POLISH="), side));
    // A safety bevel's size in the packet asks for the bevel: any number but 0.
    static const std::pair<const char *, const char *> bevels[] = {{"FPINB=", "SafetyBevelFront"},
                                                                   {"PINB=", "SafetyBevelBack"}};
    for (const auto &[label, column] : bevels)
        for (int side = 0; side <= 1; ++side)
            rs.setValue(sidePrefix(side) + QLatin1String(column),
                        labelNumber(packet, QLatin1String(label), side) != 0 ? 1 : 0);
}

// Records each column's current value and the name a note gives the group.
void KeptColumns::keep(const db::Recordset &rs, const QStringList &columns, const char *what)
{
    QVariantList values;
    for (const QString &column : columns)
        values << rs.value(column);
    m_groups.append({columns, values, what});
}

// Drops any pending change on each column, so the row keeps what it held before this import.
void KeptColumns::restore(db::Recordset &rs) const
{
    // The value as read, whatever it is (a text in a number column included).
    for (const Group &group : m_groups)
        for (const QString &column : group.columns)
            rs.cancelChange(column);
}

// Sets every kept column to null.
void KeptColumns::clear(db::Recordset &rs) const
{
    for (const Group &group : m_groups)
        for (const QString &column : group.columns)
            rs.setValue(column, QVariant());
}

// Names are deduplicated after translation, so the two safety-bevel entries are listed once.
QStringList KeptColumns::heldNames() const
{
    QStringList names;
    for (const Group &group : m_groups) {
        // Only values that were there: an empty column keeps nothing to speak of.
        const bool held = std::any_of(group.values.begin(), group.values.end(), [](const QVariant &value) {
            return !value.isNull() && !value.toString().isEmpty();
        });
        const QString name = modTranslate::Translate(QLatin1String(group.what));
        if (held && !names.contains(name))
            names << name;
    }
    return names;
}

// Absent label, an empty part or "?" mean no value. With "1.5;" the left part (side 1) is empty
// and counts as none, while "2" with no ";" gives both eyes 2.
bool givesNoValue(const clsVCATrace &packet, const char *label, int side)
{
    if (!carriesLabel(packet, label))
        return true;
    // The eye's own part: an empty one does not borrow the other eye's value
    // here. A value without ";" serves both eyes.
    const QString whole = packet.VCALabelGetAll(QLatin1String(label));
    const QString part = (whole.contains(QLatin1Char(';')) ? whole.section(QLatin1Char(';'), side, side) : whole)
                             .trimmed();
    return part.isEmpty() || part == QLatin1String("?");
}

// A part that is present but can be no measure counts as missing too.
bool givesNoMeasure(const clsVCATrace &packet, const char *label, int side)
{
    return givesNoValue(packet, label, side) ||
           readsNoMeasure(QLatin1String(label), packet.VCALabelValue(QLatin1String(label), side));
}

// Only an absent label or exactly "?" counts; an empty value counts as given here, unlike in
// givesNoValue.
bool givesNoText(const clsVCATrace &packet, const char *label, bool whole)
{
    const QString value =
        whole ? packet.VCALabelGetAll(QLatin1String(label)) : packet.VCALabelValue(QLatin1String(label), 0);
    return !carriesLabel(packet, label) || value == QLatin1String("?");
}

// A packet without JOB= fits any row. An empty or "?" job fits only a row with no stored job.
// Otherwise the row's JOB, or its UPC when JOB is empty, must equal one of the job's stored forms,
// ignoring case. A table without a JOB column never fits.
bool isOwnJob(const clsVCATrace &packet, const db::Recordset &rs)
{
    if (!carriesLabel(packet, "JOB="))
        return true;
    const QString job = packet.VCALabelGetAll(QStringLiteral("JOB="));
    const QString stored = rs.text(keyColumn(FrameKey::Job));
    if (job.trimmed().isEmpty() || job == QLatin1String("?"))
        return stored.isEmpty();
    const QString sentAs = stored.isEmpty() ? rs.text(keyColumn(FrameKey::Upc)) : stored;
    const int field = rs.fieldIndex(keyColumn(FrameKey::Job));
    if (sentAs.isEmpty() || field < 0)
        return false;
    const QStringList forms = keyForms(rs.field(field), job, true);
    return std::any_of(forms.begin(), forms.end(),
                       [&](const QString &form) { return form.compare(sentAs, Qt::CaseInsensitive) == 0; });
}

namespace
{

// The columns a label fills: of one eye (side 0 or 1), or of the frame from
// either part (no value only when neither part gives one).
constexpr int EitherPart = -1;
// side is 0, 1 or EitherPart; `what` names the group in notes.
struct LabelColumns {
    const char *label;
    int side;
    QStringList columns;
    const char *what;
};

// One entry per eye: `names` are the columns without their eye's prefix.
void perEye(QList<LabelColumns> &table, const char *label, std::initializer_list<const char *> names,
            const char *what)
{
    // For example, "BEVP=" with {"BEVP", "Bevel"} adds R-BEVP and R-Bevel for side 0, then L-BEVP
    // and L-Bevel for side 1.
    for (int side = 0; side <= 1; ++side) {
        QStringList columns;
        for (const char *name : names)
            columns << sidePrefix(side) + QLatin1String(name);
        table.append({label, side, columns, what});
    }
}

} // namespace

void keepUngivenSettings(const clsVCATrace &packet, const db::Recordset &rs, KeptColumns &kept)
{
    // Built once, on the first call.
    static const QList<LabelColumns> table = [] {
        QList<LabelColumns> t;
        perEye(t, "BEVP=", {"BEVP", "Bevel"}, "the bevel placement");
        perEye(t, "BEVC=", {"BEVC"}, "the bevel curve");
        perEye(t, "BEVM=", {"BEVM"}, "the bevel modifier");
        perEye(t, "_SHLFP=", {"SHLFP", "ShelfEdge"}, "the shelf placement");
        perEye(t, "_SHLFC=", {"SHLFC"}, "the shelf base curve");
        perEye(t, "_SHLFM=", {"SHLFM"}, "the shelf modifier");
        t.append({"FCRV=", EitherPart, {QStringLiteral("R-FCRV")}, "the frame curve"});
        perEye(t, "POLISH=", {"POLISH"}, "the polish");
        perEye(t, "FPINB=", {"SafetyBevelFront"}, "the safety bevels");
        perEye(t, "PINB=", {"SafetyBevelBack"}, "the safety bevels");
        return t;
    }();
    // A curve or modifier that can be no measure is no value either.
    static const QByteArrayList measures{"BEVC=", "BEVM=", "_SHLFC=", "_SHLFM=", "FCRV="};
    for (const LabelColumns &entry : table) {
        // Curves and modifiers use the measure check; placements, polish and safety bevels only
        // need a value.
        const auto gives = measures.contains(entry.label) ? givesNoMeasure : givesNoValue;
        // FCRV= is kept only when neither part gives one. With "FCRV=;4.5" the left part gives
        // 4.5, so nothing is kept, matching writeFrameCurve taking the left curve.
        const bool none = entry.side == EitherPart
                              ? gives(packet, entry.label, 0) && gives(packet, entry.label, 1)
                              : gives(packet, entry.label, entry.side);
        if (none)
            kept.keep(rs, entry.columns, entry.what);
    }
}

void keepUngivenIdentity(const clsVCATrace &packet, const db::Recordset &rs, KeptColumns &kept)
{
    static const struct {
        const char *label, *column, *what;
    } texts[] = {
        {"FMFR=", "Manufacturer", "the manufacturer"}, {"FRAM=", "Style Name", "the style name"},
        {"EYESIZ=", "EyeSize", "the eye size"},        {"BRGSIZ=", "Bridge", "the bridge"},
        {"REM=", "Remarks", "the remarks"},
    };
    // The UPC is judged by the label's whole value, the other texts by their first value.
    if (givesNoText(packet, "FUPC=", true))
        kept.keep(rs, {QStringLiteral("UPC")}, "the UPC");
    for (const auto &text : texts)
        if (givesNoText(packet, text.label))
            kept.keep(rs, {QLatin1String(text.column)}, text.what);
    // The frame type keeps its three columns together, judged by the right part of ETYP=.
    if (givesNoValue(packet, "ETYP=", 0))
        kept.keep(rs, {QStringLiteral("Type"), QStringLiteral("R-EType"), QStringLiteral("L-EType")},
                  "the frame type");
}

} // namespace importing
