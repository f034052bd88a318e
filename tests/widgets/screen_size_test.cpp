/*
 * Tests the screenmath functions and clsScreenSize. The functions work on twips, ratios and tag
 * letters without any widget, and clsScreenSize applies them to real windows and controls. screen
 * builds fake metrics and platform::ScopedScreenMetrics puts them in force for a scope, so every
 * pixel or twip result follows from a chosen work area and dpi. Form gives a hand-laid window
 * whose controls carry tags, sit in a group, on a hidden tab page and in a spin box. One recording
 * and later passes can then be checked control by control.
 */
#include "platform/screen_metrics.h"
#include "widgets/screen_size.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace screenmath;

namespace {

// Always a 1280 by 1024 screen; only the work area and the dpi vary. The dpi defaults to 96, which
// is 15 twips a pixel.
platform::ScreenMetrics screen(QRect workArea, double dpi = 96)
{
    platform::ScreenMetrics m;
    m.workArea = workArea;
    m.screenSize = QSize(1280, 1024);
    m.dpiX = m.dpiY = dpi;
    return m;
}

// The tag goes in the Tag property, from which the layout code takes a control's axis letters.
QWidget *place(QWidget *w, QRect r, const char *tag = nullptr)
{
    w->setGeometry(r);
    if (tag)
        w->setProperty("Tag", QString::fromLatin1(tag));
    return w;
}

// A window laid out by hand: buttons with and without layout tags, a line,
// a group box, a tab widget with a control on its hidden page, a spin box.
struct Form {
    QWidget window;
    QWidget *plain, *moveOnly, *fixed, *sizeOnly, *inGroup, *onPage2, *spin;
    QFrame *line;
    QGroupBox *group;
    QTabWidget *tabs;

    // A 400 by 300 window, the size that every later ratio is measured against.
    Form()
    {
        window.resize(400, 300);
        plain = place(new QPushButton(&window), {10, 20, 100, 30});
        moveOnly = place(new QPushButton(&window), {50, 60, 80, 25}, "@lt");
        fixed = place(new QPushButton(&window), {200, 10, 60, 20}, "@");
        sizeOnly = place(new QPushButton(&window), {300, 40, 50, 20}, "@WH");
        line = new QFrame(&window);
        line->setFrameShape(QFrame::HLine);
        place(line, {0, 100, 400, 2});
        group = new QGroupBox(&window);
        place(group, {200, 150, 150, 100});
        inGroup = place(new QLabel(group), {10, 20, 50, 20});
        tabs = new QTabWidget(&window);
        place(tabs, {10, 150, 180, 120});
        tabs->addTab(new QWidget, QStringLiteral("One"));
        auto *page2 = new QWidget;
        tabs->addTab(page2, QStringLiteral("Two"));
        onPage2 = place(new QLabel(page2), {5, 5, 60, 20});
        spin = place(new QSpinBox(&window), {300, 260, 60, 20});
    }
};

} // namespace

TEST(ScreenMath, AxisFlagsFromTheTag)
{
    struct Case {
        const char *tag;
        bool l, t, w, h;
    } cases[] = {
        {"", true, true, true, true},      {"Left", true, true, true, true},
        {"@", false, false, false, false}, {"@LT", true, true, false, false},
        {"@wh", false, false, true, true}, {"@tLhW", true, true, true, true},
    };
    // A tag counts only when it starts with @; without it every axis follows, even for Left. After
    // the @, L, T, W and H in either case and any order pick the axes, and @ alone fixes the
    // control.
    for (const auto &c : cases) {
        const AxisFlags f = axisFlags(QString::fromLatin1(c.tag));
        EXPECT_EQ(f.left, c.l) << c.tag;
        EXPECT_EQ(f.top, c.t) << c.tag;
        EXPECT_EQ(f.width, c.w) << c.tag;
        EXPECT_EQ(f.height, c.h) << c.tag;
    }
}

