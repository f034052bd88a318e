/*
 * Exercises the edge-finish editing commands on an EditorStateTest fixture. The commands covered
 * are turning and lengthening the selected segment, stepping through and deleting the selection,
 * typing angles through a keypad, and legend commands with and without the area selection box. It
 * also checks that the panel and bevel handles follow the selection, that the handles can be
 * hit-tested and dragged, and that an arc is drawn correctly. Each case reloads the segments, the
 * selection and the undo stack through set, runs one command, then compares the segment tuples,
 * the selected index, the undo points taken and the host's log of calls such as RefreshShape or
 * Beep. Selected indices start at 1, and 0 means nothing is selected, as the SelectNext cases
 * show.
 */
#include "editor/features/edge_finish_editing.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "editor/core/screen_position.h"
#include "support/editor_state_fixture.h"
#include "support/segment_list.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace
{

using testsupport::Seg;

// Type texts stored in each segment; the cases below show that a segment merges only with a
// neighbour holding the same text.
const QString B = QStringLiteral("1");
const QString G = QStringLiteral("3");
const QString C = QStringLiteral("4");

// The keypad answers with a fixed text and remembers what it was handed.
class KeypadHost : public testsupport::RecordingEditorHost
{
public:
    // Text written back into app::KeypadExchange.Value, as if the user had typed it.
    QString answer;
    // Copy of the exchange taken before the answer overwrites it, so tests can check the value,
    // sign flag, length and format the caller prepared.
    app::KeypadEntry handed;
    // Counts ShowKeypad calls; the no-selection case resets it and expects it to stay 0.
    int shown = 0;
    void ShowKeypad() override
    {
        // The copy must come before the Value assignment below, or handed would hold the answer
        // instead of what the caller set up.
        handed = app::KeypadExchange;
        ++shown;
        app::KeypadExchange.Value = answer;
    }
};

class EdgeFinishEditing : public EditorStateTest
{
protected:
    void SetUp() override
    {
        EditorStateTest::SetUp();
        state.TraceRadii = circle(8, 20.0); // an outline, so undo points are taken
    }
    void set(const std::vector<Seg> &segments, int selected)
    {
        state.EdgeFinishSegments = testsupport::MakeSegments(segments);
        state.SelectedSegment = selected;
        // A fresh stack holds one base entry, which undoPoints subtracts, so a command that takes
        // no undo point reads 0.
        state.UndoStack = EmptyUndoList();
        // Both logs are cleared so each expectation sees only the calls made by the command under
        // test.
        host.log.clear();
        keypad.log.clear();
    }
    // Segments as (type, start, end) tuples, so whole lists compare with one EXPECT_EQ.
    std::vector<Seg> list() const { return testsupport::SegmentTuples(state.EdgeFinishSegments); }
    int undoPoints() const { return int(state.UndoStack.size()) - 1; }
    // Handles as the redraw lays them out: from the centre to 100 pixels out.
    void layHandles()
    {
        const EdgeFinishSegment &s = state.EdgeFinishSegments[state.SelectedSegment];
        const double angles[] = {s.StartAngle, s.EndAngle};
        for (int i = 0; i < 2; ++i) {
            LayoutLine &l = handles.BevelAxisLine[std::size_t(i)];
            // Angles run counter-clockwise from the positive x axis; the y term is subtracted
            // because screen y grows downward, so 0 degrees ends at (600, 500) and 90 degrees at
            // (500, 400).
            const double a = angles[i] * M_PI / 180;
            l = LayoutLine{500, 500, 500 + 100 * std::cos(a), 500 - 100 * std::sin(a), 65280, 3, true, 0};
        }
        // Markers start visible so tests that expect them hidden can see the change.
        handles.BevelStartMarker.Visible = handles.BevelEndMarker.Visible = true;
    }

    EdgeFinishPanel panel;
    BevelHandles handles;
    KeypadHost keypad;
};

} // namespace

