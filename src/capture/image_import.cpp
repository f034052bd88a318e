#include "capture/image_import.h"

#include "base/app_globals.h"
#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "capture/dxf_drawing.h"
#include "capture/ray_search.h"
#include "capture/scanned_bitmap.h"
#include "editor/ops/fill_missing_radii.h"
#include "editor/ops/smoothing.h"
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
// Edges found to a fraction of a pixel need fewer passes of the scan's
// smoothing than its whole-pixel ones: more would round a lens's corners.
constexpr int PictureSmoothPasses = 2;
// The smoothing evens out what stands less than this from its neighbours:
// a point that stands farther, with both neighbours (the wall of a notch), or
// where two straight sides meet, is a corner the picture shows and keeps its
// place.
constexpr double CornerPixels = 0.5;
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

// The unit direction of ray i of n in the picture (y grows downward).
QPointF rayDirection(std::size_t i, std::size_t n)
{
    const double a = static_cast<double>(i) * 2 * std::numbers::pi / static_cast<double>(n);
    return {std::cos(a), -std::sin(a)};
}

// A reading of the picture's edge across the line through `at`: along the
// unit direction `across`, from `before` pixels before `at` to `beyond`
// pixels past it, on `lines` lines a pixel apart along `along`, centred on
// `at`. The edge read is the one next to the steepest drop, or the outermost.
struct EdgeReading {
    QPointF at, across, along;
    int lines = 7;
    double before = 6, beyond = 10;
    bool outermost = false;
};

// Where the picture's edge crosses the reading's line, as a distance from
// `at` along `across`, to a fraction of a pixel: the gray is read every half
// pixel on each line and averaged; the edge is where it crosses the middle
// of the lens's and the ground's levels. These levels are read on either
// side of the steepest drop within the reading's reach, and the crossing
// nearest that drop is the edge; or, for the outermost edge, they are read
// at the reading's two ends, and the last crossing is the edge, so that a
// dark speck inside the lens is passed. Nothing when the lines leave the
// picture or show no drop of more than the threshold.
std::optional<double> edgeCrossing(const Clsbitmap &bitmap, const EdgeReading &reading)
{
    constexpr double DropSpan = 2, LevelNear = 5, LevelFar = 9, Step = 0.5;
    constexpr int Drop = static_cast<int>(DropSpan / Step), Near = static_cast<int>(LevelNear / Step),
                  Far = static_cast<int>(LevelFar / Step);
    const double start = -reading.before - LevelFar;
    const int samples = static_cast<int>((reading.before + reading.beyond + 2 * LevelFar) / Step) + 1;
    std::vector<double> gray(static_cast<std::size_t>(samples));
    for (int k = 0; k < samples; ++k) {
        const QPointF middle = reading.at + (start + k * Step) * reading.across;
        double sum = 0;
        for (int line = 0; line < reading.lines; ++line) {
            const QPointF p = middle + (line - (reading.lines - 1) / 2.0) * reading.along;
            const double g = InterpolatedGray(bitmap, p.x(), p.y());
            if (g < 0)
                return std::nullopt;
            sum += g;
        }
        gray[static_cast<std::size_t>(k)] = sum / reading.lines;
    }
    const auto level = [&gray](int k) { return gray[static_cast<std::size_t>(k)]; };
    const auto drop = [&level](int k) { return level(k - Drop) - level(k + Drop); };
    // Where the gray falls below `middle` between sample k and the next.
    const auto crossing = [&](int k, double middle) -> std::optional<double> {
        if (level(k) >= middle && level(k + 1) < middle)
            return start + (k + (level(k) - middle) / (level(k) - level(k + 1))) * Step;
        return std::nullopt;
    };
    double inside = 0, outside = 0;
    int steepest = Far;
    if (reading.outermost) {
        for (int k = 0; k <= Far - Near; ++k) {
            inside += level(k);
            outside += level(samples - 1 - k);
        }
    } else {
        for (int k = Far; k < samples - Far; ++k)
            if (drop(k) > drop(steepest))
                steepest = k;
        for (int k = Near; k <= Far; ++k) {
            inside += level(steepest - k);
            outside += level(steepest + k);
        }
    }
    inside /= Far - Near + 1;
    outside /= Far - Near + 1;
    if (!(inside - outside > PictureThreshold))
        return std::nullopt;
    const double middle = (inside + outside) / 2;
    if (reading.outermost) {
        for (int k = samples - 2; k >= 0; --k)
            if (const std::optional<double> found = crossing(k, middle))
                return found;
        return std::nullopt;
    }
    // The crossing nearest the steepest drop, within the levels' reach.
    for (int d = 0; d < Near; ++d)
        for (int k : {steepest + d, steepest - d - 1})
            if (const std::optional<double> found = crossing(k, middle))
                return found;
    return std::nullopt;
}