TEST(ScreenMath, RatiosNeedARecordedSize)
{
    // The arguments are the current size, then the recorded one: 300 / 150 gives 2 across and 100
    // / 200 gives 0.5 down. A zero recorded side gives no ratios rather than a division by zero.
    const auto r = resizeRatios(300, 100, 150, 200);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->horizontal, 2.0);
    EXPECT_DOUBLE_EQ(r->vertical, 0.5);
    EXPECT_FALSE(resizeRatios(300, 100, 0, 200));
    EXPECT_FALSE(resizeRatios(300, 100, 150, 0));
}

TEST(ScreenMath, ScaleControlFollowsHiddenTabs)
{
    // With these ratios, left and width double while top and height triple: 100 to 200, 20 to 40,
    // 10 to 30 and 30 to 90.
    const Ratios ratios{3.0, 2.0};
    struct Case {
        bool onTab;
        int recordedLeft;
        double currentLeft;
        double newLeft;
        int keptLeft;
    } cases[] = {
        {false, 100, -5, 200, 100},             // not on a tab control: plain scaling
        {true, 100, 100, 200, 100},             // visible then and now
        {true, 100, -74900, -74800, -74900},    // its tab was hidden since the recording
        {true, -74900, 100, 200, 100},          // recorded hidden, now visible
        {true, -74900, -74900, -74800, -74900}, // hidden then and now
    };
    // A hidden tab page is taken as lying 75000 twips to the left. When the current left says
    // hidden but the recording does not, the recorded Left moves by -75000 (100 becomes -74900),
    // and the reverse case moves it back. Scaling works on the unshifted value and the shift is
    // then put back, so -74900 scales to 200 - 75000 = -74800.
    for (const auto &c : cases) {
        SavedGeometry saved{c.recordedLeft, 10, 20, 30};
        const ScaledGeometry g = scaleControl(saved, c.onTab, c.currentLeft, AxisFlags{}, ratios);
        EXPECT_DOUBLE_EQ(*g.left, c.newLeft) << c.recordedLeft << " " << c.currentLeft;
        EXPECT_EQ(saved.Left, c.keptLeft) << c.recordedLeft << " " << c.currentLeft;
        EXPECT_DOUBLE_EQ(*g.top, 30);
        EXPECT_DOUBLE_EQ(*g.width, 40);
        EXPECT_DOUBLE_EQ(*g.height, 90);
    }
    // Without L the recorded Left still follows the tab, and nothing but the
    // flagged values is set.
    SavedGeometry saved{100, 10, 20, 30};
    // A current left of -74000 already counts as hidden, so the recording moves to -74900 although
    // left is not flagged. Only the width is given, 20 doubled to 40.
    const ScaledGeometry g = scaleControl(saved, true, -74000, axisFlags(QStringLiteral("@W")), ratios);
    EXPECT_EQ(saved.Left, -74900);
    EXPECT_FALSE(g.left || g.top || g.height);
    EXPECT_DOUBLE_EQ(*g.width, 40);
}

TEST(ScreenMath, FontRatioAndSizes)
{
    // The ratio is 96 over the dpi, and 0 dpi is treated as 96. At 120 dpi 10 points become 8, and
    // at 72 dpi 8 points become 32 / 3.
    EXPECT_EQ(fontRatio(96), 1.0f);
    EXPECT_EQ(fontRatio(0), 1.0f);
    struct Case {
        int dpi;
        float points;
        bool smallFonts;
        float result;
    } cases[] = {{120, 10, false, 8},
                 {120, 8, true, 7.5f},
                 {120, 6, true, 5.5f},
                 {72, 8, false, 32.0f / 3},
                 {72, 12, false, 16}};
    // Where the plain product would be 6.4 or 4.8 points at 120 dpi, the size switches to the
    // small-fonts face at 7.5 or 5.5 points.
    for (const auto &c : cases) {
        const FontSize s = scaledFontSize(c.points, fontRatio(c.dpi));
        EXPECT_EQ(s.smallFonts, c.smallFonts) << c.dpi << " " << c.points;
        EXPECT_FLOAT_EQ(s.points, c.result) << c.dpi << " " << c.points;
    }
}

