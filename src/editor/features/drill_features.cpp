/*
 * Loads the shape editor's drill features from a frame's stored rows into three parallel lists of
 * DrillFeature records (centre, edge and box reference), with features numbered from 1.
 * LoadDrillFeatures reads the edited eye's rows. For a left eye with none, it falls back through
 * leftEyeDrilledRows to the right eye's rows placed on the left outline, and FillDrillFeatures
 * then builds one record per row in each list. Later in a run, ShowRightsFeaturesOnAnEmptyLeft
 * brings the right's features back onto an empty left and keeps copies in LoadedDrills. The
 * remaining functions prepare outline texts, rounded values and list splices for the conversions
 * and the save.
 */
#include "editor/features/drill_features.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "drill/drill_records.h"
#include "drill/drill_row.h"
#include "drill/drill_store.h"
#include "editor/core/outline_handoff.h"
#include "editor/core/shape_editor_host.h"
#include "records/record_editor_link.h"
#include "trace/value_lists.h"

#include <cmath>

using modTranslate::Translate;


namespace
{

// An absent stored value is read as 0.
double valueOr0(const std::optional<double> &value)
{
    return value.value_or(0.0);
}

// `reference` picks which coordinate set of row.Sets gives the start and end. The method,
// rectangle flag, depth, angles and side are taken from the row and are the same in all three
// records.
DrillFeature recordOf(const VCADrillDataRow &row, int reference)
{
    const DrillCoordinates &set = row.Sets[static_cast<std::size_t>(reference)];
    DrillFeature f;
    f.PreferredReferenceMethod = row.PreferredReferenceMethod.value_or(0);
    f.Rectangle = row.Rectangle;
    f.StartX = valueOr0(set.X);
    f.StartY = valueOr0(set.Y);
    f.EndX = valueOr0(set.EndX);
    f.EndY = valueOr0(set.EndY);
    f.Depth = valueOr0(row.HoleDepth);
    f.LatAngle = valueOr0(row.HoleLatAngle);
    f.VertAngle = valueOr0(row.HoleVertAngle);
    // Only the first character of NorT is kept.
    f.NorT = row.NorT.left(1);
    const long long mode = numtext::roundToInteger(numtext::leadingNumber(row.AngleMode));
    // Values beyond ±1000000 become 0, so the int conversion cannot overflow. For example, a text
    // of 2.4 gives mode 2.
    f.AngleMode = (mode > 1000000 || mode < -1000000) ? 0 : static_cast<int>(mode);
    return f;
}

// The rows a left eye with `own` rows is drilled with, as the record's next
// save leaves them: its own; without any, the right eye's, where their
// records put them on the left outline the record holds (`fromRight` set).
// None when the right's cannot be read.
std::optional<std::vector<VCADrillDataRow>> leftEyeDrilledRows(const records::RecordEditorLink &record,
                                                                qint32 frameId,
                                                                const std::vector<VCADrillDataRow> &own,
                                                                bool &fromRight)
{
    // fromRight is cleared first, so it stays false whenever the own rows or nothing are returned.
    fromRight = false;
    if (!own.empty())
        return own;
    // The right eye's rows as the record's next save leaves them; if they cannot be read, no
    // result is given at all.
    const std::optional<std::vector<VCADrillDataRow>> right = DrillRowsAfterSave(record, frameId, QStringLiteral("R"));
    if (!right)
        return std::nullopt;
    namespace ex = records::exchange;
    // The left outline's radii and angles come from the record's fields, split into values, so the
    // right's features can be placed on it; this call also sets fromRight.
    return mod_Quarn_NewOMAcode::LeftEyeDrilledRows(
        own, *right, mod_Quarn_NewOMAcode::SplitValueList(record.FieldText(ex::LTraceData)),
        mod_Quarn_NewOMAcode::SplitValueList(record.FieldText(ex::LTraceAngles)), fromRight);
}

} // namespace

