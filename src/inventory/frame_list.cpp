#include "inventory/frame_list.h"

#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "base/translate.h"

#include <QRegularExpression>

#include <array>

using modTranslate::Translate;

namespace inventory
{

namespace
{

bool isDescending(const QString &direction)
{
    return direction.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
}

// Frame-type names by code; the check writes them translated.
constexpr std::array<const char *, 5> FrameTypeNames = {"Plastic", "Metal", "Rimless", "Groove", "Custom"};
// The names the check reads back into codes (not "Custom": its code stays).
constexpr int ReadableTypeNames = 4;

} // namespace

const QStringList &SearchFields()
{
    static const QStringList fields = {
        QStringLiteral("ID"),         QStringLiteral("UPC"),     QStringLiteral("Manufacturer"),
        QStringLiteral("Style Name"), QStringLiteral("EyeSize"), QStringLiteral("DBL"),
        QStringLiteral("Type"),
    };
    return fields;
}

const QStringList &ColumnCaptionNames()
{
    // Joined by "|" to keep the list short.
    static const QStringList names =
        QStringLiteral(
            "ID|UPC|Manufacturer|Style Name|EyeSize|Bridge|Type|DBL|R-A|R-B|R-ED|R-EDA|R-Circum|L-A|"
            "L-B|L-ED|L-EDA|L-Circum|Notes|R-TraceData|R-ZData|L-TraceData|L-ZData|Data1|Data2|"
            "R-ShelfData|L-ShelfData|R-TraceUnevenAngles|L-TraceUnevenAngles|R-ShelfUnevenAngles|"
            "L-ShelfUnevenAngles|R-ZUnevenAngles|L-ZUnevenAngles|R-BEVC|L-BEVC|R-BEVM|L-BEVM|R-BEVP|"
            "L-BEVP|R-ETYPE|L-ETYPE|R-FCRV|L-FCRV|R-GDEPTH|L-GDEPTH|R-GWIDTH|L-GWIDTH|JOB|R-POLISH|"
            "L-POLISH|R-SHLFC|L-SHLFC|R-SHLFM|L-SHLFM|R-SHLFP|L-SHLFP|R-LensMaterial|L-LensMaterial|"
            "R-Bevel|L-Bevel|R-Cutter|L-Cutter|R-EdgeAngleMethod|L-EdgeAngleMethod|R-EdgeAngle|"
            "L-EdgeAngle|R-ShelfEdge|L-ShelfEdge|R-SafetyBevelFront|L-SafetyBevelFront|"
            "R-SafetyBevelBack|L-SafetyBevelBack|MakeDrillSame|ScannedImage|ScannedShapeCenterX|"
            "ScannedShapeCenterY|R-RoughTool|R-RoughToolID|L-RoughTool|L-RoughToolID|R-FinishTool|"
            "R-FinishToolID|L-FinishTool|L-FinishToolID|R-ShelfTool|R-ShelfToolID|L-ShelfTool|"
            "L-ShelfToolID|IncludeLensInfo|R-LMatType|L-LMatType")
            .split(QLatin1Char('|'));
    return names;
}

std::optional<ListQuery> BuildListQuery(const QString &field, const QString &searchText,
                                        const QString &direction)
{
    if (!SearchFields().contains(field))
        return std::nullopt;
    // Field and direction come from our own lists; the search text is bound.
    const QString order = QStringLiteral(" order by [") + field + QStringLiteral("] ") +
                          (isDescending(direction) ? QStringLiteral("DESC") : QStringLiteral("ASC")) +
                          QStringLiteral(" limit ") + QString::number(ListLimit);
    const QString select = QStringLiteral("select * from [FrameInventory] where ");
    ListQuery q;
    if (searchText.isEmpty()) {
        q.sql = select + QStringLiteral("[ID] <> 0") + order;
    } else if (field == QLatin1String("ID")) {
        q.sql = select + QStringLiteral("[ID] = ?") + order;
        // A text that is no whole number is bound as NULL, which equals no ID.
        const std::optional<qint64> id = numtext::parseWholeNumber(searchText);
        q.values = {id ? QVariant(static_cast<qlonglong>(*id)) : QVariant()};
    } else {
        q.sql = select + QLatin1Char('[') + field + QStringLiteral("] like ?");
        q.values = {searchText + QLatin1Char('%')};
        // On the numeric DBL the index gives only the order. A typed number is
        // a lower bound of every value whose text begins with it, so the walk
        // starts there instead of at the smallest value.
        static const QRegularExpression plainNumber(QStringLiteral("^(0|[1-9][0-9]*)(\\.[0-9]*)?$"));
        if (field == QLatin1String("DBL") && plainNumber.match(searchText).hasMatch()) {
            q.sql += QStringLiteral(" and [DBL] >= ?");
            q.values.append(searchText.toDouble());
        }
        q.sql += order;
    }
    return q;
}

bool FrameList::Refresh(const QString &field, const QString &searchText, const QString &direction)
{
    frrs.close();
    const std::optional<ListQuery> q = BuildListQuery(field, mod_Quarn_DB::TrimBlanks(searchText), direction);
    return q && frrs.open(q->sql, q->values);
}

bool FrameList::FindId(const QString &id)
{
    const std::optional<double> wanted = numtext::parseNumber(id);
    const int idField = frrs.fieldIndex(QStringLiteral("ID"));
    int row = frrs.eof() ? RowCount() : std::max(frrs.position(), 0);
    for (; wanted && idField >= 0 && row < RowCount(); ++row) {
        const QVariant v = frrs.valueAt(row, idField);
        if (v.isValid() && v.toDouble() == *wanted)
            return MoveTo(row);
    }
    MoveTo(RowCount()); // no current row
    return false;
}

bool FrameList::MoveTo(int row)
{
    if (!frrs.isOpen())
        return false;
    if (row >= RowCount()) {
        frrs.moveLast();
        frrs.moveNext();
        return false;
    }
    if (!frrs.moveFirst())
        return false;
    for (int i = 0; i < row; ++i)
        frrs.moveNext();
    return row >= 0;
}

bool FrameList::SortByColumn(int column, const QString &direction)
{
    if (column < 0 || column >= frrs.fieldCount())
        return false;
    return frrs.sort(frrs.fieldName(column), isDescending(direction));
}

int FrameList::RowCount() const
{
    return frrs.isOpen() ? frrs.recordCount() : 0;
}

QString FrameList::CountCaption() const
{
    return QString::number(RowCount()) + QLatin1Char(' ') + Translate(QStringLiteral("Items Listed"));
}

QString FrameList::CurrentId() const
{
    return frrs.text(QStringLiteral("ID"));
}

QStringList FrameList::Ids() const
{
    QStringList ids;
    const int field = frrs.fieldIndex(QStringLiteral("ID"));
    for (int row = 0; row < RowCount(); ++row)
        ids << frrs.textAt(row, field);
    return ids;
}

TypeCheck CheckForDatabaseIssues(db::Recordset &frrs)
{
    if (!frrs.isOpen() || frrs.isEmpty())
        return TypeCheck::NoRows;
    const QString type = QStringLiteral("Type");
    const QString right = QStringLiteral("R-EType");
    const QString left = QStringLiteral("L-EType");
    // A row is written only while the three columns still hold what the list
    // read: one another workstation changed since stays as it is now.
    const bool optimistic = frrs.optimisticLocking();
    const QStringList watched = frrs.watchedColumns();
    frrs.setOptimisticLocking(true);
    frrs.setWatchedColumns({type, right, left});
    // One transaction for the list, all or nothing; a row whose codes already
    // agree is not written.
    db::Transaction transaction;
    bool ok = transaction.isActive();
    for (frrs.moveFirst(); ok && !frrs.eof(); frrs.moveNext()) {
        const QString t = frrs.text(type).toUpper();
        if (t.isEmpty()) {
            // A code matches only when it is exactly 1 to 5.
            const double code = numtext::leadingNumber(frrs.text(right));
            QString name = QStringLiteral("?");
            for (int c = 1; c <= static_cast<int>(FrameTypeNames.size()); ++c)
                if (code == c)
                    name = Translate(QString::fromLatin1(FrameTypeNames[static_cast<std::size_t>(c - 1)]));
            frrs.setValue(type, name);
        } else if (t == QLatin1String("0") || t == QLatin1String("?")) {
            frrs.setValue(right, 0);
            frrs.setValue(left, 0);
        } else {
            for (int c = 1; c <= ReadableTypeNames; ++c) {
                if (t == Translate(QString::fromLatin1(FrameTypeNames[static_cast<std::size_t>(c - 1)]))
                             .toUpper()) {
                    frrs.setValue(right, c);
                    frrs.setValue(left, c);
                    break;
                }
            }
        }
        ok = frrs.update() || frrs.updateMissedRow();
    }
    ok = ok && transaction.commit();
    if (!ok)
        transaction.rollback();
    frrs.setOptimisticLocking(optimistic);
    frrs.setWatchedColumns(watched);
    frrs.moveFirst();
    return ok ? TypeCheck::Stored : TypeCheck::NotStored;
}

} // namespace inventory
