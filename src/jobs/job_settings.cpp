/*
 * Keeps the job editor's lists and value boxes as plain state that stays consistent with itself:
 * each per-eye list's entries follow the chosen frame type, its choice follows the requested code,
 * and its value boxes and width follow the entry it shows. LoadJobSettings reads codes from the
 * row in LoadOrder; outside a load, any change of choice re-applies every per-eye setter, and
 * right lists are copied to their left twins while NewRecordFollowsRight holds. Row rules change
 * lists for a while and leave holds with the codes they replaced, so a list's own choice can be
 * restored and compared with the snapshot KeepChoicesAsLoaded takes. CleanDataBeforeSaving writes
 * the choices back.
 */
#include "jobs/job_settings.h"

#include "base/app_globals.h"
#include "base/illegal_chars.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "base/twips.h"
#include "db/recordset.h"
#include "jobs/tool_info.h"
#include "trace/max_tool_diameter.h"
#include "trace/packet_types.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace jobs {

namespace {

// A list entry's label in English, as handed to modTranslate::Translate, with the code the row
// stores for it.
struct CodeText {
    const char *text;
    qint32 code;
};

// Entries keep the table's order, which is the order the list shows and the positions other code
// picks by number.
ComboEntries translated(std::initializer_list<CodeText> table)
{
    ComboEntries out;
    out.reserve(static_cast<int>(table.size()));
    for (const CodeText &e : table)
        out.append({modTranslate::Translate(QString::fromLatin1(e.text)), e.code});
    return out;
}

// The builder fills names and IDs as parallel lists; pairs are made up to the shorter one, so an
// unpaired name or ID is dropped.
ComboEntries toolEntries(void (*builder)(qint32, QStringList &, QList<qint32> &), qint32 frameType)
{
    QStringList names;
    QList<qint32> ids;
    builder(frameType, names, ids);
    ComboEntries out;
    for (int i = 0; i < names.size() && i < ids.size(); ++i)
        out.append({names[i], ids[i]});
    return out;
}

ComboEntries roughTools(qint32 frameType) { return toolEntries(mod_Quarn_ToolInfo::ListRoughTools, frameType); }
ComboEntries finishTools(qint32 frameType) { return toolEntries(mod_Quarn_ToolInfo::ListFinishTools, frameType); }
ComboEntries shelfTools(qint32 frameType) { return toolEntries(mod_Quarn_ToolInfo::ListShelfTools, frameType); }
// These two ignore the frame type; they take it only to fit the setters' entry-builder signature.
ComboEntries edgeAngleMethods(qint32) { return EdgeAngleMethodEntries(); }
ComboEntries lensMaterials(qint32) { return LensMaterialEntries(); }

// A whole number that fits 32 bits, halves to even; none otherwise.
std::optional<qint32> fitCode(double value)
{
    // The magnitude test keeps the rounding within long long; values between the 32-bit limit and
    // 4e9 are caught by the second test, e.g. 3e9 rounds to 3000000000 and gives none.
    if (!std::isfinite(value) || std::fabs(value) > 4e9)
        return std::nullopt;
    const long long whole = numtext::roundToInteger(value);
    if (whole < std::numeric_limits<qint32>::min() || whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(whole);
}

// A text that begins with a number (after blanks).
bool beginsWithNumber(const QString &text)
{
    // A sign or point alone counts, so "-x" and ".5" both qualify; "abc" and an all-blank text do
    // not.
    const QString t = text.trimmed();
    return !t.isEmpty() && (t[0].isDigit() || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+') ||
                            t[0] == QLatin1Char('.'));
}

bool isText(const QVariant &value) { return value.typeId() == QMetaType::QString; }

// Design widths (twips) of the lists whose width follows their companions.
constexpr int PlacementWidthBoth = 990;
// showCompanions picks the narrowest width when both value boxes show, the middle one with the
// modifier box alone, and the widest with neither.
constexpr int PlacementWidthModifier = 1560;
constexpr int PlacementWidthNone = 2310;
// The edge-angle list is narrower while its angle box shows.
constexpr int EdgeAngleWidthShown = 1245;
constexpr int EdgeAngleWidthHidden = 1845;
// Design size of a tool picture box (twips).
constexpr double ToolPictureWidth = 915;
// The constructor turns this size into pixels; ShowToolImage keeps the height and scales only the
// width.
constexpr double ToolPictureHeight = 4965;

bool isOneOf(int value, std::initializer_list<int> set)
{
    return std::find(set.begin(), set.end(), value) != set.end();
}

// The tool picture box of a tool list; -1 for any other list.
int toolPictureBox(int list)
{
    // Right-eye tool lists use picture box 0 and left-eye ones box 1; callers treat -1 as a list
    // without a picture.
    if (isOneOf(list, {RRoughToolList, RFinishToolList, RShelfToolList}))
        return 0;
    if (isOneOf(list, {LRoughToolList, LFinishToolList, LShelfToolList}))
        return 1;
    return -1;
}

// The position of the first entry carrying the code; `unlisted` when none
// does, -1 without a code.
int positionOf(const ComboEntries &entries, std::optional<qint32> code, int unlisted)
{
    // Example: entries with codes 7, 1, 2 and code 2 give 2; code 9 gives `unlisted`, which
    // callers pass as -1 to choose none or as 0 for the first entry.
    if (!code)
        return -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].itemData == *code)
            return i;
    }
    return unlisted;
}

// txtFields as a box the input filters work on.
class FieldBox : public textbox::Box
{
public:
    // The box holds a reference, so it must not outlive the field; colors are dropped because a
    // TextField here keeps none.
    explicit FieldBox(TextField &field) : m_field(field) {}
    textbox::BoxState state() const override { return {m_field.text, m_field.selStart, m_field.selLength}; }
    void setState(const textbox::BoxState &state) override
    {
        m_field.text = state.text;
        m_field.selStart = state.selStart;
        m_field.selLength = state.selLength;
    }
    void setForeColor(olecolor::OleColor) override {}
    void setBackColor(olecolor::OleColor) override {}

private:
    TextField &m_field;
};

// Handed out for an index out of range, so callers still get a list to read; with no entries,
// chosenCode gives none and text an empty text.
const ComboList NoList;

} // namespace

