#pragma once
// The shape editor's value boxes: the new size value NewValuetxt beside the
// size buttons and the three shelf boxes (height and the nasal and temporal
// distances). Their keypad settings, help texts and limits, the keypad run of
// a shelf box, and the size buttons' dispatch.

#include "base/app_globals.h"
#include "editor/core/shape_editor_state.h"

#include <QString>

class ShapeEditorHost;

enum class ValueBox {
    NewValue,         // NewValuetxt
    ShelfHeight,      // ShelfWidthtxt
    ShelfNasalStart,  // ShelfDisttxt(0)
    ShelfTemporalEnd, // ShelfDisttxt(1)
};

// What the keypad is handed for a box holding `text`.
app::KeypadEntry KeypadSettings(ValueBox box, const QString &text);
// The status-bar help of a box, translated.
QString ValueBoxHelp(ValueBox box);
// The box's limits on the number its text starts with (an empty or
// non-numeric text reads 0): NewValuetxt above 0 once rounded to 2 places,
// the shelf height -2 to ShapeB / 2, a distance 0 to ShapeB.
bool WithinLimits(ValueBox box, const QString &text, double shapeB);

// NewValuetxt on leaving: the number rounded to 2 places, written plain
// ("12.5", "12"); empty when it is not above 0.
QString NewValueOnLeaving(const QString &text);
// NewValuetxt clicked: the keypad in one-job mode, else the text unchanged.
QString NewValueClicked(ShapeEditorHost &host, const QString &text);

// A shelf box given the focus: help text, then the keypad again and again
// until it hands back a value within the limits (an empty text always is).
// Returns the box's new text.
QString ShelfBoxKeypad(const ShapeEditorState &state, ShapeEditorHost &host, ValueBox box, QString text);
// A shelf box left: its text when within the limits, else empty. The focus
// stays in the box while the text is out of range.
struct ShelfBoxLeaving {
    QString Text;
    bool KeepFocus = false;
};
ShelfBoxLeaving ShelfBoxOnLeaving(const ShapeEditorState &state, ValueBox box, const QString &text);

// The Re-Center button's index among the size buttons.
inline constexpr int ReCenterButton = 8;
// A size button: 0 to 6 resize to the value in NewValuetxt, 8 re-centres and
// ignores it. Returns NewValuetxt's text afterwards: emptied once a resize
// was carried out, unchanged otherwise.
QString cmdShapeChange_Click(ShapeEditorState &state, ShapeEditorHost &host, int index,
                             const QString &newValueText);
