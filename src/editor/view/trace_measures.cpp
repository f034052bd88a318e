/*
 * Computes the trace and shelf measures from polar points, stores them in the state and the label
 * captions, and hands the line lists to the host for painting. measureTrace turns each point into
 * rounded X/Y, grows the half extents, sums the perimeter and reports each line through an
 * optional callback. DrawTraceInBackGround runs it on the working outline and, if the stored form
 * differs, once more on that form for the shown figures and StoredBox. The shelf has its own loop
 * because points of radius 0 break both lines and perimeter.
 */
#include "editor/view/trace_measures.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/outline_handoff.h"
#include "editor/core/screen_position.h"
#include "editor/core/shape_editor_host.h"
#include "trace/point_xy.h"
#include "trace/trace_mirror.h"

#include <cmath>
#include <functional>

namespace
{

// The colour of all four lines of the box around the trace.
constexpr int BoxColour = 16711680;

double round12(double v)
{
    return numtext::roundTo(v, 12);
}

QString T(const char *text)
{
    return modTranslate::Translate(QString::fromLatin1(text));
}

// Millimetres to 2 places, halves to even, as the record measures them.
QString mm(double value)
{
    // 3.125 becomes 3.12 before formatting.
    return numtext::format(numtext::roundTo(value, 2), QStringLiteral("####0.00"));
}

// For example "Shape: 40 (Even)".
QString countText(const char *what, std::size_t n, bool uneven)
{
    return T(what) + QStringLiteral(": ") + QString::number(n) + QStringLiteral(" (") +
           (uneven ? T("Uneven") : T("Even")) + QLatin1Char(')');
}

QString noneText(const char *what)
{
    return T(what) + QStringLiteral(": ") + T("None");
}

// Extents from the centre: (0) left / top, (1) right / bottom. A point on an
// axis adds to neither side of it.
void growExtents(double x, double y, std::array<double, 2> &halfA, std::array<double, 2> &halfB)
{
    // Extents start at zero, so an outline lying wholly right of centre keeps HalfA[0] at 0. The
    // point (-3, 4) sets HalfA[0] to 3 and HalfB[0] to 4.
    if (x < 0 && -x > halfA[0])
        halfA[0] = -x;
    if (x > 0 && x > halfA[1])
        halfA[1] = x;
    if (y > 0 && y > halfB[0])
        halfB[0] = y;
    if (y < 0 && -y > halfB[1])
        halfB[1] = -y;
}

void roundExtents(std::array<double, 2> &halfA, std::array<double, 2> &halfB)
{
    // Rounded once after the scan, so the comparisons run on unrounded maxima.
    for (double *v : {&halfA[0], &halfA[1], &halfB[0], &halfB[1]})
        *v = round12(*v);
}

void writeSizeCaptions(ShapeEditorHost &host, const char *what, const std::array<double, 2> &halfA,
                       const std::array<double, 2> &halfB, double a, double b, double c)
{
    const QString w = QString::fromLatin1(what);
    // The whole phrase, such as "Shape 1/2 B", is passed to the translator as one text.
    const auto caption = [&host, &w](int index, const char *measure, double value) {
        host.SetShapeChangeCaption(index,
                                   modTranslate::Translate(w + QLatin1Char(' ') + QLatin1String(measure)) +
                                       QStringLiteral(": ") + mm(value));
    };
    // Slots are fixed: 0 to 2 are B and its halves, 3 to 5 are A and its halves, 6 is C.
    caption(0, "1/2 B", halfB[0]);
    caption(1, "B", b);
    caption(2, "1/2 B", halfB[1]);
    caption(3, "1/2 A", halfA[0]);
    caption(4, "A", a);
    caption(5, "1/2 A", halfA[1]);
    caption(6, "C", c);
}

int lineWidth(ShapeEditorHost &host)
{
    // Tab 1 draws 3-wide lines; every other tab draws 2-wide lines.
    return host.SSTab2Tab() == 1 ? 3 : 2;
}

// The trace measures of an outline of 3 or more points; `edge` gets each
// line of the closed outline, the closing one last.
struct TraceFigures {
    std::array<double, 2> HalfA{0.0, 0.0}, HalfB{0.0, 0.0};
    double A = 0, B = 0, C = 0, ED = 0, EDA = 0;
};

// Reads radii[0] at once, so radii must not be empty.
TraceFigures measureTrace(const std::vector<double> &radii, const std::vector<double> &angles,
                          const std::function<void(const PointXY &, const PointXY &)> &edge)
{
    TraceFigures f;
    const std::size_t n = radii.size();
    // The largest radius starts at point 0 with its own angle.
    double largest = radii[0];
    double largestAngle = round12(PointAngle(radii, angles, 0));
    PointXY first, prev;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = radii[i];
        const double angle = round12(PointAngle(radii, angles, i));
        // The test is strict, so among equal radii the earliest keeps its angle.
        if (r > largest) {
            largest = r;
            largestAngle = angle;
        }
        const double a = round12(angle * mod_Quarn_Config::RadiansPerDegree());
        const PointXY p{round12(r * std::cos(a)), round12(r * std::sin(a))};
        growExtents(p.X, p.Y, f.HalfA, f.HalfB);
        if (i == 0)
            first = prev = p;
        else
            f.C += std::hypot(p.X - prev.X, p.Y - prev.Y);
        // At i == 0, prev equals p, so the first call is a zero-length line. With the closing
        // line, n points give n + 1 calls.
        if (edge)
            edge(prev, p);
        prev = p;
    }
    // The closing line from the last point back to the first is part of C.
    f.C += std::hypot(first.X - prev.X, first.Y - prev.Y);
    if (edge)
        edge(prev, first);
    roundExtents(f.HalfA, f.HalfB);
    f.A = f.HalfA[0] + f.HalfA[1];
    f.B = f.HalfB[0] + f.HalfB[1];
    // ED is twice the largest radius. EDA folds angles past 180: 250 becomes 70, while exactly 180
    // stays 180.
    f.ED = 2 * largest;
    f.EDA = largestAngle > 180 ? largestAngle - 180 : largestAngle;
    return f;
}

} // namespace

