#pragma once
// A line box that takes only numbers: a "," the user types (the decimal key
// of many number pads) or pastes goes in as the decimal point ".", so every
// reader of the box sees the user's text with ".". What the program puts into
// the box stays as it is.

class QLineEdit;

void TakeTypedDecimalComma(QLineEdit *box);
