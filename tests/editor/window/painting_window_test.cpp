#include "base/config_helpers.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "platform/settings_store.h"
#include "session_host.h"
#include "support/picture_pixels.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>

using PaintingWindow = EditorRun;

// A 400-point outline with a shelf: the trace picture, its overview and, on
// the magnified tab, the handles painted for a small exposed region.
TEST_F(PaintingWindow, PicturesShowOutlineOverviewAndHandles)
{
    record(400);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.SSTab2->setCurrentIndex(0);
    editor.RefreshShape();
    EXPECT_GT(editor.tracePicture.commandCount(), 400u);
    const QColor back = mod_Quarn_Config::colorFromNumber(mod_Quarn_Config::GetTraceBackColor());
    EXPECT_GT(testsupport::countNotOf(editor.TracePic->grab().toImage(), back), 1000);
    EXPECT_EQ(editor.TracePicSmall->size(), QSize(504, 378));
    EXPECT_GT(testsupport::countNotOf(editor.TracePicSmall->grab().toImage(), back), 1000);
    EXPECT_EQ(editor.handles.Pointshape.size(), 1u); // no layout off the magnified tab

    editor.SSTab2->setCurrentIndex(1);
    editor.RefreshShape();
    ASSERT_EQ(editor.handles.Pointshape.size(), 400u);
    ASSERT_EQ(editor.handles.sPointshape.size(), 30u);
    const HandleShape &h = editor.handles.Pointshape[100];
    const QRect around(int((h.Left - 10) * app::HBias), int((h.Top - 10) * app::VBias), 40, 40);
    EXPECT_GT(testsupport::countNotOf(editor.TracePicMagnified->grab(around).toImage(), back), 20);

    // Ticking "Hide Radius Lines" lays the handles out again without them.
    editor.HideRadiusLinesCheck->click();
    for (std::size_t i = 0; i < editor.handles.TRLine.size(); ++i)
        EXPECT_FALSE(editor.handles.TRLine[i].Visible) << i;
}

TEST_F(PaintingWindow, RotateButtonsAndScroll)
{
    record(36);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.state.OriginalLensPhoto = QImage(400, 300, QImage::Format_ARGB32);
    editor.state.OriginalLensPhoto.fill(Qt::white);
    for (int i = 0; i < 3; ++i)
        editor.RotateImage[1]->click();
    EXPECT_DOUBLE_EQ(editor.state.OverlayRotation, 0.75);
    EXPECT_EQ(editor.state.WorkingLensPhoto.size(), QSize(400, 400));
    editor.RotateImage[0]->click();
    EXPECT_DOUBLE_EQ(editor.state.OverlayRotation, 0.5);
    EXPECT_EQ(editor.RotateImage[1]->toolTip(), QStringLiteral("Rotate Axis Clockwise"));

    editor.resize(900, 700);
    editor.SSTab2->setCurrentIndex(1);
    editor.TracePicMagnified->setFixedSize(3000, 3000);
    editor.show();
    QCoreApplication::processEvents();
    editor.HScroll1->setValue(250);
    EXPECT_EQ(editor.TracePicMagnified->x(), -250);

}

// The magnified view paints on the "TraceBackColor" setting as the last
// redraw read it (the settings are not read on every mouse move).
TEST_F(PaintingWindow, MagnifiedBackgroundFollowsTheSettingAtTheRedraw)
{
    record(40, false, false);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    showMagnified(editor);
    const QRect corner(0, 0, 8, 8);
    for (const auto &[setting, colour] :
         {std::pair{"255", QColor(Qt::red)}, std::pair{"16711680", QColor(Qt::blue)}}) {
        platform::SaveSetting(QStringLiteral("TraceBackColor"), QString::fromLatin1(setting));
        editor.RefreshShape();
        EXPECT_GT(testsupport::countOf(editor.TracePicMagnified->grab(corner).toImage(), colour), 32)
            << setting;
    }
}

