/*
 * Starts the program detached in its own folder and ends this process, unless a handler set by
 * setRestartHandler takes the call instead.
 */
#include "platform/restart.h"

#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>

namespace platform
{

namespace
{
RestartHandler &handlerFn()
{
    static RestartHandler fn;
    return fn;
}
} // namespace

void restartProgram(const QString &program, const QStringList &arguments)
{
    if (handlerFn()) {
        handlerFn()(program, arguments);
        return;
    }
    QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
    // _Exit does not flush, so buffered output is written first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void setRestartHandler(RestartHandler handler)
{
    handlerFn() = std::move(handler);
}

} // namespace platform