void DrawTraceInBackGround(ShapeEditorState &s, ShapeEditorHost &host)
{
    // Reset first, so an outline of fewer than 3 points leaves zero measures and an empty
    // StoredBox.
    s.ShapeHalfA = {0.0, 0.0};
    s.ShapeHalfB = {0.0, 0.0};
    s.StoredBox = {};
    const std::size_t n = s.TraceRadii.size();
    if (n < 3) {
        // Returns before anything else is written, so the other labels keep their earlier text and
        // nothing is painted.
        host.SetLabelCaption(ShapeCountLabel, noneText("Shape"));
        s.ShapeA = s.ShapeB = s.ShapeC = s.ShapeED = s.ShapeEDA = 0;
        return;
    }

    TraceDrawing drawing;
    drawing.LineWidth = lineWidth(host);
    drawing.BackColour = static_cast<int>(mod_Quarn_Config::GetTraceBackColor());
    drawing.Segments.reserve(n + 1);
    // Each callback overwrites this text; only the returned colour is used.
    QString edge; // one text for every line: it is not drawn
    const auto segment = [&host, &drawing, &edge](const PointXY &from, const PointXY &to) {
        // Segments are passed with Y negated, turning upward measure coordinates into downward
        // picture coordinates.
        const int colour = host.GetBevelColorEdgeAndIndex(0, 0, from.X, -from.Y, to.X, -to.Y, edge);
        drawing.Segments.push_back({from.X, -from.Y, to.X, -to.Y, colour});
    };
    const TraceFigures working = measureTrace(s.TraceRadii, s.TraceAngles, segment);
    s.ShapeHalfA = working.HalfA;
    s.ShapeHalfB = working.HalfB;
    s.ShapeA = working.A;
    s.ShapeB = working.B;
    s.ShapeC = working.C;
    s.ShapeED = working.ED;
    s.ShapeEDA = working.EDA;

    // The figures shown, and the box the drill features are judged on, are
    // those of the outline as the save stores it; so the record shows the
    // same figures.
    std::vector<double> radii, angles;
    TraceAsStored(s, radii, angles);
    const TraceFigures shown =
        radii == s.TraceRadii && angles == s.TraceAngles ? working : measureTrace(radii, angles, {});
    s.StoredBox = {shown.HalfA, shown.HalfB, shown.A};

    host.SetLabelCaption(ShapeCountLabel, countText("Shape", n, s.IsTraceUnevenlySpaced()));
    // The box-size label is shown only while SizeAdjustment is non-zero.
    host.SetLabelVisible(BoxSizeLabel, s.SizeAdjustment != 0);
    if (s.SizeAdjustment != 0)
        host.SetLabelCaption(BoxSizeLabel, T("Box Size") + QStringLiteral(":  ") + mm(s.SizeAdjustment));
    host.SetLabelCaption(MeasureALabel, T("A") + QStringLiteral(":  ") + mm(shown.A));
    host.SetLabelCaption(MeasureALabel + 1, T("B") + QStringLiteral(":  ") + mm(shown.B));
    host.SetLabelCaption(MeasureALabel + 2, T("C") + QStringLiteral(": ") + mm(shown.C));
    host.SetLabelCaption(MeasureALabel + 3, T("ED") + QStringLiteral(":  ") + mm(shown.ED));
    host.SetLabelCaption(MeasureALabel + 4, T("EDA") + QStringLiteral(":  ") +
                                                numtext::format(shown.EDA, QStringLiteral("####0.0")));
    if (s.ApplyChangeCheck[0] == 1)
        writeSizeCaptions(host, "Shape", shown.HalfA, shown.HalfB, shown.A, shown.B, shown.C);
    // The eyes the run edits.
    const char *eyes = app::EyeEditMode == 0 ? "Right Eye" : app::EyeEditMode == 1 ? "Left Eye"
                                           : app::EyeEditMode == 3 ? "Both Eyes"
                                                                   : nullptr;
    if (eyes) {
        host.SetLabelCaption(EyeLabel, T(eyes));
        host.SetLabelVisible(EyeLabel, true);
    }

    // A first radius not above 0: the picture shows what it showed.
    if (!(s.TraceRadii[0] > 0))
        return;
    // The box is centred on the origin from the working A and B. ShapeA 50 and ShapeB 30 give
    // corners (-25, -15) and (25, 15), whatever the outline's own extents on each side.
    const double halfA = s.ShapeA / 2, halfB = s.ShapeB / 2;
    drawing.Box = {{-halfA, -halfB, halfA, -halfB, BoxColour},
                   {-halfA, halfB, halfA, halfB, BoxColour},
                   {-halfA, -halfB, -halfA, halfB, BoxColour},
                   {halfA, -halfB, halfA, halfB, BoxColour}};
    host.PaintTrace(drawing);
}

