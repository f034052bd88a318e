#pragma once
// A gate for the calls of a held library function: while it is held, each
// call waits in pass() until the gate opens again.

#include <condition_variable>
#include <mutex>

namespace testsupport
{

class CallGate
{
public:
    // Waits while the gate is held.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_opened.wait(lock, [this] { return !m_held; });
        --m_waiting;
    }
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_held = true;
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_opened.notify_all();
    }
    // How many calls wait now.
    int waiting()
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_held = false;
    int m_waiting = 0;
};

} // namespace testsupport
