#pragma once
// Starting the program anew and ending this process.

#include <QString>
#include <QStringList>

#include <functional>

namespace platform
{

// Starts `program` with the argument list (never through a shell), then ends
// this process at once, also when the start failed. No window closes and no
// shutdown code runs, so everything to keep must be stored before.
void restartProgram(const QString &program, const QStringList &arguments);

// Replaces the restart (tests): the function gets the program and arguments and
// this process goes on. An empty function puts the real restart back.
using RestartHandler = std::function<void(const QString &, const QStringList &)>;
void setRestartHandler(RestartHandler handler);

} // namespace platform
