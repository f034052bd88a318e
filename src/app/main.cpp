#include "app/startup_windows.h"
#include "base/run_folder.h"
#include "platform/held_keys.h"
#include "platform/qt_prompt.h"
#include "platform/scanner.h"
#include "platform/window_stacking.h"

#include <QApplication>

namespace
{

// The program from its first window to its last; the exit code.
int run(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    platform::setPrompt(std::make_unique<platform::QtPrompt>());
    platform::raiseWindowsWhenShown(application);
    platform::installKeyRules(application);
    // Working folders left by runs that were killed.
    app::removeStaleRunFolders();

    // The arguments as given, Qt's own options taken out: a job's name stays
    // the file system's bytes.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QByteArray(argv[i]));
    const mod_Quarn_Config::StartupResult started = mod_Quarn_Config::Main(
        QApplication::applicationDirPath(), arguments, mod_Quarn_Config::programStartupServices());
    if (!started.keepRunning)
        return started.exitCode;
    return QApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // SANE ends once the windows are gone.
    platform::exitProgram(run(argc, argv));
}
