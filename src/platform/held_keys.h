#pragma once
// A held key acts once: the keyboard's auto-repeat presses no button again,
// answers no question and runs no command; typing into a text box and moving
// with the arrow, page and tab keys keep their repeat.

class QApplication;

namespace platform {

// From now on auto-repeated keys that act are dropped before any window sees
// them, and the release of an Alt command reaches only the window its press
// reached.
void actOnFirstPressOnly(QApplication &application);

} // namespace platform
