/*
 * Copies and deletes the rows of a frame, each under a db::Transaction that is committed only
 * after every step succeeded. Returning early leaves the transaction uncommitted. copyStoredRows
 * reads a table's column list from an empty query and builds one INSERT … SELECT that copies
 * stored values as they are. The job-row mark is one CRLF-separated line of Data2, added, tested
 * and removed as a whole line. The job hooks are forwarded with defaults when unset, and
 * JobRowStoreTries keeps the time of the first Held result so that every retry of one store shares
 * one bound.
 */
#include "db/frame_rows.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "db/recordset.h"
#include "db/sql_tokens.h"

namespace mod_Quarn_DB
{

namespace
{

bool isNamed(const db::Recordset &rs, int index, const char *name)
{
    // Field names are compared without regard to case.
    return rs.fieldName(index).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Runs one deletion for a frame ID given as text.
bool deleteRowsOfFrame(const QString &sql, const QString &frameId, const QVariantList &more = {})
{
    // A frame ID that is not a number fails before any transaction is opened.
    const std::optional<double> id = numtext::parseNumber(frameId);
    if (!id)
        return false;
    db::Transaction transaction;
    // The ID binds the first placeholder and `more` the following ones; for example
    // DeleteDrillData binds [ID, eye].
    if (db::Execute(sql, QVariantList{*id} + more) < 0)
        return false;
    return transaction.commit();
}

// Inserts copies of the rows of `table` whose `whereColumn` equals
// `whereValue`, in the order of their IDs, each column as stored (a text in
// a numeric column, a fraction in a whole-number one) but the key ID, which
// the engine gives, and `setColumn` ("" none), which takes `setValue`.
// Returns the number of rows copied, -1 on failure.
int copyStoredRows(const QString &table, const QString &whereColumn, const QVariant &whereValue,
                   const QString &setColumn = {}, const QVariant &setValue = {})
{
    db::Recordset shape;
    // "where 0" returns no rows but still yields the table's columns.
    if (!shape.open(QStringLiteral("select * from ") + db::QuoteIdentifier(table) +
                    QStringLiteral(" where 0")))
        return -1;
    QStringList into, from;
    QVariantList values;
    // The set column is listed first, so its value precedes whereValue, which binds the final
    // placeholder.
    if (!setColumn.isEmpty()) {
        into << db::QuoteIdentifier(setColumn);
        from << QStringLiteral("?");
        values << setValue;
    }
    for (int i = 0; i < shape.fieldCount(); ++i) {
        // ID is left out so that the engine assigns new keys; the set column is left out so that
        // it is not listed twice. An empty setColumn matches no field.
        if (isNamed(shape, i, "ID") || shape.fieldName(i).compare(setColumn, Qt::CaseInsensitive) == 0)
            continue;
        into << db::QuoteIdentifier(shape.fieldName(i));
        from << db::QuoteIdentifier(shape.fieldName(i));
    }
    values << whereValue;
    // Example for VCADrillData with source 7 and target 12: values [12, 7] and SQL "insert into
    // [VCADrillData] ([FrameID],[Side],…) select ?,[Side],… from [VCADrillData] where [FrameID] =
    // ? order by [ID]".
    return db::Execute(QStringLiteral("insert into ") + db::QuoteIdentifier(table) + QStringLiteral(" (") +
                           into.join(QLatin1Char(',')) + QStringLiteral(") select ") +
                           from.join(QLatin1Char(',')) + QStringLiteral(" from ") +
                           db::QuoteIdentifier(table) + QStringLiteral(" where ") +
                           db::QuoteIdentifier(whereColumn) + QStringLiteral(" = ? order by [ID]"),
                       values);
}

} // namespace

int DuplicateFrame(int sourceId)
{
    db::Transaction transaction;
    // Exactly one copied row is required; 0 means that no frame has sourceId.
    if (copyStoredRows(QStringLiteral("FrameInventory"), QStringLiteral("ID"), sourceId) != 1)
        return -1;
    db::Recordset added;
    // last_insert_rowid() on the same connection yields the copy's new ID.
    if (!added.open(QStringLiteral("select last_insert_rowid()")) || added.isEmpty())
        return -1;
    const int newId = added.value(0).toInt();
    // The copy is a frame of its own: a running job's mark stays on the job's row.
    if (newId <= 0 || !UnmarkJobRow(newId) || !CopyDrillData(sourceId, newId) || !transaction.commit())
        return -1;
    return newId;
}

bool CopyDrillData(int sourceId, int targetId)
{
    db::Transaction transaction;
    db::Recordset rows;
    // The number of source rows is kept to check the copy against it.
    if (!rows.open(QStringLiteral("select [ID] from [VCADrillData] where [FrameID] = ?"), {sourceId}))
        return false;
    // With no source rows the target's rows are never deleted.
    if (rows.isEmpty())
        return true;
    // The target's rows are deleted first, and the copy must then insert as many rows as the
    // source has.
    if (db::Execute(QStringLiteral("delete from [VCADrillData] where [FrameID] = ?"), {targetId}) < 0 ||
        copyStoredRows(QStringLiteral("VCADrillData"), QStringLiteral("FrameID"), sourceId,
                       QStringLiteral("FrameID"), targetId) != rows.recordCount())
        return false;
    return transaction.commit();
}

bool DeleteDrillData(const QString &eye)
{
    // The frame ID is the text app::CurrentRecordId.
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
    // Both statements write to the same error; the second one runs only when the first succeeded.
    if (deleted < 0 || db::Execute(others, {frameId}, error) < 0)
        return failed(EngineErrorNumber(error), EngineErrorText(error));
    // A failed commit has no engine number, hence -1.
    if (!transaction.commit())
        return failed(-1, QStringLiteral("The deletion could not be committed."));
    // deleted may be 0 here, with the other table's rows still deleted.
    return {deleted, 0, {}};
}

namespace
{
const QString DataLineEnd = QStringLiteral("\r\n");
} // namespace

QString JobRowMark()
{
    return QStringLiteral("JOBROW=TEMPORARY");
}

bool HoldsJobRowMark(const QString &data2)
{
    // Only a whole line equal to the mark counts.
    return data2.split(DataLineEnd).contains(JobRowMark());
}

QString WithJobRowMark(const QString &data2)
{
    if (HoldsJobRowMark(data2))
        return data2;
    // Example: "A" becomes "A\r\nJOBROW=TEMPORARY"; an empty Data2 becomes the mark alone.
    return data2.isEmpty() ? JobRowMark() : data2 + DataLineEnd + JobRowMark();
}

QVariant WithoutJobRowMark(const QString &data2)
{
    QStringList lines = data2.split(DataLineEnd);
    // Every line equal to the mark is removed, so that repeated marks all go.
    lines.removeAll(JobRowMark());
    const QString rest = lines.join(DataLineEnd);
    // Example: Data2 holding only the mark leaves "", which becomes a null QVariant and is stored
    // as NULL.
    return rest.isEmpty() ? QVariant() : QVariant(rest);
}

QString NoJobRowMarkCondition()
{
    // instr is true when the mark text occurs anywhere in Data2; coalesce treats NULL as empty.
    return QStringLiteral("instr(coalesce([Data2], ''), '") + JobRowMark() + QStringLiteral("') = 0");
}

bool UnmarkJobRow(qint32 frameId)
{
    db::Transaction transaction;
    db::Recordset rs;
    if (!transaction.isActive() ||
        !rs.open(QStringLiteral("select [Data2] from [FrameInventory] where [ID] = ?"), {frameId}) ||
        !rs.lastError().isEmpty())
        return false;
    // A missing row or a row without the mark needs no write and counts as success.
    if (rs.isEmpty() || !HoldsJobRowMark(rs.text(QStringLiteral("Data2"))))
        return true;
    // Exactly one updated row is required before the commit.
    return db::Execute(QStringLiteral("update [FrameInventory] set [Data2] = ? where [ID] = ?"),
                       {WithoutJobRowMark(rs.text(QStringLiteral("Data2"))), frameId}) == 1 &&
           transaction.commit();
}

JobRowRecord JobRowCommitRecorded(qint32 frameId, bool changedElsewhere)
{
    // With no job listening, the default record is Saved.
    return BeforeJobRowCommit ? BeforeJobRowCommit(frameId, changedElsewhere) : JobRowRecord();
}

bool JobRowStoreTries::again(const JobRowRecord &record)
{
    // Stored first, so that a false without a wait reports this record.
    m_givenUp = record;
    // Only Held is retried, and never while a transaction is open, since the wait must hold
    // nothing of the database.
    if (record.cause != platform::SettingsSave::Held || !AwaitJobRowRecord || db::InTransaction(DbConnection()))
        return false;
    // Set only on the first Held result, so every later try counts from that moment.
    if (!m_since)
        m_since = std::chrono::steady_clock::now();
    JobRowRecord waited = AwaitJobRowRecord(*m_since);
    if (waited.cause == platform::SettingsSave::Saved)
        return true;
    m_givenUp = std::move(waited);
    return false;
}

// With no job listening the row counts as left unchanged.
bool JobRowStillAsLeft(qint32 frameId) { return !JobRowAsLeft || JobRowAsLeft(frameId); }

} // namespace mod_Quarn_DB
