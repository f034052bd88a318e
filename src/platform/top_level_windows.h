#pragma once
// The top-level windows of the desktop: X11 (the EWMH client list, else the
// root window's children) when a display is present, none otherwise. Tests
// install a fake list.

#include <QString>

#include <memory>
#include <vector>

namespace platform
{

struct TopLevelWindow {
    quint32 handle = 0;
    QString title;
    qint64 processId = 0; // 0: not known
    bool visible = false;
    bool appWindow = false; // an application window: shown in the task bar
};

class WindowSystem
{
public:
    virtual ~WindowSystem() = default;
    // In the order the window system keeps them.
    virtual std::vector<TopLevelWindow> topLevelWindows() = 0;
    // Asks the window's program to close it, as its close button does.
    virtual void closeWindow(quint32 handle) = 0;
};

// The installed window system; the X11 one until a test installs another.
WindowSystem &windowSystem();
// An empty pointer puts the X11 one back.
void setWindowSystem(std::unique_ptr<WindowSystem> system);

// X11 on the named display (empty: $DISPLAY). No display: no windows.
std::unique_ptr<WindowSystem> makeX11WindowSystem(const QByteArray &display = {});

// A list of windows of our own; records the windows asked to close.
class FakeWindowSystem : public WindowSystem
{
public:
    std::vector<TopLevelWindow> topLevelWindows() override { return windows; }
    void closeWindow(quint32 handle) override { closed.push_back(handle); }

    std::vector<TopLevelWindow> windows;
    std::vector<quint32> closed;
};

// Installs a FakeWindowSystem for the lifetime of the object.
class ScopedFakeWindowSystem
{
public:
    ScopedFakeWindowSystem();
    ~ScopedFakeWindowSystem();
    ScopedFakeWindowSystem(const ScopedFakeWindowSystem &) = delete;
    ScopedFakeWindowSystem &operator=(const ScopedFakeWindowSystem &) = delete;
    FakeWindowSystem &operator*() { return *m_system; }
    FakeWindowSystem *operator->() { return m_system; }

private:
    FakeWindowSystem *m_system;
};

} // namespace platform
