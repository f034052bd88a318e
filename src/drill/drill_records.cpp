#include "drill/drill_records.h"

#include "base/app_globals.h"
#include "db/recordset.h"
#include "drill/drill_record.h"
#include "drill/drill_row.h"

#include <QStringList>

#include <cmath>
#include <optional>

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
    if (!right.isValid() || !left.isValid())
        return true;
    if (column == 0)
        return right.toString() == left.toString();
    if (column == 1)
        return right.toBool() == left.toBool();
    return std::fabs(right.toDouble()) == std::fabs(left.toDouble());
}

// Stores a rectangle's coordinates after BuildDrillRecord put its corners in order.
void storeCorners(db::Recordset &rs, const VCADrillDataRow &row)
{
    for (int reference = ReferenceCenter; reference <= ReferenceBoxEdge; ++reference) {
        const auto &columns = mod_ConvertDrillPoints::DrillCoordinateColumns(reference);
        const DrillCoordinates &set = row.Sets[static_cast<std::size_t>(reference)];
        const std::optional<double> values[] = {set.X, set.Y, set.EndX, set.EndY};
        for (int k = 0; k < 4; ++k)
            rs.setValue(columns[static_cast<std::size_t>(k)], values[k] ? QVariant(*values[k]) : QVariant());
    }
    rs.update();
}

} // namespace

bool DrillSidesMatch(const QString &frameId)
{
    const std::optional<qint32> id = mod_ConvertDrillPoints::FrameIdOf(frameId);
    if (!id)
        return false;
    const QString sql = QStringLiteral("select ") + MatchColumns +
                        QStringLiteral(" from [VCADrillData] where [FrameID] = ? and [Side] = ? order by ") +
                        MatchColumns + QStringLiteral(" ASC");
    db::Recordset right, left;
    if (!left.open(sql, {*id, Left}))
        return false;
    if (left.isEmpty())
        return true;
    if (!right.open(sql, {*id, Right}))
        return false;
    if (right.recordCount() != left.recordCount())
        return false;
    for (; !right.eof() && !left.eof(); right.moveNext(), left.moveNext())
        for (int column = 0; column < 6; ++column)
            if (!sameValue(column, right.value(column), left.value(column)))
                return false;
    return true;
}

QString BuildDrillRecords(QString &label, short side, qint32 frameId, short reference, bool &usePreferred)
{
    Q_UNUSED(reference)
    const bool bothEyes = side == 3;
    const bool rightEye = side == 0 || bothEyes;
    label = label.toUpper();
    const QString eyeLetter = bothEyes ? QStringLiteral("B") : rightEye ? Right : Left;

    const QString sql = QStringLiteral("select * from [VCADrillData] where [FrameID] = ? and [Side] = ? "
                                       "order by [N or T], [ID] ASC");
    QString rowsSide = rightEye ? Right : Left;
    db::Recordset rs;
    if (!rs.open(sql, {frameId, rowsSide}))
        return {};
    // A left eye without rows of its own takes the right eye's, mirrored.
    if (!rightEye && rs.isEmpty()) {
        rowsSide = Right;
        if (!rs.open(sql, {frameId, rowsSide}))
            return {};
    }

    QStringList records;
    for (; !rs.eof(); rs.moveNext()) {
        VCADrillDataRow row = mod_ConvertDrillPoints::ReadDrillRow(rs);
        int rowReference = ReferenceCenter;
        if (usePreferred && row.PreferredReferenceMethod)
            rowReference = *row.PreferredReferenceMethod;
        if (app::InstalledEdgerSoftware == 1)
            rowReference = ReferenceCenter;
        const auto storedSets = row.Sets;
        records.append(BuildDrillRecord(label, rowsSide, eyeLetter, row, rowReference));
        if (row.Sets != storedSets)
            storeCorners(rs, row);
    }
    return records.join(QStringLiteral("\r\n"));
}

} // namespace mod_Quarn_NewOMAcode
