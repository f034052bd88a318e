/*
 * Tests for zooming the magnified view. They cover the life-size check, screen pixels per mm,
 * ZoomToLifeSize rescaling the picture rectangle and selection box about the frame centre, zoom
 * buttons and wheel dispatching commands, and the overview-selection target and stepped zoom
 * toward it. ZoomFake plays both the editor host and the viewport: it holds the picture rectangle,
 * logs each request, counts held repaints and records whether the rectangle was set while they
 * were held. The fixture makes life size 4 units per mm at view and base scale 4 and resets the
 * app globals after each test.
 */
#include "editor/view/life_size_zoom.h"

#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

// Life size is 4 units per mm. The view keeps the picture's rectangle and
// logs what the zoom asks of it; held repaints are counted.
class ZoomFake : public testsupport::RecordingEditorHost, public ZoomViewport
{
public:
    ShapeEditorState &s;
    // The picture rectangle starts 400 x 400 at (-100, -100), centred on a 200-unit frame centre.
    PictureRect rect{-100, -100, 400, 400};
    // Nesting count of SuspendPictureUpdates calls; 0 means repaints are running.
    int held = 0;
    bool heldWhileZooming = false;
    bool timer1 = true;
    explicit ZoomFake(ShapeEditorState &state) : s(state) {}

    PictureRect MagnifiedRect() override { return rect; }
    void SetMagnifiedRect(const PictureRect &r) override
    {
        // Overwritten on every set, so it reflects only the last rectangle change.
        heldWhileZooming = held > 0;
        rect = r;
    }
    void RemoveAllFeatures() override { log << "RemoveAllFeatures"; }
    void ScrollBarsChanged() override { log << "ScrollBarsChanged"; }
    void ShowOverlayImage() override { log << "ShowOverlayImage"; }
    void SuspendPictureUpdates(bool suspend) override { held += suspend ? 1 : -1; }
    void SyncMagnifiedToOverview() override { log << "SyncMagnifiedToOverview"; }
    void SetTimerEnabled(EditorTimer timer, bool on) override
    {
        if (timer == EditorTimer::Timer1) {
            timer1 = on;
            log << (on ? "Timer1 on" : "Timer1 off");
        }
    }
    // Sends the host's request back into the free function, with this object as both host and
    // viewport.
    void ZoomToLifeSize() override { ::ZoomToLifeSize(s, *this, *this); }
};

struct ZoomTo : ::testing::Test {
    ShapeEditorState s;
    ZoomFake view{s};
    void SetUp() override
    {
        app::HBias = 1;
        s.LifeSizeScale = 4;
        s.ViewScale = 4;
        s.BaseViewScale = 4;
        s.MagnifiedWidth = s.MagnifiedHeight = 400;
        s.TraceRadii = std::vector<double>(8, 20);
    }
    // Resets the app globals changed in SetUp, such as HBias, so they do not carry into other
    // tests.
    void TearDown() override { app::resetToDefaults(); }
    // Window enabled, default pointer, repaints resumed, ZoomStep back.
    void expectRestored()
    {
        EXPECT_TRUE(view.windowEnabled);
        EXPECT_FALSE(app::hourglassShown());
        EXPECT_EQ(view.held, 0);
        // The life-size zoom must leave ZoomStep at 0.5.
        EXPECT_EQ(s.ZoomStep, 0.5);
        EXPECT_TRUE(view.timer1);
    }
};

TEST_F(ZoomTo, LifeSizeTestIsOneSided)
{
    const struct {
        double scale;
        bool atLifeSize;
    } cases[] = {{4.005, true}, {4.02, false}, {2.0, true}, {4.0, true}};
    for (const auto &c : cases) {
        s.ViewScale = c.scale;
        EXPECT_EQ(IsAtLifeSizeZoom(s), c.atLifeSize) << c.scale;
    }
}

TEST_F(ZoomTo, ScreenPixelsPerMillimetre)
{
    // The result is dots per inch over 25.4; a zero in either argument gives 0.
    EXPECT_DOUBLE_EQ(GetScreenPixelsPerMM(560, 96), 96 / 25.4);
    EXPECT_EQ(GetScreenPixelsPerMM(0, 96), 0);
    EXPECT_EQ(GetScreenPixelsPerMM(560, 0), 0);
}