// The edge on every ray from `centre`, to a fraction of a pixel, 0 where
// none was found. Each is read across the outline that `guides` (radii about
// the same centre) draw, where it meets the ray, and carried along the ray.
// Next to a sharp turn of that outline (where a notch's wall meets its rim or
// bottom, a corner the smoothing keeps), or where it meets the ray obliquely
// (along a wall), lines beside the ray may lie beyond the corner and the
// guide on the wrong side of it:
// there the edge is read along the ray itself, on three lines, from the
// innermost to the outermost guide of the ray and two neighbours each side,
// and the outermost edge there is the ray's: a star-shaped lens ends once.
std::vector<double> edgesOnRays(const Clsbitmap &bitmap, QPointF centre, const std::vector<double> &guides)
{
    // An outline meeting the ray at more than 60 degrees is read along the ray.
    constexpr double ObliqueIncidence = 0.5;
    // Two sides of a point that turn by more than 30 degrees meet at a corner,
    // as do two that the guide's rays bend sharply between: the lines beside a
    // convex corner's ray cross its sides short of its tip.
    const double cornerCosine = std::cos(std::numbers::pi / 6);
    const std::size_t n = guides.size();
    // Ray i's neighbour k rays on.
    const auto at = [n](std::size_t i, int k) {
        const auto count = static_cast<long long>(n);
        return static_cast<std::size_t>(((static_cast<long long>(i) + k) % count + count) % count);
    };
    const auto point = [&](std::size_t i) { return centre + guides[i] * rayDirection(i, n); };
    const auto unit = [](QPointF v) {
        const double length = std::hypot(v.x(), v.y());
        return length > 0 ? v / length : QPointF();
    };
    std::vector<bool> corner(n);
    for (std::size_t i = 0; i < n; ++i)
        corner[i] = QPointF::dotProduct(unit(point(i) - point(at(i, -1))), unit(point(at(i, 1)) - point(i))) <
                        cornerCosine ||
                    IsOutlineCorner(guides, i, CornerPixels);
    std::vector<double> edges(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF ray = rayDirection(i, n);
        const QPointF chord = unit(point(at(i, 1)) - point(at(i, -1)));
        QPointF across(chord.y(), -chord.x());
        double incidence = QPointF::dotProduct(across, ray);
        if (incidence < 0) {
            across = -across;
            incidence = -incidence;
        }
        if (incidence >= ObliqueIncidence && !corner[at(i, -1)] && !corner[i] && !corner[at(i, 1)]) {
            if (const std::optional<double> s = edgeCrossing(bitmap, {point(i), across, chord}))
                edges[i] = guides[i] + *s / incidence;
            continue;
        }
        double inner = guides[i], outer = guides[i];
        for (int k = -2; k <= 2; ++k) {
            inner = std::min(inner, guides[at(i, k)]);
            outer = std::max(outer, guides[at(i, k)]);
        }
        EdgeReading reading{centre + inner * ray, ray, QPointF(-ray.y(), ray.x()), 3};
        reading.beyond += outer - inner;
        reading.outermost = true;
        if (const std::optional<double> s = edgeCrossing(bitmap, reading))
            edges[i] = inner + *s;
    }
    return edges;
}

// The radii smoothed as the scan smooths its outline, corners kept.
void smoothPictureOutline(std::vector<double> &radii)
{
    std::vector<double> evenlySpaced{0.0};
    SmartSmoothOutline(radii, evenlySpaced, PictureSmoothPasses, CornerPixels);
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
    const RaySearchResult search = searchRays(params, hooks);
    const QString tooManyMissing = modTranslate::Translate(
        QStringLiteral("The lens outline could not be found in the picture: more than 40 of its edge points are "
                       "missing. Please use a picture of the whole lens on a plain background."));
    const QString notFound =
        modTranslate::Translate(QStringLiteral("The lens outline could not be found in the picture."));
    // Missing rays are estimated from their neighbours, as a scan estimates them.
    const auto fillIn = [&](std::vector<double> &radii) {
        FillMissingRadii(radii, true, 0);
        if (!std::all_of(radii.begin(), radii.end(), [](double r) { return r > 0; })) {
            result.error = notFound;
            return false;
        }
        smoothPictureOutline(radii);
        return true;
    };
    result.misses = search.misses;
    if (search.stoppedOnNo || !search.centreSet) {
        result.error = tooManyMissing;
        return result;
    }
    // A hit far inside its neighbours' (noise in the lens, or the bottom of
    // a narrow notch) turns the outline sharply: the reading below reads that
    // ray along itself out to its neighbours' edge, and finds the steeper edge.
    std::vector<double> radii = search.traceRadii;
    if (!fillIn(radii))
        return result;

    // Every ray's edge to a fraction of a pixel, from the search's centre,
    // then again from the middle of the box of what that found. Too many
    // rays without an edge refuse the picture, as they refuse a search.
    QPointF centre(search.centreX, search.centreY);
    for (int round = 0; round < 2; ++round) {
        radii = edgesOnRays(bitmap, centre, radii);
        const long unread = std::count(radii.begin(), radii.end(), 0.0);
        result.misses = search.misses + unread;
        if (unread > search.missLimit) {
            result.error = tooManyMissing;
            return result;
        }
        if (!fillIn(radii))
            return result;
        if (round > 0)
            break;
        QPointF low, high;
        for (std::size_t i = 0; i < radii.size(); ++i) {
            const QPointF p = radii[i] * rayDirection(i, radii.size());
            low = QPointF(std::min(low.x(), p.x()), std::min(low.y(), p.y()));
            high = QPointF(std::max(high.x(), p.x()), std::max(high.y(), p.y()));
        }
        const QPointF shift = (low + high) / 2;
        centre += shift;
        for (std::size_t i = 0; i < radii.size(); ++i)
            radii[i] -= QPointF::dotProduct(shift, rayDirection(i, radii.size()));
    }
    // An edge read within half a hundredth of the centre leaves no lens
    // around it: a radius of 0 is no point of an outline.
    const double hundredthsPerPixel = 2540 / dotsPerInch;
    std::vector<double> hundredths;
    hundredths.reserve(radii.size());
    for (double r : radii) {
        hundredths.push_back(static_cast<double>(numtext::roundToInteger(r * hundredthsPerPixel)));
        if (!(hundredths.back() > 0)) {
            result.error = notFound;
            return result;
        }
    }
    result.radii = std::move(hundredths);
    result.centreX = centre.x();
    result.centreY = centre.y();
    result.photo = squarePhoto(picture, centre.x(), centre.y(), *std::max_element(radii.begin(), radii.end()));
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
