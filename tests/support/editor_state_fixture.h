#pragma once
// A shape editor state for the editor operations on a 1000 x 1000 magnified picture at 10 pixels per
// millimetre, so the lens centre is at (500, 500).

#include "base/app_globals.h"
#include "editor/core/shape_editor_state.h"
#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

#include <vector>

// A round hole of `diameter` mm at (x, 0) added to all three drill lists, as
// the drill commands add a feature.
inline void AppendHole(ShapeEditorState &state, double x, double diameter)
{
    DrillFeature hole;
    hole.StartX = hole.EndX = x;
    hole.Diameter = diameter;
    for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        list->append(hole);
}

class EditorStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        state.ViewScale = 10;
        state.MagnifiedWidth = 1000;
        state.MagnifiedHeight = 1000;
    }
    void TearDown() override { app::resetToDefaults(); }

    static std::vector<double> circle(std::size_t n, double radius) { return std::vector<double>(n, radius); }
    // The box around picture positions x0..x1, y0..y1.
    void box(double x0, double y0, double x1, double y1)
    {
        state.SelectShape = SelectionBox{x0, y0, x1 - x0, y1 - y0, true};
    }

    ShapeEditorState state;
    testsupport::RecordingEditorHost host;
};
