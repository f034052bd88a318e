#pragma once
// Rules shared by the packet imports: the look-up of a stored frame row, the
// writes of one file with their outcome, and the job settings that every
// import reads from a packet in the same way.

#include "base/native_path.h"
#include "db/recordset.h"
#include "trace/vca_trace.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace importing
{

// Columns a stored frame row can be looked up by.
enum class FrameKey { Job, Upc, Manufacturer, StyleName, EyeSize };

// The FrameInventory column of a key.
QString keyColumn(FrameKey key);

struct KeyMatch {
    FrameKey column;
    QString value;
    // Also match the text SetFieldText stores for the value (cleaned and
    // trimmed), unless that is empty or would be cut to the column's size.
    bool storedForm = true;
    // Another form a row may hold it in (a UPC stored before it was stored
    // as a packet carries it); none when empty.
    QString earlierForm = {};
};

// The texts a key value is matched by: the value itself and, when asked for,
// its stored form (see KeyMatch).
QStringList keyForms(const db::FieldInfo &field, const QString &value, bool storedForm);

// Opens the FrameInventory rows that match every key (each column equal to
// one of its forms, compared without case as the schema does), lowest ID
// first. With no keys the recordset opens empty, ready for adding. False
// when the query could not run or the rows could not be opened for writing.
bool openFrameMatches(db::Recordset &rs, const QList<KeyMatch> &keys);

// What became of one imported file.
enum class Outcome {
    Added,   // a new row
    Updated, // a stored row overwritten
    Skipped, // a stored row left alone
    Refused, // the file makes no row: nothing of it is stored
    Failed,  // a failed write: nothing of the file is stored
};

struct FileResult {
    Outcome outcome = Outcome::Failed;
    qint32 id = 0;  // the row written (Added, Updated)
    QString reason; // why nothing was stored (Skipped, Refused, Failed), translated
    // What the stored row holds other than the file sent (repairNotes), translated.
    QStringList notes;
    // Refused after the file was read as a trace packet (brokenPacket): a
    // job no row can be made of. A file refused as no packet, empty or
    // unreadable leaves it false.
    bool brokenPacket = false;
    // Failed because another workstation held the database past the wait.
    bool databaseBusy = false;
};

// The translated sentence for a file without a byte.
QString emptyFileText();
// The translated sentence for a file that is not a trace packet.
QString notAPacketText();

// The largest file the packet imports read: twice the largest packet in
// public use (under 1 MB). A larger file is refused before it is read.
inline constexpr qint64 MaxPacketFileBytes = 2 * 1024 * 1024;
// The translated refusal of a file of `size` bytes, larger than
// MaxPacketFileBytes (it gives the size); "" for one that may be a packet.
QString packetSizeRefusal(qint64 size);

// A file read for a packet import: its bytes, or why it is not read as a
// packet.
struct PacketFile {
    QByteArray bytes;
    QString refusal; // translated; "" when the bytes may be a packet
};
// Reads a file for a packet import, deciding from its start and its size
// before it reads it whole: an empty file, a file whose first lines hold no
// record the reader knows (mod_Quarn_DB::StartsWithKnownRecord) and a file
// larger than MaxPacketFileBytes (the refusal gives its size) are refused.
// `readWhole`, when set, reads the whole file instead of the import (its
// bytes are judged by the same rules; it is given the name as shown). A file
// that cannot be opened gives no bytes.
PacketFile readPacketFile(const app::NativePath &path,
                          const std::function<QByteArray(const QString &)> &readWhole = {});

// Why a parsed packet makes no frame row, translated; "" when it makes one.
// Refused: an empty file, a text that is no packet or does not say what it
// is (mod_Quarn_DB::NamesItself), a trace of a format that holds no decimal
// radii, and a packet with a broken block of a kind
// (trace, shelf, Z) and no unbroken block of that kind left.
QString packetRefusal(const clsVCATrace &packet);
// True when a parsed file reads as a trace packet: text with a record the
// reader knows (clsVCATrace::IsPacket) that says what it is
// (mod_Quarn_DB::NamesItself). Only such a file can be a broken packet.
bool readsAsPacket(const clsVCATrace &packet);
// True when packetRefusal refuses a text read as a trace packet of a format
// that can be read: its blocks make no row.
bool brokenPacket(const clsVCATrace &packet);
// The translated sentence for a broken block of a kind ("" for no fault).
QString blockFaultText(clsVCATrace::Block block, clsVCATrace::BlockFault fault);
// The translated sentences for the broken blocks of a packet, one per eye and
// kind: those its reader replaced by the other eye's mirror image and those
// it left out; then unreadHoleNotes.
QStringList repairNotes(const clsVCATrace &packet);
// One translated sentence per hole record the import neither reads nor keeps
// (mod_Quarn_DB::HoleRecordKind), naming the record (its first 60 characters).
QStringList unreadHoleNotes(const clsVCATrace &packet);
// The translated sentence for a write that failed, with the database's message.
QString writeFailureText(const QString &databaseMessage);
// Outcome::Failed with writeFailureText; `engineCode`, the engine's primary
// result code of the failure, tells a busy database, and a disk that refused
// the write (full, an I/O error), which the reason names with the database file.
FileResult writeFailure(const QString &databaseMessage, int engineCode);

// "name: reason" for a skipped file, and for a note on a stored one.
QString skippedLine(const QString &path, const QString &reason);
// The summary's list of skipped files, one per line, the first
// MaxListedSkips of them and then how many more there are; "" for none.
inline constexpr int MaxListedSkips = 20;
QString skippedFilesText(const QStringList &lines);

// The eyes whose drill rows an import replaces: right, left.
using DrillEyes = std::array<bool, 2>;
inline constexpr DrillEyes BothEyes{true, true};

// Ends the writes of one file inside its savepoint: stores the current row of
// `rs`, reads its ID, replaces and completes the drill rows of `eyes` from
// the packet, and commits. Any failure rolls the whole file back and gives
// Outcome::Failed with writeFailureText as reason. `outcome` is what a success
// reports (Added or Updated).
FileResult storeRow(db::Transaction &transaction, db::Recordset &rs, const clsVCATrace &packet,
                    Outcome outcome, DrillEyes eyes = BothEyes);

// Replaces the frame's drill rows of `eyes` with the packet's "DRILLE="
// records (none when it has none) and completes their reference sets; the
// rows of the other eye stay as stored. Runs in savepoints of its own; false
// when a write failed.
bool storeDrillRecords(const clsVCATrace &packet, qint32 frameId, DrillEyes eyes = BothEyes);

// Whether the packet holds a "DRILLE=" record for the eye (one for both eyes
// included).
bool carriesDrillRecords(const clsVCATrace &packet, int side);
// Whether the packet holds the label anywhere, case ignored, as the label
// look-ups find it.
bool carriesLabel(const clsVCATrace &packet, const char *label);

// A placement code with its English name (translated where it is stored).
struct Placement {
    int code;
    QString name;
};

// Bevel placement of a "BEVP=" number: 0 and 7 "Automatic" 7, 1 to 5 their
// own code, anything else "Fixed" 1. Numbers match codes exactly.
Placement bevelPlacement(double number);
// Shelf placement of a "_SHLFP=" number: 1 to 6 their own code, anything
// else "Fixed" 1.
Placement shelfPlacement(double number);

// Per eye: BEVC and BEVM from "BEVC=" and "BEVM=", then the bevel placement
// of "BEVP=" as its translated name (R-Bevel) and code (R-BEVP).
void writeBevels(const clsVCATrace &packet, db::Recordset &rs);

// What the shelf placement columns take.
enum class ShelfCode {
    Table,        // the translated name and the code of the shelf placement table
    PacketNumber, // the English name, and the "_SHLFP=" number as the packet gives it
};
// One eye's SHLFC and SHLFM from "_SHLFC=" and "_SHLFM=", then ShelfEdge and
// SHLFP from the "_SHLFP=" number.
void writeShelf(const clsVCATrace &packet, db::Recordset &rs, int side, ShelfCode code = ShelfCode::Table);

// R-FCRV from the right part of "FCRV=", from the left part when the column
// then holds 0 or less.
void writeFrameCurve(const clsVCATrace &packet, db::Recordset &rs);

// R- and L-POLISH from "POLISH=", the number of each eye's part; the front
// safety bevels from "FPINB=" and the back ones from "PINB=", each 1 when its
// eye's part reads as a number other than 0 (a size), else 0.
void writePolishAndSafetyBevels(const clsVCATrace &packet, db::Recordset &rs);

// The number of one eye's part of a label ("" and "?" read 0).
double labelNumber(const clsVCATrace &packet, const QString &label, int side);
// A number read as a length, an angle or a curve: to ten-thousandths (no
// tracer or edger states one finer, and the text of such a number needs no E
// notation); a number that can be no measure, before or after that rounding
// (packettext::storedMeasure), is not read and gives 0, as a value that is no
// number does.
double measureOf(double number);
// measureOf the labelNumber of one eye's part.
double labelMeasure(const clsVCATrace &packet, const QString &label, int side);
// The packet's DBL as "DBL=" sends it, to hundredths (packettext::storedDbl);
// 0 when it can be no measure or no DBL a packet carries.
double dblMeasure(const clsVCATrace &packet);
// One translated sentence per record of `labels` the packet holds with a
// field whose number can be no measure, naming the record (its first 60
// characters); of "DBL=" only the part that is read counts.
QStringList unreadValueNotes(const clsVCATrace &packet, std::initializer_list<const char *> labels);

// "R-" for side 0, "L-" otherwise.
QString sidePrefix(int side);

// Stored values of a matched row that an import puts back after its writes,
// in groups named for the summary.
class KeptColumns
{
public:
    // Keeps `columns` as the row holds them; `what` names them (English).
    void keep(const db::Recordset &rs, const QStringList &columns, const char *what);
    // Drops the writes of the kept columns: they hold what was read.
    void restore(db::Recordset &rs) const;
    // Empties the kept columns (NULL), as a new row holds them.
    void clear(db::Recordset &rs) const;
    // The translated names of the kept groups that held a value, each once,
    // in the order kept.
    QStringList heldNames() const;

private:
    struct Group {
        QStringList columns;
        QVariantList values;
        const char *what;
    };
    QList<Group> m_groups;
};

// Whether a label gives an eye (side 0 or 1) no number or code: the label
// is missing, or the eye's own part is empty or marks the value unknown
// ("?"); a value without ";" is both eyes' part.
// An import over a stored row then leaves the columns it fills as stored.
bool givesNoValue(const clsVCATrace &packet, const char *label, int side);
// givesNoValue, or the eye's part read (labelNumber) can be no measure as it
// is stored (measureOf, dblMeasure for "DBL=").
bool givesNoMeasure(const clsVCATrace &packet, const char *label, int side);
// Whether a label gives no text: the label is missing or its value is "?"
// (an empty text is a text). `whole`: the label's whole value, else the
// right eye's part.
bool givesNoText(const clsVCATrace &packet, const char *label, bool whole = false);
// Whether a packet imported over a stored row is the row's own job, whose
// values the row keeps where the packet gives none: its "JOB=" names the job
// number the row is sent with (its JOB, or its UPC while it has none), in a
// form the look-up matches; an empty or unknown ("?") job is the own job of a
// row without one. A packet without a "JOB=" record (a frame or job file as
// the exports write them) names no other job.
bool isOwnJob(const clsVCATrace &packet, const db::Recordset &rs);
// Keeps the columns of the frame curve, the bevel and shelf settings, the
// polish and the safety bevels whose label gives no value.
void keepUngivenSettings(const clsVCATrace &packet, const db::Recordset &rs, KeptColumns &kept);
// Keeps the identity columns (UPC, Manufacturer, Style Name, EyeSize,
// Bridge, Remarks) whose label gives no text, and the frame type with both
// edge codes when the right part of "ETYP=" gives no value.
void keepUngivenIdentity(const clsVCATrace &packet, const db::Recordset &rs, KeptColumns &kept);

} // namespace importing
