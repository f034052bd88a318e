/*
 * Reads a query into memory rows and writes edits back to the table by rowid, with nested
 * transactions on top. When a query reads one plain table, open() splices a hidden rowid column
 * into the select list. setValue collects converted values as pending edits, and update() turns
 * them into an INSERT or UPDATE and then reads the row back. Transaction opens BEGIN IMMEDIATE for
 * the outermost level and a SAVEPOINT inside it, keeping per-connection state in a mutex-guarded
 * map. update() registers undo actions that put held rows back when the transaction rolls back,
 * and WriteRefusal gates every write.
 */
#include "db/recordset.h"

#include "base/cp1252.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "db/sql_tokens.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace db
{

namespace
{

// The alias under which the rowid is selected as column 0; fetch skips that column when it builds
// the fields.
const QString RowidField = QStringLiteral("__rowid__");

// Text and bytes that are empty but never bound as NULL.
QString emptyIfNull(QString text)
{
    // QStringLiteral("") is empty but not null, so it is bound as '' rather than NULL.
    return text.isNull() ? QStringLiteral("") : text;
}
QByteArray emptyIfNull(QByteArray bytes)
{
    return bytes.isNull() ? QByteArray("", 0) : bytes;
}

bool isNullValue(const QVariant &value)
{
    // Both an invalid QVariant and a valid but null one count as NULL.
    return !value.isValid() || value.isNull();
}

// Runs a prepared statement with its bound values; false also when it could
// not be prepared.
bool runPrepared(QSqlQuery &query, const QVariantList &values)
{
    // Binds positionally from 0, so `values` must follow the order of the ? marks.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    return query.exec();
}

// Values that store the same: same type and equal (texts with case).
bool sameValue(const QVariant &held, const QVariant &wanted)
{
    // Two NULLs are equal and a NULL never equals a value. Otherwise the types must match too, so
    // qlonglong 5 and double 5.0 differ and "abc" differs from "ABC".
    const bool heldNull = !held.isValid() || held.isNull();
    const bool wantedNull = !wanted.isValid() || wanted.isNull();
    if (heldNull || wantedNull)
        return heldNull == wantedNull;
    return held.typeId() == wanted.typeId() && held == wanted;
}

// Prepares and runs a statement with its bound values.
bool runQuery(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // A failed prepare returns false with the error in query.lastError(), as a failed exec does.
    if (!query.prepare(sql))
        return false;
    for (const QVariant &v : values)
        query.addBindValue(v);
    return query.exec();
}

// What each connection's open transaction changed in the rows recordsets
// hold: actions that put those rows back as the database holds them once the
// transaction (or a savepoint of it) rolls back. Oldest first.
QMutex &undoMutex()
{
    // Guards undoActions; the actions themselves are run outside it in undoTo.
    static QMutex mutex;
    return mutex;
}

QHash<QString, std::vector<std::function<void()>>> &undoActions()
{
    // Keyed by connection name; each vector is oldest first, and its length is the mark a
    // Transaction remembers.
    static QHash<QString, std::vector<std::function<void()>>> map;
    return map;
}

// Notes the engine's primary code of a statement that failed on the
// connection, for the Transactions open on it (Transaction::failedStatementCode).
void noteFailure(const QSqlDatabase &database, int primaryCode);
void noteFailure(const QSqlDatabase &database, const QSqlError &error)
{
    noteFailure(database, mod_Quarn_DB::EnginePrimaryCode(error));
}

// Keeps `undo` for a rollback of the connection's transaction; a write
// outside a transaction is stored at once and needs none.
void noteUndo(const QSqlDatabase &database, std::function<void()> undo)
{
    // With the engine in autocommit the write is already final, so nothing is kept.
    if (!InTransaction(database))
        return;
    QMutexLocker lock(&undoMutex());
    undoActions()[database.connectionName()].push_back(std::move(undo));
}

std::size_t undoMark(const QSqlDatabase &database)
{
    QMutexLocker lock(&undoMutex());
    const auto held = undoActions().constFind(database.connectionName());
    // 0 when the connection has no actions yet.
    return held == undoActions().cend() ? 0 : held->size();
}

// Runs, newest first, the actions kept since `mark`.
void undoTo(const QSqlDatabase &database, std::size_t mark)
{
    std::vector<std::function<void()>> undos;
    {
        QMutexLocker lock(&undoMutex());
        auto it = undoActions().find(database.connectionName());
        if (it == undoActions().end() || it->size() <= mark)
            return;
        // Example: with 5 actions and mark 2, actions 2 to 4 are moved out and the vector shrinks
        // to 2. An emptied entry is erased so the map holds only connections with actions.
        undos.assign(std::make_move_iterator(it->begin() + static_cast<std::ptrdiff_t>(mark)),
                     std::make_move_iterator(it->end()));
        it->resize(mark);
        if (it->empty())
            undoActions().erase(it);
    }
    // Runs without the mutex held, newest first, so a field changed twice ends at its oldest
    // value.
    for (auto undo = undos.rbegin(); undo != undos.rend(); ++undo)
        (*undo)();
}

// The transaction committed: what it wrote is stored.
void dropUndos(const QSqlDatabase &database)
{
    QMutexLocker lock(&undoMutex());
    // After COMMIT nothing can roll back, so the connection's actions are discarded.
    undoActions().remove(database.connectionName());
}

bool isWholeNumberType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

std::optional<double> numberOf(const QVariant &value)
{
    const int type = value.typeId();
    // A bool counts as 1 or 0, so it sorts and converts like a number.
    if (type == QMetaType::Bool)
        return value.toBool() ? 1.0 : 0.0;
    if (isWholeNumberType(type) || type == QMetaType::Double || type == QMetaType::Float)
        return value.toDouble();
    if (type == QMetaType::QString)
        return numtext::parseNumber(value.toString());
    // Bytes are decoded from CP1252 before parsing; types with no numeric reading give nullopt.
    if (type == QMetaType::QByteArray)
        return numtext::parseNumber(cp1252::decode(value.toByteArray()));
    return std::nullopt;
}

QString textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        // Booleans become "True" or "False", doubles their shortest text and whole numbers their
        // decimal form.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return numtext::shortest(value.toDouble());
    case QMetaType::QByteArray:
        return cp1252::decode(value.toByteArray());
    default:
        if (isWholeNumberType(value.typeId()))
            return QString::number(value.toLongLong());
        return value.toString();
    }
}

