#include "editor/core/outline_handoff.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "drill/drill_records.h"
#include "drill/drill_store.h"
#include "editor/core/shape_editor_host.h"
#include "records/record_editor_link.h"
#include "trace/angle_geometry.h"
#include "trace/trace_measure.h"
#include "trace/value_lists.h"

#include <algorithm>
#include <cmath>

namespace ex = records::exchange;
using mod_Quarn_NewOMAcode::SortTracePoints;
using mod_Quarn_NewOMAcode::SplitValueList;

namespace
{

constexpr int ShapeLabel = 13;
constexpr int ShelfLabel = 14;

bool leftEyeEdited()
{
    return app::EyeEditMode == 1;
}

// Millimetres and degrees are stored to 2 places.
constexpr int StoredPlaces = 2;

std::size_t minTracePoints()
{
    return static_cast<std::size_t>(app::MinTracePoints);
}

const std::vector<double> AbsentList{0.0};

// The angles of an outline count only with one per radius; both lists then
// go into ascending angle order. Otherwise the outline is evenly spaced.
void readOwnAngles(const QString &text, std::vector<double> &radii, std::vector<double> &angles)
{
    const QStringList entries = SplitValueList(text);
    if (static_cast<std::size_t>(entries.size()) == radii.size()) {
        angles = ReadValueList(entries);
        SortTracePoints(radii, angles);
    } else {
        angles = AbsentList;
    }
}

bool holdsOutline(const QString &text)
{
    return static_cast<std::size_t>(SplitValueList(text).size()) >= minTracePoints();
}

bool holdsShelf(const QString &text)
{
    const QStringList entries = SplitValueList(text);
    return entries.size() >= 2 && ::holdsShelf(ReadValueList(entries));
}

using Outline = std::pair<std::vector<double>, std::vector<double>>;

// An outline's radii and angles as the editor reads them from their texts.
Outline readOutline(const QString &radiiText, const QString &anglesText)
{
    Outline outline{ReadValueList(SplitValueList(radiiText)), {}};
    readOwnAngles(anglesText, outline.first, outline.second);
    return outline;
}

// Whether the fields hold `outline` as the editor reads them, its own angles
// (or none) included.
bool fieldsHold(const records::RecordEditorLink &record, int radiiField, int anglesField, const Outline &outline)
{
    return readOutline(record.FieldText(radiiField), record.FieldText(anglesField)) == outline;
}

// Writes the texts unless the fields already hold the same outline as the
// editor reads them: the stored texts then stay byte for byte ("25.10" is not
// rewritten as "25.1"). True when written.
bool writeOutline(records::RecordEditorLink &record, int radiiField, const QString &radii, int anglesField,
                  const QString &angles)
{
    if (fieldsHold(record, radiiField, anglesField, readOutline(radii, angles)))
        return false;
    record.SetFieldText(radiiField, radii);
    record.SetFieldText(anglesField, angles);
    return true;
}

// Stores one of the editor's lists (absent: fewer points than a list needs)
// unless the fields already hold it as the editor reads it. A list the run
// changed is stored to 2 places, and the editor's copy takes the stored
// values. True when written.
bool storeOutline(records::RecordEditorLink &record, int radiiField, int anglesField, std::vector<double> &radii,
                  std::vector<double> &angles, bool present)
{
    const bool own = present && angles.size() == radii.size();
    const Outline shown = present ? Outline{radii, own ? angles : AbsentList} : readOutline({}, {});
    if (fieldsHold(record, radiiField, anglesField, shown))
        return false;
    if (present)
        RoundAsStored(radii, angles);
    record.SetFieldText(radiiField, present ? ValueListText(radii) : QString());
    record.SetFieldText(anglesField, own ? ValueListText(angles) : QString());
    return true;
}

QString angleText(double degrees)
{
    return QString::number(numtext::wholeHundredths(degrees));
}

// The record's outline texts of both eyes, right first.
std::array<QString, 2> outlineTexts(const records::RecordEditorLink &record)
{
    return {record.FieldText(ex::RTraceData), record.FieldText(ex::LTraceData)};
}

// A run that replaced the outline loaded no drill features: the rows of each
// eye whose outline text the save changed keep their centre sets, where they
// were shown, and the references they hold besides are derived again on the
// outline as the record stores it, so that the next edit re-anchors them
// where they are.
void rederiveStoredDrillRows(ShapeEditorHost &host, const std::array<QString, 2> &outlinesBefore)
{
    const std::optional<qint32> frameId = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
    if (!frameId)
        return;
    records::RecordEditorLink &record = host.RecordEditor();
    const std::array<QString, 2> outlines = outlineTexts(record);
    const struct {
        QString side;
        int angles;
    } eyes[] = {{QStringLiteral("R"), ex::RTraceAngles}, {QStringLiteral("L"), ex::LTraceAngles}};
    bool unread = false;
    for (std::size_t eye = 0; eye < 2; ++eye) {
        if (outlines[eye] == outlinesBefore[eye])
            continue;
        const std::optional<std::vector<VCADrillDataRow>> rows =
            DrillRowsAfterSave(record, *frameId, eyes[eye].side);
        if (!rows) {
            unread = true;
            continue;
        }
        const QStringList radii = SplitValueList(outlines[eye]);
        const QStringList angles = SplitValueList(record.FieldText(eyes[eye].angles));
        mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
        mod_Quarn_NewOMAcode::MeasureTrace(0, radii, angles, a, b, c, ed, eda);
        QVector<VCADrillDataRow> derived(rows->begin(), rows->end());
        bool changed = false;
        for (VCADrillDataRow &row : derived)
            changed = mod_ConvertDrillPoints::RederiveFromCenterSet(row, a[0], radii, angles) || changed;
        if (changed)
            record.ChangeDrillRows(eyes[eye].side, derived, false);
    }
    if (unread)
        host.MessageBox(modTranslate::Translate(QStringLiteral(
                            "The drill features of this frame could not be read. They are kept as stored.")),
                        platform::Buttons::Ok, modTranslate::Translate(QStringLiteral("Load Drill Features")),
                        platform::Icon::Critical);
}

// The left eye's segment text that mirrors the right's as the record holds
// it: each segment mirrored; none when the right holds none (no ";": both
// eyes take the default of the frame type).
QString mirroredRightSegments(const records::RecordEditorLink &record)
{
    const QString right = record.FieldText(ex::RBevelDetail);
    if (!right.contains(QLatin1Char(';')))
        return {};
    return SegmentListText(ReadSegmentText(right, QStringLiteral("R")), true);
}

// Whether the left text already reads as `mirrored`, each angle within the
// hundredth a packet takes off a segment that ends at 360 degrees.
bool leftSegmentsRead(const records::RecordEditorLink &record, const QString &mirrored)
{
    const QChar separator(QLatin1Char(';'));
    const QString left = record.FieldText(ex::LBevelDetail);
    if (!mirrored.contains(separator) || !left.contains(separator))
        return !mirrored.contains(separator) && !left.contains(separator);
    const QString status = QStringLiteral("L");
    const SegmentList own = ReadSegmentText(left, status), wanted = ReadSegmentText(mirrored, status);
    const auto near = [](double a, double b) {
        const double apart = std::fabs(a - b);
        return std::min(apart, 360 - apart) < 0.015;
    };
    return std::equal(own.begin(), own.end(), wanted.begin(), wanted.end(),
                      [&](const EdgeFinishSegment &a, const EdgeFinishSegment &b) {
                          return a.EdgeType == b.EdgeType && near(a.StartAngle, b.StartAngle) &&
                                 near(a.EndAngle, b.EndAngle);
                      });
}

// The features a run without an edit hands over: with both eyes edited the
// left eye's features give way to the right's as stored, mirrored, which the
// window showed for it, unless they are those already. A left eye without
// features of its own keeps none: a packet sends the right's mirrored.
void handMirroredLeftFeatures(records::RecordEditorLink &record)
{
    const std::optional<qint32> frameId = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
    if (app::EyeEditMode != 3 || !frameId)
        return;
    const std::optional<std::vector<VCADrillDataRow>> left =
        DrillRowsAfterSave(record, *frameId, QStringLiteral("L"));
    if (!left || left->empty())
        return;
    const std::optional<std::vector<VCADrillDataRow>> right =
        DrillRowsAfterSave(record, *frameId, QStringLiteral("R"));
    if (!right)
        return;
    QVector<VCADrillDataRow> mirrored;
    for (const VCADrillDataRow &row : *right)
        mirrored.append(mod_ConvertDrillPoints::AsLeftEyeRow(row));
    const auto sameFeature = [](const VCADrillDataRow &a, const VCADrillDataRow &b) {
        return a.NorT == b.NorT && a.Sets == b.Sets && a.HoleDiam == b.HoleDiam &&
               a.HoleDepth == b.HoleDepth && a.Rectangle == b.Rectangle && a.HoleLatAngle == b.HoleLatAngle &&
               a.HoleVertAngle == b.HoleVertAngle && a.AngleMode == b.AngleMode &&
               a.PreferredReferenceMethod == b.PreferredReferenceMethod;
    };
    if (!std::equal(left->begin(), left->end(), mirrored.begin(), mirrored.end(), sameFeature))
        record.ChangeDrillRows(QStringLiteral("L"), mirrored, false);
}

// Right Only over a left without rows of its own, which is drilled with the
// right's: the right's rows as the record's next save leaves them, while
// they are as many as the run loaded (none changed elsewhere since); none for
// any other run.
std::optional<std::vector<VCADrillDataRow>> rightRowsTakenByTheLeft(const ShapeEditorState &state,
                                                                    const records::RecordEditorLink &record)
{
    const std::optional<qint32> frameId = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
    if (app::EyeEditMode != 0 || !frameId)
        return std::nullopt;
    const std::optional<std::vector<VCADrillDataRow>> left =
        DrillRowsAfterSave(record, *frameId, QStringLiteral("L"));
    if (!left || !left->empty())
        return std::nullopt;
    std::optional<std::vector<VCADrillDataRow>> right =
        DrillRowsAfterSave(record, *frameId, QStringLiteral("R"));
    const std::size_t loaded = std::size_t(std::max<qsizetype>(state.LoadedDrills[0].size() - 1, 0));
    if (right && !state.DrillFeaturesNotLoaded && right->size() != loaded)
        return std::nullopt;
    return right;
}

// For each of the right's rows after the save (`after` of them), the place in
// `taken` of the row of the same hole, none for a hole this run added. A run
// that loaded the features hands them in the order of its list, each
// knowing the row it was read from; one that did not keeps the stored rows
// first and adds its own after them.
std::vector<std::optional<std::size_t>> sameHoles(const ShapeEditorState &state, std::size_t taken,
                                                  std::size_t after)
{
    std::vector<std::optional<std::size_t>> same(after);
    const bool listed = !state.DrillFeaturesNotLoaded && std::size_t(state.CentreDrills.size()) == after + 1;
    for (std::size_t j = 0; j < after; ++j) {
        const std::size_t place = listed ? std::size_t(std::max(state.CentreDrills[qsizetype(j) + 1].LoadedRow, 0))
                                         : j + 1;
        if (place >= 1 && place <= taken)
            same[j] = place - 1;
    }
    return same;
}

// Right Only leaves the left as it is drilled: when the right's rows the run
// handed would put a hole a left that took `taken` had elsewhere, the left
// keeps its holes where `taken` put them, as rows of its own (a hole added
// goes to it as the right's goes, one deleted goes from it too).
void keepTheLeftsHoles(const ShapeEditorState &state, records::RecordEditorLink &record,
                       const std::vector<VCADrillDataRow> &taken)
{
    const std::optional<qint32> frameId = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
    if (!frameId)
        return;
    const std::optional<std::vector<VCADrillDataRow>> right =
        DrillRowsAfterSave(record, *frameId, QStringLiteral("R"));
    if (!right)
        return;
    const std::optional<std::vector<VCADrillDataRow>> own = mod_Quarn_NewOMAcode::LeftRowsKeptFromRight(
        taken, *right, sameHoles(state, taken.size(), right->size()),
        SplitValueList(record.FieldText(ex::LTraceData)), SplitValueList(record.FieldText(ex::LTraceAngles)));
    if (own)
        record.ChangeDrillRows(QStringLiteral("L"), QVector<VCADrillDataRow>(own->begin(), own->end()),
                               false);
}

// Whether the features go out as the load left them: the same features, each
// with the fields and, in its preferred reference, the coordinates a packet
// sends for it. The references derived beside it (which an outline change
// re-derives) do not count.
bool sentAsLoaded(const ShapeEditorState &state)
{
    const std::array<DrillList, 3> current{state.CentreDrills, state.EdgeDrills, state.BoxDrills};
    const std::array<DrillList, 3> &loaded = state.LoadedDrills;
    for (std::size_t r = 0; r < current.size(); ++r)
        if (current[r].size() != loaded[r].size())
            return false;
    const auto sent = [](const std::array<DrillList, 3> &lists, qsizetype i) {
        DrillFeature f = lists[0][i];
        const int reference = f.PreferredReferenceMethod;
        if (reference == ReferenceShapeEdge || reference == ReferenceBoxEdge) {
            const DrillFeature &at = lists[std::size_t(reference)][i];
            f.StartX = at.StartX;
            f.StartY = at.StartY;
            f.EndX = at.EndX;
            f.EndY = at.EndY;
        }
        return f;
    };
    for (qsizetype i = 1; i < current[0].size(); ++i)
        if (!(sent(current, i) == sent(loaded, i)))
            return false;
    return true;
}

} // namespace

