/*
 * Lists and closes the desktop's top-level windows over an X11 connection, and keeps the
 * process-wide WindowSystem that callers reach through windowSystem(). X11WindowSystem opens its
 * connection lazily on each call and reopens it when the last one is in error. topLevelWindows
 * takes window ids from the root's _NET_CLIENT_LIST or, lacking it, from the root's children, then
 * reads each window's title, process id, map state and type. closeWindow sends WM_DELETE_WINDOW
 * through WM_PROTOCOLS. A static slot holds the installed system; ScopedFakeWindowSystem fills it
 * with a fake and empties it again.
 */
#include "platform/top_level_windows.h"

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{

// Frees what xcb hands out.
template <typename T> struct Reply {
    T *p = nullptr;
    explicit Reply(T *reply) : p(reply) {}
    // xcb replies are allocated with malloc, so they are released with free rather than delete;
    // free of null does nothing, so a failed request needs no check here.
    ~Reply() { std::free(p); }
    Reply(const Reply &) = delete;
    Reply &operator=(const Reply &) = delete;
    T *operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

class X11WindowSystem : public WindowSystem
{
public:
    explicit X11WindowSystem(QByteArray display) : m_display(std::move(display)) {}
    ~X11WindowSystem() override { disconnect(); }

    std::vector<TopLevelWindow> topLevelWindows() override
    {
        std::vector<TopLevelWindow> result;
        // No display or a failed connection gives an empty list, not an error.
        if (!connect())
            return result;
        for (xcb_window_t w : clientWindows())
            result.push_back(describe(w));
        return result;
    }

    void closeWindow(quint32 handle) override
    {
        // Handle 0 is no window, so nothing is sent for it.
        if (!connect() || handle == 0)
            return;
        // Zeroed whole, so the unused data words and the padding sent to the server hold no
        // leftover bytes.
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = handle;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the event goes to the client that created the window, that is,
        // the window's own program.
        xcb_send_event(m_connection, 0, handle, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

private:
    bool connect()
    {
        // A live connection is reused; one in error is dropped and reopened, so a restarted server
        // is reached on the next call.
        if (m_connection && !xcb_connection_has_error(m_connection))
            return true;
        disconnect();
        if (m_display.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY"))
            return false;
        int screenIndex = 0;
        // xcb_connect returns a connection object even on failure, which still has to be
        // disconnected; screenIndex receives the screen the display name picks, e.g. 1 for ":0.1".
        m_connection = xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), &screenIndex);
        if (xcb_connection_has_error(m_connection)) {
            disconnect();
            return false;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        // Steps to that screen; a screen number beyond those the server has leaves rem at 0 and
        // counts as a failure.
        for (int i = 0; i < screenIndex && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem) {
            disconnect();
            return false;
        }
        m_root = it.data->root;
        return true;
    }

    void disconnect()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }

    xcb_atom_t atom(const char *name)
    {
        Reply reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
            nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    QByteArray property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
    {
        Reply reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, w, name, type, 0, 1u << 16), nullptr));
        if (!reply || reply->format == 0)
            return {};
        const int bytes = xcb_get_property_value_length(reply.p);
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.p)), bytes);
    }

    static std::vector<quint32> words(const QByteArray &bytes)
    {
        // Trailing bytes short of a whole word are dropped, e.g. 10 bytes give 2 words; memcpy
        // avoids relying on the byte buffer's alignment.
        std::vector<quint32> out(static_cast<std::size_t>(bytes.size()) / sizeof(quint32));
        if (!out.empty())
            std::memcpy(out.data(), bytes.constData(), out.size() * sizeof(quint32));
        return out;
    }

    // The managed windows; without a window manager, the root's children.
    std::vector<xcb_window_t> clientWindows()
    {
        std::vector<xcb_window_t> list = words(property(m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW));
        if (!list.empty())
            return list;
        Reply tree(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr));
        if (!tree)
            return list;
        const xcb_window_t *children = xcb_query_tree_children(tree.p);
        list.assign(children, children + xcb_query_tree_children_length(tree.p));
        return list;
    }

    TopLevelWindow describe(xcb_window_t w)
    {
        TopLevelWindow win;
        win.handle = w;
        QByteArray name = property(w, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
        // The UTF-8 _NET_WM_NAME first, else the older WM_NAME read as Latin-1.
        win.title = name.isEmpty() ? QString::fromLatin1(property(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                   : QString::fromUtf8(name);
        const std::vector<quint32> pid = words(property(w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL));
        win.processId = pid.empty() ? 0 : pid.front();

        Reply attributes(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, w), nullptr));
        win.visible = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        // Override-redirect windows bypass the window manager, so they never count as application
        // windows.
        bool overrideRedirect = attributes && attributes->override_redirect;

        const std::vector<quint32> states = words(property(w, atom("_NET_WM_STATE"), XCB_ATOM_ATOM));
        const xcb_atom_t skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
        bool skipped = false;
        for (quint32 s : states)
            skipped = skipped || s == skipTaskbar;
        const std::vector<quint32> types = words(property(w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM));
        // A window with no type is taken for a normal one; only the first listed type is checked.
        const bool normal = types.empty() || types.front() == atom("_NET_WM_WINDOW_TYPE_NORMAL") ||
                            types.front() == atom("_NET_WM_WINDOW_TYPE_DIALOG");
        win.appWindow = normal && !skipped && !overrideRedirect;
        return win;
    }

    QByteArray m_display;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// A function-local static, created at first use; empty until windowSystem or setWindowSystem fills
// it.
std::unique_ptr<WindowSystem> &installed()
{
    static std::unique_ptr<WindowSystem> system;
    return system;
}

} // namespace

std::unique_ptr<WindowSystem> makeX11WindowSystem(const QByteArray &display)
{
    return std::make_unique<X11WindowSystem>(display);
}

WindowSystem &windowSystem()
{
    // Builds the X11 system on $DISPLAY, both at first use and after the slot was emptied.
    if (!installed())
        installed() = makeX11WindowSystem();
    return *installed();
}

void setWindowSystem(std::unique_ptr<WindowSystem> system)
{
    installed() = std::move(system);
}

ScopedFakeWindowSystem::ScopedFakeWindowSystem()
{
    auto fake = std::make_unique<FakeWindowSystem>();
    // The slot owns the fake; this raw pointer stays valid only as long as the slot is not
    // replaced.
    m_system = fake.get();
    setWindowSystem(std::move(fake));
}

ScopedFakeWindowSystem::~ScopedFakeWindowSystem()
{
    // Destroys the fake; the next windowSystem() call builds a fresh X11 system.
    setWindowSystem(nullptr);
}

} // namespace platform
