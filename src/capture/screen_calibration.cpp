/*
 * Supports the screen calibration and the printer test. StepScreenFactor moves a screen factor by
 * one step while keeping it above 0. DrawCalibrationCircle passes a 400-ray circle of 25 mm
 * through DrawTraceAndMeasure and formats the measures it returns with CalibrationLabelTexts.
 * DrawPrinterTestTrace draws a frame, the centre lines and the 29 mm test trace from
 * TestTraceRadii itself, scaled by app::HBias and app::VBias.
 */
#include "capture/screen_calibration.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"

#include <cmath>

namespace capture
{

using modTranslate::Translate;

bool StepScreenFactor(double &factor, double delta)
{
    const double stepped = factor + delta;
    // The !(x > 0) form also refuses a NaN result; on false the factor stays unchanged.
    if (!(stepped > 0))
        return false;
    factor = stepped;
    return true;
}

std::array<QString, 5> CalibrationLabelTexts(double A, double B, double C, double ED, double EDA)
{
    const QString pattern = QStringLiteral("######.00");
    const QString sep = QStringLiteral(": ");
    return {
        Translate(QStringLiteral("A")) + sep + numtext::format(A, pattern),
        Translate(QStringLiteral("B")) + sep + numtext::format(B, pattern),
        Translate(QStringLiteral("C")) + sep + numtext::format(C, pattern),
        Translate(QStringLiteral("ED")) + sep + numtext::format(ED, pattern),
        Translate(QStringLiteral("EDA")) + sep + numtext::format(EDA, QStringLiteral("###")) + QChar(176),
    };
}

std::array<QString, 5> DrawCalibrationCircle(TracePicture &picture)
{
    using namespace mod_Quarn_NewOMAcode;
    QStringList radii;
    // All 400 radii are the text "25.00", so the circle is 50 mm across.
    for (int i = 0; i < 400; ++i)
        radii << QStringLiteral("25.00");
    const QStringList single{QString()};
    EyeValues A{}, B{}, C{}, ED{}, EDA{};
    DrawTraceAndMeasure(picture, false, 0, radii, single, A, B, C, ED, EDA, 0x00FF00, 0, 0xFF0000, single,
                        single, 0x0000FF);
    // Only the first entry of each measure is read, that of the single trace drawn.
    return CalibrationLabelTexts(A[0], B[0], C[0], ED[0], EDA[0]);
}

std::array<short, 401> TestTraceRadii()
{
    std::array<short, 401> radii{};
    // Index 0 stays 0, and rays 1 to 400 are 2900 hundredths, that is 29 mm.
    for (std::size_t i = 1; i <= 400; ++i)
        radii[i] = 2900;
    return radii;
}

void DrawPrinterTestTrace(TracePicture &picture, const QColor &lineColour)
{
    picture.clear();
    picture.setScaleMode(TracePicture::ScaleMode::Millimetres);
    const double w = picture.scaleWidth(), h = picture.scaleHeight();
    const double hb = app::HBias, vb = app::VBias;
    // The centre is divided by the factor because point() multiplies the whole sum by it; for
    // example, w = 200 and hb = 1.1 give cx of about 90.91, which returns to 100.
    const double cx = w / 2 / hb, cy = h / 2 / vb;

    picture.setDrawWidth(2);
    picture.drawLine({0.001, 0.001}, {w, 0.001}, lineColour);
    picture.drawLine({0.001, 0.001}, {0.001, h}, lineColour);
    picture.drawLine({w, 0.001}, {w, h}, lineColour);
    picture.drawLine({0.001, h}, {w, h}, lineColour);

    picture.setDrawWidth(1);
    const QColor blue(0, 0, 255);
    picture.drawLine({0.001, h / 2}, {w, h / 2}, blue);
    picture.drawLine({w / 2, 0.001}, {w / 2, h}, blue);

    const std::array<short, 401> radii = TestTraceRadii();
    const auto point = [&](int i) {
        // Ray i lies at i x 0.9 degrees, so ray 400 lands on 360, the same direction as 0.
        const double a = i * 360.0 / 400 * mod_Quarn_Config::RadiansPerDegree();
        const double r = radii[static_cast<std::size_t>(i)] / 100.0;
        return QPointF(hb * (r * std::cos(a) + cx), vb * (r * std::sin(a) + cy));
    };
    // The segments run from ray 1 to ray 400, and the next line closes 400 back to 1.
    for (int i = 2; i <= 400; ++i)
        picture.drawLine(point(i - 1), point(i), lineColour);
    picture.drawLine(point(400), point(1), lineColour);
    picture.refresh();
}

} // namespace capture
