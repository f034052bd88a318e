/*
 * Small start-up rules for the main window. Which edger program is present comes from a
 * window-title search followed by two file tests under the drive root. The file also reports the
 * root of the program's volume, sets the save-folder and calibration-diameter settings, and passes
 * on the configuration's rule for hiding a group of commands.
 */
#include "inventory/inventory_rules.h"

#include "base/app_globals.h"
#include "base/app_monitor.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace inventory
{

int DetectEdgerSoftware(const QString &driveRoot)
{
    quint32 window = 0;
    if (!mod_Quarn_AppMonitor::FindWindowByTitle(window, QStringLiteral("Tavix")))
        return 0;
    const auto ordinaryFile = [&driveRoot](const char *path) {
        return QFileInfo(app::joinPath(driveRoot, QString::fromLatin1(path))).isFile();
    };
    // The first program's file is tested first, so with both programs present the result is 2.
    if (ordinaryFile("tavix/tavix.exe"))
        return 2;
    if (ordinaryFile("marlock/qvx/quarn.exe"))
        return 1;
    return 0;
}

QString ProgramDriveRoot()
{
    // An empty AppPath falls back to the working folder; an invalid or unmounted path gives "/".
    const QStorageInfo volume(app::AppPath.isEmpty() ? QDir::currentPath() : app::AppPath);
    return volume.isValid() ? volume.rootPath() : QStringLiteral("/");
}

void ReadFolderSettings()
{
    app::SaveFolder = platform::GetSetting(QStringLiteral("SaveFolder"), app::DefaultSaveFolder());
    QDir().mkdir(app::SaveFolder);
    app::CalDiam = platform::GetSetting(QStringLiteral("CalDiam"), QStringLiteral("58.00"));
}

bool VCACommandsHidden() { return mod_Quarn_Config::VCACommandsHidden(); }

} // namespace inventory
