#pragma once
// Holds the thread cancels of the process: while a HeldThreadCancel lives,
// pthread_cancel waits, as a scanner backend's sane_cancel waits for a
// reader thread that never ends (SANE's test backend cancels its reader
// asynchronously and may catch it holding the allocator's lock). The cancel
// goes through when the hold ends. Cancels are also kept deferred, so that
// the test backend's own cancel of its reader, held or not, never leaves the
// allocator locked. Test executables linking vantrel_held_thread_cancel
// export their own pthread_cancel and pthread_setcanceltype for it.

namespace testsupport
{

class HeldThreadCancel
{
public:
    HeldThreadCancel();
    ~HeldThreadCancel();
    HeldThreadCancel(const HeldThreadCancel &) = delete;
    HeldThreadCancel &operator=(const HeldThreadCancel &) = delete;

    // How many cancels wait now.
    static int waiting();
};

} // namespace testsupport
