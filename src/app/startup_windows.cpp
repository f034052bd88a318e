#include "app/startup_windows.h"

#include "db/frm_upgrade_database.h"
#include "inventory/frm_frame_inventory.h"

namespace mod_Quarn_Config {

StartupServices programStartupServices()
{
    StartupServices s = coreStartupServices();
    s.showUpgradeWindow = [] { frmUpgradeDatabase::showUpgradeWindow(); };
    s.unloadUpgradeWindow = frmUpgradeDatabase::unloadUpgradeWindow;
    s.showMainWindow = ShowMainWindow;
    return s;
}

std::optional<int> ShowMainWindow()
{
    return frmFrameInventory::ShowMainWindow();
}

} // namespace mod_Quarn_Config
