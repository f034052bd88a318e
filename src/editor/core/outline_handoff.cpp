#include "editor/core/outline_handoff.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "drill/drill_store.h"
#include "editor/core/shape_editor_host.h"
#include "records/record_editor_link.h"
#include "trace/angle_geometry.h"
#include "trace/value_lists.h"

#include <algorithm>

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

bool holdsShelf(const QString &text)
{
    const QStringList entries = SplitValueList(text);
    return entries.size() >= 2 && ::holdsShelf(ReadValueList(entries));
}

// Writes an outline's radii and angles texts unless the fields already hold
// the same outline as the editor reads it: the stored texts then stay byte
// for byte ("25.10" is not rewritten as "25.1"). True when written.
bool writeOutline(records::RecordEditorLink &record, int radiiField, const QString &radii, int anglesField,
                  const QString &angles)
{
    const auto read = [](const QString &radiiText, const QString &anglesText) {
        std::pair<std::vector<double>, std::vector<double>> outline{ReadValueList(SplitValueList(radiiText)), {}};
        readOwnAngles(anglesText, outline.first, outline.second);
        return outline;
    };
    const QString storedAngles = record.FieldText(anglesField);
    if (storedAngles.isEmpty() == angles.isEmpty() &&
        read(record.FieldText(radiiField), storedAngles) == read(radii, angles))
        return false;
    record.SetFieldText(radiiField, radii);
    record.SetFieldText(anglesField, angles);
    return true;
}

QString angleText(double degrees)
{
    return QString::number(numtext::wholeHundredths(degrees));
}

} // namespace

bool holdsShelf(const std::vector<double> &radii)
{
    return radii.size() >= 2 && std::any_of(radii.begin(), radii.end(), [](double r) { return r > 1; });
}

QString ValueListText(const std::vector<double> &values)
{
    QString out;
    out.reserve(static_cast<qsizetype>(values.size()) * 8);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(';');
        out += numtext::shortest(numtext::roundTo(values[i], 12));
    }
    return out;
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
        return;
    }
    state.EdgeFinishSegments = ReadSegmentText(text, left ? QStringLiteral("L") : QStringLiteral("R"));
}

void HandDrillFeaturesToRecord(ShapeEditorState &state, records::RecordEditorLink &record)
{
    const bool loaded = !state.DrillFeaturesNotLoaded;
    if (!loaded && state.CentreDrills.size() <= 1)
        return;
    // A run that changed nothing leaves every eye's stored rows as they are.
    if (loaded && state.ShapeUnchanged &&
        state.LoadedDrills == std::array<DrillList, 3>{state.CentreDrills, state.EdgeDrills, state.BoxDrills})
        return;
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
    host.RemoveBoxSizeAdjustment();
    HandDrillFeaturesToRecord(state, host.RecordEditor());

    if (state.IsTraceUnevenlySpaced())
        SortTracePoints(state.TraceRadii, state.TraceAngles);
    if (state.IsShelfUnevenlySpaced())
        SortTracePoints(state.ShelfRadii, state.ShelfAngles);

    const bool outline = state.TraceRadii.size() >= minTracePoints();
    const bool shelf = holdsShelf(state.ShelfRadii);
    const QString outlineText = outline ? ValueListText(state.TraceRadii) : QString();
    const QString outlineAngles =
        outline && state.IsTraceUnevenlySpaced() ? ValueListText(state.TraceAngles) : QString();
    const QString shelfText = shelf ? ValueListText(state.ShelfRadii) : QString();
    const QString shelfAngles =
        shelf && state.IsShelfUnevenlySpaced() ? ValueListText(state.ShelfAngles) : QString();

    records::RecordEditorLink &record = host.RecordEditor();
    // No shelf is written only over a shelf: a stored "no shelf" keeps its text.
    const auto writeShelf = [&record, shelf](int radiiField, const QString &radii, int anglesField,
                                             const QString &angles) {
        if (!shelf && !holdsShelf(record.FieldText(radiiField)))
            return;
        writeOutline(record, radiiField, radii, anglesField, angles);
    };
    const QString pattern = QStringLiteral("###0.00");
    for (int eye = 0; eye < 2; ++eye) {
        record.SetMeasureText(records::Measure::A, eye, numtext::format(state.ShapeA, pattern));
        record.SetMeasureText(records::Measure::B, eye, numtext::format(state.ShapeB, pattern));
        record.SetMeasureText(records::Measure::C, eye, numtext::format(state.ShapeC, pattern));
        record.SetMeasureText(records::Measure::ED, eye, numtext::format(state.ShapeED, pattern));
        record.SetMeasureText(records::Measure::EDA, eye, numtext::format(state.ShapeEDA, pattern));
    }

    // An eye's Z data goes with a rewritten outline; an outline kept as
    // stored keeps its own.
    const auto writeRight = [&] {
        const bool written = writeOutline(record, ex::RTraceData, outlineText, ex::RTraceAngles, outlineAngles);
        writeShelf(ex::RShelfData, shelfText, ex::RShelfAngles, shelfAngles);
        return written;
    };
    switch (app::EyeEditMode) {
    case 0:
        if (writeRight())
            record.SetFieldText(ex::RZData, QString());
        break;
    case 1:
        if (writeOutline(record, ex::LTraceData, outlineText, ex::LTraceAngles, outlineAngles))
            record.SetFieldText(ex::LZData, QString());
        writeShelf(ex::LShelfData, shelfText, ex::LShelfAngles, shelfAngles);
        break;
    case 3: {
        writeRight();
        // Mirror copies of the texts: the right eye keeps its own.
        const auto mirrored = [](QString &radii, QString &angles) {
            if (radii.isEmpty())
                angles.clear();
            else
                mod_Quarn_NewOMAcode::MirrorTraceText(radii, angles);
        };
        const auto writeMirrored = [&record, &mirrored](QString radii, QString angles, int radiiField,
                                                        int anglesField) {
            mirrored(radii, angles);
            writeOutline(record, radiiField, radii, anglesField, angles);
        };
        writeMirrored(outlineText, outlineAngles, ex::LTraceData, ex::LTraceAngles);
        QString leftShelf = shelfText, leftShelfAngles = shelfAngles;
        mirrored(leftShelf, leftShelfAngles);
        writeShelf(ex::LShelfData, leftShelf, ex::LShelfAngles, leftShelfAngles);
        writeMirrored(record.FieldText(ex::RZData), record.FieldText(ex::RZAngles), ex::LZData, ex::LZAngles);
        break;
    }
    default:
        break;
    }

    SaveBevelData(state, host);
}

void SaveBevelData(ShapeEditorState &state, ShapeEditorHost &host)
{
    host.CheckBevelOnExit();
    const bool any = state.EdgeFinishSegments.size() > 1;
    const QString text = any ? SegmentListText(state.EdgeFinishSegments, false) : QString();
    records::RecordEditorLink &record = host.RecordEditor();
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
