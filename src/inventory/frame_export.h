#pragma once
// The export of frame rows as packet files: frame files named after
// manufacturer, style and eye size, VCA and job files named after the job.

#include "db/recordset.h"
#include "trace/packet_writer.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace inventory
{

// What the export run needs from outside.
struct ExportServices {
    // The folder chooser: start folder and title in, the folder out ("" gives up).
    std::function<QString(const QString &startFolder, const QString &title)> chooseFolder;
    // Writes one row's packet, telling whether the row could not be read or the file not written.
    std::function<mod_Quarn_DB::PacketFile(const QString &path, int exportType, const QString &recordId)> writeFile;
    // Opens a written file for viewing: false when no program could be started.
    std::function<bool(const QString &path)> viewFile;
    // Busy: the window disabled with the hourglass; then back.
    std::function<void(bool busy)> setBusy;
    std::function<void()> processEvents;
    // The roots of the mounted file systems ("drive roots").
    QStringList drives;
};

// The writer, the desktop viewer, the mounted drives; no chooser, no busy state.
ExportServices DefaultExportServices();

// The file name of a row for an export type, cleaned; "" when the row has no
// usable name (a missing or illegal manufacturer, style or eye size; a missing
// or illegal job).
QString ExportFileName(const db::Recordset &row, int exportType);

// Exports the current row (MyOption 1) or every row of `frrs` as frame (0),
// VCA (1) or job (2) files into a folder the user chooses, and reports.
// app::CurrentRecordId ends on the last row visited.
void ExportFrameData(db::Recordset &frrs, short MyOption, int ExportType, const ExportServices &services);

} // namespace inventory
