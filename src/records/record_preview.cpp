/*
 * Draws each eye's trace, drill holes and measures into that eye's picture and keeps the model's
 * hole recordset on the current eye. Every step reads the record through RecordModel: the trace
 * comes from field texts picked per eye by Lists. Drill rows come from HoleRs or a one-off query,
 * with the shape editor's pending rows applied. The measures found while drawing go back through
 * SetMeasureText. RefreshBoth refreshes the other eye before the current one, so HoleRs ends open
 * on the current eye, which rowsOf then reuses.
 */
#include "records/record_preview.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "drill/drill_drawing.h"
#include "drill/drill_records.h"
#include "records/record_model.h"
#include "trace/packet_types.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"

#include <cmath>

namespace records
{

using modTranslate::Translate;

namespace
{
constexpr long Blue = 0xFF0000;
constexpr long White = 0xFFFFFF;

// Field indexes of one eye's texts; Lists[0] is the right eye, Lists[1] the left, matching
// CurrentEye.
struct EyeLists {
    int radii, angles, shelfRadii, shelfAngles, bevelDetail;
};
constexpr EyeLists Lists[2] = {{32, 17, 36, 23, 29}, {33, 18, 37, 21, 30}};

QString sideOf(int eye) { return eye == 0 ? QStringLiteral("R") : QStringLiteral("L"); }

const QString DrillQuery =
    QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ? order by [ID] ASC");

// A closed recordset gives no rows; recordCount is checked before moveFirst, and the loop stops
// when moveNext returns false.
std::vector<VCADrillDataRow> readRows(db::Recordset &rs)
{
    std::vector<VCADrillDataRow> rows;
    if (!rs.isOpen())
        return rows;
    for (bool on = rs.recordCount() > 0 && rs.moveFirst(); on; on = rs.moveNext())
        rows.push_back(mod_ConvertDrillPoints::ReadDrillRow(rs));
    return rows;
}

// The ID as a number when FrameIdOf accepts it, otherwise the ID text unchanged, so the drill
// query matches either kind of key.
QVariant frameKey()
{
    const std::optional<qint32> id = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
    return id ? QVariant(*id) : QVariant(app::CurrentRecordId);
}
} // namespace

// Empty text gives an empty list rather than QString::split's single empty item; "1;2" gives two
// items.
QStringList SplitList(const QString &text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(';'));
}

// 400 radii of 25.00 each, joined with ';' as the trace fields store them.
QString CircleText()
{
    QStringList items;
    items.reserve(400);
    for (int i = 0; i < 400; ++i)
        items << QStringLiteral("25.00");
    return items.join(QLatin1Char(';'));
}

int HolePenWidth(double diameter)
{
    return mod_ConvertDrillPoints::DrillPenWidth(diameter, 0.8);
}

// Positions 0 and 1 both read Bevel; anything outside 0 to 4, such as -1, reads Unknown.
QString EdgeTypeWord(int frameTypeIndex)
{
    static const char *const words[] = {"Bevel", "Bevel", "Rimless", "Groove", "Custom"};
    const char *word = frameTypeIndex >= 0 && frameTypeIndex < 5 ? words[frameTypeIndex] : "Unknown";
    return Translate(QString::fromLatin1(word));
}

QString EdgeTypeCaption(const QString &edgeCode, const QString &bevelDetail)
{
    // The words of the codes 1 to 5: a packet sends the bevel of both plastic and metal.
    static const int positions[] = {FrameTypePlastic, FrameTypeMetal, FrameTypeRimless, FrameTypeGroove,
                                    FrameTypeCustom};
    // Only whole codes 1 to 5 map to a position. "3" picks positions[2], while "0", "2.5" or
    // unreadable text give -1 and so Unknown. Segments in the eye's bevel detail override the code
    // with Custom.
    const std::optional<double> code = numtext::parseNumber(edgeCode);
    const int position =
        code && *code >= 1 && *code <= 5 && *code == std::floor(*code) ? positions[int(*code) - 1] : -1;
    const QString word = mod_Quarn_DB::EyeHasSegments(bevelDetail) ? Translate(QStringLiteral("Custom"))
                                                                   : EdgeTypeWord(position);
    return Translate(QStringLiteral("Edge Type")) + QStringLiteral(": ") + word;
}

void DrawHoleBox(TracePicture &picture, double x1, double y1, double x2, double y2)
{
    mod_ConvertDrillPoints::DrawDrillBox(picture, x1, y1, x2, y2);
}

void DrawHoles(TracePicture &picture, const std::vector<VCADrillDataRow> &rows)
{
    mod_ConvertDrillPoints::DrawDrillFeatures(picture, rows, 0.8, mod_ConvertDrillPoints::DrillColour);
}

RecordPreview::RecordPreview(RecordModel &model, TracePicture &right, TracePicture &left)
    : m_model(model), m_pictures{&right, &left}
{
}

// The current eye reuses HoleRs, which RefreshGrid keeps on that eye; the other eye is queried
// afresh. Either way RowsAfterSave applies the rows handed over but not yet saved.
std::vector<VCADrillDataRow> RecordPreview::rowsOf(int eye)
{
    // As the next save leaves them: the rows the shape editor handed over count.
    const std::optional<DrillRowsChange> change = m_model.PendingDrillRows(sideOf(eye));
    if (eye == m_model.CurrentEye && m_model.HoleRs.isOpen())
        return RowsAfterSave(readRows(m_model.HoleRs), change);
    db::Recordset rs;
    rs.open(DrillQuery, {frameKey(), sideOf(eye)});
    return RowsAfterSave(readRows(rs), change);
}

