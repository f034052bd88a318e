#pragma once
// The job settings of the record editor (frmFrameEditHighRes) without its
// widgets: the fifteen drop-down lists ComboFields, the text boxes txtFields
// 0 to 40, the check boxes Checkfields, the two tool pictures, the help line
// and the caption, with the methods that fill, choose, limit, clean and
// describe them.
//
// Binding a window to the model:
// - The model owns the state; the window shows it. After each call into the
//   model the window copies the state into its widgets (entries, chosen
//   position, enabled state and width of every list, text and visibility of
//   every text box, check states, tool pictures, Helptxt, Caption).
// - Every choice goes through SetListIndex, the user's as well as the code's.
//   A change of the chosen position runs ComboFields_Click (below), exactly
//   like a user's click: while LoadingRecord is set it does nothing; otherwise
//   it re-applies every per-eye setting (ResetJobSettings), asks the window to
//   redraw the eye's shape after a change of a shelf-tool list (the DrawShape
//   hook) and shows the tool picture of the list.
// - Text typed into a box is written into txtFields[i].text (with its caret
//   and selection) before the window calls SetFieldInputLimits, and read back
//   afterwards.
// - The window forwards the focus of lists and check boxes to
//   ComboFields_GotFocus, ComboFields_LostFocus and Checkfields_GotFocus; it
//   keeps the colours of its text boxes, the drop-down and the keys itself.
// - LoadJobSettings reads, and ComputeToolIDs writes, the open row through a
//   JobRow (RecordsetJobRow wraps the window's recordset).
//
// Nothing reports a failure: a step that cannot be done (no chosen entry, no
// row, a column that cannot be read or written) is passed over.

#include "base/ole_color.h"
#include "base/text_box_rules.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <Qt>

#include <array>
#include <functional>
#include <optional>

namespace db {
class Recordset;
}

namespace jobs {

// ComboFields indices.
enum ComboIndex : int {
    FrameTypeList = 0,
    RLensMaterialList = 1,
    RBevelPlacementList = 2,
    RRoughToolList = 3,
    REdgeAngleMethodList = 4,
    LLensMaterialList = 5,
    LBevelPlacementList = 6,
    LRoughToolList = 7,
    LEdgeAngleMethodList = 8,
    RShelfPlacementList = 9,
    LShelfPlacementList = 10,
    RFinishToolList = 11,
    RShelfToolList = 12,
    LFinishToolList = 13,
    LShelfToolList = 14,
};
inline constexpr int ComboCount = 15;

// txtFields indices used by the job settings (the bound column in brackets).
namespace field {
inline constexpr int UPC = 1;             // [UPC]
inline constexpr int Manufacturer = 2;    // [Manufacturer]
inline constexpr int StyleName = 3;       // [Style Name]
inline constexpr int EyeSize = 4;         // [EyeSize]
inline constexpr int RShelfCurve = 5;     // [R-SHLFC]
inline constexpr int RShelfModifier = 6;  // [R-SHLFM]
inline constexpr int LShelfCurve = 7;     // [L-SHLFC]
inline constexpr int RBevelModifier = 8;  // [R-BEVM]
inline constexpr int REdgeAngle = 9;      // [R-EdgeAngle]
inline constexpr int RFrameCurve = 10;    // [R-FCRV]
inline constexpr int LShelfModifier = 11; // [L-SHLFM]
inline constexpr int LBevelModifier = 12; // [L-BEVM]
inline constexpr int LEdgeAngle = 13;     // [L-EdgeAngle]
inline constexpr int RBevelCurve = 15;    // [R-BEVC]
inline constexpr int LBevelCurve = 16;    // [L-BEVC]
inline constexpr int RTraceAngles = 17;   // [R-TraceUnevenAngles]
inline constexpr int LTraceAngles = 18;   // [L-TraceUnevenAngles]
inline constexpr int LShelfAngles = 21;   // [L-ShelfUnevenAngles]
inline constexpr int RShelfAngles = 23;   // [R-ShelfUnevenAngles]
inline constexpr int Job = 26;            // [JOB]
inline constexpr int DBL = 28;            // [DBL]
inline constexpr int RBevelDetail = 29;   // [R-BevelDetail]
inline constexpr int LBevelDetail = 30;   // [L-BevelDetail]
inline constexpr int RTraceData = 32;     // [R-TraceData]
inline constexpr int LTraceData = 33;     // [L-TraceData]
inline constexpr int RShelfData = 36;     // [R-ShelfData]
inline constexpr int LShelfData = 37;     // [L-ShelfData]
} // namespace field
inline constexpr int TextFieldCount = 41;

// Checkfields 0 to 5 and 7 ([R-Polish], [R-SafetyBevelFront],
// [R-SafetyBevelBack], [L-Polish], [L-SafetyBevelFront], [L-SafetyBevelBack],
// [IncludeLensInfo]); there is no box 6.
inline constexpr int CheckFieldCount = 8;

// Frame-type codes.
inline constexpr qint32 FramePlastic = 1;
inline constexpr qint32 FrameMetal = 2;
inline constexpr qint32 FrameRimless = 3;
inline constexpr qint32 FrameGroove = 4;
inline constexpr qint32 FrameCustom = 5;
// The placement code whose modifier is a percentage.
inline constexpr qint32 PlacementPercent = 2;

inline constexpr olecolor::OleColor White = 0xFFFFFF;
inline constexpr olecolor::OleColor Black = 0;
inline constexpr olecolor::OleColor Yellow = 0x00FFFF;

// The window's rules that show entries of their own in lists while their
// condition holds: the frame type Custom while both eyes carry edge-finish
// segments, an eye's shelf lists "None" while it has no shelf.
enum class RowRule { FrameTypeLock, RightShelf, LeftShelf };

// A list entry: the shown text and its item data (a code or a tool ID).
struct ComboEntry {
    QString text;
    qint32 itemData = 0;
    bool operator==(const ComboEntry &) const = default;
};
using ComboEntries = QVector<ComboEntry>;

// The entries of a setting's list in list order, texts translated.
ComboEntries FrameTypeEntries();
ComboEntries BevelPlacementEntries(qint32 frameType);
ComboEntries EdgeAngleMethodEntries();
ComboEntries ShelfPlacementEntries(qint32 frameType);
ComboEntries LensMaterialEntries();

// One drop-down list: entries are picked, never typed.
struct ComboList {
    ComboEntries entries;
    int listIndex = -1; // the chosen position; -1: none
    bool enabled = true;
    int width = 0; // twips; kept up to date for the placement and edge-angle lists only
    // Highlight
    olecolor::OleColor backColor = White;
    olecolor::OleColor foreColor = Black;
    int selLength = 0;

