#pragma once
// The program's key rules. A held key acts once: the keyboard's auto-repeat
// presses no button again, answers no question and runs no command; typing
// into a text box and moving with the arrow, page and tab keys keep their
// repeat. Alt with a letter types nothing.

class QApplication;

namespace platform {

// From now on auto-repeated keys that act are dropped before any window sees
// them, the release of an Alt command reaches only the window its press
// reached, and Alt with a letter types nothing (AltGr's characters still do).
void installKeyRules(QApplication &application);

} // namespace platform