// Yes/no as stored (0/1, or text written by another program) to bool.
bool yesNoOf(const QVariant &value)
{
    // The text "true" in any case, with blanks around it, is true; other text is true only when it
    // parses as a nonzero number.
    if (value.typeId() == QMetaType::QString &&
        value.toString().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    const std::optional<double> n = numberOf(value);
    return n && *n != 0.0;
}

// A value as read (NULL an invalid QVariant) in the form of its field.
QVariant readValue(const FieldInfo &field, QVariant value)
{
    // NULL stays an invalid QVariant. Yes/no becomes bool, and a null text or byte array becomes
    // an empty one, so a held value is NULL only when the database held NULL.
    if (!value.isValid())
        return value;
    switch (field.kind) {
    case FieldKind::YesNo:
        return yesNoOf(value);
    case FieldKind::Text:
        if (value.typeId() == QMetaType::QString)
            return emptyIfNull(value.toString());
        return value;
    case FieldKind::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return emptyIfNull(value.toByteArray());
        return value;
    default:
        return value;
    }
}

// The columns of a table by upper-case name.
using TableShape = QHash<QString, FieldInfo>;

// The column names and rows of a query (NULL as an invalid QVariant).
struct QueryResult {
    QStringList names;
    QVector<QVector<QVariant>> rows;
};

// A statement of the engine's own interface, finalized when it goes.
struct Statement {
    sqlite3_stmt *handle = nullptr;
    // Stays SQLITE_OK on success; on failure, readDirect takes its low byte as the primary code.
    int prepared = SQLITE_OK; // the engine's code of the preparation
    Statement(sqlite3 *db, const QString &sql)
    {
        // The engine wants the length in bytes, and UTF-16 has 2 bytes per character.
        prepared = sqlite3_prepare16_v2(db, sql.utf16(), static_cast<int>(sql.size() * 2), &handle, nullptr);
        if (prepared != SQLITE_OK)
            handle = nullptr;
    }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
};

// Runs a query through the engine's own interface and reads its rows as the
// driver reads them (whole numbers as qlonglong, numbers as double, texts as
// QString, blobs as QByteArray), decoding each text once from its stored
// UTF-8. nullopt where the driver must run it: a bound value the driver binds
// in a way of its own (anything but NULL, a text, a whole number or a
// number), a column name it would respell, or any engine error, which the
// driver then reports as it always has (`failure` then holds its primary code).
std::optional<QueryResult> readDirect(sqlite3 *db, const QString &sql, const QVariantList &values,
                                      int &failure)
{
    Statement statement(db, sql);
    // The low 8 bits of an extended result code are the primary code, e.g. SQLITE_BUSY out of
    // SQLITE_BUSY_SNAPSHOT.
    failure = statement.prepared & 0xff;
    sqlite3_stmt *st = statement.handle;
    // A statement that did not prepare, or a count of ? marks that differs from the values given,
    // is left to the driver.
    if (!st || sqlite3_bind_parameter_count(st) != values.size())
        return std::nullopt;
    for (int i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        // Types the switch does not handle keep SQLITE_MISUSE and send the whole query to the
        // driver; a null QString is handled the same way.
        int rc = SQLITE_MISUSE;
        switch (v.isValid() ? v.typeId() : QMetaType::UnknownType) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(st, i + 1);
            break;
        case QMetaType::QString: {
            const QString *text = static_cast<const QString *>(v.constData());
            if (!text->isNull())
                rc = sqlite3_bind_text16(st, i + 1, text->utf16(), static_cast<int>(text->size() * 2), SQLITE_STATIC);
            break;
        }
        case QMetaType::Int:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
            break;
        default:
            break;
        }
        if (rc != SQLITE_OK)
            return std::nullopt;
    }
    // The columns are known after the first step: a statement prepared before
    // another connection changed the table is prepared again there.
    int rc = sqlite3_step(st);
    QueryResult result;
    const int columns = sqlite3_column_count(st);
    for (int c = 0; c < columns; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(st, c));
        // Only plain names are taken over as they are; a name with a quote or dot goes to the
        // driver.
        if (name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('.')))
            return std::nullopt;
        result.names.append(name);
    }
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
        QVector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                row.append(QVariant());
                break;
            case SQLITE_INTEGER:
                row.append(QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, c))));
                break;
            case SQLITE_FLOAT:
                row.append(QVariant(sqlite3_column_double(st, c)));
                break;
            case SQLITE_BLOB: {
                const auto *bytes = static_cast<const char *>(sqlite3_column_blob(st, c));
                row.append(QVariant(QByteArray(bytes, sqlite3_column_bytes(st, c))));
                break;
            }
            // This branch is SQLITE_TEXT. A zero-length value is "" when the engine gave a pointer
            // and a null QString otherwise.
            default: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                const int size = sqlite3_column_bytes(st, c);
                row.append(QVariant(size > 0 ? QString::fromUtf8(text, size)
                                             : (text ? QStringLiteral("") : QString())));
                break;
            }
            }
        }
        result.rows.append(std::move(row));
    }
    // A failure while stepping drops the rows read so far and hands the primary code back through
    // `failure`.
    if (rc != SQLITE_DONE) {
        failure = rc & 0xff;
        return std::nullopt;
    }
    return result;
}

// Runs a query through the connection's driver, or directly where it can;
// nullopt with the error when the engine refused it.
std::optional<QueryResult> runSelect(const QSqlDatabase &database, const QString &sql, const QVariantList &values,
                                     QSqlError &error)
{
    // Without an engine handle (another driver) the driver path runs straight away.
    if (sqlite3 *handle = EngineHandle(database)) {
        int failure = 0;
        if (std::optional<QueryResult> result = readDirect(handle, sql, values, failure))
            return result;
        // The driver's second try may pass, but the engine may have given up
        // the transaction with the first.
        if (failure != 0)
            noteFailure(database, failure);
    }
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!runQuery(query, sql, values)) {
        error = query.lastError();
        noteFailure(database, error);
        return std::nullopt;
    }
    QueryResult result;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        result.names.append(record.fieldName(i));
    while (query.next()) {
        QVector<QVariant> row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.append(query.isNull(i) ? QVariant() : query.value(i));
        result.rows.append(std::move(row));
    }
    // An error that ends the iteration early makes the whole read fail, not return part of the
    // rows.
    if (query.lastError().isValid()) {
        error = query.lastError();
        noteFailure(database, error);
        return std::nullopt;
    }
    return result;
}

// The value as bound to SQL: yes/no as 0 or 1.
QVariant boundValue(const FieldInfo &field, const QVariant &value)
{
    if (!value.isValid())
        return value;
    if (field.kind == FieldKind::YesNo)
        return QVariant(static_cast<qlonglong>(value.toBool() ? 1 : 0));
    return value;
}

// What a query reads from: the one table after FROM and where the select list
// starts, or no table when the query joins, groups, combines or computes.
struct SelectShape {
    QString table;
    qsizetype listStart = -1;
};

