/*
 * Builds what the shape editor shows of its drill features. DrawDrillFeatures turns the three
 * parallel record lists (centre, edge and box) into elements of the magnified view's drill layer
 * and into trace-picture marks, and DrawDrillMarks then paints those marks in millimetres.
 * ShowSelectedDrillFeature fills a DrillPanel from the selected feature's records. Its reference
 * checks may write the chosen option back into the centre record, so showing the page can change
 * state. Features are numbered from 1; index 0 of every list and of every layer shape is never
 * drawn or selected.
 */
#include "editor/features/drill_display.h"

#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "drill/drill_conversions.h"
#include "drill/drill_drawing.h"
#include "editor/core/shape_editor_host.h"
#include "editor/features/drill_references.h"
#include "trace/trace_drawing.h"
#include "trace/trace_picture.h"

#include <algorithm>
#include <cmath>

using modTranslate::Translate;

namespace
{

// Far wider than any picture: keeps a wild diameter or scale a whole number.
constexpr double WidestPen = 10000;

// Clamps to 1..WidestPen before rounding, so a zero, negative or huge width still gives a usable
// pen. For example, 0.3 gives 1 and 12.6 gives 13.
int penPixels(double pixels)
{
    return static_cast<int>(numtext::roundToInteger(std::clamp(pixels, 1.0, WidestPen)));
}

// A record's ends as shortest number texts, in DrillPanel's order: start X, start Y, end X, end Y.
std::array<QString, 4> texts(const DrillFeature &f)
{
    using numtext::shortest;
    return {shortest(f.StartX), shortest(f.StartY), shortest(f.EndX), shortest(f.EndY)};
}

// A click on reference option `option`: stores it and shows its page.
void selectOption(ShapeEditorState &state, DrillPanel &panel, int option)
{
    // The shown page follows the option number one to one. The feature's record is written only
    // when a valid feature is selected.
    panel.Option = option;
    panel.Page = option;
    if (HasSelectedDrill(state))
        state.CentreDrills[state.SelectedDrill].PreferredReferenceMethod = option;
}

} // namespace

bool HasSelectedDrill(const ShapeEditorState &state)
{
    // The selection must be at least 1, because index 0 is the template of each list, and below
    // the size of every list, so unequal lists limit it to the shortest.
    return state.SelectedDrill >= 1 && state.SelectedDrill < state.CentreDrills.size() &&
           state.SelectedDrill < state.EdgeDrills.size() && state.SelectedDrill < state.BoxDrills.size();
}

void DrawDrillFeatures(ShapeEditorState &state, DrillLayer &layer, QVector<DrillMark> &marks)
{
    // Only the hidden template at 0 is kept, so after the loop the layer holds exactly one element
    // per drawn feature.
    layer.LineShape.resize(1);
    layer.RectShape.resize(1);
    marks.clear();
    const double cx = state.MagnifiedWidth / 2.0;
    const double cy = state.MagnifiedHeight / 2.0;
    const double scale = state.ViewScale;
    // Only indices present in all three lists are drawn.
    const qsizetype n = std::min({state.CentreDrills.size(), state.EdgeDrills.size(), state.BoxDrills.size()});
    for (qsizetype i = 1; i < n; ++i) {
        // Reorders the ends in all three records before they are read, so drawing itself changes
        // the records.
        mod_ConvertDrillPoints::OrderHoleEnds(state.CentreDrills[i], state.EdgeDrills[i], state.BoxDrills[i]);
        const DrillFeature &f = state.CentreDrills[i];
        const double sx = f.StartX, sy = f.StartY;
        double ex = f.EndX, ey = f.EndY;
        // An end of 0, 0 means a round hole, drawn as a zero-length line at the start.
        if (ex == 0.0 && ey == 0.0) {
            ex = sx;
            ey = sy;
        }
        // The left-hand end becomes (X1, Y1), Y is negated, and both ends are scaled about the
        // view's centre. For example, with scale 10 and a 400-wide view, start X -5 gives X1 = -50
        // + 200 = 150.
        const bool endRight = ex >= sx;
        const QPointF p1 = endRight ? QPointF(sx, -sy) : QPointF(ex, -ey);
        const QPointF p2 = endRight ? QPointF(ex, -ey) : QPointF(sx, -sy);
        DrillElement e;
        e.X1 = p1.x() * scale + cx;
        e.Y1 = p1.y() * scale + cy;
        e.X2 = p2.x() * scale + cx;
        e.Y2 = p2.y() * scale + cy;
        e.Width = std::fabs(e.X1 - e.X2);
        e.Height = std::fabs(e.Y1 - e.Y2);
        e.Colour = i == state.SelectedDrill ? DrillSelectedColour : DrillColour;
        e.Tag = int(i);
        // A diameter that is not above 0, or is NaN, is drawn as one unit of scale.
        double d = f.Diameter * scale;
        if (!(d > 0.0))
            d = scale;
        // Marks keep millimetre coordinates, unscaled, with Y negated as in the layer.
        DrillMark mark{f.Rectangle, QPointF(sx, -sy), QPointF(ex, -ey), 1};
        if (f.Rectangle) {
            layer.RectShape.append(e);
        } else {
            // Holes and slots are round-capped lines whose pen is the scaled diameter times
            // app::HBias. Rectangles are filled and keep pen width 1.
            e.PenWidth = penPixels(d * app::HBias);
            layer.LineShape.append(e);
            // On the trace picture the pen is the diameter at life size, or 1 mm when the diameter
            // is not above 0. Rectangles keep DrawWidth 1.
            mark.DrawWidth = penPixels((f.Diameter > 0.0 ? f.Diameter : 1.0) * state.LifeSizeScale);
        }
        marks.append(mark);
    }
}

