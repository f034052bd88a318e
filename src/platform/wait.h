#pragma once
// Waits that keep the windows alive, on a monotonic clock.

#include <functional>

namespace platform {

// Lets pending events run until more than `seconds` have passed; a negative
// argument returns at once.
void waitSeconds(double seconds);

// Replaces the real wait (tests run without delays); an empty function puts
// the real wait back.
void setWaitOverride(std::function<void(double)> override);

// Lets pending window events run once.
void processEvents();

} // namespace platform
