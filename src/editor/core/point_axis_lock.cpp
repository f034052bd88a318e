/*
 * Handles the two point-axis lock boxes. LockAxisForEvenData sets the box of each evenly spaced
 * list. LockAxisCheck_Click answers a click on a box, and asks before an evenly spaced list is
 * given its own angles. On Yes it takes an undo point with BackupRadius, writes EvenAngleList's
 * angles into that list and redraws through the host.
 */
#include "editor/core/point_axis_lock.h"

#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/shape_editor_host.h"

using modTranslate::Translate;

std::vector<double> EvenAngleList(std::size_t count)
{
    std::vector<double> angles(count);
    // Example: count 4 gives a step of 90, so the angles are 0, 90, 180 and 270.
    const double step = 360.0 / double(count);
    for (std::size_t k = 0; k < count; ++k)
        angles[k] = numtext::roundTo(double(k) * step, 12);
    return angles;
}

void LockAxisForEvenData(const ShapeEditorState &state, std::array<int, 2> &boxes)
{
    if (!state.IsTraceUnevenlySpaced())
        boxes[0] = 1;
    if (!state.IsShelfUnevenlySpaced())
        boxes[1] = 1;
}

bool LockAxisCheck_Click(ShapeEditorState &state, ShapeEditorHost &host, int index, bool checkedNow)
{
    // A click during loading, or one that sets the box, passes through unchanged; only clearing
    // the box is questioned.
    if (state.FormLoading || checkedNow)
        return checkedNow;
    const bool shelf = index == 1;
    // A list that is already uneven has nothing to convert, so the box simply ends cleared.
    if (shelf ? state.IsShelfUnevenlySpaced() : state.IsTraceUnevenlySpaced())
        return false;
    const QString word = Translate(shelf ? QStringLiteral("Shelf") : QStringLiteral("Trace"));
    const QString text = Translate(QStringLiteral("Even spaced angles are currently being used on this")) +
                         QLatin1Char(' ') + word + QLatin1Char('\n') +
                         Translate(QStringLiteral("If you switch to uneven angles, this")) + QLatin1Char(' ') + word +
                         QStringLiteral(" can only be edged on very special edgers!\n\n") +
                         Translate(QStringLiteral("Are you sure you want to continue?"));
    const QString title = Translate(QStringLiteral("Change to Uneven")) + QLatin1Char(' ') + word + QLatin1Char(' ') +
                          Translate(QStringLiteral("Angles"));
    // No or Cancel keeps the list evenly spaced, so the box ends set again.
    if (host.MessageBox(text, platform::Buttons::YesNoCancel, title, platform::Icon::None) !=
        platform::Answer::Yes)
        return true;
    // The undo point is taken before either list changes.
    state.BackupRadius();
    std::vector<double> &radii = shelf ? state.ShelfRadii : state.TraceRadii;
    std::vector<double> &angles = shelf ? state.ShelfAngles : state.TraceAngles;
    // A shelf of fewer than two points takes the single angle 0 and is not redrawn.
    if (shelf && radii.size() < 2) {
        angles = {0.0};
        return false;
    }
    angles = EvenAngleList(radii.size());
    host.RefreshShape();
    return false;
}
