#pragma once
// The application's mouse pointer: the hourglass while work runs, else the default.

namespace app {

// Shows the busy pointer over every window; calling it again changes nothing.
void showHourglass();
// Puts the default pointer back, however often the hourglass was asked for.
void showDefaultPointer();
bool hourglassShown();

// Shows the hourglass while it lives. Guards nest: the pointer shown before
// the first guard comes back when the last one ends, also when an exception
// unwinds it.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

} // namespace app
