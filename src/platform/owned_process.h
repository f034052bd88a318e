#pragma once
// Programs this process starts and may stop again (the on-screen keyboard).
// They start from an argument list, never a shell string, and are known by
// their process id and the title they were started under. Nothing here ever
// stops a program that this process did not start.

#include <QString>
#include <QStringList>

namespace platform
{

// Starts the program; its process id, or 0 when it did not start.
qint64 startOwnedProcess(const QString &title, const QString &program, const QStringList &arguments = {});
bool isOwnedProcessRunning(qint64 processId);
// Asks the process to end and waits for it (killing it when it does not end
// in time); false when no running process of ours has that id or title.
bool stopOwnedProcess(qint64 processId);
bool stopOwnedProcessByTitle(const QString &title);

} // namespace platform