std::optional<std::vector<VCADrillDataRow>> DrillRowsAfterSave(const records::RecordEditorLink &record,
                                                               qint32 frameId, const QString &side)
{
    const std::optional<records::DrillRowsChange> change = record.PendingDrillRows(side);
    std::vector<VCADrillDataRow> rows;
    if ((!change || change->keepStored) && !mod_ConvertDrillPoints::ReadDrillRows(frameId, side, rows))
        return std::nullopt;
    return records::RowsAfterSave(std::move(rows), change);
}

bool holdsShelf(const std::vector<double> &radii)
{
    return radii.size() >= 2 && std::any_of(radii.begin(), radii.end(), [](double r) { return r > 1; });
}

void RoundAsStored(std::vector<double> &radii, std::vector<double> &angles)
{
    for (double &r : radii)
        r = numtext::roundTo(r, StoredPlaces);
    if (angles.size() != radii.size())
        return;
    constexpr double Last = 360 - 0.01;
    for (double &a : angles)
        a = std::min(numtext::roundTo(a, StoredPlaces), Last);
}

void TraceAsStored(const ShapeEditorState &state, std::vector<double> &radii, std::vector<double> &angles)
{
    radii = state.TraceRadii;
    angles = state.TraceAngles;
    if (radii == state.OriginalTraceRadii && angles == state.OriginalTraceAngles)
        return;
    if (state.IsTraceUnevenlySpaced())
        SortTracePoints(radii, angles);
    RoundAsStored(radii, angles);
}

