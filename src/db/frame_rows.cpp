#include "db/frame_rows.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "db/recordset.h"

namespace mod_Quarn_DB
{

namespace
{

bool isNamed(const db::Recordset &rs, int index, const char *name)
{
    return rs.fieldName(index).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Runs one deletion for a frame ID given as text.
bool deleteRowsOfFrame(const QString &sql, const QString &frameId, const QVariantList &more = {})
{
    const std::optional<double> id = numtext::parseNumber(frameId);
    if (!id)
        return false;
    db::Transaction transaction;
    if (db::Execute(sql, QVariantList{*id} + more) < 0)
        return false;
    return transaction.commit();
}

} // namespace

int DuplicateFrame(int sourceId)
{
    db::Recordset source;
    if (!source.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {sourceId}) ||
        source.isEmpty())
        return -1;

    db::Transaction transaction;
    db::Recordset copy;
    if (!copy.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")))
        return -1;
    copy.addNew();
    // Both select every column of the same table, so positions correspond.
    for (int i = 0; i < source.fieldCount(); ++i)
        if (!isNamed(source, i, "ID"))
            copy.setValue(i, source.value(i)); // a value that does not fit is skipped
    if (!copy.update())
        return -1;
    const int newId = copy.value(QStringLiteral("ID")).toInt();
    if (!CopyDrillData(sourceId, newId) || !transaction.commit())
        return -1;
    return newId;
}

bool CopyDrillData(int sourceId, int targetId)
{
    const QString select = QStringLiteral("select * from [VCADrillData] where [FrameID] = ? order by [ID]");
    db::Recordset source;
    if (!source.open(select, {sourceId}))
        return false;
    if (source.isEmpty())
        return true;

    db::Transaction transaction;
    if (db::Execute(QStringLiteral("delete from [VCADrillData] where [FrameID] = ?"), {targetId}) < 0)
        return false;
    db::Recordset target;
    if (!target.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1")))
        return false;
    for (source.moveFirst(); !source.eof(); source.moveNext()) {
        target.addNew();
        target.setValue(QStringLiteral("FrameID"), targetId);
        for (int i = 0; i < source.fieldCount(); ++i)
            if (!isNamed(source, i, "ID") && !isNamed(source, i, "FrameID"))
                target.setValue(i, source.value(i));
        if (!target.update())
            return false;
    }
    return transaction.commit();
}

bool DeleteDrillData(const QString &eye)
{
    return deleteRowsOfFrame(QStringLiteral("delete from [VCADrillData] where [FrameID] = ? and [Side] = ?"),
                             app::CurrentRecordId, {eye});
}

bool DeleteFrameHoleData(const QString &frameId)
{
    return deleteRowsOfFrame(QStringLiteral("delete from [FrameHoleData] where [FrameID] = ?"), frameId);
}

FrameDeletion DeleteFrame(qint32 frameId, FrameRowsWith with)
{
    const auto failed = [](long number, const QString &text) { return FrameDeletion{-1, number, text}; };
    const QString others = with == FrameRowsWith::HoleData
                               ? QStringLiteral("delete from [FrameHoleData] where [FrameID] = ?")
                               : QStringLiteral("delete from [VCADrillData] where [FrameID] = ?");
    db::Transaction transaction;
    QSqlError error;
    const int deleted =
        db::Execute(QStringLiteral("delete from [FrameInventory] where [ID] = ?"), {frameId}, error);
    if (deleted < 0 || db::Execute(others, {frameId}, error) < 0)
        return failed(EngineErrorNumber(error), EngineErrorText(error));
    if (!transaction.commit())
        return failed(-1, QStringLiteral("The deletion could not be committed."));
    return {deleted, 0, {}};
}

} // namespace mod_Quarn_DB
