/*
 * Copies the window system's top-level windows into the shared WindowTitles list, with an empty
 * entry at index 0, and searches that list by title or by process. Each search enumerates the
 * windows again first, so it sees the desktop as it is at the moment of the call.
 */
#include "base/app_monitor.h"

namespace mod_Quarn_AppMonitor
{

std::vector<platform::TopLevelWindow> WindowTitles(1);
long WindowTitleCount = 0;

void EnumerateWindows()
{
    WindowTitleCount = 0;
    // The empty entry 0 is kept so that entries 1..WindowTitleCount line up with the count.
    WindowTitles.assign(1, platform::TopLevelWindow());
    for (const platform::TopLevelWindow &w : platform::windowSystem().topLevelWindows())
        if (!EnumWindowProc(w, 0))
            break;
}

bool EnumWindowProc(const platform::TopLevelWindow &window, long)
{
    ++WindowTitleCount;
    WindowTitles.push_back(window);
    return true;
}

bool FindWindowByTitle(quint32 &hwnd, const QString &text)
{
    EnumerateWindows();
    const QString wanted = text.toUpper();
    // The search starts at entry 0, the empty entry, unlike GetProcessMainWindow, and both sides
    // are upper-cased to ignore case.
    for (const platform::TopLevelWindow &w : WindowTitles) {
        if (w.title.toUpper().contains(wanted)) {
            hwnd = w.handle;
            return true;
        }
    }
    return false;
}

quint32 GetProcessMainWindow(qint64 processId)
{
    if (processId == 0)
        return 0;
    EnumerateWindows();
    // Entry 0 is skipped; a window of the process that is hidden or is not an application window
    // is passed over.
    for (std::size_t i = 1; i < WindowTitles.size(); ++i) {
        const platform::TopLevelWindow &w = WindowTitles[i];
        if (w.processId == processId && w.visible && w.appWindow)
            return w.handle;
    }
    return 0;
}

void CloseProcessWindow(qint64 processId)
{
    if (processId == 0)
        return;
    // A result of 0 means no main window was found, so nothing is closed.
    if (quint32 hwnd = GetProcessMainWindow(processId))
        platform::windowSystem().closeWindow(hwnd);
}

} // namespace mod_Quarn_AppMonitor
