#pragma once
// The program's start: formats, paths, the database engine, the frame database
// (created from the template on a first start, upgraded to this version and
// cleaned), the scale factors and the main window. Every early end restores
// the regional values and asks for exit code 3.

#include "base/config_helpers.h"
#include "db/clean_database.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace mod_Quarn_Config {

// The services start-up works with. The program uses programStartupServices()
// (gui); tests replace single members.
struct StartupServices {
    // The database engine's version text; "0" when there is none.
    std::function<QString()> engineVersion;
    // Creates the database file as a copy of the template; false when not
    // copied, with the reason in `error`.
    std::function<bool(const QString &templatePath, const QString &databasePath, QString *error)> copyTemplate;
    // Brings the closed database file to the template's schema; false when it failed.
    std::function<bool(const QString &databasePath, const QString &templatePath)> upgradeDatabase;
    // Housekeeping on the open database; `progress` is told how far a
    // conversion of the frame rows has come. Tells when that conversion is
    // still to run after it (failed): the program then does not start.
    std::function<mod_Quarn_DB::ConversionFailure(const mod_Quarn_DB::ConversionProgress &progress)>
        cleanDatabase;
    // The standby window while long housekeeping runs: shown, or its message
    // changed, without waiting; unloaded after the housekeeping.
    std::function<void(const QString &message)> showStandby;
    std::function<void()> unloadStandby;
    // The upgrade window, shown without waiting while the upgrade runs.
    std::function<void()> showUpgradeWindow;
    std::function<void()> unloadUpgradeWindow;
    // Shows the main window; its load (splash and login) runs inside. nullopt
    // when a window stays loaded, else the code the process ends with.
    std::function<std::optional<int>()> showMainWindow;
};

// The services without windows: the engine probe, the template copy, the
// upgrade and the housekeeping; the window members do nothing.
StartupServices coreStartupServices();

struct StartupResult {
    bool keepRunning = false; // a window is loaded: run the event loop
    int exitCode = 0;         // otherwise the process ends with this code
};

// The whole start-up in this process: `programFolder` is the folder of the
// program file, `arguments` the command-line arguments without the program,
// as the system gave them (a file name in the file system's own bytes).
// It never ends the process itself; the caller does what the result says.
StartupResult Main(const QString &programFolder, const QList<QByteArray> &arguments,
                   const StartupServices &services);

// Run by Main right after the database is open: upgrades a database that
// another program version left (stamped only after a successful upgrade),
// then cleans it. False when the database could not be opened again after the
// upgrade (the reopen road: message shown, regional values restored), or when
// the one-time conversion of its frame rows failed: that is said, naming the
// database and its disk, and the database is closed unconverted, so no left
// eye is saved that a later conversion would overwrite.
bool CheckDatabaseVersion(const StartupServices &services);

// "Vantrel " with the version text and the legal notice.
QString BuildAppCaption(const QString &versionText);
// The legal notice line of this build.
QString LegalNotice();


} // namespace mod_Quarn_Config
