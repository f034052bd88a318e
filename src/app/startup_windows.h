#pragma once
// The windows start-up shows, joined to the start-up services.

#include "app/startup.h"

namespace mod_Quarn_Config {

// The services of the program: coreStartupServices() with its windows. Also
// gives the main window the shell's setup dialog.
StartupServices programStartupServices();

// Shows the main window without waiting and runs its load. nullopt when it
// stays loaded, else the code the process ends with.
std::optional<int> ShowMainWindow();

} // namespace mod_Quarn_Config
