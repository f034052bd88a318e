/*
 * Compares the right and left eye of the open record, returning false at the first mismatch.
 * AreEyesTheSame checks the four measures by number, then the trace and shelf outlines with the
 * left lists mirrored, then the count of bevel detail pieces. Only when all of these match does it
 * call the loader and compare the drill rows pair by pair with DrillRowsDiffer.
 * LoadDrillRowsOfCurrentRecord is the usual loader: it reads both sides' rows of the current
 * record's frame from the database.
 */
#include "records/eye_choice.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "db/recordset.h"
#include "records/record_preview.h"
#include "trace/value_lists.h"

#include <optional>

namespace records
{

namespace
{
// Texts are compared through their leading numbers, not as strings.
double number(const QString &text) { return numtext::leadingNumber(text); }

// Lists match only at equal length with the same leading number at every position, in order.
bool sameNumbers(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (number(a[i]) != number(b[i]))
            return false;
    }
    return true;
}

// Right lists against the left ones mirrored to the right eye.
bool sameOutline(const RecordEditorLink &record, int rightRadii, int rightAngles, int leftRadii, int leftAngles)
{
    // The left texts are copied into locals, so mirroring them for the comparison leaves the
    // record's fields as they are.
    QString radii = record.FieldText(leftRadii);
    QString angles = record.FieldText(leftAngles);
    mod_Quarn_NewOMAcode::MirrorTraceText(radii, angles);
    const QStringList r = SplitList(record.FieldText(rightRadii));
    const QStringList ra = SplitList(record.FieldText(rightAngles));
    const QStringList l = SplitList(radii);
    const QStringList la = SplitList(angles);
    return r.size() == l.size() && ra.size() == la.size() && sameNumbers(r, l) && sameNumbers(ra, la);
}

// A value missing on either side counts as no difference; with negate the left value is compared
// negated, so a right X of 10 matches a left X of -10.
template <typename T> bool differ(const std::optional<T> &a, const std::optional<T> &b, bool negate = false)
{
    if (!a || !b)
        return false;
    return negate ? *a != -*b : *a != *b;
}

// As with a missing value, an empty text on either side is no difference.
bool differ(const QString &a, const QString &b) { return !a.isEmpty() && !b.isEmpty() && a != b; }

// An open failure or an empty result gives an empty vector; the loop moves to the first row only
// when the count is positive and ends when moveNext fails.
std::vector<VCADrillDataRow> rowsOfSide(const QVariant &frame, const QString &side)
{
    std::vector<VCADrillDataRow> rows;
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ? order by [ID] ASC"),
                 {frame, side}))
        return rows;
    for (bool on = rs.recordCount() > 0 && rs.moveFirst(); on; on = rs.moveNext())
        rows.push_back(mod_ConvertDrillPoints::ReadDrillRow(rs));
    return rows;
}
} // namespace

EyeDrillRows LoadDrillRowsOfCurrentRecord()
{
    // Where the record maps to a frame, the frame ID is used; otherwise the record ID itself is
    // looked up as the frame.
    const std::optional<qint32> id = mod_ConvertDrillPoints::FrameIdOf(app::CurrentRecordId);
    const QVariant frame = id ? QVariant(*id) : QVariant(app::CurrentRecordId);
    return {rowsOfSide(frame, QStringLiteral("R")), rowsOfSide(frame, QStringLiteral("L"))};
}

bool DrillRowsDiffer(const VCADrillDataRow &right, const VCADrillDataRow &left)
{
    if (differ(right.PreferredReferenceMethod, left.PreferredReferenceMethod) || right.Rectangle != left.Rectangle)
        return true;
    // Only the first coordinate set is compared; X and EndX flip sign between the eyes, Y and EndY
    // do not.
    const DrillCoordinates &r = right.Sets[0];
    const DrillCoordinates &l = left.Sets[0];
    if (differ(r.X, l.X, true) || differ(r.EndX, l.EndX, true) || differ(r.Y, l.Y) || differ(r.EndY, l.EndY))
        return true;
    return differ(right.HoleDiam, left.HoleDiam) || differ(right.HoleDepth, left.HoleDepth) ||
           differ(right.HoleLatAngle, left.HoleLatAngle) || differ(right.HoleVertAngle, left.HoleVertAngle) ||
           differ(right.NorT, left.NorT) || differ(right.AngleMode, left.AngleMode);
}

bool AreEyesTheSame(const RecordEditorLink &record, const DrillRowsLoader &loadRows)
{
    for (const Measure m : {Measure::A, Measure::B, Measure::C, Measure::ED}) {
        if (number(record.MeasureText(m, 0)) != number(record.MeasureText(m, 1)))
            return false;
    }
    if (!sameOutline(record, exchange::RTraceData, exchange::RTraceAngles, exchange::LTraceData,
                     exchange::LTraceAngles))
        return false;
    if (!sameOutline(record, exchange::RShelfData, exchange::RShelfAngles, exchange::LShelfData,
                     exchange::LShelfAngles))
        return false;
    // Bevel detail is compared only by its number of pieces, not by their values.
    if (SplitList(record.FieldText(exchange::RBevelDetail)).size() !=
        SplitList(record.FieldText(exchange::LBevelDetail)).size())
        return false;
    // With no loader, matching fields alone make the eyes the same.
    if (!loadRows)
        return true;
    const EyeDrillRows rows = loadRows();
    // Rows are paired by position in ID order, so a different count is a difference.
    if (rows[0].size() != rows[1].size())
        return false;
    for (std::size_t i = 0; i < rows[0].size(); ++i) {
        if (DrillRowsDiffer(rows[0][i], rows[1][i]))
            return false;
    }
    return true;
}

} // namespace records
