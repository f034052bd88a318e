#include "app/startup_windows.h"

#include "app/app_globals.h"

#include <QMainWindow>

namespace mod_Quarn_Config {

StartupServices programStartupServices()
{
    StartupServices s = coreStartupServices();
    s.showMainWindow = ShowMainWindow;
    return s;
}

std::optional<int> ShowMainWindow()
{
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(app::AppCaption);
    window->resize(800, 600);
    window->show();
    return std::nullopt;
}

} // namespace mod_Quarn_Config