QString ValueListText(const std::vector<double> &values)
{
    static const numtext::FormatPattern pattern(u"####.00");
    std::string out;
    out.reserve(values.size() * 7);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out.push_back(';');
        numtext::appendFormat(out, numtext::roundTo(values[i], StoredPlaces), pattern);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

std::vector<double> ReadValueList(const QStringList &entries)
{
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(entries.size()));
    for (const QString &entry : entries)
        out.push_back(numtext::leadingNumber(entry));
    return out;
}

QString SegmentListText(const SegmentList &segments, bool mirrored)
{
    QStringList lines;
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const EdgeFinishSegment &s = segments[i];
        if (mirrored)
            lines << s.EdgeType + QLatin1Char(';') + angleText(mod_Quarn_Angles::MirrorAngle(s.EndAngle)) +
                         QLatin1Char(';') + angleText(mod_Quarn_Angles::MirrorAngle(s.StartAngle));
        else
            lines << s.EdgeType + QLatin1Char(';') + angleText(s.StartAngle) + QLatin1Char(';') +
                         angleText(s.EndAngle);
    }
    return lines.join(QLatin1Char('\n'));
}

SegmentList ReadSegmentText(const QString &text, const QString &status)
{
    SegmentList segments = EmptySegmentList();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(';'));
        if (fields.size() < 3)
            continue;
        EdgeFinishSegment s;
        s.Status = status;
        s.EdgeType = fields[0].isEmpty() ? QStringLiteral(" ") : fields[0].left(1);
        s.StartAngle = numtext::roundTo(numtext::leadingNumber(fields[1]) / 100, 2);
        s.EndAngle = numtext::roundTo(numtext::leadingNumber(fields[2]) / 100, 2);
        if (s.StartAngle == 0 && s.EndAngle == 0)
            s.EndAngle = 360;
        segments.append(s);
    }
    return segments;
}

