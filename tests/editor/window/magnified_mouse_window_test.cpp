#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/magnified_mouse_binding.h"
#include "session_host.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

using MagnifiedMouseWindow = EditorRun;

TEST_F(MagnifiedMouseWindow, DraggingAHandleChangesItsRadius)
{
    record(40, false, false);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.resize(1000, 760);
    editor.show();
    ShapeEditorState &s = editor.state;
    s.ViewScale = std::max(s.LifeSizeScale, 1.0) * 2;
    editor.SSTab2->setCurrentIndex(1);
    std::fill(s.TracePointSelected.begin(), s.TracePointSelected.end(), false);
    ASSERT_EQ(editor.handles.Pointshape.size(), 40u);

    // Point 0 lies right of the centre; drag its handle 20 pixels further right.
    const HandleShape &h = editor.handles.Pointshape[0];
    const QPoint from(int(std::lround((h.Left + h.Width / 2) * app::HBias)),
                      int(std::lround((h.Top + h.Height / 2) * app::VBias)));
    const QPoint to = from + QPoint(20, 0);
    const auto undoBefore = s.UndoStack.size();
    const double before = s.TraceRadii[0];

    QWidget *pic = editor.TracePicMagnified;
    QTest::mousePress(pic, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, pic->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(pic, &move);
    QTest::mouseRelease(pic, Qt::LeftButton, {}, to);

    EXPECT_NEAR(s.TraceRadii[0] - before, 20 / app::HBias / s.ViewScale, 1 / s.ViewScale);
    EXPECT_EQ(s.TraceRadii[1], before);
    EXPECT_EQ(s.UndoStack.size(), undoBefore + 1);
    EXPECT_EQ(s.GrabbedTracePoint, -1);
}

TEST_F(MagnifiedMouseWindow, AClickOnTheOverviewScrollsTheMagnifiedView)
{
    record(40, false, false);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.resize(1000, 760);
    editor.show();
    editor.state.ViewScale = std::max(editor.state.LifeSizeScale, 1.0) * 4;
    editor.SSTab2->setCurrentIndex(1);
    const SelectionBox box = editor.state.SelectShape;

    QWidget *small = editor.TracePicSmall;
    QTest::mouseClick(small, Qt::LeftButton, {}, QPoint(small->width() / 2 - 30, small->height() / 2));
    EXPECT_TRUE(editor.magnifiedMouse->overview.SelectShapeSmall.Visible);
    const int left = editor.HScroll1->value();
    QTest::mouseClick(small, Qt::LeftButton, {}, QPoint(small->width() / 2 + 30, small->height() / 2));
    EXPECT_GT(editor.HScroll1->value(), left);
    EXPECT_EQ(editor.state.SelectShape.Left, box.Left); // the box keeps its place
}

TEST_F(MagnifiedMouseWindow, MagnifierClicksOnTheMagnifiedTab)
{
    record(40, false, false);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.show();
    editor.SSTab1->setCurrentIndex(1);
    QWidget *mag = editor.magnifiedMouse->PictureMag;
    ASSERT_NE(mag, nullptr);
    QTest::mouseClick(mag, Qt::LeftButton);
    EXPECT_EQ(editor.state.MagnifierFactor, 3.0f);
    EXPECT_TRUE(mag->toolTip().startsWith(QStringLiteral("300% - ")));
    EXPECT_EQ(editor.magnifiedMouse->magnifierImage.size(), mag->size());
}
