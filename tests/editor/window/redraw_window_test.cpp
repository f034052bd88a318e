#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"
#include "support/picture_pixels.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

using ShapeEditorRedraw = EditorRun;

TEST_F(ShapeEditorRedraw, MagnifiedTabPaintsGridAndLoadedOutline)
{
    record(400);
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    editor.resize(1000, 760);
    editor.show();
    ShapeEditorState &s = editor.state;
    ASSERT_EQ(s.TraceRadii.size(), 400u);
    EXPECT_TRUE(s.FirstRedrawPending); // the load's redraw ran on the trace tab

    // Zoomed in beyond life size, the outline moved inside the loaded one.
    s.ViewScale = std::max(s.LifeSizeScale, 1.0) * 2;
    std::fill(s.TraceRadii.begin(), s.TraceRadii.end(), 15.0);
    editor.SSTab2->setCurrentIndex(1);
    EXPECT_FALSE(s.FirstRedrawPending);
    EXPECT_EQ(s.SelectShape.Width, 1);
    EXPECT_EQ(s.SelectShape.Left, editor.handles.Pointshape[1].Left + 10);
    EXPECT_EQ(editor.handles.Pointshape.size(), 400u);
    EXPECT_EQ(editor.grid.TLineOriginal.size(), 400u);
    EXPECT_GT(editor.grid.GridLine.size(), 100u);
    // Scrolled so the lens centre stands in the middle of the frame (the tool
    // panel stands beside it, covering none of it).
    EXPECT_NEAR(editor.TracePicMagnified->width() / 2.0 - editor.HScroll1->value(),
                editor.SourceContainer->width() / 2.0, 1);
    EXPECT_EQ(editor.TracePicMagnified->pos(), QPoint(-editor.HScroll1->value(), -editor.VScroll1->value()));
    EXPECT_NEAR(editor.HScroll1->maximum(), editor.TracePicMagnified->width() - editor.SourceContainer->width() / 2.0,
                0.5);
    EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral("(20mm/20mm)"))) << editor.windowTitle().toStdString();

    // The painted picture around the centre shows grid and loaded outline.
    const double reach = 22 * s.ViewScale;
    const QRect around(int((s.MagnifiedWidth / 2.0 - reach) * app::HBias),
                       int((s.MagnifiedHeight / 2.0 - reach) * app::VBias), int(2 * reach * app::HBias),
                       int(2 * reach * app::VBias));
    QImage picture = editor.TracePicMagnified->grab(around).toImage();
    EXPECT_GT(testsupport::countOf(picture, QColor(192, 192, 192)), 100);
    EXPECT_GT(testsupport::countOf(picture, QColor(128, 255, 128)), 100);

    // "Hide Original Shape Lines" hides the loaded outline and keeps the grid.
    editor.HideOriginalShapeCheck->click();
    EXPECT_EQ(editor.grid.TLineOriginal.size(), 1u);
    EXPECT_GT(editor.grid.GridLine.size(), 100u);
    picture = editor.TracePicMagnified->grab(around).toImage();
    EXPECT_LT(testsupport::countOf(picture, QColor(128, 255, 128)), 10); // antialiased edges of the outline only
    EXPECT_GT(testsupport::countOf(picture, QColor(192, 192, 192)), 100);

    // The pointer readout hangs above the pointer.
    editor.ShowCursorPosition(s.MagnifiedWidth / 2.0, s.MagnifiedHeight / 2.0 - 10 * s.ViewScale);
    EXPECT_TRUE(editor.Positionlbl->isVisible());
    EXPECT_EQ(editor.Positionlbl->text(), QStringLiteral("(10.000; \u00D8:90.000)\n(0.000,10.000)"));
    editor.ShowStatusHelp(QStringLiteral("help"));
    EXPECT_EQ(editor.HelpPanel->text(), QStringLiteral("help"));

    editor.Command11_Click();
}
