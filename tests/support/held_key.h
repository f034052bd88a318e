#pragma once
// Keys as the X server delivers them. A character typed with AltGr. A key
// held down as the X server delivers it with auto-repeat on: the press,
// then pairs of a release and a press at one moment, marked as repeats, then
// the release (Alt, when held, goes down first and up last, or up right after
// the key's press, so that the repeats and the release come without it). Each event goes to
// the window that has the keyboard at that moment and runs from the event loop,
// so a press that opens a modal window lets the rest of the hold reach that
// window. As on X, a pair that spans a move of the keyboard to another window
// comes without the repeat mark, and so do some pairs while the program is
// busy (here every other one).

#include <QApplication>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace testsupport
{

// A character typed with AltGr as X delivers it under a European layout:
// AltGr goes down, the character comes with the group-switch modifier and
// without Alt, AltGr comes up.
inline void typeWithAltGr(QWindow *window, char character)
{
    QTest::simulateEvent(window, true, Qt::Key_AltGr, Qt::GroupSwitchModifier, QString(), false);
    QTest::keyClick(window, character, Qt::GroupSwitchModifier);
    QTest::simulateEvent(window, false, Qt::Key_AltGr, Qt::NoModifier, QString(), false);
}

class HeldKey : public QObject
{
public:
    enum class AltUp { Last, AfterPress };
    HeldKey(int key, Qt::KeyboardModifiers modifiers, int repeats, AltUp altUp = AltUp::Last)
    {
        const bool alt = modifiers & Qt::AltModifier;
        const Event altUpEvent{Qt::Key_Alt, QEvent::KeyRelease, false, modifiers & ~Qt::AltModifier};
        if (alt)
            m_events.push_back({Qt::Key_Alt, QEvent::KeyPress, false, Qt::AltModifier});
        m_events.push_back({key, QEvent::KeyPress, false, modifiers});
        if (alt && altUp == AltUp::AfterPress) {
            m_events.push_back(altUpEvent);
            modifiers &= ~Qt::AltModifier;
        }
        for (int i = 0; i < repeats; ++i) {
            m_events.push_back({key, QEvent::KeyRelease, true, modifiers});
            m_events.push_back({key, QEvent::KeyPress, true, modifiers});
        }
        m_events.push_back({key, QEvent::KeyRelease, false, modifiers});
        if (alt && altUp == AltUp::Last)
            m_events.push_back(altUpEvent);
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
        const bool secondOfPair = e.autoRepeat && e.type == QEvent::KeyPress;
        // The next event is due even while this one runs a modal window.
        if (m_sent + 1 < m_events.size())
            next();
        ++m_sent;
        QWindow *target = QGuiApplication::focusWindow();
        if (!target) {
            QWidget *w = QApplication::activeModalWidget();
            target = w ? w->windowHandle() : nullptr;
        }
        // A pair that spans a move of the keyboard to another window loses its
        // mark, and so does every other pair, as while the program is busy.
        if (!secondOfPair) {
            m_time += 40;
            m_pairMarked = !(e.autoRepeat && (target != m_lastWindow || ++m_pairs % 2 == 0));
        } else if (target != m_lastWindow) {
            m_pairMarked = false;
        }
        m_lastWindow = target;
        if (!target)
            return;
        QKeyEvent event(e.type, e.key, e.modifiers, text(e.key), e.autoRepeat && m_pairMarked);
        event.setTimestamp(m_time);
        QApplication::sendEvent(target, &event);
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
    quint64 m_time = 1000;
    bool m_pairMarked = true;
    int m_pairs = 0;
    QPointer<QWindow> m_lastWindow;
};

} // namespace testsupport
