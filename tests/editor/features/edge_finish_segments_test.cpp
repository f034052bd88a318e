/*
 * Tests the segment-list operations behind the edge-finish editor, run directly on the state and a
 * recording host. The operations are merging same-type overlaps, colouring an outline line by the
 * segments under its midpoint, cutting an angle range out, dropping short or marked entries,
 * adding segments over the boxed outline points, and picking the segment under a clicked point. It
 * also covers building the first segments from the frame type and, on save, bringing the frame
 * type and the other eye's stored text in step with the segments. set loads tuples and a 1-based
 * selection, and circle lays out an evenly spaced outline at radius 20 with chosen points selected
 * and the box shown.
 */
#include "editor/features/edge_finish_segments.h"

#include "base/app_globals.h"
#include "editor/core/screen_position.h"
#include "records/record_editor_link.h"
#include "support/editor_state_fixture.h"
#include "support/segment_list.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{

using testsupport::Seg;

class EdgeFinish : public EditorStateTest
{
protected:
    // Selection defaults to 0, meaning none.
    void set(const std::vector<Seg> &segments, int selected = 0)
    {
        state.EdgeFinishSegments = testsupport::MakeSegments(segments);
        state.SelectedSegment = selected;
    }
    std::vector<Seg> list() const { return testsupport::SegmentTuples(state.EdgeFinishSegments); }
    // An evenly spaced circle of `n` points with its handle centres and selection flags, boxed under "Select Area".
    std::vector<ScreenPoint> circle(std::size_t n, const std::vector<std::size_t> &selected)
    {
        state.TraceRadii = std::vector<double>(n, 20.0);
        state.TracePointSelected.assign(n, false);
        for (std::size_t k : selected)
            state.TracePointSelected[k] = true;
        std::vector<ScreenPoint> centres;
        for (std::size_t k = 0; k < n; ++k)
            centres.push_back(MagnifiedPosition(state, 20.0, double(k) * 360.0 / double(n)));
        // The visible box and the host's area mode are both needed; with the box hidden,
        // AddNewBevelSegment does nothing.
        state.SelectShape.Visible = true;
        host.areaSelectionOn = true;
        return centres;
    }

};

const QString B = QStringLiteral("1");
// Segments of this type act as rimless in these tests: adding them cuts the range out instead of
// adding a segment.
const QString R = QStringLiteral("2");
const QString G = QStringLiteral("3");
const QString C = QStringLiteral("4");

} // namespace

TEST_F(EdgeFinish, OverlappingSegmentsOfOneTypeMerge)
{
    struct Case {
        std::vector<Seg> in;
        std::vector<Seg> out;
    } cases[] = {
        {{{B, 10, 50}, {B, 40, 80}}, {{B, 10, 80}}},
        {{{B, 10, 50}, {B, 50, 80}}, {{B, 10, 80}}},
        {{{B, 40, 80}, {B, 10, 50}}, {{B, 10, 80}}},
        {{{B, 10, 50}, {G, 40, 80}}, {{B, 10, 50}, {G, 40, 80}}},
        {{{B, 300, 20}, {B, 10, 40}}, {{B, 300, 40}}},
        {{{B, 10, 350}, {B, 340, 20}}, {{B, 0, 360}}},
        {{{B, 20, 30}, {B, 0, 360}}, {{B, 0, 360}}},
        {{{B, 10, 50}, {B, 10, 50}}, {{B, 10, 50}}},             // a duplicate is absorbed
        {{{B, 10, 20}, {B, 30, 40}, {B, 15, 35}}, {{B, 10, 40}}}, // a chain, over passes
        {{{B, 10, 20}}, {{B, 10, 20}}},
    };
    for (const Case &c : cases) {
        set(c.in);
        CombineOverlappingBevelSegments(state);
        EXPECT_EQ(list(), c.out) << std::get<1>(c.in.front()) << "-" << std::get<2>(c.in.front());
    }

    // The selection follows an absorbed entry to the one that absorbed it.
    set({{B, 20, 30}, {B, 0, 360}, {G, 5, 8}}, 1);
    CombineOverlappingBevelSegments(state);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 0, 360}, {G, 5, 8}}));
    // The absorbed 20-30 was selected, and the 0-360 that absorbed it now fills the first slot.
    EXPECT_EQ(state.SelectedSegment, 1);
    set({{G, 5, 8}, {B, 10, 50}, {B, 40, 80}}, 1);
    CombineOverlappingBevelSegments(state);
    // An entry that does not merge keeps its index in the selection.
    EXPECT_EQ(state.SelectedSegment, 1);
}

