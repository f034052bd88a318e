/*
 * Checks the importer that turns a lens picture or DXF drawing into 400 radii in hundredths of a
 * millimetre, and the `outlineFromPicture` step it relies on. The fixture scripts the prompt:
 * `import` queues the answer to the file dialog and, if given, the typed resolution, then calls
 * `ImportImage` with `run` as the destination folder. The tests check the radii, the exact files
 * left in `run`, and the messages shown. `disc` paints synthetic pictures, and the support helpers
 * make blurred, noisy photographs. Pictures and drawings leave different files: a drawing leaves
 * the packet, while a picture leaves an info file and a photo.
 */
#include "capture/image_import.h"

#include "base/app_globals.h"
#include "platform/prompt.h"
#include "support/lens_photos.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

namespace
{

// Pixels per millimetre at 600 dpi, about 23.622. The info file's IMGSCALE starts with this
// figure.
constexpr double DotsPerMm600 = 600 / 25.4;

// A disc of `diameter` mm at 600 dpi, its centre at (cx, cy) pixels.
QImage disc(int width, int height, double cx, double cy, double diameter, QColor lens, QColor ground)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(ground);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(lens);
    // Radius in pixels. For a 50 mm disc, 25 × 23.622 gives about 590.6 px.
    const double r = diameter / 2 * DotsPerMm600;
    painter.drawEllipse(QPointF(cx, cy), r, r);
    painter.end();
    // Records 600 dpi in the file itself: 600 / 0.0254 rounds to 23622 dots per metre. The
    // importer then offers 600 as the default resolution.
    image.setDotsPerMeterX(qRound(600 / 0.0254));
    image.setDotsPerMeterY(qRound(600 / 0.0254));
    return image;
}

using testsupport::ellipse;
using testsupport::LensShape;
using testsupport::Measures;
using testsupport::photograph;
using testsupport::roundedRectangle;
using testsupport::truthOf;
using testsupport::turned;

// The measures of radii in 1/100 mm, as the shape editor takes them.
Measures measuresOf(const std::vector<double> &hundredths)
{
    // Radii come in hundredths, so 2500 becomes 25 mm before the shape is measured.
    std::vector<double> radii;
    for (double r : hundredths)
        radii.push_back(r / 100);
    return testsupport::measuresOfRadii(radii);
}

// Lists only files, not folders, so a test can assert exactly what an import left behind.
QStringList filesIn(const QString &folder) { return QDir(folder).entryList(QDir::Files); }

class Importer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Globals are reset, then the app path and save folder point at fresh temporary folders.
        // The file dialog is expected to open in `files`.
        app::resetToDefaults();
        app::setAppPath(program.path());
        app::SaveFolder = files.path();
    }
    void TearDown() override { app::resetToDefaults(); }

    QString save(const QImage &image, const char *name)
    {
        const QString path = QDir(files.path()).filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path)) << name;
        return path;
    }
    QString copyDrawing(const char *name)
    {
        const QString path = QDir(files.path()).filePath(QLatin1String(name));
        QFile::copy(QStringLiteral(VANTREL_TEST_DRAWINGS "/") + QLatin1String(name), path);
        return path;
    }
    int import(const QString &path, std::optional<QString> dpi = std::nullopt)
    {
        // The queued path answers the file dialog. The tests pass an empty path where they mean a
        // cancelled dialog.
        prompt->files.push_back(path);
        if (dpi)
            prompt->inputs.push_back(dpi);
        // The outline is zeroed and the shelf filled with 7, so the tests can tell that the import
        // overwrote every entry.
        outline.assign(400, 0);
        shelf.assign(400, 7);
        // Returns 1 when a lens was imported and 0 otherwise, as the tests use it.
        return importer.ImportImage(outline, 400, shelf, 400, 0, QString(), run.path());
    }

    testsupport::FreshSettings settings;
    platform::ScopedScriptedPrompt prompt;
    // `program` is the app path and must stay empty, `files` holds the sources, and `run` receives
    // what an import writes.
    QTemporaryDir program, files, run;
    capture::LensImageImporter importer;
    std::vector<double> outline, shelf;
};

} // namespace

