#pragma once
// The record editor without its widgets: the open FrameInventory row, the
// exchange fields shown for it (their texts live in the job settings' text
// boxes), the measure and code boxes, the check boxes, the stored lens
// picture, and the saving and exit rules.
//
// Binding: every control shows its column when the row is read. A save of a
// stored row writes a column only when the user changed its control: a text
// typed (or taken from a typed box, or set through RecordEditorLink), a box
// hidden by the user's choice, a list's choice, a check box's state. Untouched
// columns stay byte for byte, NULL included; an emptied box writes "" into a
// text column and NULL into a numeric one. What the window's rules show in
// the lists (jobs::RowRule) is written by a save that changes anything else.
// A new row writes what the controls hold. Each save applies the controls to
// the row afresh, so a failed save loses nothing the controls hold.

#include "db/frame_rows.h"
#include "db/recordset.h"
#include "drill/drill_store.h"
#include "jobs/job_settings.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "records/record_editor_link.h"
#include "records/record_fields.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace records
{

// Windows the record editor opens on its record, installed by the program
// (tests install fakes). Unset, nothing opens.
// The eye choice; it may open the shape editor.
inline std::function<void(RecordEditorLink &)> OpenEyeChoice;
// The shape editor, for the eyes app::EyeEditMode names.
inline std::function<void(RecordEditorLink &)> OpenShapeEditor;

// Field indexes the record editor itself uses.
namespace field
{
using namespace jobs::field;
inline constexpr int ID = 0;
inline constexpr int Notes = 22;
inline constexpr int Remarks = 31;
} // namespace field

class RecordModel : public RecordEditorLink
{
public:
    RecordModel();
    RecordModel(const RecordModel &) = delete;
    RecordModel &operator=(const RecordModel &) = delete;

    // Field texts, check states, the lists and LoadingRecord.
    jobs::JobSettings jobs;
    // The open row.
    db::Recordset adoPrimaryRs;
    // The drill rows of the current eye (filled by the preview).
    db::Recordset HoleRs;
    // The eye shown as current: 0 right, 1 left.
    int CurrentEye = 0;

    std::array<std::array<QString, 2>, MeasureCount> measures;
    std::array<std::array<QString, 2>, CodeBoxCount> codeBoxes;
    // What a code box shows: the code a save stores in its column, the
    // list's choice once the user changed it, else the stored code.
    QString CodeBoxText(CodeBox box, int eye) const;

    // Puts every control back to its design value.
    void ResetControls();
    // Reads the row of app::CurrentRecordId (bound) and shows it: NULL check
    // columns checked, the job settings in the lists, the stored picture.
    void OpenFrameRecord();
    // Appends a new row (every column NULL) and shows it.
    void AddNewRecord();
    // True while the row is new and not stored yet.
    bool isNewRow() const { return m_newRow; }
    // A new row's lists and ticks as the window first shows them: Exit asks
    // once the user changed one.
    void KeepNewRowChoicesAsShown();
    // True when a row (stored or new) is open.
    bool hasRow() const;

    // Writes the row; on failure writes nothing, shows why (the label of a
    // field whose text the row refuses, that the database is busy, that its
    // disk is full or failed, that another workstation changed or deleted the
    // row) and puts the texts back as they were before the save. Returns
    // whether the row was stored. After a save the window shows the row as
    // stored, the changes of another workstation in columns the save did not
    // write included.
    //
    // A row another workstation changed in a column this save writes, or in
    // a text the window's rules read (the shelf outlines, the edge-finish
    // segments), asks what to do: Yes stores the edits over the other change
    // (the columns the user did not change keep the other workstation's
    // values, the rules' choices made for texts it changed included), No
    // reads the row again as stored (the edits are dropped), Cancel keeps the
    // edits on screen unsaved. The same question comes when the save writes
    // the drill rows of an eye whose stored rows another workstation changed
    // since the window read them: Yes stores this window's rows. A deleted
    // row keeps the edits on screen: SaveAsNewRow stores them. After a
    // stored save the previews and hole lists show the stored drill rows.
    bool SaveRecord();
    // Why the last save failed.
    enum class SaveFailure {
        None,
        Field,   // the row refused the text of FailedField()
        Busy,    // another workstation held the database past the busy timeout
        Changed, // another workstation changed the row since it was read (not stored as the user answered)
        Gone,    // another workstation deleted the row since it was read
        Disk,    // the disk holding the database refused the write (full, an I/O error)
        SettingsDisk, // a job's commit not made: the settings file that records it could not be written
        SettingsHeld, // a job's commit not made: another program held the settings file that records it
        Other,
    };
    SaveFailure LastSaveFailure() const { return m_saveFailure; }
    // The text field the last save failed on; -1 none.
    int FailedField() const { return m_failedField; }
    // That another workstation changed (or deleted) the open row, translated.
    static QString OtherWorkstationText(bool deleted);
    // A text field's label as the window shows it, translated.
    static QString FieldLabel(int index);
    // The Save command: saves, takes the row's ID as CurrentRecordId, deletes
    // the FrameHoleData rows of a row stored for the first time, hides the
    // tool pictures. Returns whether the row was stored.
    bool SaveCommand();
    // True when the open row was stored and another workstation has deleted
    // it since (false also when that could not be read).
    bool StoredRowGone() const;
    // The Save command for a stored row that is gone: stores the row as it
    // was read, with the user's changes, under a new ID, with copies of the
    // drill rows stored for the old ID and the ones handed since, then opens
    // the new row. Returns whether it was stored.
    bool SaveAsNewRow();
    // Reads the open row again as stored and shows it; unsaved edits are dropped.
    void ReloadRecord();
    // Exit's question: fills an empty Job # from a typed UPC, then asks
    // whether to save. Without a Job # or a UPC (nor with only the "?" of a
    // visited empty box) and without an edit Exit would lose there is no
    // question and the window closes. The caller saves on Save.
    enum class ExitChoice { Close, Save, Stay };
    ExitChoice Exit();

    // One command of the window runs at a time (a save, an export, Save New,
    // a removal of drill rows, the shape editor on the record, Print, Exit):
    // the events a running command lets through (a held key's repeats, a
    // second click) start no other inside it. Held while the object lives and
    // runs() is true; released however the command ends.
    class Command
    {
    public:
        explicit Command(RecordModel &model) : m_model(model), m_runs(!model.m_commandRunning)
        {
            m_model.m_commandRunning = true;
        }
        ~Command()
        {
            if (m_runs)
                m_model.m_commandRunning = false;
        }
        Command(const Command &) = delete;
        Command &operator=(const Command &) = delete;
        // False while another command runs: this one does nothing.
        bool runs() const { return m_runs; }

    private:
        RecordModel &m_model;
        bool m_runs;
    };
    // The hidden run of a command-line job: the eye choice, then the save
    // unless the shape was discarded (the shape editor saves through
    // StoreJob before it closes). Returns whether the row was stored. A row
    // without a shape whose creation the user declines is not saved: the run
    // ends as discarded (ShapeEditorResult 3) with ShapeDeclined set. A run
    // in which a save failed and that ended without one stored has
    // JobSaveFailed set.
    bool CommandLineRun();
    bool ShapeDeclined = false;
    bool JobSaveFailed = false;
    // A save found the row changed at another workstation since it was read
    // (asked about, or merged with a change in columns it did not write).
    bool RowChangedElsewhere = false;

    // The stored picture: read from the row, and the value to store.
    void ReadImage();
    // Set by the preview; RefreshBoth calls it.
    std::function<void()> redrawBoth;

    // The frame-type list's text as shown.
    QString FrameTypeText() const;
    // The edge-type code an eye's column (R-EType, L-EType) holds after the
    // next save: the frame type's code once the list changed; an eye whose
    // segments went since the row was shown the frame type's code (the
    // right eye's as stored while the list shows none); otherwise as stored.
    QString EdgeCode(int eye) const;
    // The length of the stored picture in bytes; 0 none.
    qsizetype ScannedImageLength() const;

    // RecordEditorLink
    QString FieldText(int index) const override;
    void SetFieldText(int index, const QString &text) override;
    QString MeasureText(Measure measure, int eye) const override;
    void SetMeasureText(Measure measure, int eye, const QString &text) override;
    int FrameTypeIndex() const override;
    void SetFrameTypeIndex(int position) override;
    bool HasScannedImage() const override { return ScannedImageLength() > 100; }
    void ClearScannedImage() override;
    QImage ScannedPicture() const override { return m_picture; }
    void SetScannedPicture(const QImage &picture) override;
    void RefreshBoth() override;
    // How the shape editor starts; kept from one opening of the window to the next.
    QString EditAction() const override { return s_editAction; }
    void SetEditAction(const QString &action) override { s_editAction = action; }
    void ChangeDrillRows(const QString &side, const QVector<VCADrillDataRow> &rows, bool keepStored) override;
    JobSave StoreJob(const QString &command) override;
    // Forgets the drill rows handed for one side ("" every side): its stored rows were removed.
    void DropDrillChanges(const QString &side);
    std::optional<DrillRowsChange> PendingDrillRows(const QString &side) const override;
    void RestoreDrillRows(const QString &side, const std::optional<DrillRowsChange> &change) override;

private:
    // Whether the window holds an edit only a save would keep: a typed text
    // that differs from the one shown, drill rows or a picture handed over,
    // and on a stored row another list entry or tick than the row holds.
    bool hasUnsavedEdits() const;
    // Writes the row in one transaction; a new row also drops the hole rows
    // its ID still has. Shows the message (or the question about another
    // workstation's change) and returns false when nothing was stored.
    bool saveRow(bool dropStaleHoleRows);
    // One attempt of saveRow: sets m_saveFailure, writes nothing on a failure.
    // A job's commit whose record found a lock held for a moment is tried
    // again (storeRowOnce) once the lock was let go.
    void storeRow(bool dropStaleHoleRows);
    void storeRowOnce(bool dropStaleHoleRows);
    // Whether the open row's ID is still in the table; none when that cannot be read.
    std::optional<bool> rowStored() const;
    // Opens the recordset on the row of `id` (its controls untouched).
    void openRow(const QString &id);
    // The question after another workstation's change: Yes, No or Cancel.
    platform::Answer askAboutOtherChange() const;
    // Writes the handed drill rows under the row's ID while that row exists.
    mod_ConvertDrillPoints::DrillRowsWrite storeDrillChanges();
    // Remembers the stored drill rows of one side ("" both) as the window reads them now.
    void noteHolesAsRead(const QString &side);
    // Whether another workstation changed the stored drill rows of a side
    // the save writes since the window read them; none when they cannot be read.
    std::optional<bool> handedHolesChangedElsewhere() const;

    // Shows the current row (or the design values without one).
    void showRow();
    // The measure boxes show the row's measures.
    void showStoredMeasures();
    // Stored numbers show in the form their boxes give typed ones.
    void showNumbersInBoxForm();
    // An eye's outline as the row holds it (a stored row, its texts untyped).
    bool outlineAsStored(int eye) const;
    // Applies the controls to a fresh copy of the row; false on a refusal
    // (the first text field refused in `refusedField`).
    bool applyToRow(int &refusedField);
    bool applyControls(int &refusedField);
    // Shows why the save failed.
    void reportSaveFailure() const;
    bool SaveScannedImage();
    bool writeText(const char *column, const QString &now, const QString &shown);
    // After a stored save: what the controls show is what the row holds.
    void takeAsShown();

    jobs::RecordsetJobRow m_row{adoPrimaryRs};
    bool m_newRow = false;
    SaveFailure m_saveFailure = SaveFailure::None;
    // Why the record of a job's commit was not made.
    mod_Quarn_DB::JobRowRecord m_jobRecord{platform::SettingsSave::Refused};
    int m_failedField = -1;
    std::array<QString, TextFieldCount> m_shownText;
    std::array<std::array<QString, 2>, MeasureCount> m_shownMeasures;
    std::array<QVariant, CheckFieldCount> m_loadedChecks;
    std::array<std::optional<qint32>, jobs::ComboCount> m_newRowChoices;
    std::array<Qt::CheckState, CheckFieldCount> m_newRowChecks{};
    QImage m_picture;
    QImage m_loadedPicture;   // as read from the row (or last stored)
    QByteArray m_loadedImage; // the stored bytes while the picture is the one loaded
    bool m_pictureReplaced = false;
    std::map<QString, DrillRowsChange> m_drillChanges; // by side, until the next stored save
    std::map<QString, QByteArray> m_holesAsRead;       // by side: the stored drill rows the window read
    QString m_retryCommand;                            // while the shape editor saves a job: its button
    bool m_jobStored = false;
    bool m_editsDropped = false; // the last save's question was answered No
    bool m_copyAsNew = false; // the save stores the row read under a new ID
    bool m_copyIsJobRow = false; // that copy is the running job's own row
    bool m_commandRunning = false;
    static inline QString s_editAction;
};

// The picture as BMP bytes; empty for a null picture.
QByteArray BmpBytes(const QImage &picture);

} // namespace records