    // The item data of the chosen entry; none when nothing is chosen.
    std::optional<qint32> chosenCode() const;
    // The text of the chosen entry; "" when nothing is chosen.
    QString text() const;
};

// One text box: its text with caret and selection, and whether it is shown.
// `typed`: the text holds what the user typed (or what was taken from a
// typed box) since it was shown; the rules that fill, clip or normalise act
// on such text only, and on an empty box or "?".
struct TextField {
    QString text;
    int selStart = 0;
    int selLength = 0;
    bool visible = true;
    bool typed = false;
};

// A tool picture (ThisToolImage): 0 inside the right eye's shape picture at
// its right edge, 1 inside the left eye's at its left edge. Sizes are pixels
// of the shape picture; the window sets `height` to the shape picture's
// height and gives the box `width`.
struct ToolPicture {
    bool visible = false;
    QString picture; // path of the picture file shown; "" none
    double width = 0;
    double height = 0;
};

// The open FrameInventory row as the job settings see it.
class JobRow
{
public:
    virtual ~JobRow() = default;
    // True when a row is read; false before a new record has one.
    virtual bool isCurrent() const = 0;
    // Invalid for NULL, a missing column or no current row.
    virtual QVariant value(const QString &column) const = 0;
    // False when refused; the column then keeps its value.
    virtual bool setValue(const QString &column, const QVariant &value) = 0;
};

// The current row of a recordset.
class RecordsetJobRow : public JobRow
{
public:
    explicit RecordsetJobRow(db::Recordset &recordset) : m_rs(recordset) {}
    bool isCurrent() const override;
    QVariant value(const QString &column) const override;
    bool setValue(const QString &column, const QVariant &value) override;

private:
    db::Recordset &m_rs;
};

// A column read as a 32-bit code: numbers and numeric texts rounded to a whole
// number (halves to even), or with `leadingNumber` the number a text begins
// with ("1" and "1 fixed" read 1); none for NULL, text that is (or begins
// with) no number, or a value outside the 32-bit range.
std::optional<qint32> StoredCode(const QVariant &value, bool leadingNumber);

class JobSettings
{
public:
    JobSettings();
    JobSettings(const JobSettings &) = delete;
    JobSettings &operator=(const JobSettings &) = delete;

    // The controls. Lists change only through the methods below; text boxes
    // and check boxes are written by the window as the user edits them.
    const ComboList &ComboFields(int index) const;
    std::array<TextField, TextFieldCount> txtFields;
    std::array<Qt::CheckState, CheckFieldCount> Checkfields{};
    std::array<ToolPicture, 2> ThisToolImage;
    QString Helptxt = QStringLiteral("Help Info");
    QString Caption; // the window's title

