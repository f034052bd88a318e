/*
 * Tests for the lens-photo overlay on the magnified view. They cover where PlaceOverlay puts the
 * photo against the shape box, when ShowOverlayImage fills or empties the overlay layer, and how
 * PaintMagnified draws a mirrored photo. They also cover the move and rotate commands with their
 * undo points and host calls, reading the image-info file and photo data, and loading from and
 * saving to the record. Before each test the fixture sets a 1000 x 800 picture at 10 units per mm,
 * a 58 x 40 shape box and eight 20 mm trace radii.
 */
#include "editor/view/lens_overlay.h"

#include "base/app_globals.h"
#include "records/record_editor_link.h"
#include "support/fake_shape_editor.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace
{

// Adds two things to the recording host: the settings a save writes and whether Timer1 was left
// on.
class OverlayHost : public testsupport::RecordingEditorHost
{
public:
    // Keeps the last value written for each key, so a later save of the same key overwrites the
    // earlier one.
    std::map<QString, QString> settings;
    // Starts true, so a command that turns Timer1 off and never back on shows up as false.
    bool timer1 = true;
    void SaveSettings(const platform::SettingValues &values) override
    {
        for (const auto &[key, value] : values)
            settings[key] = value;
    }
    void ShowOverlayImage() override { log << "ShowOverlayImage"; }
    // Only Timer1 is tracked; requests for any other timer are dropped.
    void SetTimerEnabled(EditorTimer timer, bool on) override
    {
        if (timer == EditorTimer::Timer1)
            timer1 = on;
    }
};

// Builds a solid premultiplied ARGB image of the given size, red unless another colour is named.
QImage filled(int w, int h, Qt::GlobalColor colour = Qt::red)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

struct Overlay : ::testing::Test {
    ShapeEditorState s;
    OverlayHost host;
    void SetUp() override
    {
        s.MagnifiedWidth = 1000;
        s.MagnifiedHeight = 800;
        s.ViewScale = 10;
        s.ShapeA = 58;
        s.ShapeB = 40;
        s.TraceRadii = std::vector<double>(8, 20);
    }
};

TEST_F(Overlay, PlacementFromTheShapeBox)
{
    // Each case sets size and offsets and names the eye, then gives the expected rectangle in
    // picture units. With offsets of (1, 2) mm at 10 units per mm, the base rectangle moves 10
    // right and 20 up: left 252.5 to 262.5, top 152.5 to 132.5. A size of 0.38 makes the square
    // photo 800 high, the full picture height. Eye 1 keeps the same rectangle and only sets
    // Mirrored.
    const struct {
        const char *name;
        double size, offsetX, offsetY;
        int eye;
        QRectF rect;
        bool mirrored;
    } cases[] = {
        {"base size, centred", 0, 0, 0, 3, {252.5, 152.5, 496, 496}, false},
        {"k = 1 fills the fit", 0.38, 0, 0, 3, {100.5, 0.5, 800, 800}, false},
        {"offsets in mm, Y up", 0, 1, 2, 3, {262.5, 132.5, 496, 496}, false},
        {"left eye mirrored in place", 0, 0, 0, 1, {252.5, 152.5, 496, 496}, true},
        {"mirrored photo still moves right", 0, 1, 0, 1, {262.5, 152.5, 496, 496}, true},
    };
    for (const auto &c : cases) {
        s.OverlaySize = c.size;
        s.OverlayOffsetX = c.offsetX;
        s.OverlayOffsetY = c.offsetY;
        // A 300 x 300 photo with the overlay ticked; only the eye changes between cases.
        const OverlayPlacement p = PlaceOverlay(s, QSize(300, 300), true, c.eye);
        ASSERT_TRUE(p.Shown) << c.name;
        EXPECT_NEAR(p.Rect.left(), c.rect.left(), 1e-9) << c.name;
        EXPECT_NEAR(p.Rect.top(), c.rect.top(), 1e-9) << c.name;
        EXPECT_NEAR(p.Rect.width(), c.rect.width(), 1e-9) << c.name;
        EXPECT_NEAR(p.Rect.height(), c.rect.height(), 1e-9) << c.name;
        EXPECT_EQ(p.Mirrored, c.mirrored) << c.name;
    }
    // A wide photo fits the width.
    s.OverlaySize = 0.38;
    s.OverlayOffsetX = s.OverlayOffsetY = 0;
    // The 400 x 100 photo is four times wider than high, so fitting the 1000-wide picture makes it
    // 1000 x 250.
    EXPECT_NEAR(PlaceOverlay(s, QSize(400, 100), true, 3).Rect.height(), 250, 1e-9);
}

TEST_F(Overlay, NothingShownWithoutShapeBoxOrPhoto)
{
    // The layer starts with one element, so the check shows ShowOverlayImage replaces its contents
    // rather than appending to them.
    PaintLayer layer(1);
    s.WorkingLensPhoto = filled(300, 300);
    ShowOverlayImage(s, layer, true, 3);
    // Exactly one image element is made, and it holds the photo at its own 300 x 300 size.
    ASSERT_EQ(layer.size(), 1u);
    EXPECT_EQ(layer[0].Shape, PaintElement::Kind::Image);
    EXPECT_EQ(layer[0].Picture.size(), QSize(300, 300));

    ShowOverlayImage(s, layer, false, 3); // unticked: the old photo goes
    EXPECT_TRUE(layer.empty());
    // Refilled so that each later emptiness check proves the call cleared the layer.
    layer.resize(1);
    // A shape box of zero width counts as no shape box, so nothing is shown.
    s.ShapeA = 0;
    ShowOverlayImage(s, layer, true, 3);
    EXPECT_TRUE(layer.empty());
    s.ShapeA = 58;
    // A null photo also clears the layer.
    s.WorkingLensPhoto = QImage();
    ShowOverlayImage(s, layer, true, 3);
    EXPECT_TRUE(layer.empty());
}

TEST_F(Overlay, MirroredPhotoPaintsTurned)
{
    // A two-pixel photo, red on the left and blue on the right, painted into the 20 x 10 rectangle
    // at (10, 10). Pixel x 12 falls in the left half (10 to 20) and x 28 in the right half (20 to
    // 30), so mirroring swaps their colours.
    QImage photo(2, 1, QImage::Format_RGB32);
    photo.setPixel(0, 0, qRgb(255, 0, 0));
    photo.setPixel(1, 0, qRgb(0, 0, 255));
    PaintElement e;
    e.Shape = PaintElement::Kind::Image;
    e.Colour = -1;
    e.Rect = QRectF(10, 10, 20, 10);
    e.Picture = photo;
    MagnifiedLayers layers;
    for (bool mirrored : {false, true}) {
        e.Mirrored = mirrored;
        layers.Overlay = {e};
        QImage out(40, 30, QImage::Format_RGB32);
        out.fill(Qt::white);
        {
            QPainter p(&out);
            PaintMagnified(p, out.rect(), 1, 1, -1, layers, GridLayout(), HandleLayout());
        }
        EXPECT_EQ(out.pixel(12, 15), mirrored ? qRgb(0, 0, 255) : qRgb(255, 0, 0)) << mirrored;
        EXPECT_EQ(out.pixel(28, 15), mirrored ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) << mirrored;
        EXPECT_EQ(out.pixel(5, 15), qRgb(255, 255, 255)); // nothing outside the rectangle
        EXPECT_EQ(out.pixel(35, 15), qRgb(255, 255, 255));
    }
}

TEST_F(Overlay, MoveButtonsStepAndUndo)
{
    // Buttons 0 and 1 move Y by +0.1 and -0.1 mm, and buttons 2 and 3 move X by -0.1 and +0.1 mm.
    // Each known button adds one undo point, one overlay show and one event pass.
    s.OverlayOffsetY = 0.3;
    const auto undo = s.UndoStack.size();
    for (int i = 0; i < 4; ++i)
        MoveOverlayCommand_Click(s, host, 0);
    EXPECT_NEAR(s.OverlayOffsetY, 0.7, 1e-12);
    for (int i = 0; i < 4; ++i)
        MoveOverlayCommand_Click(s, host, 1);
    EXPECT_NEAR(s.OverlayOffsetY, 0.3, 1e-12);
    EXPECT_EQ(s.UndoStack.size(), undo + 8);
    MoveOverlayCommand_Click(s, host, 2);
    EXPECT_NEAR(s.OverlayOffsetX, -0.1, 1e-12);
    MoveOverlayCommand_Click(s, host, 3);
    EXPECT_NEAR(s.OverlayOffsetX, 0, 1e-12);
    // An unknown index does nothing: the totals stay 10 undo points, 10 shows and 10 event passes,
    // the same as the ten known clicks before it.
    MoveOverlayCommand_Click(s, host, 4); // no such button
    EXPECT_EQ(s.UndoStack.size(), undo + 10);
    EXPECT_EQ(host.log.count("ShowOverlayImage"), 10);
    EXPECT_EQ(host.log.count("ProcessEvents"), 10);
    // After every click the window is enabled again and Timer1 is back on.
    EXPECT_TRUE(host.windowEnabled);
    EXPECT_TRUE(host.timer1);
    // The undo point holds the offset before the move.
    s.RestoreRadius(host);
    // The last undo point was pushed by button 3 before it moved X from -0.1 back to 0, so
    // restoring it gives -0.1.
    EXPECT_NEAR(s.OverlayOffsetX, -0.1, 1e-12);
}

TEST_F(Overlay, RotationStartsFromTheOriginal)
{
    // A 400 x 300 original; rotating to 90 and then to 0 both give a 400 x 400 working photo. The
    // original stays untouched, so each rotation is built from it and not from the previous
    // result.
    s.OriginalLensPhoto = filled(400, 300);
    RotateOverlayImage(s, host, 90);
    EXPECT_EQ(s.WorkingLensPhoto.size(), QSize(400, 400));
    RotateOverlayImage(s, host, 0);
    EXPECT_EQ(s.WorkingLensPhoto.size(), QSize(400, 400));
    EXPECT_EQ(s.OriginalLensPhoto.size(), QSize(400, 300));
    EXPECT_EQ(host.log.count("ShowOverlayImage"), 2);
    s.OriginalLensPhoto = QImage();
    // With no original, the working photo becomes null.
    RotateOverlayImage(s, host, 10);
    EXPECT_TRUE(s.WorkingLensPhoto.isNull());
}

TEST_F(Overlay, ImageInfoFile)
{
    // Each case gives the file text, or none, and the expected rotation and scale. The call starts
    // from rotation 99 and scale 7. A missing file sets them to 0 and 1 without a problem. A line
    // without a scale keeps the caller's 7. A label may sit inside a line, and the last matching
    // line counts. A value with no digits gives 0 and a problem text.
    const struct {
        const char *name;
        const char *text; // nullptr: no file
        double rotation, scale;
        bool problem;
    } cases[] = {
        {"both lines, CR LF", "IMGROT=12.5\r\nIMGSCALE=0.8\r\n", 12.5, 0.8, false},
        {"LF only", "IMGSCALE=0.8\nIMGROT=12.5", 12.5, 0.8, false},
        {"no scale line keeps the caller's", "IMGROT=12.5\n", 12.5, 7, false},
        {"label inside the line", "X IMGROT=3\n", 3, 7, false},
        {"later line wins", "IMGROT=1\nIMGROT=2\n", 2, 7, false},
        {"missing file", nullptr, 0, 1, false},
        {"no number", "IMGROT=abc\nIMGSCALE=\n", 0, 0, true},
        {"sign alone", "IMGROT=-\nIMGSCALE=.5\n", 0, 0.5, true},
    };
    for (const auto &c : cases) {
        // A fresh temporary directory for each case, so a file written for one case never reaches
        // the next.
        QTemporaryDir dir;
        if (c.text) {
            QFile f(QDir(dir.path()).filePath(QStringLiteral("ImgInfo.txt")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        double rotation = 99, scale = 7;
        const QString problem = ReadImageInfoFile(dir.path(), rotation, scale);
        EXPECT_EQ(rotation, c.rotation) << c.name;
        EXPECT_EQ(scale, c.scale) << c.name;
        EXPECT_EQ(!problem.isEmpty(), c.problem) << c.name;
    }
}

TEST_F(Overlay, LensPhotoThatCannotBeRead)
{
    QString error;
    // Data that does not decode gives a null image and an error text, and so does a path that
    // cannot be opened.
    EXPECT_TRUE(ReadLensPhotoData(QByteArray("\xFF\xD8\xFF not a picture"), error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ReadLensPhoto(QStringLiteral("/nonexistent/LensImage.jpg"), error).isNull());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Overlay, LoadingFromTheRecord)
{
    // Each case gives the record's picture, whether the record claims a stored image, the expected
    // outcome, whether the claim survives, and the photo width afterwards. A picture under 10
    // pixels wide is dropped and the claim cleared. A stored image that does not decode keeps the
    // claim, but the photos are still emptied.
    const struct {
        const char *name;
        QImage picture;
        bool storedImage;
        OverlayLoad result;
        bool storedAfter;
        int photoWidth;
    } cases[] = {
        {"picture taken", filled(20, 5), true, OverlayLoad::Taken, true, 20},
        {"narrower than 10 pixels", filled(9, 50), true, OverlayLoad::Emptied, false, 0},
        {"stored image that does not decode", QImage(), true, OverlayLoad::Unreadable, true, 0},
        {"no image at all", QImage(), false, OverlayLoad::Emptied, false, 0},
    };
    for (const auto &c : cases) {
        testsupport::FakeRecordEditor record;
        record.picture = c.picture;
        record.scannedImage = c.storedImage;
        // Both photos start 50 wide, so every case shows whether the load replaced or emptied
        // them.
        s.OriginalLensPhoto = s.WorkingLensPhoto = filled(50, 50);
        EXPECT_EQ(LoadOverlayPicture(s, record), c.result) << c.name;
        EXPECT_EQ(record.scannedImage, c.storedAfter) << c.name;
        EXPECT_EQ(s.OriginalLensPhoto.width(), c.photoWidth) << c.name;
        EXPECT_EQ(s.WorkingLensPhoto.width(), c.photoWidth) << c.name;
    }
}

TEST_F(Overlay, SavingWritesSettingsAndThePhoto)
{
    using namespace records::exchange;
    s.OverlaySize = 0.25;
    s.OverlayOffsetX = -1.5;
    s.OverlayOffsetY = 0.1;
    host.record.fields[OverlaySizeAdjustment] = QStringLiteral("0.5");
    host.record.fields[OverlayAdjustX] = QStringLiteral("2");
    host.record.fields[OverlayAdjustY] = QStringLiteral("3");
    host.record.picture = filled(200, 200);

    // Without a photo, the record's picture is cleared and its three adjustment fields stay as
    // they were. The settings still get ShowOverlay "0" and the current size 0.25.
    SaveOverlayPicture(s, host, false); // no photo
    EXPECT_TRUE(host.record.picture.isNull());
    EXPECT_EQ(host.record.fields[OverlaySizeAdjustment], "0.5");
    EXPECT_EQ(host.record.fields[OverlayAdjustX], "2");
    EXPECT_EQ(host.record.fields[OverlayAdjustY], "3");
    EXPECT_EQ(host.settings["ShowOverlay"], "0");
    EXPECT_EQ(host.settings["OverlaySizeAdjustment"], "0.25");

    s.WorkingLensPhoto = filled(120, 120, Qt::blue);
    // With a photo, the record takes the working photo and the state's size and offsets as text,
    // and ShowOverlay becomes "1".
    SaveOverlayPicture(s, host, true);
    EXPECT_EQ(host.record.picture, s.WorkingLensPhoto);
    EXPECT_EQ(host.record.fields[OverlaySizeAdjustment], "0.25");
    EXPECT_EQ(host.record.fields[OverlayAdjustX], "-1.5");
    EXPECT_EQ(host.record.fields[OverlayAdjustY], "0.1");
    EXPECT_EQ(host.settings["ShowOverlay"], "1");
}

TEST_F(Overlay, AdjustImageDimensionsOnlyShrinks)
{
    // Each row is width, height, box width, box height and the expected result. Sizes are only
    // scaled down, keeping their ratio. For example, 400 x 300 into 100 x 50: the width alone
    // would give 100 x 75, still too high, so the height sets the factor at 1/6, giving 66.67 x
    // 50.
    const struct {
        double w, h, dw, dh, ew, eh;
    } cases[] = {
        {200, 100, 100, 100, 100, 50}, // too wide
        {100, 200, 100, 100, 50, 100}, // too high
        {400, 300, 100, 50, 400.0 / 6, 50},
        {50, 40, 100, 100, 50, 40}, // fits: unchanged
        {0, 0, -1, -1, 0, 0},       // no division by 0
    };
    for (const auto &c : cases) {
        double w = c.w, h = c.h;
        AdjustImageDimensions(w, h, c.dw, c.dh);
        EXPECT_DOUBLE_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

} // namespace
