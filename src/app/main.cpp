#include "app/app_globals.h"
#include "platform/qt_prompt.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    platform::setPrompt(std::make_unique<platform::QtPrompt>());

    QStringList args = QApplication::arguments().mid(1);
    app::CommandLineArguments = args;
    app::CommandLine = args.join(QLatin1Char(' '));
    app::setAppPath(QApplication::applicationDirPath());

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
