/*
 * Runs the shape editor's scan and calibration commands. scanEye and Calibratemnu_Click guard
 * against a second run with m_running, then ScanLens or calibrate call captureInto. captureInto
 * calls AquireToFile (ScanImage, then LoadTraceBitmap into TraceBitmap), checks the image against
 * the calibrated resolution and hands TraceBitmap to one of three edge finders. Settings are read
 * afresh through settingNumber on every call, so a changed Emulation1 or ScanPreview applies to
 * the next command. app::CalibrationScanActive is set by calibrate and cleared by both ScanLens
 * and calibrate; captureInto reads it to choose the finder and to skip the resolution check.
 */
#include "capture/capture_commands.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/edge_finders.h"
#include "capture/pen_trace.h"
#include "capture/scanner_calibration.h"
#include "editor/core/shape_editor_host.h"
#include "editor/core/shape_editor_state.h"
#include "platform/prompt.h"
#include "platform/scanner.h"
#include "platform/screen_metrics.h"
#include "platform/settings_store.h"
#include "platform/wait.h"

#include <QImage>

namespace capture
{

using modTranslate::Translate;

namespace
{

// Reads a setting as the number at the start of its text, passing "0" as the default text.
double settingNumber(const char *key)
{
    return numtext::leadingNumber(platform::GetSetting(QString::fromLatin1(key), QStringLiteral("0")));
}

// Sets a flag for the lifetime of the object.
class RunningFlag
{
public:
    explicit RunningFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    // Clearing in the destructor means every return from the guarded command, early or not,
    // releases the flag.
    ~RunningFlag() { m_flag = false; }
    // Copying is refused: a copy's destructor would clear the flag while the original still guards
    // the command.
    RunningFlag(const RunningFlag &) = delete;
    RunningFlag &operator=(const RunningFlag &) = delete;

private:
    bool &m_flag;
};

} // namespace

bool PenTraceDevice()
{
    return settingNumber("Emulation1") == 3;
}

bool ScanPreviewSet()
{
    return settingNumber("ScanPreview") > 0;
}

void Delay(double seconds)
{
    platform::waitSeconds(seconds);
}

ScanCapture::ScanCapture(ShapeEditorState &state, ShapeEditorHost &host, CaptureWindow &window)
    : m_state(state), m_host(host), m_window(window)
{
}

int ScanCapture::ScanImage(const QString &file)
{
    m_host.ShowMessage(Translate(QStringLiteral("Initializing Scanner")));
    platform::ScanSettings settings;
    // The pen-trace device always scans at 600 dpi; other devices use LensScanDpi.
    settings.dpi = PenTraceDevice() ? 600.0 : LensScanDpi;
    bool busy = false;
    // Cleared before the scan so that a cancel left over from an earlier standby window does not
    // stop this one; the second callback polls it.
    app::StandbyCancelled = false;
    // The first callback marks that the scan has begun. busy then decides whether the pointer must
    // be restored and which timeout text is shown.
    const int result = platform::acquireImage(
        platform::chosenScanDevice(), settings, file,
        [&] {
            m_host.ShowMessage(Translate(QStringLiteral("Scanning Image.  Please Standby...")));
            m_host.ShowHourglass();
            busy = true;
            m_host.ProcessEvents();
        },
        [] { return app::StandbyCancelled; }, m_scanTimeLimit);
    // A cancel ends without a message box; only a timeout gets one, worded by whether the scan had
    // begun.
    if (result == platform::ScanCancelled || result == platform::ScanTimedOut) {
        if (busy)
            m_host.ShowDefaultPointer();
        m_host.ShowMessage(QString());
        // Before the device opened, the time went on opening it.
        const QString cause = busy ? QStringLiteral("The scanner did not finish the scan in time.")
                                   : QStringLiteral("The scanner did not respond in time.");
        if (result == platform::ScanTimedOut)
            m_host.MessageBox(Translate(cause) +
                                  QStringLiteral("\n\n") +
                                  Translate(QStringLiteral("The scan was stopped. Check the scanner and try again.")),
                              platform::Buttons::Ok, QString(), platform::Icon::Exclamation);
        return result;
    }
    // Reported as 1, the code the callers treat as "not opened", after clearing the status line.
    if (result == platform::ScanNotOpened) {
        m_host.MessageBox(Translate(QStringLiteral("Unable to open Twain Data Source")), platform::Buttons::Ok,
                          QString(), platform::Icon::None);
        m_host.ShowMessage(QString());
        return 1;
    }
    if (busy)
        m_host.ShowDefaultPointer();
    if (result != platform::ScanWritten) {
        // Told here: the "Scanned Image" tab the capture then shows is out of sight in a SCAN run.
        m_host.ShowMessage(QString());
        m_host.MessageBox(Translate(QStringLiteral("The scanner could not scan the image.")) +
                              QStringLiteral("\n\n") + Translate(platform::scanFailureText(result)),
                          platform::Buttons::Ok, QString(), platform::Icon::Exclamation);
        return result;
    }
    // A one-second pause, with pending events still running, before the status line is cleared.
    Delay(1.0);
    m_host.ShowMessage(QString());
    return result;
}

int ScanCapture::AquireToFile(const QString &file)
{
    // Released first so that a failed scan never leaves an earlier image in TraceBitmap.
    TraceBitmap.release();
    const int scanned = ScanImage(file);
    m_window.BringToFront();
    // Any non-zero scan code passes straight up; captureInto returns it unchanged.
    if (scanned != 0)
        return scanned;
    // For the pen-trace device the user sees the raw image (at once when ScanPreview is set) and
    // must confirm with OK before it is loaded. Cancel returns 1 with TraceBitmap released.
    if (PenTraceDevice()) {
        if (ScanPreviewSet()) {
            m_window.ShowScannedImage(m_state.TempImageFile);
            m_pictureShown = true;
            m_host.SetMainTab(ScannedImageTab);
            m_host.ProcessEvents();
        }
        const QString text = Translate(QStringLiteral("The raw shape image has been captured and saved to the")) +
                             QLatin1Char(' ') + m_state.TempImageFile + QLatin1Char(' ') +
                             Translate(QStringLiteral("file")) + QLatin1Char(',') +
                             QStringLiteral("\n\n") +
                             Translate(QStringLiteral("Click OK when ready to process this image, or Cancel to abort."));
        if (m_host.MessageBox(text, platform::Buttons::OkCancel, Translate(QStringLiteral("Image Captured")),
                              platform::Icon::None) != platform::Answer::Ok) {
            TraceBitmap.release();
            return 1;
        }
    }
    // The image loaded is TempImageFile, not `file`; the callers here pass TempImageFile as
    // `file`. A failed load returns 1.
    if (LoadTraceBitmap(m_state.TempImageFile) == 0) {
        TraceBitmap.release();
        return 1;
    }
    m_window.ShowScannedImage(m_state.TempImageFile);
    m_pictureShown = true;
    m_host.SetMainTab(ScannedImageTab);
    // With ScanPreview set, the scanned image stays in view for two seconds before the caller
    // moves on.
    if (ScanPreviewSet())
        Delay(2.0);
    return 0;
}

int ScanCapture::LoadTraceBitmap(const QString &file)
{
    // A missing or unreadable file gives a null QImage and 0, without touching TraceBitmap.
    const QImage image(file);
    if (image.isNull())
        return 0;
    TraceBitmap.release();
    // A refused bitmap is released again, so a failed SetBitmap leaves TraceBitmap empty.
    if (TraceBitmap.SetBitmap(image))
        return 1;
    TraceBitmap.release();
    return 0;
}

int ScanCapture::CaptureTrace(const QString &file)
{
    return captureInto(file, m_state);
}

int ScanCapture::captureInto(const QString &file, ShapeEditorState &target)
{
    // Both flags are reset so that an early return reports neither an outline nor a shown picture
    // from an earlier capture.
    m_outlineCaptured = false;
    m_pictureShown = false;
    m_window.BringToFront();
    m_host.ProcessEvents();
    // The "Scanned Image" tab comes forward with the scan's own picture
    // (AquireToFile): a scan that takes none leaves the tab and its buttons.
    const int acquired = AquireToFile(file);
    m_window.BringToFront();
    if (acquired != 0)
        return acquired;
    // Outside a calibration scan, the image width must pass SameResolution. Otherwise the capture
    // stops with 1 and no edge finder runs.
    if (!app::CalibrationScanActive && !SameResolution(TraceBitmap.Width())) {
        const QString lf2 = QStringLiteral("\n\n");
        m_host.MessageBox(
            Translate(QStringLiteral("This image can not be used!")) + lf2 +
                Translate(QStringLiteral("The captured image does not match the resolution or size used during "
                                         "calibration.")) +
                lf2 +
                Translate(QStringLiteral("You must recalibrate or rescan the trace using the same resolution and "
                                         "size used during calibration.")) +
                lf2 + Translate(QStringLiteral("Click OK to return to the main menu.")),
            platform::Buttons::Ok, QString(), platform::Icon::None);
        return 1;
    }
    // Copied before the edge finders run; the choice of finder and m_outlineCaptured both use this
    // copy.
    const bool calibration = app::CalibrationScanActive;
    m_host.ShowHourglass();
    m_host.ShowMessage(Translate(QStringLiteral("Computing Measurements")) + QStringLiteral("..."));
    // A calibration scan is no shape: the magnified view keeps the picture of the one being edited.
    if (!calibration) {
        m_window.SetMagnifiedPicture(QImage(file));
        m_host.ProcessEvents();
        m_host.ComputeScrollBarMax();
    }
    m_host.ProcessEvents();
    bool found = false;
    // The pen-trace device uses its own edge finder. A calibration scan or scan option 0 traces
    // the lens alone, and option 1 traces lens and shelf. Each finder writes into target, which is
    // a copy during calibration.
    if (PenTraceDevice())
        found = mod_twain_Config::ProcessScannedEdge(target, m_host, TraceBitmap);
    else if (calibration || m_window.ScanOptionIndex() == 0)
        found = ProcessTraceEvenlySpacedPoints(target, m_host, TraceBitmap);
    else
        found = ProcessTraceandShelfEvenlySpacedPoints(target, m_host, TraceBitmap);
    // Only a lens scan whose finder reported an edge counts; scanEye puts back the kept shape
    // otherwise.
    m_outlineCaptured = found && !calibration;
    m_host.SetMainTab(TraceDataTab);
    m_host.ShowMessage(QString());
    m_window.BringToFront();
    m_host.ShowDefaultPointer();
    // Returns 0 even when no outline was found; OutlineCaptured tells those cases apart.
    return 0;
}

void ScanCapture::ScanLens()
{
    m_window.BringToFront();
    // An HResolution of 0 is taken as no calibration. Yes calibrates at once, No and Cancel just
    // return, and neither path scans.
    if (HResolution() == 0) {
        const platform::Answer answer = m_host.MessageBox(
            Translate(QStringLiteral("You must calibrate the image capture device before continuing.")) +
                QLatin1Char('\n') + Translate(QStringLiteral("Calibrate now?")),
            platform::Buttons::YesNoCancel, QString(), platform::Icon::None);
        if (answer == platform::Answer::Yes)
            calibrate();
        return;
    }
    // After a failed capture whose scan was shown, the Scanned Image tab is brought back so the
    // user sees what was scanned.
    if (CaptureTrace(m_state.TempImageFile) != 0 && m_pictureShown)
        m_host.SetMainTab(ScannedImageTab);
    // Reached on every path past the calibration check, whatever the capture returned.
    app::CalibrationScanActive = false;
    TraceBitmap.release();
}

void ScanCapture::cmdScanRightLens_Click()
{
    // Eye 0 is stored in app::ScanEye for the capture.
    scanEye(0);
}

ScanCapture::KeptShape ScanCapture::keepShape() const
{
    // Copies the whole editor state together with the current magnified background, so
    // restoreShape can undo any change the capture makes.
    return {m_state, m_host.MagnifiedBackground()};
}

void ScanCapture::restoreShape(const KeptShape &kept)
{
    m_state = kept.state;
    m_window.SetMagnifiedPicture(kept.picture);
    // The editing panel stays hidden until a first outline has come.
    if (int(m_state.TraceRadii.size()) >= app::MinTracePoints) {
        m_host.RefreshShape();
        m_host.ShowSaveTraceFrame();
    }
}

void ScanCapture::scanEye(int eye)
{
    // A second scan or calibration started while one runs is ignored, including one reached
    // through ProcessEvents during the scan.
    if (m_running)
        return;
    const RunningFlag running(m_running);
    // The pen-trace device scales with its own calibration factors, not with the lens calibration file.
    if (PenTraceDevice() ? !mod_twain_Config::PenTraceCalibrated() : !RadiusBiasFileExists()) {
        const QString text =
            Translate(QStringLiteral("The current calibration data is not appropriate for the current trace "
                                     "resolution.")) +
            QStringLiteral("\n\n") +
            Translate(QStringLiteral("Click OK to calibrate your scanner for the current trace resolution, or "
                                     "select Cancel to abort."));
        if (m_host.MessageBox(text, platform::Buttons::OkCancel, Translate(QStringLiteral("CALIBRATION WARNING")),
                              platform::Icon::None) == platform::Answer::Ok)
            calibrate();
        return;
    }
    // A scan without an outline (failed, refused, no lens, stopped, or a
    // calibration instead) leaves the shape as it was.
    const KeptShape kept = keepShape();
    // The kept copy is taken before BackupRadius, so restoreShape also undoes this backup.
    m_state.BackupRadius();
    app::ScanEye = eye;
    m_host.SetMainTab(TraceDataTab);
    // The editing panel is hidden and the capture panel disabled during the capture. restoreShape
    // may show the editing panel again, and the capture panel is re-enabled after ScanLens on
    // every path.
    m_window.SetSaveTraceFrameVisible(false);
    m_window.SetCapturePanelEnabled(false);
    m_outlineCaptured = false;
    ScanLens();
    if (!m_outlineCaptured)
        restoreShape(kept);
    m_window.SetCapturePanelEnabled(true);
    // The grab indices are cleared after either outcome, since the point lists may have changed.
    m_state.GrabbedTracePoint = -1;
    m_state.GrabbedShelfPoint = -1;
}

void ScanCapture::Calibratemnu_Click()
{
    if (m_running)
        return;
    const RunningFlag running(m_running);
    calibrate();
}

void ScanCapture::calibrate()
{
    m_window.BringToFront();
    // Set before captureInto, so the resolution check is skipped and the lens-only finder runs on
    // the copy.
    app::CalibrationScanActive = true;
    const QString diameter = app::CalDiam;
    QString text;
    if (PenTraceDevice())
        text = Translate(QStringLiteral("Insert a perfectly round")) + QLatin1Char(' ') + diameter +
               QLatin1Char(' ') + Translate(QStringLiteral("mm pattern or paper trace in the selected capture device."));
    else
        text = Translate(QStringLiteral("Insert a good black pen trace of a perfectly round ")) + diameter +
               QLatin1Char(' ') + Translate(QStringLiteral("mm lens in the selected capture device."));
    text += QStringLiteral("\n\n") + Translate(QStringLiteral("Click OK to begin calibration or Cancel to abort."));
    int result = 0;
    if (m_host.MessageBox(text, platform::Buttons::OkCancel, Translate(QStringLiteral("Round Shape Calibration")),
                          platform::Icon::None) == platform::Answer::Ok) {
        // The calibration scan is measured on a copy: the shape being edited, with its shelf and
        // commands, stays on screen and in the editor throughout.
        ShapeEditorState calibration = m_state;
        // calibration goes out of scope at the end of this block, so nothing the edge finder
        // writes into it reaches m_state.
        result = captureInto(m_state.TempImageFile, calibration);
    }
    // Cleared even when the user cancelled the prompt.
    app::CalibrationScanActive = false;
    if (result != 0 && m_pictureShown)
        m_host.SetMainTab(ScannedImageTab);
}

void ScanCapture::Offsetmnu_Click()
{
    m_window.BringToFront();
    const SizeAdjustmentPrompt texts = sizeAdjustmentPrompt();
    platform::InputRequest request;
    request.prompt = texts.prompt;
    request.title = texts.title;
    request.defaultText = texts.defaultText;
    const QRect area = platform::screenMetrics().workArea;
    // The input box sits at the work area's left edge, a third of the way down. For example, a
    // 1080-pixel area starting at 0 puts it at y 360.
    request.position = QPoint(area.left(), area.top() + area.height() / 3);
    const std::optional<QString> answer = platform::prompt().inputBox(request);
    if (!answer)
        return;
    // A cancelled box returns above; an answer for which sizeAdjustmentToStore gives nothing
    // stores nothing.
    if (const std::optional<QString> stored = sizeAdjustmentToStore(*answer))
        m_host.SaveSetting(QStringLiteral("Offset"), *stored);
}

void ScanCapture::ResolutionCombo_LostFocus(const QString &text)
{
    // The text's leading number, truncated to int, goes to app::TracePointCount and to the stored
    // setting, and the pixels-per-mm scale is then recomputed.
    const int points = int(numtext::leadingNumber(text));
    app::TracePointCount = points;
    m_host.SaveSetting(QStringLiteral("TraceResolution"), QString::number(points));
    ComputePixelsPerMM(m_state.ViewScale);
}

void ScanCapture::Smooth_Change(int position)
{
    m_state.Smooth = position;
    m_host.SaveSetting(QStringLiteral("Smooth"), QString::number(position));
}

void ScanCapture::FaceDownCheck_Click(bool checked)
{
    m_host.SaveSetting(QStringLiteral("FaceDown"), checked ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace capture
