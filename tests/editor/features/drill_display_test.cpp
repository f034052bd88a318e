/*
 * Tests that drawing drill features fills a layer and a mark list, and that the panel for the
 * selected feature shows the right values and enables the right options. The fixture sets
 * life-size scale 4 and a 25 mm circle outline. add() appends the same feature to all three
 * reference lists, so one index means the same feature in each list, and element 0 stays in place
 * ahead of them. draw() runs DrawDrillFeatures into the fixture's layer and marks. The panel tests
 * call ShowSelectedDrillFeature directly and also check when it rewrites the stored reference
 * method.
 */
#include "editor/features/drill_display.h"

#include "base/app_globals.h"
#include "support/editor_state_fixture.h"

#include <gtest/gtest.h>

namespace
{

// NorT is fixed at "N", which the panel test reads back as Nasal being true.
DrillFeature feature(double x, double y, double endX, double endY, double diameter, bool rectangle = false)
{
    DrillFeature f;
    f.StartX = x;
    f.StartY = y;
    f.EndX = endX;
    f.EndY = endY;
    f.Diameter = diameter;
    f.Rectangle = rectangle;
    f.NorT = QStringLiteral("N");
    return f;
}

// Fixture with a drawable outline and helpers that keep the three drill lists in step.
class DrillDisplay : public EditorStateTest
{
protected:
    // The scale, the 25 mm trace, the half-widths and the stored box together fix the picture
    // mapping that the pixel comment in the second test relies on.
    void SetUp() override
    {
        EditorStateTest::SetUp();
        state.LifeSizeScale = 4;
        state.TraceRadii.assign(360, 25.0);
        state.ShapeHalfA = {25.0, 25.0};
        state.ShapeHalfB = {25.0, 25.0};
        state.StoredBox = {state.ShapeHalfA, state.ShapeHalfB, 50.0};
    }
    // Appending to every list keeps the indices aligned, and the display code reads all three
    // lists by one shared index.
    void add(const DrillFeature &f)
    {
        state.CentreDrills.append(f);
        state.EdgeDrills.append(f);
        state.BoxDrills.append(f);
    }
    void draw() { DrawDrillFeatures(state, layer, marks); }