void LoadTraceData(ShapeEditorState &state, ShapeEditorHost &host)
{
    records::RecordEditorLink &record = host.RecordEditor();
    const bool left = leftEyeEdited();
    const QStringList entries = SplitValueList(record.FieldText(left ? ex::LTraceData : ex::RTraceData));
    state.TraceRadii.assign(std::max<std::size_t>(static_cast<std::size_t>(entries.size()), 1), 0.0);
    if (static_cast<std::size_t>(entries.size()) < minTracePoints()) {
        host.SetLabelCaption(ShapeLabel, QString());
        state.TraceAngles = AbsentList;
        state.OriginalTraceRadii = AbsentList;
        state.OriginalTraceAngles = AbsentList;
        return;
    }
    state.TraceRadii = ReadValueList(entries);
    readOwnAngles(record.FieldText(left ? ex::LTraceAngles : ex::RTraceAngles), state.TraceRadii,
                  state.TraceAngles);
    state.OriginalTraceRadii = state.TraceRadii;
    state.OriginalTraceAngles = state.TraceAngles;
}

void LoadShelfData(ShapeEditorState &state, ShapeEditorHost &host)
{
    records::RecordEditorLink &record = host.RecordEditor();
    const bool left = leftEyeEdited();
    const QStringList entries = SplitValueList(record.FieldText(left ? ex::LShelfData : ex::RShelfData));
    const auto noShelf = [&state] {
        state.ShelfRadii = AbsentList;
        state.ShelfAngles = AbsentList;
        state.OriginalShelfRadii = AbsentList;
        state.OriginalShelfAngles = AbsentList;
    };
    if (entries.size() < 2) {
        host.SetLabelCaption(ShelfLabel, QString());
        noShelf();
        return;
    }
    state.ShelfRadii = ReadValueList(entries);
    if (!holdsShelf(state.ShelfRadii)) {
        noShelf();
        return;
    }
    readOwnAngles(record.FieldText(left ? ex::LShelfAngles : ex::RShelfAngles), state.ShelfRadii,
                  state.ShelfAngles);
    state.OriginalShelfRadii = state.ShelfRadii;
    state.OriginalShelfAngles = state.ShelfAngles;
}