    // True while a record's settings are loaded or re-applied: list clicks
    // then do nothing.
    bool LoadingRecord = false;
    // True while the left eye of a new record follows the right eye.
    bool NewRecordFollowsRight = false;

    // The row read and written; none: every column reads as NULL.
    void setRow(JobRow *row) { m_row = row; }
    // The window's filter (its clsTextBox); none: the model's own.
    void setTextBoxFilter(textbox::Rules *filter) { m_filter = filter ? filter : &m_ownFilter; }
    textbox::Rules &TextBoxFilter() { return *m_filter; }

    // Redraws the shape picture of an eye (0 right, 1 left).
    std::function<void(int eye)> DrawShape;

    // Chooses a position (-1 none) and, when it changed, runs
    // ComboFields_Click. A position outside the list changes nothing.
    void SetListIndex(int index, int position);
    // Used by the window's state timer.
    void SetListEnabled(int index, bool enabled);

    // List events.
    void ComboFields_Click(int index);
    // Ends the following of a new record for the left lists 6, 7, 8, 10, 13
    // and 14; shows the tool picture of a tool list and hides both otherwise;
    // focus colours; the list's hint.
    void ComboFields_GotFocus(int index);
    // Hides the tool pictures and takes the focus colours off every list.
    void ComboFields_LostFocus();
    // Ends the following of a new record for the left boxes 3, 4 and 5; the hint.
    void Checkfields_GotFocus(int index);

    // Per-eye setters. InitialValue true: DI is the stored code or tool ID to
    // choose (the first entry when no entry carries it); false: the list's
    // choice stays, none included.
    void SetFrameType(qint32 DI, bool InitialValue);
    void SetRBevP(qint32 DI, bool InitialValue);
    void SetREdgeAngleMethod(qint32 DI, bool InitialValue);
    void SetRShelfP(qint32 DI, bool InitialValue);
    void SetRLensMaterial(qint32 DI, bool InitialValue);
    void SetLBevP(qint32 DI, bool InitialValue);
    void SetLEdgeAngleMethod(qint32 DI, bool InitialValue);
    void SetLShelfP(qint32 DI, bool InitialValue);
    void SetLLensMaterial(qint32 DI, bool InitialValue);
    void SetRRoughTool(qint32 DI, bool InitialValue);
    void SetRFinishTool(qint32 DI, bool InitialValue);
    void SetRShelfTool(qint32 DI, bool InitialValue);
    void SetLRoughTool(qint32 DI, bool InitialValue);
    void SetLFinishTool(qint32 DI, bool InitialValue);
    void SetLShelfTool(qint32 DI, bool InitialValue);

    // While NewRecordFollowsRight: the target list becomes a copy of the
    // source list (entries, item data, chosen position).
    void CopyComboList(int source, int target);

    // Writes the chosen tool IDs (decimal text, "" when none is chosen) with
    // the tools' display names, and the frame-type code into the row, each
    // only where its list's choice changed since the row was loaded.
    void ComputeToolIDs();

    // Whether a list's choice differs from the one LoadJobSettings (or the
    // last KeepChoicesAsLoaded) made; every list after ForgetLoadedChoices.
    // A stored code no list entry carries stays stored while it is false.
    // What a rule shows counts only while StoreRuleChoices is on; otherwise
    // the list's own choice under the rule is compared.
    bool ListChanged(int index) const;
    // Whether the user chose another entry in a list since the choices were
    // kept as loaded: its own choice, whatever a rule shows.
    bool OwnChoiceChanged(int index) const;
    // Whether a value box shown when the choices were kept as loaded is hidden
    // now. A box hidden by a rule's choice counts only while StoreRuleChoices
    // is on; one of a list showing no entry (a stored code it does not offer)
    // never does: the code and its values stay stored.
    bool HiddenSinceLoaded(int box) const;
    // After a load or a save: the choices are those the row holds.
    void KeepChoicesAsLoaded();
    void ForgetLoadedChoices()
    {
        m_choicesLoaded = false;
        clearHolds();
    }
    // Set by the save: on after an edit (what the window shows is stored,
    // rules included), off otherwise (the rules' choices store nothing).
    void StoreRuleChoices(bool on) { m_storeRuleChoices = on; }
    // Rules whose texts the row no longer holds as they were read (another
    // workstation changed them): the lists they hold count their own choice,
    // as with StoreRuleChoices off.
    void SetStaleRules(const QVector<RowRule> &rules) { m_staleRules = rules; }
    // Runs a rule of the window that chooses list entries from texts of the
    // row (the state timer's shelf rules, the frame-type lock). While `holds`,
    // `show` chooses the rule's entries; each list it changes keeps the choice
    // it had, and shows it again once the rule no longer holds (run with
    // `holds` false). A choice made in such a list meanwhile (the user's, the
    // shape editor's) is the list's own and stays. A list re-applied for a
    // frame type the stored segments lock shows a code that type does not
    // offer as no entry.
    void ApplyRowRule(RowRule rule, bool holds, const std::function<void()> &show);
    // The code a list stands for: its choice, or while rules show their
    // entries in it the choice it had before them.
    std::optional<qint32> OwnChoice(int index) const;