TEST_F(EdgeFinish, ColoursFollowTheSegmentsAtTheLineMidpoint)
{
    set({{B, 10, 50}, {G, 40, 80}});
    // Lines about (500, 500) at 20 mm: the midpoint of a short line at `angle`.
    const auto colour = [this](double angle, QString *indexes = nullptr) {
        // A 1-degree line centred on `angle`; its midpoint decides which segments cover it.
        const ScreenPoint a = MagnifiedPosition(state, 20, angle - 0.5);
        const ScreenPoint b = MagnifiedPosition(state, 20, angle + 0.5);
        QString text;
        // Returns the colour and writes the indexes of covering segments, one per type slot, with
        // -1 for none.
        const long c = GetBevelColorEdgeAndIndex(state, 500, 500, a.X, a.Y, b.X, b.Y, text);
        if (indexes)
            *indexes = text;
        return c;
    };
    QString indexes;
    EXPECT_EQ(colour(20, &indexes), BevelColour);
    EXPECT_EQ(indexes, QStringLiteral("1,-1"));
    // Where both segments cover the midpoint, the colour differs from either one alone.
    EXPECT_EQ(colour(45, &indexes), GroovedBevelColour);
    EXPECT_EQ(indexes, QStringLiteral("1,2"));
    EXPECT_EQ(colour(70), GrooveColour);
    // No segment at 200 degrees: the rimless colour with "-1,-1", matching IsRimless below.
    EXPECT_EQ(colour(200, &indexes), RimlessColour);
    EXPECT_EQ(indexes, QStringLiteral("-1,-1"));
    EXPECT_TRUE(IsRimless(state, 200));
    EXPECT_FALSE(IsRimless(state, 45));
    set({{C, 0, 360}, {QStringLiteral("9"), 0, 360}});
    EXPECT_EQ(colour(100), RimlessColour);
}

TEST_F(EdgeFinish, CuttingARangeOutOfTheSegments)
{
    struct Case {
        std::vector<Seg> in;
        double start, end;
        std::vector<Seg> out;
    } cases[] = {
        {{{B, 0, 360}}, 20, 30, {{B, 0, 20}, {B, 30, 360}}},
        {{{B, 0, 360}}, 350, 10, {{B, 10, 350}}},
        {{{B, 20, 40}}, 10, 50, {}},                     // covered
        {{{B, 20, 60}}, 10, 30, {{B, 30, 60}}},          // over the start
        {{{B, 20, 60}}, 50, 70, {{B, 20, 50}}},          // over the end
        {{{B, 20, 60}}, 21, 70, {}},                     // leaves 1 degree
        {{{B, 20, 60}, {G, 100, 200}}, 30, 30, {}},      // start = end: everything
        {{{B, 20, 60}, {G, 100, 200}}, 20, 60, {{G, 100, 200}}}, // equal to a segment
        {{{B, 20, 60}, {G, 40, 120}}, 50, 100, {{B, 20, 50}, {G, 40, 50}, {G, 100, 120}}},
        {{{B, 20, 60}}, 100, 200, {{B, 20, 60}}},
    };
    for (const Case &c : cases) {
        set(c.in);
        DeleteSelectedBevelSection(state, c.start, c.end);
        EXPECT_EQ(list(), c.out) << c.start << "-" << c.end;
    }
    // The selection never names a missing entry.
    set({{G, 100, 200}, {B, 20, 40}}, 2);
    DeleteSelectedBevelSection(state, 10, 50);
    // Entry 2 is cut away, so the selection falls back to 0 instead of pointing past the end.
    EXPECT_EQ(state.SelectedSegment, 0);
}

TEST_F(EdgeFinish, CleanUpDropsShortAndMarkedEntriesAndRenumbersTheSelection)
{
    set({{B, 10, 11}, {B, 10, 11.01}, {B, 45, 45}, {G, 100, 200}}, 4);
    // The expected list keeps the last entry, so index 3 marks the 45-45 entry with "D" and it is
    // dropped; 10-11 spans only one degree and goes too, while 10-11.01 stays.
    state.EdgeFinishSegments[3].Status = QStringLiteral("D");
    CleanBevelData(state);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 10, 11.01}, {G, 100, 200}}));
    // Two entries before the selected one are dropped, so selection 4 becomes 2.
    EXPECT_EQ(state.SelectedSegment, 2);

    set({{B, 10, 20}, {G, 100, 200}}, 1);
    DeleteSelectedBevelSegment(state);
    EXPECT_EQ(list(), (std::vector<Seg>{{G, 100, 200}}));
    EXPECT_EQ(state.SelectedSegment, 0);
    set({});
    state.SelectedSegment = 3;
    DeleteSelectedBevelSegment(state);
    // Deleting from an empty list still leaves a stale selection of 3 cleared to 0.
    EXPECT_EQ(state.SelectedSegment, 0);
}