TEST(ScreenMath, WorkAreaInTwips)
{
    // Right and bottom edges lie outside the area; 120 dpi is 12 twips a pixel.
    const WorkArea a = workAreaTwips(screen(QRect(10, 30, 1000, 700), 120));
    // 10 times 12 is 120. The right edge is (10 + 1000) times 12 = 12120 and the bottom is (30 +
    // 700) times 12 = 8760.
    EXPECT_EQ(a.left, 120);
    EXPECT_EQ(a.top, 360);
    EXPECT_EQ(a.right, 12120);
    EXPECT_EQ(a.bottom, 8760);
    // 1440 / 110 twips a pixel: 3 pixels are 39.27 twips.
    const WorkArea b = workAreaTwips(screen(QRect(3, 0, 0, 0), 110));
    // 39.27 comes down to 39.
    EXPECT_EQ(b.left, 39);
}

TEST(ScreenMath, CenterFormPositions)
{
    const WorkArea area{300, 600, 15000, 12000};
    struct Case {
        double width, height;
        float moveUpDn;
        int x, y;
    } cases[] = {
        {6000, 4000, 1, 4500, 4000},    // centred on 0..R and 0..B
        {6000, 4000, 0.5f, 4500, 1000}, // moved up
        {6000, 1000, 0.05f, 4500, 600}, // never above the work area
        {6000, 4000, 2, 4500, 8000},    // bottom kept inside
        {16000, 13000, 1, 500, -1000},  // taller than the area: top at B - height
        {15000, 4000, 1, 300, 4000},    // never left of the work area
    };
    for (const auto &c : cases) {
        // x is (15000 - width) / 2, and with moveUpDn 1, y is (12000 - height) / 2, so 6000 by
        // 4000 gives 4500 and 4000.
        const Point p = centerFormPosition(area, c.width, c.height, c.moveUpDn);
        EXPECT_EQ(p.x, c.x) << c.width << "x" << c.height << " " << c.moveUpDn;
        EXPECT_EQ(p.y, c.y) << c.width << "x" << c.height << " " << c.moveUpDn;
    }
    EXPECT_EQ(hCenterLeft(area, 3003), 5998); // 5998.5 to even
}

TEST(ScreenMath, FitSpans)
{
    const platform::ScreenMetrics m = screen(QRect(20, 0, 1000, 800));
    // 150 spans the whole work area. The left edge of 20 pixels is 300 twips, the width runs to
    // the right edge, (20 + 1000) times 15 = 15300, and the height is 800 times 15 = 12000.
    // fitScreenCentres says no centring at 150 and centring at 50.
    const TwipsRect full = fitScreenPlacement(m, 150);
    EXPECT_DOUBLE_EQ(full.left, 300);
    EXPECT_DOUBLE_EQ(full.width, 15300); // from the right edge itself
    EXPECT_DOUBLE_EQ(full.height, 12000);
    EXPECT_FALSE(fitScreenCentres(150));
    // Half size halves each figure: left 150, width 7650, height 6000.
    const TwipsRect half = fitScreenPlacement(m, 50);
    EXPECT_DOUBLE_EQ(half.left, 150);
    EXPECT_DOUBLE_EQ(half.top, 0);
    EXPECT_DOUBLE_EQ(half.width, 7650);
    EXPECT_DOUBLE_EQ(half.height, 6000);
    EXPECT_TRUE(fitScreenCentres(50));

    const WorkArea top0 = workAreaTwips(m);
    // Without the flag the span starts 250 twips down and ends at the bottom, 12000 - 250 = 11750
    // long; with it, the span covers the whole 0 to 12000. A work area that starts lower, at 450,
    // starts the span there.
    EXPECT_DOUBLE_EQ(vFitScreenSpan(top0, false).start, 250);
    EXPECT_DOUBLE_EQ(vFitScreenSpan(top0, false).length, 11750);
    EXPECT_DOUBLE_EQ(vFitScreenSpan(top0, true).start, 0);
    EXPECT_DOUBLE_EQ(vFitScreenSpan(top0, true).length, 12000);
    const WorkArea lower{0, 450, 15000, 12000};
    EXPECT_DOUBLE_EQ(vFitScreenSpan(lower, false).start, 450);

    // Across, the span is the work area itself: from 300 for 1000 pixels, which is 15000 twips.
    const Span h = hFitScreenSpan(m);
    EXPECT_DOUBLE_EQ(h.start, 300);
    EXPECT_DOUBLE_EQ(h.length, 15000);
}

