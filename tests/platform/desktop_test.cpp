// The desktop layers: X11 top-level windows on a private X server, and the
// scanner devices through SANE's test backend.

#include "platform/modal.h"
#include "platform/scan_source_dialog.h"
#include "platform/scanner.h"
#include "platform/settings_store.h"
#include "platform/top_level_windows.h"
#include "support/private_x_server.h"
#include "support/test_support.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace
{

// Interns the atom with only_if_exists set to 0, so an unknown name is created rather than
// refused; a failed reply yields 0, and the reply is freed with free because xcb allocates it with
// malloc.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

// Makes a 100x100 child of the root carrying a UTF8_STRING _NET_WM_NAME (length from strlen, so no
// terminator is stored) and a single 32-bit _NET_WM_PID; leaving map false gives an unmapped
// window.
xcb_window_t makeWindow(xcb_connection_t *c, xcb_screen_t *screen, const char *title, quint32 pid, bool map)
{
    xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8,
                        static_cast<uint32_t>(std::strlen(title)), title);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    if (map)
        xcb_map_window(c, w);
    return w;
}

} // namespace

TEST(X11Windows, ListsTitlesAndProcessesAndAsksAWindowToClose)
{
    testsupport::PrivateXServer server;
    // An empty name means the private server could not be started, so the test is skipped rather
    // than failed.
    if (server.name().isEmpty())
        GTEST_SKIP() << "no X server for the test";
    xcb_connection_t *c = xcb_connect(server.name().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t shown = makeWindow(c, screen, "My T\xc3\xa4vix Window", 4242, true);
    const xcb_window_t hidden = makeWindow(c, screen, "hidden", 4242, false);
    // The window system opens its own connection, so without this wait it could list the root's
    // children before the server has made both windows.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // round trip: all requests done

    auto system = platform::makeX11WindowSystem(server.name());
    const std::vector<platform::TopLevelWindow> windows = system->topLevelWindows();
    // The private server holds no other top-level windows, and the list is expected in creation
    // order, shown first.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].handle, shown);
    EXPECT_EQ(windows[0].title, QStringLiteral("My T\u00e4vix Window"));
    EXPECT_EQ(windows[0].processId, 4242);
    EXPECT_TRUE(windows[0].visible);
    EXPECT_TRUE(windows[0].appWindow);
    EXPECT_EQ(windows[1].handle, hidden);
    EXPECT_FALSE(windows[1].visible);

    // The close request is expected as a client message carrying WM_DELETE_WINDOW, which arrives
    // on this connection because it created the window.
    system->closeWindow(shown);
    bool asked = false;
    // Polls up to 50 times with 20 ms pauses, about one second, before giving up.
    for (int i = 0; i < 50 && !asked; ++i) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            // Masking with 0x7f drops the bit set on events delivered through SendEvent, so a
            // synthetic client message still matches.
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto *m = reinterpret_cast<xcb_client_message_event_t *>(e);
                asked = m->window == shown && m->data.data32[0] == atom(c, "WM_DELETE_WINDOW");
            }
            std::free(e);
        }
        if (!asked)
            QThread::msleep(20);
    }
    EXPECT_TRUE(asked);
    xcb_disconnect(c);
}

TEST(X11Windows, NoDisplayMeansNoWindows)
{
    // ":none" names no display, so the connection fails; listing must give an empty vector and
    // closing must simply return.
    auto system = platform::makeX11WindowSystem(QByteArrayLiteral(":none"));
    EXPECT_TRUE(system->topLevelWindows().empty());
    system->closeWindow(1); // nothing to ask, nothing fails
}

TEST(Scanner, SaneTestBackendDevicesAreListed)
{
    QTemporaryDir config;
    // A dll.conf naming only "test" limits SANE to its test backend; the variable is restored
    // right after listing so later tests see the old value.
    testsupport::writeFile(config.filePath(QStringLiteral("dll.conf")), "test\n");
    const QByteArray old = qgetenv("SANE_CONFIG_DIR");
    qputenv("SANE_CONFIG_DIR", config.path().toLocal8Bit());
    const std::vector<platform::ScanDevice> devices = platform::scanDevices();
    qputenv("SANE_CONFIG_DIR", old);
    ASSERT_FALSE(devices.empty());
    // The test backend's first device is named test:0.
    EXPECT_EQ(devices.front().name, QStringLiteral("test:0"));
}

TEST(Scanner, TheSourceChosenIsKeptAsScanDevice)
{
    testsupport::FreshSettings settings;
    // Replaces device discovery with a fixed list; the second entry has no vendor, model or type,
    // and the source is reset to nullptr at the end.
    platform::setScanDeviceSource([] {
        return std::vector<platform::ScanDevice>{{QStringLiteral("net:a"), QStringLiteral("Acme"),
                                                  QStringLiteral("F1"), QStringLiteral("flatbed scanner")},
                                                 {QStringLiteral("usb:b"), QString(), QString(), QString()}};
    });
    platform::setChosenScanDevice(QStringLiteral("usb:b"));
    QStringList shown;
    {
        // The runner stands in for the dialog's exec: the lambda plays the user and its return
        // value is the dialog's result.
        platform::ScopedDialogRunner runner([&](QDialog &d) {
            auto &dialog = static_cast<platform::ScanSourceDialog &>(d);
            // The list is filled while searching() is true, so the checks wait up to 5 s for it to
            // end.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.searching(); }, 5000));
            for (int i = 0; i < dialog.list()->count(); ++i)
                shown << dialog.list()->item(i)->text();
            EXPECT_EQ(dialog.selectedDevice(), QStringLiteral("usb:b")); // the one in force
            dialog.list()->setCurrentRow(0);
            return int(QDialog::Accepted);
        });
        // The inner braces end this runner before the next one is installed.
        platform::SelectImageSource(nullptr);
    }
    // A device with vendor and model shows as "vendor model (name)"; one without shows its name
    // alone.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Acme F1 (net:a)"), QStringLiteral("usb:b")}));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("ScanDevice"), QString()), QStringLiteral("net:a"));

    // Selecting row 1 and then rejecting must leave the saved choice at net:a.
    platform::ScopedDialogRunner cancel([](QDialog &d) {
        auto &dialog = static_cast<platform::ScanSourceDialog &>(d);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.searching(); }, 5000));
        dialog.list()->setCurrentRow(1);
        return int(QDialog::Rejected);
    });
    platform::SelectImageSource(nullptr);
    EXPECT_EQ(platform::chosenScanDevice(), QStringLiteral("net:a"));
    platform::setScanDeviceSource(nullptr);
}
