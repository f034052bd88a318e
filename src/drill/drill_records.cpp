/*
 * Reads a frame's VCADrillData rows by side and writes them as one eye's drill records. It also
 * checks whether both sides' rows agree and decides which rows a left eye without its own takes
 * from the right. SentReference picks each row's reference for both the record order
 * (putInRecordOrder) and the record itself (BuildDrillRecord), so the two stay in step.
 * LeftEyeDrilledRows places the right's holes on the left outline. LeftRowsKeptFromRight uses it
 * to see whether an edit of the right would move any hole the left already had.
 */
#include "drill/drill_records.h"

#include "base/app_globals.h"
#include "db/recordset.h"
#include "drill/drill_record.h"
#include "drill/drill_row.h"
#include "drill/drill_store.h"
#include "trace/trace_measure.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

namespace mod_Quarn_NewOMAcode
{

namespace
{

const QString Right = QStringLiteral("R");
const QString Left = QStringLiteral("L");

// The columns DrillSidesMatch compares, in its sort order (ID last, not compared).
const QString MatchColumns =
    QStringLiteral("[N or T], [Rectangle], [Hole Y], [Hole End Y], [Edge End Y], [Box Edge Y], [ID]");

bool sameValue(int column, const QVariant &right, const QVariant &left)
{
    // A column without a value on either side agrees with anything.
    if (!right.isValid() || !left.isValid())
        return true;
    if (column == 0)
        return right.toString() == left.toString();
    if (column == 1)
        return right.toBool() == left.toBool();
    // The four Y columns agree by magnitude, so -3.00 on one side matches 3.00 on the other.
    return std::fabs(right.toDouble()) == std::fabs(left.toDouble());
}

// The rows of one side of a frame by N or T, then ID.
bool readRecordRows(qint32 frameId, const QString &side, std::vector<VCADrillDataRow> &rows)
{
    // Cleared first, so a failed read leaves no rows from an earlier call.
    rows.clear();
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ? "
                                "order by [N or T], [ID] ASC"),
                 {frameId, side}))
        return false;
    for (; !rs.eof(); rs.moveNext())
        rows.push_back(mod_ConvertDrillPoints::ReadDrillRow(rs));
    return true;
}

// The rows of an eye in the order their "DRILLE=" records read back in: by
// the letter of each record for the eye it is read for (a centre record's
// from the values it writes: a slot across the centre line sent for the
// other eye starts on the other side), then the reference it is sent in (a
// packet's centre records are read first, then edge, then box), then ID.
// `mirrored` for the right's rows sent for the left eye.
void putInRecordOrder(std::vector<VCADrillDataRow> &rows, int eye, bool mirrored, bool usePreferred)
{
    // Mirrored rows are judged on the centre X their records write for the left eye, that is,
    // negated.
    const double sign = mirrored ? -1.0 : 1.0;
    using Key = std::tuple<QString, int, qint32>;
    std::vector<std::pair<Key, std::size_t>> keyed;
    keyed.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const VCADrillDataRow &row = rows[i];
        const int reference = SentReference(row, usePreferred);
        QString letter = row.NorT;
        // Only a centre record's letter comes from its written values. Edge and box records keep
        // the row's N or T.
        if (reference == ReferenceCenter) {
            const DrillCoordinates &c = row.Sets[ReferenceCenter];
            letter = mod_ConvertDrillPoints::CentreRecordLetter(eye, sign * c.X.value_or(0), sign * c.EndX.value_or(0),
                                                                c.EndY.value_or(0), row.Rectangle);
        }
        // The row's index goes with the key, so equal keys keep the read order, which is N or T,
        // then ID.
        keyed.emplace_back(Key(std::move(letter), reference, row.ID), i);
    }
    // The index breaks ties, so the order is stable.
    std::sort(keyed.begin(), keyed.end());
    std::vector<VCADrillDataRow> ordered;
    ordered.reserve(rows.size());
    for (const auto &entry : keyed)
        ordered.push_back(std::move(rows[entry.second]));
    rows = std::move(ordered);
}

} // namespace

bool DrillSidesMatch(const QString &frameId)
{
    const std::optional<qint32> id = mod_ConvertDrillPoints::FrameIdOf(frameId);
    // An ID that is not a whole number in qint32 range gives false before any query.
    if (!id)
        return false;
    const QString sql = QStringLiteral("select ") + MatchColumns +
                        QStringLiteral(" from [VCADrillData] where [FrameID] = ? and [Side] = ? order by ") +
                        MatchColumns + QStringLiteral(" ASC");
    db::Recordset right, left;
    if (!left.open(sql, {*id, Left}))
        return false;
    // No left rows means the left takes the right's, so the right is not read at all.
    if (left.isEmpty())
        return true;
    if (!right.open(sql, {*id, Right}))
        return false;
    if (right.recordCount() != left.recordCount())
        return false;
    // Compares only the first six columns. ID is in the select only to fix the order.
    for (; !right.eof() && !left.eof(); right.moveNext(), left.moveNext())
        for (int column = 0; column < 6; ++column)
            if (!sameValue(column, right.value(column), left.value(column)))
                return false;
    return true;
}

const std::vector<VCADrillDataRow> &LeftEyeRecordRows(const std::vector<VCADrillDataRow> &left,
                                                      const std::vector<VCADrillDataRow> &right,
                                                      bool &fromRight)
{
    // Set whenever the left has no rows, even when the right has none either.
    fromRight = left.empty();
    return fromRight ? right : left;
}

