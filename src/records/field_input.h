#pragma once
// How the record editor's fields, lists and check boxes react to the user,
// without the widgets: focus, leaving, the right-to-left copying, the
// placeholders, validation, and the state the 200 ms timer keeps.

#include "jobs/job_settings.h"

#include <QString>

#include <functional>
#include <optional>

namespace records
{

// Right-eye field and its left twin.
struct TwinPair {
    int right, left;
};
inline constexpr TwinPair TextTwins[5] = {{15, 16}, {8, 12}, {9, 13}, {5, 7}, {6, 11}};
inline constexpr TwinPair ComboTwins[7] = {{1, 5}, {2, 6}, {3, 7}, {4, 8}, {9, 10}, {11, 13}, {12, 14}};
inline constexpr TwinPair CheckTwins[3] = {{0, 3}, {1, 4}, {2, 5}};

// The placeholder of an empty field with the focus: "0.0" in the bevel
// modifiers 8 and 12, "?" elsewhere.
QString FocusPlaceholder(int index);
// While following, the target takes the source; otherwise an empty or "?"
// target takes a typed source, then an empty or "?" source a typed target.
// A box whose text changes so counts as typed: the save stores what it shows.
void ConditionalCopyFields(bool followsRight, jobs::TextField &target, jobs::TextField &source);
// A Job # that names a job: a positive leading number, or any letter ("W3B").
bool IsJobNumber(const QString &text);
// An empty text becomes the default.
void CheckTextChoice(QString &text, const QString &defaultText);

// A text field gains the focus: lists unhighlighted, an empty or "?" UPC or
// Job # takes the other's typed text, the placeholder (none in a box the user
// cannot type into), the help line; typed text is trimmed and limited, a
// stored text stays as it is. Nothing while LoadingRecord.
void TextField_GotFocus(jobs::JobSettings &jobs, int index);
// A text field loses the focus: caption, twin copying (all five pairs when a
// twin is left), "?" in an empty field the user can type into (also for a
// modifier's "0.0" left untouched), the help line emptied.
void TextField_LostFocus(jobs::JobSettings &jobs, int index);

// The twin copying of leaving a twin field, before a save: a value typed
// into the box being edited reaches its twin whatever road saves. Nothing
// while no twin holds typed text, so a row saved without an edit keeps its
// twins as stored.
void CopyTypedTwins(jobs::JobSettings &jobs);

// Looks a UPC up; true when a row has it (the table's caption in `table`).
using UpcLookup = std::function<bool(const QString &upc, QString &table)>;
struct TextValidation {
    QString text;
    bool refused = false;
    QString message; // the refusal's message; "" otherwise
};
// Validates field `index` holding `text`. Typed text: carriage returns
// removed, trimmed, the field's limits, "?" for a UPC without a positive
// leading number or a Job # that is no job number, a stored UPC refused on a
// new record; any other text is taken as it is. Writes the text into the
// model; empties the help line unless refused.
TextValidation ValidateTextField(jobs::JobSettings &jobs, int index, const QString &text, bool newRecord,
                                 const UpcLookup &upcExists);
// The refusal of a UPC in use, of its translated pieces.
QString UpcInUseMessage(const QString &table);

// Whether a list's shown text is one of its entries (without case); when
// not, and the default is "", the first entry is to be chosen (`choose`).
bool CheckComboChoice(const jobs::ComboList &list, const QString &defaultText, int *choose = nullptr);

// A user's click on check box 0 to 5 mirrors it into its twin.
void Checkfields_Click(jobs::JobSettings &jobs, int index);
// Validating right box 0, 1 or 2 of a following record copies all three left.
void Checkfields_Validate(jobs::JobSettings &jobs, int index);

// What the state timer applies at a tick.
struct TimerInputs {
    QString rightShelfData, leftShelfData;
    bool includeLensInfo = false;
    bool lensFramesBothEnabled = false;
    bool lensFrameAnyEnabled = false;
    bool vcaHidden = true;
    QString currentRecordId;
};
struct TimerState {
    bool selectFirstTab = false;
    std::optional<bool> lensInfoEnabled; // none: left as it is
    bool hideVcaExport = false;
    bool rightShelfEnabled = true;
    bool leftShelfEnabled = true;
};
TimerState ComputeTimerState(const TimerInputs &in);
// Applies the shelf part to the model: a disabled eye's placement and shelf
// tool lists show their first entry ("None") and are disabled; once the eye
// has a shelf again they show their own choice (JobSettings::ApplyRowRule).
void ApplyShelfState(jobs::JobSettings &jobs, const TimerState &state);

} // namespace records