void RecordPreview::DrawShape(int eye)
{
    using namespace mod_Quarn_NewOMAcode;
    // Any eye other than 1 is drawn as the right eye.
    eye = eye == 1 ? 1 : 0;
    TracePicture &picture = *m_pictures[eye];
    picture.setDrawWidth(1);
    picture.clear();
    // Zeroing first keeps an eye from showing the last drawn eye's measures when this one measures
    // nothing.
    for (auto &values : PreviewMeasures)
        values[eye] = 0;
    const EyeLists &lists = Lists[eye];
    const QStringList radii = SplitList(m_model.FieldText(lists.radii));
    if (radii.size() < app::MinTracePoints) {
        // Too few points to draw, yet measured as the import measures them:
        // the measures stored and sent beside them are theirs.
        picture.setBackColor(Qt::white);
        picture.clear();
        MeasureTrace(eye, radii, SplitList(m_model.FieldText(lists.angles)), PreviewMeasures[0],
                     PreviewMeasures[1], PreviewMeasures[2], PreviewMeasures[3], PreviewMeasures[4]);
    } else {
        // With PrintOnWhite the configured trace background is ignored.
        const long back = PrintOnWhite ? White : mod_Quarn_Config::GetTraceBackColor();
        picture.setBackColor(mod_Quarn_Config::colorFromNumber(back));
        DrawTraceAndMeasure(picture, false, eye, radii, SplitList(m_model.FieldText(lists.angles)),
                            PreviewMeasures[0], PreviewMeasures[1], PreviewMeasures[2], PreviewMeasures[3],
                            PreviewMeasures[4], mod_Quarn_Config::GetTraceColor(), back, Blue,
                            SplitList(m_model.FieldText(lists.shelfRadii)),
                            SplitList(m_model.FieldText(lists.shelfAngles)), mod_Quarn_Config::GetShelfColor());
    }
    const std::vector<VCADrillDataRow> own = rowsOf(eye);
    // The right eye, and a left eye with rows of its own, draw just their own rows.
    if (eye == 0 || !own.empty()) {
        DrawHoles(picture, own);
    } else {
        // A packet sends the right eye's features for a left eye without its
        // own: they show where they are drilled on it, in a colour of their own.
        bool fromRight = false;
        mod_ConvertDrillPoints::DrawDrillFeatures(
            picture,
            mod_Quarn_NewOMAcode::LeftEyeDrilledRows(own, rowsOf(0), radii,
                                                     SplitList(m_model.FieldText(lists.angles)), fromRight),
            0.8, mod_ConvertDrillPoints::MirroredDrillColour);
    }
    picture.refresh();
    // Each measure is written in its box's pattern, so a redraw replaces the measure texts for
    // this eye.
    for (int m = 0; m < MeasureCount; ++m) {
        const Measure measure = static_cast<Measure>(m);
        m_model.SetMeasureText(
            measure, eye,
            numtext::format(PreviewMeasures[m][eye], QString::fromLatin1(MeasurePattern(measure))));
    }
}

void RecordPreview::RefreshGrid()
{
    const int eye = m_model.CurrentEye == 1 ? 1 : 0;
    db::Recordset &rs = m_model.HoleRs;
    rs.close();
    rs.open(DrillQuery, {frameKey(), sideOf(eye)});
    // A negative leading number marks an ID not stored yet. Each row is deleted in its own
    // transaction, then the query runs again so HoleRs no longer holds the deleted rows.
    if (numtext::leadingNumber(app::CurrentRecordId) < 0) {
        // Rows stored under an unsaved frame's ID never show.
        for (bool on = rs.recordCount() > 0 && rs.moveFirst(); on; on = rs.moveNext()) {
            db::Transaction transaction;
            if (rs.deleteRow())
                transaction.commit();
        }
        rs.open(DrillQuery, {frameKey(), sideOf(eye)});
    }
    DrawShape(eye);
}

void RecordPreview::RefreshBoth()
{
    const int current = m_model.CurrentEye == 1 ? 1 : 0;
    // CurrentEye is switched so RefreshGrid queries the other eye, then put back. Refreshing the
    // current eye last leaves HoleRs on it.
    m_model.CurrentEye = 1 - current;
    RefreshGrid();
    m_model.CurrentEye = current;
    RefreshGrid();
}

void RecordPreview::Create50mmCircle()
{
    const QString circle = CircleText();
    // Set through the model like typed text, so a later save writes the circle; the angle texts
    // are emptied for both eyes.
    m_model.SetFieldText(Lists[0].radii, circle);
    m_model.SetFieldText(Lists[1].radii, circle);
    m_model.SetFieldText(Lists[0].angles, QString());
    m_model.SetFieldText(Lists[1].angles, QString());
    // Both eyes are redrawn so their pictures and measures follow the new texts.
    DrawShape(0);
    DrawShape(1);
}

std::array<QString, 2> RecordPreview::DisplayEdgeType()
{
    const QString right = m_model.FieldText(Lists[0].bevelDetail);
    const QString left = m_model.FieldText(Lists[1].bevelDetail);
    // The list is locked only when both eyes have segments; one eye alone leaves it free.
    const bool locked = mod_Quarn_DB::EyeHasSegments(right) && mod_Quarn_DB::EyeHasSegments(left);
    m_model.jobs.SetListEnabled(jobs::FrameTypeList, !locked);
    // Segments on both eyes show the type Custom; once they are gone the type
    // chosen before shows again.
    m_model.jobs.ApplyRowRule(jobs::RowRule::FrameTypeLock, locked,
                              [this] { m_model.jobs.SetListIndex(jobs::FrameTypeList, FrameTypeCustom); });
    // Each eye names what a packet sends for it.
    return {EdgeTypeCaption(m_model.EdgeCode(0), right), EdgeTypeCaption(m_model.EdgeCode(1), left)};
}

} // namespace records
