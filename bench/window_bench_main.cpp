// The main of benches that open the program's windows: a widget application
// (offscreen unless QT_QPA_PLATFORM names another platform) with a settings
// folder of its own, waits that only run the events, and modal dialogs refused
// (one would wait for ever).

#include "platform/modal.h"
#include "platform/settings_store.h"
#include "platform/wait.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QTemporaryDir settings;
    platform::setSettingsFolder(settings.path());
    platform::setWaitOverride([](double) { platform::processEvents(); });
    platform::setDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