TEST(ScreenSize, ControlsAreTheWidgetsAUserPlaced)
{
    Form f;
    // Descendants come in creation order, each container followed by its own controls. So the
    // group is followed by its label, and the tab widget by the label on its second page.
    const std::vector<QWidget *> controls = clsScreenSize::controlsOf(&f.window);
    const std::vector<QWidget *> expected{f.plain, f.moveOnly, f.fixed, f.sizeOnly, f.line,
                                          f.group, f.inGroup,  f.tabs,  f.onPage2,  f.spin};
    EXPECT_EQ(controls, expected); // no tab pages, no parts of the spin box
}

TEST(ScreenSize, ResizeControlsRecordsFirstThenScales)
{
    platform::ScopedScreenMetrics metrics(screen(QRect(0, 0, 1280, 1000)));
    Form f;
    clsScreenSize s;
    // Nothing is recorded until the first pass, which stores every control's geometry in twips and
    // moves nothing; 10 pixels at 96 dpi are 150 twips.
    EXPECT_TRUE(s.SizesPending());
    s.ResizeControls(&f.window);
    EXPECT_FALSE(s.SizesPending());
    EXPECT_EQ(f.plain->geometry(), QRect(10, 20, 100, 30));
    ASSERT_EQ(s.SavedControls().size(), 10u);
    EXPECT_EQ(s.SavedControls()[0].geometry.Left, 150); // twips

    // Doubling the window doubles what each tag allows: the whole plain button, only the position
    // for @lt, only the size for @WH, and nothing for @.
    f.window.resize(800, 600);
    s.ResizeControls(&f.window);
    EXPECT_EQ(f.plain->geometry(), QRect(20, 40, 200, 60));
    EXPECT_EQ(f.moveOnly->geometry(), QRect(100, 120, 80, 25));
    EXPECT_EQ(f.fixed->geometry(), QRect(200, 10, 60, 20));
    EXPECT_EQ(f.sizeOnly->geometry(), QRect(300, 40, 100, 40));
    EXPECT_EQ(f.line->geometry(), QRect(0, 201, 800, 2)); // a line keeps its thickness
    EXPECT_EQ(f.group->geometry(), QRect(400, 300, 300, 200));
    // A group's controls scale inside it by the same ratios, from 10, 20, 50, 20 to 20, 40, 100,
    // 40.
    EXPECT_EQ(f.inGroup->geometry(), QRect(20, 40, 100, 40));
    // The control on the hidden second page is scaled too, and showing its page later leaves it
    // where the pass put it.
    EXPECT_EQ(f.onPage2->geometry(), QRect(10, 10, 120, 40));
    EXPECT_FALSE(f.onPage2->isVisibleTo(&f.window));
    f.tabs->setCurrentIndex(1);
    EXPECT_TRUE(f.onPage2->isVisibleTo(&f.window));
    EXPECT_EQ(f.onPage2->geometry(), QRect(10, 10, 120, 40));

    // Scaling always starts from the recording: no error gathers.
    f.window.resize(333, 217);
    s.ResizeControls(&f.window);
    f.window.resize(400, 300);
    s.ResizeControls(&f.window);
    EXPECT_EQ(f.plain->geometry(), QRect(10, 20, 100, 30));
    EXPECT_EQ(f.line->geometry(), QRect(0, 100, 400, 2));
    // The window must end the pass with its updates enabled.
    EXPECT_TRUE(f.window.updatesEnabled());
}

