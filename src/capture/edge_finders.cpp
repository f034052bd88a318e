/*
 * Turns a scanned bitmap into the editor's outline radii, and optionally its shelf radii. The
 * helper `search` runs the ray search using the host's threshold and matrix settings, and routes
 * questions, the hourglass and event processing back through the host. The two public entry points
 * follow the same order. They search, keep the result in the state, check that enough edge points
 * were found, fill and smooth the radii, and convert them to millimetres through the saved radius
 * bias. Then they mirror, draw and size-adjust the shape. The outline-only path instead calibrates
 * on a round disc while `app::CalibrationScanActive` is set, and clears that flag once the
 * calibration has been saved.
 */
#include "capture/edge_finders.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/ray_search.h"
#include "capture/scanned_bitmap.h"
#include "capture/scanner_calibration.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"
#include "editor/ops/fill_missing_radii.h"
#include "editor/ops/smoothing.h"
#include "editor/view/trace_measures.h"
#include "platform/prompt.h"

#include <algorithm>
#include <cmath>

namespace capture
{

using modTranslate::Translate;

namespace
{

RaySearchResult search(ShapeEditorHost &host, const Clsbitmap &bitmap, bool twoEdges)
{
    RaySearchParams p;
    p.width = bitmap.Width();
    p.height = bitmap.Height();
    p.rays = std::max(0, app::TracePointCount);
    // The threshold is the number read by `leadingNumber` from the host's threshold text, rounded
    // to a whole number. The block half-width is the matrix index plus one, so index 0 averages
    // with half-width 1.
    p.threshold = static_cast<long>(numtext::roundToInteger(numtext::leadingNumber(host.ThresholdText())));
    p.halfWidth = host.MatrixIndex() + 1;
    p.twoEdges = twoEdges;
    const int w = p.halfWidth;
    RaySearchHooks h;
    h.blockGray = [&bitmap, w](double x, double y) { return AveragePixelColor(bitmap, x, y, w); };
    // A Yes answer lets the search go on; any other answer reports back as a refusal.
    h.askContinue = [&host](const QString &question) {
        return host.MessageBox(question, platform::Buttons::YesNo, QString(), platform::Icon::None) ==
               platform::Answer::Yes;
    };
    h.showHourglass = [&host] { host.ShowHourglass(); };
    h.letEventsRun = [&host] { host.ProcessEvents(); };
    return searchRays(p, h);
}

// Smooths the whole outline: `passes`, or the Smooth slider for 0.
void smooth(ShapeEditorState &state, ShapeEditorHost &host, int passes)
{
    // Passing false smooths every ray rather than only the selected ones.
    bool selectedOnly = false;
    SmoothTrace(state, host, passes, selectedOnly);
}

// Trace radii are always replaced, but shelf radii only by a two-edge search. The centre changes
// only when the search set one, and the cast drops its fraction.
void keepSearchResult(ShapeEditorState &state, const RaySearchResult &result, bool twoEdges)
{
    state.TraceRadii = result.traceRadii;
    if (twoEdges)
        state.ShelfRadii = result.shelfRadii;
    if (result.centreSet) {
        state.LensCentreX = static_cast<int>(result.LensCentreX);
        state.LensCentreY = static_cast<int>(result.LensCentreY);
    }
}

// Missing rays are estimated from their neighbours, as the question promised.
void fillMissingRays(ShapeEditorState &state, const RaySearchResult &result)
{
    const auto &r = result.traceRadii;
    // With no misses there is nothing to fill, and with no positive radius there are no neighbours
    // to estimate from.
    if (result.misses == 0 || std::none_of(r.begin(), r.end(), [](double v) { return v > 0; }))
        return;
    FillMissingRadii(state.TraceRadii, true, 0);
}

void message(ShapeEditorHost &host, const QString &text, const QString &title = QString())
{
    host.MessageBox(text, platform::Buttons::Ok, title, platform::Icon::None);
}

// Whether the search found enough of the lens edge to estimate the rest; tells the user when not.
bool lensFound(ShapeEditorHost &host, const RaySearchResult &result)
{
    const auto &r = result.traceRadii;
    // Only positive radii count as found. At least `MinFoundEdgePoints` of them are needed before
    // missing rays are estimated.
    if (std::count_if(r.begin(), r.end(), [](double v) { return v > 0; }) >= MinFoundEdgePoints)
        return true;
    host.ShowMessage(QString());
    host.ShowDefaultPointer();
    message(host, Translate(QStringLiteral("No lens was found in the scanned image.")) + QStringLiteral("\n\n") +
                      Translate(QStringLiteral("The shape is left as it was.")));
    return false;
}

// Converts the radii to millimetres; false (after the message) without a calibration.
bool convertToMillimetres(ShapeEditorState &state, ShapeEditorHost &host)
{
    // A false return from `ApplyRadiusBias` means no calibration exists. The status text and
    // pointer are reset before the message so the user is not left with a busy display.
    if (!ApplyRadiusBias(state.TraceRadii, state.ShelfRadii, state.ViewScale)) {
        host.ShowMessage(QString());
        host.ShowDefaultPointer();
        message(host,
                Translate(QStringLiteral("You must calibrate the image capture device before continuing.")));
        return false;
    }
    return true;
}

bool mirrorScan(ShapeEditorHost &host)
{
    return ShouldMirrorScan(app::ScanEye, host.GetSetting(QStringLiteral("FaceDown"), QStringLiteral("0")));
}

// The size adjustment of an ordinary scan on the radii just drawn; the
// circumference it gives when applied, else nothing.
std::optional<double> adjustSize(ShapeEditorState &state)
{
    // `ShapeC` is read before the adjustment is applied, so the returned circumference is the old
    // one plus the offset.
    const double offset = SizeAdjustmentOffset();
    const double c0 = state.ShapeC;
    if (!ApplySizeAdjustment(state.TraceRadii, c0, offset))
        return std::nullopt;
    return c0 + offset;
}

void abortCalibration(ShapeEditorHost &host, const QString &reason)
{
    message(host,
            Translate(QStringLiteral("Trace calibration has been aborted.")) + QLatin1Char(' ') + reason);
}

// The calibration branch; false when the calibration was aborted.
bool calibrate(ShapeEditorState &state, ShapeEditorHost &host, const Clsbitmap &bitmap)
{
    const QString tryAgain = Translate(QStringLiteral("Please try again with a perfectly round shape."));
    const std::vector<double> &radii = state.TraceRadii;
    if (std::any_of(radii.begin(), radii.end(), [](double r) { return r <= 0; })) {
        // A ray without its edge would be written as 0 and make every later scan too large.
        host.ShowMessage(QString());
        abortCalibration(host, tryAgain);
        return false;
    }
    // Ten smoothing passes run before the roundness test so scan noise on single rays does not
    // fail it.
    smooth(state, host, 10);
    host.ShowMessage(QString());
    if (!IsRoundEnough(state.TraceRadii, MillimeterScale(bitmap.Width(), 8))) {
        const QString question =
            Translate(QStringLiteral("You may not be using a perfectly round shape for calibration.")) +
            QStringLiteral("\n\n") +
            Translate(QStringLiteral("Do you want to continue with the calibration anyway?"));
        // Both No and Cancel abort the calibration; only Yes continues.
        if (host.MessageBox(question, platform::Buttons::YesNoCancel, QString(), platform::Icon::None) !=
            platform::Answer::Yes) {
            abortCalibration(host, tryAgain);
            return false;
        }
    }
    QString error;
    if (!SaveRadiusBias(state.TraceRadii, &error)) {
        // The failure message shows the bias file's name and the error that `SaveRadiusBias` gave.
        abortCalibration(host, QStringLiteral("\n\n") + RadiusBiasFile() + QStringLiteral("\n") + error);
        return false;
    }
    return true;
}

} // namespace

// Compares the radii at 0, 1/4, 1/2 and 3/4 of the way round, summing radius 0 and the quarter and
// subtracting the half and three-quarter radii. For 360 rays these are indices 0, 90, 180 and 270.
// A 50 mm circle gives 50 + 50 − 50 − 50 = 0, which passes. An empty list passes.
bool IsRoundEnough(const std::vector<double> &radii, double tolerance)
{
    const auto n = static_cast<long long>(radii.size());
    if (n == 0)
        return true;
    const auto at = [&](double fraction) {
        // The modulo wraps an index that rounds up to n back to 0, keeping it inside the vector.
        const long long i = numtext::roundToInteger(static_cast<double>(n) * fraction) % n;
        return radii[static_cast<std::size_t>(i)];
    };
    return std::abs(radii[0] + at(0.25) - at(0.5) - at(0.75)) <= tolerance;
}

bool ShouldMirrorScan(int scanEye, const QString &faceDown)
{
    const double fd = numtext::leadingNumber(faceDown);
    // Mirrors for eye 1 with a FaceDown value of 0, or eye 0 with a value of 1. Any other FaceDown
    // value never mirrors.
    return (scanEye == 1 && fd == 0) || (scanEye == 0 && fd == 1);
}

void ExchangeTraceAndShelf(std::vector<double> &traceRadii, std::vector<double> &shelfRadii)
{
    // Works only over the shorter of the two lists. A shelf inside the trace is zeroed, and a
    // shelf beyond it swaps places. For example, trace 30 with shelf 32 becomes trace 32 with
    // shelf 30, while trace 30 with shelf 28 gives shelf 0. Equal values stay as they are.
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

bool ProcessTraceEvenlySpacedPoints(ShapeEditorState &state, ShapeEditorHost &host, const Clsbitmap &bitmap)
{
    // The flag is read once at the start because the calibration branch clears it before the path
    // finishes.
    const bool calibration = app::CalibrationScanActive;
    host.SetMainTab(0);
    // One zero radius per ray gives the search a slot for each ray. The shelf is reduced to a
    // single zero since this path finds no shelf.
    state.TraceRadii.assign(static_cast<std::size_t>(std::max(0, app::TracePointCount)), 0.0);
    state.ShelfRadii = {0.0};
    host.ProcessEvents();

    const RaySearchResult result = search(host, bitmap, false);
    keepSearchResult(state, result, false);
    // `stoppedOnNo` means the user declined to continue during the search. This returns quietly,
    // because `lensFound` already shows its own message.
    if (result.stoppedOnNo || !lensFound(host, result))
        return false;

    if (calibration) {
        if (!calibrate(state, host, bitmap))
            return false;
    } else {
        fillMissingRays(state, result);
        smooth(state, host, 0);
    }

    if (!convertToMillimetres(state, host))
        return false;
    state.TraceAngles = {0.0};
    // The calibration path saves the bitmap width alongside the bias and returns before any
    // mirroring, drawing or size adjustment.
    if (calibration) {
        // The calibration disc is no shape: nothing of it is drawn over the one being edited.
        app::CalibrationScanActive = false;
        SaveResolution(bitmap.Width());
        message(host, Translate(QStringLiteral("Process complete. New values are now in effect.")),
                Translate(QStringLiteral("Round Shape Calibration")));
        return true;
    }
    if (mirrorScan(host))
        MirrorShape(state);
    DrawTraceInBackGround(state, host);
    DrawShelfInBackGround(state, host);

    // The trace is redrawn after the size adjustment changes the radii. The new circumference is
    // stored only after that redraw.
    const std::optional<double> adjusted = adjustSize(state);
    DrawTraceInBackGround(state, host);
    if (adjusted)
        state.ShapeC = *adjusted;
    DrawShelfInBackGround(state, host);
    host.DrawTraceHandles();
    host.DrawShelfHandles();
    host.ShowSaveTraceFrame();
    host.ShowDefaultPointer();
    return true;
}

bool ProcessTraceandShelfEvenlySpacedPoints(ShapeEditorState &state, ShapeEditorHost &host,
                                            const Clsbitmap &bitmap)
{
    host.SetOptionTab(0);
    // Both lists get one zero per ray, since a two-edge search fills trace and shelf alike.
    const auto n = static_cast<std::size_t>(std::max(0, app::TracePointCount));
    state.TraceRadii.assign(n, 0.0);
    state.ShelfRadii.assign(n, 0.0);
    // A scanned outline and shelf are evenly spaced.
    state.TraceAngles = {0.0};
    state.ShelfAngles = {0.0};
    host.ProcessEvents();

    const RaySearchResult result = search(host, bitmap, true);
    keepSearchResult(state, result, true);
    if (result.stoppedOnNo || !lensFound(host, result))
        return false;

    fillMissingRays(state, result);
    smooth(state, host, 0);
    if (!convertToMillimetres(state, host))
        return false;
    // The exchange runs after the millimetre conversion, so the comparisons are made in the same
    // units the editor uses.
    ExchangeTraceAndShelf(state.TraceRadii, state.ShelfRadii);
    AutoBlend(state, host);
    DrawTraceInBackGround(state, host);
    DrawShelfInBackGround(state, host);
    // The shelf is mirrored together with the outline so the two stay aligned ray by ray.
    if (mirrorScan(host)) {
        MirrorShape(state);
        MirrorShelf(state);
    }
    DrawTraceInBackGround(state, host);
    host.ProcessEvents();
    const std::optional<double> adjusted = adjustSize(state);
    host.RefreshShape();
    if (adjusted)
        state.ShapeC = *adjusted;
    host.ShowSaveTraceFrame();
    host.ShowDefaultPointer();
    return true;
}

} // namespace capture
