#include "app/startup_windows.h"
#include "platform/qt_prompt.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    platform::setPrompt(std::make_unique<platform::QtPrompt>());

    const mod_Quarn_Config::StartupResult started =
        mod_Quarn_Config::Main(QApplication::applicationDirPath(), QApplication::arguments().mid(1),
                               mod_Quarn_Config::programStartupServices());
    if (!started.keepRunning)
        return started.exitCode;
    return QApplication::exec();
}
