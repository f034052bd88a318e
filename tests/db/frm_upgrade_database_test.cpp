/*
 * Checks the database upgrade notice window. Showing it a second time returns the same window, and
 * showing it turns on the hourglass pointer. Its waiting text comes from the loaded translation
 * table, and it has no close or min/max buttons. A user close is refused until unloadUpgradeWindow
 * drops it.
 */
#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "base/translate.h"
#include "db/frm_upgrade_database.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

#include <gtest/gtest.h>

TEST(UpgradeWindow, ShowsTranslatedTextsAndCannotBeClosedByTheUser)
{
    testsupport::TempAppFolder folder;
    testsupport::FreshSettings settings;
    // Written before LoadTranslations runs, so the translated "Please Standby..." is in place when
    // the window builds its labels.
    testsupport::writeFile(folder.file(QStringLiteral("english.csv")),
                           "Please Standby...,Bitte warten...\r\n");
    modTranslate::LoadTranslations();

    frmUpgradeDatabase *window = frmUpgradeDatabase::showUpgradeWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(frmUpgradeDatabase::showUpgradeWindow(), window);
    EXPECT_TRUE(app::hourglassShown());
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" "));
    EXPECT_EQ(window->Label1->text(), QStringLiteral("Upgrading Database..."));
    EXPECT_EQ(window->Label3->text(), QStringLiteral("Bitte warten..."));
    EXPECT_GE(window->Label3->width(), window->Label3->sizeHint().width());
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint));

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(frmUpgradeDatabase::isLoaded());
    frmUpgradeDatabase::unloadUpgradeWindow();
    EXPECT_FALSE(frmUpgradeDatabase::isLoaded());

    // Runs pending deferred deletes so the unloaded window is gone before the pointer,
    // translations and globals are reset for later tests.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app::showDefaultPointer();
    modTranslate::Unload();
    app::resetToDefaults();
}
