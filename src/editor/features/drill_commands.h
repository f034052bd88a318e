#pragma once
// The shape editor's commands on drill features: add at the right-click
// point, turn into a rectangle or back, delete, move, turn, widen, narrow,
// lengthen and shorten the selected feature. Each change works on the centre
// record after an undo point and then re-derives the feature with the box
// check, so a refused change is undone by the window's undo timer.

#include "editor/core/shape_editor_state.h"

#include <QString>

#include <array>

class ShapeEditorHost;

// The Drilling page's texts a new feature takes its values from.
struct DrillPanelTexts {
    bool RectangleChecked = false;
    QString Width, Depth, LatAngle, VertAngle;
    std::array<QString, 4> Box; // DrillBoxStartX, DrillBoxStartY, DrillBoxEndX, DrillBoxEndY
};

// Adds a hole (or a rectangle) at (RightClickX, RightClickY) of the magnified
// view; with app::CurrentRecordId below 0 only warns.
void AddDrillFeature(ShapeEditorState &state, ShapeEditorHost &host, bool rectangle, const DrillPanelTexts &panel);
// The "Rectangle" box clicked to `checked`; a click while FormLoading only clears the flag.
void DrillRectangleCheck_Click(ShapeEditorState &state, ShapeEditorHost &host, bool checked);
// Removes the selected feature from all three lists (the caller took the undo point).
void DeleteSelectedDrillFeature(ShapeEditorState &state, ShapeEditorHost &host);
// Moves the selected feature by (dx, dy) millimetres.
void MoveDrillFeature(ShapeEditorState &state, ShapeEditorHost &host, double dx, double dy);
// Turns a selected slot or hole about its midpoint by `degrees` counter-clockwise.
void RotateDrillFeature(ShapeEditorState &state, ShapeEditorHost &host, double degrees);
// Width and length steps of `step` millimetres (0.8 mm least width, height and rectangle width).
void DrillLarger(ShapeEditorState &state, ShapeEditorHost &host, double step);
void DrillSmaller(ShapeEditorState &state, ShapeEditorHost &host, double step);
void DrillLonger(ShapeEditorState &state, ShapeEditorHost &host, double step);
void DrillShorter(ShapeEditorState &state, ShapeEditorHost &host, double step);

// The step multiplier: 1, or the leading number of the "10x" caption when ticked.
double GetDrillStepMultiplier(bool speedChecked, const QString &speedCaption);
// The rotation label for multiplier m: "Rotate 20°" for 10.
QString DrillRotateCaption(double m);
