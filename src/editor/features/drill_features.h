#pragma once
// The drill features of the shape editor: loading them from the frame's
// stored rows, and the outline texts the reference conversions take.

#include "editor/core/shape_editor_state.h"

#include <QStringList>

#include <vector>

class ShapeEditorHost;
struct VCADrillDataRow;


// Replaces the three drill lists with `rows` (one feature per row, in order):
// the centre record's end 0, 0 becomes its start (a round hole); the centre
// diameter is a rectangle's height, else the stored one, 1.0 when not above
// 0, and goes to all three records; the angle mode is the leading number of
// its text rounded halves to even. With app::InstalledEdgerSoftware 1 every
// reference method is reset to the centre.
void FillDrillFeatures(ShapeEditorState &state, const std::vector<VCADrillDataRow> &rows);

// Reads the features of app::CurrentRecordId for the edited eye ("L" for
// EyeEditMode 1, else "R"), as the record's next save leaves them: rows an
// earlier run handed to the record count. A left eye without rows of its own
// loads those it is drilled with, the right eye's where their records put
// them on the left lens (LeftEyeDrilledRows; DrillsFromRightEye). A record ID
// that is no whole number loads none.
// When the rows were read, DrillFeaturesNotLoaded is cleared; when they could
// not be, the lists stay empty, the flag stays set (the save then leaves the
// stored rows alone) and the user is told.
void LoadDrillFeatures(ShapeEditorState &state, ShapeEditorHost &host);

// Under Left Only, a left eye the run leaves without features while the
// right has some is drilled with the right's, mirrored, as it has no holes of
// its own: the lists take those again (the ones the run loaded when it loaded
// them), as loaded, placed on the lens as the run's load placed features
// (the box-size adjustment the run applied moves them as it moved those),
// and true is returned for the user to be told. False, and nothing changed,
// for any other run.
bool ShowRightsFeaturesOnAnEmptyLeft(ShapeEditorState &state, ShapeEditorHost &host);

// Reference method 0 (centre) in every record of every feature.
void ResetDrillReferenceMethods(ShapeEditorState &state);

// The outline as the conversions take it, as the save stores it
// (TraceAsStored): radii as shortest texts, and the angles the same when the
// outline carries its own, else one empty element.
void ConvertTraceDataToString(const ShapeEditorState &state, QStringList &RadiusTexts, QStringList &AngleTexts);

// Start, end, diameter, depth and both angles of every centre record to 2
// places, halves to even.
void RoundDrillFeatureValues(ShapeEditorState &state);

// MainList with its element at InsertIndex replaced by every element of
// InsertList; unchanged when no element has that index.
void InsertArray(QStringList &MainList, const QStringList &InsertList, int InsertIndex);

