// Random outlines through every resize, move, rotate and smoothing command:
// no radius becomes 0 or NaN, every list keeps its point count, and a save
// and reload gives the same lists.

#include "editor/core/outline_handoff.h"
#include "editor/ops/outline_transforms.h"
#include "editor/ops/resize.h"
#include "editor/ops/smoothing.h"
#include "base/number_text.h"
#include "measuring_host.h"
#include "platform/prompt.h"
#include "records/record_editor_link.h"
#include "support/editor_state_fixture.h"

#include <cmath>
#include <random>
#include <sstream>

namespace
{

namespace ex = records::exchange;

// The MeasuringHost is bound to the fixture's state, so each RefreshShape measures the outline
// again and the size commands read current measures.
class OutlineProperty : public EditorStateTest
{
protected:
    MeasuringHost mhost{state};
    // The fixed seed makes every run draw the same outlines and commands, so the history in a
    // failure message can be replayed.
    std::mt19937 random{20261213};

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); }
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // A lens-like radius at `angle` degrees: a few harmonics about 18 to 28 mm.
    struct Lens {
        double base, a2, p2, a3, p3, a5, p5;
        double at(double angle) const
        {
            // The harmonics are in radians; with a base of at least 20 and amplitudes of at most
            // 3, 1 and 0.3, a radius stays at or above 20 - 4.3 = 15.7, so it is always positive
            // before the shelf inset.
            const double t = angle * M_PI / 180;
            return base + a2 * std::cos(2 * t + p2) + a3 * std::cos(3 * t + p3) + a5 * std::cos(5 * t + p5);
        }
    };
    Lens lens()
    {
        return {uniform(20, 26), uniform(0, 3), uniform(0, 6.3), uniform(0, 1), uniform(0, 6.3), uniform(0, 0.3),
                uniform(0, 6.3)};
    }
    // N angles: evenly spaced ({0}) or their own, ascending, each within a third of a spacing of i * 360 / N.
    std::vector<double> anglesFor(std::size_t n, bool own)
    {
        // {0.0} is the state's form for an evenly spaced list.
        if (!own)
            return {0.0};
        std::vector<double> angles(n);
        for (std::size_t i = 0; i < n; ++i)
            angles[i] = std::max(0.0, (double(i) + uniform(-0.3, 0.3)) * 360 / double(n));
        return angles;
    }
    std::vector<double> radiiFor(const Lens &l, const std::vector<double> &angles, std::size_t n, double inset,
                                 bool twoPlaces)
    {
        std::vector<double> radii(n);
        for (std::size_t i = 0; i < n; ++i) {
            // With the even form {0}, or any list of a different length, the angle is i * 360 / n.
            const double a = angles.size() == n ? angles[i] : double(i) * 360 / double(n);
            // An inset of 1.5 keeps the shelf inside the trace drawn from the same lens.
            radii[i] = l.at(a) - inset;
            if (twoPlaces)
                radii[i] = std::round(radii[i] * 100) / 100;
        }
        return radii;
    }

    void randomOutline()
    {
        // Mostly the common sizes, now and then the largest.
        static const std::size_t sizes[] = {36, 100, 200, 400, 512, 800, 1200, 2400};
        // One draw in ten takes one of the three largest sizes (indices 5 to 7); otherwise one of
        // the first five.
        const std::size_t n = sizes[std::size_t(pick(0, 9) == 0 ? pick(5, 7) : pick(0, 4))];
        const Lens l = lens();
        const bool twoPlaces = pick(0, 1) == 1;
        state = ShapeEditorState();
        state.ViewScale = 10;
        state.MagnifiedWidth = state.MagnifiedHeight = 1000;
        state.TraceAngles = anglesFor(n, pick(0, 1) == 1);
        state.TraceRadii = radiiFor(l, state.TraceAngles, n, 0, twoPlaces);
        // One outline in four has no shelf, written as {0}.
        if (pick(0, 3) == 0) {
            state.ShelfRadii = {0.0};
            state.ShelfAngles = {0.0};
        } else {
            // The shelf has the trace's point count or one of the first six sizes, so the two
            // counts can differ.
            const std::size_t m = pick(0, 1) ? n : sizes[std::size_t(pick(0, 5))];
            state.ShelfAngles = anglesFor(m, pick(0, 1) == 1);
            state.ShelfRadii = radiiFor(l, state.ShelfAngles, m, 1.5, twoPlaces);
            // Gaps: a few runs of points without shelf.
            for (int gap = pick(0, 3); gap > 0; --gap) {
                // The run starts anywhere and wraps through the modulo; its length is 1 to m / 8 +
                // 1, and a zero marks a gap.
                const std::size_t start = std::size_t(pick(0, int(m) - 1));
                const std::size_t length = std::size_t(pick(1, int(m) / 8 + 1));
                for (std::size_t k = 0; k < length; ++k)
                    state.ShelfRadii[(start + k) % m] = 0;
            }
        }
        state.UndoStack = state.RedoStack = EmptyUndoList();
        // Measures the new outline, so the first resize reads current values of A, B, C and their
        // halves.
        mhost.RefreshShape();
    }

    // One command, chosen at random, with its description.
    std::string randomCommand()
    {
        // The third box is always on, and at least one of the first two is on.
        state.ApplyChangeCheck = {pick(0, 1), pick(0, 1), 1};
        if (state.ApplyChangeCheck[0] == 0 && state.ApplyChangeCheck[1] == 0)
            state.ApplyChangeCheck[0] = 1;
        std::ostringstream what;
        what << "boxes " << state.ApplyChangeCheck[0] << state.ApplyChangeCheck[1] << ": ";
        switch (pick(0, 5)) {
        case 0:
        case 1: {
            // Draws a mode from SizeUpperHalfB to SizeC; the redraw below measures first, so the
            // new value is built from the current measure.
            const int mode = pick(SizeUpperHalfB, SizeC);
            mhost.RefreshShape();
            const double step = std::round(uniform(-2, 2) * 100) / 100;
            double value = 0;
            switch (mode) {
            case SizeUpperHalfB: value = state.ShapeHalfB[0] + step; break;
            case SizeB: value = state.ShapeB + step; break;
            case SizeLowerHalfB: value = state.ShapeHalfB[1] + step; break;
            case SizeLeftHalfA: value = state.ShapeHalfA[0] + step; break;
            case SizeA: value = state.ShapeA + step; break;
            case SizeRightHalfA: value = state.ShapeHalfA[1] + step; break;
            default: value = step; break; // added to C
            }
            // Rounded again because the measure plus the step can carry more than two places.
            value = std::round(value * 100) / 100;
            what << "resize mode " << mode << " to " << value;
            ApplySizeChange(state, mhost, mode, numtext::shortest(value));
            break;
        }
        case 2: {
            const double dx = std::round(uniform(-2, 2) * 10) / 10, dy = std::round(uniform(-2, 2) * 10) / 10;
            what << "move " << dx << ", " << dy;
            MoveShape(state, mhost, dx, dy);
            break;
        }
        case 3: {
            const int direction = pick(0, 1) ? 1 : -1;
            what << "rotate " << direction;
            RotateOutline(state, mhost, direction);
            break;
        }
        case 4: {
            bool selectedOnly = false;
            const int passes = pick(1, 10);
            what << "smooth " << passes;
            // Each smoothing path takes its own undo point before it changes the lists.
            state.BackupRadius();
            SmoothTrace(state, mhost, passes, selectedOnly);
            selectedOnly = false;
            SmoothShelf(state, passes, selectedOnly);
            mhost.RefreshShape();
            break;
        }
        default:
            what << "smart smooth";
            state.BackupRadius();
            // Smart smoothing runs only on the lists whose boxes are on.
            if (state.ApplyChangeCheck[0] == 1)
                SmartSmoothShape(state, 1, false);
            if (state.ApplyChangeCheck[1] == 1)
                SmartSmoothShelf(state, 1, false);
            mhost.RefreshShape();
            break;
        }
        return what.str();
    }
};

