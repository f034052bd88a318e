#include "capture/image_import.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/dxf_drawing.h"
#include "capture/ray_search.h"
#include "capture/scanned_bitmap.h"
#include "editor/ops/fill_missing_radii.h"
#include "platform/prompt.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace capture
{
namespace
{

constexpr long PictureThreshold = 20;
constexpr int PictureHalfWidth = 1; // "1x1": a 3 x 3 block
constexpr double MostDotsPerInch = 100000;
// The overlay draws the photo at 0.62 of the fitted size for a 58 mm shape:
// a square of the lens box over 0.62 shows the lens at its own size.
constexpr double PhotoShare = 0.62;

QString importTitle() { return modTranslate::Translate(QStringLiteral("Import Image or .DXF File")); }

long borderGray(const Clsbitmap &bitmap)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    long long sum = 0, count = 0;
    for (int x = 0; x < w; ++x) {
        sum += grayOfColor(bitmap.pixel(x, 0)) + grayOfColor(bitmap.pixel(x, h - 1));
        count += 2;
    }
    for (int y = 1; y + 1 < h; ++y) {
        sum += grayOfColor(bitmap.pixel(0, y)) + grayOfColor(bitmap.pixel(w - 1, y));
        count += 2;
    }
    return count ? static_cast<long>(sum / count) : 0;
}

// The hit of the search lies a few pixels inside the edge (its blocks reach
// across the edge before their centres do): move it to where the gray along
// the ray crosses the middle between the lens and the ground.
double refineEdge(const Clsbitmap &bitmap, double cx, double cy, double angle, double r)
{
    const double dx = std::cos(angle), dy = -std::sin(angle);
    auto gray = [&](double t) { return GrayScaleColor(bitmap, cx + t * dx, cy + t * dy); };
    const double from = std::max(r - 4, 0.0), to = r + 2 * (PictureHalfWidth + 1) + 8;
    const double middle = (static_cast<double>(gray(from)) + static_cast<double>(gray(to))) / 2;
    for (double t = from; t <= to; t += 0.25)
        if (static_cast<double>(gray(t)) < middle)
            return t;
    return r;
}

QImage squarePhoto(const QImage &picture, double cx, double cy, double maxRadius)
{
    const int side = std::max(1, static_cast<int>(std::lround(2 * maxRadius / PhotoShare)));
    QImage photo(side, side, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter painter(&photo);
    // The search's pixel (x, y) is the square of picture pixel x, y centred on it.
    painter.drawImage(QPointF(side / 2.0 - cx - 0.5, side / 2.0 - cy - 0.5), picture);
    painter.end();
    return photo;
}

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return bytes;
}

void refuse(const QString &text)
{
    platform::messageBox(text, platform::Buttons::Ok, importTitle(), platform::Icon::Exclamation);
}

bool isDrawing(const QString &path, const QByteArray &bytes)
{
    return QFileInfo(path).suffix().compare(QLatin1String("dxf"), Qt::CaseInsensitive) == 0 ||
           bytes.startsWith("AutoCAD Binary DXF");
}

// The resolution the file records, confirmed or changed by the user; a
// value that is no resolution is refused and asked for again, until Cancel.
std::optional<double> askResolution(const QImage &picture)
{
    double recorded = std::round(picture.dotsPerMeterX() * 0.0254);
    if (!(recorded > 0))
        recorded = 96;
    platform::InputRequest request;
    request.title = importTitle();
    request.prompt = modTranslate::Translate(QStringLiteral("Resolution of the picture in dots per inch:"));
    request.defaultText = numtext::shortest(recorded);
    for (;;) {
        const std::optional<QString> answer = platform::prompt().inputBox(request);
        if (!answer)
            return std::nullopt;
        const std::optional<double> dpi = numtext::parseNumber(answer->trimmed());
        if (dpi && *dpi > 0 && *dpi <= MostDotsPerInch)
            return *dpi;
        refuse(modTranslate::Translate(QStringLiteral("The resolution must be a number of dots per inch above 0.")));
    }
}

bool writeInto(const QString &folder, const QString &name, const QByteArray &bytes)
{
    QString error;
    if (mod_Quarn_DB::WriteFileBytes(app::joinPath(folder, name), bytes, &error))
        return true;
    refuse(modTranslate::Translate(QStringLiteral("The imported outline could not be written:")) +
           QLatin1Char(' ') + error);
    return false;
}

void emptyFolder(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : {ImagePacketFileName, ImageInfoFileName, LensImageFileName})
        dir.remove(name);
}

} // namespace

