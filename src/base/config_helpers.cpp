/*
 * Shared helpers: colour and scale settings read from the settings store with their defaults, the
 * lens material tables, and plane geometry that returns fixed values where a result is not finite.
 * InitLensMaterials must run before LensMaterialNames or VendorMaterialCodes are read.
 * ReadScaleFactors writes the bias values in app that other code reads.
 */
#include "base/config_helpers.h"

#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "platform/wait.h"

#include <cmath>
#include <limits>

namespace mod_Quarn_Config {

QStringList LensMaterialNames;
std::array<int, 10> VendorMaterialCodes{};

void Wait(double seconds) { platform::waitSeconds(seconds); }

void ShowSystemError(long number, const QString &text)
{
    if (number == 0)
        return;
    platform::messageBox(text, platform::Buttons::Ok, QStringLiteral("System Error: ") + QString::number(number));
}

long ColorFromText(const QString &text)
{
    auto v = numtext::parseNumber(text);
    // Text that does not parse as a number gives 0, which is also black.
    if (!v)
        return 0;
    long long c = numtext::roundToInteger(*v);
    // A value outside the int range gives 0 rather than a wrapped number; "255.6" rounds to 256.
    if (c > std::numeric_limits<int>::max() || c < std::numeric_limits<int>::min())
        return 0;
    return static_cast<long>(c);
}

namespace {
double scaleFactor(const QString &key)
{
    const double value = numtext::leadingNumber(platform::GetSetting(key, QStringLiteral("1")));
    // A value of 0, a negative value, NaN or infinity falls back to 1.0.
    return std::isfinite(value) && value > 0 ? value : 1.0;
}

long colorSetting(const char *key, long def)
{
    return ColorFromText(platform::GetSetting(QLatin1String(key), QString::number(def)));
}
} // namespace

// The default 65280 is 256 · 255, pure green; the shelf default 255 is pure red and the background
// default 0 is black.
long GetTraceColor() { return colorSetting("TraceColor", 65280); }
long GetShelfColor() { return colorSetting("ShelfColor", 255); }
bool VCACommandsHidden()
{
    // Only a leading number of exactly 1 hides the commands; any other number shows them.
    return numtext::leadingNumber(platform::GetSetting(QStringLiteral("DisableVCA"), QStringLiteral("1"))) ==
           1.0;
}

long GetTraceBackColor() { return colorSetting("TraceBackColor", 0); }

void InitLensMaterials()
{
    static const char *names[] = {"?",       "CR-39",  "Poly",      "Glass",   "Pattern", "Hi-Idx",
                                  "Trivex",  "Thk Poly", "AR Hi-Idx", "AR Poly", "AR CR-39"};
    LensMaterialNames.clear();
    // The 11 names cover codes 0..10; name 0, "?", is kept untranslated.
    for (int i = 0; i <= 10; ++i) {
        QString name = QLatin1String(names[i]);
        LensMaterialNames << (i == 0 ? name : modTranslate::Translate(name));
    }
    // A vendor index maps to a material code, for example vendor 3 to code 5 ("Hi-Idx") and vendor
    // 9 to code 4 ("Pattern"); code 3 is given to no vendor index.
    VendorMaterialCodes = {0, 1, 2, 5, 6, 7, 8, 9, 10, 4};
}

double PointDistance(double x1, double y1, double x2, double y2)
{
    double d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    // A squared difference that overflows makes the distance infinite, and that result is returned
    // as 0.
    return std::isfinite(d) ? d : 0.0;
}

double PointToSegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    double l = PointDistance(ax, ay, bx, by);
    // A segment shorter than 1e-8 returns the sentinel 9999 instead of the distance to its single
    // point.
    if (l < 1e-8)
        return 9999;
    // t is the position of the foot of the perpendicular along AB: for P(1,1) and A(0,0), B(2,0),
    // t = 2/4 = 0.5, the foot is (1,0) and the distance is 1.
    double t = ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / (l * l);
    if (t >= 0.00001 && t <= 1)
        return PointDistance(px, py, ax + t * (bx - ax), ay + t * (by - ay));
    double da = PointDistance(px, py, ax, ay);
    double db = PointDistance(px, py, bx, by);
    return da < db ? da : db;
}

double CircleFromThreePoints(double x1, double y1, double x2, double y2, double x3, double y3, double &cx,
                             double &cy)
{
    // Bisector of p1p2: (x2-x1) x + (y2-y1) y = c1; of p2p3 likewise.
    double a1 = x2 - x1, b1 = y2 - y1;
    double a2 = x3 - x2, b2 = y3 - y2;
    // For (1,0), (0,1) and (-1,0): a1=-1, b1=1, c1=0; a2=-1, b2=-1, c2=0; det=2, so the centre is
    // (0,0) and the radius is 1.
    double c1 = (x2 * x2 - x1 * x1 + y2 * y2 - y1 * y1) / 2.0;
    double c2 = (x3 * x3 - x2 * x2 + y3 * y3 - y2 * y2) / 2.0;
    double det = a1 * b2 - a2 * b1;
    if (det == 0.0 || !std::isfinite(det))
        return std::numeric_limits<double>::infinity();
    double x = (c1 * b2 - c2 * b1) / det;
    double y = (a1 * c2 - a2 * c1) / det;
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::numeric_limits<double>::infinity();
    cx = x;
    cy = y;
    // Only the radius is rounded, to 12 places; the centre is written unrounded.
    return numtext::roundTo(PointDistance(x, y, x1, y1), 12);
}

double Pi() { return 4.0 * std::atan(1.0); }
double RadiansPerDegree() { return Pi() / 180.0; }
double DegreesPerRadian() { return 180.0 / Pi(); }

void ReadScaleFactors()
{
    // Each factor is read and checked on its own, so a bad value resets only that one factor to 1.
    app::VBias = scaleFactor(QStringLiteral("VBias"));
    app::HBias = scaleFactor(QStringLiteral("HBias"));
    app::PHBias = scaleFactor(QStringLiteral("PHBias"));
    app::PVBias = scaleFactor(QStringLiteral("PVBias"));
}

} // namespace mod_Quarn_Config
