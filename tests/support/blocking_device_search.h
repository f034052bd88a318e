#pragma once
// A scanner device search that blocks, as a backend waiting on a network
// scanner that does not answer: installed as the device search for the
// lifetime of the object, each call waits until the test releases it or its
// time has passed, then gives the devices. Its gate lives on the heap, shared
// by every copy of the search, so a search still blocked when the test ends,
// or at program exit, holds nothing that is destroyed under it.

#include "platform/scanner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace testsupport
{

class BlockingDeviceSearch
{
public:
    // Longer than any window may wait: a window that waits on the search
    // fails its test instead of holding up the run.
    static constexpr std::chrono::milliseconds ForEver = std::chrono::seconds(15);

    // `then` runs in the search once its wait has ended, as the rest of a
    // backend's search would.
    explicit BlockingDeviceSearch(std::chrono::milliseconds blocks, std::vector<platform::ScanDevice> found = {},
                                  std::function<void()> then = {})
        : m_gate(std::make_shared<Gate>())
    {
        platform::setScanDeviceSource([gate = m_gate, blocks, found, then] {
            ++gate->calls;
            {
                std::unique_lock lock(gate->mutex);
                ++gate->waiting;
                gate->changed.wait_for(lock, blocks, [&] { return gate->released; });
                --gate->waiting;
            }
            if (then)
                then();
            return found;
        });
    }
    ~BlockingDeviceSearch()
    {
        release();
        platform::setScanDeviceSource(nullptr);
    }
    BlockingDeviceSearch(const BlockingDeviceSearch &) = delete;
    BlockingDeviceSearch &operator=(const BlockingDeviceSearch &) = delete;

    // Lets every call, now and later, return at once.
    void release()
    {
        {
            const std::lock_guard lock(m_gate->mutex);
            m_gate->released = true;
        }
        m_gate->changed.notify_all();
    }
    // How many searches were asked of the backend.
    int calls() const { return m_gate->calls; }
    // How many of them are blocked now.
    int waiting() const
    {
        const std::lock_guard lock(m_gate->mutex);
        return m_gate->waiting;
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        int waiting = 0;
        std::atomic<int> calls = 0;
    };
    std::shared_ptr<Gate> m_gate;
};

} // namespace testsupport
