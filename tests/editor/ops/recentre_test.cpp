#include "base/app_globals.h"
#include "base/number_text.h"
#include "editor/ops/recentre.h"
#include "editor/view/trace_measures.h"
#include "support/fake_shape_editor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A circle of radius 25 whose centre lies `offset` mm along +X from the
// origin: the radius at angle t, rounded to `places`.
double offsetCircle(double t, double offset, int places)
{
    const double a = t * M_PI / 180;
    return numtext::roundTo(offset * std::cos(a) + std::sqrt(625 - std::pow(offset * std::sin(a), 2)),
                            places);
}

// The box centre of the outline, from its measures.
std::pair<double, double> boxCentre(ShapeEditorState &s)
{
    testsupport::RecordingEditorHost host;
    DrawTraceInBackGround(s, host);
    return {(s.ShapeHalfA[1] - s.ShapeHalfA[0]) / 2, (s.ShapeHalfB[0] - s.ShapeHalfB[1]) / 2};
}

TEST(ReCenterTest, ACentredCircleStaysWhole)
{
    ShapeEditorState s;
    s.TraceRadii = std::vector<double>(400, 25);
    ReCenterShapeData(s);
    ASSERT_EQ(s.TraceRadii.size(), 400u);
    for (double r : s.TraceRadii)
        ASSERT_NEAR(r, 25, 1e-6);
    EXPECT_EQ(s.TraceAngles, std::vector<double>{0.0});
}

TEST(ReCenterTest, AnOffsetCircleComesBackToTheBoxCentre)
{
    for (const bool ownAngles : {false, true}) {
        SCOPED_TRACE(ownAngles);
        ShapeEditorState s;
        s.TraceRadii.resize(400);
        s.TraceAngles = ownAngles ? std::vector<double>(400) : std::vector<double>{0.0};
        for (std::size_t i = 0; i < 400; ++i) {
            s.TraceRadii[i] = offsetCircle(0.9 * double(i), 2, 2);
            if (ownAngles)
                s.TraceAngles[i] = 0.9 * double(i);
        }
        ReCenterShapeData(s);
        for (double r : s.TraceRadii)
            ASSERT_NEAR(r, 25, 0.01);
        const auto [cx, cy] = boxCentre(s);
        EXPECT_NEAR(cx, 0, 0.01);
        EXPECT_NEAR(cy, 0, 0.01);
    }
}

// Rays through a point where two rounded edges meet must still find an edge:
// an evenly spaced outline or shelf never gets a radius of 0 from the
// re-sampling, and a shelf point with a radius keeps one.
TEST(ReCenterTest, NoRayLosesItsEdge)
{
    const auto ellipse = [](std::size_t n, double a, double b, double inset) {
        std::vector<double> radii(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = 2 * M_PI * double(i) / double(n);
            radii[i] = numtext::roundTo(1 / std::hypot(std::cos(t) / a, std::sin(t) / b) - inset, 2);
        }
        return radii;
    };
    for (const std::size_t n : {400u, 1200u, 2400u}) {
        SCOPED_TRACE(n);
        ShapeEditorState s;
        s.TraceRadii = ellipse(n, 23.31, 16.73, 0);
        s.ShelfRadii = ellipse(n, 23.31, 16.73, 1.5);
        ReCenterShapeData(s);
        ASSERT_EQ(s.TraceRadii.size(), n);
        ASSERT_EQ(s.ShelfRadii.size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            ASSERT_GT(s.TraceRadii[i], 16) << i;
            ASSERT_GT(s.ShelfRadii[i], 15) << i;
        }
    }
}

TEST(ReCenterTest, FourPointsAreMovedThreeAreNot)
{
    ShapeEditorState s;
    s.TraceRadii = {10, 12, 10, 8};
    s.TraceAngles = {0, 90, 180, 270};
    ReCenterShapeData(s);
    // Box centre (0, 2): point 0 moves below the X axis and stays point 0.
    EXPECT_NEAR(s.TraceRadii[0], std::sqrt(104), 1e-9);
    EXPECT_NEAR(s.TraceAngles[0], 360 - std::atan(0.2) * 180 / M_PI, 1e-9);
    EXPECT_NEAR(s.TraceRadii[1], 10, 1e-9);
    EXPECT_NEAR(s.TraceAngles[1], 90, 1e-9);
    EXPECT_NEAR(s.TraceRadii[3], 10, 1e-9);

    s.TraceRadii = {10, 12, 8};
    s.TraceAngles = {0, 90, 180};
    ReCenterShapeData(s);
    EXPECT_EQ(s.TraceRadii, (std::vector<double>{10, 12, 8}));
}

TEST(ReCenterTest, ShelfGapsStayGaps)
{
    ShapeEditorState s;
    s.TraceRadii = {10, 12, 10, 8, 10, 12, 10, 8};
    s.TraceAngles = {0, 45, 90, 135, 180, 225, 270, 315};
    // With own angles a gap keeps its radius and angle.
    s.ShelfRadii = {0, 9, 9, -1};
    s.ShelfAngles = {10, 90, 180, 300};
    ReCenterShapeData(s);
    EXPECT_EQ(s.ShelfRadii[0], 0);
    EXPECT_EQ(s.ShelfAngles[0], 10);
    EXPECT_EQ(s.ShelfRadii[3], -1);
    EXPECT_EQ(s.ShelfAngles[3], 300);
    EXPECT_GT(s.ShelfRadii[1], 0);

    // Evenly spaced: the gaps stay gaps, the piece keeps its radii (crossings
    // are taken to 6 places).
    ShapeEditorState e;
    e.TraceRadii = std::vector<double>(8, 20);
    e.ShelfRadii = {15, 15, 15, 0, 0, 0, 15, 15};
    ReCenterShapeData(e);
    for (std::size_t i : {3u, 4u, 5u})
        EXPECT_EQ(e.ShelfRadii[i], 0) << i;
    for (std::size_t i : {0u, 1u, 2u, 6u, 7u})
        EXPECT_NEAR(e.ShelfRadii[i], 15, 1e-6) << i;
}

TEST(ReCenterTest, TheCommandTakesAnUndoPointAndRedrawsAroundTheDrillUpdate)
{
    app::resetToDefaults();
    ShapeEditorState s;
    testsupport::RecordingEditorHost host;
    s.TraceRadii = {10, 12, 10, 8};
    s.TraceAngles = {0, 90, 180, 270};
    s.CentreDrills.resize(3);
    s.EdgeDrills.resize(3);
    s.BoxDrills.resize(3);

    ReCenterCommand(s, host);

    ASSERT_EQ(s.UndoStack.size(), 2);
    EXPECT_EQ(s.UndoStack[1].TraceRadii, (std::vector<double>{10, 12, 10, 8}));
    EXPECT_FALSE(s.ShapeUnchanged);
    EXPECT_EQ(host.log,
              (QStringList{"SetWindowEnabled(0)", "RefreshShape", "ShapeEdgeDrillDataChanged(1,0)",
                           "ShapeEdgeDrillDataChanged(2,0)", "RefreshShape", "SetWindowEnabled(1)"}));
    EXPECT_NEAR(s.TraceRadii[1], 10, 1e-9);
}

} // namespace
