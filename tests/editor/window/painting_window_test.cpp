#include "base/config_helpers.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

using PaintingWindow = EditorRun;

namespace
{

int pixelsNotOf(const QImage &image, QColor background)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) != background ? 1 : 0;
    return n;
}

} // namespace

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
    EXPECT_GT(pixelsNotOf(editor.TracePic->grab().toImage(), back), 1000);
    EXPECT_EQ(editor.TracePicSmall->size(), QSize(504, 378));
    EXPECT_GT(pixelsNotOf(editor.TracePicSmall->grab().toImage(), back), 1000);
    EXPECT_EQ(editor.handles.Pointshape.size(), 1u); // no layout off the magnified tab

    editor.SSTab2->setCurrentIndex(1);
    editor.RefreshShape();
    ASSERT_EQ(editor.handles.Pointshape.size(), 400u);
    ASSERT_EQ(editor.handles.sPointshape.size(), 30u);
    const HandleShape &h = editor.handles.Pointshape[100];
    const QRect around(int((h.Left - 10) * app::HBias), int((h.Top - 10) * app::VBias), 40, 40);
    EXPECT_GT(pixelsNotOf(editor.TracePicMagnified->grab(around).toImage(), back), 20);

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
