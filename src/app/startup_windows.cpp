/*
 * Builds the program's start-up services. It first fills the static hooks other windows call: the
 * inventory's setup dialog, the record link's shape editor, the administrator's user details and
 * the scanner editor's image importer. It then takes coreStartupServices() and replaces its
 * do-nothing window members with the upgrade window, the standby message window and the main
 * window. Call it before Main so these hooks are set before any window opens.
 */
#include "app/startup_windows.h"

#include "app/setup_frm.h"
#include "capture/image_import.h"
#include "db/frm_upgrade_database.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "inventory/frm_frame_inventory.h"
#include "platform/modal.h"
#include "platform/wait.h"
#include "platform/window_stacking.h"
#include "records/record_model.h"
#include "users/frm_administrator.h"
#include "users/frm_user_details.h"
#include "widgets/message_frm.h"

#include <QPushButton>

namespace mod_Quarn_Config {

StartupServices programStartupServices()
{
    // The setup dialog runs modally with the given parent and returns when it closes.
    frmFrameInventory::runSetupDialog = [](QWidget *parent) {
        SetupFrm dialog(parent);
        platform::execDialog(dialog);
    };
    records::OpenShapeEditor = [](records::RecordEditorLink &record) {
        frmShapeScannerEditor::ShowEditor(record, platform::ownerWindow());
    };
    frmAdministrator::showUserDetails = [](QWidget *parent) { frmUserDetails::ShowUserDetails(parent); };
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    // The engine probe, template copy, upgrade and housekeeping stay as the core gives them; only
    // the window members below are replaced.
    StartupServices s = coreStartupServices();
    s.showUpgradeWindow = [] { frmUpgradeDatabase::showUpgradeWindow(); };
    s.unloadUpgradeWindow = frmUpgradeDatabase::unloadUpgradeWindow;
    s.showStandby = [](const QString &message) {
        MessageFrm *standby = MessageFrm::instance();
        // The housekeeping cannot stop half-way.
        standby->Command1->setEnabled(false);
        // The window is shown before its message is set, and pending events are then processed so
        // it paints at once; the call returns without waiting for the user, as showStandby
        // requires.
        standby->show();
        standby->setMessage(message);
        platform::processEvents();
    };
    s.unloadStandby = MessageFrm::unload;
    s.showMainWindow = ShowMainWindow;
    return s;
}

std::optional<int> ShowMainWindow()
{
    // The main window's result passes through unchanged: nullopt keeps the event loop running, a
    // number ends the process.
    return frmFrameInventory::ShowMainWindow();
}

} // namespace mod_Quarn_Config