TEST_F(ZoomTo, LifeSizeFromTwiceLifeSizeHalvesAboutTheCentre)
{
    // From scale 8 to 4 everything halves. The 800 x 600 rectangle at (-200, -100) becomes 400 x
    // 300, and placing it at (0, 50) keeps its centre at (200, 200). The selection box goes from
    // (100, 60, 40, 20) to (50, 30, 20, 10).
    s.ViewScale = 8;
    view.rect = {-200, -100, 800, 600};
    s.SelectShape = {100, 60, 40, 20, true};
    ZoomToLifeSize(s, view, view);
    EXPECT_DOUBLE_EQ(view.rect.Width, 400);
    EXPECT_DOUBLE_EQ(view.rect.Height, 300);
    EXPECT_DOUBLE_EQ(view.rect.Left, 0); // the centre stays at 200 in the frame
    EXPECT_DOUBLE_EQ(view.rect.Top, 50);
    EXPECT_EQ(s.MagnifiedWidth, 400);
    EXPECT_DOUBLE_EQ(s.SelectShape.Left, 50);
    EXPECT_DOUBLE_EQ(s.SelectShape.Top, 30);
    EXPECT_DOUBLE_EQ(s.SelectShape.Width, 20);
    EXPECT_DOUBLE_EQ(s.SelectShape.Height, 10);
    EXPECT_DOUBLE_EQ(s.ViewScale, 4);
    EXPECT_TRUE(view.heldWhileZooming);
    EXPECT_TRUE(view.log.contains("Timer1 off"));
    // After the features are removed, the scroll bars, overlay, Timer1 and window follow in this
    // order.
    EXPECT_EQ(view.log.mid(view.log.indexOf("RemoveAllFeatures")),
              QStringList({"RemoveAllFeatures", "ScrollBarsChanged", "ShowOverlayImage", "Timer1 on",
                           "SetWindowEnabled(1)"}));
    expectRestored();
}

TEST_F(ZoomTo, LifeSizeFromBelowEnlarges)
{
    s.ViewScale = 2;
    view.rect = {0, 0, 200, 200};
    // Going from 2 up to 4 gives a negative fraction. The 200-wide rectangle at 0 becomes 400 wide
    // at -100, keeping its centre at 100.
    const LifeSizeZoom z = LifeSizeZoomGeometry(view.rect, s.SelectShape, s.ViewScale, s.LifeSizeScale);
    EXPECT_LT(z.Fraction, 0);
    ZoomToLifeSize(s, view, view);
    EXPECT_DOUBLE_EQ(view.rect.Width, 400);
    EXPECT_DOUBLE_EQ(view.rect.Left, -100);
    EXPECT_DOUBLE_EQ(s.ViewScale, 4);
}

TEST_F(ZoomTo, NoLifeSizeScaleChangesNothing)
{
    // A life-size scale of 0, or one too small to use, leaves the view untouched without logging
    // anything.
    for (double life : {0.0, 0.0001}) {
        s.LifeSizeScale = life;
        s.ViewScale = 8;
        view.log.clear();
        ZoomToLifeSize(s, view, view);
        EXPECT_TRUE(view.log.isEmpty()) << view.log.join(',').toStdString();
        EXPECT_EQ(s.ViewScale, 8);
        EXPECT_DOUBLE_EQ(view.rect.Width, 400);
    }
    s.ViewScale = 0; // no division by 0
    EXPECT_FALSE(LifeSizeZoomGeometry(view.rect, s.SelectShape, 0, 4).Apply);
}

TEST_F(ZoomTo, ButtonsAndWheelRunOneCommand)
{
    std::vector<ZoomCommand> ran;
    const auto run = [&](ZoomCommand c) { ran.push_back(c); };
    // Only indices 0, 1 and 2 run a command (in, out and life size); -1 and 3 run nothing.
    for (int i = -1; i <= 3; ++i)
        ZoomButton_Click(i, run);
    EXPECT_EQ(ran, std::vector<ZoomCommand>({ZoomCommand::In, ZoomCommand::Out, ZoomCommand::LifeSize}));

    ran.clear();
    const struct {
        long counter;
        std::vector<ZoomCommand> commands;
    } cases[] = {{1, {ZoomCommand::In}}, {-1, {ZoomCommand::Out}}, {0, {}}, {3, {ZoomCommand::In}}};
    for (const auto &c : cases) {
        ran.clear();
        long counter = c.counter;
        TracePicMagnified_MouseWheel_Changed(counter, run);
        EXPECT_EQ(ran, c.commands) << c.counter;
        EXPECT_EQ(counter, 0);
    }
    long counter = 1;
    // A command that throws still leaves the counter at 0, and the exception does not leave the
    // call.
    TracePicMagnified_MouseWheel_Changed(counter, [](ZoomCommand) { throw std::runtime_error("zoom failed"); });
    EXPECT_EQ(counter, 0);
}

