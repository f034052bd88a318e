#pragma once
// The application's mouse pointer: the hourglass while work runs, else the default.

namespace app {

// Shows the busy pointer over every window; calling it again changes nothing.
void showHourglass();
// Puts the default pointer back, however often the hourglass was asked for.
void showDefaultPointer();
bool hourglassShown();

} // namespace app
