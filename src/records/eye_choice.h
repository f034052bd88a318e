#pragma once
// Whether the left eye of the open record is the mirror image of the right
// eye: measures, outline, shelf and edge-finish pieces from the record
// editor's fields, then the drill rows of both eyes.

#include "drill/drill_row.h"
#include "records/record_editor_link.h"

#include <array>
#include <functional>
#include <vector>

namespace records
{

// The drill rows of the right (0) and the left (1) eye, in ID order.
using EyeDrillRows = std::array<std::vector<VCADrillDataRow>, 2>;
using DrillRowsLoader = std::function<EyeDrillRows()>;

// The rows of frame app::CurrentRecordId (bound reads).
EyeDrillRows LoadDrillRowsOfCurrentRecord();

// False at the first difference; the loader runs only when the fields match.
bool AreEyesTheSame(const RecordEditorLink &record, const DrillRowsLoader &loadRows);

// A pair of rows differs in the tested columns (a value missing on either
// side is no difference; X of the left row is compared negated).
bool DrillRowsDiffer(const VCADrillDataRow &right, const VCADrillDataRow &left);

} // namespace records