// SetDefaultsForNewJob chooses position 0 here, so Plastic is a new job's frame type.
ComboEntries FrameTypeEntries()
{
    return translated({{"Plastic", FramePlastic},
                       {"Metal", FrameMetal},
                       {"Rimless", FrameRimless},
                       {"Groove", FrameGroove},
                       {"Custom", FrameCustom}});
}

// A rimless frame offers only Standard (code 0); applySetter also disables the bevel list and
// requests 0 for it, so it lands there. For other types a new record's code 0 is not offered, so
// the first entry, Automatic, is chosen.
ComboEntries BevelPlacementEntries(qint32 frameType)
{
    if (frameType == FrameRimless)
        return translated({{"Standard", 0}});
    return translated(
        {{"Automatic", 7}, {"Fixed", 1}, {"Percent", 2}, {"Base", 3}, {"Center", 4}, {"Back", 5}});
}

ComboEntries EdgeAngleMethodEntries() { return translated({{"Dynamic", 0}, {"Fixed", 1}}); }

ComboEntries ShelfPlacementEntries(qint32 frameType)
{
    ComboEntries out =
        translated({{"None", 0}, {"Fixed", 1}, {"Percent", 2}, {"Base", 3}, {"Center", 4}, {"Back", 5}});
    // Only plastic and metal frames add Bevel (6); the count changing between 7 and 6 makes
    // fillList clear the choice, and applySetter then looks the code up again.
    if (frameType == FramePlastic || frameType == FrameMetal)
        out += translated({{"Bevel", 6}});
    return out;
}

ComboEntries LensMaterialEntries()
{
    // The codes skip 3 and 4; SetDefaultsForNewJob picks by position, and position 1 is
    // Polycarbonate.
    return translated({{"CR-39", 1},
                       {"Polycarbonate", 2},
                       {"Hi-Index", 5},
                       {"Trivex", 6},
                       {"Thick Poly", 7},
                       {"AR Hi-Index", 8},
                       {"AR Poly", 9},
                       {"AR CR-39", 10}});
}

std::optional<qint32> ComboList::chosenCode() const
{
    // No choice (-1), or an index past the entries, gives none.
    if (listIndex < 0 || listIndex >= entries.size())
        return std::nullopt;
    return entries[listIndex].itemData;
}

QString ComboList::text() const
{
    if (listIndex < 0 || listIndex >= entries.size())
        return QString();
    return entries[listIndex].text;
}

bool RecordsetJobRow::isCurrent() const
{
    // A recordset before its first row or after its last has no current row; LoadJobSettings then
    // fills the lists as for a new record.
    return m_rs.isOpen() && m_rs.position() >= 0 && m_rs.position() < m_rs.recordCount();
}

QVariant RecordsetJobRow::value(const QString &column) const { return m_rs.value(column); }

bool RecordsetJobRow::setValue(const QString &column, const QVariant &value) { return m_rs.setValue(column, value); }

std::optional<qint32> StoredCode(const QVariant &value, bool leadingNumber)
{
    // Null and invalid values give none. Text is read as a whole number unless `leadingNumber` is
    // set, when only the number it begins with counts. Other types convert to double, and a failed
    // conversion gives none. Every path ends in fitCode, so fractions round and out-of-range
    // numbers give none.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (isText(value)) {
        const QString text = value.toString();
        if (leadingNumber)
            return beginsWithNumber(text) ? fitCode(numtext::leadingNumber(text)) : std::nullopt;
        const std::optional<double> number = numtext::parseNumber(text);
        return number ? fitCode(*number) : std::nullopt;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? fitCode(number) : std::nullopt;
}

// What differs between the per-eye setters.
struct JobSettings::SetterSpec {
    // Which value boxes the list's choice shows or hides, as decided in companionShown.
    enum class Companions { None, Bevel, EdgeAngle, Shelf };
    int list;
    // Builds the list's entries for the chosen frame type.
    ComboEntries (*entries)(qint32 frameType);
    Companions companions = Companions::None;
    int curve = -1;    // base-curve box
    int modifier = -1; // modifier box, or the angle box
    int twin = -1;     // the left list a right list is copied to
    // The list is enabled only while the left eye has shelf data, and it is held on code 0
    // meanwhile.
    bool leftShelfRule = false;
};

namespace {
using Spec = JobSettings::SetterSpec;
} // namespace

JobSettings::JobSettings()
{
    // Widths start as if both value boxes showed; showCompanions sets them from the first choice
    // on.
    for (int list : {RBevelPlacementList, LBevelPlacementList, RShelfPlacementList, LShelfPlacementList})
        m_combo[list].width = PlacementWidthBoth;
    for (int list : {REdgeAngleMethodList, LEdgeAngleMethodList})
        m_combo[list].width = EdgeAngleWidthShown;
    for (ToolPicture &picture : ThisToolImage) {
        picture.width = app::twipsToPixelsX(ToolPictureWidth);
        picture.height = app::twipsToPixelsY(ToolPictureHeight);
    }
}

const ComboList &JobSettings::ComboFields(int index) const
{
    if (index < 0 || index >= ComboCount)
        return NoList;
    return m_combo[index];
}

void JobSettings::SetListIndex(int index, int position)
{
    if (index < 0 || index >= ComboCount)
        return;
    ComboList &list = m_combo[index];
    // -1 clears the choice; a position below -1, past the entries or equal to the current one is
    // ignored, so no click runs for it.
    if (position < -1 || position >= list.entries.size() || position == list.listIndex)
        return;
    list.listIndex = position;
    // A choice made outside the rules is the list's own: nothing stays held under it.
    if (!LoadingRecord && m_inRule == 0)
        m_holds[index].clear();
    // The click re-applies the setters, which call this method again; they run with LoadingRecord
    // set, so the nested click returns at once and the nesting ends there.
    ComboFields_Click(index);
}

void JobSettings::SetListEnabled(int index, bool enabled)
{
    if (index >= 0 && index < ComboCount)
        m_combo[index].enabled = enabled;
}