void FillDrillFeatures(ShapeEditorState &state, const std::vector<VCADrillDataRow> &rows)
{
    // The lists restart from EmptyDrillList, so the rows become features 1..n in order.
    state.CentreDrills = EmptyDrillList();
    state.EdgeDrills = EmptyDrillList();
    state.BoxDrills = EmptyDrillList();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const VCADrillDataRow &row = rows[i];
        DrillFeature centre = recordOf(row, ReferenceCenter);
        DrillFeature edge = recordOf(row, ReferenceShapeEdge);
        DrillFeature box = recordOf(row, ReferenceBoxEdge);
        // LoadedRow keeps the 1-based row each feature came from, in all three records.
        centre.LoadedRow = edge.LoadedRow = box.LoadedRow = int(i) + 1;
        // Only the centre record's 0, 0 end is replaced; the edge and box records keep theirs.
        if (centre.EndX == 0.0 && centre.EndY == 0.0) {
            centre.EndX = centre.StartX;
            centre.EndY = centre.StartY;
        }
        // For example, a rectangle from Y 2 to Y -3 takes diameter 5 whatever HoleDiam holds, and
        // a hole stored with diameter 0 or none takes 1.0.
        double diameter = valueOr0(row.HoleDiam);
        if (centre.Rectangle)
            diameter = std::fabs(centre.EndY - centre.StartY);
        else if (!(diameter > 0.0))
            diameter = 1.0;
        centre.Diameter = edge.Diameter = box.Diameter = diameter;
        state.CentreDrills.append(centre);
        state.EdgeDrills.append(edge);
        state.BoxDrills.append(box);
    }
    if (app::InstalledEdgerSoftware == 1)
        ResetDrillReferenceMethods(state);
}

void LoadDrillFeatures(ShapeEditorState &state, ShapeEditorHost &host)
{
    // The lists and both right-eye flags are cleared before anything can fail, so every early
    // return leaves no features.
    state.CentreDrills = EmptyDrillList();
    state.EdgeDrills = EmptyDrillList();
    state.BoxDrills = EmptyDrillList();
    state.DrillsFromRightEye = false;
    state.LeftRowsGiveWay = false;
    const std::optional<qint32> frameId = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
    if (!frameId)
        return; // no stored frame: nothing to load, and nothing stored to keep
    const bool left = app::EyeEditMode == 1;
    // Rows handed to the record by an earlier run and not saved yet count.
    std::optional<std::vector<VCADrillDataRow>> rows =
        DrillRowsAfterSave(host.RecordEditor(), *frameId, left ? QStringLiteral("L") : QStringLiteral("R"));
    // Only a left eye whose own rows were read goes on to leftEyeDrilledRows, which may replace
    // empty rows with the right's and sets DrillsFromRightEye.
    if (left && rows)
        rows = leftEyeDrilledRows(host.RecordEditor(), *frameId, *rows, state.DrillsFromRightEye);
    if (!rows) {
        // Set so that the save keeps the stored rows instead of writing the empty lists.
        state.DrillFeaturesNotLoaded = true;
        host.MessageBox(Translate(QStringLiteral("The drill features of this frame could not be loaded. They are "
                                                 "kept as stored when the shape is saved.")),
                        platform::Buttons::Ok, Translate(QStringLiteral("Load Drill Features")),
                        platform::Icon::Critical);
        return;
    }
    FillDrillFeatures(state, *rows);
    state.DrillFeaturesNotLoaded = false;
}

