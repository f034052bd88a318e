// The scanner calibration file on any content: the mean of its lines and the
// conversion it gives.

#include "base/app_globals.h"
#include "capture/scanner_calibration.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::programFolder();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<double> mean = capture::MeanPixelsPerMMOf(bytes);
    if (mean && bytes.count('\n') + bytes.count('\r') == 0)
        std::abort(); // one line has no second line to average
    std::vector<double> trace{600.0, 0.0}, shelf{0.0};
    double scale = -7;
    {
        QFile f(capture::RadiusBiasFile());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        f.write(bytes);
    }
    const bool converted = capture::ApplyRadiusBias(trace, shelf, scale);
    const bool usable = mean && std::isfinite(*mean) && *mean > 0;
    if (converted != usable || (!converted && (scale != -7 || trace[0] != 600.0)))
        std::abort(); // converted exactly when the mean is usable; otherwise nothing changes
    if (converted && scale != *mean)
        std::abort();
    return 0;
}