TEST_F(EdgeFinishEditing, NormalizeDegreesCorrectsOnceEachWay)
{
    // One 360 is added or subtracted at most: 720 comes back as 360 rather than 0, while 360
    // itself maps to 0 and -10 maps to 350.
    const std::pair<double, double> cases[] = {{-10, 350}, {-360, 0}, {0, 0},    {359.9, 359.9},
                                               {360, 0},   {370, 10}, {720, 360}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(NormalizeDegrees(in), out) << in;
}

TEST_F(EdgeFinishEditing, TurningMovesBothEndsAndMerges)
{
    struct Case {
        // The input list; the selection is always 1, the first entry.
        std::vector<Seg> in;
        bool clockwise;
        // Sets the movement-speed check: one click turns by 10 degrees instead of 1, so 10-50
        // becomes 20-60.
        bool tenX;
        int times;
        std::vector<Seg> out;
        int selected;
    } cases[] = {
        {{{B, 10, 50}}, false, true, 1, {{B, 20, 60}}, 1},
        {{{B, 355, 5}}, true, false, 1, {{B, 354, 4}}, 1},
        {{{B, 359.5, 10}}, false, false, 1, {{B, 0.5, 11}}, 1},
        {{{B, 10, 50}, {B, 52, 70}}, false, false, 1, {{B, 11, 51}, {B, 52, 70}}, 1},
        {{{B, 10, 50}, {B, 52, 70}}, false, false, 2, {{B, 12, 70}}, 1},
        {{{B, 10, 50}, {G, 52, 70}}, false, false, 2, {{B, 12, 52}, {G, 52, 70}}, 1}, // other types stay
                                                                                      // apart
    };
    for (const Case &c : cases) {
        set(c.in, 1);
        // The speed check alone sets the step; the same panel object is reused across cases, so
        // every case writes it.
        panel.BevelMovementSpeedCheck = c.tenX;
        for (int i = 0; i < c.times; ++i)
            (c.clockwise ? BevelSegmentRotateRotate_Click : BevelSegmentRotate_Click)(state, host, panel);
        // After two clicks 10-50 ends at 52, meeting the same-type neighbour's start, and the two
        // merge into 12-70; a neighbour of another type only touches.
        EXPECT_EQ(list(), c.out) << std::get<1>(c.in.front()) << " x" << c.times;
        EXPECT_EQ(state.SelectedSegment, c.selected);
        // Each click takes exactly one undo point and triggers one redraw.
        EXPECT_EQ(undoPoints(), c.times);
        EXPECT_EQ(host.log.count(QStringLiteral("RefreshShape")), c.times);
    }

    set({{B, 10, 50}}, 0); // nothing selected: nothing at all
    // Selection 0 means none: no change, no undo point and no host call.
    BevelSegmentRotate_Click(state, host, panel);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 10, 50}}));
    EXPECT_EQ(undoPoints(), 0);
    EXPECT_TRUE(host.log.isEmpty());
}

TEST_F(EdgeFinishEditing, LengthCommandsMoveTheChosenEnds)
{
    struct Case {
        int command;
        Seg in;
        // start and end choose which ends the command moves; tenX makes the step 10 degrees.
        bool start, end, tenX;
        Seg out;
    } cases[] = {
        {BevelIncreaseLength, {B, 10, 20}, true, true, false, {B, 9, 21}},
        {BevelIncreaseLength, {B, 10, 20}, true, true, true, {B, 0, 30}},
        {BevelIncreaseLength, {B, 0, 359}, true, true, false, {B, 0, 0}}, // over its own start: the circle
        {BevelIncreaseLength, {B, 0, 360}, true, true, false, {B, 0, 0}},
        {BevelIncreaseLength, {B, 355, 5}, false, true, false, {B, 355, 6}},
        {BevelDecreaseLength, {B, 10, 12}, true, true, false, {B, 10, 11}}, // ends passed: 1 degree
        {BevelDecreaseLength, {B, 10, 30}, false, true, false, {B, 10, 29}},
        {BevelDecreaseLength, {B, 355, 5}, true, false, true, {B, 355, 356}},
        {BevelDecreaseLength, {B, 10, 30}, false, false, false, {B, 10, 30}},
        {BevelIncreaseLength, {B, 10, 30}, false, false, false, {B, 10, 30}},
    };
    for (const Case &c : cases) {
        set({c.in}, 1);
        panel.ApplyToBevelStartCheck = c.start;
        panel.ApplyToBevelEndCheck = c.end;
        panel.BevelMovementSpeedCheck = c.tenX;
        BevelCommand_Click(state, host, panel, c.command);
        EXPECT_EQ(list(), std::vector<Seg>{c.out})
            << c.command << " " << std::get<1>(c.in) << "-" << std::get<2>(c.in);
        EXPECT_EQ(undoPoints(), 1); // even when nothing changes
        EXPECT_EQ(host.log, QStringList{QStringLiteral("RefreshShape")});
    }

    // Lengthening into a neighbour of the same type merges with it.
    set({{B, 10, 20}, {B, 21, 40}}, 1);
    // A default panel is used here; 10-20 becomes 9-21, reaching the neighbour at 21, so the two
    // merge into 9-40.
    panel = EdgeFinishPanel();
    IncreaseBevelSegmentLength(state, panel);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 9, 40}}));
    // The merged segment keeps the first slot, so the selection stays at 1.
    EXPECT_EQ(state.SelectedSegment, 1);
}

