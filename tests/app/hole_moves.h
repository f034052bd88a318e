#pragma once
// A hole moved in the shape editor as a technician moves it, and the runs of
// the editor over a hole that do and do not edit it.

#include "editor/window/frm_shape_scanner_editor.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace testsupport
{

// Chooses feature 1 as a click on it does.
inline void selectFirstHole(frmShapeScannerEditor &editor)
{
    editor.state.SelectedDrill = 1;
    editor.ShowSelectedDrillFeature();
    editor.Timer1_Timer();
}

// Chooses feature 1 and deletes it from the right-click menu.
inline void deleteFirstHole(frmShapeScannerEditor &editor)
{
    selectFirstHole(editor);
    editor.rightClickItems[QStringLiteral("mnuDeleteDrillFeature")]->trigger();
}

// Chooses feature 1 and presses the "Drilling" tab's "Up" once.
inline void moveFirstHoleUp(frmShapeScannerEditor &editor)
{
    selectFirstHole(editor);
    for (QPushButton *b : editor.SSTab1->widget(4)->findChildren<QPushButton *>())
        if (b->text() == QLatin1String("Up"))
            b->click();
}

struct HoleEdit {
    const char *name;
    std::function<void(frmShapeScannerEditor &)> work;
    bool holeEdited; // a move undone is none
};

// Work in the shape editor on an outline with a hole: none, the outline
// moved, the hole moved (then undone), both moved.
inline std::vector<HoleEdit> holeEdits()
{
    const auto outline = [](frmShapeScannerEditor &editor) { editor.RightCmd->click(); };
    return {
        {"no edit", {}, false},
        {"outline moved", outline, false},
        {"hole moved and undone",
         [](frmShapeScannerEditor &editor) {
             moveFirstHoleUp(editor);
             editor.Command5->click();
         },
         false},
        {"hole moved", moveFirstHoleUp, true},
        {"outline and hole moved",
         [outline](frmShapeScannerEditor &editor) {
             outline(editor);
             moveFirstHoleUp(editor);
         },
         true},
    };
}

// `edit`'s work in an editor that shows one hole, at (x, y); `shown` takes
// the hole as the editor shows it after the work.
inline std::function<void(frmShapeScannerEditor &)> onTheOneHole(const HoleEdit &edit, double x, double y,
                                                                 DrillFeature &shown)
{
    return [&edit, x, y, &shown](frmShapeScannerEditor &editor) {
        ASSERT_EQ(editor.state.CentreDrills.size(), 2);
        EXPECT_EQ(editor.state.CentreDrills[1].StartX, x);
        EXPECT_EQ(editor.state.CentreDrills[1].StartY, y);
        if (edit.work)
            edit.work(editor);
        shown = editor.state.CentreDrills[1];
    };
}

} // namespace testsupport
