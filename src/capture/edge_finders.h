#pragma once
// The two lens edge finders of the shape editor: the lens edge alone
// (ProcessTraceEvenlySpacedPoints, which also runs the round-shape scanner
// calibration) and the lens with its shelf
// (ProcessTraceandShelfEvenlySpacedPoints). They search the scanned bitmap,
// convert the radii to millimetres and hand the outline to the editor.

#include <QString>

#include <vector>

class Clsbitmap;

namespace capture
{

// The shape editor as the edge finders see it: its outline state, the
// operations that live with the editor, and what only its window does.
class EdgeFinderEditor
{
public:
    virtual ~EdgeFinderEditor() = default;

    // State: radii in pixels while searching, millimetres after; angles in degrees.
    virtual std::vector<double> TraceRadii() const = 0;
    virtual void setTraceRadii(const std::vector<double> &radii) = 0;
    virtual std::vector<double> ShelfRadii() const = 0;
    virtual void setShelfRadii(const std::vector<double> &radii) = 0;
    virtual void setTraceAngles(const std::vector<double> &angles) = 0;
    virtual void setShelfAngles(const std::vector<double> &angles) = 0;
    virtual void setLensCentre(long long x, long long y) = 0;
    virtual double ViewScale() const = 0;
    virtual void setViewScale(double scale) = 0;
    virtual double ShapeC() const = 0;
    virtual void setShapeC(double circumference) = 0;

    // The editor's operations.
    virtual void SmoothTrace(int passes, bool selectedOnly) = 0;
    virtual void AutoBlend() = 0;
    // Fills runs of missing radii by periodic linear interpolation.
    virtual void FillMissingRadii(std::vector<double> &radii, bool tinyCountsAsMissing, long longestRun) = 0;
    virtual void MirrorShape() = 0;
    virtual void MirrorShelf() = 0;
    virtual void DrawTraceInBackGround() = 0; // also measures the shape (ShapeC)
    virtual void DrawShelfInBackGround() = 0;
    virtual void DrawTraceHandles() = 0;
    virtual void DrawShelfHandles() = 0;
    virtual void RefreshShape() = 0;

    // The window.
    virtual void ShowMessage(const QString &text) = 0; // empty: closes the standby window
    virtual void showSaveTraceFrame() = 0;
    virtual void setMainTab(int tab) = 0;   // SSTab2
    virtual void setOptionTab(int tab) = 0; // SSTab1
    virtual void showHourglass() = 0;
    virtual void showDefaultPointer() = 0;
    virtual void letEventsRun() = 0;
    virtual int SmoothValue() const = 0;       // the Smooth slider
    virtual int MatrixIndex() const = 0;       // selected item of MatrixCombo, 0 = "1x1"
    virtual QString ThresholdText() const = 0; // text of ThresholdCombo
};

// The lens edge finder; with app::CalibrationScanActive the round-shape
// calibration of the scanner.
void ProcessTraceEvenlySpacedPoints(EdgeFinderEditor &editor, const Clsbitmap &bitmap);
// The lens and shelf edge finder.
void ProcessTraceandShelfEvenlySpacedPoints(EdgeFinderEditor &editor, const Clsbitmap &bitmap);

// Pure steps of the finders.
// |r(0) + r(N/4) - r(N/2) - r(3N/4)| within the tolerance.
bool IsRoundEnough(const std::vector<double> &radii, double tolerance);
// Whether the scanned outline is mirrored: left lens with "FaceDown" 0, right lens with 1.
bool ShouldMirrorScan(int scanEye, const QString &faceDown);
// Outer edge to the outline, inner edge to the shelf, 0 in the shelf for a single edge.
void ExchangeTraceAndShelf(std::vector<double> &traceRadii, std::vector<double> &shelfRadii);

} // namespace capture
