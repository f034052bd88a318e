/*
 * Tests that drive the shape editor's magnified tab with hand-made mouse and focus events and
 * check the state each gesture leaves behind. The fixture opens an editor, optionally sets the
 * zoom, and switches to the magnified tab. Each test finds a handle or line in picture units and
 * turns it into widget pixels with app::HBias and app::VBias. It then presses, moves and releases
 * on TracePicMagnified or TracePicSmall. The cases cover radius drags, undo and redo, area
 * selection, bevel grips, the cross-hair, overview scrolling and the magnifier.
 */
#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/magnified_mouse_binding.h"
#include "editor_window_run.h"

#include "editor/view/screen_magnifier.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>

// Fixture that adds two helpers to EditorWindowRun: opening an editor on the magnified tab at a
// chosen zoom, and turning picture units into mouse pixels.
struct MagnifiedMouseWindow : EditorWindowRun {
    // A 40-point outline opened for editing, zoomed `zoom` times life size
    // (0 leaves the zoom), the magnified tab showing.
    std::unique_ptr<frmShapeScannerEditor> open(double zoom = 0) { return onMagnifiedTab(openEditor(), zoom); }
    // Takes ownership of the editor and hands it back after setting the zoom and tab. The scale is
    // the zoom times the larger of LifeSizeScale and 1. For example, LifeSizeScale 0.5 with zoom 2
    // gives ViewScale 2, not 1.
    static std::unique_ptr<frmShapeScannerEditor> onMagnifiedTab(std::unique_ptr<frmShapeScannerEditor> editor,
                                                                 double zoom)
    {
        // A zoom of 0 or below keeps the ViewScale the editor loaded with.
        if (zoom > 0)
            editor->state.ViewScale = std::max(editor->state.LifeSizeScale, 1.0) * zoom;
        // The tests take index 1 of SSTab2 to be the magnified picture.
        editor->SSTab2->setCurrentIndex(1);
        return editor;
    }
    // A place on the magnified picture as the mouse gives it.
    static QPoint onScreen(double x, double y)
    {
        // Each axis is scaled by its own bias and rounded to the nearest pixel. For example, x
        // 10.6 with HBias 1 gives 11.
        return QPoint(int(std::lround(x * app::HBias)), int(std::lround(y * app::VBias)));
    }
};

