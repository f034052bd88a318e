/*
 * Tests the zoom commands, which rescale ShapeEditorState.ViewScale, the magnified picture
 * rectangle and the selection box together. The host is both the recording editor host and the
 * ZoomViewport. It logs each callback by name and re-flags trace points when asked to sync. It
 * also performs the return to life size itself, by scaling the rectangle and the box by
 * LifeSizeScale / ViewScale.
 */
#include "editor/view/zoom_steps.h"

#include "base/app_globals.h"
#include "editor/view/selection.h"
#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

namespace
{

// Life size is 4 units per mm; the picture starts 400 x 400 at life size with
// 8 points of radius 20 mm and a box around point 0.
class ZoomHost : public testsupport::RecordingEditorHost, public ZoomViewport
{
public:
    ShapeEditorState &s;
    PictureRect rect{-100, -100, 400, 400};
    explicit ZoomHost(ShapeEditorState &state) : s(state) {}

    PictureRect MagnifiedRect() override { return rect; }
    void SetMagnifiedRect(const PictureRect &r) override { rect = r; }
    void RemoveAllFeatures() override { log << "RemoveAllFeatures"; }
    void ScrollBarsChanged() override { log << "ScrollBarsChanged"; }
    void ShowOverlayImage() override { log << "ShowOverlayImage"; }
    void SuspendPictureUpdates(bool suspend) override { log << (suspend ? "held" : "released"); }
    // Re-flagging trace points here lets run() check that the box still covers point 0 after every
    // scale change.
    void SyncMagnifiedToOverview() override
    {
        ::SetRadiusPointsInRange(s);
        log << "SyncMagnifiedToOverview";
    }
    void SetTimerEnabled(EditorTimer timer, bool on) override
    {
        if (timer == EditorTimer::Timer1)
            log << (on ? "Timer1 on" : "Timer1 off");
    }
    void ZoomToLifeSize() override
    {
        const double f = s.LifeSizeScale / s.ViewScale;
        rect.Width *= f;
        rect.Height *= f;
        s.MagnifiedWidth = int(rect.Width);
        s.MagnifiedHeight = int(rect.Height);
        s.SelectShape.Left *= f;
        s.SelectShape.Top *= f;
        s.SelectShape.Width *= f;
        s.SelectShape.Height *= f;
        s.ViewScale = s.LifeSizeScale;
        log << "ZoomToLifeSize";
    }
};

struct Zoom : ::testing::Test {
    ShapeEditorState s;
    ZoomHost host{s};
    void SetUp() override
    {
        app::HBias = 1;
        s.LifeSizeScale = s.ViewScale = 4;
        s.MagnifiedWidth = s.MagnifiedHeight = 400;
        s.TraceRadii = std::vector<double>(8, 20);
        s.SelectShape = {270, 190, 20, 20, false}; // around point 0 at (280, 200)
    }
    // After every command, point 0 alone is still flagged and the hidden box stays hidden, which
    // shows the box was scaled along with the picture.
    void run(ZoomCommand c)
    {
        host.log.clear();
        RunZoomCommand(s, host, host, c, {100, 100});
        EXPECT_EQ(s.TracePointSelected, std::vector<bool>({true, false, false, false, false, false, false, false}));
        EXPECT_FALSE(s.SelectShape.Visible);
    }
};

TEST_F(Zoom, StepsFromLifeSize)
{
    run(ZoomCommand::In);
    EXPECT_DOUBLE_EQ(s.ViewScale, 6);
    EXPECT_DOUBLE_EQ(host.rect.Width, 600);
    // A step in multiplies by 1.5 about the rectangle's centre: the width goes from 400 to 600,
    // and moving the left edge from -100 to -200 keeps the centre at 100.
    EXPECT_DOUBLE_EQ(host.rect.Left, -200); // grew about its centre
    EXPECT_TRUE(host.log.contains("Timer1 off"));
    EXPECT_EQ(host.log.last(), "Timer1 on");
    run(ZoomCommand::Out);
    // A step out halves the scale, so 6 gives 3 even though that is below life size. Only the next
    // step out reports false and returns to 4.
    EXPECT_DOUBLE_EQ(s.ViewScale, 3);
    EXPECT_DOUBLE_EQ(host.rect.Width, 300);
    EXPECT_FALSE(ZoomOutStep(s, host, host)); // below life size: back to it
    EXPECT_DOUBLE_EQ(s.ViewScale, 4);
    EXPECT_EQ(host.log.last(), "ZoomToLifeSize");
}

TEST_F(Zoom, FiveStepsAndTheirLimits)
{
    run(ZoomCommand::InMultiple);
    // Five steps of 1.5 give 1.5^5 = 7.59375 times life size.
    EXPECT_NEAR(s.ViewScale / 4, 7.59375, 1e-9);
    EXPECT_FALSE(host.log.contains("Timer1 off")); // only the other commands stop the timer
    run(ZoomCommand::OutMultiple);
    // Stepping out five times from 30.375 ends at life size 4 rather than below it.
    EXPECT_DOUBLE_EQ(s.ViewScale, 4);
    EXPECT_TRUE(host.log.contains("Timer1 off"));

    // 9000 x 1.5 = 13500 is allowed, but 13500 x 1.5 = 20250 passes the 15000 limit, so the
    // multiple zoom stops after one step.
    host.rect.Width = 9000; // the second step would pass 15000
    RunZoomCommand(s, host, host, ZoomCommand::InMultiple, {100, 100});
    EXPECT_DOUBLE_EQ(s.ViewScale, 6);
    EXPECT_DOUBLE_EQ(host.rect.Width, 13500);
    const ShapeEditorState before = s;
    // A refused step returns false and leaves both the scale and the box untouched.
    EXPECT_FALSE(ZoomInStep(s, host, host));
    EXPECT_EQ(s.ViewScale, before.ViewScale);
    EXPECT_EQ(s.SelectShape.Width, before.SelectShape.Width);
}

TEST_F(Zoom, BoxVisibilityKept)
{
    s.SelectShape.Visible = true;
    // LifeSize keeps a shown box shown and asks for a shape refresh.
    RunZoomCommand(s, host, host, ZoomCommand::LifeSize, {100, 100});
    EXPECT_TRUE(s.SelectShape.Visible);
    EXPECT_TRUE(host.log.contains("RefreshShape"));
}

} // namespace
