#pragma once
// The main window's frame list without the window: the search query, the rows
// it lists (at most 40), their order, the column captions and the frame-type
// check of the listed rows.

#include "db/recordset.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace inventory
{

// Every list holds at most this many rows.
inline constexpr int ListLimit = 40;

// The search fields, in the order the window offers them ("ID" first).
const QStringList &SearchFields();

// The English captions of the first 91 columns of FrameInventory, in order.
const QStringList &ColumnCaptionNames();

// The list query of a search: the field orders the rows in the direction
// ("DESC", else ascending). An empty search text lists every row but ID 0;
// "ID" matches the text read as a whole number (any other text matches no
// row); another field matches values beginning with the text, whose "%" and
// "_" stay wildcards. The text is a bound value. nullopt when the field is
// not one of SearchFields().
struct ListQuery {
    QString sql;
    QVariantList values;
};
std::optional<ListQuery> BuildListQuery(const QString &field, const QString &searchText,
                                        const QString &direction);

class FrameList
{
public:
    // Lists the rows of a search (the text without surrounding blanks) with
    // the first row current. False when the field is not ours or the query
    // failed: the list then holds no rows.
    bool Refresh(const QString &field, const QString &searchText, const QString &direction);

    // From the current row on, makes the first row whose ID equals `id`
    // current; when none does (or `id` is no number), no row is current.
    bool FindId(const QString &id);

    // Makes the row at `row` (from 0) current; false when there is none.
    bool MoveTo(int row);

    // Sorts the listed rows by the field of a column (from 0), without a new
    // query, the first row then current. False when that field cannot be
    // sorted: the order stays.
    bool SortByColumn(int column, const QString &direction);

    int RowCount() const;
    // The number of rows, a blank and the translated "Items Listed".
    QString CountCaption() const;
    // The current row's ID as text; "" when no row is current.
    QString CurrentId() const;
    // The IDs of the listed rows, in list order.
    QStringList Ids() const;

    void Close() { frrs.close(); }

    // The listed rows; the current row is the selected frame.
    db::Recordset frrs;
};

// Aligns each listed row's Type with its frame-type codes, from the first row
// to the last:
// - Type empty or NULL: Type becomes the translated name of R-EType's code
//   (1 Plastic, 2 Metal, 3 Rimless, 4 Groove, 5 Custom; "?" for any other);
// - Type "0" or "?": R-EType and L-EType become 0;
// - Type one of the translated names Plastic to Groove (any case): both
//   codes become its code; any other Type is left alone.
// A row is written only while its Type and codes still hold what the list
// read: another workstation's change since stays. The rows are written all
// or none.
enum class TypeCheck {
    NoRows,    // the list holds no row: nothing to check
    Stored,    // every row that needed it was written, or none needed it
    NotStored, // nothing was written: the database was busy or refused a write
};
TypeCheck CheckForDatabaseIssues(db::Recordset &frrs);

} // namespace inventory