// Example: "select [UPC] from [FrameInventory] where [UPC] = ?" gives table [FrameInventory] with
// listStart at the end of "select". "select * from A, B", "select distinct ..." and "select
// count(*) ..." give no table.
SelectShape analyseSelect(const QString &sql)
{
    SelectShape shape;
    const QVector<SqlToken> tokens = TokenizeSql(sql);
    if (tokens.isEmpty() || !IsSqlKeyword(tokens[0], "select"))
        return shape;
    qsizetype from = -1;
    bool inTableList = true;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const SqlToken &t = tokens[i];
        // Tokens inside brackets (subqueries, function arguments) are skipped; only the top level
        // decides.
        if (t.depth != 0)
            continue;
        if (from < 0) {
            if (IsSqlKeyword(t, "distinct") || t.text == QLatin1String("("))
                return shape; // computed or folded rows
            if (IsSqlKeyword(t, "from"))
                from = i;
            continue;
        }
        for (const char *k : {"join", "group", "union", "intersect", "except", "having"})
            if (IsSqlKeyword(t, k))
                return shape;
        // The table list ends here; commas further on (order by a, b) list no tables.
        if (IsSqlKeyword(t, "where") || IsSqlKeyword(t, "order") || IsSqlKeyword(t, "limit"))
            inTableList = false;
        if (inTableList && t.text == QLatin1String(","))
            return shape;
    }
    // The token after FROM must be a word, so a subquery in FROM gives no table.
    if (from < 0 || from + 1 >= tokens.size() || !tokens[from + 1].word)
        return shape;
    shape.table = tokens[from + 1].text;
    shape.listStart = tokens[0].end;
    return shape;
}

} // namespace

