#pragma once
// The lens photo under the outline on the magnified picture: its place and
// size from the shape's box, the move buttons, the turned copy, the import's
// info file, and the photo's way into and out of the frame record.

#include "editor/core/shape_editor_state.h"
#include "editor/view/editor_painting.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

class ShapeEditorHost;

namespace records
{
class RecordEditorLink;
}

// A holder narrower than this holds no photo.
inline constexpr int MinLensPhotoWidth = 10;
bool HasLensPhoto(const QImage &photo);

// Where the photo lies on the magnified picture (picture units). A mirrored
// photo fills Rect turned left to right.
struct OverlayPlacement {
    bool Shown = false;
    QRectF Rect;
    bool Mirrored = false;
};
// The photo of size `photo` scaled by (0.62 + OverlaySize) x the larger box
// side / 58 of its fit in the picture, centred, moved by the offsets (mm, Y
// up) and mirrored for the left eye alone (eyeEditMode 1). Not shown without
// a measured shape, with the box unticked or without a photo.
OverlayPlacement PlaceOverlay(const ShapeEditorState &state, const QSize &photo, bool showOverlay, int eyeEditMode);

// A photo of the lens whose centre is the outline's centre, made to lie under
// the outline at its own scale of `pixelsPerMM`: cut or padded with white
// about its centre, at its own pixels, so that PlaceOverlay shows it at that
// scale with no size adjustment (the overlay's size follows the outline's box
// and the magnified picture's millimetres, MagnifiedWidth and MagnifiedHeight
// over ViewScale). Where that would cut into the lens (a magnified picture of
// few millimetres), the photo keeps the whole lens and the size adjustment
// makes up the difference. The photo unchanged and no adjustment without a
// measured shape, a scale or a photo.
struct PhotoUnderOutline {
    QImage Photo;
    double OverlaySize = 0;
};
PhotoUnderOutline PhotoAtOutlineScale(const QImage &photo, double pixelsPerMM, const ShapeEditorState &state);

// Renews the overlay layer of the magnified view from WorkingLensPhoto.
void ShowOverlayImage(const ShapeEditorState &state, PaintLayer &overlay, bool showOverlay, int eyeEditMode);

// MoveOverlayCommand(index): 0 up, 1 down, 2 left, 3 right by 0.1 mm, after
// an undo point, with the window and Timer1 off meanwhile.
void MoveOverlayCommand_Click(ShapeEditorState &state, ShapeEditorHost &host, int index);

// WorkingLensPhoto = OriginalLensPhoto turned by `degrees`, then repainted.
void RotateOverlayImage(ShapeEditorState &state, ShapeEditorHost &host, double degrees);

// The lines of "ImgInfo.txt": the number after "IMGROT=" and after
// "IMGSCALE=" wherever the label stands on its line; a later line wins.
// Problem names a label whose value is not a finite number (it reads 0).
struct ImageInfo {
    std::optional<double> Rotation;
    std::optional<double> Scale;
    QString Problem;
};
ImageInfo ReadImageInfoText(const QByteArray &text);
// "ImgInfo.txt" of `folder` into rotation (0 when absent) and scale (1 when
// the file is missing, kept without a scale line or when unreadable). Returns
// a message for a file that cannot be read or holds a bad value; "" when fine.
QString ReadImageInfoFile(const QString &folder, double &rotation, double &scale);

// A lens photo file; a null image and a message when it cannot be read.
QImage ReadLensPhoto(const QString &path, QString &error);
QImage ReadLensPhotoData(const QByteArray &bytes, QString &error);

// The record's scanned picture as the overlay photo.
enum class OverlayLoad {
    Taken,     // both holders hold the record's picture
    Emptied,   // no usable picture: the record's image set to "", holders empty
    Unreadable // the record holds an image the program cannot decode: kept as stored
};
OverlayLoad LoadOverlayPicture(ShapeEditorState &state, records::RecordEditorLink &record);

// Stores "ShowOverlay" and "OverlaySizeAdjustment"; with a photo also the size
// and offsets into fields 38 to 40 and the turned photo as the record's picture;
// without one the record's picture is emptied (left alone when already empty).
void SaveOverlayPicture(ShapeEditorState &state, ShapeEditorHost &host, bool showOverlay);

// Shrinks width and height in proportion to fit the destination; never enlarges.
void AdjustImageDimensions(double &width, double &height, double destWidth, double destHeight);