TEST_F(EdgeFinishEditing, SelectNextWrapsAndDeleteClearsTheSelection)
{
    // Stepping past the last entry wraps to 1, and 0, -1 or an index past the end also go to 1;
    // with no segments the selection stays 0.
    const std::tuple<int, int, int> cases[] = {// segments, selected, then selected
                                               {3, 3, 1},  {3, 1, 2}, {3, 0, 1},
                                               {3, -1, 1}, {3, 9, 1}, {0, 0, 0}};
    for (const auto &[count, before, after] : cases) {
        std::vector<Seg> segments;
        for (int i = 0; i < count; ++i)
            segments.emplace_back(B, 10.0 + 100 * i, 50.0 + 100 * i);
        set(segments, before);
        BevelCommand_Click(state, host, panel, BevelSelectNext);
        EXPECT_EQ(state.SelectedSegment, after) << count << " " << before;
        // Changing the selection never takes an undo point.
        EXPECT_EQ(undoPoints(), 0);
    }

    set({{B, 10, 50}, {G, 100, 150}}, 1);
    // Deleting the selected entry leaves the other one, clears the selection to 0 and redraws
    // once.
    BevelCommand_Click(state, host, panel, BevelDelete);
    EXPECT_EQ(list(), (std::vector<Seg>{{G, 100, 150}}));
    EXPECT_EQ(state.SelectedSegment, 0);
    EXPECT_EQ(host.log, QStringList{QStringLiteral("RefreshShape")});
}

TEST_F(EdgeFinishEditing, TypedAnglesKeepASpanAboveOneDegree)
{
    struct Case {
        // Chooses which box gets focus, and so whether the start or the end angle is being typed.
        bool startBox;
        const char *startText, *endText; // what the boxes show
        const char *typed;
        Seg out;
        bool beep;
    } cases[] = {
        {false, "29.5", "40", "30", {B, 29.5, 40}, true},      // 0.5 degree: refused
        {false, "29.5", "40", "29", {B, 29.5, 29}, false},     // 359.5 degrees
        {false, "29.5", "40", "29.5", {B, 29.5, 29.5}, false}, // start = end: the whole circle
        {false, "10", "40", "360.00", {B, 29.5, 0}, false},    // the span is read from the start box
        {true, "29.5", "40", "-10", {B, 350, 40}, false},
        {true, "29.5", "40", "39.5", {B, 29.5, 40}, true},
        {true, "29.5", "40", "-730", {B, 350, 40}, false}, // more than a turn comes back into the circle
        {true, "29.5", "40", "abc", {B, 0, 40}, false},    // no number reads as 0
    };
    for (const Case &c : cases) {
        set({{B, 29.5, 40}}, 1);
        panel.BevelStartAngletxt = QString::fromLatin1(c.startText);
        panel.BevelEndAngletxt = QString::fromLatin1(c.endText);
        keypad.answer = QString::fromLatin1(c.typed);
        (c.startBox ? BevelStartAngletxt_GotFocus : BevelEndAngletxt_GotFocus)(state, keypad, panel);
        const QString what = QString::fromLatin1(c.typed);
        EXPECT_EQ(list(), std::vector<Seg>{c.out}) << what.toStdString();
        EXPECT_EQ(keypad.log.contains(QStringLiteral("Beep")), c.beep) << what.toStdString();
        // A refused entry takes no undo point; an accepted one takes exactly one.
        EXPECT_EQ(undoPoints(), c.beep ? 0 : 1);
        // A redraw comes last whether or not the entry was accepted.
        EXPECT_TRUE(keypad.log.endsWith(QStringLiteral("RefreshShape")));
        const QString box = c.startBox ? panel.BevelStartAngletxt : panel.BevelEndAngletxt;
        const double stored = c.startBox ? std::get<1>(c.out) : std::get<2>(c.out);
        // On acceptance the box shows the shortest number text of the stored angle; on refusal it
        // returns to the text it showed before.
        EXPECT_EQ(box, c.beep ? QString::fromLatin1(c.startBox ? c.startText : c.endText)
                              : numtext::shortest(stored));
    }
    // The keypad gets the box's text, a sign, 6 characters and two decimals.
    EXPECT_EQ(keypad.handed.Value, QStringLiteral("29.5"));
    // handed holds the hand-off from the last loop case, whose start box showed 29.5.
    EXPECT_EQ(keypad.handed.AllowNegative, -1);
    EXPECT_EQ(keypad.handed.MaxLength, 6);
    EXPECT_EQ(keypad.handed.Format, QStringLiteral("###.00"));

    // An accepted end that reaches a neighbour merges with it.
    set({{B, 10, 20}, {B, 30, 40}}, 1);
    panel.BevelStartAngletxt = QStringLiteral("10");
    keypad.answer = QStringLiteral("35");
    // The span starts at the start box's 10; the end 35 passes the neighbour's start at 30, so the
    // two merge into 10-40.
    BevelEndAngletxt_GotFocus(state, keypad, panel);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 10, 40}}));

    // Nothing selected: no keypad.
    set({{B, 10, 20}}, 0);
    // Reset because the loop's cases already raised the count.
    keypad.shown = 0;
    BevelStartAngletxt_GotFocus(state, keypad, panel);
    EXPECT_EQ(keypad.shown, 0);
    EXPECT_TRUE(keypad.log.isEmpty());
}