TEST(ScreenSize, ResizeControlsLeavesEmptyMinimisedAndCollapsedWindows)
{
    platform::ScopedScreenMetrics metrics(screen(QRect(0, 0, 1280, 1000)));
    QWidget empty;
    clsScreenSize s;
    // A window without controls records nothing, so sizes stay pending.
    s.ResizeSaveInitialSizes(&empty);
    s.ResizeControls(&empty);
    EXPECT_TRUE(s.SizesPending());

    QWidget window;
    window.resize(200, 100);
    QWidget *button = place(new QPushButton(&window), {10, 10, 50, 20});
    s.ResizeSaveInitialSizes(&window);
    EXPECT_FALSE(s.SizesPending());
    window.resize(400, 200);
    // A minimised window is left alone, even though its size changed from 200 by 100 to 400 by
    // 200.
    window.setWindowState(Qt::WindowMinimized);
    s.ResizeControls(&window);
    EXPECT_EQ(button->geometry(), QRect(10, 10, 50, 20));

    // Recorded while collapsed: no ratio, the pass is skipped and the window
    // redraws again.
    QWidget collapsed;
    collapsed.resize(0, 100);
    QWidget *inside = place(new QPushButton(&collapsed), {10, 10, 50, 20});
    clsScreenSize c;
    c.ResizeSaveInitialSizes(&collapsed);
    collapsed.resize(300, 100);
    // The recorded width of 0 gives resizeRatios no ratio, so the button stays where it was.
    c.ResizeControls(&collapsed);
    EXPECT_EQ(inside->geometry(), QRect(10, 10, 50, 20));
    EXPECT_TRUE(collapsed.updatesEnabled());
}

TEST(ScreenSize, ResizeFontsFollowsTheScreenDpi)
{
    struct Case {
        double dpi;
        double bigPoints;   // a 10-point font
        double smallPoints; // an 8-point font
        bool smallFonts;
        QRect geometry;    // of a control at (100, 50, 200, 40)
        int colWidth;      // of 100
        double scaleWidth; // of 1000
    } cases[] = {
        {96, 10, 8, false, {100, 50, 200, 40}, 100, 1000},
        {120, 8, 7.5, true, {80, 40, 160, 32}, 80, 800},
        {72, 40.0 / 3, 32.0 / 3, false, {133, 67, 267, 53}, 133, 4000.0 / 3},
    };
    for (const auto &c : cases) {
        // At 120 dpi the ratio is 0.8: the control goes from 100, 50, 200, 40 to 80, 40, 160, 32,
        // ColWidth from 100 to 80 and ScaleWidth from 1000 to 800. At 72 dpi the ratio is 4 / 3
        // and pixels are rounded, 133.3 to 133 and 66.7 to 67.
        platform::ScopedScreenMetrics metrics(screen(QRect(0, 0, 1280, 1000), c.dpi));
        QWidget window;
        QFont ten = window.font();
        ten.setFamily(QStringLiteral("DejaVu Sans"));
        ten.setPointSizeF(10);
        QFont eight = ten;
        eight.setPointSizeF(8);
        QWidget *big = place(new QLabel(&window), {100, 50, 200, 40});
        big->setFont(ten);
        big->setProperty("ColWidth", 100);
        QWidget *small = place(new QLabel(&window), {0, 0, 10, 10});
        small->setFont(eight);
        // A container's font reaches its controls; each is adapted once.
        auto *group = new QGroupBox(&window);
        group->setFont(ten);
        QWidget *inherits = place(new QLabel(group), {0, 0, 10, 10});
        QWidget *picture = place(new QWidget(&window), {0, 0, 10, 10});
        picture->setProperty("ScaleWidth", 1000.0);

        clsScreenSize().ResizeFonts(&window);
        EXPECT_NEAR(big->font().pointSizeF(), c.bigPoints, 1e-5) << c.dpi;
        // The label in the group must carry the group's adapted size, not a size scaled a second
        // time.
        EXPECT_NEAR(inherits->font().pointSizeF(), c.bigPoints, 1e-5) << c.dpi;
        EXPECT_NEAR(small->font().pointSizeF(), c.smallPoints, 1e-5) << c.dpi;
        EXPECT_EQ(small->font().family() == QStringLiteral("Small Fonts"), c.smallFonts) << c.dpi;
        EXPECT_EQ(big->geometry(), c.geometry) << c.dpi;
        EXPECT_EQ(big->property("ColWidth").toInt(), c.colWidth) << c.dpi;
        EXPECT_NEAR(picture->property("ScaleWidth").toDouble(), c.scaleWidth, 1e-3) << c.dpi;
    }
}