TEST_F(Importer, ADrawingLeavesItsPacketAndRadii)
{
    // A 50 mm circle gives 2500 hundredths on every ray. A drawing asks no resolution question and
    // leaves only the packet.
    ASSERT_EQ(import(copyDrawing("circle50.dxf")), 1);
    EXPECT_EQ(outline, std::vector<double>(400, 2500.0));
    EXPECT_EQ(shelf, std::vector<double>(400, 0.0));
    EXPECT_EQ(filesIn(run.path()), QStringList{ImagePacketFileName});
    ASSERT_EQ(prompt->fileRequests.size(), 1u);
    const platform::FileRequest &request = prompt->fileRequests[0];
    EXPECT_EQ(request.title, QStringLiteral("Import Image or .DXF File"));
    EXPECT_EQ(request.folder, files.path());
    for (const char *pattern : {"*.jpg", "*.jpeg", "*.png", "*.bmp", "*.tif", "*.tiff", "*.dxf"})
        EXPECT_TRUE(request.filter.contains(QLatin1String(pattern))) << pattern;
    EXPECT_TRUE(prompt->inputRequests.empty());
    EXPECT_TRUE(filesIn(program.path()).isEmpty());

    // Cancel imports nothing and leaves no packet of the earlier import behind.
    EXPECT_EQ(import(QString()), 0);
    EXPECT_TRUE(filesIn(run.path()).isEmpty());
}

