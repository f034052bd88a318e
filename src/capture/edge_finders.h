#pragma once
// The two lens edge finders of the shape editor: the lens edge alone
// (ProcessTraceEvenlySpacedPoints, which also runs the round-shape scanner
// calibration) and the lens with its shelf
// (ProcessTraceandShelfEvenlySpacedPoints). They search the scanned bitmap,
// convert the radii to millimetres and hand the outline to the editor.

#include <QString>

#include <vector>

class Clsbitmap;
class ShapeEditorHost;
class ShapeEditorState;

namespace capture
{

// The lens edge finder; with app::CalibrationScanActive the round-shape
// calibration of the scanner. The radii, angles, lens centre, ViewScale and
// ShapeC of the state change; the window's part goes through the host. True
// when it left an outline (or a calibration); false when it ended early: No
// to the missing-points question, no lens found (told), an aborted
// calibration. The state's outline is then the caller's to put back.
bool ProcessTraceEvenlySpacedPoints(ShapeEditorState &state, ShapeEditorHost &host, const Clsbitmap &bitmap);
// The lens and shelf edge finder, with the same result.
bool ProcessTraceandShelfEvenlySpacedPoints(ShapeEditorState &state, ShapeEditorHost &host,
                                            const Clsbitmap &bitmap);

// Fewer edge points than this leave nothing to estimate the missing ones from: no lens was found.
inline constexpr int MinFoundEdgePoints = 3;

// Pure steps of the finders.
// |r(0) + r(N/4) - r(N/2) - r(3N/4)| within the tolerance.
bool IsRoundEnough(const std::vector<double> &radii, double tolerance);
// Whether the scanned outline is mirrored: left lens with "FaceDown" 0, right lens with 1.
bool ShouldMirrorScan(int scanEye, const QString &faceDown);
// Outer edge to the outline, inner edge to the shelf, 0 in the shelf for a single edge.
void ExchangeTraceAndShelf(std::vector<double> &traceRadii, std::vector<double> &shelfRadii);

} // namespace capture
