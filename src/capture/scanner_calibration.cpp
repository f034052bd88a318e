/*
 * Keeps the scanner's size calibration in the settings store and in RadiusBias.dat.
 * SaveResolution, HResolution and SameResolution store and compare the calibrated image width.
 * SaveRadiusBias writes one pixels-per-millimetre ratio per ray, which MeanPixelsPerMMOf averages
 * and ApplyRadiusBias uses to turn pixel radii into millimetres. ApplySizeAdjustment then rescales
 * the radii for the "Offset" circumference adjustment, whose input box texts and stored form come
 * from sizeAdjustmentPrompt and sizeAdjustmentToStore. ApplyRadiusBias can succeed only after a
 * calibration file with at least two lines exists.
 */
#include "capture/scanner_calibration.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/text_box_rules.h"
#include "base/translate.h"
#include "editor/view/trace_measures.h"
#include "platform/settings_store.h"

#include <cmath>

namespace capture
{

long HResolution()
{
    const auto v =
        numtext::parseNumber(platform::GetSetting(QStringLiteral("HResolution"), QStringLiteral("0")));
    // Values beyond 2e9 are rejected, so that the conversion fits even a 32-bit long.
    if (!v || !std::isfinite(*v) || std::abs(*v) > 2e9)
        return 0;
    // This rounds while SameResolution truncates: a stored 1200.6 gives 1201 here but matches a
    // width of 1200 there. The whole numbers that SaveResolution writes give the same result in
    // both.
    return static_cast<long>(numtext::roundToInteger(*v));
}

void SaveResolution(int imageWidth)
{
    platform::SaveSetting(QStringLiteral("HResolution"), QString::number(imageWidth));
}

bool SameResolution(int imageWidth)
{
    const auto v =
        numtext::parseNumber(platform::GetSetting(QStringLiteral("HResolution"), QStringLiteral("0")));
    // A missing or non-numeric setting counts as 0, so a width of 0 matches it.
    const double whole = v && std::isfinite(*v) ? std::trunc(*v) : 0.0;
    return whole == static_cast<double>(imageWidth);
}

double MillimeterScale(int imageWidth, double value)
{
    if (imageWidth == 0)
        return 0;
    // For example, an image 1800 pixels wide makes 20 pixels per millimetre, so a length of 10
    // becomes 200.
    return imageWidth / 90.0 * value;
}

QString RadiusBiasFile()
{
    return app::joinPath(app::AppPath, QStringLiteral("RadiusBias.dat"));
}

bool RadiusBiasFileExists()
{
    return mod_Quarn_DataGridPrinter::FileExists(RadiusBiasFile());
}

bool SaveRadiusBias(const std::vector<double> &traceRadii, QString *error)
{
    // R is the calibration circle's radius plus "RadiusComp". For example, CalDiam "50" and
    // RadiusComp 0.5 give R = 25.5, so a ray of 1200 pixels writes about 47.0588.
    const double R =
        numtext::leadingNumber(app::CalDiam) / 2 +
        numtext::leadingNumber(platform::GetSetting(QStringLiteral("RadiusComp"), QStringLiteral("0.00")));
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(traceRadii.size() * 20));
    for (double r : traceRadii) {
        bytes += numtext::shortestStd(numtext::roundTo(r / R, 12));
        bytes += "\r\n";
    }
    return mod_Quarn_DB::WriteFileBytes(RadiusBiasFile(), bytes, error);
}

std::optional<double> MeanPixelsPerMM()
{
    return MeanPixelsPerMMOf(mod_Quarn_DB::ReadFileBytes(RadiusBiasFile()));
}