TEST_F(EdgeFinish, AddingOverTheSelectedRunOfOutlinePoints)
{
    std::vector<std::size_t> all(400);
    for (std::size_t k = 0; k < all.size(); ++k)
        all[k] = k;

    auto centres = circle(400, all);
    // With every point boxed, the new segment covers the whole circle and is selected, the box is
    // closed through one cmdSelectArea_Click, and a redraw comes last.
    AddNewBevelSegment(state, host, B, centres);
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 0, 360}}));
    EXPECT_EQ(state.SelectedSegment, 1);
    EXPECT_EQ(host.log.filter(QStringLiteral("cmdSelectArea_Click")).size(), 1);
    EXPECT_EQ(host.log.last(), QStringLiteral("RefreshShape"));
    // A rimless run over all points cuts everything and clears the selection.
    AddNewBevelSegment(state, host, R, centres);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(state.SelectedSegment, 0);

    // One run across point 0: from point 390 (351 degrees) to point 9 (8.1).
    std::vector<std::size_t> run;
    for (std::size_t k = 390; k < 400; ++k)
        run.push_back(k);
    for (std::size_t k = 0; k <= 9; ++k)
        run.push_back(k);
    centres = circle(400, run);
    AddNewBevelSegment(state, host, G, centres);
    EXPECT_EQ(list(), (std::vector<Seg>{{G, 351, 8.1}}));

    // Point 0 unselected: only the highest-starting run counts.
    set({});
    centres = circle(400, {10, 11, 12, 200, 201, 202});
    AddNewBevelSegment(state, host, B, centres);
    // Runs 10-12 and 200-202: the one starting at 200 wins, giving 200 * 0.9 = 180 to 202 * 0.9 =
    // 181.8.
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 180, 181.8}}));

    // A rimless run cuts; one selected point is the whole circle.
    set({{B, 0, 360}});
    centres = circle(400, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111});
    AddNewBevelSegment(state, host, R, centres);
    // Points 100-111 span 90 to 99.9 degrees, which are cut out of the full circle.
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 0, 90}, {B, 99.9, 360}}));
    centres = circle(400, {7});
    AddNewBevelSegment(state, host, R, centres);
    EXPECT_TRUE(list().empty());

    // The box hidden: nothing, and no undo point.
    const int undo = int(state.UndoStack.size());
    centres = circle(400, all);
    state.SelectShape.Visible = false;
    AddNewBevelSegment(state, host, B, centres);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(int(state.UndoStack.size()), undo);
}

TEST_F(EdgeFinish, AClickedPointSelectsTheSmallestSegmentUnderIt)
{
    // Point k is at k * 10 degrees unless TraceAngles gives its own angle.
    state.TraceRadii = std::vector<double>(36, 20.0); // 10 degrees apart
    set({{B, 0, 360}, {G, 10, 20}});
    // Point 1 at 10 degrees lies in both segments, and the smaller, entry 2, wins.
    EXPECT_EQ(GetBevelIndexFromRadiusPoint(state, 1), 2);
    EXPECT_EQ(GetBevelIndexFromRadiusPoint(state, 5), 1);
    set({{B, 100, 120}, {G, 100, 120}});
    // Of two equal-size segments, the first one listed is chosen.
    EXPECT_EQ(GetBevelIndexFromRadiusPoint(state, 11), 1);
    EXPECT_EQ(GetBevelIndexFromRadiusPoint(state, 20), 0);
    // Points with no covering segment, and points past the outline, both give 0.
    EXPECT_EQ(GetBevelIndexFromRadiusPoint(state, 99), 0);
    // Own angles give the point's angle.
    state.TraceAngles = std::vector<double>(36, 110.0);
    // With its own angle of 110, point 20 now falls inside the first segment.
    EXPECT_EQ(GetBevelIndexFromRadiusPoint(state, 20), 1);
    set({});
    EXPECT_EQ(GetBevelIndexFromRadiusPoint(state, 1), 0);
}

