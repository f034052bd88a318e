// Finding top-level windows by title and closing a process's main window.

#include "base/app_monitor.h"

#include <gtest/gtest.h>

using namespace mod_Quarn_AppMonitor;

namespace
{
// Builds a TopLevelWindow in the fake window system's field order: handle, Latin-1 title, owning
// process id (0 unless given), then visibility and the application-window flag, both true unless
// given.
platform::TopLevelWindow win(quint32 handle, const char *title, qint64 pid = 0, bool visible = true,
                             bool appWindow = true)
{
    return {handle, QString::fromLatin1(title), pid, visible, appWindow};
}
} // namespace

TEST(AppMonitor, FindWindowByTitleMatchesAnywhereWithoutCase)
{
    platform::ScopedFakeWindowSystem windows;
    // Two titles hold "tavix" in different case. The search matches a substring without regard to
    // case and takes the first window, so 12 is found rather than 13.
    windows->windows = {win(11, "Terminal"), win(12, "My TAVIX Window"), win(13, "tavix 2")};

    quint32 hwnd = 99;
    EXPECT_TRUE(FindWindowByTitle(hwnd, QStringLiteral("tavix")));
    EXPECT_EQ(hwnd, 12u); // the first in the window system's order

    hwnd = 99;
    EXPECT_FALSE(FindWindowByTitle(hwnd, QStringLiteral("Quarn")));
    EXPECT_EQ(hwnd, 99u); // left alone

    EXPECT_EQ(WindowTitleCount, 3);
    // WindowTitles holds one entry more than WindowTitleCount: entry 0 has handle 0, and the three
    // windows follow at 1 to 3 in enumeration order.
    ASSERT_EQ(WindowTitles.size(), 4u);
    EXPECT_EQ(WindowTitles[0].handle, 0u);
    EXPECT_EQ(WindowTitles[3].title, QStringLiteral("tavix 2"));
}

TEST(AppMonitor, EnumerationStartsOverAndNoWindowsFindNothing)
{
    platform::ScopedFakeWindowSystem windows;
    windows->windows = {win(1, "a"), win(2, "b")};
    EnumerateWindows();
    // After an earlier enumeration of two windows, this search finds an empty system and leaves a
    // count of 0 with only the leading entry, so each enumeration starts over instead of
    // appending.
    windows->windows.clear();
    quint32 hwnd = 0;
    EXPECT_FALSE(FindWindowByTitle(hwnd, QStringLiteral("a")));
    EXPECT_EQ(WindowTitleCount, 0);
    EXPECT_EQ(WindowTitles.size(), 1u);
}

TEST(AppMonitor, OnlyAVisibleApplicationWindowOfTheProcessIsClosed)
{
    platform::ScopedFakeWindowSystem windows;
    // Process 42 owns a hidden window, a non-application window, and then two visible application
    // windows. The main window is the first window that qualifies, which is handle 4.
    windows->windows = {
        win(1, "other program", 500),
        win(2, "hidden", 42, false, true),
        win(3, "tool window", 42, true, false),
        win(4, "keyboard", 42),
        win(5, "second", 42),
    };
    EXPECT_EQ(GetProcessMainWindow(42), 4u);
    EXPECT_EQ(GetProcessMainWindow(0), 0u);
    CloseProcessWindow(42);
    CloseProcessWindow(0);
    // Only handle 4 is recorded. Window 5 stays open, so one call closes one window, and process 0
    // owns nothing here.
    EXPECT_EQ(windows->closed, std::vector<quint32>{4});

    windows->windows.resize(3); // only hidden and non-application windows left
    EXPECT_EQ(GetProcessMainWindow(42), 0u);
    CloseProcessWindow(42);
    EXPECT_EQ(windows->closed.size(), 1u);
}