TEST_F(MagnifiedMouseWindow, DraggingAHandleChangesItsRadius)
{
    const auto window = open(2);
    frmShapeScannerEditor &editor = *window;
    ShapeEditorState &s = editor.state;
    // No point is left selected, so the drag can only move the grabbed handle; the unchanged
    // radius of point 1 checks this.
    std::fill(s.TracePointSelected.begin(), s.TracePointSelected.end(), false);
    ASSERT_EQ(editor.handles.Pointshape.size(), 40u);

    // Point 0 lies right of the centre; drag its handle 20 pixels further right.
    const HandleShape &h = editor.handles.Pointshape[0];
    // The pixel at the centre of the handle's box, where a press grabs it.
    const QPoint from(int(std::lround((h.Left + h.Width / 2) * app::HBias)),
                      int(std::lround((h.Top + h.Height / 2) * app::VBias)));
    const QPoint to = from + QPoint(20, 0);
    const auto undoBefore = s.UndoStack.size();
    const double before = s.TraceRadii[0];

    QWidget *pic = editor.TracePicMagnified;
    QTest::mousePress(pic, Qt::LeftButton, {}, from);
    // The move is built by hand so that it carries the held left button, which makes it a drag and
    // not a hover.
    QMouseEvent move(QEvent::MouseMove, to, pic->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(pic, &move);
    QTest::mouseRelease(pic, Qt::LeftButton, {}, to);

    // 20 pixels divided by HBias gives picture units, and dividing by ViewScale gives radius
    // units. With HBias 1 and ViewScale 4 that is 5. The tolerance of one picture unit absorbs the
    // pixel rounding.
    EXPECT_NEAR(s.TraceRadii[0] - before, 20 / app::HBias / s.ViewScale, 1 / s.ViewScale);
    EXPECT_EQ(s.TraceRadii[1], before);
    // The whole press, move and release adds exactly one undo entry.
    EXPECT_EQ(s.UndoStack.size(), undoBefore + 1);
    // After the release, -1 means no point is held any more.
    EXPECT_EQ(s.GrabbedTracePoint, -1);
    // Both edit readouts are cleared when the drag ends.
    EXPECT_TRUE(editor.EditPositionlbl[0]->text().isEmpty());
    EXPECT_TRUE(editor.EditPositionlbl[1]->text().isEmpty());
}

// A command that changes nothing leaves Undo and Redo as they were: after
// five moves undone, a move arrow with "Shape" cleared or a handle pressed and
// let go where it was, Redo brings all five back and Undo takes them again.
TEST_F(MagnifiedMouseWindow, ACommandThatChangesNothingKeepsUndoAndRedo)
{
    enum class Road { ArrowWithShapeCleared, HandlePressedInPlace };
    // Each road runs on a fresh window, so the two cases share no undo history.
    for (const Road road : {Road::ArrowWithShapeCleared, Road::HandlePressedInPlace}) {
        SCOPED_TRACE(road == Road::ArrowWithShapeCleared ? "arrow" : "handle");
        const auto window = open(2);
        frmShapeScannerEditor &editor = *window;
        ShapeEditorState &s = editor.state;
        std::fill(s.TracePointSelected.begin(), s.TracePointSelected.end(), false);
        const std::vector<double> loaded = s.TraceRadii;
        // Five one-step moves right, so there are five undo entries to take back.
        for (int i = 0; i < 5; ++i)
            editor.RightCmd->click();
        const std::vector<double> moved = s.TraceRadii;
        ASSERT_NE(moved, loaded);
        // Command5 undoes and Command12 redoes; after five undos the outline is back as loaded.
        for (int i = 0; i < 5; ++i)
            editor.Command5->click();
        ASSERT_EQ(s.TraceRadii, loaded);
        // Whatever Undo shows at this point is the state the no-op command must leave alone.
        const bool undoShown = editor.Command5->isEnabled();
        ASSERT_TRUE(editor.Command12->isEnabled());

        if (road == Road::ArrowWithShapeCleared) {
            // With "Shape" off and no shelf, the arrow has nothing to move.
            editor.ApplyChangeCheck[0]->click(); // "Shape" off, and no shelf to move
            ASSERT_EQ(s.ApplyChangeCheck[0], 0);
            editor.UpCmd->click();
        } else {
            const HandleShape &h = editor.handles.Pointshape[0];
            const QPoint at(int(std::lround((h.Left + h.Width / 2) * app::HBias)),
                            int(std::lround((h.Top + h.Height / 2) * app::VBias)));
            QTest::mousePress(editor.TracePicMagnified, Qt::LeftButton, {}, at);
            // The press does grab point 0, so the release completes a real drag of zero length.
            ASSERT_EQ(s.GrabbedTracePoint, 0);
            QTest::mouseRelease(editor.TracePicMagnified, Qt::LeftButton, {}, at);
        }
        // The enabled states are only refreshed by the timer handler, so it runs before they are
        // read.
        editor.Timer1_Timer(); // the state timer shows the buttons
        EXPECT_EQ(s.TraceRadii, loaded);
        EXPECT_EQ(editor.Command5->isEnabled(), undoShown);
        EXPECT_TRUE(editor.Command12->isEnabled());

        // All five redos still work, and Redo then greys out. This shows the no-op command neither
        // cleared nor added redo entries.
        for (int i = 0; i < 5; ++i)
            editor.Command12->click();
        EXPECT_EQ(s.TraceRadii, moved);
        EXPECT_FALSE(editor.Command12->isEnabled());
        for (int i = 0; i < 5; ++i)
            editor.Command5->click();
        EXPECT_EQ(s.TraceRadii, loaded);
        EXPECT_EQ(editor.Command5->isEnabled(), undoShown);
        // The shape is marked unchanged before the window goes out of scope.
        s.ShapeUnchanged = true;
    }
}

// "Add New Trace Point", and "Add New Shelf Point" on an uneven shelf, end an
// area selection: a box drawn over some points leaves "Select Area" on
// (SelectionMode back at 0); after the command the button reads "Select Area",
// the box is gone and the next Smooth works on the whole outline and shelf.
TEST_F(MagnifiedMouseWindow, AddingAPointEndsTheAreaSelection)
{
    // A bumpy outline and shelf of their own angles, so that Smooth moves every point.
    const auto bumpy = [](int points, int radius) {
        // Radii alternate between radius and radius + 2. For example, bumpy(4, 20) gives
        // "20;22;20;22".
        QStringList out;
        for (int i = 0; i < points; ++i)
            out << QString::number(radius + (i % 2) * 2);
        return out.join(QLatin1Char(';'));
    };
    const auto angles = [](int points) {
        QStringList out;
        // Integer division spaces the angles; 30 points give 0, 12, 24 and so on up to 348.
        for (int i = 0; i < points; ++i)
            out << QString::number(i * 360 / points);
        return out.join(QLatin1Char(';'));
    };
    for (const char *command : {"mnuAddTracePoints", "mnuAddShelfPoints"}) {
        SCOPED_TRACE(command);
        // The fields are written before openRecord, so the editor loads this outline and shelf.
        host.record.fields[records::exchange::RTraceData] = bumpy(40, 20);
        host.record.fields[records::exchange::RTraceAngles] = angles(40);
        host.record.fields[records::exchange::RShelfData] = bumpy(30, 21);
        host.record.fields[records::exchange::RShelfAngles] = angles(30);
        const auto window = onMagnifiedTab(openRecord(), 2);
        frmShapeScannerEditor &editor = *window;
        ShapeEditorState &s = editor.state;
        // The test's premise: both the outline and the shelf are unevenly spaced.
        ASSERT_TRUE(s.IsTraceUnevenlySpaced() && s.IsShelfUnevenlySpaced());
        QWidget *pic = editor.TracePicMagnified;

        // A box around the handle of outline point 0.
        editor.cmdSelectArea->click();
        const HandleShape &h = editor.handles.Pointshape[0];
        // The box runs from 20 units above and left of the handle's corner to 30 below and right,
        // so it encloses handle 0 only.
        const QPoint from = onScreen(h.Left - 20, h.Top - 20), to = onScreen(h.Left + 30, h.Top + 30);
        QTest::mousePress(pic, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, pic->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(pic, &move);
        QTest::mouseRelease(pic, Qt::LeftButton, {}, to);
        ASSERT_TRUE(s.TracePointSelected[0]);
        // Point 20, on the far side of the outline, stays outside the box.
        ASSERT_FALSE(s.TracePointSelected[20]);
        ASSERT_EQ(editor.cmdSelectArea->text(), QStringLiteral("Unselect Area"));
        // The drag itself has ended, but the button still offers "Unselect Area".
        ASSERT_EQ(s.SelectionMode, 0);

        // The command from the menu of a right press on the far side.
        const std::size_t traceBefore = s.TraceRadii.size(), shelfBefore = s.ShelfRadii.size();
        const LayoutLine &line = editor.handles.TLine[20];
        QTest::mousePress(pic, Qt::RightButton, {}, onScreen((line.X1 + line.X2) / 2, (line.Y1 + line.Y2) / 2));
        QAction *item = editor.rightClickItems.at(QString::fromLatin1(command));
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        // The menu stays open after the right press, so it is hidden by hand.
        editor.mnuRightClick->hide();
        const bool trace = std::string(command) == "mnuAddTracePoints";
        // Only the list the command targets grows, by one point.
        ASSERT_EQ(s.TraceRadii.size(), traceBefore + (trace ? 1 : 0));
        ASSERT_EQ(s.ShelfRadii.size(), shelfBefore + (trace ? 0 : 1));

        EXPECT_EQ(editor.cmdSelectArea->text(), QStringLiteral("Select Area"));
        EXPECT_FALSE(s.SelectShape.Visible);
        EXPECT_TRUE(std::none_of(s.TracePointSelected.begin(), s.TracePointSelected.end(), [](bool b) { return b; }));

        const std::vector<double> trace0 = s.TraceRadii, shelf0 = s.ShelfRadii;
        editor.cmdSmooth->click();
        // Points 10 and 25 lie outside the old box; if they change, Smooth covered the whole
        // outline and shelf.
        for (std::size_t i : {std::size_t(10), std::size_t(25)}) {
            EXPECT_NE(s.TraceRadii[i], trace0[i]) << "outline point " << i;
            EXPECT_NE(s.ShelfRadii[i], shelf0[i]) << "shelf point " << i;
        }
        s.ShapeUnchanged = true;
    }
}

TEST_F(MagnifiedMouseWindow, CrossHairLeavesWithTheFocusAndTheCountsFollowTheTabs)
{
    const auto window = open();
    frmShapeScannerEditor &editor = *window;
    MagnifiedMouseBinding &binding = *editor.magnifiedMouse;
    // The labels start with the loaded 40 outline points and an empty shelf.
    EXPECT_EQ(binding.TraceResolutionlbl->text(), "Current Trace Resolution: 40");
    EXPECT_EQ(binding.ShelfResolutionlbl->text(), "Current Shelf Resolution: 0");
    // Resizing the radii does not update the label by itself. Leaving for tab 2 and entering tab 3
    // refreshes the counts.
    editor.state.TraceRadii.resize(20, 20.0);
    editor.SSTab1->setCurrentIndex(2);
    editor.SSTab1->setCurrentIndex(3);
    EXPECT_EQ(binding.TraceResolutionlbl->text(), "Current Trace Resolution: 20");
    editor.state.ShapeUnchanged = true;

    const QPoint at(40, 40);
    // A move with no button held puts up the cross-hair.
    QMouseEvent move(QEvent::MouseMove, at, editor.TracePicMagnified->mapToGlobal(at), Qt::NoButton, {}, {});
    QApplication::sendEvent(editor.TracePicMagnified, &move);
    EXPECT_TRUE(editor.handles.HLine.Visible);
    // Losing focus takes down both cross-hair lines.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(editor.TracePicMagnified, &out);
    EXPECT_FALSE(editor.handles.HLine.Visible || editor.handles.VLine.Visible);

    // The overview picture has its own cross-hair, kept by the binding, and the same focus rule
    // applies to it.
    QMouseEvent overviewMove(QEvent::MouseMove, at, editor.TracePicSmall->mapToGlobal(at), Qt::NoButton, {}, {});
    QApplication::sendEvent(editor.TracePicSmall, &overviewMove);
    EXPECT_TRUE(binding.overview.HLineSmall.Visible);
    QApplication::sendEvent(editor.TracePicSmall, &out);
    EXPECT_FALSE(binding.overview.HLineSmall.Visible || binding.overview.VLineSmall.Visible);
}

TEST_F(MagnifiedMouseWindow, DraggingTheSegmentStartHandleTurnsItAndTheReleaseMerges)
{
    const auto window = open();
    frmShapeScannerEditor &editor = *window;
    ShapeEditorState &s = editor.state;
    // The two appended segments follow what EmptySegmentList holds, so index 2 selects the segment
    // from 100 to 200.
    s.EdgeFinishSegments = EmptySegmentList();
    s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 0, 90});
    s.EdgeFinishSegments.append({QStringLiteral("R"), QStringLiteral("1"), 100, 200});
    s.SelectedSegment = 2;
    // The start grip 30 units right of the centre, at 0 degrees.
    const double cx = s.MagnifiedWidth / 2.0, cy = s.MagnifiedHeight / 2.0;
    LayoutLine &axis = editor.magnifiedLayers.Segment.BevelAxisLine[0];
    // The axis lines are laid by hand: the start grip 30 units right of the centre and the end
    // grip 30 units left.
    axis = {cx, cy, cx + 30, cy, 65280, 3, true, 0};
    editor.magnifiedLayers.Segment.BevelAxisLine[1] = {cx, cy, cx - 30, cy, 65280, 3, true, 0};
    const auto pixels = [](double x, double y) {
        return QPoint(int(std::lround(x * app::HBias)), int(std::lround(y * app::VBias)));
    };
    QWidget *pic = editor.TracePicMagnified;
    const auto undoBefore = s.UndoStack.size();
    // A press one unit off the grip's tip still catches the start grip.
    QTest::mousePress(pic, Qt::LeftButton, {}, pixels(cx + 31, cy + 1));
    EXPECT_TRUE(s.DraggingBevelStart);
    EXPECT_FALSE(s.DraggingBevelEnd);
    // Up and right at 45 degrees: the start turns back into the first segment.
    const QPoint to = pixels(cx + 30, cy - 30);
    QMouseEvent move(QEvent::MouseMove, to, pic->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(pic, &move);
    // During the drag, the start angle follows the pointer.
    EXPECT_NEAR(s.EdgeFinishSegments[2].StartAngle, 45, 0.5);
    QTest::mouseRelease(pic, Qt::LeftButton, {}, to);
    EXPECT_FALSE(s.DraggingBevelStart);
    // Once released, 45 to 200 overlaps 0 to 90, and the two merge into one segment from 0 to 200.
    ASSERT_EQ(s.EdgeFinishSegments.size(), 2); // merged into one bevel
    EXPECT_DOUBLE_EQ(s.EdgeFinishSegments[1].StartAngle, 0);
    EXPECT_DOUBLE_EQ(s.EdgeFinishSegments[1].EndAngle, 200);
    EXPECT_EQ(s.UndoStack.size(), undoBefore); // a handle drag takes no undo point
    s.ShapeUnchanged = true;
}

TEST_F(MagnifiedMouseWindow, AClickOnTheOverviewScrollsTheMagnifiedView)
{
    const auto window = open(4);
    frmShapeScannerEditor &editor = *window;
    // A copy of the selection box, to show that overview clicks do not move it.
    const SelectionBox box = editor.state.SelectShape;

    QWidget *small = editor.TracePicSmall;
    // A click left of the overview's centre, then one right of it; the second must scroll further
    // right.
    QTest::mouseClick(small, Qt::LeftButton, {}, QPoint(small->width() / 2 - 30, small->height() / 2));
    EXPECT_TRUE(editor.magnifiedMouse->overview.SelectShapeSmall.Visible);
    const int left = editor.HScroll1->value();
    QTest::mouseClick(small, Qt::LeftButton, {}, QPoint(small->width() / 2 + 30, small->height() / 2));
    EXPECT_GT(editor.HScroll1->value(), left);
    EXPECT_EQ(editor.state.SelectShape.Left, box.Left); // the box keeps its place
}

TEST_F(MagnifiedMouseWindow, MagnifierClicksOnTheMagnifiedTab)
{
    const auto window = open();
    frmShapeScannerEditor &editor = *window;
    // Index 1 of SSTab1 is the page that holds the magnifier.
    editor.SSTab1->setCurrentIndex(1);
    QWidget *mag = editor.magnifiedMouse->PictureMag;
    ASSERT_NE(mag, nullptr);
    QTest::mouseClick(mag, Qt::LeftButton);
    // One click sets the factor to 3, and the tooltip shows it as 300%.
    EXPECT_EQ(editor.state.MagnifierFactor, 3.0f);
    EXPECT_TRUE(mag->toolTip().startsWith(QStringLiteral("300% - ")));
    // The copied image matches the magnifier widget's size.
    EXPECT_EQ(editor.magnifiedMouse->magnifierImage.size(), mag->size());
}

// The magnifier shows the window as it is at the pointer: the cross-hair and
// the readout of this move, not those of the move before.
TEST_F(MagnifiedMouseWindow, TheMagnifierShowsTheCrossHairWhereThePointerIs)
{
    const auto window = open(2);
    frmShapeScannerEditor &editor = *window;
    editor.SSTab1->setCurrentIndex(1);
    MagnifiedMouseBinding &binding = *editor.magnifiedMouse;
    ASSERT_TRUE(binding.PictureMag->isVisible());
    QWidget *pic = editor.TracePicMagnified;
    // The centre of the visible part of the picture, in the picture's own coordinates, so every
    // step stays in view.
    const QPoint middle = pic->mapFrom(pic->parentWidget(), pic->parentWidget()->rect().center());
    QImage before;
    for (const QPoint step : {QPoint(-40, -30), QPoint(-10, -20), QPoint(25, 5), QPoint(40, 30)}) {
        const QPoint at = middle + step;
        // The magnifier copies around QCursor::pos, so the real cursor is moved. The assert stops
        // the test where setPos has no effect.
        QCursor::setPos(pic->mapToGlobal(at));
        ASSERT_EQ(QCursor::pos(), pic->mapToGlobal(at));
        QMouseEvent move(QEvent::MouseMove, at, pic->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(pic, &move);
        const QImage shown = binding.magnifierImage;
        EXPECT_NE(shown, before); // the pointer moved: a new copy
        // Copying again by hand at the same cursor position must give the same image. That shows
        // the copy made during the move already showed this move's cross-hair and readout.
        binding.CopyScreenArea(MagnifierSourceArea(binding.MagnifierSize(), editor.state.MagnifierFactor,
                                                   QCursor::pos().x(), QCursor::pos().y()));
        EXPECT_EQ(shown, binding.magnifierImage); // as the window shows it now
        before = shown;
    }
}