TEST(ScreenSize, WorkAreaPlacementInTwips)
{
    // A 40-pixel panel at the top: the work area runs from 600 to 12000 twips.
    platform::ScopedScreenMetrics metrics(screen(QRect(0, 40, 1000, 760)));
    clsScreenSize s;
    // Each edge is its pixel count times 15: 40 gives 600, 800 gives 12000 and 1000 gives 15000.
    // Width and Height are the screen's 1280 by 1024, not the work area's size.
    EXPECT_EQ(s.scrnTop(), 600);
    EXPECT_EQ(s.scrnBottom(), 12000);
    EXPECT_EQ(s.scrnLeft(), 0);
    EXPECT_EQ(s.scrnRight(), 15000);
    EXPECT_EQ(s.Width(), 1280);
    EXPECT_EQ(s.Height(), 1024);

    QWidget window;
    window.setGeometry(5, 5, 300, 200);
    // A 300 by 200 window centres at x = (1000 - 300) / 2 = 350 and y = (800 - 200) / 2 = 300,
    // measured from 0 rather than from the panel's edge.
    s.CenterForm(&window);
    EXPECT_EQ(window.frameGeometry(), QRect(350, 300, 300, 200));
    s.CenterForm(&window, 0.1f); // |600 - 1500| = 900 twips
    EXPECT_EQ(window.frameGeometry(), QRect(350, 60, 300, 200));

    QWidget *button = place(new QPushButton(&window), {0, 0, 100, 30});
    // CenterObject centres within the window: (300 - 100) / 2 = 100 and (200 - 30) / 2 = 85.
    // HCenterObject then centres across the work area, (1000 - 100) / 2 = 450, and keeps y.
    s.CenterObject(&window, button);
    EXPECT_EQ(button->geometry(), QRect(100, 85, 100, 30));
    s.HCenterObject(button);
    EXPECT_EQ(button->geometry(), QRect(450, 85, 100, 30));
}

TEST(ScreenSize, FitScreenBounds)
{
    platform::ScopedScreenMetrics metrics(screen(QRect(0, 0, 1000, 800)));
    clsScreenSize s;
    QWidget window;
    window.setGeometry(5, 5, 300, 200);
    // 150 fills the work area; 50 gives half of each side, 500 by 400, centred at 250, 200.
    s.FitScreen(&window, 150);
    EXPECT_EQ(window.frameGeometry(), QRect(0, 0, 1000, 800));
    s.FitScreen(&window, 50);
    EXPECT_EQ(window.frameGeometry(), QRect(250, 200, 500, 400));
}

TEST(ScreenSize, VerticalAndHorizontalFit)
{
    platform::ScopedScreenMetrics metrics(screen(QRect(0, 0, 1000, 800)));
    clsScreenSize s;
    QWidget window;
    window.setGeometry(5, 5, 300, 200);
    // 250 twips below the top; 11750 twips high; centred across.
    s.vFitScreen(&window);
    // 250 twips are 16.7 pixels and 11750 twips are 783.3, rounded to 17 and 783. Across, (1000 -
    // 300) / 2 = 350.
    EXPECT_EQ(window.frameGeometry(), QRect(350, 17, 300, 783));
    window.setGeometry(5, 5, 300, 200);
    // The third argument starts the span at the very top for the whole 800 pixels, and the second,
    // false, leaves x at 5.
    s.vFitScreen(&window, false, true);
    EXPECT_EQ(window.frameGeometry(), QRect(5, 0, 300, 800));

    platform::ScopedScreenMetrics shifted(screen(QRect(20, 0, 1000, 800)));
    window.setGeometry(5, 5, 300, 200);
    // Without centring, the width becomes the work area's 1000 pixels starting at its left edge,
    // 20, and y stays at 5.
    s.hFitScreen(&window, false);
    EXPECT_EQ(window.frameGeometry(), QRect(20, 5, 1000, 200));
    s.hFitScreen(&window); // centring keeps it inside the left edge
    // Centring also puts y at (800 - 200) / 2 = 300.
    EXPECT_EQ(window.frameGeometry(), QRect(20, 300, 1000, 200));
}

TEST(ScreenSize, OnTopSwitchesTheTopmostState)
{
    QWidget window;
    clsScreenSize s;
    // With no second argument the window is made topmost, and 1 takes that away.
    s.OnTop(&window);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    s.OnTop(&window, 1);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowStaysOnTopHint);
}