void JobSettings::ComboFields_Click(int index)
{
    // During a load the setters run in LoadOrder themselves, so a click must not re-apply them
    // midway.
    if (LoadingRecord)
        return;
    // Every per-eye list is re-applied, so lists and value boxes that depend on this one follow
    // it; the shelf-tool redraw comes after, so it sees the new settings.
    ResetJobSettings();
    if (DrawShape && index == RShelfToolList)
        DrawShape(0);
    if (DrawShape && index == LShelfToolList)
        DrawShape(1);
    // A list without a picture makes ShowToolImage hide both picture boxes.
    ShowToolImage(index);
}

void JobSettings::ComboFields_GotFocus(int index)
{
    if (index < 0 || index >= ComboCount)
        return;
    m_combo[index].selLength = 0;
    if (isOneOf(index, {LBevelPlacementList, LRoughToolList, LEdgeAngleMethodList, LShelfPlacementList,
                        LFinishToolList, LShelfToolList}))
        NewRecordFollowsRight = false;
    if (toolPictureBox(index) >= 0)
        ShowToolImage(index);
    else
        HideToolImages();
    m_combo[index].backColor = Yellow;
    m_combo[index].foreColor = Black;
    ShowHelpCombo(index);
}

void JobSettings::ComboFields_LostFocus()
{
    HideToolImages();
    // -1 excludes no list, so every list loses its highlight.
    ResetComboHighlights(-1);
}

void JobSettings::Checkfields_GotFocus(int index)
{
    // Boxes 3 to 5 stop the copying as the left lists do; the hints pair them with boxes 0 to 2.
    if (index >= 3 && index <= 5)
        NewRecordFollowsRight = false;
    ShowHelpCheck(index);
}

// ---- Setters ----

void JobSettings::fillList(ComboList &list, const ComboEntries &entries)
{
    // A different count replaces the entries and clears the choice, e.g. a bevel list going from 6
    // entries to 1 for Rimless, so applySetter's SetListIndex fires for any position it then
    // finds.
    if (list.entries.size() != entries.size()) {
        list.entries = entries;
        list.listIndex = -1;
        return;
    }
    // Same count: the entries are updated in place and the choice stays.
    for (int i = 0; i < entries.size(); ++i)
        list.entries[i] = entries[i];
}

void JobSettings::applyLeftShelfRule(int index, std::optional<qint32> &requested)
{
    // Example: a left placement on Percent (2) whose shelf data loses its shelf gets a hold of 2
    // and shows None (0); when the shelf returns and this rule's hold is the last one, 2 is
    // requested again.
    const bool shelf = mod_Quarn_DB::EyeHasShelf(txtFields[field::LShelfData].text);
    m_combo[index].enabled = shelf;
    if (shelf) {
        if (const std::optional<std::optional<qint32>> own = takeHold(index, RowRule::LeftShelf))
            requested = *own;
        return;
    }
    // Only the first pass records a hold; later passes request the 0 already shown and must not
    // stack it.
    if (!heldBy(index, RowRule::LeftShelf))
        m_holds[index].append({RowRule::LeftShelf, requested});
    requested = 0;
}

void JobSettings::applySetter(const SetterSpec &spec, std::optional<qint32> DI, bool InitialValue)
{
    ComboList &list = m_combo[spec.list];
    // Re-applied, a list keeps its choice; one without (a stored code it does not offer) keeps none.
    std::optional<qint32> requested = InitialValue ? DI : list.chosenCode();
    if (spec.leftShelfRule)
        applyLeftShelfRule(spec.list, requested);
    // With no frame type chosen, type 0 builds the entries.
    const qint32 frameType = m_combo[FrameTypeList].chosenCode().value_or(0);
    ComboEntries entries = spec.entries(frameType);
    // The row's tool stays in sight when it is not mounted: the export sends it.
    if (const std::optional<qint32> stored = m_storedTools[spec.list];
        stored && *stored != 0 && !mod_Quarn_ToolInfo::IsMounted(*stored) && positionOf(entries, stored, -1) < 0)
        entries.append({mod_Quarn_ToolInfo::NotMountedToolName(*stored), *stored});
    if (spec.companions == Spec::Companions::Bevel) {
        // A rimless frame disables the bevel list and requests Standard's code 0, whatever was
        // chosen.
        list.enabled = frameType != FrameRimless;
        if (frameType == FrameRimless)
            requested = 0;
    }
    fillList(list, entries);
    // Example: a stored row's bevel code 9 is not offered, so the list stays on none; a new
    // record's code 0 falls to the first entry.
    const int position = positionOf(list.entries, requested, m_unlistedChoosesNone ? -1 : 0);
    if (position != list.listIndex)
        SetListIndex(spec.list, position);
    // The value boxes follow the final choice before the twin gets the same entries and position.
    showCompanions(spec);
    // CopyComboList does nothing unless NewRecordFollowsRight holds; in LoadOrder the left setter
    // runs later and replaces what the copy set.
    if (spec.twin >= 0)
        CopyComboList(spec.list, spec.twin);
}

namespace {
// Whether a list's value box (its base-curve or modifier box, or the angle
// box) shows for a chosen code; -1: no entry chosen.
bool companionShown(const Spec &spec, int box, qint32 code)
{
    // Example: shelf placement Back (5) shows the modifier box only, and Base (3) shows both
    // boxes; bevel placement Back shows neither, and -1 shows none.
    switch (spec.companions) {
    case Spec::Companions::None:
        return false;
    case Spec::Companions::EdgeAngle:
        return box == spec.modifier && code == 1;
    case Spec::Companions::Bevel:
    case Spec::Companions::Shelf:
        if (box == spec.curve)
            return code == 3;
        if (box != spec.modifier)
            return false;
        return code == 1 || code == 2 || code == 3 ||
               (spec.companions == Spec::Companions::Shelf && (code == 5 || code == 6));
    }
    return false;
}
} // namespace

