#include "capture/edge_finders.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/ray_search.h"
#include "capture/scanned_bitmap.h"
#include "capture/scanner_calibration.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"

#include <algorithm>
#include <cmath>

namespace capture
{

using modTranslate::Translate;

namespace
{

RaySearchResult search(EdgeFinderEditor &editor, const Clsbitmap &bitmap, bool twoEdges)
{
    RaySearchParams p;
    p.width = bitmap.Width();
    p.height = bitmap.Height();
    p.rays = std::max(0, app::TracePointCount);
    p.threshold = static_cast<long>(numtext::roundToInteger(numtext::leadingNumber(editor.ThresholdText())));
    p.halfWidth = editor.MatrixIndex() + 1;
    p.twoEdges = twoEdges;
    const int w = p.halfWidth;
    RaySearchHooks h;
    h.blockGray = [&bitmap, w](double x, double y) { return AveragePixelColor(bitmap, x, y, w); };
    h.askContinue = [](const QString &question) {
        return platform::messageBox(question, platform::Buttons::YesNo) == platform::Answer::Yes;
    };
    h.showHourglass = [&editor] { editor.showHourglass(); };
    h.letEventsRun = [&editor] { editor.letEventsRun(); };
    return searchRays(p, h);
}

void keepSearchResult(EdgeFinderEditor &editor, const RaySearchResult &result, bool twoEdges)
{
    editor.setTraceRadii(result.traceRadii);
    if (twoEdges)
        editor.setShelfRadii(result.shelfRadii);
    if (result.centreSet)
        editor.setLensCentre(result.LensCentreX, result.LensCentreY);
}

bool anyFound(const std::vector<double> &radii)
{
    return std::any_of(radii.begin(), radii.end(), [](double r) { return r > 0; });
}

// Missing rays are estimated from their neighbours, as the question promised.
void fillMissingRays(EdgeFinderEditor &editor, const RaySearchResult &result)
{
    if (result.misses == 0 || !anyFound(result.traceRadii))
        return;
    std::vector<double> radii = editor.TraceRadii();
    editor.FillMissingRadii(radii, true, 0);
    editor.setTraceRadii(radii);
}

// Converts the radii to millimetres; false (after the message) without a calibration.
bool convertToMillimetres(EdgeFinderEditor &editor)
{
    std::vector<double> trace = editor.TraceRadii();
    std::vector<double> shelf = editor.ShelfRadii();
    double scale = editor.ViewScale();
    if (!ApplyRadiusBias(trace, shelf, scale)) {
        editor.ShowMessage(QString());
        editor.showDefaultPointer();
        platform::messageBox(
            Translate(QStringLiteral("You must calibrate the image capture device before continuing.")));
        return false;
    }
    editor.setViewScale(scale);
    editor.setTraceRadii(trace);
    editor.setShelfRadii(shelf);
    return true;
}

bool mirrorScan()
{
    return ShouldMirrorScan(app::ScanEye,
                            platform::GetSetting(QStringLiteral("FaceDown"), QStringLiteral("0")));
}

// The size adjustment of an ordinary scan on the radii just drawn; the
// circumference it gives when applied, else nothing.
std::optional<double> adjustSize(EdgeFinderEditor &editor)
{
    const double offset = SizeAdjustmentOffset();
    const double c0 = editor.ShapeC();
    std::vector<double> radii = editor.TraceRadii();
    if (!ApplySizeAdjustment(radii, c0, offset))
        return std::nullopt;
    editor.setTraceRadii(radii);
    return c0 + offset;
}

void abortCalibration(const QString &reason)
{
    platform::messageBox(Translate(QStringLiteral("Trace calibration has been aborted.")) + QLatin1Char(' ') +
                         reason);
}

// The calibration branch; false when the calibration was aborted.
bool calibrate(EdgeFinderEditor &editor, const Clsbitmap &bitmap, const RaySearchResult &result)
{
    const QString tryAgain = Translate(QStringLiteral("Please try again with a perfectly round shape."));
    const std::vector<double> &radii = result.traceRadii;
    if (std::any_of(radii.begin(), radii.end(), [](double r) { return r <= 0; })) {
        // A ray without its edge would be written as 0 and make every later scan too large.
        editor.ShowMessage(QString());
        abortCalibration(tryAgain);
        return false;
    }
    editor.SmoothTrace(10, false);
    editor.ShowMessage(QString());
    if (!IsRoundEnough(editor.TraceRadii(), MillimeterScale(bitmap.Width(), 8))) {
        const QString question =
            Translate(QStringLiteral("You may not be using a perfectly round shape for calibration.")) +
            QStringLiteral("\n\n") +
            Translate(QStringLiteral("Do you want to continue with the calibration anyway?"));
        if (platform::messageBox(question, platform::Buttons::YesNoCancel) != platform::Answer::Yes) {
            abortCalibration(tryAgain);
            return false;
        }
    }
    QString error;
    if (!SaveRadiusBias(editor.TraceRadii(), &error)) {
        abortCalibration(QStringLiteral("\n\n") + RadiusBiasFile() + QStringLiteral("\n") + error);
        return false;
    }
    return true;
}

} // namespace

bool IsRoundEnough(const std::vector<double> &radii, double tolerance)
{
    const auto n = static_cast<long long>(radii.size());
    if (n == 0)
        return true;
    const auto at = [&](double fraction) {
        const long long i = numtext::roundToInteger(static_cast<double>(n) * fraction) % n;
        return radii[static_cast<std::size_t>(i)];
    };
    return std::abs(radii[0] + at(0.25) - at(0.5) - at(0.75)) <= tolerance;
}

bool ShouldMirrorScan(int scanEye, const QString &faceDown)
{
    const double fd = numtext::leadingNumber(faceDown);
    return (scanEye == 1 && fd == 0) || (scanEye == 0 && fd == 1);
}

void ExchangeTraceAndShelf(std::vector<double> &traceRadii, std::vector<double> &shelfRadii)
{
    const std::size_t n = std::min(traceRadii.size(), shelfRadii.size());
    for (std::size_t k = 0; k < n; ++k) {
        double &t = traceRadii[k];
        double &s = shelfRadii[k];
        if (s < t)
            s = 0;
        if (s > t)
            std::swap(s, t);
    }
}

void ProcessTraceEvenlySpacedPoints(EdgeFinderEditor &editor, const Clsbitmap &bitmap)
{
    const bool calibration = app::CalibrationScanActive;
    editor.setMainTab(0);
    editor.setTraceRadii(
        std::vector<double>(static_cast<std::size_t>(std::max(0, app::TracePointCount)), 0.0));
    editor.setShelfRadii({0.0});
    editor.letEventsRun();

    const RaySearchResult result = search(editor, bitmap, false);
    keepSearchResult(editor, result, false);
    if (result.stoppedOnNo)
        return;

    if (calibration) {
        if (!calibrate(editor, bitmap, result))
            return;
    } else {
        fillMissingRays(editor, result);
        editor.SmoothTrace(0, false);
    }

    if (!convertToMillimetres(editor))
        return;
    editor.setTraceAngles({0.0});
    if (mirrorScan())
        editor.MirrorShape();
    editor.DrawTraceInBackGround();
    editor.DrawShelfInBackGround();

    if (calibration) {
        app::CalibrationScanActive = false;
        SaveResolution(bitmap.Width());
        platform::messageBox(Translate(QStringLiteral("Process complete. New values are now in effect.")),
                             platform::Buttons::Ok, Translate(QStringLiteral("Round Shape Calibration")));
        return;
    }

    const std::optional<double> adjusted = adjustSize(editor);
    editor.DrawTraceInBackGround();
    if (adjusted)
        editor.setShapeC(*adjusted);
    editor.DrawShelfInBackGround();
    editor.DrawTraceHandles();
    editor.DrawShelfHandles();
    editor.showSaveTraceFrame();
    editor.showDefaultPointer();
}

void ProcessTraceandShelfEvenlySpacedPoints(EdgeFinderEditor &editor, const Clsbitmap &bitmap)
{
    editor.setOptionTab(0);
    const auto n = static_cast<std::size_t>(std::max(0, app::TracePointCount));
    editor.setTraceRadii(std::vector<double>(n, 0.0));
    editor.setShelfRadii(std::vector<double>(n, 0.0));
    // A scanned outline and shelf are evenly spaced.
    editor.setTraceAngles({0.0});
    editor.setShelfAngles({0.0});
    editor.letEventsRun();

    const RaySearchResult result = search(editor, bitmap, true);
    keepSearchResult(editor, result, true);
    if (result.stoppedOnNo)
        return;

    fillMissingRays(editor, result);
    editor.SmoothTrace(0, false);
    if (!convertToMillimetres(editor))
        return;
    std::vector<double> trace = editor.TraceRadii();
    std::vector<double> shelf = editor.ShelfRadii();
    ExchangeTraceAndShelf(trace, shelf);
    editor.setTraceRadii(trace);
    editor.setShelfRadii(shelf);
    editor.AutoBlend();
    editor.DrawTraceInBackGround();
    editor.DrawShelfInBackGround();
    if (mirrorScan()) {
        editor.MirrorShape();
        editor.MirrorShelf();
    }
    editor.DrawTraceInBackGround();
    editor.letEventsRun();
    const std::optional<double> adjusted = adjustSize(editor);
    editor.RefreshShape();
    if (adjusted)
        editor.setShapeC(*adjusted);
    editor.showSaveTraceFrame();
    editor.showDefaultPointer();
}

} // namespace capture
