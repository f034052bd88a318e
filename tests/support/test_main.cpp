// Test entry: an offscreen application (or one on an X server of its own),
// settings in a private folder, waits without real delays and no modal dialog
// ever.

#include "platform/held_keys.h"
#include "platform/modal.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "support/private_x_server.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
// The offscreen platform activates every window it shows, a list's popup
// too, and its activation arrives later, even after the popup closed. Desktop
// platforms never activate a popup: the window that opened it stays active.
class PopupsStayInactive : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType()) {
            auto *popup = static_cast<QWidget *>(watched);
            if (popup->windowType() == Qt::Popup && !popup->isVisible() && popup->parentWidget())
                popup->parentWidget()->window()->activateWindow();
        }
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests asked to run on X get a server of their own, never the desktop's;
    // without one they run offscreen and skip what needs X.
    std::unique_ptr<testsupport::PrivateXServer> xServer;
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
        xServer = std::make_unique<testsupport::PrivateXServer>();
        if (xServer->name().isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        else
            qputenv("DISPLAY", xServer->name());
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    PopupsStayInactive popups;
    if (QApplication::platformName() == QLatin1String("offscreen"))
        application.installEventFilter(&popups);
    // The key rules of the program: a held key acts once, Alt types nothing.
    platform::installKeyRules(application);

    QTemporaryDir settingsDir;
    platform::setSettingsFolder(settingsDir.path());
    // No test reads the machine's system-wide settings.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(settingsDir.filePath(QStringLiteral("system"))));
    platform::setWaitOverride([](double) { platform::processEvents(); });
    // A dialog run modally without a test's own runner would wait for ever.
    platform::setDialogRunner([](QDialog &dialog) {
        ADD_FAILURE() << "modal dialog run without a scripted runner: " << dialog.windowTitle().toStdString();
        return static_cast<int>(QDialog::Rejected);
    });

    return RUN_ALL_TESTS();
}