// The value boxes follow the entry the list shows.
void JobSettings::showCompanions(const SetterSpec &spec)
{
    if (spec.companions == Spec::Companions::None)
        return;
    ComboList &list = m_combo[spec.list];
    const qint32 code = list.chosenCode().value_or(-1);
    for (const int box : {spec.curve, spec.modifier}) {
        if (box >= 0)
            txtFields[box].visible = companionShown(spec, box, code);
    }
    if (spec.companions == Spec::Companions::EdgeAngle) {
        list.width = code == 1 ? EdgeAngleWidthShown : EdgeAngleWidthHidden;
        return;
    }
    // Only bevel and shelf specs reach here, and each has both boxes, so these indices are valid.
    const bool curve = txtFields[spec.curve].visible;
    const bool modifier = txtFields[spec.modifier].visible;
    // The curve box shows only with Base, which also shows the modifier, so a shown curve means
    // both are shown.
    list.width = curve ? PlacementWidthBoth : modifier ? PlacementWidthModifier : PlacementWidthNone;
}

namespace {
using C = Spec::Companions;
// clang-format off
const Spec RBevP       {RBevelPlacementList,   BevelPlacementEntries, C::Bevel,     field::RBevelCurve, field::RBevelModifier, LBevelPlacementList};
// Fields in order: list, entry builder, companions, curve box, modifier box (the angle box for
// edge angles), left twin and left-shelf rule. Each right list names its left twin; left lists
// have none.
const Spec LBevP       {LBevelPlacementList,   BevelPlacementEntries, C::Bevel,     field::LBevelCurve, field::LBevelModifier};
const Spec REdgeAngle  {REdgeAngleMethodList,  edgeAngleMethods,      C::EdgeAngle, -1, field::REdgeAngle, LEdgeAngleMethodList};
const Spec LEdgeAngle  {LEdgeAngleMethodList,  edgeAngleMethods,      C::EdgeAngle, -1, field::LEdgeAngle};
const Spec RShelfP     {RShelfPlacementList,   ShelfPlacementEntries, C::Shelf,     field::RShelfCurve, field::RShelfModifier, LShelfPlacementList};
const Spec LShelfP     {LShelfPlacementList,   ShelfPlacementEntries, C::Shelf,     field::LShelfCurve, field::LShelfModifier, -1, true};
const Spec RMaterial   {RLensMaterialList,     lensMaterials,         C::None,      -1, -1, LLensMaterialList};
const Spec LMaterial   {LLensMaterialList,     lensMaterials,         C::None};
const Spec RRough      {RRoughToolList,        roughTools,            C::None,      -1, -1, LRoughToolList};
const Spec RFinish     {RFinishToolList,       finishTools,           C::None,      -1, -1, LFinishToolList};
const Spec RShelfTool  {RShelfToolList,        shelfTools,            C::None,      -1, -1, LShelfToolList};
const Spec LRough      {LRoughToolList,        roughTools,            C::None};
const Spec LFinish     {LFinishToolList,       finishTools,           C::None};
// Both left shelf lists follow the left-shelf rule; no right list does.
const Spec LShelfTool  {LShelfToolList,        shelfTools,            C::None,      -1, -1, -1, true};
// clang-format on

// The setter whose list shows or hides a value box; none for another box.
const Spec *companionSpec(int box)
{
    // Only these six own value boxes; the material and tool specs have none.
    for (const Spec *spec : {&RBevP, &LBevP, &REdgeAngle, &LEdgeAngle, &RShelfP, &LShelfP}) {
        if (box == spec->curve || box == spec->modifier)
            return spec;
    }
    return nullptr;
}
} // namespace

void JobSettings::SetFrameType(qint32 DI, bool InitialValue)
{
    applyFrameType(DI, InitialValue);
}

// The frame type has no companions or twin. Its entries are rebuilt and its choice cleared each
// time, so SetListIndex fires for any position found; outside a load, its click re-applies the
// per-eye lists for the new type.
void JobSettings::applyFrameType(std::optional<qint32> DI, bool InitialValue)
{
    ComboList &list = m_combo[FrameTypeList];
    const std::optional<qint32> requested = InitialValue ? DI : list.chosenCode();
    list.entries = FrameTypeEntries();
    list.listIndex = -1;
    SetListIndex(FrameTypeList, positionOf(list.entries, requested, m_unlistedChoosesNone ? -1 : 0));
}

void JobSettings::SetRBevP(qint32 DI, bool InitialValue) { applySetter(RBevP, DI, InitialValue); }
void JobSettings::SetREdgeAngleMethod(qint32 DI, bool InitialValue) { applySetter(REdgeAngle, DI, InitialValue); }
void JobSettings::SetRShelfP(qint32 DI, bool InitialValue) { applySetter(RShelfP, DI, InitialValue); }
void JobSettings::SetRLensMaterial(qint32 DI, bool InitialValue) { applySetter(RMaterial, DI, InitialValue); }
void JobSettings::SetLBevP(qint32 DI, bool InitialValue) { applySetter(LBevP, DI, InitialValue); }
void JobSettings::SetLEdgeAngleMethod(qint32 DI, bool InitialValue) { applySetter(LEdgeAngle, DI, InitialValue); }
void JobSettings::SetLShelfP(qint32 DI, bool InitialValue) { applySetter(LShelfP, DI, InitialValue); }
void JobSettings::SetLLensMaterial(qint32 DI, bool InitialValue) { applySetter(LMaterial, DI, InitialValue); }
void JobSettings::SetRRoughTool(qint32 DI, bool InitialValue) { applySetter(RRough, DI, InitialValue); }
void JobSettings::SetRFinishTool(qint32 DI, bool InitialValue) { applySetter(RFinish, DI, InitialValue); }
void JobSettings::SetRShelfTool(qint32 DI, bool InitialValue) { applySetter(RShelfTool, DI, InitialValue); }
void JobSettings::SetLRoughTool(qint32 DI, bool InitialValue) { applySetter(LRough, DI, InitialValue); }
void JobSettings::SetLFinishTool(qint32 DI, bool InitialValue) { applySetter(LFinish, DI, InitialValue); }
void JobSettings::SetLShelfTool(qint32 DI, bool InitialValue) { applySetter(LShelfTool, DI, InitialValue); }

void JobSettings::CopyComboList(int source, int target)
{
    // Copying stops for good once a left list or one of the check boxes 3 to 5 gets the focus.
    if (!NewRecordFollowsRight)
        return;
    if (source < 0 || source >= ComboCount || target < 0 || target >= ComboCount)
        return;
    // Entries and position are copied, not the code; clearing the index first makes SetListIndex
    // treat any chosen position as a change, so the twin's click still runs.
    m_combo[target].entries = m_combo[source].entries;
    m_combo[target].listIndex = -1;
    SetListIndex(target, m_combo[source].listIndex);
}

