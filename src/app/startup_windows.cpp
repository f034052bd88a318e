#include "app/startup_windows.h"

#include "app/app_globals.h"
#include "db/frm_upgrade_database.h"

#include <QLabel>
#include <QMainWindow>

namespace mod_Quarn_Config {

StartupServices programStartupServices()
{
    StartupServices s = coreStartupServices();
    s.showUpgradeWindow = [] { frmUpgradeDatabase::showUpgradeWindow(); };
    s.unloadUpgradeWindow = frmUpgradeDatabase::unloadUpgradeWindow;
    s.showMainWindow = ShowMainWindow;
    return s;
}

// Until the frame inventory window exists: a plain window with the caption.
std::optional<int> ShowMainWindow()
{
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(app::AppCaption);
    auto *caption = new QLabel(app::AppCaption, window);
    caption->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(caption);
    window->resize(800, 600);
    window->show();
    return std::nullopt;
}

} // namespace mod_Quarn_Config