PictureOutline outlineFromPicture(const QImage &picture, double dotsPerInch, int rays)
{
    PictureOutline result;
    Clsbitmap bitmap;
    if (picture.isNull() || !(dotsPerInch > 0) || rays <= 0 ||
        !bitmap.SetBitmap(picture.convertToFormat(QImage::Format_Grayscale8))) {
        result.error = modTranslate::Translate(QStringLiteral("The picture could not be read."));
        return result;
    }
    const int w = bitmap.Width(), h = bitmap.Height();
    if (AveragePixelColor(bitmap, w / 2.0, h / 2.0, 5) < borderGray(bitmap)) {
        QImage inverted = bitmap.ImageDC();
        inverted.invertPixels();
        bitmap.SetBitmap(inverted);
    }

    RaySearchParams params;
    params.width = w;
    params.height = h;
    params.rays = rays;
    params.threshold = PictureThreshold;
    params.halfWidth = PictureHalfWidth;
    RaySearchHooks hooks;
    hooks.blockGray = [&](double x, double y) { return AveragePixelColor(bitmap, x, y, PictureHalfWidth); };
    hooks.askContinue = [](const QString &) { return false; };
    hooks.showHourglass = [] {};
    hooks.letEventsRun = [] {};
    RaySearchResult search = searchRays(params, hooks);
    result.misses = search.misses;
    if (search.stoppedOnNo || !search.centreSet) {
        result.error = modTranslate::Translate(
            QStringLiteral("The lens outline could not be found in the picture: more than 40 of its edge points are "
                           "missing. Please use a picture of the whole lens on a plain background."));
        return result;
    }
    result.centreX = search.centreX;
    result.centreY = search.centreY;
    std::vector<double> &radii = search.traceRadii;
    for (std::size_t i = 0; i < radii.size(); ++i)
        if (radii[i] > 0)
            radii[i] = refineEdge(bitmap, search.centreX, search.centreY,
                                  static_cast<double>(i) * 2 * std::numbers::pi / rays, radii[i]);
    FillMissingRadii(radii, true, 0);
    if (!std::all_of(radii.begin(), radii.end(), [](double r) { return r > 0; })) {
        result.error = modTranslate::Translate(QStringLiteral("The lens outline could not be found in the picture."));
        return result;
    }
    const double hundredthsPerPixel = 2540 / dotsPerInch;
    result.radii.reserve(radii.size());
    for (double r : radii)
        result.radii.push_back(static_cast<double>(numtext::roundToInteger(r * hundredthsPerPixel)));
    result.photo = squarePhoto(picture, search.centreX, search.centreY, *std::max_element(radii.begin(), radii.end()));
    return result;
}

QByteArray imageInfoText(double dotsPerInch)
{
    return QByteArray("IMGROT=0\r\nIMGSCALE=") + numtext::shortest(dotsPerInch / 25.4).toLatin1() + "\r\n";
}

int LensImageImporter::ImportImage(std::vector<double> &outline, long outlineCount, std::vector<double> &shelf,
                                   long shelfCount, long /*languageIndex*/, const QString & /*text*/,
                                   const QString &folder)
{
    emptyFolder(folder);
    platform::FileRequest request;
    request.title = importTitle();
    request.folder = app::SaveFolder;
    request.filter = modTranslate::Translate(QStringLiteral("Pictures and drawings")) +
                     QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.tif *.tiff *.dxf);;") +
                     modTranslate::Translate(QStringLiteral("Pictures")) +
                     QStringLiteral(" (*.jpg *.jpeg *.png *.bmp *.tif *.tiff);;") +
                     modTranslate::Translate(QStringLiteral("Drawings")) + QStringLiteral(" (*.dxf)");
    const QString path = platform::prompt().chooseFile(request);
    if (path.isEmpty())
        return 0;
    const std::optional<QByteArray> bytes = readFile ? readFile(path) : readWholeFile(path);
    if (!bytes) {
        refuse(modTranslate::Translate(QStringLiteral("The file could not be read:")) + QLatin1Char(' ') +
               QDir::toNativeSeparators(path));
        return 0;
    }
    const int rays = outlineCount > 0 ? static_cast<int>(std::min(outlineCount, 100000L)) : 400;

    if (isDrawing(path, *bytes)) {
        const DrawingOutline drawing = outlineFromDrawing(*bytes, rays);
        if (!drawing.error.isEmpty()) {
            refuse(QFileInfo(path).fileName() + QStringLiteral(": ") + drawing.error);
            return 0;
        }
        if (!writeInto(folder, ImagePacketFileName, drawingPacket(drawing)))
            return 0;
        outline = drawing.radii;
    } else {
        QBuffer buffer;
        buffer.setData(*bytes);
        QImageReader reader(&buffer);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            refuse(modTranslate::Translate(QStringLiteral("The file is neither a picture nor a drawing that can be "
                                                          "read:")) +
                   QLatin1Char(' ') + QDir::toNativeSeparators(path));
            return 0;
        }
        const std::optional<double> dpi = askResolution(picture);
        if (!dpi)
            return 0;
        const PictureOutline found = outlineFromPicture(picture, *dpi, rays);
        if (!found.error.isEmpty()) {
            refuse(QFileInfo(path).fileName() + QStringLiteral(": ") + found.error);
            return 0;
        }
        QByteArray jpeg;
        QBuffer photoBuffer(&jpeg);
        photoBuffer.open(QIODevice::WriteOnly);
        if (!found.photo.save(&photoBuffer, "JPG", 90)) {
            refuse(modTranslate::Translate(QStringLiteral("The lens photo could not be written.")));
            return 0;
        }
        if (!writeInto(folder, LensImageFileName, jpeg) ||
            !writeInto(folder, ImageInfoFileName, imageInfoText(*dpi))) {
            emptyFolder(folder);
            return 0;
        }
        outline = found.radii;
    }
    shelf.assign(static_cast<std::size_t>(std::max(shelfCount, 0L)), 0.0);
    return 1;
}

} // namespace capture
