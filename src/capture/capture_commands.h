#pragma once
// The capture commands of the shape editor: the acquisition into the scan
// file and TraceBitmap, the capture step that hands the image to an edge
// finder, the scan and calibration commands, the capture settings and the
// scanner size adjustment. One capture runs at a time.

#include "capture/scanned_bitmap.h"
#include "editor/core/shape_editor_state.h"
#include "platform/scanner.h"

#include <QImage>
#include <QString>

class ShapeEditorHost;

namespace capture
{

// What the capture commands ask of the window beyond ShapeEditorHost.
class CaptureWindow
{
public:
    virtual ~CaptureWindow() = default;
    // Makes the window visible and brings it to the front.
    virtual void BringToFront() = 0;
    // Enables or disables the capture panel Frame2.
    virtual void SetCapturePanelEnabled(bool enabled) = 0;
    // Shows or hides the editing panel SaveTraceFrame.
    virtual void SetSaveTraceFrameVisible(bool visible) = 0;
    // The chosen ScanOption: 0 "Scan for Lens Shape", 1 "Scan for Lens and Shelf Shape".
    virtual int ScanOptionIndex() const = 0;
    // Loads the file into Image1 on the tab "Scanned Image".
    virtual void ShowScannedImage(const QString &file) = 0;
    // The picture of the magnified view (a scan), scaled in pixels divided
    // by HBias across and VBias down; a null image for none.
    virtual void SetMagnifiedPicture(const QImage &picture) = 0;
};

// The tabs of SSTab2.
enum MainTab { TraceDataTab = 0, MagnifiedTab = 1, ScannedImageTab = 2 };

// "Emulation1" read afresh as a number: 3 is the pen-trace capture device.
bool PenTraceDevice();
// "ScanPreview" read afresh: set when its number is above 0.
bool ScanPreviewSet();

// Waits `seconds` on a monotonic clock while pending events run.
void Delay(double seconds);

class ScanCapture
{
public:
    ScanCapture(ShapeEditorState &state, ShapeEditorHost &host, CaptureWindow &window);

    // The loaded scan, empty when released.
    Clsbitmap TraceBitmap;

    // True while a capture runs: no second capture, save, discard or close starts.
    bool Running() const { return m_running; }

    // The device sequence into `file`: 0 written, 1 not opened, another code
    // when the acquisition failed, found the scanner still busy with the last
    // scan, was cancelled on the standby window or ran past the time limit
    // (with a message).
    int ScanImage(const QString &file);
    void setScanTimeLimit(std::chrono::milliseconds limit) { m_scanTimeLimit = limit; }
    // Acquires, lets the user confirm a pen trace, loads TempImageFile and shows it.
    int AquireToFile(const QString &file);
    // 1 when the file was loaded into a new TraceBitmap, 0 otherwise.
    int LoadTraceBitmap(const QString &file);
    // Acquires and runs one edge finder; 0 once an edge finder has run.
    int CaptureTrace(const QString &file);
    // Whether the last capture was a lens scan whose edge finder left an outline.
    bool OutlineCaptured() const { return m_outlineCaptured; }
    void ScanLens();

    // The commands.
    void cmdScanRightLens_Click();
    void Calibratemnu_Click();
    void Offsetmnu_Click();

    // The settings handlers.
    void ResolutionCombo_LostFocus(const QString &text);
    void Smooth_Change(int position);
    void FaceDownCheck_Click(bool checked);

private:
    // The shape, its magnified picture and the editing panel as a capture found them.
    struct KeptShape {
        ShapeEditorState state;
        QImage picture;
    };
    KeptShape keepShape() const;
    // Puts back what a capture without a lens outline has changed.
    void restoreShape(const KeptShape &kept);
    void scanEye(int eye);
    void calibrate();
    // CaptureTrace with the edge finder working on `target`.
    int captureInto(const QString &file, ShapeEditorState &target);

    ShapeEditorState &m_state;
    ShapeEditorHost &m_host;
    CaptureWindow &m_window;
    bool m_running = false;
    bool m_outlineCaptured = false;
    bool m_pictureShown = false; // the last capture showed its scan on "Scanned Image"
    std::chrono::milliseconds m_scanTimeLimit = platform::ScanTimeLimit;
};

} // namespace capture
