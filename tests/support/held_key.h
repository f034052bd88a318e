#pragma once
// A key held down as the X server delivers it with auto-repeat on: the press,
// then pairs of an auto-repeated release and press, then the release (Alt, when
// held, goes down first and up last). Each event goes to the window that has
// the keyboard at that moment and runs from the event loop, so a press that
// opens a modal window lets the rest of the hold reach that window.

#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace testsupport
{

class HeldKey : public QObject
{
public:
    HeldKey(int key, Qt::KeyboardModifiers modifiers, int repeats)
    {
        const bool alt = modifiers & Qt::AltModifier;
        if (alt)
            m_events.push_back({Qt::Key_Alt, QEvent::KeyPress, false, Qt::AltModifier});
        m_events.push_back({key, QEvent::KeyPress, false, modifiers});
        for (int i = 0; i < repeats; ++i) {
            m_events.push_back({key, QEvent::KeyRelease, true, modifiers});
            m_events.push_back({key, QEvent::KeyPress, true, modifiers});
        }
        m_events.push_back({key, QEvent::KeyRelease, false, modifiers});
        if (alt)
            m_events.push_back({Qt::Key_Alt, QEvent::KeyRelease, false, Qt::NoModifier});
    }
    // Starts the hold; it goes on from the event loop.
    void start() { next(); }
    // Every event of the hold was delivered.
    bool finished() const { return m_sent == m_events.size(); }

private:
    struct Event {
        int key;
        QEvent::Type type;
        bool autoRepeat;
        Qt::KeyboardModifiers modifiers;
    };
    void next()
    {
        QTimer::singleShot(2, this, [this] { deliver(); });
    }
    void deliver()
    {
        const Event e = m_events[m_sent];
        // The next event is due even while this one runs a modal window.
        if (m_sent + 1 < m_events.size())
            next();
        QWindow *target = QGuiApplication::focusWindow();
        if (!target) {
            QWidget *w = QApplication::activeModalWidget();
            target = w ? w->windowHandle() : nullptr;
        }
        ++m_sent;
        if (target)
            qt_handleKeyEvent(target, e.type, e.key, e.modifiers, text(e.key), e.autoRepeat);
    }
    static QString text(int key)
    {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QString(QChar(key)).toLower();
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        case Qt::Key_Space:
            return QStringLiteral(" ");
        default:
            return QString();
        }
    }

    std::vector<Event> m_events;
    std::size_t m_sent = 0;
};

} // namespace testsupport
