/*
 * Tests the magnifier logic through a fake view that reports a fixed 200 x 100 view size and a
 * settable pointer, and records copied screen areas, repaints and tooltips. Mouse clicks change
 * ShapeEditorState.MagnifierFactor and rewrite the tooltip. MagnifierSourceArea sizes and centres
 * the area to copy, and UpdateMagnifierAtCursor copies and repaints only after the pointer has
 * moved.
 */
#include "editor/view/screen_magnifier.h"

#include <gtest/gtest.h>

namespace
{

class FakeMagnifier : public MagnifierView
{
public:
    QPoint cursor;
    QList<QRect> copies;
    QString tip;
    int repaints = 0;
    QPoint CursorScreenPos() override { return cursor; }
    QSize MagnifierSize() override { return {200, 100}; }
    void CopyScreenArea(const QRect &source) override { copies << source; }
    void RepaintMagnifier() override { ++repaints; }
    void SetMagnifierToolTip(const QString &text) override { tip = text; }
};

TEST(ScreenMagnifierTest, ClicksChangeTheFactorWithinItsLimits)
{
    struct Case {
        float from;
        std::vector<MouseButton> clicks;
        float to;
        QString tip;
    };
    // Left adds 1 and right takes 1 away, and the factor stays within 1 to 10. Nine left clicks
    // from 2 stop at 10, three right clicks from 2 stop at 1, and one left click from 1.5 gives
    // 2.5. The tooltip starts with the factor as a percent, so 10 shows "1000% - ".
    const Case cases[] = {
        {2, std::vector<MouseButton>(9, MouseButton::Left), 10, "1000% - "},
        {2, std::vector<MouseButton>(3, MouseButton::Right), 1, "100% - "},
        {1.5f, {MouseButton::Left}, 2.5f, "250% - "},
        {3, {MouseButton::Middle}, 3, "300% - "},
    };
    for (const Case &c : cases) {
        ShapeEditorState s;
        FakeMagnifier view;
        s.MagnifierFactor = c.from;
        for (MouseButton b : c.clicks)
            PictureMagMouseDown(s, view, b);
        EXPECT_EQ(s.MagnifierFactor, c.to);
        EXPECT_TRUE(view.tip.startsWith(c.tip)) << view.tip.toStdString();
        EXPECT_TRUE(view.tip.endsWith("Left click to increase mag or right click to decrease"));
        if (c.clicks.front() == MouseButton::Middle) {
            EXPECT_TRUE(view.copies.isEmpty());
        }
    }
}

TEST(ScreenMagnifierTest, SourceAreaCentredOnThePointer)
{
    // The area is the view size divided by the factor, centred on the pointer: at factor 10, 200 x
    // 100 becomes 20 x 10, and its left edge is 500 - 10 = 490.
    EXPECT_EQ(MagnifierSourceArea({200, 100}, 1, 500, 400), QRect(400, 350, 200, 100));
    EXPECT_EQ(MagnifierSourceArea({200, 100}, 10, 500, 400), QRect(490, 395, 20, 10));
}

TEST(ScreenMagnifierTest, CopiesOnlyWhenThePointerMoved)
{
    ShapeEditorState s;
    FakeMagnifier view;
    // Starting the fake at MagnifierCursorX/Y means the first update sees no movement.
    view.cursor = {MagnifierCursorX, MagnifierCursorY};
    UpdateMagnifierAtCursor(s, view);
    EXPECT_TRUE(view.copies.isEmpty());
    view.cursor += QPoint(1, 0);
    UpdateMagnifierAtCursor(s, view);
    ASSERT_EQ(view.copies.size(), 1);
    // The 100 x 50 area is half the view, so the new state's factor is 2.
    EXPECT_EQ(view.copies[0], QRect(view.cursor.x() - 50, view.cursor.y() - 25, 100, 50));
    EXPECT_EQ(view.repaints, 1);
    UpdateMagnifierAtCursor(s, view);
    EXPECT_EQ(view.copies.size(), 1);
}

} // namespace
