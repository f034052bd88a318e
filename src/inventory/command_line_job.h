#pragma once
// A job named on the command line: the edger's job file is imported into a
// temporary row, edited in the record and shape editors, written back (or
// deleted when discarded) and the row removed again; the process then ends
// with app::ShapeEditorResult.

#include <QString>

#include <functional>

namespace inventory
{

struct CommandLineJobServices {
    // Imports the job file into a fresh row; true when a row was stored
    // (app::CurrentRecordId names it).
    std::function<bool(const QString &file)> importJob;
    // Makes the main list show the current row.
    std::function<void()> findEditId;
    // Runs the record editor on the current row in job mode; true when its
    // save stored the row.
    std::function<bool()> editRecord;
    // Writes the current row's packet to `file`; true when written.
    std::function<bool(const QString &file)> writeJob;
    // Removes the temporary row with its drill rows; true when removed.
    std::function<bool(const QString &id)> deleteRow;
};

// The services that need no window: the edger import of one file in job
// mode, the packet writer and the removal of a frame row with its drill rows
// (a failure shows the engine's error). findEditId and editRecord stay unset.
CommandLineJobServices DefaultJobServices();

// The job file app::CommandLineJobFile names, resolved against `folder`: an
// existing regular file whose name does not begin with "."; empty otherwise.
QString CommandLineJobPath(const QString &commandLine, const QString &folder);

// Runs the job when the command line names one: true when it ran (the window
// then closes), false for a normal start.
bool EditCommandLineJob(const CommandLineJobServices &services);

} // namespace inventory
