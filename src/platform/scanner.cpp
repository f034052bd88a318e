#include "platform/scanner.h"

#include "platform/settings_store.h"
#include "platform/wait.h"

#include <QFile>
#include <QSaveFile>

#include <sane/sane.h>
#include <sane/saneopts.h>

#if defined(__SANITIZE_ADDRESS__) // g++
#define VANTREL_LEAK_CHECK 1
#elif defined(__has_feature) // clang
#if __has_feature(address_sanitizer)
#define VANTREL_LEAK_CHECK 1
#endif
#endif
#ifdef VANTREL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace platform
{

namespace
{

std::function<std::vector<ScanDevice>()> &sourceFn()
{
    static std::function<std::vector<ScanDevice>()> fn;
    return fn;
}

std::function<std::unique_ptr<ScanDriver>()> &driverFactory()
{
    static std::function<std::unique_ptr<ScanDriver>()> fn;
    return fn;
}

QString text(SANE_String_Const s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// SANE, started at its first use and ended at program exit. `use` is held
// by whoever calls into it, one at a time; `holder` is the busy result that
// names the last one to take it.
struct SaneBackend {
    std::timed_mutex use;
    std::atomic<int> holder = ScanBusy;
    bool started = false;
};

SaneBackend &backend()
{
    static SaneBackend b;
    return b;
}

// Takes the scanner for `holder` (ScanBusy for a scan, ScanBusySearching for
// a device search) within ScanBusyWait. Not taken, `busy` is the busy result
// of the user that keeps it.
std::unique_lock<std::timed_mutex> takeScanner(int holder, int *busy)
{
    SaneBackend &b = backend();
    std::unique_lock lock(b.use, ScanBusyWait);
    if (lock)
        b.holder = holder;
    else if (busy)
        *busy = b.holder.load();
    return lock;
}

// Starts SANE unless it runs; the caller holds `use`.
bool startSane()
{
    SaneBackend &b = backend();
    if (!b.started) {
        SANE_Int version = 0;
        b.started = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    return b.started;
}

std::vector<ScanDevice> listDevices()
{
    std::vector<ScanDevice> devices;
    const SANE_Device **list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) == SANE_STATUS_GOOD && list) {
        for (const SANE_Device **d = list; *d; ++d)
            devices.push_back({text((*d)->name), text((*d)->vendor), text((*d)->model), text((*d)->type)});
    }
    return devices;
}

// Starts SANE afresh: the backends read their configuration and look for
// their devices only when SANE starts. The caller holds `use`.
bool restartSane()
{
    SaneBackend &b = backend();
    if (b.started)
        sane_exit();
    b.started = false;
    return startSane();
}

// One search, holding SANE for it; `source` stands in for SANE when set.
std::vector<ScanDevice> findDevices(const std::function<std::vector<ScanDevice>()> &source, int *busy)
{
    // A scan whose device has not closed keeps SANE: busy, as a scan is.
    const std::unique_lock lock = takeScanner(ScanBusySearching, busy);
    if (!lock)
        return {};
    if (source)
        return source();
    return restartSane() ? listDevices() : std::vector<ScanDevice>{};
}

// A SANE option by name: its index and descriptor, looked up afresh each
// time because setting an option may reload the others.
struct Option {
    SANE_Int index = -1;
    const SANE_Option_Descriptor *d = nullptr;
};

class SaneDriver : public ScanDriver
{
public:
    ~SaneDriver() override { close(); }

    // SANE is held by the acquisition (`use`) from open until close has returned.
    bool open(const QString &device) override
    {
        if (!startSane())
            return false;
        // A device not found is looked for once more in a fresh start of
        // SANE, which finds a scanner configured or plugged in since.
        return openDevice(device) || (restartSane() && openDevice(device));
    }

    int acquire(const ScanSettings &s, const QString &file) override
    {
        if (!m_handle)
            return ScanNotOpened;
        int threshold = s.threshold;
        if (s.blackAndWhite && !setString(SANE_NAME_SCAN_MODE, {SANE_VALUE_SCAN_MODE_LINEART, "Binary"}))
            setString(SANE_NAME_SCAN_MODE, {SANE_VALUE_SCAN_MODE_GRAY, "Grey"});
        if (Option o = find(SANE_NAME_THRESHOLD); usable(o) && o.d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const SANE_Range *r = o.d->constraint.range;
            setNumber(SANE_NAME_THRESHOLD, mapThreshold(value(o, r->min), value(o, r->max), threshold));
        }
        setNumber(SANE_NAME_CONTRAST, s.contrast);
        setNumber(SANE_NAME_BRIGHTNESS, s.brightness);
        setNumber(SANE_NAME_SCAN_RESOLUTION, s.dpi);
        if (s.reflective)
            setString(SANE_NAME_SCAN_SOURCE, {"Flatbed", "flatbed", "Normal"});
        const double mm = 25.4;
        setNumber(SANE_NAME_SCAN_TL_X, s.left * mm);
        setNumber(SANE_NAME_SCAN_TL_Y, s.top * mm);
        setNumber(SANE_NAME_SCAN_BR_X, s.right * mm);
        setNumber(SANE_NAME_SCAN_BR_Y, s.bottom * mm);
        return scanToFile(file, threshold);
    }

    // A backend may wait in sane_cancel for its reader thread: SANE's test
    // backend cancels it asynchronously and may catch it holding the
    // allocator's lock, and then waits for ever.
    void cancel() override
    {
        m_cancelled = true;
        if (SANE_Handle handle = m_handle.load())
            sane_cancel(handle); // SANE allows it beside a running sane_read
    }

    void close() override
    {
        if (SANE_Handle handle = m_handle.exchange(nullptr)) {
            sane_cancel(handle);
            sane_close(handle);
        }
    }

private:
    bool openDevice(const QString &device)
    {
        QString name = device;
        if (name.isEmpty()) {
            const std::vector<ScanDevice> devices = listDevices();
            if (devices.empty())
                return false;
            name = devices.front().name;
        }
        SANE_Handle handle = nullptr;
        if (sane_open(name.toUtf8().constData(), &handle) != SANE_STATUS_GOOD || !handle)
            return false;
        m_handle = handle;
        return true;
    }

    Option find(const char *name) const
    {
        SANE_Int count = 0;
        if (sane_control_option(m_handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
            return {};
        for (SANE_Int i = 1; i < count; ++i) {
            const SANE_Option_Descriptor *d = sane_get_option_descriptor(m_handle, i);
            if (d && d->name && std::strcmp(d->name, name) == 0)
                return {i, d};
        }
        return {};
    }
    static bool usable(const Option &o)
    {
        return o.d && SANE_OPTION_IS_ACTIVE(o.d->cap) && SANE_OPTION_IS_SETTABLE(o.d->cap) && o.d->size > 0;
    }
    static double value(const Option &o, SANE_Word w)
    {
        return o.d->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
    }

    bool setString(const char *name, std::initializer_list<const char *> wanted)
    {
        const Option o = find(name);
        if (!usable(o) || o.d->type != SANE_TYPE_STRING || o.d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
            return false;
        for (const char *w : wanted) {
            for (const SANE_String_Const *s = o.d->constraint.string_list; *s; ++s) {
                if (QString::fromUtf8(*s).compare(QString::fromUtf8(w), Qt::CaseInsensitive) != 0)
                    continue;
                QByteArray v(std::max<int>(o.d->size, int(std::strlen(*s)) + 1), '\0');
                std::memcpy(v.data(), *s, std::strlen(*s));
                return sane_control_option(m_handle, o.index, SANE_ACTION_SET_VALUE, v.data(), nullptr) ==
                       SANE_STATUS_GOOD;
            }
        }
        return false;
    }

    // Sets a number option, fitted onto its constraint; passed over when absent.
    void setNumber(const char *name, double wanted)
    {
        const Option o = find(name);
        if (!usable(o) || (o.d->type != SANE_TYPE_INT && o.d->type != SANE_TYPE_FIXED))
            return;
        double v = wanted;
        if (o.d->constraint_type == SANE_CONSTRAINT_RANGE) {
            const SANE_Range *r = o.d->constraint.range;
            v = fitToRange(value(o, r->min), value(o, r->max), value(o, r->quant), wanted);
        } else if (o.d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
            std::vector<double> offered;
            for (SANE_Int i = 1; i <= o.d->constraint.word_list[0]; ++i)
                offered.push_back(value(o, o.d->constraint.word_list[i]));
            v = nearestOffered(offered, wanted);
        }
        std::vector<SANE_Word> words(std::max<size_t>(1, size_t(o.d->size) / sizeof(SANE_Word)),
                                     o.d->type == SANE_TYPE_FIXED ? SANE_FIX(v) : SANE_Word(std::lround(v)));
        sane_control_option(m_handle, o.index, SANE_ACTION_SET_VALUE, words.data(), nullptr);
    }

    int scanToFile(const QString &file, int threshold)
    {
        std::vector<ScanFrame> frames;
        SANE_Status status = SANE_STATUS_GOOD;
        for (bool last = false; !last;) {
            if (m_cancelled) {
                status = SANE_STATUS_CANCELLED;
                break;
            }
            status = sane_start(m_handle);
            if (status != SANE_STATUS_GOOD)
                break;
            SANE_Parameters p{};
            status = sane_get_parameters(m_handle, &p);
            if (status != SANE_STATUS_GOOD)
                break;
            ScanFrame f;
            f.format = p.format == SANE_FRAME_RGB     ? ScanFrame::Rgb
                       : p.format == SANE_FRAME_RED   ? ScanFrame::Red
                       : p.format == SANE_FRAME_GREEN ? ScanFrame::Green
                       : p.format == SANE_FRAME_BLUE  ? ScanFrame::Blue
                                                      : ScanFrame::Gray;
            f.depth = p.depth;
            f.bytesPerLine = p.bytes_per_line;
            f.pixelsPerLine = p.pixels_per_line;
            std::vector<SANE_Byte> buffer(64 * 1024);
            // A cancel ends the reads here too: a backend's own cancel may
            // not reach the read it runs beside.
            while (!m_cancelled) {
                SANE_Int got = 0;
                status = sane_read(m_handle, buffer.data(), SANE_Int(buffer.size()), &got);
                if (status != SANE_STATUS_GOOD)
                    break;
                f.data.append(reinterpret_cast<const char *>(buffer.data()), got);
            }
            if (status != SANE_STATUS_EOF)
                break;
            status = SANE_STATUS_GOOD;
            f.lines = f.bytesPerLine > 0 ? int(f.data.size() / f.bytesPerLine) : 0;
            frames.push_back(std::move(f));
            last = p.last_frame;
        }
        if (m_cancelled) // a cancelled read may end as if the image were whole
            return ScanStatusBase + int(SANE_STATUS_CANCELLED);
        if (status != SANE_STATUS_GOOD)
            return ScanStatusBase + int(status);
        return writeBlackAndWhiteBmp(blackAndWhiteImage(frames, threshold), file) ? ScanWritten
                                                                                   : ScanFileNotWritten;
    }

    std::atomic<SANE_Handle> m_handle = nullptr;
    std::atomic<bool> m_cancelled = false;
};

int sample(const ScanFrame &f, int x, int y, int channel, int channels)
{
    const auto *line = reinterpret_cast<const unsigned char *>(f.data.constData()) + qsizetype(y) * f.bytesPerLine;
    const int i = x * channels + channel;
    if (f.depth == 16)
        return line[i * 2 + (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 1 : 0)];
    return line[i];
}

} // namespace

std::vector<ScanDevice> scanDevices(int *busy)
{
    if (busy)
        *busy = 0;
    return findDevices(sourceFn(), busy);
}

// Shared by the searching thread and the windows waiting for its result.
// Besides it the thread holds only its copy of the source and the scanner's
// lock (whose end is trivial), so it may outlive every window, and the
// program's exit destroys nothing under it.
struct ScanDeviceSearch::State {
    mutable std::mutex mutex;
    bool ended = false;
    int busy = 0;
    std::vector<ScanDevice> devices;
};

ScanDeviceSearch::ScanDeviceSearch()
{
    static std::mutex starting;
    static std::weak_ptr<State> running;
    const std::lock_guard lock(starting);
    m_state = running.lock();
    if (m_state && !ended())
        return;
    m_state = std::make_shared<State>();
    running = m_state;
    std::thread([state = m_state, source = sourceFn()] {
        int busy = 0;
        std::vector<ScanDevice> devices = findDevices(source, &busy);
        const std::lock_guard lock(state->mutex);
        state->devices = std::move(devices);
        state->busy = busy;
        state->ended = true;
    }).detach();
}

bool ScanDeviceSearch::ended() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->ended;
}

std::vector<ScanDevice> ScanDeviceSearch::devices(int *busy) const
{
    const std::lock_guard lock(m_state->mutex);
    if (busy)
        *busy = m_state->busy;
    return m_state->devices;
}

void setScanDeviceSource(std::function<std::vector<ScanDevice>()> source)
{
    sourceFn() = std::move(source);
}

QString chosenScanDevice()
{
    return GetSetting(QStringLiteral("ScanDevice"), QString());
}

void setChosenScanDevice(const QString &name)
{
    SaveSetting(QStringLiteral("ScanDevice"), name);
}

std::unique_ptr<ScanDriver> makeScanDriver()
{
    if (driverFactory())
        return driverFactory()();
    return std::make_unique<SaneDriver>();
}

void setScanDriverFactory(std::function<std::unique_ptr<ScanDriver>()> factory)
{
    driverFactory() = std::move(factory);
}

int acquireImage(const QString &device, const ScanSettings &settings, const QString &file,
                 const std::function<void()> &opened, const std::function<bool()> &cancelled,
                 std::chrono::milliseconds timeLimit)
{
    // Shared with the worker, which may outlive this call when it is stopped
    // or its device is slow to close.
    struct Job {
        std::unique_ptr<ScanDriver> driver;
        std::atomic<int> stage{0}; // 1 opened, 2 result given, 3 ended
        int result = ScanNotOpened;
        std::mutex mutex; // the step to stage 2 against a stop's cancel
        std::thread canceller;
    };
    auto job = std::make_shared<Job>();
    job->driver = makeScanDriver();
    std::thread worker([job, device, settings, file] {
        // The scanner is held from open until the device has closed; an
        // earlier acquisition or a search still holding it makes this one busy.
        int busy = ScanBusy;
        std::unique_lock scanner = takeScanner(ScanBusy, &busy);
        if (!scanner)
            job->result = busy;
        else if (job->driver->open(device)) {
            job->stage = 1;
            job->result = job->driver->acquire(settings, file);
        }
        std::thread canceller;
        {
            const std::lock_guard lock(job->mutex);
            job->stage = 2;
            canceller = std::move(job->canceller);
        }
        // The device closes only once a cancel that came has returned.
        if (canceller.joinable())
            canceller.join();
        if (scanner) {
            job->driver->close();
            scanner.unlock();
        }
        job->stage = 3;
    });
    const auto waitStep = [] {
        processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    const auto end = std::chrono::steady_clock::now() + timeLimit;
    bool told = false;
    while (job->stage.load() < 2) {
        if (!told && job->stage.load() == 1 && opened) {
            told = true;
            opened();
        }
        int stopped = 0;
        if (cancelled && cancelled())
            stopped = ScanCancelled;
        else if (std::chrono::steady_clock::now() >= end)
            stopped = ScanTimedOut;
        if (stopped) {
            {
                // A driver's cancel may wait on the device: it runs apart,
                // and the worker waits for it before it closes the device.
                const std::lock_guard lock(job->mutex);
                if (job->stage.load() < 2)
                    job->canceller = std::thread([job] { job->driver->cancel(); });
            }
            worker.detach(); // it ends on its own once the driver returns
            return stopped;
        }
        waitStep();
    }
    const auto closeEnd = std::chrono::steady_clock::now() + ScanCloseWait;
    while (job->stage.load() != 3 && std::chrono::steady_clock::now() < closeEnd)
        waitStep();
    if (job->stage.load() == 3)
        worker.join();
    else
        worker.detach(); // the device closes on its own time
    if (!told && job->result != ScanNotOpened && job->result != ScanBusy && job->result != ScanBusySearching &&
        opened)
        opened();
    return job->result;
}

QString scanFailureText(int result)
{
    if (result == ScanFileNotWritten)
        return QStringLiteral("The scanned image could not be written to the scan file.");
    if (result == ScanBusy)
        return QStringLiteral("Device busy: the scanner is still finishing the last scan. Try again in a moment; "
                              "if it stays busy, check the scanner.");
    if (result == ScanBusySearching)
        return QStringLiteral("Device busy: the search for scanners has not ended (a scanner may not be answering). "
                              "Try again in a moment; if it stays busy, check the scanners.");
    static const std::pair<SANE_Status, const char *> texts[] = {
        {SANE_STATUS_UNSUPPORTED, "The scanner does not support the scan that was asked for."},
        {SANE_STATUS_CANCELLED, "The scan was cancelled at the scanner."},
        {SANE_STATUS_DEVICE_BUSY, "The scanner is busy."},
        {SANE_STATUS_INVAL, "The scanner refused the scan settings."},
        {SANE_STATUS_EOF, "The scanner sent no image."},
        {SANE_STATUS_JAMMED, "The document feeder is jammed."},
        {SANE_STATUS_NO_DOCS, "The document feeder is out of documents."},
        {SANE_STATUS_COVER_OPEN, "The scanner cover is open."},
        {SANE_STATUS_IO_ERROR, "The scanner reported an error while it read the image."},
        {SANE_STATUS_NO_MEM, "The scanner ran out of memory."},
        {SANE_STATUS_ACCESS_DENIED, "Access to the scanner was denied."},
    };
    for (const auto &[status, text] : texts)
        if (result == ScanStatusBase + int(status))
            return QString::fromLatin1(text);
    return QStringLiteral("The scanner reported an error.");
}

bool shutdownScanner(std::chrono::milliseconds wait)
{
    // Shared with the thread that ends SANE, which may outlive this call
    // when a backend keeps it.
    struct Ending {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<bool> ended; // false: another user held the scanner
    };
    auto ending = std::make_shared<Ending>();
    std::thread ender([ending] {
        SaneBackend &b = backend();
        bool ended = false;
        if (std::unique_lock lock(b.use, std::try_to_lock); lock) {
            b.holder = ScanBusy;
            if (b.started)
                sane_exit();
            b.started = false;
            ended = true;
        }
        {
            const std::lock_guard lock(ending->mutex);
            ending->ended = ended;
        }
        ending->changed.notify_all();
    });
    std::unique_lock lock(ending->mutex);
    if (!ending->changed.wait_for(lock, wait, [&] { return ending->ended.has_value(); })) {
        ender.detach(); // SANE's end goes on, holding the scanner
        return false;
    }
    const bool ended = *ending->ended;
    lock.unlock();
    ender.join();
    return ended;
}

void exitProgram(int code)
{
    if (shutdownScanner())
        std::exit(code);
    std::fflush(nullptr);
#ifdef VANTREL_LEAK_CHECK
    // The leak check that exit would run.
    __lsan_do_leak_check();
#endif
    std::quick_exit(code);
}

bool scannerStarted()
{
    SaneBackend &b = backend();
    std::unique_lock lock(b.use, std::try_to_lock);
    return !lock || b.started; // held: a scan runs on it
}

double nearestOffered(const std::vector<double> &offered, double wanted)
{
    double best = wanted;
    double distance = INFINITY;
    for (double v : offered) {
        if (std::abs(v - wanted) < distance) {
            distance = std::abs(v - wanted);
            best = v;
        }
    }
    return best;
}

double fitToRange(double min, double max, double quant, double wanted)
{
    double v = std::clamp(wanted, min, max);
    if (quant > 0) {
        v = min + std::round((v - min) / quant) * quant;
        if (v > max)
            v -= quant;
    }
    return v;
}

double mapThreshold(double min, double max, int of255)
{
    return min + (max - min) * of255 / 255.0;
}

QImage blackAndWhiteImage(const std::vector<ScanFrame> &frames, int threshold)
{
    if (frames.empty())
        return {};
    const ScanFrame &first = frames.front();
    const int w = first.pixelsPerLine;
    const int h = first.lines;
    if (w <= 0 || h <= 0)
        return {};
    for (const ScanFrame &f : frames) {
        const int channels = f.format == ScanFrame::Rgb ? 3 : 1;
        const int need = f.depth == 1 ? (w * channels + 7) / 8 : w * channels * (f.depth == 16 ? 2 : 1);
        if (f.pixelsPerLine != w || f.lines < h || f.bytesPerLine < need || (f.depth != 1 && f.depth != 8 && f.depth != 16))
            return {};
    }
    QImage image(w, h, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    const bool separate = frames.size() > 1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool black = false;
            if (first.depth == 1 && first.format == ScanFrame::Gray && !separate) {
                const auto byte = static_cast<unsigned char>(first.data[qsizetype(y) * first.bytesPerLine + x / 8]);
                black = (byte >> (7 - x % 8)) & 1;
            } else {
                int sum = 0;
                int count = 0;
                for (const ScanFrame &f : frames) {
                    const int channels = f.format == ScanFrame::Rgb ? 3 : 1;
                    for (int c = 0; c < channels; ++c) {
                        if (f.depth == 1) {
                            const auto byte = static_cast<unsigned char>(
                                f.data[qsizetype(y) * f.bytesPerLine + (x * channels + c) / 8]);
                            sum += ((byte >> (7 - (x * channels + c) % 8)) & 1) ? 0 : 255;
                        } else {
                            sum += sample(f, x, y, c, channels);
                        }
                        ++count;
                    }
                }
                black = (sum + count / 2) / count < threshold;
            }
            image.setPixel(x, y, black ? 0 : 1);
        }
    }
    return image;
}

bool writeBlackAndWhiteBmp(const QImage &image, const QString &file)
{
    if (image.isNull())
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&out, "BMP"))
        return false;
    return out.commit();
}

} // namespace platform
