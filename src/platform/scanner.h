#pragma once
// The scanner, on SANE: the devices to choose from, the chosen source (kept
// in the setting "ScanDevice") and the acquisition of one image into a
// black-and-white BMP file. SANE starts at the first use, afresh for each
// device search, and ends at program exit (exitProgram); one user drives it
// at a time: a device search or an acquisition holds it.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform
{

struct ScanDevice {
    QString name; // the SANE device name, what "ScanDevice" holds
    QString vendor;
    QString model;
    QString type;
};

// The devices SANE finds, in a fresh start of SANE (the backends read their
// configuration and look for their devices only when SANE starts); none
// when SANE cannot start. SANE is held as a scan holds it: while another
// user holds it, none within ScanBusyWait and `busy` is the busy result that
// names that user (ScanBusy or ScanBusySearching): SANE was not asked.
// Otherwise `busy` is 0.
std::vector<ScanDevice> scanDevices(int *busy = nullptr);

// Replaces the device search (tests); an empty function puts SANE back. The
// replacement runs where SANE would, holding the scanner.
void setScanDeviceSource(std::function<std::vector<ScanDevice>()> source);

// A device search (scanDevices) in a thread of its own, which a backend may
// keep for seconds or for ever (a network scanner that does not answer).
// Nothing waits on the thread: it ends on its own when the backend returns,
// and holds the scanner until then, so a scan or a program exit meanwhile
// leaves SANE alone. A search started while an earlier one still runs is
// that one: SANE takes one caller at a time.
class ScanDeviceSearch
{
public:
    ScanDeviceSearch();
    // True once the search has ended.
    bool ended() const;
    // What the search found, once it has ended; `busy` as scanDevices sets it.
    std::vector<ScanDevice> devices(int *busy = nullptr) const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// The chosen source: setting "ScanDevice", empty when none was chosen.
QString chosenScanDevice();
void setChosenScanDevice(const QString &name);

// ---- Acquisition ----

// The values one acquisition asks of the device, in the order they are set.
struct ScanSettings {
    bool hideUi = true;      // kept: SANE shows no dialog of its own
    bool blackAndWhite = true;
    int threshold = 128;     // of 255
    double contrast = 0.0;
    double brightness = 0.0;
    double dpi = 1200.0;
    bool reflective = true;  // "source" Flatbed where the device has it
    double left = 0.0, top = 0.0, right = 3.5, bottom = 3.0; // inches
};

// Results of an acquisition.
constexpr int ScanWritten = 0;
constexpr int ScanNotOpened = 1;
constexpr int ScanFileNotWritten = 99;
constexpr int ScanCancelled = 2;
constexpr int ScanTimedOut = 3;
// An earlier acquisition still holds the scanner (its device has not yet
// closed); nothing was asked of the device.
constexpr int ScanBusy = 4;
// A device search that has not ended holds the scanner; nothing was asked
// of the device.
constexpr int ScanBusySearching = 5;
// A failed SANE call: ScanStatusBase + the SANE status.
constexpr int ScanStatusBase = 100;

// What went wrong with an acquisition that ended with `result` (neither
// written nor stopped here), in English words for the user: the SANE
// status ("The document feeder is jammed."), the scanner still busy with
// the last scan or with a device search, or the file not written.
QString scanFailureText(int result);

// One device, driven from a worker thread: open, acquire, close. The driver
// is used by one acquisition, which holds the scanner from open until close
// has returned; cancel comes from a thread of its own and has returned
// before close is called.
class ScanDriver
{
public:
    virtual ~ScanDriver() = default;
    // The device by name; an empty name opens the first device listed.
    virtual bool open(const QString &device) = 0;
    // Sets the values (a value the device lacks is passed over) and writes
    // the image to `file`; a result code above. The device's scan is ended
    // by close(), after the result has been told.
    virtual int acquire(const ScanSettings &settings, const QString &file) = 0;
    // Asks a running acquire to end soon; called from another thread.
    virtual void cancel() = 0;
    // Ends the device's scan and closes it. A device may take its time here
    // (or never return, when its own reader thread hangs).
    virtual void close() = 0;
};

// The SANE driver, or the one installed for tests.
std::unique_ptr<ScanDriver> makeScanDriver();
// Installs a driver factory (tests); an empty function puts SANE back.
void setScanDriverFactory(std::function<std::unique_ptr<ScanDriver>()> factory);

// How long an acquisition may take, from opening the device to the file.
constexpr std::chrono::milliseconds ScanTimeLimit = std::chrono::minutes(3);
// How long the result waits for the device to end its scan and close; a
// device that takes longer closes in the background.
constexpr std::chrono::milliseconds ScanCloseWait = std::chrono::seconds(1);
// How long an acquisition waits for an earlier one's device to close before
// it gives ScanBusy.
constexpr std::chrono::milliseconds ScanBusyWait = std::chrono::seconds(1);

// Runs one acquisition (open to close) in a worker thread while pending
// events run here. `opened` is called here once the device has opened. The
// result comes as soon as the device has given it, whether or not the device
// has closed within ScanCloseWait. While an earlier acquisition's device
// has not closed, or a device search has not ended, this gives ScanBusy or
// ScanBusySearching within ScanBusyWait and leaves no thread behind. When
// `cancelled` turns true (ScanCancelled) or the time limit passes
// (ScanTimedOut), this stops waiting at once: the driver's cancel runs in a
// thread of its own, and the worker closes the device when the driver
// returns. Nothing here waits on the driver.
int acquireImage(const QString &device, const ScanSettings &settings, const QString &file,
                 const std::function<void()> &opened = {}, const std::function<bool()> &cancelled = {},
                 std::chrono::milliseconds timeLimit = ScanTimeLimit);

// How long the program's end waits for SANE's own end (a backend may wait
// on its device there, or never return).
constexpr std::chrono::milliseconds ScanShutdownWait = std::chrono::seconds(2);

// Ends SANE, at program exit; nothing when it never started. False, and
// nothing done, while a device search or an acquisition still holds it.
// SANE's end runs in a thread of its own, holding the scanner: when it has
// not returned within `wait`, false, and it goes on in the background.
bool shutdownScanner(std::chrono::milliseconds wait = ScanShutdownWait);
// The program's end: ends SANE, then the process with `code`. While a device
// search or an acquisition still holds SANE, or SANE's end has not returned
// within ScanShutdownWait, a thread may be inside a backend, and the teardown
// of the libraries at exit would pull them away under it: the process then
// ends at once, without that teardown.
[[noreturn]] void exitProgram(int code);
// True while SANE is started.
bool scannerStarted();

// ---- Fitting the values onto what a device offers ----

// The nearest of the offered values; `wanted` when none is offered.
double nearestOffered(const std::vector<double> &offered, double wanted);
// A value within [min, max] on the step `quant` (0: any value).
double fitToRange(double min, double max, double quant, double wanted);
// The threshold `of255` mapped onto the range [min, max].
double mapThreshold(double min, double max, int of255);

// A frame as the device delivers it.
struct ScanFrame {
    enum Format { Gray, Rgb, Red, Green, Blue } format = Gray;
    int depth = 8;          // 1, 8 or 16 bits per sample
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    int lines = 0;
    QByteArray data;
};
// The frames of one image made black and white: 1-bit gray data as it is
// (1 is black), gray or colour through the gray level at `threshold` of 255
// (below it black). A null image when the frames do not make a picture.
QImage blackAndWhiteImage(const std::vector<ScanFrame> &frames, int threshold = 128);
// Writes a 1-bit black-and-white BMP; false when the file could not be written.
bool writeBlackAndWhiteBmp(const QImage &image, const QString &file);

} // namespace platform
