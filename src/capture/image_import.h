#pragma once
// The image import behind the shape editor's IMPORT mode: the user chooses a
// lens picture or a DXF drawing; its outline comes back as radii, and the
// packet, the info file and the photo are left in the editing run's folder.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The image import: two result lists of 400 values in 1/100 mm, the language
// index and an empty text; 1 when an outline was produced. The importer leaves
// its packet, info file and photo in `folder`.
class ImageImporter
{
public:
    virtual ~ImageImporter() = default;
    virtual int ImportImage(std::vector<double> &outline, long outlineCount, std::vector<double> &shelf,
                            long shelfCount, long languageIndex, const QString &text, const QString &folder) = 0;
};

// File names the image import leaves in the run's folder.
inline const QString ImagePacketFileName = QStringLiteral("Img2Qvz.txt");
inline const QString ImageInfoFileName = QStringLiteral("ImgInfo.txt");
inline const QString LensImageFileName = QStringLiteral("LensImage.jpg");

namespace capture
{

struct PictureOutline {
    std::vector<double> radii; // 1/100 mm, whole numbers
    double centreX = 0, centreY = 0; // the lens centre in picture pixels
    long misses = 0;                 // rays without an edge, over both passes
    QImage photo;                    // square, centred on the lens, white beyond the picture
    QString error;                   // translated; empty on success
};

// The lens edge search on a picture: grey (inverted when its centre is darker
// than its border), `rays` rays, threshold 20 and a 3 x 3 block. Missing rays
// are filled in, every edge is then found to a fraction of a pixel (from the
// middle of the box of a first round; next to a corner along the ray itself),
// and the outline smoothed, its corners kept; pixels become millimetres at
// `dotsPerInch`. More than 40 rays without an edge refuse the picture.
PictureOutline outlineFromPicture(const QImage &picture, double dotsPerInch, int rays);

// "ImgInfo.txt": no rotation and the photo's pixels per millimetre.
QByteArray imageInfoText(double dotsPerInch);

// The importer: the file dialog, the drawing or picture, the resolution
// question, and the files written into the run's folder.
class LensImageImporter : public ImageImporter
{
public:
    int ImportImage(std::vector<double> &outline, long outlineCount, std::vector<double> &shelf, long shelfCount,
                    long languageIndex, const QString &text, const QString &folder) override;

    // Reads a chosen file; nullopt when it cannot be read (tests inject failures).
    std::function<std::optional<QByteArray>(const QString &path)> readFile;
};

} // namespace capture