// ---- The row ----

QVariant JobSettings::column(const QString &name) const { return m_row ? m_row->value(name) : QVariant(); }

void JobSettings::writeColumn(const QString &name, const QVariant &value)
{
    // Without a row nothing is written; the setter's result is not checked.
    if (m_row)
        m_row->setValue(name, value);
}

void JobSettings::ComputeToolIDs()
{
    // The ID is written as its shortest text, and as "" when the list has no choice.
    const auto idText = [this](int list) {
        const std::optional<qint32> id = m_combo[list].chosenCode();
        return id ? numtext::shortest(*id) : QString();
    };
    const qint32 frameType = m_combo[FrameTypeList].chosenCode().value_or(0);
    const struct {
        const char *column;
        int list;
    } tools[] = {{"R-RoughToolID", RRoughToolList}, {"R-FinishToolID", RFinishToolList},
                 {"R-ShelfToolID", RShelfToolList}, {"L-RoughToolID", LRoughToolList},
                 {"L-FinishToolID", LFinishToolList}, {"L-ShelfToolID", LShelfToolList}};
    for (const auto &tool : tools) {
        // Before KeepChoicesAsLoaded has run, every list counts as changed and is written.
        if (!ListChanged(tool.list))
            continue;
        QString column = QString::fromLatin1(tool.column);
        writeColumn(column, idText(tool.list));
        // The tool's name follows its ID, as the import gives it ("" for none).
        const qint32 id = m_combo[tool.list].chosenCode().value_or(0);
        // Dropping "ID" gives the name column, e.g. "R-RoughToolID" becomes "R-RoughTool"; with no
        // choice, ID 0 is looked up.
        column.chop(2);
        // The display-name lookup takes a 16-bit ID; an ID outside that range leaves the name
        // column as it was.
        if (id >= std::numeric_limits<qint16>::min() && id <= std::numeric_limits<qint16>::max())
            writeColumn(column, mod_Quarn_ToolInfo::GetToolDisplayName(static_cast<qint16>(id)));
    }
    if (ListChanged(FrameTypeList)) {
        // Both eyes get the one frame type, 0 when none is chosen.
        writeColumn(QStringLiteral("R-ETYPE"), frameType);
        writeColumn(QStringLiteral("L-ETYPE"), frameType);
    }
}

bool JobSettings::ListChanged(int index) const
{
    // A list whose shown choice is stored compares what it shows; any other list compares its own
    // choice, so a rule's passing choice is not a change.
    return choiceChanged(index, index >= 0 && index < ComboCount && storesRuleChoice(index));
}

bool JobSettings::OwnChoiceChanged(int index) const { return choiceChanged(index, false); }

bool JobSettings::choiceChanged(int index, bool ruleChoice) const
{
    if (index < 0 || index >= ComboCount)
        return false;
    // Before the first snapshot, every list counts as changed.
    if (!m_choicesLoaded)
        return true;
    const std::optional<qint32> code = ruleChoice ? m_combo[index].chosenCode() : OwnChoice(index);
    return code != m_loadedCodes[index];
}

bool JobSettings::HiddenSinceLoaded(int box) const
{
    // Only a box that was shown at the snapshot and is hidden now can count.
    if (box < 0 || box >= TextFieldCount || !m_choicesLoaded || !m_loadedVisible[box] ||
        txtFields[box].visible)
        return false;
    const Spec *spec = companionSpec(box);
    // A box that no list controls counts whenever it is hidden.
    if (!spec)
        return true;
    // With no choice, the box is hidden for lack of a choice and does not count; otherwise it
    // counts unless a rule whose choice is not stored is what hides it.
    if (!m_combo[spec->list].chosenCode())
        return false;
    return storesRuleChoice(spec->list) || m_holds[spec->list].isEmpty();
}

void JobSettings::KeepChoicesAsLoaded()
{
    for (int i = 0; i < ComboCount; ++i) {
        // What the rules showed was stored: it is each list's own choice now.
        if (storesRuleChoice(i))
            m_holds[i].clear();
        // The loaded code is the own choice, so a list a rule still holds compares against what it
        // had before the rule.
        m_loadedCodes[i] = OwnChoice(i);
        if (toolPictureBox(i) >= 0)
            m_storedTools[i] = m_loadedCodes[i];
    }
    for (int i = 0; i < TextFieldCount; ++i) {
        // A box a rule's choice hides is shown as the list's own choice shows it.
        const Spec *spec = companionSpec(i);
        m_loadedVisible[i] = spec && !m_holds[spec->list].isEmpty()
                                 ? companionShown(*spec, i, m_loadedCodes[spec->list].value_or(-1))
                                 : txtFields[i].visible;
    }
    m_choicesLoaded = true;
}

std::optional<qint32> JobSettings::OwnChoice(int index) const
{
    if (index < 0 || index >= ComboCount)
        return std::nullopt;
    // The first hold carries the code from before any rule changed the list; later holds carry
    // codes that rules set in between.
    return m_holds[index].isEmpty() ? m_combo[index].chosenCode() : m_holds[index].front().before;
}

bool JobSettings::segmentsAsStored() const
{
    // Typing in either bevel-detail box means the segments no longer show what is stored.
    return !txtFields[field::RBevelDetail].typed && !txtFields[field::LBevelDetail].typed;
}

bool JobSettings::storesRuleChoice(int list) const
{
    // This is off after each load, and then every list compares its own choice. Even when it is
    // on, a hold of a stale rule makes the list compare its own choice.
    if (!m_storeRuleChoices)
        return false;
    const QVector<Hold> &holds = m_holds[list];
    return std::none_of(holds.begin(), holds.end(),
                        [this](const Hold &hold) { return m_staleRules.contains(hold.rule); });
}

bool JobSettings::heldBy(int list, RowRule rule) const
{
    const QVector<Hold> &holds = m_holds[list];
    return std::any_of(holds.begin(), holds.end(), [rule](const Hold &hold) { return hold.rule == rule; });
}

