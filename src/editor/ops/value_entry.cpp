/*
 * Backs the shape editor's value boxes: keypad settings, status help and range checks feed the
 * keypad run of a shelf box, and the size buttons are routed to re-centring or resizing. The
 * keypad is reached only through the shared app::KeypadExchange. Settings must be written there
 * before host.ShowKeypad, and the value read back after it. A shelf box's keypad is rerun until
 * its text is empty or within the limits. A size button returns the text NewValuetxt should hold
 * next.
 */
#include "editor/ops/value_entry.h"

#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/shape_editor_host.h"
#include "editor/ops/recentre.h"
#include "editor/ops/resize.h"

#include <cmath>

namespace
{

// The value the keypad's AllowNegative takes for yes; 0 is no.
constexpr short VbTrue = -1;

double boxValue(const QString &text) { return numtext::leadingNumber(text); }

} // namespace

app::KeypadEntry KeypadSettings(ValueBox box, const QString &text)
{
    app::KeypadEntry entry;
    entry.Value = text;
    // NewValuetxt gets 6 characters as "###.00" and leaves AllowNegative at its default. The shelf
    // boxes get 5 characters as "##.00".
    if (box == ValueBox::NewValue) {
        entry.MaxLength = 6;
        entry.Format = QStringLiteral("###.00");
        return entry;
    }
    // Only the height may go negative, matching its lower limit of -2.
    entry.AllowNegative = box == ValueBox::ShelfHeight ? VbTrue : 0;
    entry.MaxLength = 5;
    entry.Format = QStringLiteral("##.00");
    return entry;
}

QString ValueBoxHelp(ValueBox box)
{
    using modTranslate::Translate;
    switch (box) {
    case ValueBox::NewValue:
        return Translate(
            QStringLiteral("Enter desired value, then click the appropriate button to apply the value."));
    case ValueBox::ShelfHeight:
        return Translate(QStringLiteral("Enter height of the new shelf in millimeters"));
    case ValueBox::ShelfNasalStart:
        return Translate(QStringLiteral("Enter the distance in millimeters from the lens bottom to start the nasal "
                                        "portion of the shelf")) +
               QStringLiteral(", ") +
               Translate(QStringLiteral("or enter 0 to make the shelf cover the entire lens circumference:"));
    case ValueBox::ShelfTemporalEnd:
        return Translate(QStringLiteral(
            "Enter the distance in millimeters from the lens bottom to end the temporal portion of the shelf"));
    }
    return {};
}

bool WithinLimits(ValueBox box, const QString &text, double shapeB)
{
    const double v = boxValue(text);
    switch (box) {
    case ValueBox::NewValue:
        // The isfinite test turns away infinite or NaN readings; after rounding, 0.004 becomes 0
        // and fails.
        return std::isfinite(v) && numtext::roundTo(v, 2) > 0;
    case ValueBox::ShelfHeight:
        // With ShapeB 40 the height may run from -2 to 20.
        return v >= -2 && v <= shapeB / 2;
    case ValueBox::ShelfNasalStart:
    case ValueBox::ShelfTemporalEnd:
        return v >= 0 && v <= shapeB;
    }
    return false;
}

QString NewValueOnLeaving(const QString &text)
{
    // shapeB is not read for NewValuetxt, so 0 is passed.
    if (!WithinLimits(ValueBox::NewValue, text, 0))
        return {};
    return numtext::shortest(numtext::roundTo(boxValue(text), 2));
}

QString NewValueClicked(ShapeEditorHost &host, const QString &text)
{
    if (!app::CommandLineJobMode)
        return text;
    app::KeypadExchange = KeypadSettings(ValueBox::NewValue, text);
    host.ShowKeypad();
    return app::KeypadExchange.Value;
}

QString ShelfBoxKeypad(const ShapeEditorState &state, ShapeEditorHost &host, ValueBox box, QString text)
{
    for (;;) {
        host.ShowStatusHelp(ValueBoxHelp(box));
        app::KeypadExchange = KeypadSettings(box, text);
        host.ShowKeypad();
        text = app::KeypadExchange.Value;
        // An empty text is accepted so the box can be cleared. An out-of-range text is cleared so
        // the next keypad opens blank.
        if (text.isEmpty() || WithinLimits(box, text, state.ShapeB))
            return text;
        text.clear();
    }
}

ShelfBoxLeaving ShelfBoxOnLeaving(const ShapeEditorState &state, ValueBox box, const QString &text)
{
    if (WithinLimits(box, text, state.ShapeB))
        return {text, false};
    return {QString(), true};
}

QString cmdShapeChange_Click(ShapeEditorState &state, ShapeEditorHost &host, int index, const QString &newValueText)
{
    if (index == ReCenterButton) {
        ReCenterCommand(state, host);
        return newValueText;
    }
    // ApplySizeChange returning true means the resize was carried out, so the box is emptied.
    return ApplySizeChange(state, host, index, newValueText) ? QString() : newValueText;
}
