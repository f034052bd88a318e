/*
 * Maps VCADrillDataRow to and from the VCADrillData columns through db::Recordset. The three
 * coordinate sets each use four columns named by DrillCoordinateColumns, so ReadDrillRow and
 * WriteDrillRow walk them in the same order. Numeric columns go through std::optional, so a column
 * without a value stays absent on the way in and is written as null on the way out. FrameIdOf
 * parses a frame ID text, and AsLeftEyeRow mirrors a right-eye row's centre X for the left eye.
 */
#include "drill/drill_row.h"

#include "base/number_text.h"
#include "db/recordset.h"

#include <QVariant>

#include <cmath>
#include <limits>

namespace mod_ConvertDrillPoints
{

namespace
{

std::optional<double> readNumber(const db::Recordset &rs, const QString &column)
{
    const QVariant v = rs.value(column);
    // An invalid value means the column has none, so the row keeps it absent rather than 0.
    if (!v.isValid())
        return std::nullopt;
    // A present value that QVariant cannot convert becomes 0.
    return v.toDouble();
}

QVariant numberValue(const std::optional<double> &value)
{
    // An absent value is written as a null QVariant.
    return value ? QVariant(*value) : QVariant();
}

} // namespace

const std::array<QString, 4> &DrillCoordinateColumns(int reference)
{
    static const std::array<std::array<QString, 4>, 3> columns{{
        {QStringLiteral("Hole X"), QStringLiteral("Hole Y"), QStringLiteral("Hole End X"),
         QStringLiteral("Hole End Y")},
        {QStringLiteral("Edge X"), QStringLiteral("Edge Y"), QStringLiteral("Edge End X"),
         QStringLiteral("Edge End Y")},
        {QStringLiteral("Box Edge X"), QStringLiteral("Box Edge Y"), QStringLiteral("Box End X"),
         QStringLiteral("Box End Y")},
    }};
    // std::array::at throws std::out_of_range for a reference outside 0 to 2.
    return columns.at(static_cast<std::size_t>(reference));
}

VCADrillDataRow ReadDrillRow(const db::Recordset &rs)
{
    VCADrillDataRow row;
    // An ID without a value reads as 0.
    row.ID = static_cast<qint32>(rs.value(QStringLiteral("ID")).toLongLong());
    row.FrameID = static_cast<qint32>(rs.value(QStringLiteral("FrameID")).toLongLong());
    row.Side = rs.text(QStringLiteral("Side"));
    row.NorT = rs.text(QStringLiteral("N or T"));
    row.Notes = rs.text(QStringLiteral("Notes"));
    for (int reference = ReferenceCenter; reference <= ReferenceBoxEdge; ++reference) {
        const auto &columns = DrillCoordinateColumns(reference);
        DrillCoordinates &set = row.Sets[static_cast<std::size_t>(reference)];
        set.X = readNumber(rs, columns[0]);
        set.Y = readNumber(rs, columns[1]);
        set.EndX = readNumber(rs, columns[2]);
        set.EndY = readNumber(rs, columns[3]);
    }
    row.HoleDiam = readNumber(rs, QStringLiteral("Hole Diam"));
    row.HoleDepth = readNumber(rs, QStringLiteral("Hole Depth"));
    row.Rectangle = rs.value(QStringLiteral("Rectangle")).toBool();
    row.HoleLatAngle = readNumber(rs, QStringLiteral("Hole Lat Angle"));
    row.HoleVertAngle = readNumber(rs, QStringLiteral("Hole Vert Angle"));
    row.AngleMode = rs.text(QStringLiteral("AngleMode"));
    const QVariant preferred = rs.value(QStringLiteral("PreferredReferenceMethod"));
    // Left unset when the column has no valid value; SentReference then uses the centre.
    if (preferred.isValid())
        row.PreferredReferenceMethod = static_cast<int>(preferred.toLongLong());
    row.ExtraHoleData = rs.text(QStringLiteral("Extra Hole Data"));
    return row;
}

bool SetDrillColumn(db::Recordset &rs, const QString &column, const QVariant &value)
{
    // A column the recordset lacks is skipped and counts as written. Otherwise the result is that
    // of setValue.
    return !rs.hasField(column) || rs.setValue(column, value);
}

bool WriteDrillRow(db::Recordset &rs, const VCADrillDataRow &row)
{
    // `&=` goes on writing every column after a failure and returns false if any one failed.
    bool ok = SetDrillColumn(rs, QStringLiteral("FrameID"), row.FrameID);
    ok &= SetDrillColumn(rs, QStringLiteral("Side"), row.Side);
    ok &= SetDrillColumn(rs, QStringLiteral("N or T"), row.NorT);
    ok &= SetDrillColumn(rs, QStringLiteral("Notes"), row.Notes);
    for (int reference = ReferenceCenter; reference <= ReferenceBoxEdge; ++reference) {
        const auto &columns = DrillCoordinateColumns(reference);
        const DrillCoordinates &set = row.Sets[static_cast<std::size_t>(reference)];
        ok &= SetDrillColumn(rs, columns[0], numberValue(set.X));
        ok &= SetDrillColumn(rs, columns[1], numberValue(set.Y));
        ok &= SetDrillColumn(rs, columns[2], numberValue(set.EndX));
        ok &= SetDrillColumn(rs, columns[3], numberValue(set.EndY));
    }
    ok &= SetDrillColumn(rs, QStringLiteral("Hole Diam"), numberValue(row.HoleDiam));
    ok &= SetDrillColumn(rs, QStringLiteral("Hole Depth"), numberValue(row.HoleDepth));
    ok &= SetDrillColumn(rs, QStringLiteral("Rectangle"), row.Rectangle);
    ok &= SetDrillColumn(rs, QStringLiteral("Hole Lat Angle"), numberValue(row.HoleLatAngle));
    ok &= SetDrillColumn(rs, QStringLiteral("Hole Vert Angle"), numberValue(row.HoleVertAngle));
    ok &= SetDrillColumn(rs, QStringLiteral("AngleMode"), row.AngleMode);
    ok &= SetDrillColumn(rs, QStringLiteral("PreferredReferenceMethod"),
                         row.PreferredReferenceMethod ? QVariant(*row.PreferredReferenceMethod) : QVariant());
    ok &= SetDrillColumn(rs, QStringLiteral("Extra Hole Data"), row.ExtraHoleData);
    return ok;
}

std::optional<qint32> FrameIdOf(const QString &text)
{
    const std::optional<double> id = numtext::parseNumber(text);
    // Rejects text that is not a number, a fraction such as 12.5, and a value outside the qint32
    // range, so the cast below cannot overflow.
    if (!id || *id != std::floor(*id) || *id < std::numeric_limits<qint32>::min() ||
        *id > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(*id);
}

// Works on a copy. Only the centre X and end X change sign; Y and the edge and box distances keep
// theirs, since they are measured from the point's own side.
VCADrillDataRow AsLeftEyeRow(VCADrillDataRow row)
{
    row.Side = QStringLiteral("L");
    DrillCoordinates &center = row.Sets[ReferenceCenter];
    for (std::optional<double> *x : {&center.X, &center.EndX})
        if (*x)
            **x = -**x;
    return row;
}

} // namespace mod_ConvertDrillPoints
