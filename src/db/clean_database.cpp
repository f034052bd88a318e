#include "db/clean_database.h"

#include "base/number_text.h"
#include "db/recordset.h"

#include <QStringList>

#include <sqlite3.h>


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
    if (!rs.open(QStringLiteral("select count(*) from [VCADrillData] where [FrameID] < 0")))
        return false;
    // A single such row is left in place.
    if (rs.value(0).toLongLong() < 2)
        return true;
    return db::Execute(QStringLiteral("delete from [VCADrillData] where [FrameID] < 0")) >= 0;
}

enum class RowResult { Stored, Refused, Failed };

RowResult convertRow(db::Recordset &rs, TraceTextMirror mirror, int &engineCode)
{
    db::Transaction row;
    if (!row.isActive()) {
        engineCode = row.lastErrorCode();
        return RowResult::Failed;
    }
    for (const auto &m : Measures)
        rs.setValue(name(m[1]), rs.value(name(m[0])));
    for (const auto &l : Lists) {
        QString radii = rs.text(name(l[0]));
        QString angles = rs.text(name(l[1]));
        mirror(radii, angles);
        rs.setValue(name(l[2]), radii);
        rs.setValue(name(l[3]), angles);
    }
    if (rs.update()) {
        if (row.commit())
            return RowResult::Stored;
        engineCode = row.lastErrorCode();
        return RowResult::Failed;
    }
    // A row the engine refuses keeps its old values; any other failure (a full
    // disk, an I/O error) ends the whole conversion.
    engineCode = rs.lastErrorCode();
    return engineCode == SQLITE_CONSTRAINT ? RowResult::Refused : RowResult::Failed;
}

enum class Conversion { Done, SomeRowsRefused, Failed };

Conversion convertFrameRecords(TraceTextMirror mirror, const ConversionProgress &progress, int &engineCode)
{
    // Only the columns of the conversion that the file has.
    db::Recordset probe;
    if (!probe.open(QStringLiteral("select * from FrameInventory where 0")) || !probe.hasField(QStringLiteral("ID")))
        return Conversion::Failed;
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

    qint64 total = 0;
    qint64 rows = 0;
    if (progress) {
        db::Recordset count;
        if (count.open(QStringLiteral("select count(*) from FrameInventory")))
            total = count.value(0).toLongLong();
        progress(0, total);
    }
    Conversion done = Conversion::Done;
    const bool read = db::ForEachSlice(QStringLiteral("FrameInventory"), columns.join(QLatin1Char(',')), QString(), {},
                                       QStringLiteral("ID"), SliceRows, [&](db::Recordset &rs) {
                                           for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
                                               const RowResult result = convertRow(rs, mirror, engineCode);
                                               if (result == RowResult::Failed) {
                                                   done = Conversion::Failed;
                                                   return false;
                                               }
                                               if (result == RowResult::Refused)
                                                   done = Conversion::SomeRowsRefused; // keeps its old values
                                               ++rows;
                                           }
                                           if (progress)
                                               progress(rows, total);
                                           return true;
                                       });
    if (!read && done != Conversion::Failed)
        engineCode = 0; // the rows could not be read: the engine's code is not at hand
    return read ? done : Conversion::Failed;
}

// UpgradeFlag of the CompanyInfo row read rounds to 1 or more.
bool flagSet(const db::Recordset &info)
{
    const std::optional<double> flag = numtext::parseNumber(info.text(QStringLiteral("UpgradeFlag")));
    return (flag ? numtext::roundToInteger(*flag) : 0) >= 1;
}

// The one-time conversion is still to run: UpgradeFlag below 1, or no flag
// can be read.
bool conversionPending()
{
    db::Recordset info;
    if (!info.open(QStringLiteral("select * from CompanyInfo")) || !info.lastError().isEmpty() ||
        !info.moveFirst())
        return true;
    return !flagSet(info);
}

bool cleanDatabase(TraceTextMirror mirror, const ConversionProgress &progress, int &engineCode)
{
    // One transaction: a failure leaves the file as it was, to be cleaned at
    // the next start.
    db::Transaction transaction;
    if (!transaction.isActive()) {
        engineCode = transaction.lastErrorCode();
        return false;
    }
    if (!removeOrphanDrillRows())
        return false;

    db::Recordset info;
    if (!info.open(QStringLiteral("select * from CompanyInfo")))
        return false;
    if (info.isEmpty()) {
        info.addNew();
        if (!info.update()) {
            engineCode = info.lastErrorCode();
            return false;
        }
    }
    if (!info.moveFirst())
        return false;

    if (flagSet(info)) {
        const bool committed = transaction.commit();
        engineCode = transaction.lastErrorCode();
        return committed;
    }

    // The flag is stored with the conversion or neither is: a flag that cannot
    // be stored must not let the conversion rewrite every left eye on each start.
    bool ok = true;
    switch (convertFrameRecords(mirror, progress, engineCode)) {
    case Conversion::Failed:
        return false;
    case Conversion::SomeRowsRefused:
        ok = false;
        break;
    case Conversion::Done:
        break;
    }
    if (!info.setValue(QStringLiteral("UpgradeFlag"), 1) || !info.update()) {
        engineCode = info.lastErrorCode();
        return false;
    }
    if (!transaction.commit()) {
        engineCode = transaction.lastErrorCode();
        return false;
    }
    return ok;
}

} // namespace

bool ConvertFrameRecords(TraceTextMirror mirror, const ConversionProgress &progress)
{
    int engineCode = 0;
    return convertFrameRecords(mirror, progress, engineCode) == Conversion::Done;
}

bool CleanDatabase(TraceTextMirror mirror, const ConversionProgress &progress, ConversionFailure *failure)
{
    int engineCode = 0;
    const bool done = cleanDatabase(mirror, progress, engineCode);
    // Read again after the failed transaction has ended: the file as it is.
    if (!done && failure && conversionPending())
        *failure = {true, engineCode};
    return done;
}

} // namespace mod_Quarn_DB
