/*
 * Static tables that tie the record editor's controls to their database columns, with lookups over
 * them. Fields holds one spec per txtFields index, giving its column, its place on the window and
 * its input rules. FieldCaption gives the on-screen caption of a text field and the eye it belongs
 * to, and falls back to the column name. The measure, check, code box and list tables give the
 * column for a control of either eye.
 */
#include "records/record_fields.h"

namespace records
{

namespace
{
// Short aliases that keep each row of the Fields table on one line.
constexpr Place T = Place::Top;
constexpr Place P0 = Place::Tab0;
constexpr Place P1 = Place::Tab1;
constexpr Place P2 = Place::Tab2;

// column, place, locked, visible, multi-line, maximum length, design text
constexpr std::array<TextFieldSpec, TextFieldCount> Fields{{
    {"ID", T, true, true, false, 0, ""},
    {"UPC", P0, false, true, true, 0, "?"},
    {"Manufacturer", P0, false, true, false, 0, "?"},
    {"Style Name", P0, false, true, false, 0, "?"},
    {"EyeSize", P0, false, true, false, 2, "?"},
    {"R-SHLFC", P0, false, true, false, 0, "?"},
    {"R-SHLFM", P0, false, true, false, 0, "0.0"},
    {"L-SHLFC", P0, false, true, false, 0, "?"},
    {"R-BEVM", P0, false, true, false, 0, "0.0"},
    {"R-EdgeAngle", P0, false, true, false, 0, "0"},
    {"R-FCRV", P0, false, true, false, 0, "?"},
    {"L-SHLFM", P0, false, true, false, 0, "0.0"},
    {"L-BEVM", P0, false, true, false, 0, "0.0"},
    {"L-EdgeAngle", P0, false, true, false, 0, "0"},
    {"R-BSIZ", P2, false, true, false, 0, "0.00"},
    {"R-BEVC", P0, false, true, false, 0, "?"},
    {"L-BEVC", P0, false, true, false, 0, "?"},
    {"R-TraceUnevenAngles", P2, true, true, false, 0, ""},
    {"L-TraceUnevenAngles", P2, true, true, false, 0, ""},
    {"L-ZUnevenAngles", P2, true, true, false, 0, ""},
    {"R-ZUnevenAngles", P2, true, true, false, 0, ""},
    {"L-ShelfUnevenAngles", P2, true, true, false, 0, ""},
    {"Notes", P1, false, true, true, 0, ""},
    {"R-ShelfUnevenAngles", P2, true, true, false, 0, ""},
    {"ScannedShapeCenterX", P2, false, false, false, 0, ""},
    {"ScannedShapeCenterY", P2, false, false, false, 0, ""},
    {"JOB", P0, false, true, false, 12, "?"},
    {"L-BSIZ", P2, false, true, false, 0, "0.00"},
    {"DBL", P0, false, true, false, 4, "?"},
    {"R-BevelDetail", P2, true, true, false, 0, ""},
    {"L-BevelDetail", P2, true, true, false, 0, ""},
    {"Remarks", P0, false, true, true, 0, ""},
    {"R-TraceData", P2, true, true, false, 0, ""},
    {"L-TraceData", P2, true, true, false, 0, ""},
    {"R-ZData", P2, true, true, false, 0, ""},
    {"L-ZData", P2, true, true, false, 0, ""},
    {"R-ShelfData", P2, true, true, false, 0, ""},
    {"L-ShelfData", P2, true, true, false, 0, ""},
    {"OverlaySizeAdjustment", P2, false, false, false, 0, ""},
    {"OverlayAdjustX", P2, false, false, false, 0, ""},
    {"OverlayAdjustY", P2, false, false, false, 0, ""},
}};

// Rows follow the Measure order A, B, C, ED, EDA, with C stored in the Circum columns. Each row
// gives the right eye's column first and the left eye's second.
constexpr const char *MeasureColumns[MeasureCount][2] = {
    {"R-A", "L-A"}, {"R-B", "L-B"}, {"R-Circum", "L-Circum"}, {"R-ED", "L-ED"}, {"R-EDA", "L-EDA"}};

// Index 6 has no column, matching the missing sixth check box, so CheckColumn returns null for it.
constexpr const char *CheckColumns[CheckFieldCount] = {
    "R-Polish", "R-SafetyBevelFront", "R-SafetyBevelBack", "L-Polish", "L-SafetyBevelFront", "L-SafetyBevelBack",
    nullptr,    "IncludeLensInfo"};

// Rows pair the right and left columns of the BEVP, SHLFP and LMatType code boxes, indexed by
// CodeBox.
constexpr const char *CodeColumns[CodeBoxCount][2] = {
    {"R-BEVP", "L-BEVP"}, {"R-SHLFP", "L-SHLFP"}, {"R-LMatType", "L-LMatType"}};

// Sixteen column entries, each with a number. The number is not unique: R-EType and L-EType both
// carry 0.
constexpr std::array<ComboColumn, 16> Combos{{
    {"R-EType", 0},
    {"L-EType", 0},
    {"R-BEVP", 2},
    {"L-BEVP", 6},
    {"R-EdgeAngleMethod", 4},
    {"L-EdgeAngleMethod", 8},
    {"R-SHLFP", 9},
    {"L-SHLFP", 10},
    {"R-RoughToolID", 3},
    {"L-RoughToolID", 7},
    {"R-FinishToolID", 11},
    {"L-FinishToolID", 13},
    {"R-ShelfToolID", 12},
    {"L-ShelfToolID", 14},
    {"R-LMatType", 1},
    {"L-LMatType", 5},
}};
} // namespace

// Returns the static table itself, so the reference stays valid for the whole run.
const std::array<TextFieldSpec, TextFieldCount> &TextFields() { return Fields; }

// Only the listed indexes have a caption; eye is -1 for a shared field, 0 for right and 1 for
// left. For example, index 7 gives "Shelf" with eye 1, unlisted index 14 gives "R-BSIZ" with eye
// -1, and index 41 gives "".
const char *FieldCaption(int index, int *eye)
{
    static constexpr struct {
        int index;
        const char *caption;
        int eye;
    } captions[] = {
        {1, "Frame UPC/Reference Code(s)", -1},
        {2, "Manufacturer", -1},
        {3, "Name", -1},
        {4, "Eye", -1},
        {5, "Shelf", 0},
        {6, "Shelf", 0},
        {7, "Shelf", 1},
        {8, "Bevel", 0},
        {9, "Edge Angle", 0},
        {10, "Frame Curve", -1},
        {11, "Shelf", 1},
        {12, "Bevel", 1},
        {13, "Edge Angle", 1},
        {15, "Bevel", 0},
        {16, "Bevel", 1},
        {22, "Notes", -1},
        {26, "Job #", -1},
        {28, "DBL", -1},
        {31, "Remarks", -1},
    };
    // The eye is reset before the search, so a column-name fallback always reports -1.
    if (eye)
        *eye = -1;
    for (const auto &c : captions) {
        if (c.index == index) {
            if (eye)
                *eye = c.eye;
            return c.caption;
        }
    }
    return index >= 0 && index < TextFieldCount ? Fields[index].column : "";
}

const char *MeasureColumn(Measure measure, int eye)
{
    // Any eye other than 1 reads as the right eye, so -1 and 0 both give the R- column. measure is
    // used as an index without a range check.
    return MeasureColumns[static_cast<int>(measure)][eye == 1 ? 1 : 0];
}

const char *MeasurePattern(Measure measure)
{
    // EDA is shown with one decimal place, and the other measures with two.
    return measure == Measure::EDA ? "####0.0" : "####0.00";
}

const char *CheckColumn(int index)
{
    return index >= 0 && index < CheckFieldCount ? CheckColumns[index] : nullptr;
}

// This uses the same eye rule as MeasureColumn: only eye 1 picks the left column.
const char *CodeBoxColumn(CodeBox box, int eye) { return CodeColumns[static_cast<int>(box)][eye == 1 ? 1 : 0]; }

const std::array<ComboColumn, 16> &ComboColumns() { return Combos; }

} // namespace records
