#pragma once
// The smallest inward curve of outline and shelf, the window caption built
// from the record's maker, style and eye size with those two measures, and
// the deviation measures of the outline's points from their neighbours' chord.

#include "editor/core/shape_editor_state.h"

#include <QString>

struct HandleLayout;

namespace records {
class RecordEditorLink;
}

struct CurveDiameter {
    double Diameter = 0.0; // millimetres, 2 places
    int Marked = -1;       // the handle to colour; -1 none
};

// Of the points that bend inward (left of the chord between their
// neighbours) the smallest diameter of the circle through a point and its
// neighbours, below 20 mm; 20 and point 0 when none. Fewer than 3 points: 0,
// nothing marked. Points with a radius of 0 or less, or such a neighbour,
// are skipped.
CurveDiameter GetSmallestTraceCurveDiameter(const ShapeEditorState &state);
// The shelf twin; needs 2 points.
CurveDiameter GetSmallestShelfCurveDiameter(const ShapeEditorState &state);

// "maker style[ eye eye] (Tmm/Smm)": maker and style trimmed, the eye size
// only with a style.
QString EditorCaptionText(const QString &maker, const QString &style, const QString &eyeSize, double trace,
                          double shelf);
// The caption from the record editor's fields, with the smallest curves
// marked on the handles (outline red border, shelf blue border and fill).
QString UpdateEditorCaption(const ShapeEditorState &state, records::RecordEditorLink &record,
                            HandleLayout &layout);

// Largest and average distance of a point from the middle of its neighbours'
// chord (12 places); fewer than 3 outline points (2 shelf points) leave
// largest alone and set average to 0.
void MeasureTraceDeviation(const ShapeEditorState &state, double &largest, double &average);
void MeasureShelfDeviation(const ShapeEditorState &state, double &largest, double &average);
