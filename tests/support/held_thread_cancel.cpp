#include "support/held_thread_cancel.h"

#include "support/call_gate.h"

#include <dlfcn.h>
#include <pthread.h>

namespace
{

testsupport::CallGate &gate()
{
    static testsupport::CallGate g;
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
    gate().pass();
    return real(thread);
}

namespace testsupport
{

HeldThreadCancel::HeldThreadCancel()
{
    gate().hold();
}

HeldThreadCancel::~HeldThreadCancel()
{
    gate().open();
}

int HeldThreadCancel::waiting()
{
    return gate().waiting();
}

} // namespace testsupport
