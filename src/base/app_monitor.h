#pragma once
// The desktop's top-level windows: listing them, finding one by its title, and
// closing the main window of a process.

#include "platform/top_level_windows.h"

#include <QString>

#include <vector>

namespace mod_Quarn_AppMonitor
{

// The last enumeration: entry 0 is empty, entries 1..WindowTitleCount the
// windows in the order the window system lists them.
extern std::vector<platform::TopLevelWindow> WindowTitles;
extern long WindowTitleCount;

// Rebuilds WindowTitles.
void EnumerateWindows();
// Adds one window to WindowTitles; returns true so the enumeration goes on.
bool EnumWindowProc(const platform::TopLevelWindow &window, long lParam);
// The first window whose title contains `text` (case does not matter): sets
// `hwnd` and returns true; otherwise returns false and leaves `hwnd` alone.
bool FindWindowByTitle(quint32 &hwnd, const QString &text);
// The first visible application window of the process; 0 when none.
quint32 GetProcessMainWindow(qint64 processId);
// Asks the process's main window to close; nothing when it has none.
void CloseProcessWindow(qint64 processId);

} // namespace mod_Quarn_AppMonitor
