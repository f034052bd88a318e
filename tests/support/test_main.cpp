// Test entry: an offscreen application, settings in a private folder, waits
// without real delays and no modal dialog ever.

#include "platform/modal.h"
#include "platform/settings_store.h"
#include "platform/wait.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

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
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    PopupsStayInactive popups;
    if (QApplication::platformName() == QLatin1String("offscreen"))
        application.installEventFilter(&popups);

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
