#pragma once
// What the main window's start reads from the machine and the settings: the
// edger software installed, the folder settings and the VCA commands' rule.

#include <QString>

namespace inventory
{

// 0 when no top-level window's title holds "Tavix" (in any case; no file is
// tested then); otherwise 2 when "tavix/tavix.exe" below `driveRoot` is an
// ordinary file, else 1 when "marlock/qvx/quarn.exe" is, else 0.
int DetectEdgerSoftware(const QString &driveRoot);

// The root of the mounted file system that holds the program folder.
QString ProgramDriveRoot();

// Sets app::SaveFolder from the setting "SaveFolder" (default the folder
// "Frames" in the program folder) and creates that folder when it is missing
// (a failure is not reported); sets app::CalDiam from "CalDiam" (default
// "58.00").
void ReadFolderSettings();

// True when the VCA commands are hidden: the setting "DisableVCA" (default
// "1") reads as the number 1.
bool VCACommandsHidden();

} // namespace inventory
