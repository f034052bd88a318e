/*
 * Draws one eye's lens outline, its shelf and a bounding box onto a TracePicture at true
 * millimetre size, then passes the same radii and angles to MeasureTrace. The picture's scale mode
 * is saved before SetMillimetreScale changes it and restored at the end. The outline and the shelf
 * both turn text radii into points through pointAngle, negating X for Mirror and Y for display.
 * The outline loop's extents size the box and are written into A and B, which MeasureTrace then
 * rewrites for the same slot.
 */
#include "trace/trace_drawing.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "trace/trace_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mod_Quarn_NewOMAcode {

namespace {

bool usableFactor(double f) { return f != 0 && std::isfinite(f); }

// Uses the point's own angle text, or the i-th of count evenly spaced directions (count 400, i 100
// gives 90 degrees), converted to radians and rounded to 12 places.
double pointAngle(const QStringList &angles, bool ownAngles, qsizetype i, qsizetype count)
{
    double degrees = ownAngles ? numtext::leadingNumber(angles[i]) : 360.0 / double(count) * double(i);
    return numtext::roundTo(degrees * mod_Quarn_Config::RadiansPerDegree(), 12);
}

} // namespace

void SetMillimetreScale(TracePicture &Picture)
{
    const QSize pixels = Picture.pixelSize();
    Picture.setScaleMode(TracePicture::ScaleMode::Millimetres);
    const double widthMm = Picture.widthMm();
    const double heightMm = Picture.heightMm();
    // Example: a picture 400 pixels and 100 mm wide with HBias 2 spans -25 to 25 scaled
    // millimetres and records 400 / 50 = 8 pixels per millimetre.
    const double h = app::HBias, v = app::VBias;
    if (usableFactor(h) && usableFactor(v))
        Picture.setScale(-widthMm / 2 / h, -heightMm / 2 / v, widthMm / 2 / h, heightMm / 2 / v);
    if (usableFactor(h) && widthMm > 0)
        app::ScreenPixelsPerMmX = pixels.width() / (widthMm / h);
    if (usableFactor(v) && heightMm > 0)
        app::ScreenPixelsPerMmY = pixels.height() / (heightMm / v);
}

