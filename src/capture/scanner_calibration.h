#pragma once
// The scanner's size calibration: the calibrated image width ("HResolution"),
// the pixels-per-millimetre file RadiusBias.dat, the conversion of pixel radii
// to millimetres and the circumference size adjustment ("Offset").

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace capture
{

// The resolution of a lens scan, dots per inch.
inline constexpr double LensScanDpi = 1200.0;
// A lens scan's pixels per millimetre at that resolution: the magnified view's scale until a calibration
// file gives the measured one, so that the picture has the size and zoom range of a calibrated view.
inline constexpr double NominalPixelsPerMM = LensScanDpi / 25.4;

// The stored calibration width: "HResolution" as a whole number, 0 when
// missing or not a number.
long HResolution();
// Stores the width of the image of a calibration as "HResolution".
void SaveResolution(int imageWidth);
// Whether an image of this width matches the calibrated width.
bool SameResolution(int imageWidth);
// A length in millimetres as pixels of an image `imageWidth` wide taken as
// 90 mm: width / 90 x value, 0 for an empty image.
double MillimeterScale(int imageWidth, double value);

// AppPath + "/RadiusBias.dat".
QString RadiusBiasFile();
bool RadiusBiasFileExists();
// Writes one pixels-per-millimetre value per ray: radius / (CalDiam / 2 +
// "RadiusComp"), rounded to 12 places, shortest text, CR LF. False (and the
// reason in `error`) when the file could not be written; an older file stays.
bool SaveRadiusBias(const std::vector<double> &traceRadii, QString *error = nullptr);
// The mean of lines 2 to N of the calibration file (line 1 takes no part),
// rounded to 12 places; nullopt without a second line.
std::optional<double> MeanPixelsPerMM();
// The same of the file's bytes (lines end in CR LF, LF or CR).
std::optional<double> MeanPixelsPerMMOf(const QByteArray &bytes);
// Sets ViewScale to that mean; leaves it as it was without one.
void ComputePixelsPerMM(double &ViewScale);
// Converts pixel radii to millimetres: r / mean - "RadiusComp", rounded to 12
// places, and sets ViewScale to the mean. False, with nothing changed, when no
// calibration is usable (no file, fewer than two lines, a mean not above 0).
bool ApplyRadiusBias(std::vector<double> &traceRadii, std::vector<double> &shelfRadii, double &ViewScale);

// The "Offset" setting read as a whole-text number; 0 when missing or when
// the text is not a number.
double SizeAdjustmentOffset();
// Scales every radius by (C0 + offset) / C0. False (nothing changed) when the
// offset or C0 is 0. The new circumference is C0 + offset.
bool ApplySizeAdjustment(std::vector<double> &traceRadii, double C0, double offset);

// The command "Scanner Size Adjustment": the input box's texts and the
// stored form of an answer.
struct SizeAdjustmentPrompt {
    QString prompt;
    QString title;
    QString defaultText;
};
SizeAdjustmentPrompt sizeAdjustmentPrompt();
// What an answer stores as "Offset": its leading number as "####.000";
// nullopt (store nothing) for an empty answer.
std::optional<QString> sizeAdjustmentToStore(const QString &answer);

} // namespace capture
