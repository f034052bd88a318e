/*
 * Gives each main-window test a database holding one user, ann, plus helpers that answer the modal
 * dialogs the window opens. SetUp runs the base fixture's SetUp first, then adds ann's row and
 * records its ID so user() can read that row back. login() builds a runner that fills the password
 * box or presses Exit, accepts the record editor at once and fails the test on any other dialog.
 * importAllOrChooseFolder returns nothing for dialogs it does not know, so a runner can try it
 * first and fall back to login().
 */
#pragma once
// The main window on a fresh database, with the user ann whose login the
// tests answer.

#include "inventory/frm_frame_inventory.h"
#include "inventory_fixture.h"

#include "import/edger/frm_import_quarn_trace_data.h"
#include "inventory/frame_list_model.h"

#include "platform/modal.h"
#include "platform/top_level_windows.h"
#include "records/frm_frame_edit_high_res.h"
#include "users/frm_get_password.h"
#include "users/password_hash.h"
#include "widgets/frm_eyes_splash.h"
#include "widgets/frm_select_folder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

// Base fixture for the main-window tests; the edger import fixture and the deletion fixture build
// on it.
class MainWindow : public InventoryTest
{
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        // The caption is fixed for every test in this fixture.
        app::AppCaption = QStringLiteral("Vantrel 1.08 (c) Test");
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [Users] where [ID] = -1"));
        rs.addNew();
        rs.setValue(QStringLiteral("Login Name"), QStringLiteral("ann"));
        // The stored hash is of "Tulip", while login() types "tulip"; tests that log in expect
        // that to be accepted.
        rs.setValue(QStringLiteral("Password"), *mod_Security::HashPassword(QStringLiteral("Tulip")));
        rs.setValue(QStringLiteral("Last Date Out"), QStringLiteral("01/02/2020"));
        ASSERT_TRUE(rs.update());
        // Read after update(), because the row gets its ID only when it is stored; user() looks
        // the row up by this ID.
        userId = rs.value(QStringLiteral("ID")).toLongLong();
    }

    // Answers the login dialog: ann's password, or Exit.
    static platform::DialogRunner login(bool accept, int *shown = nullptr)
    {
        // Each call counts into `shown` if one is given, so a test can check how many dialogs were
        // run.
        return [accept, shown](QDialog &dialog) {
            if (shown)
                ++*shown;
            if (qobject_cast<frmFrameEditHighRes *>(&dialog))
                return static_cast<int>(QDialog::Accepted); // the record editor, left at once
            auto *box = qobject_cast<frmGetPassword *>(&dialog);
            if (!box) {
                ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
                return static_cast<int>(QDialog::Rejected);
            }
            // The splash must already be gone by the time the login box is answered.
            EXPECT_FALSE(frmEyesSplash::isLoaded());
            if (accept) {
                box->UserNametxt->setText(QStringLiteral("ann"));
                box->Passwordtxt->setText(QStringLiteral("tulip"));
                box->Command1_Click();
            } else {
                box->Command2_Click();
            }
            // The result the clicked button left on the dialog, so Exit gives Rejected.
            return dialog.result();
        };
    }

    // The edger import window imports every listed file; the folder chooser
    // takes the folder it shows. Nothing for another dialog.
    static std::optional<int> importAllOrChooseFolder(QDialog &dialog)
    {
        if (auto *import = qobject_cast<frmImportQuarnTraceData *>(&dialog)) {
            import->CmdSelectAll_Click();
            import->Command1_Click();
            return dialog.result();
        }
        if (auto *folder = qobject_cast<frmSelectFolder *>(&dialog)) {
            folder->Command1->click();
            return dialog.result();
        }
        // Returning nothing lets the caller hand the dialog on to another runner.
        return std::nullopt;
    }

    // Shows the window and waits until it has the keyboard.
    static bool shownActive(QWidget &window)
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QString user(const QString &column) const
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [Users] where [ID] = ?"), {userId});
        return rs.text(column);
    }

    // IDs in the order the list shows them.
    static QStringList listedIds(frmFrameInventory &w) { return column(w.frrs(), QStringLiteral("ID")); }

    // Zero until SetUp stores ann's ID.
    qlonglong userId = 0;
    platform::ScopedFakeWindowSystem windows;
};