std::optional<double> MeanPixelsPerMMOf(const QByteArray &bytes)
{
    double sum = 0;
    long count = 0;
    long line = 0;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        ++line;
        if (line > 1) {
            sum += numtext::leadingNumber(
                std::string_view(bytes.constData() + start, static_cast<std::size_t>(end - start)));
            ++count;
        }
        // CR LF is taken as one line end, while a lone CR or LF ends a line by itself. For
        // example, "x\r\n1\r\n3\r\n" gives the lines x, 1 and 3, a mean of 2, and no empty line
        // after the last end.
        if (end < n && bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    if (count == 0)
        return std::nullopt;
    return numtext::roundTo(sum / static_cast<double>(count), 12);
}

void ComputePixelsPerMM(double &ViewScale)
{
    if (const auto mean = MeanPixelsPerMM())
        ViewScale = *mean;
}

bool ApplyRadiusBias(std::vector<double> &traceRadii, std::vector<double> &shelfRadii, double &ViewScale)
{
    const auto mean = MeanPixelsPerMM();
    // A mean that is not finite or not above 0 is rejected before anything is divided by it.
    if (!mean || !std::isfinite(*mean) || *mean <= 0)
        return false;
    ViewScale = *mean;
    const double c =
        numtext::leadingNumber(platform::GetSetting(QStringLiteral("RadiusComp"), QStringLiteral("0")));
    // For example, a mean of 47, a RadiusComp of 0.5 and a ray of 1175 pixels give 25 - 0.5 = 24.5
    // mm. Here RadiusComp is subtracted, whereas SaveRadiusBias adds it to R.
    for (double &r : traceRadii)
        r = numtext::roundTo(r / ViewScale - c, 12);
    for (double &r : shelfRadii)
        r = numtext::roundTo(r / ViewScale - c, 12);
    return true;
}

double SizeAdjustmentOffset()
{
    const auto v =
        numtext::parseNumber(platform::GetSetting(QStringLiteral("Offset"), QStringLiteral("0.00")));
    // Unlike the leadingNumber reads above, the whole text must be a number, or the offset is 0.
    return v && std::isfinite(*v) ? *v : 0.0;
}

bool ApplySizeAdjustment(std::vector<double> &traceRadii, double C0, double offset)
{
    // A non-finite C0 is refused too, and the radii are left as they were.
    if (offset == 0 || C0 == 0 || !std::isfinite(C0))
        return false;
    const double C1 = C0 + offset;
    // Each radius goes through ChangeRadius from C0 to C1 and is written back in place; for
    // example, C0 = 150 and an offset of 0.2 give C1 = 150.2.
    for (double &r : traceRadii)
        ChangeRadius(r, C0, C1, r);
    return true;
}

SizeAdjustmentPrompt sizeAdjustmentPrompt()
{
    using modTranslate::Translate;
    const auto v = numtext::parseNumber(platform::GetSetting(QStringLiteral("Offset"), QStringLiteral("0")));
    const double o = v && std::isfinite(*v) ? *v : 0.0;
    const QString lf2 = QStringLiteral("\n\n");
    SizeAdjustmentPrompt p;
    p.prompt =
        Translate(QStringLiteral("The circumference size adjustment is currently set to")) +
        QLatin1Char(' ') + numtext::format(o, QStringLiteral("###.000")) + QStringLiteral("mm") +
        QLatin1Char('.') + lf2 +
        Translate(QStringLiteral("Changing this setting will affect future traces only.")) +
        QLatin1Char(' ') + Translate(QStringLiteral("Previously saved traces will not be affected.")) + lf2 +
        Translate(QStringLiteral("A circumference size adjustment from -.25 to +.25 is the usual range.")) +
        QLatin1Char(' ') +
        Translate(QStringLiteral(
            "Use the size results from test lenses to determine the best value for your system.")) +
        lf2 + Translate(QStringLiteral("Enter the new circumference size adjustment (+ or -) and")) +
        QLatin1Char(' ') + Translate(QStringLiteral("click OK or Cancel to keep the current value."));
    p.title = Translate(QStringLiteral("Circumference Size Adjustment"));
    p.defaultText = numtext::shortestWithoutLeadingZero(o);
    return p;
}

std::optional<QString> sizeAdjustmentToStore(const QString &answer)
{
    if (answer.isEmpty())
        return std::nullopt;
    // The typed decimal point is normalised first, and then only the leading number is kept.
    return numtext::format(numtext::leadingNumber(textbox::typedDecimalPoint(answer)), QStringLiteral("####.000"));
}

} // namespace capture
