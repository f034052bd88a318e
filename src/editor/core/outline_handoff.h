#pragma once
// The outline's way in and out of the shape editor: the loaders read the
// outline, shelf and edge-finish segments of the eye being edited from the
// record editor's fields, and the save writes the edited lists, the measures
// and the segments back (mirrored into the left eye when both eyes are
// edited). The eye comes from app::EyeEditMode: 0 right, 1 left, 3 both (the
// editor works on the right eye). Nothing here writes to the database: the
// drill rows are only read, and what the save hands the record editor reaches
// the table with the record's own save.
//
// Value-list text: numbers joined by ";"; millimetres and degrees are
// written to 2 places, halves to even, as imported lists are ("25.00",
// "24.50", ".50"); read by splitting at every ";" (an empty piece is an entry)
// and taking each entry's leading number (none reads 0).
//
// Segment text: one line per segment "type;start;end", lines joined by LF,
// angles as the whole part of degrees x 100; read back / 100 rounded to 2
// places. A line's trailing CR changes nothing.

#include "drill/drill_row.h"
#include "editor/core/shape_editor_state.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class ShapeEditorHost;
namespace records
{
class RecordEditorLink;
}

// Whether shelf radii hold a shelf: some radius exceeds 1 mm; a list of
// zeros is "no shelf".
bool holdsShelf(const std::vector<double> &radii);

// ---- Value-list and segment text ----
QString ValueListText(const std::vector<double> &values);
// Radii, and own angles, to the places a rewritten list is stored with; an
// angle that would come to 360 stays below it, so the order of the points holds.
void RoundAsStored(std::vector<double> &radii, std::vector<double> &angles);
// The editor's outline as the save stores it: one the run changed in point
// order and to the places it is stored with, one as loaded as it is.
void TraceAsStored(const ShapeEditorState &state, std::vector<double> &radii, std::vector<double> &angles);
std::vector<double> ReadValueList(const QStringList &entries);
// The segment lines of segments 1..n; mirrored: each line as the other eye's
// segment (mirrored end angle first, then mirrored start angle).
QString SegmentListText(const SegmentList &segments, bool mirrored);
// The segments of a segment text, each with the given status: lines of fewer
// than three fields are skipped; both angles 0 give a full circle 0 to 360.
SegmentList ReadSegmentText(const QString &text, const QString &status);

// ---- Loaders (EDIT mode; the segments in every mode) ----
// The outline of the eye; fewer than 4 values: absent, the "Shape:" label
// (LabelArray 13) blanked. Angles count only when there is one per radius;
// the lists then run in ascending angle order. Makes the original copies.
void LoadTraceData(ShapeEditorState &state, ShapeEditorHost &host);
// The shelf of the eye; fewer than 2 values (the "Shelf:" label, LabelArray
// 14, blanked) or no value above 1 mm: no shelf. Makes the original copies.
void LoadShelfData(ShapeEditorState &state, ShapeEditorHost &host);
// The segments of the eye; a text without any ";" gives the default segment
// of the frame type (the host's CreateBevelOnStartup). Notes the record's
// frame type and the segments as loaded.
void LoadBevelData(ShapeEditorState &state, ShapeEditorHost &host);

// The drill rows of one eye ("R" or "L") of a frame as the record's next
// save leaves them: the stored rows with the rows runs handed to the record.
// None when the stored rows were needed and could not be read.
std::optional<std::vector<VCADrillDataRow>> DrillRowsAfterSave(const records::RecordEditorLink &record,
                                                               qint32 frameId, const QString &side);

// ---- Save ----
// Hands the drill features to the record, whose save stores them: a run that
// loaded the record's features hands them in place of the edited eyes' rows
// (mode 3: the right eye's, and the left's mirrored); a run that did not
// load them leaves the stored rows alone and hands only features it made,
// to be stored beside them. A left eye that loaded the right's features
// (DrillsFromRightEye) is handed none while each goes out as loaded, in its
// preferred reference: an outline change alone leaves it taking the right's;
// one whose own features gave way to the right's (LeftRowsGiveWay) is then
// handed no rows, so that it takes them.
void HandDrillFeaturesToRecord(ShapeEditorState &state, records::RecordEditorLink &record);
// Writes outline, shelf, their angles, the Z lists, the measures ("###0.00",
// both eyes) and the segments into the record editor's fields, in the order:
// RemoveBoxSizeAdjustment, drill features, sort, the edited eye's lists,
// measures, the mirrored left eye (both eyes edited), the stored drill rows of
// each eye whose outline a SCAN, IMPORT or NEW run rewrote (their centre sets
// kept, the other references they hold derived again on the new outline, as
// CompleteDrillData derives them; rows that cannot be read stay as stored and
// the user is told), under Right Only the rows of a left without its own
// that would be drilled elsewhere with the right's rows now handed (it keeps
// the holes it had as it was drilled with them, each matched to its right's
// row by the row its feature was read from; LeftRowsKeptFromRight),
// SaveBevelData (which ends with the record editor's RefreshBoth). A list
// that reads as the stored one keeps its text byte for byte; a changed one
// is written to 2 places and the editor's lists take the stored values,
// whose measures (by the record's own rule) are those handed. Nothing
// reaches the database before the record editor saves its row.
void SaveOMATrace(ShapeEditorState &state, ShapeEditorHost &host);
// CheckBevelOnExit, then the segment text of the eye(s), then RefreshBoth.
// When the texts already hold the run's segments (none changed; both eyes
// edited: the left text reads as the right's mirror image), only RefreshBoth:
// the frame type, the edge codes and the texts stay as stored.
void SaveBevelData(ShapeEditorState &state, ShapeEditorHost &host);