void LoadBevelData(ShapeEditorState &state, ShapeEditorHost &host)
{
    const bool left = leftEyeEdited();
    const QString text = host.RecordEditor().FieldText(left ? ex::LBevelDetail : ex::RBevelDetail);
    if (!text.contains(QLatin1Char(';'))) {
        state.EdgeFinishSegments = EmptySegmentList();
        host.CreateBevelOnStartup();
    } else {
        state.EdgeFinishSegments = ReadSegmentText(text, left ? QStringLiteral("L") : QStringLiteral("R"));
        state.StartFrameType = host.RecordEditor().FrameTypeIndex();
    }
    state.LoadedSegments = state.EdgeFinishSegments;
}

void HandDrillFeaturesToRecord(ShapeEditorState &state, records::RecordEditorLink &record)
{
    const bool loaded = !state.DrillFeaturesNotLoaded;
    if (!loaded && state.CentreDrills.size() <= 1)
        return;
    // A left eye drilled with the right's features goes on taking them until
    // the run changes what is sent for them.
    if (loaded && state.DrillsFromRightEye && sentAsLoaded(state)) {
        if (state.LeftRowsGiveWay)
            record.ChangeDrillRows(QStringLiteral("L"), {}, false);
        return;
    }
    // A run that changed nothing leaves the edited eye's stored rows as they are.
    if (loaded && state.ShapeUnchanged &&
        state.LoadedDrills == std::array<DrillList, 3>{state.CentreDrills, state.EdgeDrills, state.BoxDrills})
        return handMirroredLeftFeatures(record);
    const QVector<VCADrillDataRow> rows = mod_ConvertDrillPoints::EditedDrillRows(
        0, app::EyeEditMode, state.CentreDrills, state.EdgeDrills, state.BoxDrills);
    const auto hand = [&](const QString &side) {
        QVector<VCADrillDataRow> own;
        for (const VCADrillDataRow &row : rows)
            if (row.Side == side)
                own.append(row);
        record.ChangeDrillRows(side, own, !loaded);
    };
    if (app::EyeEditMode == 0 || app::EyeEditMode == 3)
        hand(QStringLiteral("R"));
    if (app::EyeEditMode == 1 || app::EyeEditMode == 3)
        hand(QStringLiteral("L"));
}

