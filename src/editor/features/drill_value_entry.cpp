/*
 * Stores values typed through the keypad into the selected drill feature. Each click hands the
 * box's text to the keypad through the global KeypadExchange, shows the answer in the box and
 * then, if a feature is selected, writes it. A coordinate goes into one reference record, and the
 * matching ...Changed call derives the other two from it. Width, depth, the angles and the angle
 * mode go straight into all three records.
 */
#include "editor/features/drill_value_entry.h"

#include "base/number_text.h"
#include "editor/core/shape_editor_host.h"
#include "editor/features/drill_display.h"
#include "editor/features/drill_references.h"

#include <algorithm>

namespace
{

// The keypad entry's sign flag takes -1 for a sign allowed and 0 for none.
constexpr short VbTrue = -1;
// Smallest width stored, in millimetres; a smaller typed width is raised to it.
constexpr double LeastWidth = 0.8;

double boxNumber(const QString &text) { return numtext::leadingNumber(text); }

// Runs the keypad on the box's text and shows its answer in the box.
QString runKeypad(ShapeEditorHost &host, const QString &text, bool signAllowed, const SetBoxText &setText)
{
    // The exchange must be filled before the keypad opens and read after it closes. The box shows
    // the answer even when no feature is selected.
    app::KeypadExchange = DrillKeypadEntry(text, signAllowed);
    host.ShowKeypad();
    const QString value = app::KeypadExchange.Value;
    setText(value);
    return value;
}

// Corners outside 0 to 2 all name EndY.
double &field(DrillFeature &f, int corner)
{
    switch (corner) {
    case 0:
        return f.StartX;
    case 1:
        return f.StartY;
    case 2:
        return f.EndX;
    default:
        return f.EndY;
    }
}

// Callers check HasSelectedDrill first, since SelectedDrill indexes all three lists.
void forAllReferences(ShapeEditorState &state, const std::function<void(DrillFeature &)> &change)
{
    for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        change((*list)[state.SelectedDrill]);
}

} // namespace

app::KeypadEntry DrillKeypadEntry(const QString &text, bool signAllowed)
{
    // Up to 6 characters, shown with two decimals.
    return app::KeypadEntry{text, signAllowed ? VbTrue : short(0), 6, QStringLiteral("###.00")};
}

void DrillCoordinate_Click(ShapeEditorState &state, ShapeEditorHost &host, DrillCoordinateBox box,
                           const QString &text, const SetBoxText &setText)
{
    const QString value = runKeypad(host, text, true, setText);
    // A reference outside ReferenceCenter to ReferenceBoxEdge stores nothing, although the box
    // already shows the answer.
    if (!HasSelectedDrill(state) || box.Reference < ReferenceCenter || box.Reference > ReferenceBoxEdge)
        return;
    // The undo point comes before the write, so a refused change reverts the typed value as well.
    state.BackupRadius();
    const int s = state.SelectedDrill;
    DrillList &list = box.Reference == ReferenceCenter      ? state.CentreDrills
                      : box.Reference == ReferenceShapeEdge ? state.EdgeDrills
                                                            : state.BoxDrills;
    // Only the clicked reference is written; the call below derives the other two and checks the
    // box.
    field(list[s], box.Corner) = boxNumber(value);
    if (box.Reference == ReferenceCenter)
        CenterDrillDataChanged(state, host, s, false);
    else if (box.Reference == ReferenceShapeEdge)
        ShapeEdgeDrillDataChanged(state, host, s, false);
    else
        BoxEdgeDrillDataChanged(state, host, s, false);
    host.DrawDrillFeatures();
    host.ShowSelectedDrillFeature();
}

void DrillValue_Click(ShapeEditorState &state, ShapeEditorHost &host, DrillValueBox box, const QString &text,
                      const SetBoxText &setText)
{
    const bool width = box == DrillValueBox::Width;
    if (width)
        state.BackupRadius();
    QString value = runKeypad(host, text, !width, setText);
    if (!HasSelectedDrill(state))
        return;
    state.BackupRadius();
    // For example, a typed 0.5 is stored as 0.8, and the box is rewritten to show it.
    if (width && boxNumber(value) < LeastWidth) {
        value = QStringLiteral("0.8");
        setText(value);
    }
    const double v = boxNumber(value);
    // These values do not depend on the reference, so all three records get the same number.
    forAllReferences(state, [&](DrillFeature &f) {
        switch (box) {
        case DrillValueBox::Width:
            f.Diameter = v;
            break;
        case DrillValueBox::Depth:
            f.Depth = v;
            break;
        case DrillValueBox::LatAngle:
            f.LatAngle = v;
            break;
        case DrillValueBox::VertAngle:
            f.VertAngle = v;
            break;
        }
    });
    if (width) {
        host.DrawDrillFeatures();
        host.ShowSelectedDrillFeature();
    }
}

void DrillAngleCombo_Click(ShapeEditorState &state, int index)
{
    // A negative index stores nothing.
    if (!HasSelectedDrill(state) || index < 0)
        return;
    forAllReferences(state, [index](DrillFeature &f) { f.AngleMode = index; });
}
