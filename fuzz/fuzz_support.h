#pragma once
// Shared set-up of the fuzz targets: a private program folder and settings
// folder for the whole run, so a target may write the files it reads.

#include <QString>

namespace fuzzsupport
{

// The program folder (app::AppPath) of the run; created on first use.
QString programFolder();

} // namespace fuzzsupport