TEST_F(Importer, FailuresAreNamedAndLeaveNoPacket)
{
    // A good import comes first so the failure that follows can be shown to remove its packet.
    ASSERT_EQ(import(copyDrawing("circle50.dxf")), 1);
    EXPECT_EQ(import(copyDrawing("two_circles.dxf")), 0);
    EXPECT_TRUE(filesIn(run.path()).isEmpty());
    ASSERT_FALSE(prompt->shown.empty());
    EXPECT_EQ(prompt->shown.back().title, QStringLiteral("Import Image or .DXF File"));
    EXPECT_TRUE(prompt->shown.back().text.contains(QLatin1String("one lens per drawing")));
    EXPECT_TRUE(prompt->shown.back().text.startsWith(QLatin1String("two_circles.dxf: ")));
    EXPECT_EQ(import(copyDrawing("crescent.dxf")), 0);
    EXPECT_TRUE(prompt->shown.back().text.startsWith(QLatin1String("crescent.dxf: ")));
    EXPECT_TRUE(filesIn(run.path()).isEmpty());

    ASSERT_EQ(import(copyDrawing("circle50.dxf")), 1);
    // The read hook stands for a file that cannot be read. Setting it to nullptr afterwards
    // restores the normal reading.
    importer.readFile = [](const QString &) { return std::nullopt; };
    EXPECT_EQ(import(copyDrawing("rect_lwpolyline.dxf")), 0);
    EXPECT_TRUE(prompt->shown.back().text.contains(QLatin1String("could not be read")));
    EXPECT_TRUE(filesIn(run.path()).isEmpty());

    importer.readFile = nullptr;
    // A .png name with bytes that decode neither as a picture nor as a drawing.
    QFile junk(QDir(files.path()).filePath(QStringLiteral("lens.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_EQ(import(junk.fileName()), 0);
    EXPECT_TRUE(prompt->shown.back().text.contains(QLatin1String("neither a picture nor a drawing")));

    // A picture without a lens: its refusal names the file as well.
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(import(save(blank, "blank.png"), QStringLiteral("600")), 0);
    EXPECT_TRUE(prompt->shown.back().text.startsWith(QLatin1String("blank.png: ")));
    EXPECT_TRUE(prompt->shown.back().text.contains(QLatin1String("could not be found in the picture")));
    EXPECT_TRUE(filesIn(run.path()).isEmpty());

    // Heavy noise with no lens in it: the noise is no outline.
    const QImage hidden = photograph(ellipse(50, 50), 300, true, 0, 3);
    EXPECT_EQ(import(save(hidden, "hidden.png"), QStringLiteral("300")), 0);
    EXPECT_TRUE(prompt->shown.back().text.startsWith(QLatin1String("hidden.png: ")));
    EXPECT_TRUE(prompt->shown.back().text.contains(QLatin1String("could not be found in the picture")));
    EXPECT_TRUE(filesIn(run.path()).isEmpty());
}

TEST_F(Importer, APictureGivesRadiiPhotoAndInfo)
{
    // Light on dark and dark on light, in two file formats, so both contrasts go through the same
    // path.
    const struct {
        const char *file;
        QColor lens, ground;
    } cases[] = {{"white.png", Qt::white, Qt::black},
                 {"dark.tif", QColor(40, 40, 40), QColor(230, 230, 230)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = save(disc(1600, 1500, 800, 750, 50, c.lens, c.ground), c.file);
        ASSERT_EQ(import(path, QStringLiteral("600")), 1);
        ASSERT_EQ(prompt->inputRequests.size(), 1u);
        // The question's default is the resolution recorded in the file by `disc`.
        EXPECT_EQ(prompt->inputRequests[0].defaultText, QStringLiteral("600"));
        prompt->inputRequests.clear();
        for (double r : outline)
            EXPECT_NEAR(r, 2500, 2540 / 600.0);
        EXPECT_EQ(shelf, std::vector<double>(400, 0.0));
        // A picture leaves an info file and the photo in place of the packet.
        EXPECT_EQ(filesIn(run.path()), (QStringList{ImageInfoFileName, LensImageFileName}));
        QFile info(QDir(run.path()).filePath(ImageInfoFileName));
        ASSERT_TRUE(info.open(QIODevice::ReadOnly));
        const QByteArray text = info.readAll();
        // IMGSCALE is pixels per millimetre, here 600 / 25.4, and the lines end in CRLF.
        EXPECT_TRUE(text.startsWith("IMGROT=0\r\nIMGSCALE=23.622")) << text.toStdString();
    }
    // A resolution typed over the recorded one: 300 dpi doubles the radii.
    const QString path = QDir(files.path()).filePath(QStringLiteral("white.png"));
    // With 300 typed for a 600-dpi picture, each pixel counts as twice as many millimetres, so
    // 2500 becomes 5000. The tolerance is two pixels at 300 dpi.
    ASSERT_EQ(import(path, QStringLiteral("300")), 1);
    for (double r : outline)
        EXPECT_NEAR(r, 5000, 2 * 2540 / 300.0);
    // A value that is no resolution is refused and asked for again.
    prompt->shown.clear();
    prompt->inputRequests.clear();
    // Three refused answers and then the queued 600 make four questions and three refusal
    // messages.
    prompt->inputs = {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("-5")};
    ASSERT_EQ(import(path, QStringLiteral("600")), 1);
    EXPECT_EQ(prompt->inputRequests.size(), 4u);
    EXPECT_EQ(prompt->shown.size(), 3u);
    for (double r : outline)
        EXPECT_NEAR(r, 2500, 2540 / 600.0);
    // Cancel at the question, also after a refused value, imports nothing.
    prompt->inputs = {QStringLiteral("abc")};
    // The queued "abc" is refused and no answer is left, so the question is cancelled. The next
    // call is cancelled at once.
    EXPECT_EQ(import(path, std::optional<QString>()), 0);
    EXPECT_EQ(import(path, std::optional<QString>()), 0);
    EXPECT_TRUE(filesIn(run.path()).isEmpty());
    EXPECT_TRUE(filesIn(program.path()).isEmpty());
}

TEST_F(Importer, ThePhotoIsSquareAroundTheLens)
{
    // The disc lies off the picture's centre.
    const QImage picture = disc(1600, 1500, 700, 820, 50, Qt::white, Qt::black);
    // The third argument matches the 400 rays the importer samples.
    const capture::PictureOutline found = capture::outlineFromPicture(picture, 600, 400);
    ASSERT_TRUE(found.error.isEmpty());
    EXPECT_NEAR(found.centreX, 700, 1.0);
    EXPECT_NEAR(found.centreY, 820, 1.0);
    const QImage &photo = found.photo;
    ASSERT_EQ(photo.width(), photo.height());
    // The disc's radius in pixels, about 590.6.
    const double r = 25 * DotsPerMm600;
    EXPECT_GT(photo.width(), 2 * r);
    // The photo is square and centred on the lens, so its middle is the lens centre.
    const int m = photo.width() / 2;
    auto gray = [&](double x, double y) { return qGray(photo.pixel(qRound(x), qRound(y))); };
    // Each probe sits 4 px inside and 4 px outside the edge along one axis. The inside must read
    // light and the outside dark.
    for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        EXPECT_GT(gray(m + dx * (r - 4), m + dy * (r - 4)), 200);
        EXPECT_LT(gray(m + dx * (r + 4), m + dy * (r + 4)), 60);
    }
    EXPECT_EQ(gray(2, 2), 255); // padded with white beyond the picture
}

TEST_F(Importer, MissingRaysAreFilledUpToTheLimit)
{
    // The disc reaches into the border margin on the right: a few rays miss.
    const double r = 25 * DotsPerMm600;
    const capture::PictureOutline few =
        capture::outlineFromPicture(disc(1400, 1400, 1400 - 16 - r, 700, 50, Qt::white, Qt::black), 600, 400);
    ASSERT_TRUE(few.error.isEmpty()) << few.error.toStdString();
    EXPECT_GT(few.misses, 0);
    EXPECT_LE(few.misses, 40);
    // The filled rays must still agree with the true 25 mm radius to within 0.1 mm.
    for (double radius : few.radii)
        EXPECT_NEAR(radius, 2500, 10);

    // Cut by the border: too many.
    const capture::PictureOutline cut =
        capture::outlineFromPicture(disc(1400, 1400, 1400 - r / 2, 700, 50, Qt::white, Qt::black), 600, 400);
    EXPECT_TRUE(cut.error.contains(QLatin1String("more than 40"))) << cut.error.toStdString();
    EXPECT_TRUE(cut.radii.empty());
}

// Pictures of a lens, clean or blurred and noisy, measure as drawn at 300
// and 600 dpi, light on dark and dark on light: no spikes inward where the
// noise looks like an edge, and the edge found to a fraction of a pixel.
TEST(PictureOutline, PicturesMeasureAsDrawn)
{
    const LensShape shapes[] = {{"circle 50", ellipse(50, 50)},
                                {"ellipse 56 x 38 turned 4", turned(ellipse(56, 38), 4)},
                                {"rounded rectangle 52 x 34 turned -3", turned(roundedRectangle(52, 34, 8), -3)}};
    for (std::size_t s = 0; s < std::size(shapes); ++s)
        for (const double dpi : {300.0, 600.0})
            for (const bool noisy : {false, true}) {
                // A dark lens is a light one inverted: each shape, resolution
                // and condition meets both polarities over the table.
                const bool darkLens = (s + (dpi > 300) + noisy) % 2 != 0;
                SCOPED_TRACE(QStringLiteral("%1 at %2 dpi, %3, %4")
                                 .arg(QLatin1String(shapes[s].name))
                                 .arg(dpi)
                                 .arg(QLatin1String(noisy ? "blurred and noisy" : "clean"))
                                 .arg(QLatin1String(darkLens ? "dark lens" : "light lens"))
                                 .toStdString());
                QImage picture = photograph(shapes[s].points, dpi, noisy);
                if (darkLens)
                    picture.invertPixels();
                // The same resolution the picture was drawn at, so the radii should come out true
                // to scale.
                const capture::PictureOutline found = capture::outlineFromPicture(picture, dpi, 400);
                ASSERT_TRUE(found.error.isEmpty()) << found.error.toStdString();
                const Measures truth = truthOf(shapes[s].points);
                // Converts the found radii, in hundredths, to millimetres before measuring.
                const Measures got = measuresOf(found.radii);
                // These three measures must hold to 0.05 mm, and `c` to 0.2 mm.
                EXPECT_NEAR(got.a, truth.a, 0.05);
                EXPECT_NEAR(got.b, truth.b, 0.05);
                EXPECT_NEAR(got.ed, truth.ed, 0.05);
                EXPECT_NEAR(got.c, truth.c, 0.2);
            }
}


// Specks whose edge the second round reads within half a hundredth of its
// centre: the outline is refused, never given with a radius of 0.
TEST(PictureOutline, AnEdgeAtTheCentreIsNoOutline)
{
    const char *const rows[] = {"#.......########", "################", "########........", ".#.##.#.........",
                                "#...............", "#...............", "................", "#...............",
                                "........####....", "####............", ".........#.##.#.", "........#####...",
                                "................", "................", "................", "................"};
    // Each character of the pattern becomes a 10 × 10 block, giving a 160 × 160 picture.
    constexpr int Scale = 10;
    QImage picture(16 * Scale, 16 * Scale, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (rows[y][x] == '#')
                painter.fillRect(x * Scale, y * Scale, Scale, Scale, Qt::black);
    painter.end();
    // Read at 300 dpi with 24 rays.
    const capture::PictureOutline found = capture::outlineFromPicture(picture, 300, 24);
    std::string radii;
    // The radii, truncated, are printed only when the assertion below fails.
    for (double r : found.radii)
        radii += std::to_string(static_cast<long>(r)) + ' ';
    EXPECT_EQ(found.error.toStdString(), "The lens outline could not be found in the picture.");
    EXPECT_TRUE(found.radii.empty()) << radii;
}