void DrawBoxOn(TracePicture &picture, double x1, double y1, double x2, double y2)
{
    mod_ConvertDrillPoints::DrawDrillBox(picture, x1, y1, x2, y2);
}

void DrawDrillMarks(TracePicture &picture, const QVector<DrillMark> &marks)
{
    // The picture is switched to millimetres first, because the marks hold millimetre coordinates.
    mod_Quarn_NewOMAcode::SetMillimetreScale(picture);
    picture.setForeColor(mod_Quarn_Config::colorFromNumber(DrillColour));
    for (const DrillMark &m : marks) {
        picture.setDrawWidth(m.DrawWidth);
        if (m.Rectangle)
            DrawBoxOn(picture, m.From.x(), m.From.y(), m.To.x(), m.To.y());
        else
            picture.drawLine(m.From, m.To);
    }
    picture.refresh();
}

QRectF DrillLayerArea(const DrillLayer &layer, double hBias)
{
    // Uniting a null rectangle with another yields the other, so a layer with nothing visible
    // gives an empty area.
    QRectF area;
    for (const DrillElement &e : layer.RectShape)
        if (e.Visible)
            area |= QRectF(e.X1, e.Y1, e.Width, e.Height).normalized();
    for (const DrillElement &e : layer.LineShape)
        if (e.Visible) {
            // Line pens are in pixels, and dividing by hBias turns them back into units across; an
            // hBias that is not above 0 uses the pixel value as is. Each line's box grows by the
            // whole pen on every side.
            const double pen = hBias > 0 ? e.PenWidth / hBias : e.PenWidth;
            area |= QRectF(QPointF(e.X1, e.Y1), QPointF(e.X2, e.Y2)).normalized().adjusted(-pen, -pen, pen, pen);
        }
    return area;
}

void RemoveAllFeatures(DrillLayer &layer)
{
    // Elements are hidden, not removed, and the templates at 0 are included.
    for (QVector<DrillElement> *list : {&layer.LineShape, &layer.RectShape})
        for (DrillElement &e : *list)
            e.Visible = false;
}

DrillPanel ShowSelectedDrillFeature(ShapeEditorState &state)
{
    DrillPanel panel;
    // With nothing selected, the default panel, whose Visible is false, is returned.
    if (!HasSelectedDrill(state))
        return panel;
    const int s = state.SelectedDrill;
    const DrillFeature &centre = state.CentreDrills[s];
    panel.Nasal = centre.NorT == QStringLiteral("N");
    // Only angle modes 0 and 1 set the combo. Any other mode leaves the index at -1, so the combo
    // keeps its value.
    if (centre.AngleMode == 0 || centre.AngleMode == 1)
        panel.AngleComboIndex = centre.AngleMode;
    panel.Centre = texts(centre);
    panel.Width = numtext::shortest(centre.Diameter);
    panel.Depth = numtext::shortest(centre.Depth);
    panel.LatAngle = numtext::shortest(centre.LatAngle);
    panel.VertAngle = numtext::shortest(centre.VertAngle);
    panel.Rectangle = centre.Rectangle;
    const int method = centre.PreferredReferenceMethod;
    if (method >= 0 && method <= 2)
        selectOption(state, panel, method);
    else
        panel.Option = panel.Page = -1; // no option of that number: none is selected
    panel.Edge = texts(state.EdgeDrills[s]);
    panel.Box = texts(state.BoxDrills[s]);
    panel.Visible = true;
    // The reference checks run last, after Option is set, because they may override it with option
    // 0 and write 0 into the centre record.
    CheckIsEdgeReferenceOK(state, panel);
    EnableBoxReferenceOption(state, panel);
    return panel;
}

void SelectDrillReference(ShapeEditorState &state, int option)
{
    // Options outside 0..2, and clicks while no feature is selected, are ignored.
    if (HasSelectedDrill(state) && option >= 0 && option <= 2)
        state.CentreDrills[state.SelectedDrill].PreferredReferenceMethod = option;
}

void CheckIsEdgeReferenceOK(ShapeEditorState &state, DrillPanel &panel)
{
    // A hole inside the shape vertically keeps the edge page enabled. Even then,
    // app::InstalledEdgerSoftware 1 disables the edge option and forces option 0.
    if (!IsHoleOutsideShapeVertically(state, state.SelectedDrill)) {
        panel.EdgePageEnabled = true;
        if (app::InstalledEdgerSoftware == 1) {
            panel.OptionEnabled[1] = false;
            selectOption(state, panel, 0);
        } else {
            panel.OptionEnabled[1] = true;
        }
        return;
    }
    // Otherwise the edge page and option are disabled, and only a current edge choice is moved to
    // option 0.
    panel.EdgePageEnabled = false;
    panel.OptionEnabled[1] = false;
    if (panel.Option == 1)
        selectOption(state, panel, 0);
}

void EnableBoxReferenceOption(ShapeEditorState &state, DrillPanel &panel)
{
    // With edger software 1, option 0 is selected whatever the current choice, which also writes 0
    // to the selected feature's record.
    if (app::InstalledEdgerSoftware == 1) {
        panel.OptionEnabled[2] = false;
        selectOption(state, panel, 0);
    } else {
        panel.OptionEnabled[2] = true;
    }
}

void ShowDrillNeedsSavedShapeWarning(ShapeEditorHost &host)
{
    host.MessageBox(Translate(QStringLiteral(
                        "Drill features cannot be added until this newly created shape has been saved from the job "
                        "screen.")),
                    platform::Buttons::Ok, Translate(QStringLiteral("Warning")), platform::Icon::Critical);
}