std::vector<VCADrillDataRow> LeftEyeDrilledRows(const std::vector<VCADrillDataRow> &left,
                                                const std::vector<VCADrillDataRow> &right,
                                                const QStringList &leftRadii, const QStringList &leftAngles,
                                                bool &fromRight)
{
    const std::vector<VCADrillDataRow> &rows = LeftEyeRecordRows(left, right, fromRight);
    if (!fromRight)
        return rows;
    EyeValues a{}, b{}, c{}, ed{}, eda{};
    // The left outline is measured once, and the value it gives in a[1] is passed on for every
    // row.
    MeasureTrace(1, leftRadii, leftAngles, a, b, c, ed, eda);
    std::vector<VCADrillDataRow> drilled;
    drilled.reserve(rows.size());
    for (const VCADrillDataRow &row : rows)
        drilled.push_back(
            mod_ConvertDrillPoints::AsDrilledOnTheLeft(row, SentReference(row), a[1], leftRadii, leftAngles));
    return drilled;
}

std::optional<std::vector<VCADrillDataRow>>
LeftRowsKeptFromRight(const std::vector<VCADrillDataRow> &before, const std::vector<VCADrillDataRow> &after,
                      const std::vector<std::optional<std::size_t>> &same, const QStringList &leftRadii,
                      const QStringList &leftAngles)
{
    // With no right rows before, the left had nothing to keep.
    if (before.empty())
        return std::nullopt;
    bool fromRight = false;
    const std::vector<VCADrillDataRow> drilled =
        LeftEyeDrilledRows({}, before, leftRadii, leftAngles, fromRight);
    const std::vector<VCADrillDataRow> then = LeftEyeDrilledRows({}, after, leftRadii, leftAngles, fromRight);
    const auto placeBefore = [&](std::size_t j) -> std::optional<std::size_t> {
        // A missing entry, an empty one or one past the end of `before` all count as an added
        // hole.
        if (j < same.size() && same[j] && *same[j] < drilled.size())
            return same[j];
        return std::nullopt;
    };
    // Where a row puts its hole: its centre start and end, an end 0, 0 the start.
    const auto at = [](const VCADrillDataRow &row) {
        const DrillCoordinates &c = row.Sets[ReferenceCenter];
        const double x = c.X.value_or(0), y = c.Y.value_or(0);
        const double endX = c.EndX.value_or(0), endY = c.EndY.value_or(0);
        const bool round = endX == 0 && endY == 0;
        return std::array<double, 4>{x, y, round ? x : endX, round ? y : endY};
    };
    const auto stays = [&](const VCADrillDataRow &was, const VCADrillDataRow &is) {
        const std::array<double, 4> a = at(was), b = at(is);
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!(std::fabs(a[i] - b[i]) < 0.005))
                return false;
        return true;
    };
    bool moved = false;
    // Stops at the first hole that moved. Holes that were added are not checked.
    for (std::size_t j = 0; j < then.size() && !moved; ++j)
        if (const std::optional<std::size_t> i = placeBefore(j))
            moved = !stays(drilled[*i], then[j]);
    if (!moved)
        return std::nullopt;
    std::vector<VCADrillDataRow> own;
    own.reserve(then.size());
    for (std::size_t j = 0; j < then.size(); ++j) {
        const std::optional<std::size_t> i = placeBefore(j);
        // A hole the left already had keeps where `before` drilled it. An added hole takes its
        // place from `after`.
        own.push_back(i ? drilled[*i] : then[j]);
    }
    return own;
}

int SentReference(const VCADrillDataRow &row, bool usePreferred)
{
    // Edger software 1 always takes the centre, whatever the row prefers.
    if (app::InstalledEdgerSoftware == 1 || !usePreferred || !row.PreferredReferenceMethod)
        return ReferenceCenter;
    const int reference = *row.PreferredReferenceMethod;
    // A stored preference outside 0 to 2 falls back to the centre.
    return reference >= ReferenceCenter && reference <= ReferenceBoxEdge ? reference : ReferenceCenter;
}

QString BuildDrillRecords(QString &label, short side, qint32 frameId, short reference, bool &usePreferred)
{
    Q_UNUSED(reference)
    const bool bothEyes = side == 3;
    // Side 3 is the right eye's rows under the letter "B", so those X are not negated.
    const bool rightEye = side == 0 || bothEyes;
    label = label.toUpper();
    const QString eyeLetter = bothEyes ? QStringLiteral("B") : rightEye ? Right : Left;

    std::vector<VCADrillDataRow> own, right;
    if (!readRecordRows(frameId, rightEye ? Right : Left, own))
        return {};
    bool fromRight = false;
    // Only a left eye with no rows of its own reads the right's; a failed read gives "".
    if (!rightEye && own.empty() && !readRecordRows(frameId, Right, right))
        return {};
    std::vector<VCADrillDataRow> rows = rightEye ? own : LeftEyeRecordRows(own, right, fromRight);
    // "R" here, together with the letter "L", makes BuildDrillRecord negate the centre X of the
    // right's rows.
    const QString rowsSide = rightEye || fromRight ? Right : Left;
    if (label != QLatin1String("DRILL="))
        putInRecordOrder(rows, rightEye ? 0 : 1, fromRight, usePreferred);

    QStringList records;
    // Taken by value, because BuildDrillRecord orders a rectangle's corners in the row it is
    // given.
    for (VCADrillDataRow row : rows)
        records.append(BuildDrillRecord(label, rowsSide, eyeLetter, row, SentReference(row, usePreferred)));
    // With no rows the list is empty and the join gives "".
    return records.join(QStringLiteral("\r\n"));
}

} // namespace mod_Quarn_NewOMAcode
