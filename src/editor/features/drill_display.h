#pragma once
// What the shape editor shows of its drill features: the drill layer of the
// magnified view, the marks on the trace picture, and the Drilling page of
// the selected feature as a model the window shows.

#include "editor/core/shape_editor_state.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QVector>

#include <array>

class ShapeEditorHost;
class TracePicture;

// Colour numbers of the drill display (red + 256 green + 65536 blue).
inline constexpr long DrillSelectedColour = 255;    // red
inline constexpr long DrillColour = 16711680;       // blue

// One element of the magnified view's drill layer, in picture pixels. A line
// (hole or slot) runs from (X1, Y1) to (X2, Y2) with round caps, so a hole is
// a dot; a rectangle is filled from (X1, Y1) with Width x Height.
struct DrillElement {
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
    double Width = 0.0, Height = 0.0;
    int PenWidth = 1;
    long Colour = DrillColour;
    int Tag = 0; // the feature number
    bool Visible = true;
};

// The drill layer: LineShape and RectShape, element 0 the hidden template.
struct DrillLayer {
    QVector<DrillElement> LineShape{DrillElement{0, 0, 0, 0, 0, 0, 10, 0xFF8080, 0, false}};
    QVector<DrillElement> RectShape{DrillElement{0, 0, 0, 0, 0, 0, 1, 0xFF8080, 0, false}};
};

// One feature on the trace picture, in millimetres with Y downward, blue.
struct DrillMark {
    bool Rectangle = false;
    QPointF From, To;
    int DrawWidth = 1; // device pixels
};

// Orders each feature's ends in all three records, then rebuilds the layer
// (selected feature red) and the trace-picture marks.
void DrawDrillFeatures(ShapeEditorState &state, DrillLayer &layer, QVector<DrillMark> &marks);
// Draws the marks on a picture on its millimetre scale, then refreshes it.
void DrawDrillMarks(TracePicture &picture, const QVector<DrillMark> &marks);
// The outline of the rectangle between the corners, in the picture's colour and width.
void DrawBoxOn(TracePicture &picture, double x1, double y1, double x2, double y2);
// Hides every drill element (the redraw shows them again).
void RemoveAllFeatures(DrillLayer &layer);
// The picture area (magnified units) the shown elements of the layer cover,
// pens included; `hBias` pixels per unit across.
QRectF DrillLayerArea(const DrillLayer &layer, double hBias);

// The Drilling page as the window shows it.
struct DrillPanel {
    bool Visible = false; // the "Drilling" page (SSTab1 tab 4) visible and current
    std::array<QString, 4> Centre, Edge, Box; // start X, start Y, end X, end Y
    QString Width, Depth, LatAngle, VertAngle;
    bool Nasal = true;
    int AngleComboIndex = -1; // -1 leaves the combo as it is
    bool Rectangle = false;
    int Option = 0; // the DrillReferenceOption selected
    std::array<bool, 3> OptionEnabled{true, true, true};
    bool EdgePageEnabled = true;
    int Page = 0; // the SSTab3 page shown
};

// A feature is selected and names an element of all three lists.
bool HasSelectedDrill(const ShapeEditorState &state);

// The page for the selected feature; hidden when none is selected. Storing
// the option it selects as the feature's reference method, as a click on the
// option does; an impossible edge reference or the Quarn edger software
// turns the method to the centre.
DrillPanel ShowSelectedDrillFeature(ShapeEditorState &state);
// A click on reference option `option`: the selected feature's centre record
// takes it as its reference method.
void SelectDrillReference(ShapeEditorState &state, int option);
// The edge reference of the selected feature, possible or not.
void CheckIsEdgeReferenceOK(ShapeEditorState &state, DrillPanel &panel);
// The box reference, offered unless app::InstalledEdgerSoftware is 1.
void EnableBoxReferenceOption(ShapeEditorState &state, DrillPanel &panel);
// The stop message of the add commands on a frame not yet saved.
void ShowDrillNeedsSavedShapeWarning(ShapeEditorHost &host);