// Example: holds [{A, 2}, {B, 5}] mean A moved the list from 2 to 5 and then B moved it on. Taking
// B returns 5. Taking A instead passes 2 into B's hold and returns none, so the list stays under B
// until B's release restores 2.
std::optional<std::optional<qint32>> JobSettings::takeHold(int list, RowRule rule)
{
    QVector<Hold> &holds = m_holds[list];
    for (qsizetype k = 0; k < holds.size(); ++k) {
        if (holds[k].rule != rule)
            continue;
        const std::optional<qint32> before = holds[k].before;
        holds.remove(k);
        if (k < holds.size()) {
            holds[k].before = before;
            return std::nullopt;
        }
        return before;
    }
    return std::nullopt;
}

void JobSettings::clearHolds()
{
    for (QVector<Hold> &holds : m_holds)
        holds.clear();
}

void JobSettings::ApplyRowRule(RowRule rule, bool holds, const std::function<void()> &show)
{
    if (!holds) {
        releaseRule(rule);
        return;
    }
    // The codes and hold counts before the rule shows, used afterwards to find what it changed.
    std::array<std::optional<qint32>, ComboCount> before;
    std::array<qsizetype, ComboCount> depth{};
    for (int i = 0; i < ComboCount; ++i) {
        before[i] = m_combo[i].chosenCode();
        depth[i] = m_holds[i].size();
    }
    // Lists re-applied for a type the stored segments lock show a stored code
    // the type does not offer as unknown, not as the first entry.
    const bool strict = m_unlistedChoosesNone;
    m_unlistedChoosesNone = m_choicesLoaded && segmentsAsStored();
    // m_inRule keeps SetListIndex from clearing holds while the rule shows its choices.
    ++m_inRule;
    show();
    --m_inRule;
    m_unlistedChoosesNone = strict;
    // A list another rule took hold of meanwhile stays that rule's.
    for (int i = 0; i < ComboCount; ++i) {
        // Example: a list on 2 that the rule's show moves to 5 gets the hold {rule, 2}; a list
        // this rule already holds keeps its first hold, so its own code is not lost.
        if (m_combo[i].chosenCode() != before[i] && m_holds[i].size() == depth[i] && !heldBy(i, rule))
            m_holds[i].append({rule, before[i]});
    }
}

void JobSettings::releaseRule(RowRule rule)
{
    // Raised so the restoring choices keep the holds of other rules.
    ++m_inRule;
    // The frame type first: its click fills the other lists for the type shown again.
    if (const std::optional<std::optional<qint32>> own = takeHold(FrameTypeList, rule))
        SetListIndex(FrameTypeList, positionOf(m_combo[FrameTypeList].entries, *own, -1));
    bool restored = false;
    std::array<bool, 2> redraw{};
    for (int i = 0; i < ComboCount; ++i) {
        if (i == FrameTypeList)
            continue;
        const std::optional<std::optional<qint32>> own = takeHold(i, rule);
        if (!own)
            continue;
        // Set directly, without a click for each; the one re-apply below serves them all, and a
        // code no longer offered leaves the list on none.
        m_combo[i].listIndex = positionOf(m_combo[i].entries, *own, -1);
        restored = true;
        redraw[0] = redraw[0] || i == RShelfToolList;
        redraw[1] = redraw[1] || i == LShelfToolList;
    }
    --m_inRule;
    // When nothing was restored, the lists are as they were and need no re-apply.
    if (!restored)
        return;
    // The value boxes follow, as after a click (a click would also show a tool picture).
    ResetJobSettings();
    for (int eye = 0; eye < 2; ++eye) {
        if (redraw[eye] && DrawShape)
            DrawShape(eye);
    }
}

// ---- Tool pictures ----

void JobSettings::ShowToolImage(int index)
{
    const int box = toolPictureBox(index);
    // Only tool lists with a choice have a picture.
    const std::optional<qint32> id = box >= 0 ? m_combo[index].chosenCode() : std::nullopt;
    if (!id) {
        HideToolImages();
        return;
    }
    const QString idText = numtext::shortest(*id);
    const mod_Quarn_ToolInfo::ToolRecord *tool = nullptr;
    for (const mod_Quarn_ToolInfo::ToolRecord &row : std::as_const(mod_Quarn_ToolInfo::ToolTable)) {
        // The table's ID, trimmed of blanks, is matched against the ID's shortest text; the first
        // match wins.
        if (mod_Quarn_DB::TrimBlanks(row.ToolId) == idText) {
            tool = &row;
            break;
        }
    }
    const QString path = tool ? app::joinPath(app::AppPath, tool->ImageFile) : QString();
    // A tool not in the table, or one without an image file, hides both boxes.
    if (!tool || !QFileInfo(path).isFile()) {
        HideToolImages();
        return;
    }
    ToolPicture &picture = ThisToolImage[box];
    QImageReader reader(path);
    // The size comes from the file's header when it gives one, else from decoding the image.
    QSize size = reader.size();
    if (!size.isValid())
        size = reader.read().size();
    if (size.isValid() && size.height() > 0) {
        // The height stays at the box's design height and the width scales with it, e.g. a box 400
        // high and a 50 by 200 image give a factor of 2 and a width of 100.
        const double factor = numtext::roundTo(picture.height / size.height(), 12);
        picture.width = size.width() * factor;
        picture.picture = path;
    } else {
        // Not a picture: the box shows nothing.
        picture.picture.clear();
    }
    // The box is shown even without a picture, as an empty box.
    picture.visible = true;
}

void JobSettings::HideToolImages()
{
    for (ToolPicture &picture : ThisToolImage) {
        picture.visible = false;
        picture.picture.clear();
    }
}

// ---- The settings as a whole ----

