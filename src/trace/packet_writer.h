#pragma once
// The packet writer: one FrameInventory row, with the drill records of its
// frame, as a trace packet file.

#include "base/file_helpers.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace mod_Quarn_DB
{

// Where the writer takes a frame's drill records from (the drill features'
// mod_Quarn_NewOMAcode::BuildDrillRecords): the records of one eye (0 right,
// 1 left), one record a line, CR LF between records and none after the last;
// "" when the eye has none. `label` is the record label ("DRILLE=");
// `preferredReference` makes each feature use its own reference.
using DrillRecordBuilder = std::function<QString(QString &label, short eye, qint32 frameId, short reference,
                                                 bool &preferredReference)>;

// Export types.
inline constexpr int FrameFileExport = 0;
inline constexpr int VcaFileExport = 1; // adds "JOB="
inline constexpr int JobFileExport = 2;

// Writes the packet of the FrameInventory row `recordId` (an ID as text) to
// `path`, replacing the file there whole or not at all, then copies it to
// LastFileToTavix.txt in the program folder. The packet ends with the drill
// records `drillRecords` gives for the right eye, then the left. Reads
// app::CommandLineJobMode and app::ExportHighResolution. True when the packet
// file was written; false, with nothing written, when there is no such row,
// no builder or the file could not be written (`error`, when given, then says
// why the file could not be).
bool WriteOMAFile(const QString &path, int exportType, const QString &recordId,
                  const DrillRecordBuilder &drillRecords, QString *error = nullptr);

// What WritePacketFile did: wrote the file, could not read the row from the
// database (none with that ID, or the database refused the read), or could
// not write the file.
enum class PacketFile { Written, RowNotRead, FileNotWritten };
// WriteOMAFile, telling why nothing was written (no builder: RowNotRead).
PacketFile WritePacketFile(const QString &path, int exportType, const QString &recordId,
                           const DrillRecordBuilder &drillRecords, QString *error = nullptr);

// The packet WriteOMAFile writes; none when there is no such row or builder.
std::optional<QByteArray> PacketOf(int exportType, const QString &recordId, const DrillRecordBuilder &drillRecords);
// Replaces LastFileToTavix.txt in the program folder with `packet`; false,
// with the reason in `error` when given, when it could not be written.
bool WriteLastFileToTavix(const QByteArray &packet, QString *error = nullptr);

// A text column's value (job, manufacturer, style name, eye size) as a packet
// carries it: each line break becomes a blank, so no value ends its line; each
// character a value may not hold (";", "=", "?", the others
// RemoveIllegalCharacters names) and each one Windows-1252 lacks becomes "-",
// as the imports clean what they read; blanks at both ends go. The row keeps
// the text as it was typed.
QString PacketText(const QString &text);
// A UPC and a remark as a packet carries them, and as the imports store them
// from one: each line break becomes a blank; a double quote, which the reader
// drops, an "=", which a reader could take for a label's, and a character
// Windows-1252 lacks become "-"; every other character stays; blanks at both
// ends go. A remark is read up to its first ";", and "?" alone reads as none:
// there these become "-" too.
QString PacketUpcText(const QString &text);
QString PacketRemarkText(const QString &text);

// The value lines of a packet record: `label` (set to "R=" when empty) and the
// values, each rounded to 12 places as a plain decimal of up to 15
// significant digits, ";" between values,
// 10 values a line and `separator` plus the label between lines.
QString FormatOMAValues(QString &label, const std::vector<double> &values, const QString &separator);
// The same lines of values already written as text.
QString FormatOMAValueTexts(QString &label, const QStringList &texts, const QString &separator);

} // namespace mod_Quarn_DB
