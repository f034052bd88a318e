#include "platform/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace platform {

namespace {
std::function<void(double)> &overrideFn()
{
    static std::function<void(double)> fn;
    return fn;
}
} // namespace

void setWaitOverride(std::function<void(double)> override) { overrideFn() = std::move(override); }

void processEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void waitSeconds(double seconds)
{
    if (overrideFn()) {
        overrideFn()(seconds);
        return;
    }
    if (seconds < 0)
        return;
    QElapsedTimer timer;
    timer.start();
    const qint64 limitNs = static_cast<qint64>(seconds * 1e9);
    do {
        processEvents();
        QThread::usleep(1000);
    } while (timer.nsecsElapsed() <= limitNs);
}

} // namespace platform
