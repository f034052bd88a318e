#pragma once
// Recordsets and transactions on the frame database.
//
// A Recordset runs one SELECT with bound values and holds the rows it found in
// memory, so its record count is exact and moving, reading and writing leave
// no statement open. When the query reads one table, its rows can be changed:
//
//     db::Recordset rs;
//     rs.open("select * from [FrameInventory] where [JOB] = ?", {job});
//     if (rs.isEmpty())
//         rs.addNew();                     // every field NULL
//     rs.setValue("Manufacturer", name);   // false: refused, the field keeps its value
//     if (!rs.update())                    // stores the row; a new row then reads its ID
//         ...;
//
// Rules every caller can rely on:
// - Outside values never go into the SQL text: write "?" and pass them in `values`.
//   Table and column names in the text come from our own fixed lists; quote them
//   with [ ] or " " when they hold blanks or hyphens.
// - Field names compare without regard to case: "R-EType" reaches "R-ETYPE".
// - NULL reads as an invalid QVariant, apart from "" (an empty QString).
//   value() gives QString for text, qlonglong for whole numbers, double for
//   numbers, bool for yes/no and QByteArray for pictures.
// - setValue() refuses a value that does not fit its column and the field keeps
//   its old value: a non-number (also "") into a numeric or yes/no column, a
//   number outside the 32-bit range into a whole-number column, a text longer
//   than a VARCHAR(n) column (TEXT columns take any length), anything into the
//   key. Numeric text ("12.5") is stored as the number; a number into a text
//   column is stored as its shortest text.
// - A field the query does not have reads as NULL; a write to it is skipped
//   (setValue returns false, no error).
// - update() stores the pending changes of the current row. When it fails the
//   pending changes are dropped (a new row disappears) and lastError() tells why.
//   Inside a Transaction that then rolls back, the held rows go back to what
//   the database holds: the values before the update, a new row disappears.
//   Moving to another row stores pending changes first, as leaving a row did.
// - deleteRow() removes the current row from the table at once. The position
//   stays on the gap until the next move: moveNext() then lands on the row that
//   followed, so "while (!rs.eof()) { rs.deleteRow(); rs.moveNext(); }" deletes
//   every row.
// - Every row found is held in memory: select only the rows you need.
//
// Transactions are savepoints, so an operation composes inside its caller's:
//
//     db::Transaction t;                   // SAVEPOINT
//     ... writes; return on a failure ...  // the destructor rolls back
//     if (!t.commit())                     // RELEASE
//         ...;
//
// Recordsets and transactions work on the one connection DbConnection()
// unless given another.

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace db
{

enum class FieldKind {
    Text,    // VARCHAR(n), CHAR(n), TEXT
    Integer, // INTEGER, LONG, ... (32-bit range)
    Double,  // DOUBLE, REAL, FLOAT, NUMERIC, ...
    YesNo,   // BOOLEAN, YESNO: stored 0 or 1
    Blob,    // BLOB
    Other,   // no declared type: stored as given
};

struct FieldInfo {
    QString name; // as the table spells it
    FieldKind kind = FieldKind::Other;
    int size = 0;          // defined size of a sized text column; 0: any length
    bool writable = false; // a column of the recordset's table
    bool key = false;      // the table's INTEGER PRIMARY KEY
};

// The kind and size of a declared column type ("VARCHAR(255)" -> Text, 255).
FieldInfo fieldInfoForType(const QString &declaredType);

class Recordset
{
public:
    Recordset() = default;
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;
    Recordset(Recordset &&) noexcept;
    Recordset &operator=(Recordset &&) noexcept;

    // Runs the query; false (lastError set) when it fails. An open recordset
    // is closed first. Positioned on the first row.
    bool open(const QString &sql, const QVariantList &values = {});
    bool open(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {});
    // Drops the rows and any pending changes.
    void close();
    bool isOpen() const { return m_open; }
    // True when rows of this recordset can be added, changed and deleted.
    bool isUpdatable() const { return !m_table.isEmpty(); }
    QString table() const { return m_table; }
    QString lastError() const { return m_lastError; }
    // The engine's primary result code of the last failed query or write
    // (SQLITE_CONSTRAINT for a row the engine refuses); 0 for other failures.
    int lastErrorCode() const { return m_lastErrorCode; }

    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool bof() const;
    bool eof() const;
    // 0-based index of the current row; -1 before the first.
    int position() const { return m_position; }

    // Each move stores pending changes first; true when it lands on a row.
    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    // -1 when the recordset has no such field.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    const FieldInfo &field(int index) const { return m_fields.at(index); }
    QString fieldName(int index) const { return m_fields.at(index).name; }

    // The current row's value, pending changes included; invalid for NULL, a
    // missing field or no current row.
    QVariant value(const QString &name) const;
    QVariant value(int index) const;
    bool isNull(const QString &name) const { return !value(name).isValid(); }
    // The value as text: "" for NULL, numbers in their shortest form, yes/no as
    // "True" or "False", picture bytes one character per byte.
    QString text(const QString &name) const;

    // False when refused (see the rules above) or the field is missing.
    bool setValue(const QString &name, const QVariant &value);
    bool setValue(int index, const QVariant &value);

    // A held row's value or text without moving (pending changes of the
    // current row included); invalid or "" outside the rows and fields.
    QVariant valueAt(int row, int field) const;
    QString textAt(int row, int field) const;

    // Sorts the rows held by one field, without a new query: text without
    // regard to case, numbers as numbers, NULL below every value; equal values
    // keep their order. Pending changes are stored first and the first row
    // becomes current. Pictures and texts of any length cannot be sorted:
    // false (lastError set) and the order stays.
    bool sort(const QString &name, bool descending);

    // Appends a new row, every field NULL, and makes it current.
    void addNew();
    // Appends a new row holding the current row's values as read (every
    // column of the table but the key) and makes it current; update() stores
    // it under a new key. Nothing when there is no current row.
    void addCopy();
    // Stores the current row's pending changes; true when there were none.
    bool update();
    // Drops the pending changes; a new row disappears.
    void cancelUpdate();
    // Drops the pending change of one field: it keeps the value as read.
    void cancelChange(const QString &name) { m_pending.remove(fieldIndex(name)); }
    bool editPending() const { return m_newRow || !m_pending.isEmpty(); }
    // Whether update() would write: a new row, or a pending value the row does not hold.
    bool changesPending() const;
    // Optimistic locking: an update of a stored row also requires every
    // column it writes to still hold the value last read (a NULL compares as
    // NULL), so a row that another connection changed meanwhile fails the
    // update ("The row no longer exists" or was changed) instead of being
    // overwritten. Off by default.
    void setOptimisticLocking(bool on) { m_optimistic = on; }
    bool optimisticLocking() const { return m_optimistic; }
    // Columns optimistic locking also requires to hold the value last read,
    // whether the update writes them or not: those a caller's values were
    // derived from. Names the recordset lacks are left out.
    void setWatchedColumns(const QStringList &names) { m_watched = names; }
    const QStringList &watchedColumns() const { return m_watched; }
    // The last update() of a stored row found no row to write: another
    // connection deleted it or (optimistic locking) changed it meanwhile.
    bool updateMissedRow() const { return m_missedRow; }
    // Deletes the current row from its table.
    bool deleteRow();
    // Reads the current stored row again from its table, dropping pending
    // changes; true when a value differs from the one held (another
    // connection changed it). A row that cannot be read (or no row) stays as
    // held and gives nothing: the caller cannot tell whether it changed.
    std::optional<bool> rereadRow();

private:
    struct Row {
        qint64 rowid = 0;
        QVector<QVariant> values;
    };
    bool onRow() const;
    bool storePending();
    bool fail(const QString &text);
    // Undo of an update a rolled-back transaction took back; nothing once
    // the recordset was closed or opened again since (`generation`).
    void restoreValues(quint64 generation, qint64 rowid, const QHash<int, QVariant> &before);
    void forgetRow(quint64 generation, qint64 rowid);
    // Reads back the written columns of a row (every column for none).
    bool reloadRow(Row &row, const QList<int> &written);
    // The statement of this text, prepared once while the recordset is open.
    QSqlQuery &statement(const QString &sql);
    // `table`: the table whose rowid the query's first column holds; "" for read-only.
    bool fetch(const QSqlDatabase &database, const QString &sql, const QVariantList &values,
               const QString &table);
    std::optional<QVariant> convert(const FieldInfo &field, const QVariant &value) const;

    QSqlDatabase m_database;
    bool m_open = false;
    QString m_table; // the table written to; "" when read-only
    QVector<FieldInfo> m_fields;
    QVector<Row> m_rows;
    int m_position = -1;
    int m_positionBeforeAdd = -1;
    bool m_onDeleted = false;       // the current row was just deleted
    bool m_newRow = false;          // the current row was added and not stored yet
    QHash<int, QVariant> m_pending; // field index -> new value
    QString m_lastError;
    bool m_optimistic = false;
    QStringList m_watched;
    bool m_missedRow = false;
    int m_lastErrorCode = 0;
    QHash<QString, QSqlQuery> m_statements; // prepared writes and read-backs
    QSqlQuery m_failedStatement;            // one that could not be prepared
    std::shared_ptr<Recordset *> m_self = std::make_shared<Recordset *>(this); // for undo actions
    quint64 m_generation = 0;                                                  // counts the closings
};

// Walks a large selection forward in slices, holding one slice at a time:
// the rows of `table` that match `where` ("" for all), in the order of its
// whole-number key column `key`, `sliceRows` at a time. `visit` gets each
// slice as an open recordset (updatable when `columns` allow it) and returns
// false to stop. `columns`, `where` and `key` are SQL of our own; outside
// values go to `values` for the "?" in `where`. False when a query failed
// (`error` set) or the key is missing from `columns`.
bool ForEachSlice(const QString &table, const QString &columns, const QString &where, const QVariantList &values,
                  const QString &key, int sliceRows, const std::function<bool(Recordset &)> &visit,
                  QString *error = nullptr);

// Runs one statement that changes rows (INSERT, UPDATE, DELETE) with bound
// values; returns the number of rows changed, or -1 on failure (`error` set).
int Execute(const QString &sql, const QVariantList &values = {}, QString *error = nullptr);
int Execute(const QSqlDatabase &database, const QString &sql, const QVariantList &values = {},
            QString *error = nullptr);
// The same on DbConnection(), giving the engine's error on failure.
int Execute(const QString &sql, const QVariantList &values, QSqlError &error);

// True when the connection is inside a transaction (not in autocommit mode).
bool InTransaction(const QSqlDatabase &database);

// The engine's own handle of an open connection; nullptr otherwise.
sqlite3 *EngineHandle(const QSqlDatabase &database);

// A transaction on the connection, rolled back unless committed. The outermost
// begins IMMEDIATE: it takes the write lock at once, waiting up to the busy
// timeout for another workstation, so a read-then-write never fails half-way
// for want of the lock. Inside it, each Transaction is a savepoint.
//
// Writes (Execute, Recordset::update and deleteRow) are refused while the
// connection's state is unsound: a Transaction that could not begin is alive,
// the engine has rolled back the transaction of a live Transaction (after an
// I/O error or a full disk: nothing of it may then commit alone), or the
// connection is inside a transaction no Transaction opened.
class Transaction
{
public:
    Transaction();
    explicit Transaction(const QSqlDatabase &database);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // The transaction or savepoint was opened.
    bool isActive() const { return m_active; }
    // Commits the outermost, releases a savepoint; false when it could not,
    // and then everything since it began is rolled back (all of the outermost
    // transaction when its commit fails, so the connection is never left
    // inside it).
    bool commit();
    void rollback();
    // Why it could not begin or commit; "" when it did.
    QString lastError() const { return m_error; }
    // The engine's primary result code for it (SQLITE_BUSY: another
    // workstation held the lock past the busy timeout); 0 when it began and
    // committed, or the engine gave no code.
    int lastErrorCode() const;
    // The engine's primary result code of the first statement that failed
    // with one on the connection while it was open (a read or a write of any
    // routine run inside it, its own savepoint commands included); 0 when
    // none did. Kept once it ended.
    int failedStatementCode() const;

private:
    bool exec(const QString &sql);
    void end();

    QSqlDatabase m_database;
    QString m_name;
    bool m_active = false;
    bool m_outermost = false;
    bool m_refused = false;
    std::size_t m_undoMark = 0; // the connection's undo actions when it began
    std::size_t m_failureMark = 0; // the connection's failed statements when it began
    int m_failedStatementCode = 0; // failedStatementCode() when it ended
    QString m_error;
    QSqlError m_engineError;
};

// While `reason` is not empty, every write on every connection is refused
// with it (a damaged file whose message the user has not read yet).
void HoldWrites(const QString &reason);

// True for the engine's primary result codes of a lock held by another
// connection (SQLITE_BUSY, SQLITE_LOCKED): the same write may pass later.
bool IsLockedOut(int primaryCode);

// True for the engine's primary result codes of a disk that refused a write
// (SQLITE_FULL, SQLITE_IOERR), or of a folder or disk where the journal could
// not be created (SQLITE_CANTOPEN: no inode or quota left; SQLITE_READONLY: a
// read-only mount or folder): the file's disk or folder needs room or a check.
bool IsDiskFault(int primaryCode);

// Why a write on the connection must not run now (see Transaction): the
// engine's error where it gave one; no error (isValid() false) when it may.
QSqlError WriteRefusal(const QSqlDatabase &database);

} // namespace db