namespace
{
// One column read by the load, and the setter that takes its code.
struct LoadStep {
    const char *column;
    const Spec *setter; // none: the frame type
    bool leadingNumber; // the column holds the code as text
};

// clang-format off
const LoadStep LoadOrder[] = {
    {"R-EType",           nullptr,     false},
    {"R-BEVP",            &RBevP,      false},
    {"R-EdgeAngleMethod", &REdgeAngle, true},
    {"R-SHLFP",           &RShelfP,    false},
    {"R-RoughToolID",     &RRough,     false},
    {"R-FinishToolID",    &RFinish,    false},
    {"R-ShelfToolID",     &RShelfTool, false},
    {"R-LMatType",        &RMaterial,  false},
    {"L-BEVP",            &LBevP,      false},
    {"L-EdgeAngleMethod", &LEdgeAngle, true},
    {"L-SHLFP",           &LShelfP,    false},
    {"L-RoughToolID",     &LRough,     false},
    {"L-FinishToolID",    &LFinish,    false},
    {"L-ShelfToolID",     &LShelfTool, false},
    {"L-LMatType",        &LMaterial,  false},
};
// clang-format on
} // namespace

void JobSettings::LoadJobSettings()
{
    // Holds from the previous record are dropped, and rule choices are not stored after a load.
    clearHolds();
    m_storeRuleChoices = false;
    // With LoadingRecord set, clicks do nothing, so each setter runs once, in LoadOrder.
    LoadingRecord = true;
    // A stored row shows what it holds: a list whose code is missing or not
    // among its entries chooses none. Without a row (a new record) every
    // list takes the code 0, and a list without it its first entry.
    const bool stored = m_row && m_row->isCurrent();
    m_unlistedChoosesNone = stored;
    m_storedTools.fill(std::nullopt);
    // The frame type comes first because every setter builds its entries for it; the right eye
    // comes before the left, so copies to the left twins are replaced by the left's own codes.
    for (const LoadStep &step : LoadOrder) {
        const std::optional<qint32> code =
            stored ? StoredCode(column(QString::fromLatin1(step.column)), step.leadingNumber) : 0;
        // Only a stored row records its tools, so a new record lists no unmounted tool.
        if (stored && step.setter && toolPictureBox(step.setter->list) >= 0)
            m_storedTools[step.setter->list] = code;
        if (step.setter)
            applySetter(*step.setter, code, true);
        else
            applyFrameType(code, true);
    }
    m_unlistedChoosesNone = false;
    LoadingRecord = false;
    // ListChanged and HiddenSinceLoaded compare against the snapshot taken here.
    KeepChoicesAsLoaded();
}

void JobSettings::ResetJobSettings()
{
    LoadingRecord = true;
    // Every per-eye setter, in the order of loading.
    for (const LoadStep &step : LoadOrder) {
        if (step.setter)
            applySetter(*step.setter, 0, false);
    }
    // LoadingRecord ends false, whatever it was before.
    LoadingRecord = false;
}

void JobSettings::SetDefaultsForNewJob()
{
    // Seven check boxes are cleared, in this order.
    for (int box : {7, 0, 3, 1, 4, 2, 5})
        Checkfields[box] = Qt::Unchecked;
    // These are positions, not codes: Plastic and Polycarbonate. Each change clicks, which
    // re-applies the per-eye lists.
    SetListIndex(FrameTypeList, 0);
    SetListIndex(RLensMaterialList, 1);
    SetListIndex(LLensMaterialList, 1);
    // The angle text is set directly, without passing an input filter.
    txtFields[field::REdgeAngle].text = QStringLiteral("0.0");
}

bool JobSettings::modifierIsPercent(int placementList) const
{
    return m_combo[placementList].chosenCode() == PlacementPercent;
}

std::optional<JobSettings::NumberRule> JobSettings::numberRule(int index) const
{
    // A percentage modifier, or the modifier's own bounds.
    const auto modifier = [&](int placementList, double min) {
        // Fields in order: maximum, minimum, decimals, padded, sign. A percentage modifier allows
        // 0 to 99.9 with one decimal; otherwise a modifier allows up to 20 with two decimals, and
        // a sign only where the minimum is negative.
        return modifierIsPercent(placementList) ? NumberRule{99.9, 0, 1, true, false}
                                                : NumberRule{20, min, 2, true, min < 0};
    };
    switch (index) {
    case field::RShelfCurve:
    case field::LShelfCurve:
    case field::RBevelCurve:
    case field::LBevelCurve:
        // Base curves allow 0 to 12 with one padded decimal.
        return NumberRule{12, 0, 1, true, false};
    case field::RShelfModifier:
        return modifier(RShelfPlacementList, -20);
    case field::LShelfModifier:
        return modifier(LShelfPlacementList, -20);
    case field::RBevelModifier:
        return modifier(RBevelPlacementList, 0);
    case field::LBevelModifier:
        return modifier(LBevelPlacementList, 0);
    case field::REdgeAngle:
    case field::LEdgeAngle:
        // Edge angles are whole degrees from -30 to 30.
        return NumberRule{30, -30, 0, false, true};
    case field::RFrameCurve:
        return NumberRule{20, 0, 2, false, true};
    case field::DBL:
        return NumberRule{50, 0, 1, true, false};
    default:
        return std::nullopt;
    }
}

void JobSettings::SetFieldInputLimits(int index)
{
    if (index < 0 || index >= TextFieldCount)
        return;
    FieldBox box(txtFields[index]);
    // m_filter must be set before this is called; it is dereferenced without a check.
    textbox::Rules &filter = *m_filter;
    if (index == field::EyeSize) {
        filter.Numeric_Pos(box);
    } else if (const std::optional<NumberRule> rule = numberRule(index)) {
        // The bounds are set on the shared filter just before its call, so each box gets its own.
        filter.pMaxValue(rule->max);
        filter.pMinValue(rule->min);
        filter.Numeric_FixedDec(box, rule->decimals, rule->padded, rule->sign, true);
    } else {
        filter.AlphaNumeric_All(box);
    }
}

QString JobSettings::InBoxForm(int index, const QString &text) const
{
    const std::optional<NumberRule> rule = index >= 0 && index < TextFieldCount ? numberRule(index) : std::nullopt;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Only padded rules pad, and only a text with a point that parses as a number.
    if (!rule || !rule->padded || point < 0 || !numtext::parseNumber(text))
        return text;
    // Only a plain decimal: digits after the point and nothing else.
    for (qsizetype i = point + 1; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return text;
    }
    const qsizetype decimals = text.size() - point - 1;
    // Example: a non-percent modifier (two decimals) turns "1.5" into "1.50", while "1.567" and
    // "2" stay as typed.
    return decimals < rule->decimals ? text + QString(rule->decimals - decimals, QLatin1Char('0')) : text;
}

