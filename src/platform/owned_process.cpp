/*
 * Keeps each started program in a map keyed by process id, owning its QProcess and title. Every
 * public call first drops entries whose process has ended, so lookups find only processes still
 * running then.
 */
#include "platform/owned_process.h"

#include <QCoreApplication>
#include <QProcess>

#include <map>
#include <memory>

namespace platform
{

namespace
{

constexpr int EndWaitMs = 3000;

struct OwnedProcess {
    QString title;
    std::unique_ptr<QProcess> process;
};

std::map<qint64, OwnedProcess> &owned()
{
    static std::map<qint64, OwnedProcess> processes;
    return processes;
}

void forgetEnded()
{
    auto &all = owned();
    for (auto it = all.begin(); it != all.end();) {
        if (it->second.process->state() == QProcess::NotRunning)
            it = all.erase(it);
        else
            ++it;
    }
}

// terminate() gets up to EndWaitMs to end the program gracefully, then kill() waits as long again,
// so a stop takes at most about six seconds.
void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(EndWaitMs)) {
        process.kill();
        process.waitForFinished(EndWaitMs);
    }
}

void stopAll()
{
    for (auto &entry : owned())
        stop(*entry.second.process);
    owned().clear();
}

} // namespace

qint64 startOwnedProcess(const QString &title, const QString &program, const QStringList &arguments)
{
    // stopAll is registered to run when the application object is destroyed; with no application
    // yet, a later call registers it.
    static bool exitHookAdded = false;
    if (!exitHookAdded && QCoreApplication::instance()) {
        qAddPostRoutine(stopAll);
        exitHookAdded = true;
    }
    forgetEnded();
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
    // A program that fails to start is destroyed with its unique_ptr here and never enters the
    // map.
    if (!process->waitForStarted())
        return 0;
    const qint64 id = process->processId();
    owned()[id] = OwnedProcess{title, std::move(process)};
    return id;
}

bool isOwnedProcessRunning(qint64 processId)
{
    forgetEnded();
    return owned().count(processId) > 0;
}

bool stopOwnedProcess(qint64 processId)
{
    forgetEnded();
    auto it = owned().find(processId);
    if (it == owned().end())
        return false;
    stop(*it->second.process);
    owned().erase(it);
    return true;
}

bool stopOwnedProcessByTitle(const QString &title)
{
    forgetEnded();
    for (auto &entry : owned())
        if (entry.second.title == title)
            return stopOwnedProcess(entry.first);
    return false;
}

} // namespace platform