TEST_F(EdgeFinish, SegmentsAtStartComeFromTheFrameType)
{
    const std::pair<int, std::vector<Seg>> cases[] = {
        {records::FrameTypePlastic, {{B, 0, 360}}}, {records::FrameTypeMetal, {{B, 0, 360}}},
        {records::FrameTypeGroove, {{G, 0, 360}}},  {records::FrameTypeRimless, {}},
        {records::FrameTypeCustom, {}},
    };
    for (const auto &[frameType, expected] : cases) {
        set({});
        host.record.frameTypeIndex = frameType;
        CreateBevelOnStartup(state, host);
        EXPECT_EQ(list(), expected) << frameType;
    }
    // The last case, a Custom frame with no segments, leaves the start type recorded as Rimless.
    EXPECT_EQ(state.StartFrameType, records::FrameTypeRimless);
    set({{R, 0, 90}, {B, 10, 20}});
    CreateBevelOnStartup(state, host);
    // Existing segments are kept instead of the frame type's, the type-2 entry among them is
    // dropped, and the start type is recorded as Custom.
    EXPECT_EQ(list(), (std::vector<Seg>{{B, 10, 20}}));
    EXPECT_EQ(state.StartFrameType, records::FrameTypeCustom);
}

TEST_F(EdgeFinish, SavingBringsTheFrameTypeInStepWithTheSegments)
{
    namespace ex = records::exchange;
    const int Plastic = records::FrameTypePlastic, Metal = records::FrameTypeMetal,
              Rimless = records::FrameTypeRimless, Groove = records::FrameTypeGroove,
              Custom = records::FrameTypeCustom;
    // Stored text is "type;start;end" per line; here the 0-360 segment appears as 0 to 36000, so
    // angles are held in hundredths of a degree.
    const QString bevelAllRound = QStringLiteral("1;0;36000");
    struct Case {
        std::vector<Seg> segments;
        int startType; // the frame type the editor found, and shows at the save
        // Selects which record field counts as the other eye: modes 0 and 3 read LBevelDetail
        // here, and mode 1 reads RBevelDetail in the closing loop.
        int eyeMode;
        QString otherEyeText;    // before the save
        int frameType;           // after the save; -1: not set
        std::vector<Seg> remain;
        QString otherEyeAfter;
    } cases[] = {
        {{}, Plastic, 0, {}, Rimless, {}, {}},
        {{{R, 0, 360}}, Plastic, 0, {}, Rimless, {}, {}},
        {{{R, 0, 360}}, -1, 0, {}, -1, {}, {}},
        {{{B, 0, 360}}, Plastic, 0, {}, Plastic, {}, {}},
        {{{B, 0, 360}}, Metal, 0, {}, Metal, {}, {}},
        {{{B, 0, 360}}, Rimless, 0, {}, Metal, {}, {}},
        {{{C, 10, 10}}, Plastic, 0, {}, Rimless, {}, {}},
        {{{G, 0, 360}}, Plastic, 0, {}, Groove, {}, {}},
        {{{B, 10, 9.8}}, Metal, 0, {}, Metal, {}, {}},
        // A rimless entry dropped leaves the full circle alone: the frame type.
        {{{B, 0, 360}, {R, 30, 60}}, Plastic, 0, {}, Plastic, {}, {}},
        // Segments kept make the frame Custom; the other eye without segments
        // keeps its frame type's finish as one segment all round.
        {{{B, 0, 180}}, Plastic, 0, {}, Custom, {{B, 0, 180}}, bevelAllRound},
        {{{B, 0, 360}, {G, 10, 20}},
         Plastic,
         0,
         QStringLiteral("1;0;18"),
         Custom,
         {{B, 0, 360}, {G, 10, 20}},
         QStringLiteral("1;0;18")},
        {{{B, 0, 360}, {G, 10, 20}},
         Plastic,
         0,
         QStringLiteral("1;0;1"),
         Custom,
         {{B, 0, 360}, {G, 10, 20}},
         bevelAllRound},
        {{{B, 0, 360}, {G, 30, 60}},
         Metal,
         3,
         QStringLiteral("1;0;18"),
         Custom,
         {{B, 0, 360}, {G, 30, 60}},
         QStringLiteral("1;0;18")},
        {{{G, 0, 360}, {B, 0, 360}},
         Groove,
         0,
         {},
         Custom,
         {{G, 0, 360}, {B, 0, 360}},
         QStringLiteral("3;0;36000")},
        {{{B, 10, 90}}, Rimless, 0, {}, Custom, {{B, 10, 90}}, QStringLiteral("2;0;36000")},
        {{{QStringLiteral("7"), 0, 360}},
         Plastic,
         0,
         {},
         Custom,
         {{QStringLiteral("7"), 0, 360}},
         bevelAllRound},
        // A Custom frame or one without a type gives the other eye nothing to keep.
        {{{B, 10, 90}}, Custom, 0, {}, Custom, {{B, 10, 90}}, {}},
        {{{B, 10, 90}}, -1, 0, {}, Custom, {{B, 10, 90}}, {}},
        // The frame plain again: the other eye's one segment all round of the
        // same finish goes with this eye's; another finish, or more, stays.
        {{{B, 0, 360}}, Custom, 0, bevelAllRound, Metal, {}, {}},
        {{{G, 0, 360}}, Custom, 0, QStringLiteral("3;0;36000"), Groove, {}, {}},
        {{{R, 0, 90}}, Custom, 0, QStringLiteral("2;0;36000"), Rimless, {}, {}},
        // Beside the other eye's own segments (another finish all round, or
        // more) the frame stays Custom: this eye keeps its finish all round
        // as one segment, a rimless one for none.
        {{{G, 0, 360}}, Custom, 0, bevelAllRound, Custom, {{G, 0, 360}}, bevelAllRound},
        {{{B, 0, 360}},
         Custom,
         0,
         QStringLiteral("1;0;36000\n3;1000;2000"),
         Custom,
         {{B, 0, 360}},
         QStringLiteral("1;0;36000\n3;1000;2000")},
        {{{R, 0, 90}},
         Custom,
         0,
         QStringLiteral("3;0;9000"),
         Custom,
         {{R, 0, 360}},
         QStringLiteral("3;0;9000")},
        {{{QStringLiteral("4"), 0, 360}},
         Custom,
         0,
         QStringLiteral("3;0;9000"),
         Custom,
         {{QStringLiteral("4"), 0, 360}},
         QStringLiteral("3;0;9000")},
    };
    for (const Case &c : cases) {
        // Labels each failure with its case, since the table has no names.
        SCOPED_TRACE(testing::Message() << c.segments.size() << " segments, found " << c.startType
                                        << ", other " << c.otherEyeText.toStdString());
        set(c.segments, 1);
        state.StartFrameType = c.startType;
        app::EyeEditMode = c.eyeMode;
        // The edited eye's field starts empty, so any text found there afterwards would come from
        // CheckBevelOnExit.
        host.record.fields[ex::RBevelDetail].clear();
        host.record.fields[ex::LBevelDetail] = c.otherEyeText;
        host.record.frameTypeIndex = c.startType;
        // Counts frame-type changes made by the save, so a case with the frame type left alone
        // must read 0.
        host.record.frameTypeClicks = 0;
        CheckBevelOnExit(state, host);
        // -1 in the table means the type the editor started with is kept.
        EXPECT_EQ(host.record.frameTypeIndex, c.frameType == -1 ? c.startType : c.frameType);
        EXPECT_EQ(host.record.frameTypeClicks, c.frameType == -1 ? 0 : 1);
        EXPECT_EQ(list(), c.remain);
        EXPECT_EQ(host.record.fields[ex::LBevelDetail], c.otherEyeAfter);
        EXPECT_EQ(host.record.fields[ex::RBevelDetail], QString()); // the saver writes the edited eye's
        // Afterwards the selection is either none or within the list.
        EXPECT_TRUE(state.SelectedSegment == 0 || state.SelectedSegment < int(state.EdgeFinishSegments.size()));
    }
    // The left eye looks at the right eye's stored text, and gives the right
    // eye without segments its finish all round.
    for (const QString &right : {QStringLiteral("3;0;9000"), QString()}) {
        set({{B, 0, 90}, {G, 10, 20}});
        app::EyeEditMode = 1;
        host.record.frameTypeIndex = Plastic;
        host.record.fields[ex::LBevelDetail].clear();
        host.record.fields[ex::RBevelDetail] = right;
        CheckBevelOnExit(state, host);
        EXPECT_EQ(host.record.frameTypeIndex, Custom);
        EXPECT_EQ(host.record.fields[ex::RBevelDetail], right.isEmpty() ? bevelAllRound : right);
        EXPECT_EQ(host.record.fields[ex::LBevelDetail], QString());
    }
}
