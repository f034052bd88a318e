#pragma once
// The import of one edger packet file (frame, job or VCA file) into a
// FrameInventory row: the stored row of the same frame or job is looked up,
// then a new row is added, the stored one overwritten or the file skipped.

#include "base/app_globals.h"
#include "import/import_helpers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class clsVCATrace;

namespace edgerimport
{

// "name: reason" of each file the counters of a run count as skipped.
inline QStringList SkippedFiles;
// "name: note" of each stored file whose row holds other than the file sent.
inline QStringList NotedFiles;

// What the import window hands to the import of a file.
struct ImportContext {
    // Ticked: a stored duplicate is overwritten; clear: the file is skipped.
    bool OverwriteTraceCheck = true;
    // A job named on the command line: no look-up, always a fresh row, no job
    // setting columns written.
    bool CommandLineJobMode = app::CommandLineJobMode;
    long *ImportedCount = &app::ImportedCount;
    long *UpdatedCount = &app::UpdatedCount;
    long *SkippedCount = &app::SkippedCount; // duplicates and files that failed
    // "name: reason" of each skipped file, for the summary; none when null.
    QStringList *SkippedFiles = &edgerimport::SkippedFiles;
    // "name: note" of each stored file with notes, for the summary; none when null.
    QStringList *NotedFiles = &edgerimport::NotedFiles;
    std::function<void(const QString &)> setStatus; // the window's status line
    std::function<void()> processEvents;
    // Reads the whole file ("" for a missing, unreadable or empty one) in
    // place of the import's own reader (importing::readPacketFile).
    std::function<QByteArray(const QString &)> readFile;
};

// Imports one file, reached by its name's bytes; messages show the name with
// each byte that is no UTF-8 as "\xFF". `JobFileName` (the listed name) is
// not used. Sets app::CurrentRecordId to the row written; a skipped, refused
// or failed file leaves it, and the result's reason tells why. A stored
// file's notes tell which broken blocks the other eye's mirror image replaced.
importing::FileResult ImportThisQuarnJobFile(const app::NativePath &File, const QString &JobFileName,
                                             ImportContext &context);

// The bevel and edge-angle settings of both eyes: BEVC, BEVM, Bevel, BEVP,
// EdgeAngleMethod and EdgeAngle.
void writeBevelSettings(const clsVCATrace &packet, db::Recordset &rs);
// The shelf settings, frame curve, polish, safety bevels, MakeDrillSame, lens
// material and the three tools of both eyes.
void writeShelfLensAndTools(const clsVCATrace &packet, db::Recordset &rs);

// Over a stored row: keeps the columns whose label the packet does not carry
// or whose part it marks unknown ("?"): the identity and frame type
// (importing::keepUngivenIdentity), the job number, DBL and the box sizes,
// and the job settings with the lens material, the edge angle and the tools
// of each eye.
void keepUngivenValues(const clsVCATrace &packet, const db::Recordset &rs, importing::KeptColumns &kept);
// Empties (NULL) every column keepUngivenValues may keep, as a new row holds
// them, so that the import's writes leave the row as they leave a new one.
void clearUngivableValues(db::Recordset &rs);

// Edge-angle method ("0" dynamic, "1" fixed) and angle of both eyes from the
// whole value of "_QVX_BEVA="; `unknown` where an eye's group is "?" (a
// lone "?" for both eyes).
struct EdgeAngles {
    std::array<QString, 2> method;
    std::array<double, 2> angle{};
    std::array<bool, 2> unknown{};
};
EdgeAngles edgeAngles(const QString &bevaValue);

// The lens material of one eye: the code to store (none: the column stays)
// and the name (none: the column stays).
struct LensMaterial {
    std::optional<double> code;
    std::optional<QString> name;
};
LensMaterial lensMaterial(const QString &vendor, const QString &lmattype, const QString &cpid,
                          const QString &xthick);

} // namespace edgerimport