    // The picture of the tool chosen in a tool list, in its eye's box at the
    // box's height; any other list hides both pictures.
    void ShowToolImage(int index);
    void HideToolImages();

    void LoadJobSettings();
    void ResetJobSettings();
    void SetDefaultsForNewJob();
    // Bounds and normalises the text of a text box for its column.
    void SetFieldInputLimits(int index);
    // A stored number in the form the box gives a typed one: with the trailing
    // zeros its filter adds (0.5 shows 0.50 in a bevel modifier box), never
    // fewer decimals than it holds. Any other text comes back as it is.
    QString InBoxForm(int index, const QString &text) const;
    void CleanDataBeforeSaving();
    void UpdateCaption();

    // Helptxt for the focused control.
    void ShowHelpCheck(int index);
    void ShowHelpCombo(int index);
    void ShowHelpText(int index);
    // Every list but `except` unselected, white and black.
    void ResetComboHighlights(int except);

    // What differs between the per-eye setters (job_settings.cpp).
    struct SetterSpec;

private:
    // The setters; a code none of the list's entries carries chooses none
    // while m_unlistedChoosesNone, else the first entry; no code chooses none.
    void applySetter(const SetterSpec &spec, std::optional<qint32> DI, bool InitialValue);
    void applyFrameType(std::optional<qint32> DI, bool InitialValue);
    void applyLeftShelfRule(int index, std::optional<qint32> &requested);
    void fillList(ComboList &list, const ComboEntries &entries);
    void showCompanions(const SetterSpec &spec);
    bool modifierIsPercent(int placementList) const;
    // Whether the user changed neither eye's edge-finish segments.
    bool segmentsAsStored() const;
    // A rule's hold of a list: the choice the list had before the rule showed its entry.
    struct Hold {
        RowRule rule;
        std::optional<qint32> before;
    };
    bool heldBy(int list, RowRule rule) const;
    // Whether what the rules show in a list counts for the save.
    bool storesRuleChoice(int list) const;
    // Whether the list's choice (with ruleChoice what the rules show, else its
    // own) differs from the one kept as loaded.
    bool choiceChanged(int index, bool ruleChoice) const;
    // Ends a rule's hold of a list. Returns the choice to show again when the
    // rule was the last to choose in the list; a hold under another rule's
    // takes its choice over instead.
    std::optional<std::optional<qint32>> takeHold(int list, RowRule rule);
    void releaseRule(RowRule rule);
    void clearHolds();
    // The number filter of a text box; none for a box of text.
    struct NumberRule {
        double max, min;
        int decimals;
        bool padded, sign; // trailing zeros shown, a minus sign allowed
    };
    std::optional<NumberRule> numberRule(int index) const;
    // Whether the user changed none of the texts a list's rule choices follow.
    bool followsUntypedTexts(int list) const;
    QVariant column(const QString &name) const;
    void writeColumn(const QString &name, const QVariant &value);

    std::array<ComboList, ComboCount> m_combo;
    std::array<std::optional<qint32>, ComboCount> m_loadedCodes;
    std::array<bool, TextFieldCount> m_loadedVisible{};
    bool m_choicesLoaded = false;
    bool m_storeRuleChoices = false;
    QVector<RowRule> m_staleRules;
    bool m_unlistedChoosesNone = false; // while a stored row's codes are read
    // By tool list: the tool ID the row stores, which the list offers as an
    // entry of its own (NotMountedToolName) when the tool is not mounted.
    std::array<std::optional<qint32>, ComboCount> m_storedTools;
    std::array<QVector<Hold>, ComboCount> m_holds; // by list, the first rule's hold first
    int m_inRule = 0;                              // while a rule chooses or gives back
    JobRow *m_row = nullptr;
    textbox::Rules m_ownFilter;
    textbox::Rules *m_filter = &m_ownFilter;
};

} // namespace jobs
