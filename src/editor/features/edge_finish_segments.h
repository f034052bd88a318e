#pragma once
// The edge-finish segments of the eye being edited: angular ranges of the lens
// edge with a bevel ("1"), rimless ("2"), groove ("3") or custom ("4") finish,
// numbered 1 to n in EdgeFinishSegments. A segment runs counter-clockwise from
// its start to its end angle, both included; equal angles or 0 to 360 cover
// the whole circle. Merges and cuts keep SelectedSegment on a live entry or 0.

#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_state.h"

#include <QString>

#include <vector>

class ShapeEditorHost;

// Outline colours by edge finish, as colour numbers (red + 256 green + 65536 blue).
inline constexpr long BevelColour = 0x00FF00;        // green
inline constexpr long GrooveColour = 0xFF00FF;       // magenta
inline constexpr long GroovedBevelColour = 0x00FFFF; // yellow
inline constexpr long RimlessColour = 0xFF0000;      // blue

// The first bevel (groove) entry containing the angle; the index is -1 when none.
bool IsBevel(const ShapeEditorState &state, double angle, int &bevelIndex);
bool IsGroove(const ShapeEditorState &state, double angle, int &grooveIndex);
// Neither bevel nor groove at the angle.
bool IsRimless(const ShapeEditorState &state, double angle);
// The colour of the outline line from (lastX, lastY) to (x, y), drawn about
// (centreX, centreY) on a picture whose Y grows downward, judged at its
// midpoint; edgeIndexes receives "bevel,groove" indexes.
long GetBevelColorEdgeAndIndex(const ShapeEditorState &state, double centreX, double centreY, double lastX,
                               double lastY, double x, double y, QString &edgeIndexes);

// Merges the overlapping live segments of each type, pass by pass until
// nothing changes; the selection follows an absorbed entry to its absorber.
void CombineOverlappingBevelSegments(ShapeEditorState &state);
// Drops entries marked "D" and spans of 1 degree or less, renumbering.
void CleanBevelData(ShapeEditorState &state);
// Adds a segment of `type` over the run of selected outline points (the first
// point of the run containing point 0, else the highest-starting run), from
// the angles of its end handles' centres on the magnified picture; type "2"
// cuts the run out instead. Nothing while the selection box is hidden.
void AddNewBevelSegment(ShapeEditorState &state, ShapeEditorHost &host, const QString &type,
                        const std::vector<ScreenPoint> &handleCentres);
// Cuts the range from start counter-clockwise to end out of every segment.
void DeleteSelectedBevelSection(ShapeEditorState &state, double start, double end);
// Removes the selected segment (with an undo point).
void DeleteSelectedBevelSegment(ShapeEditorState &state);
// The segment to select for outline point `pointNumber`: the smallest span
// containing its angle, the lower number on a tie; 0 for none.
int GetBevelIndexFromRadiusPoint(const ShapeEditorState &state, double pointNumber);

// The segments of a record without stored segment text, from the frame type;
// remembers the frame type in StartFrameType.
void CreateBevelOnStartup(ShapeEditorState &state, ShapeEditorHost &host);
// Before the save: drops rimless entries and brings the frame type in step with
// what remains. No segment, or one finish over the whole circle, becomes the
// frame type alone (Rimless, or that finish's type), and the other eye's text
// goes too when it holds only that finish all round; where the other eye
// keeps other segments, the finish stays as one segment all round (a rimless
// one for none) and the frame is Custom. Any other list is kept whole and
// makes the frame Custom; the other eye, when it has no segments, is given
// its frame type's finish as one segment all round, the record the export
// sends for it.
void CheckBevelOnExit(ShapeEditorState &state, ShapeEditorHost &host);