// Dragging a handle: the short readout hangs centred three label heights
// above the point, the full one fills both boxes, and the moves repaint only
// around the point.
TEST_F(PaintingWindow, DraggedPointShowsItsReadoutAboveIt)
{
    record(40, false, false);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    showMagnified(editor);
    ShapeEditorState &s = editor.state;
    ASSERT_EQ(editor.handles.Pointshape.size(), 40u);
    QCoreApplication::processEvents();

    const HandleShape &h = editor.handles.Pointshape[10];
    const QPoint from(int(std::lround((h.Left + h.Width / 2) * app::HBias)),
                      int(std::lround((h.Top + h.Height / 2) * app::VBias)));
    QWidget *pic = editor.TracePicMagnified;
    QTest::mousePress(pic, Qt::LeftButton, {}, from);
    const QPoint to = from + QPoint(0, -15);
    QMouseEvent move(QEvent::MouseMove, to, pic->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(pic, &move);

    EXPECT_TRUE(editor.Positionlbl->text().startsWith(QStringLiteral("(Change:")))
        << editor.Positionlbl->text().toStdString();
    EXPECT_TRUE(editor.EditPositionlbl[0]->text().startsWith(QStringLiteral("New/Previous/Original: ")));
    EXPECT_EQ(editor.EditPositionlbl[1]->text(), editor.EditPositionlbl[0]->text());
    const QRect label = editor.Positionlbl->geometry();
    const double x = (h.Left + h.Width / 2) * app::HBias, y = (h.Top + h.Height / 2) * app::VBias;
    EXPECT_NEAR(label.x() + label.width() / 2.0, x, 1);
    EXPECT_NEAR(label.y(), y - 3.0 * label.height(), 1);

    // A further move changes nothing beyond a small region around the point.
    MagnifiedRepaint probe = editor.magnifiedRepaint;
    s.TraceRadii[10] += 0.5;
    DrawThisTraceHandle(s, editor, editor.handles, HandleOptions{}, 10, true);
    const std::optional<QRegion> region = probe.Take(editor.handles, editor.magnifiedLayers.Segment, s.SelectShape, app::HBias, app::VBias);
    ASSERT_TRUE(region);
    EXPECT_LT(region->boundingRect().width(), 200);
    QTest::mouseRelease(pic, Qt::LeftButton, {}, to);
}

// A dragged shelf point's short readout carries the shelf height there: shelf
// point 3 at (420, 400) on a 1000 x 800 picture at 4 pixels per mm, inside a
// trace of 8 points at 25 mm, moved in from 20.5 mm.
TEST_F(PaintingWindow, ShelfPointReadoutShowsTheShelfHeight)
{
    record(8, false, false);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    ShapeEditorState &s = editor.state;
    s.MagnifiedWidth = 1000;
    s.MagnifiedHeight = 800;
    s.ViewScale = 4;
    s.TraceRadii.assign(8, 25.0);
    s.TraceAngles = {0.0};
    s.ShelfRadii.assign(8, 20.5);
    s.ShelfAngles = {0, 45, 90, 180, 225, 270, 300, 330};
    s.BackupRadius();
    s.ShelfRadii[3] = 20;
    editor.UpdateShelfHandle(3, false);
    EXPECT_EQ(editor.Positionlbl->text(), QStringLiteral("(Change:-0.5; SH:5)"));
    s.ShapeUnchanged = true;
}


// The magnified view as it stands in the window (painted into the window's
// own image, lines set straight into its pixels) equals the same view drawn
// by QPainter alone into an image of the window's size: the widget's place
// in the window, the exposed area and the window's edge, where the rays are
// cut, change no pixel. A dense outline with a shelf, scrolled to the centre
// and off it.
TEST_F(PaintingWindow, MagnifiedViewOnScreenIsWhatQPainterDraws)
{
    record(2400);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    showMagnified(editor);
    EditorPicture *picture = editor.TracePicMagnified;
    for (const double along : {0.5, 0.2}) {
        SCOPED_TRACE(along);
        editor.HScroll1->setValue(int(editor.HScroll1->maximum() * along));
        editor.VScroll1->setValue(int(editor.VScroll1->maximum() * (1 - along)));
        QCoreApplication::processEvents();
        const QRect visible = picture->visibleRegion().boundingRect();
        ASSERT_GT(visible.width(), 100);
        picture->repaint(visible);
        const QPoint origin = picture->mapTo(&editor, QPoint(0, 0));
        const QImage onScreen = picture->screen()
                                    ->grabWindow(editor.winId(), origin.x() + visible.x(), origin.y() + visible.y(),
                                                 visible.width(), visible.height())
                                    .toImage();
        // Under a clip of its own the painting leaves every line to QPainter.
        QImage drawn(editor.size(), onScreen.format());
        drawn.fill(Qt::black);
        {
            QPainter p(&drawn);
            p.translate(origin);
            p.setClipRect(visible);
            p.fillRect(visible, Qt::white);
            picture->exposedRegion = visible;
            picture->paint(p, visible);
        }
        drawn = drawn.copy(QRect(origin + visible.topLeft(), visible.size()));
        ASSERT_EQ(onScreen.size(), drawn.size());
        EXPECT_GT(testsupport::countNotOf(drawn, Qt::white), 1000);
        const std::vector<QPoint> wrong = testsupport::differences(onScreen, drawn);
        EXPECT_TRUE(wrong.empty()) << "pixel " << wrong.front().x() << "," << wrong.front().y();
    }
}
