#include "support/held_thread_cancel.h"

#include <condition_variable>
#include <mutex>

#include <dlfcn.h>
#include <pthread.h>

namespace
{

struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
    int waiting = 0;
};

Gate &gate()
{
    static Gate g;
    return g;
}

} // namespace

extern "C" int pthread_cancel(pthread_t thread)
{
    using Cancel = int (*)(pthread_t);
    static const auto real = reinterpret_cast<Cancel>(dlsym(RTLD_NEXT, "pthread_cancel"));
    {
        Gate &g = gate();
        std::unique_lock lock(g.mutex);
        ++g.waiting;
        g.opened.wait(lock, [&g] { return !g.held; });
        --g.waiting;
    }
    return real(thread);
}

namespace testsupport
{

HeldThreadCancel::HeldThreadCancel()
{
    const std::lock_guard lock(gate().mutex);
    gate().held = true;
}

HeldThreadCancel::~HeldThreadCancel()
{
    {
        const std::lock_guard lock(gate().mutex);
        gate().held = false;
    }
    gate().opened.notify_all();
}

int HeldThreadCancel::waiting()
{
    const std::lock_guard lock(gate().mutex);
    return gate().waiting;
}

} // namespace testsupport
