/*
 * Places, scales, moves and rotates the lens photo shown under the outline on the magnified
 * picture, and reads and writes that photo and its settings. PlaceOverlay works out the photo's
 * rectangle from the shape's box size, the size adjustment and the offsets. ShowOverlayImage turns
 * that rectangle into one image element of the overlay layer, and the move and rotate commands
 * change the state and ask the host to show the overlay again. The other functions load the photo
 * from the record or a file, read rotation and scale from an info file in a folder, and save the
 * photo and its adjustments back to the record.
 */
#include "editor/view/lens_overlay.h"

#include "base/file_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/shape_editor_host.h"
#include "records/record_editor_link.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

using modTranslate::Translate;

namespace
{

// The photo's share of its fit under a shape whose larger box side is 58 mm.
constexpr double BasePhotoShare = 0.62;
// With no size adjustment, a shape whose larger box side is 116 mm draws the photo at 0.62 × 116 /
// 58 = 1.24 of its fit.
constexpr double BaseBoxSide = 58.0;
// PlaceOverlay multiplies the offsets by ViewScale, so at ViewScale 20 one step moves the photo 2
// picture units.
constexpr double OverlayMoveStep = 0.1; // mm

const QString InfoFileName = QStringLiteral("ImgInfo.txt");

// The number after `label` on the line, if the line holds the label.
std::optional<double> labelledValue(const QByteArray &line, const QByteArray &label, bool &bad)
{
    // The label may stand anywhere on the line; the first occurrence counts, and the number is
    // read from the trimmed text after it.
    const qsizetype at = line.indexOf(label);
    if (at < 0)
        return std::nullopt;
    const QByteArray rest = line.mid(at + label.size()).trimmed();
    const double value = numtext::leadingNumber(rest);
    // Checks that the text really starts a number, allowing one sign and a leading point: "-.5"
    // and "3" pass, while "abc" and "." do not.
    qsizetype i = !rest.isEmpty() && (rest[0] == '-' || rest[0] == '+') ? 1 : 0;
    if (i < rest.size() && rest[i] == '.')
        ++i;
    const bool startsNumber = i < rest.size() && rest[i] >= '0' && rest[i] <= '9';
    if (!startsNumber || !std::isfinite(value)) {
        // A label with no number still returns a value, 0, so the caller stores 0 as well as
        // reporting the label.
        bad = true;
        return 0.0;
    }
    return value;
}

// The photo fitted into the picture, in proportion and whole in one
// direction, and the larger side of the outline's box. None without a
// measured shape or a photo.
struct OverlayFit {
    double width = 0, height = 0, boxSide = 0;
};
std::optional<OverlayFit> fitOverlay(const ShapeEditorState &state, const QSize &photo)
{
    const double W = state.MagnifiedWidth, H = state.MagnifiedHeight;
    const double pw = photo.width(), ph = photo.height();
    // A ShapeA of 0 counts as no measured shape, and the negated comparisons also reject NaN
    // sizes.
    if (state.ShapeA == 0 || !(pw > 0) || !(ph > 0) || !(W > 0) || !(H > 0))
        return std::nullopt;
    const double M = state.ShapeA > state.ShapeB ? state.ShapeA : state.ShapeB;
    // Fits by the tighter direction: for a 400×300 picture and an 800×400 photo, 800/400 = 2 is at
    // least 400/300, so the photo gets the full width 400 and a height of 400 × 400 / 800 = 200.
    if (pw / W >= ph / H)
        return OverlayFit{W, W * ph / pw, M};
    return OverlayFit{H * pw / ph, H, M};
}

// A photo fitted under its outline is cut or padded to at most this many pixels a side.
constexpr int MaxPhotoSide = 20000;

} // namespace

// Decides by width alone, against MinLensPhotoWidth.
bool HasLensPhoto(const QImage &photo) { return photo.width() >= MinLensPhotoWidth; }

OverlayPlacement PlaceOverlay(const ShapeEditorState &state, const QSize &photo, bool showOverlay, int eyeEditMode)
{
    OverlayPlacement place;
    const double W = state.MagnifiedWidth, H = state.MagnifiedHeight;
    const std::optional<OverlayFit> fit = fitOverlay(state, photo);
    if (!showOverlay || !fit)
        return place;
    // The size adjustment's share of the fit, for a shape whose larger box side is 58 mm.
    const double k = (BasePhotoShare + state.OverlaySize) * fit->boxSide / BaseBoxSide;
    // Example: a fit 400 units wide, a box side of 58 and an adjustment of 0.1 give k 0.72 and a
    // drawn width of 288.
    const double dw = fit->width * k, dh = fit->height * k;
    // An adjustment of -0.62 or less makes k zero or negative, which hides the overlay.
    if (!(dw > 0) || !(dh > 0) || !std::isfinite(dw) || !std::isfinite(dh))
        return place;
    const double shiftX = state.OverlayOffsetX * state.ViewScale + 0.5;
    // Y is subtracted, so a positive OverlayOffsetY moves the photo up.
    const double y = (H - dh) / 2 - state.OverlayOffsetY * state.ViewScale + 0.5;
    place.Shown = true;
    // Only eye edit mode 1 mirrors the photo.
    place.Mirrored = eyeEditMode == 1;
    // Mirrored, x is the right edge: the photo is drawn -dw wide from there.
    const double left = place.Mirrored ? (W + dw) / 2 + shiftX - dw : (W - dw) / 2 + shiftX;
    place.Rect = QRectF(left, y, dw, dh);
    return place;
}