TEST_F(EdgeFinishEditing, LegendCommands)
{
    struct Case {
        int label;
        std::vector<Seg> in;
        int selected;
        std::vector<Seg> out;
        int undo;
        bool redraw;
    } cases[] = {
        {LegendGroovedBevel, {{G, 10, 20}}, 1, {{G, 10, 20}}, 0, false},
        {LegendShelf, {{G, 10, 20}}, 1, {{G, 10, 20}}, 0, false},
        {LegendBevel, {{G, 10, 20}, {B, 20, 30}}, 1, {{B, 10, 20}, {B, 20, 30}}, 1, true}, // no merge
        {LegendGroove, {{B, 10, 20}}, 1, {{G, 10, 20}}, 1, true},
        {LegendBevel, {{B, 10, 20}}, 1, {{B, 10, 20}}, 0, true},
        {LegendRimless, {{B, 10, 20}, {G, 30, 40}}, 1, {{G, 30, 40}}, 1, true}, // one point for the command
        {LegendBevel, {{G, 10, 20}}, 0, {{G, 10, 20}}, 0, false}, // no box, no selection
        {LegendRimless, {{G, 10, 20}}, 5, {{G, 10, 20}}, 0, false},
    };
    for (const Case &c : cases) {
        set(c.in, c.selected);
        // With the box hidden, the label acts on the selected segment and the empty list of
        // centres is not used.
        state.SelectShape.Visible = false;
        BevelLabel_Click(state, host, c.label, {});
        EXPECT_EQ(list(), c.out) << c.label;
        EXPECT_EQ(undoPoints(), c.undo) << c.label;
        EXPECT_EQ(host.log.contains(QStringLiteral("RefreshShape")), c.redraw) << c.label;
    }
}

