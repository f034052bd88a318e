#pragma once
// The edger's catalogue of fifteen edging tools, which of them are mounted
// ("Tools.ini"), and the tool lists offered for a job.

#include <QList>
#include <QString>
#include <QStringList>

namespace mod_Quarn_ToolInfo {

// One edging tool. Flags are texts and are compared as texts.
struct ToolRecord {
    QString ToolId;      // decimal text, unique
    QString PartNumber;  // five digits
    QString Kind;        // "Cutter" or "Mill"
    QString Name;
    QString RoughFlag;   // "1" can rough
    QString FinishFlag;  // "1" can finish
    QString ShelfFlag;   // "1" can cut a shelf
    QString Installed;   // "1" mounted; anything else not mounted
    QString Code;
    QString ImageFile;   // relative to the program folder
    QString DisplayName; // "(" + PartNumber + ") " + Name + " " + Kind
};

inline constexpr int ToolCount = 15;
inline const QString InstalledToolsSection = QStringLiteral("Installed Tools");

// Empty until the first LoadToolTable; then fifteen rows in catalogue order.
extern QList<ToolRecord> ToolTable;

// Rebuilds the table and reads every Installed flag from app::ToolsIniPath.
void LoadToolTable();

// The display name of the first row whose ToolId reads as toolId, or "".
QString GetToolDisplayName(qint16 toolId);

// The entries of the roughing, finishing and shelf lists for a frame type
// (1 to 5); names and ids are replaced and always of the same length.
void ListRoughTools(qint32 frameType, QStringList &names, QList<qint32> &ids);
void ListFinishTools(qint32 frameType, QStringList &names, QList<qint32> &ids);
void ListShelfTools(qint32 frameType, QStringList &names, QList<qint32> &ids);

// Whether Tools.ini mounts the tool (its Installed flag is exactly "1").
bool IsMounted(qint32 toolId);
// The entry a tool list shows for a stored tool that is not mounted: "Tool",
// its number and "(not mounted)".
QString NotMountedToolName(qint32 toolId);

// True when the numeric value of the row's Installed flag is 1 (so "01"
// shows as mounted although the lists leave it out).
bool ShownAsInstalled(const ToolRecord &tool);

// Switches row `index` between mounted ("1") and not mounted ("0").
void ToggleInstalled(int index);

// The Installed flags of the table, in table order.
QStringList InstalledFlags();

// Writes the fifteen "ToolID<id>" keys in table order, in one replace of the
// file: a tool whose flag differs from `asRead` (InstalledFlags() when the
// table was read) with the table's flag, every other with the flag the file
// holds now, so a change another workstation stored since stays; the table
// then holds what was written. False, with the file and the table as they
// were and the reason in `error`, when the file could not be written.
bool SaveInstalledTools(const QStringList &asRead, QString *error = nullptr);

} // namespace mod_Quarn_ToolInfo