void DrawTraceAndMeasure(TracePicture &Picture, bool Mirror, int Side, const QStringList &Radii,
                         const QStringList &Angles, EyeValues &A, EyeValues &B, EyeValues &C, EyeValues &ED,
                         EyeValues &EDA, long TraceColour, long BackColour, long BoxColour,
                         const QStringList &ShelfRadii, const QStringList &ShelfAngles, long ShelfColour)
{
    using mod_Quarn_Config::colorFromNumber;
    const bool ownAngles = Angles.size() == Radii.size();
    const bool shelfOwnAngles = ShelfAngles.size() == ShelfRadii.size();
    const bool validSide = Side == 0 || Side == 1;
    // An invalid side maps to slot 0 only to keep the index in range; every use is guarded by
    // validSide, so A and B stay untouched then.
    const auto slot = static_cast<std::size_t>(validSide ? Side : 0);

    Picture.setBackColor(colorFromNumber(BackColour));
    Picture.setForeColor(colorFromNumber(TraceColour));
    Picture.clear();
    const TracePicture::ScaleMode savedMode = Picture.scaleMode();
    SetMillimetreScale(Picture);

    // The outline, in the colour of the setting whatever TraceColour says.
    Picture.setDrawWidth(2);
    const QColor outlineColour = colorFromNumber(mod_Quarn_Config::GetTraceColor());
    // Extents start at 0, so the origin always lies inside them: an outline lying wholly right of
    // the origin keeps left at 0.
    double left = 0, right = 0, up = 0, down = 0;
    const qsizetype count = Radii.size();
    QPointF first, previous;
    for (qsizetype i = 0; i < count; ++i) {
        const double r = numtext::leadingNumber(Radii[i]);
        const double a = pointAngle(Angles, ownAngles, i, count);
        double x = r * std::cos(a);
        if (Mirror)
            x = -x;
        x = numtext::roundTo(x, 12);
        const double y = numtext::roundTo(r * std::sin(a), 12);
        if (x < 0)
            left = std::max(left, -x);
        if (x > 0)
            right = std::max(right, x);
        if (y > 0)
            up = std::max(up, y);
        if (y < 0)
            down = std::max(down, -y);
        const QPointF point(x, -y);
        if (i == 0)
            first = point;
        // The first pass draws a zero-length line at the first point; each later pass joins the
        // point to the previous one.
        Picture.drawLine(i == 0 ? point : previous, point, outlineColour);
        previous = point;
    }
    // The closing side back to the first point; an empty radius list draws nothing.
    if (count > 0)
        Picture.drawLine(previous, first, outlineColour);
    Picture.refresh();

    if (validSide) {
        // Each extent is rounded on its own: left 30.004 and right 25.006 give 30.00 + 25.01 =
        // 55.01.
        A[slot] = numtext::roundTo(left, 2) + numtext::roundTo(right, 2);
        B[slot] = numtext::roundTo(up, 2) + numtext::roundTo(down, 2);
    }

    // The shelf: segments only between points of a value above 0.1.
    const qsizetype shelfCount = ShelfRadii.size();
    // Fewer than four shelf points draw no shelf at all.
    if (shelfCount >= 4) {
        const QColor shelfColour = colorFromNumber(ShelfColour);
        std::vector<double> radii(static_cast<std::size_t>(shelfCount));
        std::vector<QPointF> points(static_cast<std::size_t>(shelfCount));
        for (qsizetype i = 0; i < shelfCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            radii[k] = numtext::leadingNumber(ShelfRadii[i]);
            const double a = pointAngle(ShelfAngles, shelfOwnAngles, i, shelfCount);
            const double x = radii[k] * std::cos(a);
            points[k] = QPointF(Mirror ? -x : x, -(radii[k] * std::sin(a)));
            // A segment needs both ends above 0.1, so a run of zero radii leaves a gap in the
            // shelf.
            if (i > 0 && radii[k - 1] > 0.1 && radii[k] > 0.1)
                Picture.drawLine(points[k - 1], points[k], shelfColour);
        }
        if (radii.front() > 0.1 && radii.back() > 0.1)
            Picture.drawLine(points.back(), points.front(), shelfColour);
        Picture.refresh();
    }

    // The box centred on the origin, and the centre lines outside it.
    SetMillimetreScale(Picture);
    Picture.setDrawWidth(1);
    Picture.setForeColor(colorFromNumber(BoxColour));
    if (validSide) {
        const double halfA = A[slot] / 2, halfB = B[slot] / 2;
        Picture.drawLine({-halfA, -halfB}, {halfA, -halfB});
        Picture.drawLine({halfA, -halfB}, {halfA, halfB});
        Picture.drawLine({halfA, halfB}, {-halfA, halfB});
        Picture.drawLine({-halfA, halfB}, {-halfA, -halfB});
        // Half the scale's span, so each centre line runs from the picture's edge to the box's
        // edge.
        const double halfW = Picture.scaleWidth() / 2, halfH = Picture.scaleHeight() / 2;
        Picture.drawLine({-halfW, 0}, {-halfA, 0});
        Picture.drawLine({halfW, 0}, {halfA, 0});
        Picture.drawLine({0, -halfH}, {0, -halfB});
        Picture.drawLine({0, halfH}, {0, halfB});
    }
    Picture.refresh();

    Picture.setScaleMode(savedMode);
    // MeasureTrace rewrites A and B from the outline's own bounds and fills C, ED and EDA; for a
    // Side other than 0 or 1 it writes nothing.
    MeasureTrace(Side, Radii, Angles, A, B, C, ED, EDA);
}

} // namespace mod_Quarn_NewOMAcode
