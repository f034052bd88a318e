/*
 * Keeps the edge-finish segment list of the eye being edited in order and answers angle queries
 * against it. Queries find the lowest-numbered bevel or groove entry at an angle and colour
 * outline lines by that. Edits add a segment over the selected outline points, cut a range out, or
 * delete the selected entry. Each edit ends in CombineOverlappingBevelSegments or CleanBevelData,
 * which mark entries "D" and rebuild the list through keepEntries so that numbering and
 * SelectedSegment stay consistent. CreateBevelOnStartup seeds the list from the record's frame
 * type, and CheckBevelOnExit folds it back into the frame type and the other eye's segment text.
 */
#include "editor/features/edge_finish_segments.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "editor/core/outline_handoff.h"
#include "editor/core/shape_editor_host.h"
#include "records/record_editor_link.h"
#include "trace/angle_geometry.h"
#include "trace/packet_types.h"

#include <charconv>
#include <cmath>
#include <functional>

using mod_Quarn_Angles::AngleDifference;
using mod_Quarn_Angles::IsAngleInRange;
using mod_Quarn_Angles::IsWholeCircle;

namespace {

// Edge-type codes compared against EdgeFinishSegment::EdgeType.
const QString Bevel = QStringLiteral("1");
const QString Rimless = QStringLiteral("2");
const QString Groove = QStringLiteral("3");
// A Status marker, not a type: merges skip entries that carry it, and they stay in the list until
// CleanBevelData rebuilds it without them.
const QString Removed = QStringLiteral("D");

// Segments are numbered 1 to size minus 1; entry 0 is never read as a segment by any loop in this
// file.
int segmentCount(const ShapeEditorState &state) { return int(state.EdgeFinishSegments.size()) - 1; }

bool contains(const EdgeFinishSegment &segment, double angle)
{
    return IsAngleInRange(segment.StartAngle, segment.EndAngle, angle);
}

// Scans in number order, so among overlapping entries of one type the lowest-numbered one holding
// the angle wins. On a miss the index is set to -1, so a caller never sees a stale value.
bool firstOfType(const ShapeEditorState &state, const QString &type, double angle, int &index)
{
    for (int i = 1; i <= segmentCount(state); ++i) {
        const EdgeFinishSegment &s = state.EdgeFinishSegments[i];
        if (s.EdgeType == type && contains(s, angle)) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

// Keeps, in order, the entries `keep` accepts; the selection stays on its
// entry, or becomes 0 when that entry goes.
void keepEntries(ShapeEditorState &state, const std::function<bool(const EdgeFinishSegment &)> &keep)
{
    SegmentList kept = EmptySegmentList();
    int selected = 0;
    for (int i = 1; i <= segmentCount(state); ++i) {
        const EdgeFinishSegment &s = state.EdgeFinishSegments[i];
        if (!keep(s))
            continue;
        kept.append(s);
        // kept.size() minus 1 is the new number of the entry just appended; e.g. with entries 1, 2
        // and 3, entry 2 dropped and 3 selected, the selection becomes 2.
        if (i == state.SelectedSegment)
            selected = int(kept.size()) - 1;
    }
    state.EdgeFinishSegments = kept;
    state.SelectedSegment = selected;
}

void removeRimless(ShapeEditorState &state)
{
    keepEntries(state, [](const EdgeFinishSegment &s) { return s.EdgeType != Rimless; });
}

void appendAndSelect(ShapeEditorState &state, const QString &type, double start, double end)
{
    state.EdgeFinishSegments.append(EdgeFinishSegment{QStringLiteral("R"), type, start, end});
    // The new entry is last, so its number equals the new segment count.
    state.SelectedSegment = segmentCount(state);
}

// The direction of a picture position about a centre, Y negated.
double pictureAngle(double centreX, double centreY, double x, double y)
{
    double angle = 0;
    // Only the offset from the centre is passed, measured from the origin, with its Y flipped
    // because the picture's Y grows downward.
    mod_twain_Config::DistanceAndAngle(0, 0, x - centreX, -(y - centreY), angle);
    return angle;
}

} // namespace

bool IsBevel(const ShapeEditorState &state, double angle, int &bevelIndex)
{
    return firstOfType(state, Bevel, angle, bevelIndex);
}

bool IsGroove(const ShapeEditorState &state, double angle, int &grooveIndex)
{
    return firstOfType(state, Groove, angle, grooveIndex);
}

bool IsRimless(const ShapeEditorState &state, double angle)
{
    int index = 0;
    // The index is only a scratch output. Groove is tested first, so the bevel search is skipped
    // when a groove already holds the angle.
    return !IsGroove(state, angle, index) && !IsBevel(state, angle, index);
}

long GetBevelColorEdgeAndIndex(const ShapeEditorState &state, double centreX, double centreY, double lastX,
                               double lastY, double x, double y, QString &edgeIndexes)
{
    // The direction is worked out only for a segment that does not hold every angle.
    double angle = 0;
    bool angleKnown = false;
    // A segment holding the whole circle matches without an angle. The midpoint's direction is
    // computed at most once, and only when a partial segment is met.
    const auto holds = [&](const EdgeFinishSegment &s) {
        if (IsWholeCircle(s.StartAngle, s.EndAngle))
            return true;
        if (!angleKnown) {
            angle = pictureAngle(centreX, centreY, (lastX + x) / 2, (lastY + y) / 2);
            angleKnown = true;
        }
        return contains(s, angle);
    };
    int bevel = -1;
    int groove = -1;
    // The scan stops once both a bevel and a groove are found. Each keeps its lowest-numbered
    // match, as firstOfType would.
    for (int i = 1; i <= segmentCount(state) && (bevel < 0 || groove < 0); ++i) {
        const EdgeFinishSegment &s = state.EdgeFinishSegments[i];
        if (bevel < 0 && s.EdgeType == Bevel && holds(s))
            bevel = i;
        else if (groove < 0 && s.EdgeType == Groove && holds(s))
            groove = i;
    }
    // Written in place: the outline's loops pass the same text for every line.
    char text[24];
    // An int needs at most 11 characters ("-2147483648"), so capping the first write leaves room
    // for the comma and a second int within 24 bytes; e.g. bevel 2 and groove -1 give "2,-1".
    char *end = std::to_chars(text, text + 11, bevel).ptr;
    *end++ = ',';
    end = std::to_chars(end, text + sizeof text, groove).ptr;
    edgeIndexes = QLatin1String(text, end);
    const bool isBevel = bevel >= 0, isGroove = groove >= 0;
    // E.g. "2,3" gives GroovedBevelColour, and "-1,-1" falls through to RimlessColour.
    if (isBevel && isGroove)
        return GroovedBevelColour;
    if (isBevel)
        return BevelColour;
    if (isGroove)
        return GrooveColour;
    return RimlessColour;
}

void CombineOverlappingBevelSegments(ShapeEditorState &state)
{
    // A pass that changes anything marks at least one entry Removed, and CleanBevelData then drops
    // it. The count therefore shrinks and the loop ends; n is re-read each time because of that
    // renumbering.
    for (;;) {
        const int n = segmentCount(state);
        if (n < 2)
            return;
        bool changed = false;
        SegmentList &list = state.EdgeFinishSegments;
        for (int i = 1; i <= n; ++i) {
            if (list[i].Status == Removed)
                continue;
            for (int a = 1; a <= n; ++a) {
                if (a == i || list[a].Status == Removed || list[a].EdgeType != list[i].EdgeType)
                    continue;
                // into is widened in place, so later comparisons in the same pass use its grown
                // range.
                EdgeFinishSegment &into = list[i];
                EdgeFinishSegment &other = list[a];
                // E.g. into 10..90 and other 60..150: only other's start is inside, so into grows
                // to 10..150 and other is removed.
                const bool startIn = contains(into, other.StartAngle);
                const bool endIn = contains(into, other.EndAngle);
                if (startIn && endIn) {
                    // Two that cover the circle together become it; a duplicate is absorbed.
                    const bool same = into.StartAngle == other.StartAngle && into.EndAngle == other.EndAngle;
                    // Otherwise other lies wholly inside into and is absorbed, with into left
                    // unchanged.
                    if (!same && contains(other, into.StartAngle) && contains(other, into.EndAngle)) {
                        into.StartAngle = 0;
                        into.EndAngle = 360;
                    }
                } else if (startIn) {
                    into.EndAngle = other.EndAngle;
                } else if (endIn) {
                    into.StartAngle = other.StartAngle;
                } else {
                    // Neither end inside: the two are disjoint, or into lies inside other, which
                    // the same pair taken the other way round absorbs.
                    continue;
                }
                other.Status = Removed;
                // The selection moves to the absorber's old number; keepEntries then maps it to
                // the new number.
                if (state.SelectedSegment == a)
                    state.SelectedSegment = i;
                changed = true;
            }
        }
        if (!changed)
            return;
        CleanBevelData(state);
    }
}

void CleanBevelData(ShapeEditorState &state)
{
    keepEntries(state, [](const EdgeFinishSegment &s) {
        return s.Status != Removed && AngleDifference(s.StartAngle, s.EndAngle) > 1;
    });
}

void AddNewBevelSegment(ShapeEditorState &state, ShapeEditorHost &host, const QString &type,
                        const std::vector<ScreenPoint> &handleCentres)
{
    // While the selection box is hidden nothing happens, not even an undo point.
    if (!state.SelectShape.Visible)
        return;
    state.BackupRadius();
    // Handle centres are magnified-picture positions, so the centre is half the magnified size.
    const double centreX = state.MagnifiedWidth / 2.0;
    const double centreY = state.MagnifiedHeight / 2.0;
    const int n = int(handleCentres.size());
    const auto selected = [&state, n](int k) {
        // Wraps k into 0..n-1, so the point before point 0 is point n-1. Points beyond
        // TracePointSelected count as unselected. With n 0 neither scan calls this.
        k = ((k % n) + n) % n;
        return std::size_t(k) < state.TracePointSelected.size() && state.TracePointSelected[std::size_t(k)];
    };
    const auto finish = [&host] {
        host.SwitchAreaSelectionOff();
        host.RefreshShape();
    };
    const auto wholeCircle = [&] {
        if (type == Rimless) {
            state.EdgeFinishSegments = EmptySegmentList();
            state.SelectedSegment = 0;
        } else {
            appendAndSelect(state, type, 0, 360);
            CombineOverlappingBevelSegments(state);
        }
        finish();
    };

    // The first point of a run: backwards from point 0.
    int first = -1;
    // E.g. with n 8 and points 6, 7, 0 and 1 selected, the walk checks 0, 7 and 6 and stops at 6,
    // whose predecessor 5 is unselected. The forward walk then ends the run at 1.
    for (int step = 0, k = 0; step < n; ++step, k = (k - 1 + n) % n)
        if (selected(k) && !selected(k - 1)) {
            first = k;
            break;
        }
    // No run start exists when no point or every point is selected; both fall back to the whole
    // circle, and for rimless that empties the list.
    if (first < 0)
        return wholeCircle();
    int last = -1;
    for (int step = 0, k = first; step < n; ++step, k = (k + 1) % n)
        if (selected(k) && !selected(k + 1)) {
            last = k;
            break;
        }
    if (last < 0)
        return wholeCircle();

    const auto handleAngle = [&](int k) {
        const ScreenPoint &p = handleCentres[std::size_t(k)];
        return numtext::roundTo(pictureAngle(centreX, centreY, p.X, p.Y), 2);
    };
    const double start = handleAngle(first);
    const double end = handleAngle(last);
    if (type == Rimless) {
        // A rimless add removes the range from every finish instead of storing a rimless entry.
        DeleteSelectedBevelSection(state, start, end);
    } else {
        appendAndSelect(state, type, start, end);
        CombineOverlappingBevelSegments(state);
    }
    finish();
}

void DeleteSelectedBevelSection(ShapeEditorState &state, double start, double end)
{
    if (segmentCount(state) < 1)
        return;
    // Merging first leaves each type's live segments apart, and it renumbers, so n is read
    // afterwards.
    CombineOverlappingBevelSegments(state);
    const int n = segmentCount(state);
    if (n < 1)
        return;
    const bool wholeCut = AngleDifference(start, end) == 360;
    // Tails appended during the loop get numbers above n and are not revisited.
    for (int k = 1; k <= n; ++k) {
        EdgeFinishSegment &s = state.EdgeFinishSegments[k];
        const bool cutStartIn = contains(s, start);
        const bool cutEndIn = contains(s, end);
        // Both directions are tested: the cut's ends inside the segment, and the segment's ends
        // inside the cut.
        const bool startInCut = IsAngleInRange(start, end, s.StartAngle);
        const bool endInCut = IsAngleInRange(start, end, s.EndAngle);
        if (wholeCut) {
            s.Status = Removed;
        } else if (cutStartIn && cutEndIn && startInCut && endInCut) {
            // A cut equal to the segment removes it; otherwise the rest of the circle stays.
            if (s.StartAngle == start && s.EndAngle == end) {
                s.Status = Removed;
            } else {
                // E.g. s 0..270 and cut 180..90 each hold the other's ends, so s becomes 90..180.
                s.StartAngle = end;
                s.EndAngle = start;
            }
        } else if (startInCut && endInCut) {
            s.Status = Removed;
        } else if (cutStartIn && cutEndIn) {
            // The cut lies inside s: s keeps the part before it, and a copy with the same status
            // and type takes the part after. E.g. s 0..180 and cut 60..90 give 0..60 and 90..180;
            // the cut's ends stay in both pieces because ranges include their ends.
            const EdgeFinishSegment tail{s.Status, s.EdgeType, end, s.EndAngle};
            s.EndAngle = start;
            state.EdgeFinishSegments.append(tail);
        } else if (cutStartIn) {
            s.EndAngle = start;
        } else if (cutEndIn) {
            s.StartAngle = end;
        }
    }
    CleanBevelData(state);
}

void DeleteSelectedBevelSegment(ShapeEditorState &state)
{
    // An empty list only resets the selection, with no undo point.
    if (segmentCount(state) < 1) {
        state.SelectedSegment = 0;
        return;
    }
    state.BackupRadius();
    // A selection outside 1..count marks nothing, but the list is still cleaned.
    if (state.SelectedSegment >= 1 && state.SelectedSegment <= segmentCount(state))
        state.EdgeFinishSegments[state.SelectedSegment].Status = Removed;
    CleanBevelData(state);
}

int GetBevelIndexFromRadiusPoint(const ShapeEditorState &state, double pointNumber)
{
    if (segmentCount(state) < 1 || state.TraceRadii.empty() || pointNumber < 0)
        return 0;
    // The index truncates pointNumber, while the evenly spaced angle below uses it unrounded. E.g.
    // 400 points and point 100 give 90 degrees, rounded to 12 places before the range tests.
    const auto point = std::size_t(pointNumber);
    if (point >= state.TraceRadii.size())
        return 0;
    const double angle = numtext::roundTo(state.IsTraceUnevenlySpaced()
                                              ? state.TraceAngles[point]
                                              : 360.0 / double(state.TraceRadii.size()) * pointNumber,
                                          12);
    int best = 0;
    double bestSpan = 0;
    for (int i = 1; i <= segmentCount(state); ++i) {
        const EdgeFinishSegment &s = state.EdgeFinishSegments[i];
        if (!contains(s, angle))
            continue;
        const double span = AngleDifference(s.StartAngle, s.EndAngle);
        // best 0 means none found yet. The strict comparison keeps the lower number when spans are
        // equal.
        if (best == 0 || span < bestSpan) {
            best = i;
            bestSpan = span;
        }
    }
    return best;
}

namespace {

// The finish all round of an eye that follows the frame type: bevel, rimless
// or groove; none for Custom and for no frame type.
QString frameTypeEdge(int frameType)
{
    switch (frameType) {
    case records::FrameTypePlastic:
    case records::FrameTypeMetal:
        return Bevel;
    case records::FrameTypeRimless:
        return Rimless;
    case records::FrameTypeGroove:
        return Groove;
    default:
        return {};
    }
}

bool coversTheCircle(const EdgeFinishSegment &segment)
{
    const double difference = std::fabs(segment.StartAngle - segment.EndAngle);
    // Besides equal ends and a 360 difference, ends under a quarter degree apart also count; e.g.
    // 10.0 to 10.2 is treated as all round.
    return difference == 360 || segment.StartAngle == segment.EndAngle || difference < 0.25;
}

// The segment text of the eye the run does not edit; -1 when it edits both.
int otherEyeField()
{
    switch (app::EyeEditMode) {
    case 0:
        return records::exchange::LBevelDetail;
    case 1:
        return records::exchange::RBevelDetail;
    default:
        return -1;
    }
}

// The edge type of a segment text that holds one segment all round; "" else.
QString loneFullCircle(const QString &text)
{
    const SegmentList segments = ReadSegmentText(text, QStringLiteral("R"));
    // Exactly one segment beside entry 0, and it must cover the circle.
    return segments.size() == 2 && coversTheCircle(segments[1]) ? segments[1].EdgeType : QString();
}

} // namespace

void CreateBevelOnStartup(ShapeEditorState &state, ShapeEditorHost &host)
{
    // Stored before the early return, so CheckBevelOnExit always has the starting frame type.
    state.StartFrameType = host.RecordEditor().FrameTypeIndex();
    // An existing list only loses its rimless entries; the frame type adds nothing to it.
    if (segmentCount(state) > 0) {
        removeRimless(state);
        return;
    }
    if (state.StartFrameType == records::FrameTypeCustom)
        state.StartFrameType = records::FrameTypeRimless;
    // Only bevel and groove frame types get a 0..360 segment; rimless and unmapped types start
    // with an empty list.
    if (const QString edge = frameTypeEdge(state.StartFrameType); !edge.isEmpty() && edge != Rimless)
        state.EdgeFinishSegments.append(EdgeFinishSegment{QStringLiteral("R"), edge, 0, 360});
}

void CheckBevelOnExit(ShapeEditorState &state, ShapeEditorHost &host)
{
    records::RecordEditorLink &record = host.RecordEditor();
    // Rimless entries go first, so an empty list below means there is no bevel, groove or other
    // finish.
    removeRimless(state);
    const int n = segmentCount(state);
    const int otherField = otherEyeField();
    const QString otherText = record.FieldText(otherField);
    // The other eye's one segment all round of the finish this eye now takes
    // from the frame type goes with it: the frame is plain again.
    const auto plainAgain = [&](const QString &edge) {
        if (otherField >= 0 && !edge.isEmpty() && loneFullCircle(otherText) == edge)
            record.SetFieldText(otherField, QString());
    };
    // Whether the other eye keeps segments of its own beside this eye's one
    // finish all round: then the frame stays Custom, and this eye keeps its
    // finish as one segment all round, as the export sends it and reads back.
    const auto otherKeepsSegments = [&](const QString &edge) {
        return otherField >= 0 && mod_Quarn_DB::EyeHasSegments(otherText) &&
               loneFullCircle(otherText) != edge;
    };
    if (n == 0) {
        // Nothing is left, but the other eye keeps different segments: this eye is stored as one
        // rimless segment all round and the frame becomes Custom.
        if (otherKeepsSegments(Rimless)) {
            state.EdgeFinishSegments.append(EdgeFinishSegment{QStringLiteral("R"), Rimless, 0, 360});
            state.SelectedSegment = 0;
            record.SetFrameTypeIndex(records::FrameTypeCustom);
            return;
        }
        // A frame of unknown type started without segments and ended so: its type stays unknown.
        if (state.StartFrameType >= 0) {
            record.SetFrameTypeIndex(records::FrameTypeRimless);
            plainAgain(Rimless);
        }
        return;
    }
    // Only a list that says "this finish all round" becomes the frame type alone.
    const EdgeFinishSegment first = state.EdgeFinishSegments[1];
    // For a lone full-circle segment to become the frame type, its finish's leading number must be
    // a whole number from 0 to 4; anything else keeps the list.
    const double type = numtext::leadingNumber(first.EdgeType);
    if (n > 1 || !coversTheCircle(first) || type != std::floor(type) || type < 0 || type > 4) {
        // Segments kept make the frame Custom, as its export reads back. The
        // other eye, without segments, keeps its frame type's finish as the
        // one segment all round the export sends for it.
        if (otherField >= 0 && !mod_Quarn_DB::EyeHasSegments(otherText)) {
            const QString edge = frameTypeEdge(record.FrameTypeIndex());
            if (!edge.isEmpty()) {
                SegmentList allRound = EmptySegmentList();
                allRound.append(EdgeFinishSegment{QStringLiteral("R"), edge, 0, 360});
                record.SetFieldText(otherField, SegmentListText(allRound, false));
            }
        }
        record.SetFrameTypeIndex(records::FrameTypeCustom);
        return;
    }
    // Type 1 keeps a plastic or metal starting type and otherwise becomes metal, and type 4
    // becomes rimless. Other values are used as the frame type index as they are.
    int frameType = int(type);
    if (frameType == 1)
        frameType = (state.StartFrameType == records::FrameTypePlastic ||
                     state.StartFrameType == records::FrameTypeMetal)
                        ? state.StartFrameType
                        : records::FrameTypeMetal;
    else if (frameType == 4)
        frameType = records::FrameTypeRimless;
    // While the other eye keeps segments of its own, this eye's one segment stays and the frame is
    // Custom.
    if (otherKeepsSegments(frameTypeEdge(frameType))) {
        record.SetFrameTypeIndex(records::FrameTypeCustom);
        return;
    }
    // The list is emptied because the frame type alone now carries this eye's finish.
    state.EdgeFinishSegments = EmptySegmentList();
    state.SelectedSegment = 0;
    record.SetFrameTypeIndex(frameType);
    plainAgain(frameTypeEdge(frameType));
}
