/*
 * Implements how the record editor's fields react, working on the JobSettings model instead of
 * widgets. Focus handlers prepare a field's text and selection; leave handlers turn untouched
 * placeholders back into "?" and run twin copying through copyTwins and ConditionalCopyFields.
 * That copying depends on each field's typed flag and on NewRecordFollowsRight. ValidateTextField
 * cleans typed text and may refuse a UPC through the caller's lookup. ComputeTimerState turns
 * plain inputs into tab, lens info and shelf state, which ApplyShelfState writes back to the shelf
 * lists.
 */
#include "records/field_input.h"

#include "base/number_text.h"
#include "base/translate.h"
#include "records/record_fields.h"
#include "trace/packet_types.h"

#include <algorithm>
#include <iterator>

namespace records
{

using modTranslate::Translate;

namespace
{
// "?" is what an empty field is given, so both mean no value.
bool isEmptyOrPlaceholder(const QString &text) { return text.isEmpty() || text == QLatin1String("?"); }

// True for either side of any of the five pairs.
bool isTextTwin(int index)
{
    for (const TwinPair &pair : TextTwins) {
        if (pair.right == index || pair.left == index)
            return true;
    }
    return false;
}

// Every text twin copied one way: to the left twins, or back to the right ones.
void copyTwins(jobs::JobSettings &jobs, bool toLeft)
{
    // toLeft makes the left twin the target. When not following, ConditionalCopyFields fills both
    // ways anyway, so the direction matters mostly while following, where the target is
    // overwritten.
    for (const TwinPair &pair : TextTwins) {
        jobs::TextField &right = jobs.txtFields[pair.right];
        jobs::TextField &left = jobs.txtFields[pair.left];
        if (toLeft)
            ConditionalCopyFields(jobs.NewRecordFollowsRight, left, right);
        else
            ConditionalCopyFields(jobs.NewRecordFollowsRight, right, left);
    }
}

bool positiveLeadingNumber(const QString &text) { return numtext::leadingNumber(text) > 0; }

bool hasLetter(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

constexpr int UPC = jobs::field::UPC;
constexpr int Job = jobs::field::Job;
} // namespace

QString FocusPlaceholder(int index)
{
    return index == jobs::field::RBevelModifier || index == jobs::field::LBevelModifier ? QStringLiteral("0.0")
                                                                                          : QStringLiteral("?");
}

void ConditionalCopyFields(bool followsRight, jobs::TextField &target, jobs::TextField &source)
{
    if (followsRight) {
        // The copy is shown, so it is stored, however long ago the source was typed.
        if (target.text != source.text) {
            target.text = source.text;
            target.typed = true;
        }
        return;
    }
    // A stored text fills nothing: a twin takes only what was typed into the other.
    if (isEmptyOrPlaceholder(target.text) && source.typed) {
        target.text = source.text;
        target.typed = true;
    }
    if (isEmptyOrPlaceholder(source.text) && target.typed) {
        source.text = target.text;
        source.typed = true;
    }
}

// Example: "0" and "-5" are refused, "12" and "A1" pass.
bool IsJobNumber(const QString &text) { return positiveLeadingNumber(text) || hasLetter(text); }

void CheckTextChoice(QString &text, const QString &defaultText)
{
    if (text.isEmpty())
        text = defaultText;
}

void TextField_GotFocus(jobs::JobSettings &jobs, int index)
{
    if (jobs.LoadingRecord || index < 0 || index >= jobs::TextFieldCount)
        return;
    jobs::TextField &field = jobs.txtFields[index];
    // A text as stored is shown as it is: only typed text is trimmed and limited.
    if (field.typed)
        field.text = field.text.trimmed();
    jobs.ResetComboHighlights(-1);
    // The UPC and Job # fill each other, but only from typed text, and the filled field then
    // counts as typed.
    if (index == UPC || index == Job) {
        const jobs::TextField &other = jobs.txtFields[index == UPC ? Job : UPC];
        if (isEmptyOrPlaceholder(field.text.trimmed()) && other.typed &&
            !isEmptyOrPlaceholder(other.text.trimmed())) {
            field.text = other.text.trimmed();
            field.typed = true;
        }
    }
    if (field.typed)
        jobs.SetFieldInputLimits(index);
    // A box the user cannot type into shows what it holds, empty included.
    if (field.text.isEmpty() && !TextFields()[index].locked)
        field.text = FocusPlaceholder(index);
    if (field.typed)
        field.text = field.text.trimmed();
    // The whole text is selected, so typing replaces it.
    field.selStart = 0;
    field.selLength = static_cast<int>(field.text.size());
    jobs.ShowHelpText(index);
}

void TextField_LostFocus(jobs::JobSettings &jobs, int index)
{
    if (index < 0 || index >= jobs::TextFieldCount)
        return;
    jobs.UpdateCaption();
    jobs::TextField &field = jobs.txtFields[index];
    QString &text = field.text;
    // The modifiers' "0.0", left as it was, stands for the empty box it was given to.
    if (!field.typed && text == FocusPlaceholder(index))
        text = QStringLiteral("?");
    // A locked field may stay empty.
    if (!TextFields()[index].locked)
        CheckTextChoice(text, QStringLiteral("?"));
    // All five pairs are copied, not only this field's. A following left twin can take an empty
    // right text, so the empty check repeats before the copy back.
    if (isTextTwin(index)) {
        copyTwins(jobs, true);
        CheckTextChoice(text, QStringLiteral("?"));
        copyTwins(jobs, false);
    }
    jobs.Helptxt.clear();
}

void CopyTypedTwins(jobs::JobSettings &jobs)
{
    // One typed field in any pair is enough to copy all pairs both ways.
    const auto typed = [&jobs](const TwinPair &pair) {
        return jobs.txtFields[pair.right].typed || jobs.txtFields[pair.left].typed;
    };
    if (std::none_of(std::begin(TextTwins), std::end(TextTwins), typed))
        return;
    copyTwins(jobs, true);
    copyTwins(jobs, false);
}

QString UpcInUseMessage(const QString &table)
{
    return Translate(QStringLiteral("An item in the")) + QLatin1Char(' ') + table + QLatin1Char(' ') +
           Translate(QStringLiteral("is already assigned to this barcode so it can not be used again.")) +
           QStringLiteral("\n\n") + Translate(QStringLiteral("Please assign a different code to this product."));
}

TextValidation ValidateTextField(jobs::JobSettings &jobs, int index, const QString &text, bool newRecord,
                                 const UpcLookup &upcExists)
{
    TextValidation result;
    if (index < 0 || index >= jobs::TextFieldCount)
        return result;
    jobs::TextField &field = jobs.txtFields[index];
    if (field.typed) {
        // The text is copied before carriage returns are removed, so the caller's string is
        // unchanged.
        field.text = QString(text).remove(QLatin1Char('\r')).trimmed();
        jobs.SetFieldInputLimits(index);
        if (index == UPC && !positiveLeadingNumber(field.text))
            field.text = QStringLiteral("?");
        else if (index == Job && !IsJobNumber(field.text))
            field.text = QStringLiteral("?");
    } else {
        // Passed through: the stored text (or what an empty box took) stays as it is.
        field.text = text;
    }
    // "?" and other texts without a positive leading number are never looked up; a missing lookup
    // skips the check.
    if (index == UPC && newRecord && upcExists && positiveLeadingNumber(field.text)) {
        QString table;
        if (upcExists(field.text, table)) {
            result.refused = true;
            result.message = UpcInUseMessage(table);
        }
    }
    // A refused text is still written into the model and returned, with the help line kept.
    if (!result.refused)
        jobs.Helptxt.clear();
    result.text = field.text;
    return result;
}

bool CheckComboChoice(const jobs::ComboList &list, const QString &defaultText, int *choose)
{
    // -1 means no entry is to be chosen.
    if (choose)
        *choose = -1;
    // An empty list never matches, and choose stays -1.
    if (list.entries.isEmpty())
        return false;
    const QString shown = list.text().toUpper();
    for (const jobs::ComboEntry &entry : list.entries) {
        if (entry.text.toUpper() == shown)
            return true;
    }
    // A list-only box cannot show the default; with none the first entry is chosen.
    if (defaultText.isEmpty() && choose)
        *choose = 0;
    return false;
}

void Checkfields_Click(jobs::JobSettings &jobs, int index)
{
    if (jobs.LoadingRecord)
        return;
    // The clicked box's value goes to its twin; an index in no pair changes nothing.
    for (const TwinPair &pair : CheckTwins) {
        if (pair.right == index)
            jobs.Checkfields[pair.left] = jobs.Checkfields[pair.right];
        else if (pair.left == index)
            jobs.Checkfields[pair.right] = jobs.Checkfields[pair.left];
    }
}

void Checkfields_Validate(jobs::JobSettings &jobs, int index)
{
    // Indexes 0 to 2 are the right boxes of CheckTwins.
    if (jobs.NewRecordFollowsRight && index >= 0 && index <= 2) {
        for (const TwinPair &pair : CheckTwins)
            jobs.Checkfields[pair.left] = jobs.Checkfields[pair.right];
    }
    jobs.Helptxt.clear();
}

TimerState ComputeTimerState(const TimerInputs &in)
{
    TimerState state;
    // A negative leading number in the current record ID selects the first tab.
    state.selectFirstTab = numtext::leadingNumber(in.currentRecordId) < 0;
    // lensInfoEnabled stays empty in the other two cases (included and both enabled, or not
    // included and none enabled), so the caller leaves the lens info as it is.
    if (in.includeLensInfo && !in.lensFramesBothEnabled)
        state.lensInfoEnabled = true;
    else if (!in.includeLensInfo && in.lensFrameAnyEnabled)
        state.lensInfoEnabled = false;
    state.hideVcaExport = in.vcaHidden;
    state.rightShelfEnabled = mod_Quarn_DB::EyeHasShelf(in.rightShelfData);
    state.leftShelfEnabled = mod_Quarn_DB::EyeHasShelf(in.leftShelfData);
    return state;
}

void ApplyShelfState(jobs::JobSettings &jobs, const TimerState &state)
{
    const struct {
        bool enabled;
        jobs::RowRule rule;
        int placement, tool;
    } eyes[2] = {
        {state.rightShelfEnabled, jobs::RowRule::RightShelf, jobs::RShelfPlacementList, jobs::RShelfToolList},
        {state.leftShelfEnabled, jobs::RowRule::LeftShelf, jobs::LShelfPlacementList, jobs::LShelfToolList}};
    for (const auto &eye : eyes) {
        // ApplyRowRule is given whether the eye is disabled and a callback that moves both lists
        // to entry 0; when that callback runs is left to ApplyRowRule.
        jobs.ApplyRowRule(eye.rule, !eye.enabled, [&] {
            for (const int list : {eye.placement, eye.tool})
                jobs.SetListIndex(list, 0);
        });
        for (const int list : {eye.placement, eye.tool})
            jobs.SetListEnabled(list, eye.enabled);
    }
}

} // namespace records