TEST_F(ZoomTo, OverviewTargetFromTheLongerSide)
{
    // Ratio 400 px / 6000 twips; the base scale 30.
    OverviewZoomGeometry g{0, 0, 400, 300, 6000, 4500};
    // The target is base times the pixels-per-twip ratio over the fraction of the container the
    // box takes on its longer side, with a square box measured by height. For 25 x 10: 30 x (1/15)
    // / (1/16) = 32. A 19 x 19 box gives no target, while 20 x 20 does.
    const struct {
        double w, h;
        std::optional<double> target;
    } cases[] = {
        {19, 19, std::nullopt},
        {25, 10, 30 * (400.0 / 6000) / (25 / 400.0)},  // by width
        {10, 25, 30 * (300.0 / 4500) / (25 / 300.0)},  // by height
        {20, 20, 30 * (300.0 / 4500) / (20 / 300.0)},  // square: by height
        {25, 0, 30 * (400.0 / 6000) / (25 / 400.0)},
        {21, 0.5, 30 * (400.0 / 6000) / (21 / 400.0)},
    };
    for (const auto &c : cases) {
        g.BoxWidth = c.w;
        g.BoxHeight = c.h;
        const auto target = OverviewZoomTarget(g, 30, 1);
        ASSERT_EQ(target.has_value(), c.target.has_value()) << c.w << "x" << c.h;
        if (c.target) {
            EXPECT_DOUBLE_EQ(*target, *c.target) << c.w << "x" << c.h;
        }
    }
    g.BoxWidth = 25;
    g.BoxHeight = 10;
    const double exact = 30 * (400.0 / 6000) / (25 / 400.0);
    // No target when the current scale already equals it.
    EXPECT_FALSE(OverviewZoomTarget(g, 30, exact).has_value()); // already there
    // Targets are clamped to between 3 and 150; a container width of 0 gives none.
    EXPECT_EQ(*OverviewZoomTarget(g, 3000, 1), 150);
    EXPECT_EQ(*OverviewZoomTarget(g, 0.01, 1), 3);
    g.ContainerWidthTwips = 0;
    EXPECT_FALSE(OverviewZoomTarget(g, 30, 1).has_value());
}

TEST_F(ZoomTo, OverviewZoomStepsToTheTarget)
{
    // Target = base x (100 / 1500) / (25 / 100) = base x 4 / 15.
    const OverviewZoomGeometry g{25, 10, 100, 100, 1500, 1500};
    view.rect = {0, 0, 100, 100};
    s.MagnifiedWidth = s.MagnifiedHeight = 100;

    // Steps of 1.5 from 4 reach 6 and then 9, stopping at the first scale at or past the target of
    // 8. ZoomStep is left as set, so the test sets it back to 0.5 before checking restoration.
    s.BaseViewScale = 30; // target 8: 4 -> 6 -> 9
    s.ZoomStep = 0.25;
    ZoomToOverviewSelection(s, view, view, g);
    EXPECT_DOUBLE_EQ(s.ViewScale, 9);
    EXPECT_TRUE(view.heldWhileZooming);
    EXPECT_EQ(s.ZoomStep, 0.25);
    s.ZoomStep = 0.5;
    EXPECT_EQ(view.log.mid(view.log.size() - 3),
              QStringList({"SyncMagnifiedToOverview", "RefreshShape", "SetWindowEnabled(1)"}));
    expectRestored();

    // A target above 150 stops at or past it, or at the picture's size limit.
    s.BaseViewScale = 3000;
    ZoomToOverviewSelection(s, view, view, g);
    EXPECT_TRUE(s.ViewScale >= 150 || view.rect.Width * 1.5 > 15000) << s.ViewScale;
    expectRestored();

    // A target below 3 steps out until the step falls back to life size.
    s.BaseViewScale = 1;
    ZoomToOverviewSelection(s, view, view, g);
    EXPECT_DOUBLE_EQ(s.ViewScale, 4);
    expectRestored();

    // A target below the scale makes one step even when the scale is within it.
    s.ViewScale = 16;
    // With 16 above the target 14, a single step out is still taken, landing on 8.
    s.BaseViewScale = 15 * 3.5; // target 14
    ZoomToOverviewSelection(s, view, view, g);
    EXPECT_DOUBLE_EQ(s.ViewScale, 8);
}

TEST_F(ZoomTo, OverviewZoomOnTheScaleItselfTouchesNothing)
{
    const OverviewZoomGeometry g{25, 10, 100, 100, 1500, 1500};
    // When the target equals the current scale, nothing is logged and repaints are never held.
    s.BaseViewScale = 15; // target 4 = ViewScale
    ZoomToOverviewSelection(s, view, view, g);
    EXPECT_TRUE(view.log.isEmpty()) << view.log.join(',').toStdString();
    EXPECT_FALSE(view.heldWhileZooming);
}

TEST_F(ZoomTo, HidingTheFeaturesLeavesCircumferenceLines)
{
    HandleLayout layout;
    // Three handles and three lines of each kind, all visible. Hiding turns off both point-handle
    // sets and the TR and SR lines but keeps the T lines.
    layout.Pointshape.assign(3, HandleShape{0, 0, 1, 1, 0, 0, true, 0});
    layout.sPointshape = layout.Pointshape;
    layout.TLine.assign(3, LayoutLine{0, 0, 1, 1, 0, 1, true, 0});
    layout.TRLine = layout.SRLine = layout.TLine;
    HideHandleFeatures(layout);
    for (const auto &h : layout.Pointshape)
        EXPECT_FALSE(h.Visible);
    for (const auto &h : layout.sPointshape)
        EXPECT_FALSE(h.Visible);
    for (const auto &l : layout.TRLine)
        EXPECT_FALSE(l.Visible);
    for (const auto &l : layout.SRLine)
        EXPECT_FALSE(l.Visible);
    for (const auto &l : layout.TLine)
        EXPECT_TRUE(l.Visible);
}

} // namespace