bool ShowRightsFeaturesOnAnEmptyLeft(ShapeEditorState &state, ShapeEditorHost &host)
{
    // Applies only to a left-eye edit whose features loaded and whose lists hold no feature beyond
    // index 0.
    if (app::EyeEditMode != 1 || state.DrillFeaturesNotLoaded || state.CentreDrills.size() > 1)
        return false;
    const std::optional<qint32> frameId = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
    if (!frameId)
        return false;
    bool fromRight = false;
    const std::optional<std::vector<VCADrillDataRow>> rows =
        leftEyeDrilledRows(host.RecordEditor(), *frameId, {}, fromRight);
    if (!rows || rows->empty())
        return false;
    // The features placed on the outline as it is now, each from the record
    // a packet sends for it: a feature outside the box is shown where it is
    // drilled, and nothing is undone.
    const auto placeOnTheOutline = [&] {
        // After moving the features onto the refreshed shape's edge, a pending refusal undo is
        // cancelled, so the move is not rolled back.
        host.RefreshShape();
        host.AdjustDrillFeaturesToEdge();
        if (host.RefusalUndoPending())
            host.CancelRefusalUndo();
    };
    // The outline the editor opened with is compared against the current one.
    const bool outlineEdited =
        OutlineBefore(state.OpenedState.TraceRadii, state.OpenedState.TraceAngles).Changed(state);
    if (state.DrillsFromRightEye) {
        // The three lists are restored from the copies in LoadedDrills rather than rebuilt from
        // rows.
        state.CentreDrills = state.LoadedDrills[0];
        state.EdgeDrills = state.LoadedDrills[1];
        state.BoxDrills = state.LoadedDrills[2];
        if (outlineEdited)
            placeOnTheOutline();
        return true;
    }
    // Otherwise the rows are rebuilt into the lists, and their origin flag is taken from this
    // read.
    FillDrillFeatures(state, *rows);
    state.DrillsFromRightEye = fromRight;
    // The rows are placed on the record's outline: the run's box-size
    // adjustment and its edits moved the lens since.
    if (state.SizeAdjustmentApplied || outlineEdited)
        placeOnTheOutline();
    // Copies of the placed lists are kept in LoadedDrills, which the branch above restores.
    state.LoadedDrills = {state.CentreDrills, state.EdgeDrills, state.BoxDrills};
    state.LeftRowsGiveWay = true;
    return true;
}

void ResetDrillReferenceMethods(ShapeEditorState &state)
{
    // Index 0 of each list is skipped.
    for (DrillList *list : {&state.CentreDrills, &state.EdgeDrills, &state.BoxDrills})
        for (qsizetype i = 1; i < list->size(); ++i)
            (*list)[i].PreferredReferenceMethod = ReferenceCenter;
}

void ConvertTraceDataToString(const ShapeEditorState &state, QStringList &RadiusTexts, QStringList &AngleTexts)
{
    std::vector<double> radii, angles;
    TraceAsStored(state, radii, angles);
    RadiusTexts.clear();
    RadiusTexts.reserve(qsizetype(radii.size()));
    for (double r : radii)
        RadiusTexts.append(numtext::shortest(r));
    AngleTexts.clear();
    // An evenly spaced outline gets a single empty angle text instead of one per radius.
    if (state.IsTraceUnevenlySpaced()) {
        AngleTexts.reserve(qsizetype(angles.size()));
        for (double a : angles)
            AngleTexts.append(numtext::shortest(a));
    } else {
        AngleTexts.append(QString());
    }
}

void RoundDrillFeatureValues(ShapeEditorState &state)
{
    // Only centre records are rounded; edge and box records keep their values.
    for (qsizetype i = 1; i < state.CentreDrills.size(); ++i) {
        DrillFeature &f = state.CentreDrills[i];
        for (double *v : {&f.StartX, &f.StartY, &f.EndX, &f.EndY, &f.Diameter, &f.Depth, &f.VertAngle, &f.LatAngle})
            *v = numtext::roundTo(*v, 2);
    }
}

void InsertArray(QStringList &MainList, const QStringList &InsertList, int InsertIndex)
{
    // An index outside the list leaves it unchanged. An empty InsertList simply removes the
    // element at the index.
    if (InsertIndex < 0 || InsertIndex >= MainList.size())
        return;
    QStringList rebuilt;
    // The -1 accounts for the replaced element. For example, a,b,c with x,y at index 1 becomes
    // a,x,y,c.
    rebuilt.reserve(MainList.size() + InsertList.size() - 1);
    for (qsizetype i = 0; i < MainList.size(); ++i) {
        if (i == InsertIndex)
            rebuilt.append(InsertList);
        else
            rebuilt.append(MainList.at(i));
    }
    MainList = rebuilt;
}