void SaveOMATrace(ShapeEditorState &state, ShapeEditorHost &host)
{
    const std::array<QString, 2> outlinesBefore = outlineTexts(host.RecordEditor());
    const std::optional<std::vector<VCADrillDataRow>> takenByTheLeft =
        rightRowsTakenByTheLeft(state, host.RecordEditor());
    host.RemoveBoxSizeAdjustment();
    HandDrillFeaturesToRecord(state, host.RecordEditor());

    if (state.IsTraceUnevenlySpaced())
        SortTracePoints(state.TraceRadii, state.TraceAngles);
    if (state.IsShelfUnevenlySpaced())
        SortTracePoints(state.ShelfRadii, state.ShelfAngles);

    records::RecordEditorLink &record = host.RecordEditor();
    const int mode = app::EyeEditMode;
    const bool left = mode == 1;
    // The edited eye's lists: those the run changed are stored to 2 places and
    // the editor keeps the stored values. An eye's Z data and its angles go
    // with a rewritten outline; an outline kept as stored keeps its own. No
    // outline or shelf is written only over one: a stored text the editor
    // reads as none (too few points, no shelf) keeps its text.
    const bool shelf = holdsShelf(state.ShelfRadii);
    if (mode == 0 || mode == 1 || mode == 3) {
        const int outlineField = left ? ex::LTraceData : ex::RTraceData;
        const bool outline = state.TraceRadii.size() >= minTracePoints();
        const bool outlineWritten =
            (outline || holdsOutline(record.FieldText(outlineField))) &&
            storeOutline(record, outlineField, left ? ex::LTraceAngles : ex::RTraceAngles, state.TraceRadii,
                         state.TraceAngles, outline);
        const int shelfField = left ? ex::LShelfData : ex::RShelfData;
        if (shelf || holdsShelf(record.FieldText(shelfField)))
            storeOutline(record, shelfField, left ? ex::LShelfAngles : ex::RShelfAngles, state.ShelfRadii,
                         state.ShelfAngles, shelf);
        if (outlineWritten && mode != 3) {
            record.SetFieldText(left ? ex::LZData : ex::RZData, QString());
            record.SetFieldText(left ? ex::LZAngles : ex::RZAngles, QString());
        }
    }

    // The measures of the outline as stored, as the record measures it.
    mod_Quarn_NewOMAcode::EyeValues a{}, b{}, c{}, ed{}, eda{};
    mod_Quarn_NewOMAcode::MeasureTrace(0, state.TraceRadii,
                                       state.IsTraceUnevenlySpaced() ? state.TraceAngles : std::vector<double>(), a,
                                       b, c, ed, eda);
    const QString pattern = QStringLiteral("###0.00");
    for (int eye = 0; eye < 2; ++eye) {
        record.SetMeasureText(records::Measure::A, eye, numtext::format(a[0], pattern));
        record.SetMeasureText(records::Measure::B, eye, numtext::format(b[0], pattern));
        record.SetMeasureText(records::Measure::C, eye, numtext::format(c[0], pattern));
        record.SetMeasureText(records::Measure::ED, eye, numtext::format(ed[0], pattern));
        record.SetMeasureText(records::Measure::EDA, eye, numtext::format(eda[0], pattern));
    }

    if (mode == 3) {
        // The left eye: mirror copies of the right eye's texts as stored.
        const auto writeMirrored = [&record](int fromRadii, int fromAngles, int radiiField, int anglesField) {
            QString radii = record.FieldText(fromRadii), angles = record.FieldText(fromAngles);
            if (radii.isEmpty())
                angles.clear();
            else
                mod_Quarn_NewOMAcode::MirrorTraceText(radii, angles);
            writeOutline(record, radiiField, radii, anglesField, angles);
        };
        writeMirrored(ex::RTraceData, ex::RTraceAngles, ex::LTraceData, ex::LTraceAngles);
        if (shelf || holdsShelf(record.FieldText(ex::LShelfData)))
            writeMirrored(ex::RShelfData, ex::RShelfAngles, ex::LShelfData, ex::LShelfAngles);
        writeMirrored(ex::RZData, ex::RZAngles, ex::LZData, ex::LZAngles);
    }
    if (state.OutlineReplaced)
        rederiveStoredDrillRows(host, outlinesBefore);
    if (takenByTheLeft)
        keepTheLeftsHoles(state, record, *takenByTheLeft);

    SaveBevelData(state, host);
}