TEST_F(EdgeFinishEditing, LegendCommandsWorkOnTheSelectionBox)
{
    // Points 2 and 3 of 8 (90 and 135 degrees) selected.
    std::vector<ScreenPoint> centres;
    // Handle centres at radius 20, every 45 degrees, in the same screen layout the command
    // compares against.
    for (std::size_t k = 0; k < 8; ++k)
        centres.push_back(MagnifiedPosition(state, 20.0, double(k) * 45.0));
    const auto select = [&] {
        state.TracePointSelected.assign(8, false);
        state.TracePointSelected[2] = state.TracePointSelected[3] = true;
        state.SelectShape.Visible = true;
        // The host reports area-selection mode as on, matching the visible box.
        host.areaSelectionOn = true;
    };

    set({{B, 0, 360}}, 1);
    select();
    // The box's points span 90-135, so rimless cuts that range out of the full circle, leaving
    // 0-90 and 135-360.
    BevelLabel_Click(state, host, LegendRimless, centres);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 0, 90}, {B, 135, 360}}));
    EXPECT_EQ(undoPoints(), 1); // one point for the command
    // The host's cmdSelectArea_Click is logged first, then two redraws.
    EXPECT_EQ(host.log, (QStringList{QStringLiteral("cmdSelectArea_Click"), QStringLiteral("RefreshShape"),
                                     QStringLiteral("RefreshShape")}));

    set({}, 0);
    select();
    // With no segments, the groove label adds one segment over the boxed range and selects it.
    BevelLabel_Click(state, host, LegendGroove, centres);
    EXPECT_EQ(list(), (std::vector<Seg>{{G, 90, 135}}));
    EXPECT_EQ(state.SelectedSegment, 1);
    EXPECT_EQ(undoPoints(), 1); // one point for the command
}

TEST_F(EdgeFinishEditing, PanelFollowsTheSelection)
{
    set({{B, 10, 50}, {G, 60.25, 80}, {C, 90, 100}}, 2);
    ShowSelectedBevelFeature(state, panel, handles, true);
    EXPECT_TRUE(panel.TabVisible);
    // The label shows the selected index and the total count.
    EXPECT_EQ(panel.EdgeFinishCountLabel, QStringLiteral("Edge finish segment 2 of 3"));
    EXPECT_EQ(panel.EdgeTypeOption, 1);
    // Angles are shown as their shortest number text, so 60.25 keeps its two decimals and 80 has
    // none.
    EXPECT_EQ(panel.BevelStartAngletxt, QStringLiteral("60.25"));
    EXPECT_EQ(panel.BevelEndAngletxt, QStringLiteral("80"));

    state.SelectedSegment = 3; // custom: the option buttons stay; boxes only on request
    ShowSelectedBevelFeature(state, panel, handles, false);
    // The option keeps the value set for the previous selection.
    EXPECT_EQ(panel.EdgeTypeOption, 1);
    EXPECT_EQ(panel.BevelStartAngletxt, QStringLiteral("60.25"));
    EXPECT_EQ(panel.EdgeFinishCountLabel, QStringLiteral("Edge finish segment 3 of 3"));

    // Each value outside 1 to 3 counts as no selection.
    for (int none : {0, -1, 4}) {
        state.SelectedSegment = 1;
        // Handles are first laid out for a real selection, so hiding them is observable.
        layHandles();
        // The index is changed only after layout, because layHandles reads the selected entry.
        state.SelectedSegment = none;
        ShowSelectedBevelFeature(state, panel, handles, true);
        EXPECT_FALSE(panel.TabVisible) << none;
        // With no selection, both axis lines and both markers are hidden along with the tab.
        EXPECT_FALSE(handles.BevelAxisLine[0].Visible || handles.BevelAxisLine[1].Visible);
        EXPECT_FALSE(handles.BevelStartMarker.Visible || handles.BevelEndMarker.Visible);
    }
}

TEST_F(EdgeFinishEditing, GripIsFivePixelsEachWay)
{
    set({{B, 0, 90}}, 1);
    layHandles(); // start grip at (600, 500), end grip at (500, 400)
    // Hits fall within 5 pixels on each axis independently, a square rather than a circle, so (5,
    // -5) hits while 6 or -5.5 on one axis misses.
    const std::tuple<double, double, bool> cases[] = {{5, 5, true},    {-5, -5, true}, {5, -5, true},
                                                      {0, 0, true},    {6, 0, false},  {0, 6, false},
                                                      {-5.5, 0, false}};
    for (const auto &[dx, dy, hit] : cases) {
        // The flag is preset to the opposite of the expected result, so each call must write it on
        // a hit and clear it on a miss.
        state.DraggingBevelStart = !hit;
        EXPECT_EQ(IsOverBevelStartHandle(state, handles, 600 + dx, 500 + dy), hit) << dx << "," << dy;
        EXPECT_EQ(state.DraggingBevelStart, hit);
        EXPECT_EQ(IsOverBevelEndHandle(state, handles, 500 + dx, 400 + dy), hit);
        EXPECT_EQ(state.DraggingBevelEnd, hit);
    }
    // A point on the start grip does not count as the end grip.
    EXPECT_FALSE(IsOverBevelEndHandle(state, handles, 600, 500)); // the other grip

    // With the start axis line hidden, the start grip never hits, its drag flag is cleared and its
    // marker is hidden, while the end marker is left alone.
    handles.BevelAxisLine[0].Visible = false;
    state.DraggingBevelStart = true;
    EXPECT_FALSE(IsOverBevelStartHandle(state, handles, 600, 500));
    EXPECT_FALSE(state.DraggingBevelStart);
    EXPECT_FALSE(handles.BevelStartMarker.Visible);
    EXPECT_TRUE(handles.BevelEndMarker.Visible);
}

