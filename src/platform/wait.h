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

// Lets pending window events run, with every key press and click the window
// system had received for the program by now: on X they reach the program
// through a reader of its own, which may lag behind a busy loop.
void processInputEvents();

} // namespace platform
