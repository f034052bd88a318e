// Test entry: an offscreen application, settings in a private folder, waits
// without real delays and no modal dialog ever.

#include "platform/modal.h"
#include "platform/settings_store.h"
#include "platform/wait.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));

    QTemporaryDir settingsDir;
    platform::setSettingsFolder(settingsDir.path());
    platform::setWaitOverride([](double) { platform::processEvents(); });
    // A dialog run modally without a test's own runner would wait for ever.
    platform::setDialogRunner([](QDialog &dialog) {
        ADD_FAILURE() << "modal dialog run without a scripted runner: " << dialog.windowTitle().toStdString();
        return static_cast<int>(QDialog::Rejected);
    });

    return RUN_ALL_TESTS();
}