TEST_F(EdgeFinishEditing, DraggingAHandleMovesItsEnd)
{
    // Screen point at `degrees` and radius `r` about (500, 500), laid out the same way as the
    // handles.
    const auto at = [](double degrees, double r) {
        const double a = degrees * M_PI / 180;
        return std::pair<double, double>{500 + r * std::cos(a), 500 - r * std::sin(a)};
    };
    set({{B, 10, 50}}, 1);
    layHandles();
    // A 14-pixel marker is centred on the pointer, so its left and top sit 7 pixels above and to
    // the left.
    handles.BevelStartMarker.Width = handles.BevelStartMarker.Height = 14;
    // Radius 140 lies beyond the 100-pixel handle; only the angle counts, and 30.123 is stored as
    // 30.12.
    auto [x, y] = at(30.123, 140);
    DragBevelStart(state, host, handles, x, y);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 30.12, 50}}));
    EXPECT_DOUBLE_EQ(handles.BevelAxisLine[0].X2, x); // the line end follows the pointer
    EXPECT_DOUBLE_EQ(handles.BevelAxisLine[0].Y2, y);
    EXPECT_DOUBLE_EQ(handles.BevelStartMarker.Left, x - 7);
    EXPECT_DOUBLE_EQ(handles.BevelStartMarker.Top, y - 7);
    // A drag refreshes the panel through ShowSelectedBevelFeature and takes no undo point.
    EXPECT_EQ(host.log, QStringList{QStringLiteral("ShowSelectedBevelFeature")});
    EXPECT_EQ(undoPoints(), 0);

    host.log.clear();
    std::tie(x, y) = at(49.5, 100); // half a degree before the end
    DragBevelStart(state, host, handles, x, y);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 30.12, 50}}));
    // The refused drag leaves the segment unchanged and only beeps.
    EXPECT_EQ(host.log, QStringList{QStringLiteral("Beep")});
    std::tie(x, y) = at(31, 100); // the end to just after the start
    // 31 is 0.88 degree past the start at 30.12, so this end drag is also refused.
    DragBevelEnd(state, host, handles, x, y);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 30.12, 50}}));

    std::tie(x, y) = at(200, 80);
    // 200 degrees at radius 80 is accepted, and the end axis line follows the pointer.
    DragBevelEnd(state, host, handles, x, y);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 30.12, 200}}));
    EXPECT_DOUBLE_EQ(handles.BevelAxisLine[1].X2, x);

    state.SelectedSegment = 0;
    host.log.clear();
    // With no selection, a drag does nothing and logs nothing.
    DragBevelEnd(state, host, handles, 0, 0);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 30.12, 200}}));
    EXPECT_TRUE(host.log.isEmpty());
}

TEST_F(EdgeFinishEditing, DrawArcDrawsTheArcAndItsRadii)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block, so it finishes before the pixels are read.
        QPainter p(&image);
        // Per the pixel checks below, colour 255 draws red; the arc runs from 0 to 90 degrees at
        // radius 40.
        DrawArc(p, 50, 50, 40, 255, 0, 90); // red, a quarter counter-clockwise from the right
    }
    const QRgb red = qRgb(255, 0, 0);
    EXPECT_EQ(image.pixel(50, 30), red); // the radius to the end at 90
    EXPECT_EQ(image.pixel(50, 10), red); // the top of the circle
    // The arc draws a radius to its end angle only, not to its start.
    EXPECT_NE(image.pixel(70, 50), red); // no radius to 0
    EXPECT_NE(image.pixel(10, 50), red); // the left of the circle is not in the arc
    EXPECT_NE(image.pixel(50, 90), red);
}
