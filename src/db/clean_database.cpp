#include "db/clean_database.h"

#include "base/number_text.h"
#include "db/recordset.h"
#include "trace/value_lists.h"

#include <QStringList>

#include <limits>

namespace mod_Quarn_DB
{

namespace
{

// Right-eye measurements copied to the left.
const char *const Measures[][2] = {
    {"R-A", "L-A"}, {"R-B", "L-B"}, {"R-ED", "L-ED"}, {"R-EDA", "L-EDA"}, {"R-Circum", "L-Circum"},
};
// Right-eye radius and angle lists mirrored into the left ones.
const char *const Lists[][4] = {
    {"R-TraceData", "R-TraceUnevenAngles", "L-TraceData", "L-TraceUnevenAngles"},
    {"R-ShelfData", "R-ShelfUnevenAngles", "L-ShelfData", "L-ShelfUnevenAngles"},
    {"R-ZData", "R-ZUnevenAngles", "L-ZData", "L-ZUnevenAngles"},
};
// Frame rows are read in slices of this many, so pictures and long lists of
// a large table never sit in memory at once.
constexpr int SliceRows = 200;

QString name(const char *column)
{
    return QString::fromLatin1(column);
}

bool removeOrphanDrillRows()
{
    db::Recordset rs;
    if (!rs.open(QStringLiteral("select * from [VCADrillData] where [FrameID] < 0")))
        return false;
    // A single such row is left in place.
    if (rs.recordCount() < 2)
        return true;
    bool ok = true;
    rs.moveFirst();
    while (!rs.eof()) {
        db::Transaction transaction;
        if (!rs.deleteRow() || !transaction.commit())
            ok = false;
        rs.moveNext();
    }
    return ok;
}

bool convertRow(db::Recordset &rs)
{
    db::Transaction row;
    for (const auto &m : Measures)
        rs.setValue(name(m[1]), rs.value(name(m[0])));
    for (const auto &l : Lists) {
        QString radii = rs.text(name(l[0]));
        QString angles = rs.text(name(l[1]));
        mod_Quarn_NewOMAcode::MirrorTraceText(radii, angles);
        rs.setValue(name(l[2]), radii);
        rs.setValue(name(l[3]), angles);
    }
    return rs.update() && row.commit();
}

} // namespace

bool ConvertFrameRecords()
{
    // Only the columns of the conversion that the file has.
    db::Recordset probe;
    if (!probe.open(QStringLiteral("select * from FrameInventory where 0")) || !probe.hasField(QStringLiteral("ID")))
        return false;
    QStringList columns{QStringLiteral("[ID]")};
    for (const auto &m : Measures)
        for (const char *c : m)
            if (probe.hasField(name(c)))
                columns.append(QLatin1Char('[') + name(c) + QLatin1Char(']'));
    for (const auto &l : Lists)
        for (const char *c : l)
            if (probe.hasField(name(c)))
                columns.append(QLatin1Char('[') + name(c) + QLatin1Char(']'));
    probe.close();

    const QString sql = QStringLiteral("select %1 from [FrameInventory] where [ID] > ? order by [ID] limit %2")
                            .arg(columns.join(QLatin1Char(',')))
                            .arg(SliceRows);
    bool ok = true;
    qlonglong last = std::numeric_limits<qlonglong>::min();
    for (;;) {
        db::Recordset rs;
        if (!rs.open(sql, {last}))
            return false;
        if (rs.isEmpty())
            return ok;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            last = rs.value(QStringLiteral("ID")).toLongLong();
            if (!convertRow(rs))
                ok = false; // the row keeps its old values
        }
    }
}

bool CleanDatabase()
{
    bool ok = removeOrphanDrillRows();

    db::Recordset info;
    if (!info.open(QStringLiteral("select * from CompanyInfo")))
        return false;
    if (info.isEmpty())
        info.addNew();
    // Moving off the new row stores it.
    if (!info.moveFirst())
        return false;

    const std::optional<double> flag = numtext::parseNumber(info.text(QStringLiteral("UpgradeFlag")));
    if ((flag ? numtext::roundToInteger(*flag) : 0) >= 1)
        return ok;

    // The flag is stored with the conversion or neither is: a flag that cannot
    // be stored must not let the conversion rewrite every left eye on each start.
    db::Transaction transaction;
    if (!ConvertFrameRecords())
        ok = false;
    if (!info.setValue(QStringLiteral("UpgradeFlag"), 1) || !info.update() || !transaction.commit())
        return false;
    return ok;
}

} // namespace mod_Quarn_DB