PhotoUnderOutline PhotoAtOutlineScale(const QImage &photo, double pixelsPerMM, const ShapeEditorState &state)
{
    const std::optional<OverlayFit> fit = fitOverlay(state, photo.size());
    const auto largest = std::max_element(state.TraceRadii.begin(), state.TraceRadii.end());
    // Without a fit, a usable scale or any trace radius, the photo comes back unchanged with
    // adjustment 0.
    if (!fit || !(pixelsPerMM > 0) || !std::isfinite(pixelsPerMM) || !(state.ViewScale > 0) ||
        largest == state.TraceRadii.end())
        return {photo, 0};
    // Drawn that many picture units wide, that is that many / ViewScale millimetres.
    const double drawn = fit->width * (BasePhotoShare * fit->boxSide / BaseBoxSide);
    const double atScale = drawn / state.ViewScale * pixelsPerMM / photo.width();
    // The lens reaches its largest radius from the centre, and a pixel beyond.
    const double lens = 2 * (*largest * pixelsPerMM + 1);
    // Example: a 400-unit fit and box side 58 draw 248 units, which is 62 mm at ViewScale 4, or
    // 620 pixels at 10 per mm; a 1240×930 photo gives atScale 0.5. A largest radius of 30 needs
    // 602 pixels, 602/930 ≈ 0.647, which is taken as the factor.
    const double factor = std::max(atScale, lens / std::min(photo.width(), photo.height()));
    const QSize size(int(std::lround(photo.width() * factor)), int(std::lround(photo.height() * factor)));
    // An empty result, or one larger than MaxPhotoSide on either side, also returns the photo
    // unchanged.
    if (size.isEmpty() || size.width() > MaxPhotoSide || size.height() > MaxPhotoSide)
        return {photo, 0};
    // The photo's pixels keep their size, centred on the new canvas: a smaller canvas cuts the
    // edges and a larger one leaves white borders. In the example above the adjustment is 0.62 ×
    // (0.647 / 0.5 - 1) ≈ 0.18.
    PhotoUnderOutline fitted{QImage(size, QImage::Format_RGB32), BasePhotoShare * (factor / atScale - 1)};
    fitted.Photo.fill(Qt::white);
    QPainter painter(&fitted.Photo);
    painter.drawImage(QPointF((size.width() - photo.width()) / 2.0, (size.height() - photo.height()) / 2.0), photo);
    painter.end();
    return fitted;
}

void ShowOverlayImage(const ShapeEditorState &state, PaintLayer &overlay, bool showOverlay, int eyeEditMode)
{
    // Cleared first, so a hidden or unplaceable overlay leaves the layer empty.
    overlay.clear();
    const OverlayPlacement place = PlaceOverlay(state, state.WorkingLensPhoto.size(), showOverlay, eyeEditMode);
    if (!place.Shown)
        return;
    PaintElement photo;
    photo.Shape = PaintElement::Kind::Image;
    photo.Rect = place.Rect;
    photo.Colour = -1;
    photo.Picture = state.WorkingLensPhoto;
    photo.Mirrored = place.Mirrored;
    overlay.push_back(photo);
}

void MoveOverlayCommand_Click(ShapeEditorState &state, ShapeEditorHost &host, int index)
{
    // Indices 0 and 1 move the photo up and down, 2 and 3 move it left and right; any other index
    // is ignored.
    if (index < 0 || index > 3)
        return;
    EditorBusyGuard busy(host);
    Timer1Pause timer(host);
    host.ProcessEvents();
    state.BackupRadius();
    switch (index) {
    case 0:
        state.OverlayOffsetY += OverlayMoveStep;
        break;
    case 1:
        state.OverlayOffsetY -= OverlayMoveStep;
        break;
    case 2:
        state.OverlayOffsetX -= OverlayMoveStep;
        break;
    default:
        state.OverlayOffsetX += OverlayMoveStep;
        break;
    }
    host.ShowOverlayImage();
}

void RotateOverlayImage(ShapeEditorState &state, ShapeEditorHost &host, double degrees)
{
    // Always rotates from the original, so degrees is the total angle and not a step, and repeated
    // rotations do not compound.
    state.WorkingLensPhoto = RotatePicture(state.OriginalLensPhoto, degrees);
    host.ShowOverlayImage();
}