void JobSettings::CleanDataBeforeSaving()
{
    TextField &upc = txtFields[field::UPC];
    // A typed UPC is trimmed; an empty one becomes "?", which the last loop clears again, so a job
    // copied from it ends up empty.
    if (upc.typed)
        upc.text = mod_Quarn_DB::TrimBlanks(upc.text);
    if (upc.text.isEmpty())
        upc.text = QStringLiteral("?");
    // A stored UPC fills nothing: what is shown after the save is what the row holds.
    if (TextField &job = txtFields[field::Job]; job.text.isEmpty() && upc.typed) {
        job.text = upc.text;
        job.typed = true;
    }
    for (int box : {field::RShelfCurve, field::RShelfModifier, field::LShelfCurve, field::RBevelModifier,
                    field::REdgeAngle, field::LShelfModifier, field::LBevelModifier, field::LEdgeAngle,
                    field::RBevelCurve, field::LBevelCurve}) {
        // A hidden value box is emptied, so the row does not keep a value its placement does not
        // use.
        if (!txtFields[box].visible)
            txtFields[box].text.clear();
    }
    // The tool IDs and frame type come from the lists, not the boxes, and go to the row before the
    // boxes are trimmed.
    ComputeToolIDs();
    for (TextField &box : txtFields) {
        if (box.typed)
            box.text = mod_Quarn_DB::TrimBlanks(box.text);
        // The "?" placeholder is cleared in every box, typed or not.
        if (box.text == QLatin1String("?"))
            box.text.clear();
    }
}

void JobSettings::UpdateCaption()
{
    const auto text = [this](int box) { return txtFields[box].text; };
    QString caption = text(field::Manufacturer) + QLatin1Char(' ') + text(field::StyleName);
    // The eye size shows only with a style name.
    if (!text(field::StyleName).isEmpty())
        caption += QLatin1Char(' ') + text(field::EyeSize) + QStringLiteral(" eye");
    const std::optional<double> id = numtext::parseNumber(app::CurrentRecordId);
    // A record ID that parses as a non-negative number adds "(outline/shelf)": for each, the
    // larger of the two eyes' maximum tool diameters, rounded to 2 decimals.
    if (id && *id >= 0) {
        using namespace mod_Quarn_MaxToolDiam;
        const double outline = std::max(CalcMaxToolDiameter(text(field::RTraceData), text(field::RTraceAngles)),
                                         CalcMaxToolDiameter(text(field::LTraceData), text(field::LTraceAngles)));
        const double shelf =
            std::max(CalcMaxToolDiameterShelf(text(field::RShelfData), text(field::RShelfAngles)),
                     CalcMaxToolDiameterShelf(text(field::LShelfData), text(field::LShelfAngles)));
        caption += QStringLiteral(" (") + numtext::shortest(numtext::roundTo(outline, 2)) + QLatin1Char('/') +
                   numtext::shortest(numtext::roundTo(shelf, 2)) + QLatin1Char(')');
    } else if (caption.trimmed().isEmpty()) {
        // A new record without a name yet still says what the window holds.
        caption = modTranslate::Translate(QStringLiteral("New Frame"));
    }
    Caption = caption;
}

// ---- Hints and highlights ----

namespace {
struct Hint {
    std::initializer_list<int> indices;
    const char *text;
};

// The first entry that lists the index gives the hint, translated; no match gives an empty text,
// which clears the help.
QString hintFor(int index, std::initializer_list<Hint> table)
{
    for (const Hint &hint : table) {
        if (isOneOf(index, hint.indices))
            return modTranslate::Translate(QString::fromLatin1(hint.text));
    }
    return QString();
}
} // namespace

void JobSettings::ShowHelpCheck(int index)
{
    // Boxes 0 to 2 and 3 to 5 are the two sets of polish and safety-bevel boxes; box 7 enables
    // lens-specific entry.
    Helptxt = hintFor(index, {{{0, 3}, "Check box to polish lens edge"},
                              {{1, 4}, "Check box to apply front safety bevel"},
                              {{2, 5}, "Check box to apply back safety bevel"},
                              {{7}, "Check to allow entry of lens specific information for this job"}});
}

void JobSettings::ShowHelpCombo(int index)
{
    Helptxt = hintFor(index, {{{0}, "Select type of frame for these lenses."},
                              {{1, 5}, "Select type of material being edged."},
                              {{2, 6}, "Select bevel placement."},
                              {{3, 7}, "Select the tool to use for the roughing pass."},
                              {{4, 8}, "Select the type of angle to apply to the lens edge."},
                              {{9, 10}, "Select shelf placement."},
                              {{11, 13}, "Select the tool to use for the finishing pass."},
                              {{12, 14}, "Select the shelving option for this lens."}});
}

void JobSettings::ShowHelpText(int index)
{
    Helptxt = hintFor(index, {{{1}, "Optional - Enter frame UPC code(s) separating each one with a semi-colon"},
                              {{2}, "Enter frame manufacturer."},
                              {{3}, "Enter frame style name."},
                              {{4}, "Enter the marked eye size for this frame."},
                              {{5, 7}, "Enter the desired base curve shelf to edge."},
                              {{6, 11}, "Enter the shelf modifier for this shelf type."},
                              {{8, 12}, "Enter the bevel modifier for this bevel type."},
                              {{9, 13}, "Enter the desired edge angle in degrees."},
                              {{10}, "Enter the frame curve in diopters."},
                              {{15, 16}, "Enter the desired base curve bevel to edge."},
                              {{26}, "Enter job number via keypad or barcode."}});
    // The separator note is added after translation, so it stays as written.
    if (index == field::UPC)
        Helptxt += QStringLiteral(" (;).");
}

void JobSettings::ResetComboHighlights(int except)
{
    for (int i = 0; i < ComboCount; ++i) {
        // The excepted list keeps its highlight; -1 resets every list.
        if (i == except)
            continue;
        m_combo[i].selLength = 0;
        m_combo[i].backColor = White;
        m_combo[i].foreColor = Black;
    }
}

} // namespace jobs
