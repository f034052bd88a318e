/*
 * Gives the fuzz targets one temporary program folder per process, made on the first call, with
 * the program path and settings folder set inside it once.
 */
#include "fuzz_support.h"

#include "base/app_globals.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace fuzzsupport
{

QString programFolder()
{
    // In memory where possible: the targets write a file per input.
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                                    ? QStringLiteral("/dev/shm/vantrel-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/vantrel-fuzz-XXXXXX"));
    // Runs once, after the folder above has been made.
    static const bool ready = [] {
        app::setAppPath(folder.path());
        platform::setSettingsFolder(folder.filePath(QStringLiteral("settings")));
        return true;
    }();
    (void)ready;
    return folder.path();
}

} // namespace fuzzsupport
