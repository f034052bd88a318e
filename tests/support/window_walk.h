#pragma once
// Walks real windows through their modal runs: each step waits until its
// condition holds, then acts from the event loop, so an action may open a
// window that runs modally while the next steps wait. A watchdog closes
// every modal window after the time limit, so a hang fails the test
// instead of stalling it.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

namespace testsupport
{

class WindowWalk : public QObject
{
public:
    explicit WindowWalk(int limitMs = 30000) : m_limitMs(limitMs)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { tick(); });
    }
    ~WindowWalk() override { m_poll.stop(); }

    // Adds a step: when `ready` holds, `act` runs.
    WindowWalk &then(const QString &name, std::function<bool()> ready, std::function<void()> act)
    {
        m_steps.push_back({name, std::move(ready), std::move(act)});
        return *this;
    }
    void start()
    {
        m_clock.start();
        m_poll.start();
    }
    bool finished() const { return m_steps.empty() && !m_timedOut; }
    bool timedOut() const { return m_timedOut; }
    // The step that was waiting when the walk ended, empty when none.
    QString waiting() const { return m_steps.empty() ? QString() : m_steps.front().name; }

    // The top modal window when it is a T and shown.
    template <class T> static T *modal()
    {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        return w && w->isVisible() ? w : nullptr;
    }

private:
    struct Step {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void tick()
    {
        if (m_clock.elapsed() > m_limitMs) {
            m_timedOut = true;
            // Ends every modal run, the innermost first.
            while (QWidget *w = QApplication::activeModalWidget()) {
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
                w->hide();
            }
            return;
        }
        if (m_steps.empty() || m_acting || !m_steps.front().ready())
            return;
        std::function<void()> act = std::move(m_steps.front().act);
        m_steps.pop_front();
        // Runs apart from the poll, which goes on while the action waits in a modal run.
        m_acting = true;
        QTimer::singleShot(0, this, [this, act] {
            m_acting = false;
            act();
        });
    }

    int m_limitMs;
    std::deque<Step> m_steps;
    QTimer m_poll;
    QElapsedTimer m_clock;
    bool m_timedOut = false;
    bool m_acting = false;
};

} // namespace testsupport
