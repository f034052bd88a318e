#pragma once
// The record editor's exchange fields as data: which column each control
// shows, where it sits, and how it behaves.

#include "records/record_editor_link.h"

#include <array>

namespace records
{

// Where a control sits: the top line, or a tab of the record editor.
enum class Place { Top, Tab0, Tab1, Tab2 };

// txtFields(i).
struct TextFieldSpec {
    const char *column;
    Place place;
    bool locked;        // cannot be typed into
    bool visible;       // false: never shown
    bool multiLine;     // UPC, Notes, Remarks
    int maxLength;      // characters; 0 no limit
    const char *designText; // shown before a row is bound
};
inline constexpr int TextFieldCount = 41;
const std::array<TextFieldSpec, TextFieldCount> &TextFields();

// The caption of the label a text field sits beside ("Job #", "DBL"); for a
// job setting of one eye the caption of its row ("Bevel"), with the eye in
// `eye` (0 right, 1 left; -1 for every other field); the column name for the
// boxes of the detail tab, which are labelled with it.
const char *FieldCaption(int index, int *eye = nullptr);

// The column of a measure box (record_editor_link.h): "R-A", "L-Circum", ...
const char *MeasureColumn(Measure measure, int eye);
// The format a measure box shows its value in: "####0.00", EDA "####0.0".
const char *MeasurePattern(Measure measure);

// Checkfields 0 to 5 and 7; nullptr for 6, which does not exist.
inline constexpr int CheckFieldCount = 8;
const char *CheckColumn(int index);

// The locked code boxes on the detail tab, index 0 right, 1 left.
enum class CodeBox { BEVP = 0, SHLFP, LMATTYPE };
inline constexpr int CodeBoxCount = 3;
const char *CodeBoxColumn(CodeBox box, int eye);

// The code columns written from the lists at every save.
struct ComboColumn {
    const char *column;
    int combo; // ComboFields index
};
const std::array<ComboColumn, 16> &ComboColumns();

} // namespace records