ImageInfo ReadImageInfoText(const QByteArray &text)
{
    ImageInfo info;
    QStringList bad;
    // Lines may end in CR LF, and each line is searched for both labels, so a later line's value
    // replaces an earlier one. Each bad label is named once in Problem, in the order it was first
    // met.
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        bool badRotation = false, badScale = false;
        if (const auto rotation = labelledValue(line, "IMGROT=", badRotation))
            info.Rotation = rotation;
        if (const auto scale = labelledValue(line, "IMGSCALE=", badScale))
            info.Scale = scale;
        if (badRotation && !bad.contains(QStringLiteral("IMGROT")))
            bad << QStringLiteral("IMGROT");
        if (badScale && !bad.contains(QStringLiteral("IMGSCALE")))
            bad << QStringLiteral("IMGSCALE");
    }
    if (!bad.isEmpty())
        info.Problem = Translate(QStringLiteral("The image information file holds no number for")) +
                       QStringLiteral(" ") + bad.join(QStringLiteral(", ")) + QStringLiteral(".");
    return info;
}

QString ReadImageInfoFile(const QString &folder, double &rotation, double &scale)
{
    // Rotation is reset on every call but scale only when the file is missing; a file without
    // IMGSCALE, or one that cannot be opened, leaves scale as the caller passed it.
    rotation = 0;
    const QString path = QDir(folder).filePath(InfoFileName);
    if (!mod_Quarn_DataGridPrinter::FileExists(path)) {
        scale = 1;
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Translate(QStringLiteral("The image information file could not be read:")) + QStringLiteral(" ") +
               file.errorString();
    const ImageInfo info = ReadImageInfoText(file.readAll());
    if (info.Rotation)
        rotation = *info.Rotation;
    if (info.Scale)
        scale = *info.Scale;
    return info.Problem;
}

QImage ReadLensPhotoData(const QByteArray &bytes, QString &error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // QImageReader guesses the format from the bytes. Failure returns a null image with error set,
    // and success clears error.
    QImageReader reader(&buffer);
    QImage photo = reader.read();
    if (photo.isNull() || photo.width() <= 0 || photo.height() <= 0) {
        error = Translate(QStringLiteral("The lens photo could not be read:")) + QStringLiteral(" ") +
                reader.errorString();
        return {};
    }
    error.clear();
    return photo;
}

QImage ReadLensPhoto(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Translate(QStringLiteral("The lens photo could not be read:")) + QStringLiteral(" ") +
                file.errorString();
        return {};
    }
    return ReadLensPhotoData(file.readAll(), error);
}

OverlayLoad LoadOverlayPicture(ShapeEditorState &state, records::RecordEditorLink &record)
{
    const QImage picture = record.ScannedPicture();
    // A picture wide enough becomes both the original and the working photo. An image the record
    // holds but could not decode is reported as Unreadable and kept; anything else clears the
    // record's image.
    if (HasLensPhoto(picture)) {
        state.OriginalLensPhoto = picture;
        state.WorkingLensPhoto = picture;
        return OverlayLoad::Taken;
    }
    state.OriginalLensPhoto = QImage();
    state.WorkingLensPhoto = QImage();
    if (picture.isNull() && record.HasScannedImage())
        return OverlayLoad::Unreadable;
    record.ClearScannedImage();
    return OverlayLoad::Emptied;
}

void SaveOverlayPicture(ShapeEditorState &state, ShapeEditorHost &host, bool showOverlay)
{
    host.SaveSettings({{QStringLiteral("ShowOverlay"), showOverlay ? QStringLiteral("1") : QStringLiteral("0")},
                       {QStringLiteral("OverlaySizeAdjustment"), numtext::shortest(state.OverlaySize)}});
    records::RecordEditorLink &record = host.RecordEditor();
    if (HasLensPhoto(state.WorkingLensPhoto)) {
        // A value as the record holds it (an empty one reads 0) is left as stored.
        for (const auto &[field, value] :
             {std::pair{records::exchange::OverlaySizeAdjustment, state.OverlaySize},
              std::pair{records::exchange::OverlayAdjustX, state.OverlayOffsetX},
              std::pair{records::exchange::OverlayAdjustY, state.OverlayOffsetY}}) {
            // A field is rewritten only when the number it starts with differs from the value.
            if (numtext::leadingNumber(record.FieldText(field)) != value)
                record.SetFieldText(field, numtext::shortest(value));
        }
        record.SetScannedPicture(state.WorkingLensPhoto);
        return;
    }
    // An empty picture stays untouched, so a stored image the program could
    // not read is not replaced by nothing.
    if (!record.ScannedPicture().isNull())
        record.SetScannedPicture(QImage());
    // The working photo is cleared whether or not the record changed.
    state.WorkingLensPhoto = QImage();
}

void AdjustImageDimensions(double &width, double &height, double destWidth, double destHeight)
{
    // Shrinks in proportion and never enlarges: first to fit the width, then, if still too tall,
    // the height. For example, 800×600 into 400×200 becomes 400×300 and then about 266.67×200.
    if (width > destWidth && width > 0) {
        const double f = destWidth / width;
        width *= f;
        height *= f;
    }
    if (height > destHeight && height > 0) {
        const double f = destHeight / height;
        width *= f;
        height *= f;
    }
}