void DrawShelfInBackGround(ShapeEditorState &s, ShapeEditorHost &host)
{
    // Reset first, so an outline of fewer than 2 points leaves every shelf measure at 0 and paints
    // nothing.
    s.ShelfA = s.ShelfB = s.ShelfC = 0;
    s.ShelfHalfA = {0.0, 0.0};
    s.ShelfHalfB = {0.0, 0.0};
    const std::size_t n = s.ShelfRadii.size();
    if (n < 2) {
        host.SetLabelCaption(ShelfCountLabel, noneText("Shelf"));
        return;
    }
    ShelfDrawing drawing;
    drawing.LineWidth = lineWidth(host);
    drawing.Colour = static_cast<int>(mod_Quarn_Config::GetShelfColor());
    host.SetLabelCaption(ShelfCountLabel, countText("Shelf", n, s.IsShelfUnevenlySpaced()));

    std::vector<double> xs(n), ys(n);
    double circumference = 0;
    const auto join = [&](std::size_t from, std::size_t to) {
        const double r0 = s.ShelfRadii[from], r1 = s.ShelfRadii[to];
        // Length and line use different thresholds. From radius 0.05 to 0.2, length is added and
        // the line is drawn. From 0.2 to 0.05, length is added but no line is drawn.
        if (r0 > 0 && r1 > 0)
            circumference += std::hypot(xs[to] - xs[from], ys[to] - ys[from]);
        if (r1 > 0.1 && r0 > 0.01)
            drawing.Segments.push_back({xs[from], -ys[from], xs[to], -ys[to], drawing.Colour});
    };
    for (std::size_t k = 0; k < n; ++k) {
        const double r = s.ShelfRadii[k];
        const double a =
            round12(PointAngle(s.ShelfRadii, s.ShelfAngles, k) * mod_Quarn_Config::RadiansPerDegree());
        // Unlike the trace, the shelf's X and Y are not rounded.
        xs[k] = r * std::cos(a);
        ys[k] = r * std::sin(a);
        // Gap points add nothing to the extents.
        if (r > 0)
            growExtents(xs[k], ys[k], s.ShelfHalfA, s.ShelfHalfB);
        // Each line is joined once its end point exists. The closing line after the loop needs all
        // of xs and ys.
        if (k > 0)
            join(k - 1, k);
    }
    join(n - 1, 0);

    roundExtents(s.ShelfHalfA, s.ShelfHalfB);
    s.ShelfA = s.ShelfHalfA[0] + s.ShelfHalfA[1];
    s.ShelfB = s.ShelfHalfB[0] + s.ShelfHalfB[1];
    s.ShelfC = circumference;
    // The shelf captions are written only while "Shape" is not ticked, so the trace's captions
    // take those slots first.
    if (s.ApplyChangeCheck[1] == 1 && s.ApplyChangeCheck[0] != 1)
        writeSizeCaptions(host, "Shelf", s.ShelfHalfA, s.ShelfHalfB, s.ShelfA, s.ShelfB, s.ShelfC);
    // Painted even when no segment passed the thresholds.
    host.PaintShelf(drawing);
}

double DegreesToRadians(double ValDegrees)
{
    return ValDegrees * mod_Quarn_Config::Pi() / 180;
}

void ChangeRadius(double OrgRadius, double OrgCircum, double NewCircum, double &NewRadius)
{
    // Radius 20 on circumference 100 scaled to 110 gives 22.
    NewRadius = NewCircum * OrgRadius / OrgCircum;
}

void MirrorShape(ShapeEditorState &state)
{
    mod_Quarn_NewOMAcode::MirrorTrace(state.TraceRadii, state.TraceAngles);
}

void MirrorShelf(ShapeEditorState &state)
{
    mod_Quarn_NewOMAcode::MirrorTrace(state.ShelfRadii, state.ShelfAngles);
}