std::size_t positive(const std::vector<double> &radii)
{
    // Shelf gaps (0 or below) are not counted, so this count tells points from gaps.
    return std::size_t(std::count_if(radii.begin(), radii.end(), [](double r) { return r > 0; }));
}

bool finite(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

TEST_F(OutlineProperty, CommandsKeepEveryPointAndSaveAndReloadAlike)
{
    platform::ScopedScriptedPrompt prompt; // the size limit's message, should a step pass 90 mm
    app::EyeEditMode = 0;
    for (int outline = 0; outline < 40; ++outline) {
        randomOutline();
        // These counts and spacing kinds are recorded before the commands, and every step must
        // keep them.
        const std::size_t traceCount = state.TraceRadii.size(), shelfCount = state.ShelfRadii.size();
        const bool ownTrace = state.IsTraceUnevenlySpaced(), ownShelf = state.IsShelfUnevenlySpaced();
        const std::size_t shelfPoints = positive(state.ShelfRadii);
        // The history grows with each command, so SCOPED_TRACE shows the whole sequence when a
        // check fails.
        std::string history = "outline " + std::to_string(outline) + " of " + std::to_string(traceCount) +
                              (ownTrace ? " own" : " even") + " points, shelf " + std::to_string(shelfCount) +
                              (ownShelf ? " own" : " even");
        for (int step = 0; step < 10; ++step) {
            history += "\n  " + randomCommand();
            SCOPED_TRACE(history);
            ASSERT_EQ(state.TraceRadii.size(), traceCount);
            ASSERT_EQ(state.ShelfRadii.size(), shelfCount);
            ASSERT_EQ(state.IsTraceUnevenlySpaced(), ownTrace);
            ASSERT_EQ(state.IsShelfUnevenlySpaced(), ownShelf);
            ASSERT_EQ(positive(state.TraceRadii), traceCount) << "a trace radius became 0";
            ASSERT_EQ(positive(state.ShelfRadii), shelfPoints) << "a shelf point changed between radius and gap";
            ASSERT_TRUE(finite(state.TraceRadii) && finite(state.TraceAngles));
            ASSERT_TRUE(finite(state.ShelfRadii) && finite(state.ShelfAngles));
        }

        // Save, reload: the same lists; saved again unchanged: the same texts.
        SCOPED_TRACE(history);
        state.DrillFeaturesNotLoaded = true;
        SaveOMATrace(state, mhost);
        // The saved texts are kept to compare with a second save of the reloaded state.
        const auto texts = mhost.record.fields;
        ShapeEditorState reloaded;
        LoadTraceData(reloaded, mhost);
        LoadShelfData(reloaded, mhost);
        // Tolerance 1e-9; the negated comparison also fails for NaN.
        const auto same = [](const std::vector<double> &a, const std::vector<double> &b) {
            if (a.size() != b.size())
                return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!(std::fabs(a[i] - b[i]) <= 1e-9))
                    return false;
            return true;
        };
        EXPECT_TRUE(same(reloaded.TraceRadii, state.TraceRadii));
        EXPECT_TRUE(same(reloaded.TraceAngles, state.TraceAngles));
        // The shelf lists are compared only when there are at least two entries and at least one
        // shelf point.
        if (shelfCount >= 2 && shelfPoints > 0) {
            EXPECT_TRUE(same(reloaded.ShelfRadii, state.ShelfRadii));
            EXPECT_TRUE(same(reloaded.ShelfAngles, state.ShelfAngles));
        }
        // Copies the measures and edge segments from the saved state, so the second save's texts
        // differ only if the reloaded lists do.
        reloaded.ShapeA = state.ShapeA, reloaded.ShapeB = state.ShapeB, reloaded.ShapeC = state.ShapeC;
        reloaded.ShapeED = state.ShapeED, reloaded.ShapeEDA = state.ShapeEDA;
        reloaded.EdgeFinishSegments = state.EdgeFinishSegments;
        SaveOMATrace(reloaded, mhost);
        EXPECT_EQ(mhost.record.fields, texts);
    }
}

} // namespace
