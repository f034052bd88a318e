/*
 * Opens a file for the user through the desktop's URL handler or a test's override, falling back
 * on the program that $VISUAL, then $EDITOR, names, started detached with its own arguments and
 * the path last; an unset or blank variable is skipped.
 */
#include "platform/view_file.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform
{

namespace
{
std::function<bool(const QUrl &)> &desktopViewer()
{
    static std::function<bool(const QUrl &)> viewer;
    return viewer;
}
} // namespace

void setDesktopViewerOverride(std::function<bool(const QUrl &)> viewer)
{
    desktopViewer() = std::move(viewer);
}

bool viewFile(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (desktopViewer() ? desktopViewer()(url) : QDesktopServices::openUrl(url))
        return true;
    for (const char *variable : {"VISUAL", "EDITOR"}) {
        QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
        if (command.isEmpty())
            continue;
        const QString program = command.takeFirst();
        if (QProcess::startDetached(program, command << path))
            return true;
    }
    return false;
}

} // namespace platform
