#pragma once
// The record editor (frmFrameEditHighRes) as the windows it opens see it: the
// shape editor, the eye choice and the manual frame-eye dialog read and write
// the open record only through this interface, never the row itself. What they
// write reaches the database when the record editor saves the row.
//
// The record editor implements it over its field model; tests use a fake.

#include "drill/drill_row.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <array>
#include <optional>
#include <vector>

namespace records
{

// The measure boxes FrameAtxt .. FrameEDAtxt, each with index 0 right, 1 left.
enum class Measure { A, B, C, ED, EDA };
inline constexpr int MeasureCount = 5;

// Positions of the frame-type list ComboFields(0).
inline constexpr int FrameTypePlastic = 0;
inline constexpr int FrameTypeMetal = 1;
inline constexpr int FrameTypeRimless = 2;
inline constexpr int FrameTypeGroove = 3;
inline constexpr int FrameTypeCustom = 4;

// txtFields indexes the shape editor reads or writes.
namespace exchange
{
inline constexpr int UPC = 1;
inline constexpr int Manufacturer = 2;
inline constexpr int StyleName = 3;
inline constexpr int EyeSize = 4;
inline constexpr int RBoxSize = 14;     // R-BSIZ
inline constexpr int RTraceAngles = 17; // R-TraceUnevenAngles
inline constexpr int LTraceAngles = 18; // L-TraceUnevenAngles
inline constexpr int LZAngles = 19;     // L-ZUnevenAngles
inline constexpr int RZAngles = 20;     // R-ZUnevenAngles
inline constexpr int LShelfAngles = 21; // L-ShelfUnevenAngles
inline constexpr int RShelfAngles = 23; // R-ShelfUnevenAngles
inline constexpr int ScannedShapeCenterX = 24;
inline constexpr int ScannedShapeCenterY = 25;
inline constexpr int LBoxSize = 27;     // L-BSIZ
inline constexpr int RBevelDetail = 29; // R-BevelDetail
inline constexpr int LBevelDetail = 30; // L-BevelDetail
inline constexpr int Remarks = 31;
inline constexpr int RTraceData = 32; // R-TraceData
inline constexpr int LTraceData = 33; // L-TraceData
inline constexpr int RZData = 34;     // R-ZData
inline constexpr int LZData = 35;     // L-ZData
inline constexpr int RShelfData = 36; // R-ShelfData
inline constexpr int LShelfData = 37; // L-ShelfData
inline constexpr int OverlaySizeAdjustment = 38;
inline constexpr int OverlayAdjustX = 39;
inline constexpr int OverlayAdjustY = 40;
// The record texts the "Edit Frame" dialog edits, in its order.
inline constexpr std::array<int, 5> FrameTexts = {Remarks, UPC, Manufacturer, StyleName, EyeSize};
} // namespace exchange

// Drill rows of one eye that the record's next save stores.
struct DrillRowsChange {
    bool keepStored = false; // beside the eye's stored rows, else in their place
    QVector<VCADrillDataRow> rows;
};

// The rows an eye has after the next save: `stored` with `change` applied.
inline std::vector<VCADrillDataRow> RowsAfterSave(std::vector<VCADrillDataRow> stored,
                                                  const std::optional<DrillRowsChange> &change)
{
    if (!change)
        return stored;
    if (!change->keepStored)
        stored.clear();
    stored.insert(stored.end(), change->rows.begin(), change->rows.end());
    return stored;
}

// How many rows an eye of `stored` rows has after the next save.
inline qsizetype RowCountAfterSave(qsizetype stored, const std::optional<DrillRowsChange> &change)
{
    return change ? (change->keepStored ? stored : 0) + change->rows.size() : stored;
}

// How a command-line job's save ended.
enum class JobSave {
    Stored,
    Kept,    // not stored: the user was told why; the edit waits to be saved again or discarded
    Dropped, // not stored: the user dropped the edit, and the record shows the row as stored now
};

class RecordEditorLink
{
public:
    virtual ~RecordEditorLink() = default;

    // The text of txtFields(index), 0 to 40; "" for an index outside. The
    // "?" an empty box shows while the user works in it reads as "".
    virtual QString FieldText(int index) const = 0;
    // Writes the text of txtFields(index); an index outside changes nothing.
    virtual void SetFieldText(int index, const QString &text) = 0;

    // The text of a measure box of one eye (0 right, 1 left).
    virtual QString MeasureText(Measure measure, int eye) const = 0;
    virtual void SetMeasureText(Measure measure, int eye, const QString &text) = 0;

    // The chosen position of the frame-type list ComboFields(0); -1 none.
    virtual int FrameTypeIndex() const = 0;
    // Chooses a position and runs the list's click handler once, whether or
    // not the position changed.
    virtual void SetFrameTypeIndex(int position) = 0;

    // True when the open row's ScannedImage holds more than 100 characters.
    virtual bool HasScannedImage() const = 0;
    // Sets the open row's ScannedImage to "".
    virtual void ClearScannedImage() = 0;

    // The picture of the hidden picture box ScannedPicture (null: none).
    virtual QImage ScannedPicture() const = 0;
    virtual void SetScannedPicture(const QImage &picture) = 0;

    // Redraws both eyes' previews from the fields, the other eye first, and
    // recomputes each eye's measure boxes from its own outline.
    virtual void RefreshBoth() = 0;

    // Hands the record drill rows of one eye ("R" or "L") that its next save
    // stores in the same transaction as the row: in place of the eye's stored
    // rows, or with keepStored beside them (and beside rows handed before).
    // Nothing reaches the table until then; a record opened afresh drops them.
    virtual void ChangeDrillRows(const QString &side, const QVector<VCADrillDataRow> &rows, bool keepStored) = 0;
    // What the next save stores for the eye; none while it keeps its stored rows.
    virtual std::optional<DrillRowsChange> PendingDrillRows(const QString &side) const = 0;
    // Puts back what PendingDrillRows gave for the eye (none: its stored rows).
    virtual void RestoreDrillRows(const QString &side, const std::optional<DrillRowsChange> &change) = 0;

    // "EDIT", "NEW", "SCAN" or "IMPORT": what the shape editor opens for.
    virtual QString EditAction() const = 0;
    virtual void SetEditAction(const QString &action) = 0;

    // A command-line job's save, which the shape editor runs before it closes
    // so that a failure leaves the work on screen: stores the row with what
    // was handed to it, as the record editor's Save does. Kept: the user has
    // been told why it was not stored, and that `command` (the caption of the
    // button that saved) may be pressed again. Dropped: the user answered
    // that the edit goes, so the editor shows the row as the record now does.
    virtual JobSave StoreJob(const QString &command) = 0;
};

} // namespace records