void SaveBevelData(ShapeEditorState &state, ShapeEditorHost &host)
{
    records::RecordEditorLink &record = host.RecordEditor();
    // A run that changed no segment leaves the edited eye's text, the frame
    // type and the edge codes as stored; with both eyes edited the left takes
    // the mirror image of the right's text as stored.
    if (state.EdgeFinishSegments == state.LoadedSegments) {
        if (app::EyeEditMode == 3) {
            const QString mirrored = mirroredRightSegments(record);
            if (!leftSegmentsRead(record, mirrored))
                record.SetFieldText(ex::LBevelDetail, mirrored);
        }
        record.RefreshBoth();
        return;
    }
    host.CheckBevelOnExit();
    const bool any = state.EdgeFinishSegments.size() > 1;
    const QString text = any ? SegmentListText(state.EdgeFinishSegments, false) : QString();
    switch (app::EyeEditMode) {
    case 0:
        record.SetFieldText(ex::RBevelDetail, text);
        break;
    case 1:
        record.SetFieldText(ex::LBevelDetail, text);
        break;
    case 3:
        record.SetFieldText(ex::RBevelDetail, text);
        record.SetFieldText(ex::LBevelDetail,
                            any ? SegmentListText(state.EdgeFinishSegments, true) : QString());
        break;
    default:
        break;
    }
    record.RefreshBoth();
}
