#include "base/mouse_wheel.h"
#include "capture/frm_calibrate.h"
#include "editor/core/screen_position.h"
#include "editor/window/frm_shape_scanner_editor.h"
#include "editor/window/zoom_overlay_binding.h"
#include "platform/modal.h"
#include "session_host.h"
#include "support/editor_state_fixture.h"
#include "support/test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <cmath>
#include <optional>

class ZoomOverlayWindow : public EditorRun
{
protected:
    // Loads the record for editing and shows the magnified tab.
    void openMagnified(frmShapeScannerEditor &editor)
    {
        ASSERT_TRUE(editor.Form_Load());
        editor.resize(1000, 760);
        editor.show();
        editor.SSTab2->setCurrentIndex(1);
    }
    // A 40-point record without a shelf, with a stored 300 x 300 lens photo.
    void recordWithPhoto()
    {
        record(40, false, false);
        QImage photo(300, 300, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        host.record.picture = photo;
        host.record.scannedImage = true;
    }
};

namespace
{

// One wheel event of `delta` over a point of the picture, its middle unless given.
void wheel(QWidget *picture, int delta, std::optional<QPointF> point = std::nullopt)
{
    const QPointF at = point.value_or(QPointF(picture->width() / 2.0, picture->height() / 2.0));
    QWheelEvent event(at, picture->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(picture, &event);
}

// +1 for each event that zoomed in, -1 for each that zoomed out.
std::vector<int> wheelSteps(frmShapeScannerEditor &editor, const std::vector<int> &deltas)
{
    std::vector<int> steps;
    for (int delta : deltas) {
        const double before = editor.state.ViewScale;
        wheel(editor.TracePicMagnified, delta);
        const double after = editor.state.ViewScale;
        if (after != before)
            steps.push_back(after > before ? 1 : -1);
    }
    return steps;
}

} // namespace

TEST_F(ZoomOverlayWindow, WheelNotchesAreZoomSteps)
{
    record(40, false, false);
    frmShapeScannerEditor editor(host.record);
    openMagnified(editor);
    ShapeEditorState &s = editor.state;
    ASSERT_GT(s.LifeSizeScale, 0);

    EXPECT_EQ(wheelSteps(editor, {120, 120, 120, 120, 120, -120, -120}), std::vector<int>({1, 1, 1, 1, 1, -1, -1}));
    EXPECT_EQ(wheelSteps(editor, std::vector<int>(8, 30)), std::vector<int>({1, 1})); // a touchpad
    EXPECT_TRUE(wheelSteps(editor, {30, 30, 30, 0}).empty());
    EXPECT_EQ(mod_Quarn_MouseWheel::WheelDelta, 0);
    EXPECT_TRUE(editor.isEnabled());
    EXPECT_TRUE(editor.TracePicMagnified->updatesEnabled());

    // The buttons, and life size from anywhere.
    const double scale = s.ViewScale;
    editor.zoomOverlay->ZoomButton[0]->click();
    EXPECT_NEAR(s.ViewScale, scale * 1.5, 1e-9);
    editor.zoomOverlay->ZoomButton[2]->click();
    EXPECT_NEAR(s.ViewScale, s.LifeSizeScale, 1e-9);
    EXPECT_TRUE(editor.TracePicMagnified->updatesEnabled());
    EXPECT_TRUE(editor.isEnabled());

    // Unloading removes the wheel: the picture's events go on unhandled.
    editor.DeactivateMouseWheel();
    EXPECT_TRUE(wheelSteps(editor, {120}).empty());
}

TEST_F(ZoomOverlayWindow, StoredPhotoLiesUnderTheOutlineAndFollowsTheZoom)
{
    recordWithPhoto();
    host.record.fields[records::exchange::OverlayAdjustX] = QStringLiteral("1.5");
    frmShapeScannerEditor editor(host.record);
    openMagnified(editor);
    ShapeEditorState &s = editor.state;
    EXPECT_EQ(s.OverlayOffsetX, 1.5);
    ASSERT_EQ(s.WorkingLensPhoto.size(), QSize(300, 300));
    ASSERT_EQ(editor.magnifiedLayers.Overlay.size(), 1u);
    const QRectF before = editor.magnifiedLayers.Overlay[0].Rect;

    editor.zoomOverlay->ZoomButton[0]->click();
    ASSERT_EQ(editor.magnifiedLayers.Overlay.size(), 1u);
    EXPECT_NEAR(editor.magnifiedLayers.Overlay[0].Rect.width(), before.width() * 1.5, 1);

    // Moving it is one undo point; saving stores it with its offsets.
    const double y = s.OverlayOffsetY;
    editor.zoomOverlay->MoveOverlayCommand[0]->click();
    EXPECT_NEAR(s.OverlayOffsetY, y + 0.1, 1e-12);
    editor.Command5_Click();
    EXPECT_NEAR(s.OverlayOffsetY, y, 1e-12);

    editor.ShowOverlayCheck->click(); // unticked: gone at the redraw
    EXPECT_TRUE(editor.magnifiedLayers.Overlay.empty());
    editor.SaveOverlayPicture();
    EXPECT_EQ(host.record.picture.size(), QSize(300, 300));
    EXPECT_EQ(host.record.fields[records::exchange::OverlayAdjustX], "1.5");
}

// The context menu's zoom items redraw the photo, the handles and the drill
// features as the zoom buttons do.
TEST_F(ZoomOverlayWindow, ContextMenuZoomsRedrawAsTheButtonsDo)
{
    recordWithPhoto();
    const struct {
        const char *item;
        int button;
    } zooms[] = {{"mnuZoomIn", 0}, {"mnuZoomIn", 0}, {"mnuZoomOut", 1}, {"mnuZoomLifeSize", 2}};
    frmShapeScannerEditor byMenu(host.record), byButton(host.record);
    for (frmShapeScannerEditor *editor : {&byMenu, &byButton}) {
        openMagnified(*editor);
        AppendHole(editor->state, 12, 1.5);
        editor->RefreshShape();
    }
    for (const auto &z : zooms) {
        SCOPED_TRACE(z.item);
        byMenu.rightClickItems.at(QString::fromLatin1(z.item))->trigger();
        byButton.zoomOverlay->ZoomButton[std::size_t(z.button)]->click();
        ASSERT_EQ(byMenu.state.ViewScale, byButton.state.ViewScale);
        ASSERT_EQ(byMenu.magnifiedLayers.Overlay.size(), 1u);
        EXPECT_EQ(byMenu.magnifiedLayers.Overlay[0].Rect, byButton.magnifiedLayers.Overlay[0].Rect);
        EXPECT_EQ(byMenu.handles.Pointshape, byButton.handles.Pointshape);
        EXPECT_EQ(byMenu.TracePicMagnified->grab().toImage(), byButton.TracePicMagnified->grab().toImage());
    }
    for (frmShapeScannerEditor *editor : {&byMenu, &byButton}) {
        editor->state.ShapeUnchanged = true;
        editor->Command11_Click();
    }
}

TEST_F(ZoomOverlayWindow, ARectangleOnTheOverviewZoomsTowardsIt)
{
    record(40, false, false);
    frmShapeScannerEditor editor(host.record);
    openMagnified(editor);
    ShapeEditorState &s = editor.state;
    const double before = s.ViewScale;

    QWidget *small = editor.TracePicSmall;
    const QPoint from(small->width() / 2 - 10, small->height() / 2 - 10);
    QTest::mousePress(small, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(8, 8), small->mapToGlobal(from + QPoint(8, 8)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(small, &move);
    QTest::mouseRelease(small, Qt::LeftButton, {}, from + QPoint(8, 8));
    EXPECT_EQ(s.ViewScale, before); // a box under 20 pixels does not zoom

    QTest::mousePress(small, Qt::LeftButton, {}, from);
    QMouseEvent drag(QEvent::MouseMove, from + QPoint(30, 20), small->mapToGlobal(from + QPoint(30, 20)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(small, &drag);
    QTest::mouseRelease(small, Qt::LeftButton, {}, from + QPoint(30, 20));
    EXPECT_GT(s.ViewScale, before);
    EXPECT_EQ(s.ZoomStep, 0.5);
    EXPECT_TRUE(editor.isEnabled());
    EXPECT_TRUE(editor.TracePicMagnified->updatesEnabled());
}

// Reopened on the remembered magnified tab with a scanner calibration: the
// outline is laid out at life size at once, not at the next redraw.
TEST_F(ZoomOverlayWindow, ReopenedOnTheMagnifiedTabShowsTheOutlineAtLifeSize)
{
    {
        QFile f(QDir(folder.path()).filePath(QStringLiteral("RadiusBias.dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Calibration\r\n34.46\r\n34.46\r\n");
    }
    record(40, false, false);
    for (int opening = 0; opening < 2; ++opening) {
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        EXPECT_NEAR(editor.state.ViewScale, editor.state.LifeSizeScale, 1e-9);
        if (opening == 0) {
            editor.SSTab2->setCurrentIndex(1); // remembered for the next opening
        } else {
            EXPECT_EQ(editor.SSTab2->currentIndex(), 1);
            ASSERT_EQ(editor.handles.TLine.size(), 40u);
            const LayoutLine &l = editor.handles.TLine[0]; // from the last point to point 0, right of the centre
            EXPECT_TRUE(l.Visible);
            EXPECT_NEAR(l.X2, editor.state.MagnifiedWidth / 2.0 + 20 * editor.state.ViewScale, 1);
        }
        editor.Command11_Click();
    }
}

namespace
{

// Where point i of the outline lies on the magnified view's frame, frame pixels.
QPointF onFrame(const frmShapeScannerEditor &editor, std::size_t i)
{
    const ShapeEditorState &s = editor.state;
    const ScreenPoint p = MagnifiedPosition(s, s.TraceRadii[i], PointAngle(s.TraceRadii, s.TraceAngles, i));
    return QPointF(p.X * app::HBias, p.Y * app::VBias) + editor.TracePicMagnified->pos();
}

// The lens centre, the middle of the picture, on the frame.
QPointF lensOnFrame(const frmShapeScannerEditor &editor)
{
    const QWidget *picture = editor.TracePicMagnified;
    return picture->pos() + QPointF(picture->width() / 2.0, picture->height() / 2.0);
}

QPointF frameMiddle(const frmShapeScannerEditor &editor)
{
    return QPointF(editor.SourceContainer->width() / 2.0, editor.SourceContainer->height() / 2.0);
}

void expectNear(QPointF actual, QPointF expected, double tolerance, int line = __builtin_LINE())
{
    SCOPED_TRACE(line);
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

} // namespace

// A program folder without a scanner calibration file zooms a 400-point
// outline as far as a calibrated one, its handles well apart.
TEST_F(ZoomOverlayWindow, WithoutACalibrationFileTheViewZoomsAsFarAsWithOne)
{
    record(400, false, false);
    std::vector<double> reached;
    for (const char *calibration : {"", "Calibration\r\n47.2\r\n47.3\r\n"}) {
        SCOPED_TRACE(calibration);
        if (*calibration) {
            QFile f(QDir(folder.path()).filePath(QStringLiteral("RadiusBias.dat")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(calibration);
        }
        frmShapeScannerEditor editor(host.record);
        openMagnified(editor);
        ShapeEditorState &s = editor.state;
        ASSERT_NEAR(s.ViewScale, s.LifeSizeScale, 1e-9);
        for (int i = 0; i < 30; ++i) {
            const double scale = s.ViewScale;
            editor.zoomOverlay->ZoomButton[0]->click();
            if (s.ViewScale == scale)
                break;
        }
        reached.push_back(s.ViewScale / s.LifeSizeScale);
        EXPECT_LE(editor.TracePicMagnified->width(), 15000);
        const QPointF a = onFrame(editor, 100), b = onFrame(editor, 101);
        EXPECT_GT(std::hypot(a.x() - b.x(), a.y() - b.y()), 20);
        s.ShapeUnchanged = true;
        editor.Command11_Click();
    }
    EXPECT_GT(reached[0], 25);
    EXPECT_NEAR(reached[0], reached[1], 0.01);
}

// The magnified view opens with the lens in the middle of its frame; the
// wheel keeps the point under the pointer in place, the buttons the middle.
TEST_F(ZoomOverlayWindow, OpensCentredOnTheLensAndZoomsAboutThePointer)
{
    record(400, false, false);
    frmShapeScannerEditor editor(host.record);
    openMagnified(editor);
    QApplication::processEvents();
    expectNear(lensOnFrame(editor), frameMiddle(editor), 1);

    for (int delta : {120, 120, -120}) {
        SCOPED_TRACE(delta);
        const QPointF point = onFrame(editor, 30); // upper right of the outline
        const double scale = editor.state.ViewScale;
        wheel(editor.TracePicMagnified, delta, point - editor.TracePicMagnified->pos());
        ASSERT_NE(editor.state.ViewScale, scale);
        expectNear(onFrame(editor, 30), point, 2);
    }

    editor.state.ShapeUnchanged = true;
    editor.Command11_Click();
    frmShapeScannerEditor again(host.record);
    openMagnified(again);
    QApplication::processEvents();
    for (int button : {0, 0, 1}) {
        again.zoomOverlay->ZoomButton[std::size_t(button)]->click();
        expectNear(lensOnFrame(again), frameMiddle(again), 2);
    }
    again.state.ShapeUnchanged = true;
    again.Command11_Click();
}

// Screen Calibration in the editor changes the screen factors: the magnified
// picture is drawn at the new scale at once, its size in step with what is
// drawn on it and the lens still in the middle of the frame.
TEST_F(ZoomOverlayWindow, ScreenCalibrationRedrawsTheMagnifiedPictureAtOnce)
{
    testsupport::FreshSettings settings;
    record(400, false, false);
    frmShapeScannerEditor editor(host.record);
    openMagnified(editor);
    QApplication::processEvents();
    const struct {
        int hSteps, vSteps; // buttons pressed in the calibration window, + larger, - smaller
        double hBias, vBias;
    } calibrations[] = {{20, 20, 1.1, 1.1}, {-30, -10, 0.95, 1.05}};
    for (const auto &c : calibrations) {
        SCOPED_TRACE(c.hBias);
        platform::ScopedDialogRunner runner([&c](QDialog &dialog) {
            auto &window = dynamic_cast<frmCalibrate &>(dialog);
            for (int i = 0; i < std::abs(c.hSteps); ++i)
                (c.hSteps > 0 ? window.HIcmd : window.HDcmd)->click();
            for (int i = 0; i < std::abs(c.vSteps); ++i)
                (c.vSteps > 0 ? window.VIcmd : window.VDcmd)->click();
            window.SaveCmd->click();
            return window.result();
        });
        editor.mnuScreenCalibration->trigger();
        QApplication::processEvents();
        ASSERT_NEAR(app::HBias, c.hBias, 1e-9);
        ASSERT_NEAR(app::VBias, c.vBias, 1e-9);
        const ShapeEditorState &s = editor.state;
        EXPECT_EQ(editor.TracePicMagnified->size(),
                  QSize(int(std::lround(s.MagnifiedWidth * c.hBias)), int(std::lround(s.MagnifiedHeight * c.vBias))));
        // The lens centre as drawn: between opposite points of the circle.
        const QPointF right = onFrame(editor, 0), left = onFrame(editor, 200);
        const QPointF top = onFrame(editor, 100), bottom = onFrame(editor, 300);
        expectNear(QPointF((right.x() + left.x()) / 2, (top.y() + bottom.y()) / 2), frameMiddle(editor), 2);
    }
    editor.state.ShapeUnchanged = true;
    editor.Command11_Click();
}
