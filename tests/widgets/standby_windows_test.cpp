/*
 * Checks the splash and standby windows against the shared application globals: the caption, the
 * hourglass pointer, the standby cancel flag and the translation file. The fixture gives each test
 * its own app folder and settings. Teardown unloads both windows and then flushes deferred
 * deletes, so no window or global state leaks into the next test.
 */
#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "base/translate.h"
#include "support/test_support.h"
#include "widgets/frm_eyes_splash.h"
#include "widgets/message_frm.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class StandbyWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts with no translations loaded, so a test only sees the language file it writes
        // itself.
        modTranslate::Unload();
        app::AppCaption = QStringLiteral("Vantrel 1.08");
    }
    void TearDown() override
    {
        frmEyesSplash::unloadSplash();
        MessageFrm::unload();
        // Unloaded windows may be deleted later. Flushing DeferredDelete destroys them here,
        // before the globals are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::showDefaultPointer();
        modTranslate::Unload();
        app::resetToDefaults();
    }
    testsupport::TempAppFolder folder;
    testsupport::FreshSettings settings;
    // The language file lives inside the per-test folder, so every test writes a fresh one.
    QString language() const { return folder.file(QStringLiteral("english.csv")); }
};

TEST_F(StandbyWindows, SplashShowsTitleAndSystemsAndCloses)
{
    testsupport::writeFile(language(), "Label array for captions,Titre\r\n");
    modTranslate::LoadTranslations();

    frmEyesSplash *splash = frmEyesSplash::showSplash();
    ASSERT_TRUE(splash->isVisible());
    // A second call hands back the same splash rather than opening another one.
    EXPECT_EQ(frmEyesSplash::showSplash(), splash); // at most one
    EXPECT_TRUE(app::hourglassShown());
    EXPECT_EQ(splash->lblSplash(0)->text(), QStringLiteral("Vantrel 1.08"));
    EXPECT_EQ(splash->lblSplash(1)->text(), frmEyesSplash::systemsLine());
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    // The design captions went through translation, the lines shown did not.
    EXPECT_EQ(testsupport::readFile(language()),
              QByteArray("Label array for captions,Titre\r\n\"Windows XP and Windows 7\"\r\n"));

    // A click on a label closes it at once; the later unload finds nothing.
    QTest::mouseClick(splash->lblSplash(1), Qt::LeftButton);
    // The click closes the splash at once and takes the hourglass down with it.
    EXPECT_FALSE(frmEyesSplash::isLoaded());
    EXPECT_FALSE(app::hourglassShown());
    // Unloading after the click has nothing left to close and must not fail.
    frmEyesSplash::unloadSplash();
    EXPECT_FALSE(frmEyesSplash::isLoaded());
}

TEST_F(StandbyWindows, StandbyCancelSetsTheFlagAndKeepsTheWindow)
{
    // The flag is set beforehand so the test can show that loading the window clears it.
    app::StandbyCancelled = true;
    MessageFrm *standby = MessageFrm::instance();
    standby->show();
    EXPECT_FALSE(app::StandbyCancelled); // the load clears it
    EXPECT_EQ(standby->windowTitle(), QStringLiteral("Standby..."));
    standby->setMessage(QStringLiteral("Smoothing Data..."));
    EXPECT_EQ(standby->MsgLabel->text(), QStringLiteral("Smoothing Data..."));
    // The label widens to fit the new message instead of cutting it off.
    EXPECT_GE(standby->MsgLabel->width(), standby->MsgLabel->sizeHint().width());

    // Cancel is clicked twice: each click sets the flag, and neither click hides the window.
    for (int click = 0; click < 2; ++click) {
        QTest::mouseClick(standby->Command1, Qt::LeftButton);
        EXPECT_TRUE(app::StandbyCancelled);
        EXPECT_TRUE(standby->isVisible());
    }

    // Shown again without an unload: the flag stays; after an unload the load clears it.
    EXPECT_EQ(MessageFrm::instance(), standby);
    EXPECT_TRUE(app::StandbyCancelled);
    MessageFrm::unload();
    EXPECT_FALSE(MessageFrm::isLoaded());
    MessageFrm::instance();
    EXPECT_FALSE(app::StandbyCancelled);
}

} // namespace
