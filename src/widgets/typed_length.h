#pragma once
// A length that limits what is typed into a line box, never what the program
// puts into it: a stored text longer than the limit is shown and kept whole
// (Qt's own maximum length would cut it at 32,767 characters or at the
// limit). Typing may shorten such a text, not lengthen it.

class QLineEdit;

// maxLength 0: no limit on typing either.
void LimitTypedLength(QLineEdit *box, int maxLength);
