#pragma once
// A hole moved in the shape editor as a technician moves it, and the runs of
// the editor over a hole that do and do not edit it.

#include "editor/ops/resize.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "support/test_support.h"

#include <QAction>
#include <QByteArray>
#include <QByteArrayList>
#include <QLineEdit>
#include <QList>
#include <QPointF>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace testsupport
{

// The value typed in the size box, then the size button `mode` (a SizeMode) clicked.
inline std::function<void(frmShapeScannerEditor &)> sizeStep(int mode, const char *value)
{
    return [mode, value](frmShapeScannerEditor &editor) {
        editor.NewValuetxt->setText(QString::fromLatin1(value));
        editor.cmdShapeChange[std::size_t(mode)]->click();
    };
}

// The centre of each hole the editor shows, in the order of their heights.
inline QList<QPointF> holesByHeight(const frmShapeScannerEditor &editor)
{
    QList<QPointF> out;
    for (qsizetype i = 1; i < editor.state.CentreDrills.size(); ++i)
        out << QPointF(editor.state.CentreDrills[i].StartX, editor.state.CentreDrills[i].StartY);
    std::sort(out.begin(), out.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    return out;
}

// The holes shown at one time and at another are the same holes, each within 0.05 mm.
inline void expectSameHoles(const QList<QPointF> &shown, const QList<QPointF> &again)
{
    ASSERT_EQ(shown.size(), again.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i].x(), again[i].x(), 0.05) << "hole at height " << shown[i].y();
        EXPECT_NEAR(shown[i].y(), again[i].y(), 0.05);
    }
}

// A hole from the shape edge near the top or the bottom of the packet
// wider_left_edge_box_holes.vca (half B 16.85), and a size step that leaves
// it beyond the outline, within the 4 mm the box allows.
struct HoleBeyondTheOutline {
    const char *name;
    QByteArray hole; // its record
    double y;        // its height
    std::function<void(frmShapeScannerEditor &)> change;
};

inline std::vector<HoleBeyondTheOutline> holesBeyondTheOutline()
{
    const QByteArray top = "DRILLE=R;ETR;2.00;15.50;1.60;;;.00;0;F;;\r\n";
    const QByteArray bottom = "DRILLE=R;ENR;2.00;-15.50;1.60;;;.00;0;F;;\r\n";
    return {
        {"upper half B", top, 15.5, sizeStep(SizeUpperHalfB, "15")},
        {"lower half B", bottom, -15.5, sizeStep(SizeLowerHalfB, "15")},
        {"B typed", top, 15.5, sizeStep(SizeB, "30")},
    };
}

// A size typed that leaves the top of the packet wider_left_edge_box_holes.vca
// (half B 16.85 on both eyes) 0.001 to 0.005 mm above the hole
// `holeJustBelowTheTop`: the outline as stored (radii in hundredths) no
// longer reaches the hole's height, or just reaches it. C is typed for the
// eye's own circumference (the left's is larger).
inline const QByteArray holeJustBelowTheTop = "DRILLE=R;ETR;2.00;15.50;1.60;;;.00;0;F;;\r\n";

// The packet wider_left_edge_box_holes.vca, which sends no left holes (the
// left wider), with the hole `holeJustBelowTheTop`: kept 2 mm from the
// right's edge at 15.5 mm, 1.35 mm below its top.
inline QByteArray widerLeftWithAHoleNearTheTop()
{
    return readFile(QStringLiteral(VANTREL_TEST_PACKETS "/wider_left_edge_box_holes.vca")) + holeJustBelowTheTop;
}

struct SizeTyped {
    std::string name;
    int mode; // a SizeMode
    const char *value, *leftValue;
    void apply(frmShapeScannerEditor &editor, bool left) const { sizeStep(mode, left ? leftValue : value)(editor); }
};

inline std::vector<SizeTyped> topsTypedJustAboveTheHole()
{
    return {
        {"B 31.01", SizeB, "31.01", "31.01"},
        {"C 123.14", SizeC, "123.14", "129.48"},
        {"C 123.17", SizeC, "123.17", "129.51"},
        {"upper half B 15.501", SizeUpperHalfB, "15.501", "15.501"},
        {"upper half B 15.505", SizeUpperHalfB, "15.505", "15.505"},
    };
}

// A round hole added from the right-click menu at (x, y) mm of the lens shown.
inline void addHole(frmShapeScannerEditor &editor, double x, double y)
{
    ShapeEditorState &s = editor.state;
    s.RightClickX = int(s.MagnifiedWidth / 2.0 + x * s.ViewScale);
    s.RightClickY = int(s.MagnifiedHeight / 2.0 - y * s.ViewScale);
    editor.rightClickItems[QStringLiteral("mnuAddHoleDrillFeature")]->trigger();
}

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

// Right Only over the packet `widerLeftWithAHoleNearTheTop()` (the left
// wider, without holes of its own): half B above the centre stepped to 15,
// which leaves the hole near the top above the right's top, alone, with a
// hole added, or with the first hole (at 3.25) deleted in the same run.
struct StepBesideALeftTakingTheRights {
    const char *name;
    std::function<void(frmShapeScannerEditor &)> more;
    int added;
    double deletedAt; // the height of the hole deleted, 0 none

    void apply(frmShapeScannerEditor &editor) const
    {
        const qsizetype features = editor.state.CentreDrills.size();
        sizeStep(SizeUpperHalfB, "15")(editor);
        EXPECT_NEAR(editor.state.ShapeHalfB[0], 15.0, 0.05) << "the step was carried out";
        if (more)
            more(editor);
        EXPECT_EQ(editor.state.CentreDrills.size(), features + added - (deletedAt != 0));
    }
    // Left Only showed `before` ahead of the run and `after` it: every hole
    // but the one deleted where it was, and one more for a hole added.
    void expectLeftKept(const QList<QPointF> &before, const QList<QPointF> &after) const
    {
        QList<QPointF> kept = before;
        kept.removeIf([this](QPointF hole) { return deletedAt != 0 && std::fabs(hole.y() - deletedAt) <= 0.05; });
        ASSERT_EQ(kept.size(), before.size() - (deletedAt != 0));
        ASSERT_EQ(after.size(), kept.size() + added);
        for (const QPointF &hole : kept)
            EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](QPointF a) {
                return std::fabs(a.x() - hole.x()) < 0.05 && std::fabs(a.y() - hole.y()) < 0.05;
            })) << "the left's hole at " << hole.x() << ", " << hole.y() << " moved";
    }
    // The left's hole records sent ahead of the run and after it: those sent
    // for the holes kept, in their order, and one for each hole added.
    void expectLeftRecordsKept(const QByteArrayList &sent, const QByteArrayList &now) const
    {
        QByteArrayList expected = sent, same = now;
        const QByteArray height = ';' + QByteArray::number(deletedAt, 'f', 2) + ';';
        if (deletedAt != 0)
            expected.removeIf([&](const QByteArray &r) { return r.contains(height); });
        same.removeIf([&](const QByteArray &r) { return !sent.contains(r); });
        EXPECT_EQ(same, expected);
        EXPECT_EQ(now.size(), expected.size() + added);
    }
};

inline std::vector<StepBesideALeftTakingTheRights> stepsBesideALeftTakingTheRights()
{
    return {
        {"the step alone", {}, 0, 0},
        {"a hole added", [](frmShapeScannerEditor &editor) { addHole(editor, 10, -8); }, 1, 0},
        {"the first hole deleted", deleteFirstHole, 0, 3.25},
    };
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