    // The layer and the marks start empty for each test, and only draw() fills them.
    DrillLayer layer;
    QVector<DrillMark> marks;
};

// With no features, each shape list holds only its index-0 template, that template is hidden, and
// no marks are made.
TEST_F(DrillDisplay, NoFeaturesLeavesOnlyTheTemplates)
{
    draw();
    EXPECT_EQ(layer.LineShape.size(), 1);
    EXPECT_EQ(layer.RectShape.size(), 1);
    EXPECT_FALSE(layer.LineShape[0].Visible);
    EXPECT_TRUE(marks.isEmpty());
}

// Rectangles go to RectShape and the others to LineShape, so LineShape[2] carries Tag 3, the
// feature number and not the slot index. Only the selected feature 2 gets the selected colour.
TEST_F(DrillDisplay, ElementsCarryTheirFeatureNumbersAndTheSelectionIsRedOnlyInTheView)
{
    add(feature(-10, 2, -6, 2, 1.5));         // 1 slot
    add(feature(5, 10, 9, 6, 4, true));      // 2 rectangle
    add(feature(3, -4, 0, 0, 0));            // 3 hole, diameter 0
    state.SelectedDrill = 2;
    draw();
    ASSERT_EQ(layer.LineShape.size(), 3);
    ASSERT_EQ(layer.RectShape.size(), 2);
    EXPECT_EQ(layer.LineShape[1].Tag, 1);
    EXPECT_EQ(layer.LineShape[2].Tag, 3);
    EXPECT_EQ(layer.RectShape[1].Tag, 2);
    EXPECT_EQ(layer.RectShape[1].Colour, DrillSelectedColour);
    EXPECT_EQ(layer.LineShape[1].Colour, DrillColour);
    // Picture pixels: x * 10 + 500, -y * 10 + 500.
    const DrillElement &rect = layer.RectShape[1];
    // Rectangle from (5, 10) to (9, 6): X 5 * 10 + 500 = 550, Y -10 * 10 + 500 = 400, width (9 -
    // 5) * 10 = 40, height (10 - 6) * 10 = 40.
    EXPECT_EQ(std::tuple(rect.X1, rect.Y1, rect.Width, rect.Height), std::tuple(550.0, 400.0, 40.0, 40.0));
    const DrillElement &slot = layer.LineShape[1];
    // Slot (-10, 2) to (-6, 2) maps to (400, 480) and (440, 480), and its 1.5 mm diameter gives
    // pen width 15.
    EXPECT_EQ(std::tuple(slot.X1, slot.Y1, slot.X2, slot.Y2, slot.PenWidth),
              std::tuple(400.0, 480.0, 440.0, 480.0, 15));
    const DrillElement &hole = layer.LineShape[2];
    // A hole of diameter 0 is drawn with both ends at its start, (3, -4) giving (530, 540), even
    // though its stored end is 0, 0.
    EXPECT_EQ(std::tuple(hole.X1, hole.Y1, hole.X2, hole.Y2, hole.PenWidth),
              std::tuple(530.0, 540.0, 530.0, 540.0, 10)); // end 0, 0 and 1 mm wide
    // There is one mark per feature: the hole's mark has From equal to To and width 4, the slot's
    // mark width 6, and the rectangle's mark is flagged.
    ASSERT_EQ(marks.size(), 3);
    EXPECT_EQ(marks[2].DrawWidth, 4);
    EXPECT_EQ(marks[2].From, marks[2].To);
    EXPECT_EQ(marks[0].DrawWidth, 6);
    EXPECT_TRUE(marks[1].Rectangle);
}

// A slot given from X 8 to X 2 is written back by the draw as start 2 and end 8, in each of the
// three lists.
TEST_F(DrillDisplay, ARedrawStoresASlotsEndsInOrder)
{
    add(feature(8, 1, 2, 3, 1.0));
    draw();
    for (const DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        EXPECT_EQ(std::pair((*list)[1].StartX, (*list)[1].EndX), std::pair(2.0, 8.0));
}

// Selections of -1, 0 (the template) and 2 (past the end) hide the panel. For feature 1, the
// centre and edge texts come from their own lists, angle mode 1 selects combo item 1, and
// reference method 2 picks both option 2 and page 2.
TEST_F(DrillDisplay, ThePageShowsTheSelectedFeatureOrHides)
{
    add(feature(5, 2, 5, 2, 1.25));
    state.CentreDrills[1].AngleMode = 1;
    state.CentreDrills[1].PreferredReferenceMethod = 2;
    state.EdgeDrills[1].StartX = 20;
    for (int none : {-1, 0, 2})
        EXPECT_FALSE(ShowSelectedDrillFeature((state.SelectedDrill = none, state)).Visible);
    state.SelectedDrill = 1;
    const DrillPanel panel = ShowSelectedDrillFeature(state);
    EXPECT_TRUE(panel.Visible);
    EXPECT_EQ(panel.Centre, (std::array<QString, 4>{"5", "2", "5", "2"}));
    EXPECT_EQ(panel.Edge[0], "20");
    EXPECT_EQ(panel.Width, "1.25");
    EXPECT_EQ(panel.AngleComboIndex, 1);
    EXPECT_EQ(std::pair(panel.Option, panel.Page), std::pair(2, 2));
    EXPECT_TRUE(panel.Nasal);

    // Angle mode 2 has no combo item, so the index is -1, yet the stored mode stays 2 in every
    // list.
    for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        (*list)[1].AngleMode = 2;
    EXPECT_EQ(ShowSelectedDrillFeature(state).AngleComboIndex, -1);
    for (const DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        EXPECT_EQ((*list)[1].AngleMode, 2);
}

// End Y 25 reaches the top of the 25 mm outline. The edge page and option 1 are disabled, option 2
// stays on, and the stored method 1 is reset to 0.
TEST_F(DrillDisplay, AnEndAboveTheTopTakesAwayTheEdgeReference)
{
    add(feature(5, 2, 5, 25, 1.0));
    state.CentreDrills[1].PreferredReferenceMethod = 1;
    state.SelectedDrill = 1;
    const DrillPanel panel = ShowSelectedDrillFeature(state);
    EXPECT_FALSE(panel.EdgePageEnabled);
    EXPECT_FALSE(panel.OptionEnabled[1]);
    EXPECT_TRUE(panel.OptionEnabled[2]);
    EXPECT_EQ(std::pair(panel.Option, panel.Page), std::pair(0, 0));
    EXPECT_EQ(state.CentreDrills[1].PreferredReferenceMethod, 0);
}

// With InstalledEdgerSoftware set to 1, only option 0 is enabled although the edge page is. The
// stored method 2 becomes 0 in the centre record.
TEST_F(DrillDisplay, TheQuarnEdgerSoftwareOffersTheCentreOnly)
{
    add(feature(5, 2, 5, 2, 1.0));
    state.CentreDrills[1].PreferredReferenceMethod = 2;
    state.SelectedDrill = 1;
    app::InstalledEdgerSoftware = 1;
    const DrillPanel panel = ShowSelectedDrillFeature(state);
    EXPECT_TRUE(panel.EdgePageEnabled);
    EXPECT_EQ(panel.OptionEnabled, (std::array<bool, 3>{true, false, false}));
    EXPECT_EQ(std::pair(panel.Option, panel.Page), std::pair(0, 0));
    EXPECT_EQ(state.CentreDrills[1].PreferredReferenceMethod, 0);
}

} // namespace
