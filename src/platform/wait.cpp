/*
 * Lets the program wait while its event loop keeps running. waitSeconds runs pending events about
 * every millisecond for the given time, unless a test installed a replacement through
 * setWaitOverride. processInputEvents goes further on X11: it sends a numbered client message to a
 * hidden window and runs events until that message comes back, so events the server had already
 * queued for the program have been delivered. The XMarker that does this is kept across calls and
 * rebuilt when Qt's connection changes.
 */
#include "platform/wait.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <memory>

namespace platform {

namespace {
std::function<void(double)> &overrideFn()
{
    static std::function<void(double)> fn;
    return fn;
}
} // namespace

void setWaitOverride(std::function<void(double)> override) { overrideFn() = std::move(override); }

void processEvents()
{
    // Without an application object there is no loop to run, so nothing happens.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

namespace {
// A message the program sends itself through the X server: it comes back
// after every event the server had for the program when it was sent.
class XMarker : public QAbstractNativeEventFilter
{
public:
    explicit XMarker(xcb_connection_t *connection) : m_connection(connection)
    {
        // The window sits on the first screen's root; input-only and never mapped, it only serves
        // as the target of the marker messages.
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        m_window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~XMarker() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    XMarker(const XMarker &) = delete;
    XMarker &operator=(const XMarker &) = delete;

    xcb_connection_t *connection() const { return m_connection; }

    void send()
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = m_window;
        // Each message carries a new count, so an older marker arriving late does not satisfy
        // back().
        event.data.data32[0] = ++m_sent;
        xcb_send_event(m_connection, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }
    // True only once the newest marker has come back; also true before the first send, when both
    // counts are 0.
    bool back() const { return m_received == m_sent; }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks events sent with SendEvent, which the marker is, so it is masked off.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *client = static_cast<const xcb_client_message_event_t *>(message);
        if (client->window != m_window)
            return false;
        // Returning true consumes the marker so that Qt does not handle it.
        m_received = client->data.data32[0];
        return true;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window = 0;
    quint32 m_sent = 0;
    quint32 m_received = 0;
};
} // namespace

void processInputEvents()
{
    processEvents();
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    static std::unique_ptr<XMarker> marker;
    // Rebuilt when Qt's connection differs, as the old window belongs to the old connection.
    if (!marker || marker->connection() != x11->connection())
        marker = std::make_unique<XMarker>(x11->connection());
    marker->send();
    // Bounded: a program whose server stopped answering goes on.
    QElapsedTimer timer;
    timer.start();
    // Polls about every 0.1 ms, for one second at most.
    while (!marker->back() && timer.elapsed() < 1000) {
        QThread::usleep(100);
        processEvents();
    }
    processEvents();
}

void waitSeconds(double seconds)
{
    if (overrideFn()) {
        overrideFn()(seconds);
        return;
    }
    // A negative wait returns at once without running events; zero still runs one pass.
    if (seconds < 0)
        return;
    QElapsedTimer timer;
    timer.start();
    // E.g. 0.5 seconds gives 500000000 ns; the do-while runs at least one pass.
    const qint64 limitNs = static_cast<qint64>(seconds * 1e9);
    do {
        processEvents();
        QThread::usleep(1000);
    } while (timer.nsecsElapsed() <= limitNs);
}

} // namespace platform
