#include "support/held_library_close.h"

#include "support/call_gate.h"

#include <dlfcn.h>

namespace
{

// Never destroyed: an unload may still wait on it while the process ends.
testsupport::CallGate &gate()
{
    static auto *g = new testsupport::CallGate;
    return *g;
}

} // namespace

extern "C" int dlclose(void *handle)
{
    using Close = int (*)(void *);
    static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    gate().pass();
    return real(handle);
}

namespace testsupport
{

HeldLibraryClose::HeldLibraryClose()
{
    gate().hold();
}

HeldLibraryClose::~HeldLibraryClose()
{
    gate().open();
}

int HeldLibraryClose::waiting()
{
    return gate().waiting();
}

} // namespace testsupport
