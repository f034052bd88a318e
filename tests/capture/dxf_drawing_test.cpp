/*
 * Tests the DXF import. outlineFromDrawing turns a drawing's bytes into a requested count of
 * whole-number radii, or into an error text with empty radii; joinLoops and signedArea are the
 * piece-joining steps; drawingPacket encodes an outline as a trace packet that clsVCATrace reads
 * back. A parametrised suite checks each sample drawing's bounding box as rebuilt from its 400
 * radii. Further tests cover locale independence, refused drawings and their messages, the join
 * tolerance, the packet round trip and files cut short. Sample drawings are read from the
 * VANTREL_TEST_DRAWINGS folder.
 */
#include "capture/dxf_drawing.h"

#include "trace/vca_trace.h"

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <numbers>

namespace
{

// A file that fails to open is recorded as a test failure, but the caller still gets whatever
// readAll returns and goes on, so the parser sees that input too.
QByteArray drawing(const char *name)
{
    QFile file(QStringLiteral(VANTREL_TEST_DRAWINGS "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Box width and height of 400 radii (1/100 mm) at 0.9 degree steps.
std::pair<double, double> boxOf(const std::vector<double> &radii)
{
    // The box starts at zero rather than at the first point, so it always contains the centre;
    // this only matches the drawn size for outlines that surround their centre.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        // Radii are evenly spaced over a full turn: with 400 radii each step is 2π/400, that is
        // 0.9 degrees.
        const double a = static_cast<double>(i) * 2 * std::numbers::pi / static_cast<double>(radii.size());
        minX = std::min(minX, radii[i] * std::cos(a));
        maxX = std::max(maxX, radii[i] * std::cos(a));
        minY = std::min(minY, radii[i] * std::sin(a));
        maxY = std::max(maxY, radii[i] * std::sin(a));
    }
    // For circle50.dxf every radius is 2500, so the box is 5000 by 5000 hundredths, 50 mm square.
    return {maxX - minX, maxY - minY};
}

// Expected box width a and height b for one sample drawing.
struct Measured {
    const char *file;
    double a, b; // 1/100 mm
};

} // namespace

class DrawingMeasures : public ::testing::TestWithParam<Measured>
{
};

TEST_P(DrawingMeasures, MeasureAsDrawn)
{
    const Measured &c = GetParam();
    const capture::DrawingOutline outline = capture::outlineFromDrawing(drawing(c.file), 400);
    ASSERT_TRUE(outline.error.isEmpty()) << outline.error.toStdString();
    ASSERT_EQ(outline.radii.size(), 400u);
    const auto [a, b] = boxOf(outline.radii);
    // A tolerance of 1.0 is one hundredth of a millimetre.
    EXPECT_NEAR(a, c.a, 1.0);
    EXPECT_NEAR(b, c.b, 1.0);
    // The importer must round every radius to a whole hundredth of a millimetre.
    for (double r : outline.radii)
        EXPECT_EQ(r, std::round(r));
}

INSTANTIATE_TEST_SUITE_P(
    Drawings, DrawingMeasures,
    ::testing::Values(Measured{"circle50.dxf", 5000, 5000}, Measured{"rect_lwpolyline.dxf", 5000, 3000},
                      Measured{"rect_inches.dxf", 5000, 3000}, Measured{"rect_unitless.dxf", 5000, 3000},
                      Measured{"rect_pieces.dxf", 5000, 3000}, Measured{"circle_spline.dxf", 5000, 5000},
                      Measured{"circle_ellipse.dxf", 5000, 5000},
                      // a 25 x 15 block inside a block, inserted scaled 2 and turned 90 degrees
                      Measured{"rect_insert.dxf", 3000, 5000},
                      // a mirrored half disc joined by a line drawn in world coordinates
                      Measured{"arc_mirrored.dxf", 5000, 2500},
                      // a hole inside the outline, a block never inserted, annotation
                      Measured{"circle_hole.dxf", 5000, 5000}, Measured{"unused_block.dxf", 5000, 5000},
                      Measured{"annotated.dxf", 5000, 5000}),
    [](const auto &info) {
        // The test name is the file name up to its first dot, so circle50.dxf gives circle50.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(DxfDrawing, ACircleGivesEqualRadiiWhateverTheLocale)
{
    const capture::DrawingOutline plain = capture::outlineFromDrawing(drawing("circle50.dxf"), 400);
    EXPECT_EQ(plain.radii, std::vector<double>(400, 2500.0));

    // The C locale is saved so it can be restored before the comparison, whichever way the
    // comparison goes.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // If neither comma-decimal locale is installed the test still runs; comma only reports in the
    // failure message whether one was actually set.
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
    const QLocale qtBefore;
    // Qt's default locale is switched as well, so that neither C nor Qt number parsing may depend
    // on the locale.
    QLocale::setDefault(QLocale(QLocale::German));
    const capture::DrawingOutline german = capture::outlineFromDrawing(drawing("circle50.dxf"), 400);
    QLocale::setDefault(qtBefore);
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(german.radii, plain.radii) << "C locale with a comma: " << comma;
}

// Each refused file must give an error containing its message and no radii at all.
TEST(DxfDrawing, RefusedDrawingsNameTheirCause)
{
    const struct {
        const char *file;
        const char *message;
    } cases[] = {
        {"two_circles.dxf", "two outlines of about the same size"},
        {"open_polyline.dxf", "no closed outline"},
        {"units_feet.dxf", "units cannot be imported"},
        {"face3d.dxf", "3DFACE"},
        {"binary.dxf", "binary DXF"},
        {"self_insert.dxf", "inserts itself: LOOP"},
        {"crescent.dxf", "does not surround its centre"}, // rays to its open side meet no edge
    };
    for (const auto &c : cases) {
        const capture::DrawingOutline outline = capture::outlineFromDrawing(drawing(c.file), 400);
        EXPECT_TRUE(outline.error.contains(QLatin1String(c.message))) << c.file << ": " << outline.error.toStdString();
        EXPECT_TRUE(outline.radii.empty()) << c.file;
    }
    // Broken text gives a message, never a crash.
    for (const QByteArray &broken : {QByteArray("0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n40\nabc\n0\nENDSEC\n"),
                                     QByteArray("x\ny\n"), QByteArray()})
        EXPECT_FALSE(capture::outlineFromDrawing(broken, 400).error.isEmpty());
}

TEST(DxfDrawing, PiecesJoinWithinTheToleranceOnly)
{
    using P = capture::DrawingPoint;
    // The pieces run in mixed directions, and two endpoints miss their partners by 0.005 and
    // 0.009, both within the 0.01 tolerance.
    const std::vector<capture::DrawingPiece> square = {
        {P{0, 0}, P{10, 0}}, {P{10, 10}, P{10, 0.005}}, {P{0, 10}, P{10, 10}}, {P{0, 0.009}, P{0, 10}}};
    const std::vector<capture::DrawingPiece> loops = capture::joinLoops(square, 0.01);
    ASSERT_EQ(loops.size(), 1u);
    // The sign of the area follows the loop's direction, so only its size is checked: 10 × 10 =
    // 100.
    EXPECT_NEAR(std::fabs(capture::signedArea(loops[0])), 100, 0.1);

    std::vector<capture::DrawingPiece> gap = square;
    // Moving this end to y 0.02 leaves a 0.02 gap, over the 0.01 tolerance, so no loop closes and
    // none is returned.
    gap[1][1].y = 0.02;
    EXPECT_TRUE(capture::joinLoops(gap, 0.01).empty());
}

TEST(DxfDrawing, ThePacketReadsBackToTheDrawingsPoints)
{
    for (const char *file : {"rect_lwpolyline.dxf", "circle_spline.dxf", "rect_insert.dxf"}) {
        SCOPED_TRACE(file);
        const capture::DrawingOutline outline = capture::outlineFromDrawing(drawing(file), 400);
        ASSERT_TRUE(outline.error.isEmpty());
        const QByteArray packet = capture::drawingPacket(outline);
        // The header carries the count of packet points, not the 400 requested radii.
        EXPECT_TRUE(packet.startsWith("TRCFMT=1;" + QByteArray::number(outline.packetRadii.size()) + ";U;R;F\r\n"));

        clsVCATrace trace;
        trace.ProcessTrace(packet);
        QStringList radii, angles;
        trace.Rx_GetRadianArray(0, radii);
        trace.Rx_GetAngleArray(0, angles);
        ASSERT_EQ(static_cast<std::size_t>(radii.size()), outline.packetRadii.size());
        ASSERT_EQ(static_cast<std::size_t>(angles.size()), outline.packetAngles.size());
        double px = 0, py = 0, longest = 0;
        // k runs one past the end so that the last step measures the chord from the last point
        // back to the first, closing the loop.
        for (qsizetype k = 0; k <= radii.size(); ++k) {
            const auto i = static_cast<std::size_t>(k % radii.size());
            // Whole hundredths of a millimetre and of a degree.
            EXPECT_EQ(radii[k % radii.size()].toDouble(), outline.packetRadii[i]);
            EXPECT_EQ(angles[k % radii.size()].toDouble(), outline.packetAngles[i]);
            // Packet values are hundredths: a radius of 2500 is 25 mm and an angle of 9000 is 90
            // degrees.
            const double r = outline.packetRadii[i] / 100, a = outline.packetAngles[i] / 100;
            const double x = r * std::cos(a * std::numbers::pi / 180), y = r * std::sin(a * std::numbers::pi / 180);
            if (k > 0)
                longest = std::max(longest, std::hypot(x - px, y - py));
            px = x;
            py = y;
        }
        // No two neighbouring packet points may lie more than 1 mm apart.
        EXPECT_LE(longest, 1.0);
        EXPECT_GT(radii.size(), 150);
    }
    // The points lie on the drawing: the spline circle's within 0.01 mm of 25 mm.
    const capture::DrawingOutline circle = capture::outlineFromDrawing(drawing("circle_spline.dxf"), 400);
    for (double r : circle.packetRadii)
        EXPECT_NEAR(r, 2500, 1);
}

TEST(DxfDrawing, ADrawingCutShortIsRefused)
{
    // A closed ellipse of 72 vertices; the whole drawing reads.
    QByteArray head = "0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n72\n70\n1\n";
    QByteArray vertices;
    std::vector<qsizetype> ends;
    for (int i = 0; i < 72; ++i) {
        const double t = i * 2 * std::numbers::pi / 72;
        vertices += "10\n" + QByteArray::number(25 * std::cos(t)) + "\n20\n" +
                    QByteArray::number(18 * std::sin(t)) + "\n";
        // ends holds the byte offset after each vertex, so ends[36] ends the 37th vertex.
        ends.push_back(vertices.size());
    }
    const QByteArray tail = "0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(capture::outlineFromDrawing(head + vertices + tail, 400).error.isEmpty());

    const QByteArray cut = head + vertices.left(ends[36]); // 37 vertices, no end
    // The three breaks are: vertices cut off with no end at all, the same cut but properly closed
    // with ENDSEC and EOF, and every vertex present but no EOF. Each must give the same message.
    for (const QByteArray &broken : {cut, cut + tail, head + vertices + "0\nENDSEC\n"}) {
        const capture::DrawingOutline outline = capture::outlineFromDrawing(broken, 400);
        EXPECT_EQ(outline.error, QStringLiteral("The drawing is incomplete: the file was cut short."));
        EXPECT_TRUE(outline.radii.empty());
    }
}
