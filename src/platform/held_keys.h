#pragma once
// The program's key rules. A held key acts once: the keyboard's auto-repeat
// presses no button again, answers no question and runs no command; typing
// into a text box and moving with the arrow, page and tab keys keep their
// repeat. Alt with a letter types nothing, for as long as its key is held. A
// key that went down where no window could take it acts nowhere.

class QApplication;
class QWidget;

namespace platform {

// From now on auto-repeated keys that act are dropped before any window sees
// them, the release of an Alt command reaches only the window its press
// reached, and Alt with a letter types nothing (AltGr's characters still do).
void installKeyRules(QApplication &application);

// Whether `window` can take keys now: it is enabled (not disabled while it
// works) and no modal window of the program stands in front of it.
bool windowTakesKeys(const QWidget *window);

} // namespace platform