// The checks run in order, so BOOL, YESNO and BIT win over INT. Examples: "VARCHAR(50)" is Text of
// size 50, "TEXT" is Text of size 0, "BIGINT" is Integer, "" is Other, and "REAL" or "DATETIME" is
// Double.
FieldInfo fieldInfoForType(const QString &declaredType)
{
    FieldInfo info;
    const QString t = declaredType.trimmed().toUpper();
    if (t.isEmpty()) {
        info.kind = FieldKind::Other;
    } else if (t.startsWith(QLatin1String("BOOL")) || t.startsWith(QLatin1String("YESNO")) ||
               t == QLatin1String("BIT")) {
        info.kind = FieldKind::YesNo;
    } else if (t.contains(QLatin1String("INT")) || t.startsWith(QLatin1String("LONG")) ||
               t.startsWith(QLatin1String("COUNTER"))) {
        info.kind = FieldKind::Integer;
    } else if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) ||
               t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("MEMO"))) {
        info.kind = FieldKind::Text;
        static const QRegularExpression sizePattern(QStringLiteral("CHAR\\s*\\(\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch m = sizePattern.match(t);
        if (m.hasMatch())
            info.size = m.captured(1).toInt();
    } else if (t.contains(QLatin1String("BLOB")) || t.contains(QLatin1String("BINARY"))) {
        info.kind = FieldKind::Blob;
    } else {
        info.kind = FieldKind::Double;
    }
    return info;
}

namespace
{

// Shapes already read, by the statement that defines the table.
struct ShapeCache {
    QMutex mutex;
    // Keyed by the table's CREATE statement and shared by all connections under the mutex.
    QHash<QString, TableShape> shapes;
};

ShapeCache &shapeCache()
{
    static ShapeCache cache;
    return cache;
}

// The columns of a table as PRAGMA table_info gives them.
bool tableShape(const QSqlDatabase &database, const QString &table, TableShape &shape, QSqlError &error)
{
    // A table's shape follows from the statement that defines it, which the
    // engine rewrites with every change of the table: the same statement, the
    // same shape, in any file. A temporary table comes first, as it hides a
    // table of the same name.
    QString definition;
    if (!table.contains(QLatin1Char('.'))) {
        const std::optional<QueryResult> defined =
            runSelect(database,
                      QStringLiteral("select 'temp:' || [sql] from sqlite_temp_master where [name] = ?1 collate nocase "
                                     "union all select 'main:' || [sql] from main.sqlite_master "
                                     "where [name] = ?1 collate nocase"),
                      {table}, error);
        // When a temp table of that name exists, `definition` stays empty and the shape is neither
        // taken from nor put into the cache.
        for (const QVector<QVariant> &row : defined ? defined->rows : QVector<QVector<QVariant>>()) {
            const QString text = row.value(0).toString();
            if (text.startsWith(u"temp:")) {
                definition.clear();
                break;
            }
            definition = text;
        }
    }
    if (!definition.isEmpty()) {
        ShapeCache &cache = shapeCache();
        QMutexLocker lock(&cache.mutex);
        const auto held = cache.shapes.constFind(definition);
        if (held != cache.shapes.constEnd()) {
            shape = *held;
            return true;
        }
    }
    // Table names in query text come from our own fixed lists.
    const std::optional<QueryResult> info = runSelect(
        database, QStringLiteral("PRAGMA table_info(") + QuoteIdentifier(table) + QLatin1Char(')'), {}, error);
    if (!info)
        return false;
    shape.clear();
    for (const QVector<QVariant> &column : info->rows) {
        FieldInfo field = fieldInfoForType(column.value(2).toString());
        field.name = column.value(1).toString();
        field.writable = true;
        // Only an integer primary-key column is marked key, and setValue refuses to change such a
        // column.
        field.key = column.value(5).toInt() > 0 && field.kind == FieldKind::Integer;
        shape.insert(field.name.toUpper(), field);
    }
    if (!definition.isEmpty() && !shape.isEmpty()) {
        ShapeCache &cache = shapeCache();
        QMutexLocker lock(&cache.mutex);
        // Capped at 64 definitions; on overflow the whole cache is dropped rather than one entry.
        if (cache.shapes.size() >= 64)
            cache.shapes.clear();
        cache.shapes.insert(definition, shape);
    }
    return true;
}

} // namespace

Recordset::~Recordset()
{
    // close() bumps the generation, so undo actions still queued for this object's rows find
    // nothing to change.
    close();
}

Recordset::Recordset(Recordset &&other) noexcept
{
    *this = std::move(other);
}

Recordset &Recordset::operator=(Recordset &&other) noexcept
{
    if (this != &other) {
        m_database = std::move(other.m_database);
        m_open = other.m_open;
        m_table = std::move(other.m_table);
        m_fields = std::move(other.m_fields);
        m_rows = std::move(other.m_rows);
        m_position = other.m_position;
        m_positionBeforeAdd = other.m_positionBeforeAdd;
        m_onDeleted = other.m_onDeleted;
        m_newRow = other.m_newRow;
        m_pending = std::move(other.m_pending);
        m_statements = std::move(other.m_statements);
        m_lastError = std::move(other.m_lastError);
        m_optimistic = other.m_optimistic;
        m_watched = std::move(other.m_watched);
        m_missedRow = other.m_missedRow;
        m_lastErrorCode = other.m_lastErrorCode;
        // Undo actions of a transaction follow the rows to their new holder.
        m_self = std::move(other.m_self);
        *m_self = this;
        m_generation = other.m_generation;
        // `other` gets a pointer of its own so it no longer shares the moved one, then close()
        // empties it.
        other.m_self = std::make_shared<Recordset *>(&other);
        other.m_database = QSqlDatabase();
        other.m_open = false;
        other.close();
    }
    return *this;
}

bool Recordset::open(const QString &sql, const QVariantList &values)
{
    return open(mod_Quarn_DB::DbConnection(), sql, values);
}

bool Recordset::open(const QSqlDatabase &database, const QString &sql, const QVariantList &values)
{
    // Any earlier result is dropped first, so a failed open leaves the recordset closed.
    close();
    m_lastError.clear();
    const SelectShape shape = analyseSelect(sql);
    if (!shape.table.isEmpty()) {
        // Splices the rowid in right after SELECT: "select [UPC] from ..." becomes "select _rowid_
        // AS <quoted __rowid__>, [UPC] from ...".
        const QString withRowid = sql.left(shape.listStart) + QStringLiteral(" _rowid_ AS ") +
                                  QuoteIdentifier(RowidField) + QLatin1Char(',') + sql.mid(shape.listStart);
        if (fetch(database, withRowid, values, shape.table))
            return true;
        // Only a query that cannot carry the row key (a view, a table without
        // rowid) is read again without it; any other failure stands, as the
        // engine may have rolled back the caller's transaction with it.
        if (m_lastErrorCode != SQLITE_ERROR)
            return false;
    }
    // Queries that no table row stands behind are read-only.
    return fetch(database, sql, values, QString());
}

bool Recordset::fetch(const QSqlDatabase &database, const QString &sql, const QVariantList &values,
                      const QString &table)
{
    // A non-empty table means column 0 is the spliced rowid.
    const bool withRowid = !table.isEmpty();
    m_lastErrorCode = 0;
    // The select, its second try through the driver and the table's shape
    // wait for another workstation's lock once.
    const mod_Quarn_DB::OneLockWait once;
    QSqlError error;
    std::optional<QueryResult> result = runSelect(database, sql, values, error);
    if (!result) {
        // A failed select leaves the state as close() set it, with the error text and primary code
        // kept.
        m_lastError = mod_Quarn_DB::EngineErrorText(error);
        m_lastErrorCode = mod_Quarn_DB::EnginePrimaryCode(error);
        return false;
    }

    const int first = withRowid ? 1 : 0;
    TableShape columns; // upper-case name -> column of the table
    if (withRowid) {
        if (!tableShape(database, table, columns, error)) {
            m_lastError = mod_Quarn_DB::EngineErrorText(error);
            return false;
        }
        // No columns means the name is not a table; SQLITE_ERROR lets open() read again without
        // the rowid.
        if (columns.isEmpty()) {
            m_lastError = QStringLiteral("no such table");
            m_lastErrorCode = SQLITE_ERROR;
            return false;
        }
    }

    QVector<FieldInfo> fields;
    // Columns are matched to the table by upper-case name; aliases and expressions that match
    // nothing become Other fields.
    for (int i = first; i < result->names.size(); ++i) {
        const QString &name = result->names[i];
        auto it = columns.constFind(name.toUpper());
        if (it != columns.constEnd()) {
            fields.append(*it);
        } else {
            FieldInfo f;
            f.name = name;
            f.kind = FieldKind::Other;
            fields.append(f);
        }
    }

    QVector<Row> rows;
    rows.reserve(result->rows.size());
    for (QVector<QVariant> &values : result->rows) {
        Row row;
        if (withRowid)
            row.rowid = values[0].toLongLong();
        row.values.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row.values.append(readValue(fields[i], std::move(values[i + first])));
        rows.append(std::move(row));
    }

    // The members are set only after every step succeeded.
    m_database = database;
    m_table = table;
    m_fields = std::move(fields);
    m_rows = std::move(rows);
    m_position = 0;
    m_open = true;
    return true;
}

void Recordset::close()
{
    // A new generation makes every undo action recorded for the old rows a no-op.
    ++m_generation;
    // The cached statements belong to the old connection and the old table.
    m_statements.clear();
    m_failedStatement = QSqlQuery();
    m_open = false;
    m_database = QSqlDatabase();
    m_table.clear();
    m_fields.clear();
    m_rows.clear();
    m_pending.clear();
    m_position = -1;
    m_positionBeforeAdd = -1;
    m_onDeleted = false;
    m_newRow = false;
}

bool Recordset::fail(const QString &text)
{
    m_lastError = text;
    // A code of 0 marks an error of the recordset itself, not one from the engine.
    m_lastErrorCode = 0;
    return false;
}

bool Recordset::bof() const
{
    return m_rows.isEmpty() || m_position < 0;
}

bool Recordset::eof() const
{
    return m_rows.isEmpty() || m_position >= m_rows.size();
}

bool Recordset::onRow() const
{
    // After deleteRow the position already points at the following row, yet there is no current
    // row until the next move.
    return m_open && !m_onDeleted && m_position >= 0 && m_position < m_rows.size();
}

// The move methods call this first and move on whatever update() returns.
bool Recordset::storePending()
{
    if (!editPending())
        return true;
    return update();
}

bool Recordset::moveFirst()
{
    storePending();
    m_onDeleted = false;
    m_position = 0;
    return onRow();
}

bool Recordset::moveLast()
{
    storePending();
    m_onDeleted = false;
    // On an empty recordset the position is 0 and onRow() is false.
    m_position = std::max(0, recordCount() - 1);
    return onRow();
}

bool Recordset::moveNext()
{
    storePending();
    if (m_onDeleted)
        m_onDeleted = false; // the row that followed the deleted one is already here
    else if (m_position < recordCount())
        ++m_position;
    return onRow();
}

bool Recordset::movePrevious()
{
    storePending();
    m_onDeleted = false;
    // The position stops at -1, which is bof.
    if (m_position >= 0)
        --m_position;
    return onRow();
}

int Recordset::fieldIndex(const QString &name) const
{
    // Case-insensitive; the first matching field wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(const QString &name) const
{
    return value(fieldIndex(name));
}

QVariant Recordset::value(int index) const
{
    if (index < 0 || index >= m_fields.size() || !onRow())
        return QVariant();
    // A pending edit wins over the held value, so callers see what update() would store.
    auto it = m_pending.constFind(index);
    if (it != m_pending.constEnd())
        return *it;
    return m_rows[m_position].values[index];
}

QString Recordset::text(const QString &name) const
{
    const QVariant v = value(name);
    return v.isValid() ? textOf(v) : QString();
}

QVariant Recordset::valueAt(int row, int field) const
{
    if (!m_open || row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return QVariant();
    // Pending edits belong to the current row only.
    if (row == m_position && !m_onDeleted) {
        auto it = m_pending.constFind(field);
        if (it != m_pending.constEnd())
            return *it;
    }
    return m_rows[row].values[field];
}

QString Recordset::textAt(int row, int field) const
{
    const QVariant v = valueAt(row, field);
    return v.isValid() ? textOf(v) : QString();
}

bool Recordset::sort(const QString &name, bool descending)
{
    const int index = fieldIndex(name);
    if (index < 0)
        return fail(QStringLiteral("Field '%1' not found").arg(name));
    const FieldInfo &field = m_fields[index];
    // Blobs and unsized text (size 0) cannot be sorted.
    if (field.kind == FieldKind::Blob || (field.kind == FieldKind::Text && field.size == 0))
        return fail(QStringLiteral("Field '%1' cannot be sorted").arg(field.name));
    // Pending edits are stored first, because the rows are about to move.
    storePending();

    // -1, 0, 1 as a is below, equal to or above b.
    const auto compare = [&field](const QVariant &a, const QVariant &b) {
        const bool aNull = isNullValue(a);
        const bool bNull = isNullValue(b);
        if (aNull || bNull)
            return aNull == bNull ? 0 : (aNull ? -1 : 1);
        if (field.kind != FieldKind::Text) {
            const std::optional<double> x = numberOf(a);
            const std::optional<double> y = numberOf(b);
            if (x && y)
                return *x < *y ? -1 : (*x > *y ? 1 : 0);
            if (x || y)
                return x ? -1 : 1; // numbers before texts
        }
        const int c = textOf(a).compare(textOf(b), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    };
    // Stable, so equal rows keep their order. Descending turns the comparison around, which puts
    // NULLs last.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        const int c = compare(a.values[index], b.values[index]);
        return descending ? c > 0 : c < 0;
    });
    m_onDeleted = false;
    // After a sort the first row is current.
    m_position = 0;
    return true;
}

std::optional<QVariant> Recordset::convert(const FieldInfo &field, const QVariant &value) const
{
    if (isNullValue(value))
        return QVariant();
    switch (field.kind) {
    case FieldKind::Text: {
        // Too long a text is refused, not cut: size 5 and "abcdef" give nullopt.
        const QString text = emptyIfNull(textOf(value));
        if (field.size > 0 && text.size() > field.size)
            return std::nullopt;
        return text;
    }
    case FieldKind::Integer: {
        if (isWholeNumberType(value.typeId())) {
            const qlonglong n = value.toLongLong();
            // Checked on its own, because toLongLong could wrap a huge unsigned value into range.
            if (value.typeId() == QMetaType::ULongLong &&
                value.toULongLong() > static_cast<quint64>(std::numeric_limits<qint32>::max()))
                return std::nullopt;
            if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
                return std::nullopt;
            return n;
        }
        const std::optional<double> n = numberOf(value);
        // The 4e9 bound keeps the value safe to turn into a long long before the exact 32-bit
        // check.
        if (!n || !std::isfinite(*n) || std::fabs(*n) > 4.0e9)
            return std::nullopt;
        const long long whole = numtext::roundToInteger(*n);
        if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
            return std::nullopt;
        return static_cast<qlonglong>(whole);
    }
    case FieldKind::Double: {
        const std::optional<double> n = numberOf(value);
        if (!n || !std::isfinite(*n))
            return std::nullopt;
        return *n;
    }
    case FieldKind::YesNo: {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            if (t.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (t.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
                return false;
        }
        const std::optional<double> n = numberOf(value);
        // NaN is refused; any other number gives true unless it is exactly 0.
        if (!n || std::isnan(*n))
            return std::nullopt;
        return *n != 0.0;
    }
    case FieldKind::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return emptyIfNull(value.toByteArray());
        // Text going into a blob is encoded as CP1252.
        if (value.typeId() == QMetaType::QString)
            return emptyIfNull(cp1252::encode(value.toString()));
        return std::nullopt;
    case FieldKind::Other:
        break;
    }
    // Other fields, i.e. query columns with no table column, keep the value unchanged.
    return value;
}

bool Recordset::setValue(const QString &name, const QVariant &value)
{
    return setValue(fieldIndex(name), value);
}

bool Recordset::setValue(int index, const QVariant &value)
{
    // Without a current row, and for a bad index, nothing is set and no error text is left.
    if (index < 0 || index >= m_fields.size() || !onRow())
        return false;
    const FieldInfo &field = m_fields[index];
    if (!field.writable || field.key)
        return fail(QStringLiteral("Field '%1' cannot be updated").arg(field.name));
    const std::optional<QVariant> converted = convert(field, value);
    if (!converted)
        return fail(QStringLiteral("Value does not fit field '%1'").arg(field.name));
    // Held until update(), which the move methods also call.
    m_pending.insert(index, *converted);
    return true;
}

void Recordset::addNew()
{
    storePending();
    if (!m_open)
        return;
    // Remembered so that cancelUpdate and forgetRow can go back to this row.
    m_positionBeforeAdd = m_position;
    Row row;
    // The new row holds only invalid (NULL) values and rowid 0 until update() stores it.
    row.values.resize(m_fields.size());
    m_rows.append(row);
    m_position = recordCount() - 1;
    m_onDeleted = false;
    m_newRow = true;
}

void Recordset::addCopy()
{
    storePending();
    if (!onRow())
        return;
    // Copied before addNew, which appends a row and moves the position.
    const QVector<QVariant> values = m_rows[m_position].values;
    addNew();
    for (int i = 0; i < m_fields.size(); ++i) {
        // Key and non-writable fields are left out, so the engine fills them in on insert.
        if (m_fields[i].writable && !m_fields[i].key)
            m_pending.insert(i, values[i]);
    }
}

void Recordset::cancelUpdate()
{
    if (m_newRow && m_position >= 0 && m_position < m_rows.size()) {
        m_rows.removeAt(m_position);
        // Example: adding from row 3 of 5 and cancelling removes row 5 and returns to row 3.
        m_position = std::clamp(m_positionBeforeAdd, -1, recordCount());
    }
    m_newRow = false;
    m_pending.clear();
}

bool Recordset::changesPending() const
{
    // A new row counts as a change even with no values set.
    if (m_newRow)
        return true;
    if (m_pending.isEmpty() || !onRow())
        return false;
    const Row &held = m_rows[m_position];
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (!sameValue(held.values[it.key()], it.value()))
            return true;
    }
    return false;
}

bool Recordset::update()
{
    // Reset so m_missedRow reports only this call's missed row.
    m_missedRow = false;
    if (!editPending())
        return true;
    if (!onRow() || !isUpdatable()) {
        // The pending edits are dropped, so a failed update leaves nothing pending.
        cancelUpdate();
        return fail(QStringLiteral("The recordset cannot be updated"));
    }
    if (!m_newRow) {
        // A value the row already holds is not written again.
        const Row &held = m_rows[m_position];
        // Dropping unchanged values can leave nothing to write, and then no SQL runs.
        for (auto it = m_pending.begin(); it != m_pending.end();) {
            if (sameValue(held.values[it.key()], it.value()))
                it = m_pending.erase(it);
            else
                ++it;
        }
        if (m_pending.isEmpty())
            return true;
    }
    QList<int> indexes = m_pending.keys();
    // Sorting keeps the SQL text the same for the same set of fields, so the statement cache
    // reuses it.
    std::sort(indexes.begin(), indexes.end());
    QStringList names;
    QVariantList values;
    for (int i : indexes) {
        names.append(QuoteIdentifier(m_fields[i].name));
        values.append(boundValue(m_fields[i], m_pending.value(i)));
    }

    // Checked before any SQL runs: a global hold, a refused or lost transaction, or a transaction
    // this code did not open.
    const QSqlError refusal = WriteRefusal(m_database);
    if (refusal.isValid()) {
        cancelUpdate();
        fail(mod_Quarn_DB::EngineErrorText(refusal));
        m_lastErrorCode = mod_Quarn_DB::EnginePrimaryCode(refusal);
        return false;
    }

    Row &row = m_rows[m_position];
    QString sql;
    if (m_newRow) {
        // A new row with no values is still inserted, taking every column's default.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteIdentifier(m_table));
        } else {
            QStringList marks;
            marks.fill(QStringLiteral("?"), names.size());
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(QuoteIdentifier(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
    } else {
        for (QString &n : names)
            n += QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE _rowid_ = ?")
                  .arg(QuoteIdentifier(m_table), names.join(QLatin1Char(',')));
        values.append(row.rowid);
        // Every written field, plus any watched field, must still hold the value that was read, or
        // no row matches. IS treats NULL as equal to NULL. Example: writing Price over 5 gives
        // "... WHERE _rowid_ = ? AND [Price] IS ? COLLATE BINARY" with values [new, rowid, 5].
        if (m_optimistic) {
            QList<int> compared = indexes;
            for (const QString &name : m_watched) {
                const int i = fieldIndex(name);
                if (i >= 0 && m_fields[i].writable && !compared.contains(i))
                    compared.append(i);
            }
            for (int i : compared) {
                sql += QStringLiteral(" AND %1 IS ? COLLATE BINARY").arg(QuoteIdentifier(m_fields[i].name));
                values.append(boundValue(m_fields[i], row.values[i]));
            }
        }
    }
    QSqlQuery &query = statement(sql);
    if (!runPrepared(query, values)) {
        // The error text and code are taken before finish() and cancelUpdate().
        noteFailure(m_database, query.lastError());
        const QString error = mod_Quarn_DB::EngineErrorText(query.lastError());
        const int code = mod_Quarn_DB::EnginePrimaryCode(query.lastError());
        query.finish();
        cancelUpdate();
        fail(error);
        m_lastErrorCode = code;
        return false;
    }
    if (m_newRow) {
        // The key of the new row, which reloadRow and the undo action need.
        row.rowid = query.lastInsertId().toLongLong();
    } else if (query.numRowsAffected() != 1) {
        query.finish();
        cancelUpdate();
        m_missedRow = true;
        return fail(m_optimistic ? QStringLiteral("The row no longer exists or was changed by another user")
                                 : QStringLiteral("The row no longer exists"));
    }
    query.finish();

    // A rollback of the caller's transaction puts the held row back as the
    // database then holds it: a later update writes the same values again.
    const std::weak_ptr<Recordset *> self = m_self;
    // Captured by value: the lambda must not touch this object unless the weak pointer and the
    // generation still match.
    const quint64 generation = m_generation;
    const qint64 rowid = row.rowid;
    if (m_newRow) {
        // Rolling back an insert removes the row from the held rows.
        noteUndo(m_database, [self, generation, rowid] {
            if (const auto held = self.lock())
                (*held)->forgetRow(generation, rowid);
        });
    } else {
        QHash<int, QVariant> before;
        // Held values before the write, put back if the transaction rolls back.
        for (int i : indexes)
            before.insert(i, row.values[i]);
        noteUndo(m_database, [self, generation, rowid, before] {
            if (const auto held = self.lock())
                (*held)->restoreValues(generation, rowid, before);
        });
    }
    for (int i : indexes)
        row.values[i] = m_pending.value(i);
    m_pending.clear();
    // A new row reads back every column (the engine's defaults), a changed
    // one the columns written.
    const bool wasNew = m_newRow;
    m_newRow = false;
    // A failed read-back returns false although the write itself succeeded.
    if (!reloadRow(row, wasNew ? QList<int>() : indexes))
        return fail(m_lastError.isEmpty() ? QStringLiteral("The stored row could not be read back") : m_lastError);
    return true;
}

void Recordset::restoreValues(quint64 generation, qint64 rowid, const QHash<int, QVariant> &before)
{
    // A reopened or closed recordset has a different generation, so actions of its old rows are
    // ignored.
    if (generation != m_generation)
        return;
    // Rows are found by rowid, since a sort may have moved them.
    for (Row &row : m_rows) {
        if (row.rowid != rowid)
            continue;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            row.values[it.key()] = it.value();
        return;
    }
}

void Recordset::forgetRow(quint64 generation, qint64 rowid)
{
    if (generation != m_generation)
        return;
    const auto found =
        std::find_if(m_rows.cbegin(), m_rows.cend(), [rowid](const Row &row) { return row.rowid == rowid; });
    if (found == m_rows.cend())
        return;
    // Example: five rows with row 3 current; forgetting row 1 makes row 2 current.
    const int index = static_cast<int>(found - m_rows.cbegin());
    m_rows.removeAt(index);
    if (index == m_position && !m_onDeleted) {
        // As a new row that could not be stored: gone, with its changes.
        m_pending.clear();
        m_newRow = false;
        m_position = std::clamp(m_positionBeforeAdd, -1, recordCount());
    } else if (index < m_position) {
        --m_position;
        m_positionBeforeAdd = std::min(m_positionBeforeAdd, m_position);
    }
}

std::optional<bool> Recordset::rereadRow()
{
    // Pending edits are discarded before the row is read again.
    cancelUpdate();
    if (!onRow() || !isUpdatable())
        return std::nullopt;
    Row fresh = m_rows[m_position];
    // Reads into a copy, so a failure leaves the held row as it was.
    if (!reloadRow(fresh, {}))
        return std::nullopt;
    Row &held = m_rows[m_position];
    bool changed = false;
    for (int i = 0; i < fresh.values.size(); ++i)
        changed = changed || !sameValue(held.values[i], fresh.values[i]);
    held = std::move(fresh);
    // True when any column now differs from what was held, nullopt when it could not be read.
    return changed;
}

bool Recordset::reloadRow(Row &row, const QList<int> &written)
{
    // Reads back what the table holds now: the key of a new row, and values
    // the engine stored in its own form.
    QStringList names;
    QVector<int> indexes;
    for (int i = 0; i < m_fields.size(); ++i) {
        // An empty `written` list reads every writable column.
        if (m_fields[i].writable && (written.isEmpty() || written.contains(i))) {
            names.append(QuoteIdentifier(m_fields[i].name));
            indexes.append(i);
        }
    }
    if (names.isEmpty())
        return true;
    QSqlQuery &query = statement(QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?")
                                     .arg(names.join(QLatin1Char(',')), QuoteIdentifier(m_table)));
    m_lastError.clear();
    // A missing row (no next()) with no engine error leaves m_lastError empty, and update() then
    // reports its own text.
    if (!runPrepared(query, {row.rowid}) || !query.next()) {
        if (query.lastError().isValid()) {
            noteFailure(m_database, query.lastError());
            m_lastError = mod_Quarn_DB::EngineErrorText(query.lastError());
        }
        query.finish();
        return false;
    }
    for (int k = 0; k < indexes.size(); ++k)
        row.values[indexes[k]] = readValue(m_fields[indexes[k]], query.isNull(k) ? QVariant() : query.value(k));
    query.finish();
    return true;
}

QSqlQuery &Recordset::statement(const QString &sql)
{
    // Keyed by SQL text, so each distinct statement is prepared once per open.
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        QSqlQuery query(m_database);
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            // A failed preparation is not cached, so the next call prepares it again.
            m_failedStatement = std::move(query);
            return m_failedStatement;
        }
        it = m_statements.insert(sql, std::move(query));
    }
    return *it;
}

bool Recordset::deleteRow()
{
    if (!onRow())
        return fail(QStringLiteral("No current row"));
    // A row that was never stored is only removed from memory.
    if (m_newRow) {
        m_pending.clear();
        m_newRow = false;
    } else {
        m_pending.clear();
        if (!isUpdatable())
            return fail(QStringLiteral("The recordset cannot be updated"));
        QString error;
        // The delete goes through Execute, which checks WriteRefusal first; a negative count means
        // it failed.
        const int changed =
            Execute(m_database, QStringLiteral("DELETE FROM %1 WHERE _rowid_ = ?").arg(QuoteIdentifier(m_table)),
                    {m_rows[m_position].rowid}, &error);
        if (changed < 0)
            return fail(error);
    }
    m_rows.removeAt(m_position);
    // The next moveNext lands on the row that followed without skipping it.
    m_onDeleted = true;
    return true;
}

namespace
{

int executeOn(const QSqlDatabase &database, const QString &sql, const QVariantList &values, QSqlError &error)
{
    // No SQL runs while writes are refused.
    const QSqlError refusal = WriteRefusal(database);
    if (refusal.isValid()) {
        error = refusal;
        return -1;
    }
    QSqlQuery query(database);
    if (!runQuery(query, sql, values)) {
        error = query.lastError();
        noteFailure(database, error);
        return -1;
    }
    const int changed = query.numRowsAffected();
    query.finish();
    // -1 only ever means failure; an unknown count becomes 0.
    return std::max(changed, 0);
}

} // namespace

bool ForEachSlice(const QString &table, const QString &columns, const QString &where, const QVariantList &values,
                  const QString &key, int sliceRows, const std::function<bool(Recordset &)> &visit, QString *error)
{
    // Reads in key order, one slice at a time. Example: key ID and sliceRows 100 read "where
    // (where) and ID > ? order by ID limit 100", then repeat with the last ID read. The
    // parentheses keep an OR in `where` from escaping the key test.
    const QString sql = QStringLiteral("select %1 from %2 where %3%4 > ? order by %4 limit %5")
                            .arg(columns, QuoteIdentifier(table),
                                 where.isEmpty() ? QString() : QStringLiteral("(") + where + QStringLiteral(") and "),
                                 QuoteIdentifier(key))
                            .arg(std::max(sliceRows, 1));
    // The first slice starts below every 64-bit key.
    qlonglong last = std::numeric_limits<qlonglong>::min();
    for (;;) {
        Recordset slice;
        // The key's ? comes last in the text, so its value is appended after the caller's values.
        if (!slice.open(sql, values + QVariantList{last})) {
            if (error)
                *error = slice.lastError();
            return false;
        }
        if (slice.isEmpty())
            return true;
        const int keyField = slice.fieldIndex(key);
        if (keyField < 0) {
            if (error)
                *error = QStringLiteral("Field '%1' not found").arg(key);
            return false;
        }
        // The last key is read before `visit` can move or change the slice.
        const QVariant lastKey = slice.valueAt(slice.recordCount() - 1, keyField);
        if (!visit(slice))
            return true;
        const bool full = slice.recordCount() >= sliceRows;
        // A short slice is the last one; a NULL key cannot continue the order.
        if (!full || !lastKey.isValid())
            return true;
        last = lastKey.toLongLong();
    }
}

// Returns the number of rows changed, or -1 with the error text when it failed.
int Execute(const QString &sql, const QVariantList &values, QString *error)
{
    return Execute(mod_Quarn_DB::DbConnection(), sql, values, error);
}

int Execute(const QSqlDatabase &database, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlError failure;
    const int changed = executeOn(database, sql, values, failure);
    if (changed < 0 && error)
        *error = mod_Quarn_DB::EngineErrorText(failure);
    return changed;
}

// Hands back the engine's QSqlError itself, for callers that need its code.
int Execute(const QString &sql, const QVariantList &values, QSqlError &error)
{
    return executeOn(mod_Quarn_DB::DbConnection(), sql, values, error);
}

namespace
{

// What the Transactions of one connection know of it.
struct ConnectionState {
    int depth = 0;   // live Transactions that opened their savepoint
    int refused = 0; // live Transactions that could not begin
    QSqlError beginError; // why the last of them could not
    std::vector<int> failures; // the engine's codes of the statements that failed while depth > 0
};

// Guards states() and the write hold.
QMutex &statesMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, ConnectionState> &states()
{
    static QHash<QString, ConnectionState> map;
    return map;
}

// The first code noted on the connection after `mark` failures; 0 none.
int failureSince(const QSqlDatabase &database, std::size_t mark)
{
    QMutexLocker lock(&statesMutex());
    const auto state = states().constFind(database.connectionName());
    if (state == states().cend() || state->failures.size() <= mark)
        return 0;
    return state->failures[mark];
}

void noteFailure(const QSqlDatabase &database, int code)
{
    // Code 0 means no failure. Codes are kept only while a Transaction is open on the connection.
    if (code == 0)
        return;
    QMutexLocker lock(&statesMutex());
    const auto state = states().find(database.connectionName());
    if (state != states().end() && state->depth > 0)
        state->failures.push_back(code);
}

ConnectionState stateOf(const QSqlDatabase &database)
{
    QMutexLocker lock(&statesMutex());
    // A copy; an unknown connection gives an all-zero state.
    return states().value(database.connectionName());
}

void changeState(const QSqlDatabase &database, int depth, int refused, const QSqlError &beginError = {})
{
    QMutexLocker lock(&statesMutex());
    ConnectionState &state = states()[database.connectionName()];
    state.depth += depth;
    state.refused += refused;
    if (refused > 0)
        state.beginError = beginError;
    // Failures end with the outermost Transaction, and an idle connection's entry is removed.
    if (state.depth == 0)
        state.failures.clear();
    if (state.depth == 0 && state.refused == 0)
        states().remove(database.connectionName());
}


// Reported when the engine has left its transaction while a Transaction still counts as open.
const char *const LostTransaction = "The database engine rolled the transaction back after an error; nothing of it "
                                    "was stored.";

} // namespace

sqlite3 *EngineHandle(const QSqlDatabase &database)
{
    if (!database.isOpen() || !database.driver())
        return nullptr;
    // Only the SQLite driver's handle has type "sqlite3*"; any other driver gives nullptr.
    const QVariant handle = database.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

bool InTransaction(const QSqlDatabase &database)
{
    sqlite3 *handle = EngineHandle(database);
    // With autocommit off, the engine is inside a transaction.
    return handle && sqlite3_get_autocommit(handle) == 0;
}

static QString &writeHold()
{
    static QString reason;
    return reason;
}

// A non-empty reason makes WriteRefusal refuse every write on every connection; an empty one lifts
// the hold.
void HoldWrites(const QString &reason)
{
    QMutexLocker lock(&statesMutex());
    writeHold() = reason;
}

// Checked in this order: the global hold, a Transaction that could not begin, a transaction the
// engine gave up, and an engine transaction that no Transaction opened.
QSqlError WriteRefusal(const QSqlDatabase &database)
{
    {
        QMutexLocker lock(&statesMutex());
        if (!writeHold().isEmpty())
            return QSqlError(QString(), writeHold(), QSqlError::TransactionError);
    }
    const ConnectionState state = stateOf(database);
    if (state.refused > 0) {
        // The engine's own error (another workstation's lock) where there is one.
        if (state.beginError.isValid())
            return state.beginError;
        return QSqlError(QString(), QStringLiteral("The write was refused: its transaction could not begin."),
                         QSqlError::TransactionError);
    }
    const bool inTransaction = InTransaction(database);
    if (state.depth > 0 && !inTransaction)
        return QSqlError(QString(), QString::fromLatin1(LostTransaction), QSqlError::TransactionError);
    if (state.depth == 0 && inTransaction)
        return QSqlError(QString(),
                         QStringLiteral("The database connection is inside a transaction the program did not open; "
                                        "no change is stored until the program is restarted."),
                         QSqlError::TransactionError);
    return QSqlError();
}

Transaction::Transaction() : Transaction(mod_Quarn_DB::DbConnection()) {}

Transaction::Transaction(const QSqlDatabase &database) : m_database(database)
{
    static int counter = 0;
    // The counter gives each savepoint a name of its own.
    m_name = QStringLiteral("vantrel_sp_%1").arg(++counter);
    if (!m_database.isOpen()) {
        m_error = QStringLiteral("The database is not open.");
    } else {
        const ConnectionState state = stateOf(m_database);
        const bool inTransaction = InTransaction(m_database);
        // Outermost when no live Transaction has opened on this connection.
        m_outermost = state.depth == 0;
        if (m_outermost && inTransaction)
            m_error = mod_Quarn_DB::EngineErrorText(WriteRefusal(m_database));
        else if (!m_outermost && !inTransaction)
            m_error = QString::fromLatin1(LostTransaction);
        else
            m_active = exec(m_outermost ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + m_name);
    }
    if (m_active) {
        m_undoMark = undoMark(m_database);
        // Marks where this level's undo actions and failures begin.
        m_failureMark = stateOf(m_database).failures.size();
        changeState(m_database, 1, 0);
    } else {
        m_refused = true;
        // Counted as refused for as long as it lives, so every write on the connection is refused
        // until then.
        changeState(m_database, 0, 1, m_engineError);
    }
}

Transaction::~Transaction()
{
    // Does nothing after a commit or rollback, since those clear m_active.
    rollback();
    if (m_refused)
        changeState(m_database, 0, -1);
}

bool Transaction::exec(const QString &sql)
{
    QSqlQuery query(m_database);
    const bool ok = query.exec(sql);
    if (!ok) {
        noteFailure(m_database, query.lastError());
        m_engineError = query.lastError();
        m_error = mod_Quarn_DB::EngineErrorText(m_engineError);
    }
    query.finish();
    return ok;
}

int Transaction::lastErrorCode() const
{
    if (m_error.isEmpty() || !m_engineError.isValid())
        return 0;
    // 0 when there is no error, or the error did not come from the engine.
    return mod_Quarn_DB::EnginePrimaryCode(m_engineError);
}

bool IsLockedOut(int primaryCode) { return primaryCode == SQLITE_BUSY || primaryCode == SQLITE_LOCKED; }

bool IsDiskFault(int primaryCode)
{
    return primaryCode == SQLITE_FULL || primaryCode == SQLITE_IOERR || primaryCode == SQLITE_CANTOPEN ||
           primaryCode == SQLITE_READONLY;
}

int Transaction::failedStatementCode() const
{
    // Live while the transaction is open, and the value saved by end() afterwards.
    return m_active ? failureSince(m_database, m_failureMark) : m_failedStatementCode;
}

void Transaction::end()
{
    // Saved before changeState, which clears the failures when the outermost level ends.
    m_failedStatementCode = failureSince(m_database, m_failureMark);
    m_active = false;
    changeState(m_database, -1, 0);
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!InTransaction(m_database)) {
        // The engine gave up the whole transaction: a savepoint must not
        // commit its part alone.
        m_error = QString::fromLatin1(LostTransaction);
        // The rows go back as the engine now holds them.
        undoTo(m_database, m_undoMark);
        end();
        return false;
    }
    if (exec(m_outermost ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + m_name)) {
        // A savepoint's writes now belong to the transaction around it.
        if (m_outermost)
            dropUndos(m_database);
        end();
        return true;
    }
    // Saved because rollback runs exec again and could overwrite m_error.
    const QString error = m_error;
    rollback();
    m_error = error;
    return false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    // When the engine has already left the transaction, there is nothing to roll back.
    if (InTransaction(m_database)) {
        if (m_outermost) {
            // A refused COMMIT leaves the transaction open: end it whole.
            exec(QStringLiteral("ROLLBACK"));
        } else {
            // ROLLBACK TO keeps the savepoint open, so RELEASE then removes it and leaves the
            // outer transaction running.
            exec(QStringLiteral("ROLLBACK TO ") + m_name);
            exec(QStringLiteral("RELEASE ") + m_name);
        }
    }
    // Held rows are put back even when the engine had already rolled back.
    undoTo(m_database, m_undoMark);
    end();
}

} // namespace db
