#include "editor/window/frm_shape_scanner_editor.h"
#include "session_host.h"

#include "capture/scanner_calibration.h"
#include "editor/view/lens_overlay.h"
#include "editor/view/trace_measures.h"
#include "platform/prompt.h"
#include "support/lens_photos.h"

#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cmath>

using ImportWindow = EditorRun;

// The editor opened in IMPORT mode with the real importer and a chosen drawing.
TEST_F(ImportWindow, TheChosenDrawingBecomesTheOutline)
{
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    platform::ScopedScriptedPrompt prompt;
    for (const char *even : {"1", "0"}) {
        SCOPED_TRACE(even);
        platform::SaveSetting(QStringLiteral("UseEvenShape"), QLatin1String(even));
        prompt->files.push_back(QStringLiteral(VANTREL_TEST_DRAWINGS "/circle50.dxf"));
        host.record.editAction = QStringLiteral("IMPORT");
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        DrawTraceInBackGround(editor.state, editor);
        EXPECT_NEAR(editor.state.ShapeA, 50.0, 0.011);
        EXPECT_NEAR(editor.state.ShapeB, 50.0, 0.011);
        if (QLatin1String(even) == QLatin1String("0")) { // the packet's own points and angles
            EXPECT_EQ(editor.state.TraceAngles.size(), editor.state.TraceRadii.size());
        }
        EXPECT_GT(editor.state.TraceRadii.size(), 300u);
    }
    frmShapeScannerEditor::importerFactory = nullptr;
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

// An outline imported without a lens photo is re-centred on its box: a
// circle of 20 mm whose centre lies 5 mm right of the importer's.
TEST_F(ImportWindow, AnOutlineWithoutAPhotoIsReCentred)
{
    struct OffCentreCircle : ImageImporter {
        int ImportImage(std::vector<double> &outline, long, std::vector<double> &shelf, long, long, const QString &,
                        const QString &) override
        {
            for (std::size_t i = 0; i < outline.size(); ++i) {
                const double a = 2 * M_PI * double(i) / double(outline.size());
                outline[i] = 100 * (5 * std::cos(a) + std::sqrt(400 - 25 * std::sin(a) * std::sin(a)));
            }
            std::fill(shelf.begin(), shelf.end(), 0.0);
            return 1;
        }
    };
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<OffCentreCircle>(); };
    platform::ScopedScriptedPrompt prompt;
    host.record.editAction = QStringLiteral("IMPORT");
    frmShapeScannerEditor editor(host.record);
    ASSERT_TRUE(editor.Form_Load());
    frmShapeScannerEditor::importerFactory = nullptr;
    DrawTraceInBackGround(editor.state, editor);
    EXPECT_NEAR(editor.state.ShapeHalfA[0], 20.0, 0.05);
    EXPECT_NEAR(editor.state.ShapeHalfA[1], 20.0, 0.05);
    EXPECT_NEAR(editor.state.ShapeHalfB[0], 20.0, 0.05);
    // No drill feature is chosen in an import run: the Drilling tab waits for one.
    editor.show();
    EXPECT_FALSE(editor.SSTab1->isTabVisible(4));
}


