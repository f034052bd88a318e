/*
 * Tests RecordPreview, which draws each eye's outline and drill holes from the RecordModel's
 * fields into a TracePicture. It also measures changed outlines back into the model, builds
 * edge-type captions, locks the frame type and can write a circle outline. The fixture builds two
 * 300x240 pictures at millimetre scale, one model and a preview bound to the model, the right
 * picture and the left picture. Tests render a picture into an image and check pixels at
 * millimetre positions, so drawing is always checked after RefreshBoth or DrawShape.
 */
#include "records/record_preview.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "records/record_model.h"
#include "records_fixture.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"
#include "trace/vca_trace.h"

#include <QImage>
#include <QPainter>

#include <utility>

using records::RecordModel;
using records::RecordPreview;

namespace
{
// Colour the pixel checks expect holes to be drawn in.
const QRgb Blue = qRgb(0, 0, 255);

// Paints the picture into an image of the picture's own pixel size.
QImage render(const TracePicture &picture)
{
    QImage image(picture.pixelSize(), QImage::Format_RGB32);
    QPainter painter(&image);
    picture.paint(painter, image.rect());
    return image;
}

bool allOf(const QImage &image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

// Pixel at a millimetre position; y is negated before conversion, exactly as in blueNear.
QRgb at(const QImage &image, const TracePicture &picture, double xMm, double yMm)
{
    const QPoint p = picture.toPixels(QPointF(xMm, -yMm)).toPoint();
    return image.pixel(p);
}

// Blue within one pixel of the point (a 1-pixel line may fall beside it).
bool blueNear(const QImage &image, const TracePicture &picture, double xMm, double yMm)
{
    const QPoint p = picture.toPixels(QPointF(xMm, -yMm)).toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(p + QPoint(dx, dy)) == Blue)
                return true;
    return false;
}

// Adds one VCADrillData row; end point and diameter default to 0 and the rectangle flag is stored
// as 1 or 0.
void addHole(qlonglong frame, const char *side, double x, double y, double endX = 0, double endY = 0,
             double diam = 0, bool rectangle = false)
{
    ASSERT_EQ(db::Execute(QStringLiteral("insert into [VCADrillData] ([FrameID], [Side], [Hole X], [Hole Y], "
                                         "[Hole End X], [Hole End Y], [Hole Diam], [Rectangle]) "
                                         "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {frame, QString::fromLatin1(side), x, y, endX, endY, diam, rectangle ? 1 : 0}),
              1);
}

// Four radii of 20; the test below expects its A to measure 40.00.
const QString Square = QStringLiteral("20;20;20;20");
} // namespace

class RecordPreviewTest : public RecordsTest
{
protected:
    // Each picture is sized and scaled before any test draws into it.
    void SetUp() override
    {
        RecordsTest::SetUp();
        for (TracePicture *p : {&right, &left}) {
            p->setPixelSize(QSize(300, 240));
            mod_Quarn_NewOMAcode::SetMillimetreScale(*p);
        }
    }
    // Tests change the global HBias, so it is restored for later tests.
    void TearDown() override
    {
        app::HBias = 1.0;
        RecordsTest::TearDown();
    }
    void open(const QString &id)
    {
        app::CurrentRecordId = id;
        model.OpenFrameRecord();
        if (id == QLatin1String("-1"))
            model.AddNewRecord();
    }
    // Declared before preview, which is built from references to the model and both pictures.
    TracePicture right{QSize(), 96, 96};
    TracePicture left{QSize(), 96, 96};
    RecordModel model;
    RecordPreview preview{model, right, left};
};

// An outline of fewer points than an outline needs is not drawn; it is
// measured as the import measures it, so that the measures stored and sent
// beside it are its own and the row's export read back changes none.
TEST_F(RecordPreviewTest, AnOutlineTooShortToDrawIsWhiteAndMeasuredAsTheImportMeasuresIt)
{
    // The right outline has three radii, too few to draw; the left has four.
    const qlonglong id = testsupport::addFrame({{"JOB", "J"}, {"R-TraceData", "20;20;20"}, {"L-TraceData", Square}});
    open(QString::number(id));
    preview.RefreshBoth();
    EXPECT_TRUE(allOf(render(right), qRgb(255, 255, 255)));
    // Four radii are an outline: drawn on the settings' black.
    EXPECT_FALSE(allOf(render(left), qRgb(255, 255, 255)));
    // Outlines as stored show the measures stored with them: none here.
    EXPECT_EQ(model.MeasureText(records::Measure::A, 0), QString());
    EXPECT_EQ(model.MeasureText(records::Measure::A, 1), QString());
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_TRUE(stored(id, "L-A").isNull());
    // A changed outline is measured, and the measures reach the row with it.
    model.SetFieldText(records::exchange::LTraceData, Square);
    preview.RefreshBoth();
    EXPECT_EQ(model.MeasureText(records::Measure::A, 1), QStringLiteral("40.00"));
    EXPECT_EQ(model.MeasureText(records::Measure::A, 0), QString());
    model.SetFieldText(records::exchange::RTraceData, QStringLiteral("20;20;20"));
    preview.RefreshBoth();
    EXPECT_TRUE(allOf(render(right), qRgb(255, 255, 255)));
    // The import's measures of a three-point trace must equal the preview's right-eye measures, so
    // an export read back changes none.
    clsVCATrace imported;
    imported.ProcessTrace("TRCFMT=1;3;E;R;F\r\nR=2000;2000;2000\r\n");
    const std::pair<records::Measure, double> measures[] = {{records::Measure::A, imported.A(0)},
                                                            {records::Measure::B, imported.B(0)},
                                                            {records::Measure::C, imported.c(0)},
                                                            {records::Measure::ED, imported.ED(0)},
                                                            {records::Measure::EDA, imported.EDA(0)}};
    for (const auto &[measure, value] : measures)
        EXPECT_EQ(model.MeasureText(measure, 0).toDouble(), value) << int(measure);
    // A is formatted with two decimals and EDA with one.
    EXPECT_EQ(model.MeasureText(records::Measure::A, 0), QStringLiteral("30.00"));
    EXPECT_EQ(model.MeasureText(records::Measure::EDA, 0), QStringLiteral("0.0"));
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_EQ(stored(id, "L-A").toDouble(), 40.0);
    EXPECT_EQ(stored(id, "R-A").toDouble(), 30.0);
    EXPECT_EQ(model.MeasureText(records::Measure::A, 1), QStringLiteral("40.00"));
    // No outline at all measures 0.
    model.SetFieldText(records::exchange::RTraceData, QString());
    preview.RefreshBoth();
    EXPECT_EQ(model.MeasureText(records::Measure::A, 0), QStringLiteral("0.00"));
    EXPECT_EQ(model.MeasureText(records::Measure::EDA, 0), QStringLiteral("0.0"));
    ASSERT_TRUE(model.SaveRecord());
    EXPECT_EQ(stored(id, "R-A").toDouble(), 0.0);

    // An angle list of another length counts as evenly spaced points.
    const QImage even = render(left);
    // Three angles for four radii count as evenly spaced points, so the drawing is unchanged.
    model.SetFieldText(records::exchange::LTraceAngles, QStringLiteral("0;10;20"));
    preview.DrawShape(1);
    EXPECT_EQ(render(left), even);
}

TEST(HolePenWidth, DiameterTimesFourTimesHBiasHalvesToEven)
{
    const struct {
        double diameter, hBias;
        int pixels;
    } cases[] = {{0, 1, 3}, {0, 1.5, 5}, {-1, 1, 3}, {1, 1, 4}, {0.625, 1, 2}, {0.875, 1, 4}, {2, 2, 16}};
    for (const auto &c : cases) {
        app::HBias = c.hBias;
        EXPECT_EQ(records::HolePenWidth(c.diameter), c.pixels) << c.diameter << " " << c.hBias;
    }
    app::HBias = 1.0;
}

// A hole with no end is a dot and one with an end is a slot. A rectangle is drawn as its outline
// only, and each eye shows just its own side's holes.
TEST_F(RecordPreviewTest, HolesAreDotsSlotsAndOutlinedRectangles)
{
    const qlonglong id = testsupport::addFrame({{"JOB", "J"}});
    addHole(id, "R", 10, 5);                       // a dot at its start
    addHole(id, "R", -20, -10, -10, -10, 1);       // a slot
    addHole(id, "R", 5, -25, 15, -15, 3, true);    // a rectangle: its outline only
    addHole(id, "L", -10, 5);                      // the left eye's own hole
    open(QString::number(id));
    preview.RefreshBoth();
    const QImage image = render(right);
    EXPECT_EQ(at(image, right, 10, 5), Blue);
    // Midpoint of the slot from -20 to -10 along y = -10.
    EXPECT_EQ(at(image, right, -15, -10), Blue);
    EXPECT_TRUE(blueNear(image, right, 5, -20)); // the rectangle's left side
    // The rectangle spans x 5 to 15 and y -25 to -15. Its left side lies at x 5, and its centre,
    // at 10 and -20, must stay undrawn.
    EXPECT_NE(at(image, right, 10, -20), Blue); // its inside
    EXPECT_NE(at(image, right, 0, 0), Blue);
    // A redraw of the other eye alone keeps that eye's own hole.
    preview.DrawShape(1);
    EXPECT_EQ(at(render(left), left, -10, 5), Blue);
    EXPECT_NE(at(render(left), left, 10, 5), Blue);
    // The left-eye redraw leaves the hole recordset with the right eye's three rows.
    EXPECT_EQ(model.HoleRs.recordCount(), 3);
}

// For an unsaved record, refreshing the grid removes the shown eye's rows filed under -1 and
// leaves the other eye's.
TEST_F(RecordPreviewTest, AnUnsavedRecordDropsTheShownEyesRowsUnderItsId)
{
    addHole(-1, "R", 1, 1);
    addHole(-1, "L", 1, 1);
    open(QStringLiteral("-1"));
    model.CurrentEye = 0;
    preview.RefreshGrid();
    EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData] where [Side] = 'R'")), 0);
    EXPECT_EQ(count(QStringLiteral("select * from [VCADrillData] where [Side] = 'L'")), 1);
    EXPECT_EQ(model.HoleRs.recordCount(), 0);
}

// Codes 1 to 5 name the edge type, and empty, 0 or unknown codes give Unknown. A detail of six or
// more characters gives Custom, while five do not. When both eyes' details reach six characters,
// the frame type locks at index 4 and remembers the choice it covers.
TEST_F(RecordPreviewTest, EdgeTypeCaptionsAndTheFrameTypeLock)
{
    const struct {
        const char *code;
        const char *detail;
        const char *word;
    } cases[] = {{"1", "", "Bevel"},      {"2", "12345", "Bevel"}, {"3", "", "Rimless"},
                 {"4", "", "Groove"},     {"5", "", "Custom"},     {"", "", "Unknown"},
                 {"0", "", "Unknown"},    {"?", "", "Unknown"},    {"1", "123456", "Custom"},
                 {"", "1;2;34", "Custom"}};
    for (const auto &c : cases) {
        EXPECT_EQ(records::EdgeTypeCaption(QString::fromLatin1(c.code), QString::fromLatin1(c.detail)),
                  QStringLiteral("Edge Type: ") + QString::fromLatin1(c.word))
            << c.code << " " << c.detail;
    }

    open(QStringLiteral("-1"));
    model.jobs.SetDefaultsForNewJob(); // Plastic
    model.SetFieldText(records::exchange::RBevelDetail, QStringLiteral("123456"));
    model.SetFieldText(records::exchange::LBevelDetail, QStringLiteral("12345"));
    // Only the right detail has six characters, so the list stays enabled at the default index 0.
    auto captions = preview.DisplayEdgeType();
    EXPECT_EQ(captions[0], QStringLiteral("Edge Type: Custom"));
    EXPECT_EQ(captions[1], QStringLiteral("Edge Type: Bevel"));
    EXPECT_TRUE(model.jobs.ComboFields(jobs::FrameTypeList).enabled);
    EXPECT_EQ(model.FrameTypeIndex(), 0);

    model.SetFieldText(records::exchange::LBevelDetail, QStringLiteral("654321"));
    captions = preview.DisplayEdgeType();
    EXPECT_FALSE(model.jobs.ComboFields(jobs::FrameTypeList).enabled);
    EXPECT_EQ(model.FrameTypeIndex(), 4);
    EXPECT_EQ(captions[1], QStringLiteral("Edge Type: Custom"));

    // Released as soon as one eye's text is short again: the type chosen
    // before shows again, and the captions follow at once.
    model.SetFieldText(records::exchange::LBevelDetail, QString());
    captions = preview.DisplayEdgeType();
    EXPECT_TRUE(model.jobs.ComboFields(jobs::FrameTypeList).enabled);
    EXPECT_EQ(model.FrameTypeIndex(), 0);
    EXPECT_EQ(captions[1], QStringLiteral("Edge Type: Bevel"));
    // A type chosen while locked (as the shape editor chooses) is the one that stays.
    model.SetFieldText(records::exchange::LBevelDetail, QStringLiteral("654321"));
    preview.DisplayEdgeType();
    // A choice made while locked is remembered rather than shown, and it appears once the lock is
    // released.
    model.SetFrameTypeIndex(2);
    preview.DisplayEdgeType();
    EXPECT_EQ(model.FrameTypeIndex(), 4);
    model.SetFieldText(records::exchange::LBevelDetail, QString());
    preview.DisplayEdgeType();
    EXPECT_EQ(model.FrameTypeIndex(), 2);
}

// The circle writes 400 radii of 25.00 to both eyes and clears the angle list; the left ED then
// measures 50.00.
TEST_F(RecordPreviewTest, TheCircleIsFourHundredRadiiOfTwentyFive)
{
    open(QStringLiteral("-1"));
    model.SetFieldText(records::exchange::RTraceAngles, QStringLiteral("1;2"));
    preview.Create50mmCircle();
    const QStringList radii = records::SplitList(model.FieldText(records::exchange::RTraceData));
    EXPECT_EQ(radii.size(), 400);
    EXPECT_EQ(radii.count(QStringLiteral("25.00")), 400);
    EXPECT_EQ(model.FieldText(records::exchange::LTraceData), model.FieldText(records::exchange::RTraceData));
    EXPECT_EQ(model.FieldText(records::exchange::RTraceAngles), QString());
    EXPECT_EQ(model.MeasureText(records::Measure::ED, 1), QStringLiteral("50.00"));
}
