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

// A thread that asks for asynchronous cancels gets deferred ones: SANE's test
// backend asks for them for its reader thread, and a cancel that lands while
// the reader holds the allocator's lock leaves it locked for every thread that
// shares the allocator's arena, and the device's close waits for ever. The
// reader's writes to its pipe and its delays take a deferred cancel.
extern "C" int pthread_setcanceltype(int type, int *oldtype)
{
    using SetType = int (*)(int, int *);
    static const auto real = reinterpret_cast<SetType>(dlsym(RTLD_NEXT, "pthread_setcanceltype"));
    return real(type == PTHREAD_CANCEL_ASYNCHRONOUS ? PTHREAD_CANCEL_DEFERRED : type, oldtype);
}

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