namespace
{

// A lens `widthMm` x `heightMm` (dark grey on white) in a PNG of `dpi` dots per inch.
QString lensPicture(const QString &folder, double widthMm, double heightMm, double dpi)
{
    const double perMm = dpi / 25.4;
    QImage image(int(std::lround((widthMm + 20) * perMm)), int(std::lround((heightMm + 20) * perMm)),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawEllipse(QPointF(image.width() / 2.0, image.height() / 2.0), widthMm / 2 * perMm,
                        heightMm / 2 * perMm);
    painter.end();
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    const QString path = QDir(folder).filePath(QStringLiteral("lens.png"));
    image.save(path);
    return path;
}

// The dark columns of the photo's middle row: the lens's width in photo pixels.
int lensWidthInPhoto(const QImage &photo)
{
    int first = -1, last = -1;
    for (int x = 0; x < photo.width(); ++x)
        if (qGray(photo.pixel(x, photo.height() / 2)) < 128) {
            first = first < 0 ? x : first;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

// A lens photo imported with its picture lies under the outline traced from
// it, at the outline's size and whole, with or without a scanner calibration
// file; the overlay's own size adjustment starts at 0, whatever the record
// held, unless the calibrated picture is too small to show the whole lens so.
TEST_F(ImportWindow, TheImportedPhotoLiesUnderItsOutline)
{
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    QTemporaryDir pictures;
    const QString picture = lensPicture(pictures.path(), 54, 36, 300);
    const struct {
        double calibration; // pixels per millimetre of the scanner calibration file; 0 none
        bool adjusted;
    } cases[] = {{0, false}, {52, false}, {80, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.calibration);
        QFile::remove(capture::RadiusBiasFile());
        if (c.calibration > 0) {
            ASSERT_TRUE(capture::SaveRadiusBias(std::vector<double>(400, 29.0 * c.calibration)));
        }
        platform::ScopedScriptedPrompt prompt;
        prompt->files.push_back(picture);
        prompt->inputs.push_back(QStringLiteral("300"));
        host.record.fields[records::exchange::OverlaySizeAdjustment] = QStringLiteral("0.05");
        host.record.editAction = QStringLiteral("IMPORT");
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        const ShapeEditorState &s = editor.state;
        EXPECT_NEAR(s.ShapeA, 54, 0.3);
        EXPECT_EQ(s.OverlaySize > 0, c.adjusted) << s.OverlaySize;
        EXPECT_TRUE(c.adjusted || s.OverlaySize == 0) << s.OverlaySize;
        const QImage &photo = s.WorkingLensPhoto;
        const OverlayPlacement place = PlaceOverlay(s, photo.size(), true, 0);
        ASSERT_TRUE(place.Shown);
        const int lens = lensWidthInPhoto(photo);
        EXPECT_LE(lens, photo.width() - 2); // white on both sides: the lens is whole
        EXPECT_NEAR(lens * place.Rect.width() / photo.width(), s.ShapeA * s.ViewScale, 0.02 * s.ShapeA * s.ViewScale);
        EXPECT_NEAR(place.Rect.center().x(), s.MagnifiedWidth / 2.0, 2);
        editor.state.ShapeUnchanged = true;
        editor.cmdClose_Click();
    }
    frmShapeScannerEditor::importerFactory = nullptr;
}

// An import without a shelf has none, as the same frame saved and opened again:
// the shelf count and the caption's shelf curve read the same.
TEST_F(ImportWindow, AnImportWithoutAShelfHasNone)
{
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    platform::SaveSetting(QStringLiteral("UseEvenShelf"), QStringLiteral("1"));
    const auto shown = [](frmShapeScannerEditor &editor) {
        QStringList seen{editor.windowTitle()};
        for (QLabel *label : editor.findChildren<QLabel *>())
            if (label->text().startsWith(QLatin1String("Shelf:")))
                seen << label->text();
        return seen;
    };
    platform::ScopedScriptedPrompt prompt;
    prompt->files.push_back(QStringLiteral(VANTREL_TEST_DRAWINGS "/circle50.dxf"));
    host.record.editAction = QStringLiteral("IMPORT");
    QStringList imported;
    {
        frmShapeScannerEditor editor(host.record);
        ASSERT_TRUE(editor.Form_Load());
        EXPECT_EQ(editor.state.ShelfRadii, std::vector<double>{0.0});
        imported = shown(editor);
        editor.Command1_Click();
        ASSERT_TRUE(editor.Unloaded());
    }
    host.record.editAction = QStringLiteral("EDIT");
    frmShapeScannerEditor reopened(host.record);
    ASSERT_TRUE(reopened.Form_Load());
    EXPECT_EQ(imported, shown(reopened));
    EXPECT_TRUE(imported.contains(QStringLiteral("Shelf: None"))) << imported.join(QLatin1Char('|')).toStdString();
    reopened.state.ShapeUnchanged = true;
    frmShapeScannerEditor::importerFactory = nullptr;
}

// Lens photos made here come in through Import Image at the default settings
// and Save Exit as drawn: the record's outline on each of its 400 rays against
// the drawn outline on that ray, and its A, B, ED and C. Notches of several
// widths and depths keep their square walls and their whole bottom (the
// smoothing and the fine reading once sloped the walls over 3 to 4 rays, a
// 4 x 3 notch lost 2.3 mm of C at 300 dpi, and a notch of fewer than 5 rays
// was taken for noise and lost), beside a circle, an ellipse and a rounded
// rectangle, and a circle with dark specks just inside its edge; clean, and
// blurred with noise; light and dark lenses.
//
// Tolerances. A ray within 1.5 pixels of a wall may take either side of it or
// a point between (the pixels there hold both, and the noisy photos are
// blurred by 1.4 pixels): each ray is held to the drawn radii within 1.5
// pixels either side of it, and to 0.09 mm beyond them (a pixel at 300 dpi:
// the centre is the box of what was read, the record keeps 2 places, and a
// ray next to a corner is read on 3 lines instead of 7). C is held within 0.1
// mm of the drawn outline's C on the same 400 rays, a ray next to a wall
// taking the side (or the point between) the import read: the drawing's own C is longer by the walls
// between rays (1.17 mm for the 4 x 3 notch), and a wall ray read halfway
// cuts its corner short by up to 0.3 mm, which no import on 400 rays can tell.
// A, B and ED within 0.05 mm of the drawing, as before; ED within 0.075 mm
// where rays next to corners or specks, read on 3 lines, may hold the largest
// radius (their noise is sqrt(7 / 3) times the rest's).
//
// Regular polygons 50 mm across their corners (a corner at 0 degrees; the
// octagon turned a third of a ray, so its corners fall between rays), and the
// 12 points of the test packets joined by straight lines, hold every ray,
// corners included, within one pixel of the drawing on that ray.
// They are measured against the drawing on the same 400 rays (a corner
// between rays is not on the outline): A, B and ED, from corner to corner,
// within two pixels; C within 0.2 mm, as a corner ray read short by part of
// a pixel shortens both sides beside it.
TEST_F(ImportWindow, PicturesComeInAsDrawn)
{
    using namespace testsupport;
    frmShapeScannerEditor::importerFactory = [] { return std::make_unique<capture::LensImageImporter>(); };
    const struct {
        LensShape shape;
        bool specks;
        double ed;
        bool corners = false;
    } cases[] = {{{"notch 4 x 3 at 90 degrees", notchedDisc(50, 4, 3, 90)}, false, 0.075},
                 {{"notch 2 x 1 at 30 degrees", notchedDisc(50, 2, 1, 30)}, false, 0.075},
                 {{"notch 6 x 2 at 200 degrees", notchedDisc(50, 6, 2, 200)}, false, 0.075},
                 {{"notch 1.5 x 1 at 120 degrees", notchedDisc(50, 1.5, 1, 120)}, false, 0.075},
                 {{"notch 1 x 2 at 250 degrees", notchedDisc(50, 1, 2, 250)}, false, 0.075},
                 {{"notch 3 x 0.5 at 315 degrees", notchedDisc(50, 3, 0.5, 315)}, false, 0.075},
                 {{"circle 50", ellipse(50, 50)}, false, 0.05},
                 {{"circle 50 with specks", ellipse(50, 50)}, true, 0.075},
                 {{"ellipse 56 x 38 turned 4", turned(ellipse(56, 38), 4)}, false, 0.05},
                 {{"rounded rectangle 52 x 34 turned -3", turned(roundedRectangle(52, 34, 8), -3)}, false, 0.05},
                 {{"hexagon", regularPolygon(50, 6)}, false, 0, true},
                 {{"octagon turned 0.3", regularPolygon(50, 8, 0.3)}, false, 0, true},
                 {{"decagon", regularPolygon(50, 10)}, false, 0, true},
                 {{"dodecagon", regularPolygon(50, 12)}, false, 0, true},
                 {{"12-point packet outline",
                   joinedRadii({25, 24.5, 23, 22, 23, 24.5, 26, 26.5, 26, 25, 24.5, 24.8})},
                  false,
                  0,
                  true}};
    QTemporaryDir pictures;
    for (std::size_t s = 0; s < std::size(cases); ++s)
        for (const int dpi : {300, 600})
            for (const bool noisy : {false, true}) {
                const std::vector<QPointF> &drawn = cases[s].shape.points;
                // A dark lens is a light one inverted: each shape, resolution
                // and condition meets both polarities over the table.
                const bool darkLens = (s + (dpi > 300) + noisy) % 2 != 0;
                SCOPED_TRACE(QStringLiteral("%1 at %2 dpi, %3, %4")
                                 .arg(QLatin1String(cases[s].shape.name))
                                 .arg(dpi)
                                 .arg(QLatin1String(noisy ? "blurred and noisy" : "clean"))
                                 .arg(QLatin1String(darkLens ? "dark lens" : "light lens"))
                                 .toStdString());
                QImage picture = photograph(drawn, dpi, noisy);
                if (cases[s].specks)
                    speckle(picture, drawn, dpi);
                if (darkLens)
                    picture.invertPixels();
                const QString path = QDir(pictures.path()).filePath(QStringLiteral("lens.png"));
                ASSERT_TRUE(picture.save(path));
                platform::ScopedScriptedPrompt prompt;
                prompt->files.push_back(path);
                prompt->inputs.push_back(QString::number(dpi));
                host.record.fields = {};
                host.record.measures = {};
                host.record.editAction = QStringLiteral("IMPORT");
                {
                    frmShapeScannerEditor editor(host.record);
                    ASSERT_TRUE(editor.Form_Load());
                    editor.Command1_Click();
                    ASSERT_TRUE(editor.Unloaded());
                }
                std::vector<double> stored;
                for (const QString &value : host.record.fields[records::exchange::RTraceData].split(QLatin1Char(';')))
                    stored.push_back(value.toDouble());
                ASSERT_EQ(stored.size(), 400u);

                const QPointF centre = boxCentre(drawn);
                const double pixel = 25.4 / dpi;
                std::vector<double> onRays; // the drawing on each ray, on the side read next to a wall
                int wrong = 0;
                for (std::size_t i = 0; i < stored.size(); ++i) {
                    const double a = 2 * std::numbers::pi * double(i) / 400;
                    const double exact = radiusOnRay(drawn, centre, a);
                    const double before = radiusOnRay(drawn, centre, a - 1.5 * pixel / exact),
                                 after = radiusOnRay(drawn, centre, a + 1.5 * pixel / exact);
                    const double low = std::min({before, exact, after}), high = std::max({before, exact, after});
                    const bool wall = !cases[s].corners && high - low > 0.1;
                    onRays.push_back(wall ? std::clamp(stored[i], low, high) : exact);
                    const double off = cases[s].corners ? std::fabs(stored[i] - exact)
                                                        : std::max({low - stored[i], stored[i] - high, 0.0});
                    if (wrong < 5 && off > (cases[s].corners ? pixel : 0.09)) {
                        ADD_FAILURE() << "ray " << i << ": " << stored[i] << " for " << exact;
                        ++wrong;
                    }
                }
                const Measures truth = truthOf(drawn), rays = measuresOfRadii(onRays);
                const auto shown = [this](records::Measure m) {
                    return host.record.measures[std::size_t(m)][0].toDouble();
                };
                if (cases[s].corners) {
                    EXPECT_NEAR(shown(records::Measure::A), rays.a, 2 * pixel);
                    EXPECT_NEAR(shown(records::Measure::B), rays.b, 2 * pixel);
                    EXPECT_NEAR(shown(records::Measure::ED), rays.ed, 2 * pixel);
                    EXPECT_NEAR(shown(records::Measure::C), rays.c, 0.2);
                    continue;
                }
                EXPECT_NEAR(shown(records::Measure::A), truth.a, 0.05);
                EXPECT_NEAR(shown(records::Measure::B), truth.b, 0.05);
                EXPECT_NEAR(shown(records::Measure::ED), truth.ed, cases[s].ed);
                EXPECT_NEAR(shown(records::Measure::C), rays.c, 0.1);
            }
    frmShapeScannerEditor::importerFactory = nullptr;
}
