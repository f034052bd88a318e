#pragma once
// The record editor's preview of both eyes without the window: each eye's
// outline, shelf and drill features drawn from the exchange fields on its
// picture, the measure boxes written from the drawing, the current eye, the
// 50 mm circle and the edge-type captions with the frame-type lock.

#include "drill/drill_row.h"
#include "trace/trace_measure.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class TracePicture;

namespace records
{

class RecordModel;

// A ";"-separated list; an empty text gives no items.
QStringList SplitList(const QString &text);
// 400 items of "25.00": a circle of radius 25 mm.
QString CircleText();
// The pen width in pixels of a hole or slot: its diameter (0.8 mm when not
// above 0) x 4 x app::HBias, rounded with halves to even.
int HolePenWidth(double diameter);
// The word of the frame-type position (0 to 4; -1 none): "Bevel",
// "Rimless", "Groove", "Custom" or "Unknown", translated.
QString EdgeTypeWord(int frameTypeIndex);
// "Edge Type: " and the word of an eye's edge-type code ("1" and "2" Bevel,
// "3" Rimless, "4" Groove, "5" Custom, any other "Unknown"); "Custom" when the
// eye carries edge-finish segments (mod_Quarn_DB::EyeHasSegments).
QString EdgeTypeCaption(const QString &edgeCode, const QString &bevelDetail);

// Draws the drill rows on a picture in blue on the millimetre scale: a
// rectangle as its 1-pixel outline, any other row as a round-ended stroke of
// HolePenWidth from its start to its end (the start alone when both end
// values are 0).
void DrawHoles(TracePicture &picture, const std::vector<VCADrillDataRow> &rows);
// The outline of the rectangle between two corners, in the picture's units,
// colour and width.
void DrawHoleBox(TracePicture &picture, double x1, double y1, double x2, double y2);

class RecordPreview
{
public:
    // The model's fields and rows, drawn on the two pictures (0 right, 1 left).
    RecordPreview(RecordModel &model, TracePicture &right, TracePicture &left);

    // True while printing: every eye is drawn on white.
    bool PrintOnWhite = false;
    // A, B, C, ED and EDA of each eye, as last drawn.
    std::array<mod_Quarn_NewOMAcode::EyeValues, 5> PreviewMeasures{};

    // Draws one eye with its own drill rows and writes its measure boxes.
    void DrawShape(int eye);
    // Reopens HoleRs on the current eye's rows (an unsaved record's rows are
    // deleted, each in its own savepoint) and draws the current eye.
    void RefreshGrid();
    // The other eye, then the current one; HoleRs keeps the current eye's rows.
    void RefreshBoth();
    // Both outlines become the 50 mm circle, evenly spaced; both eyes drawn.
    void Create50mmCircle();
    // The two captions; locks the frame type on Custom while both eyes carry
    // edge-finish segments (stored by a save after an edit), else unlocks it
    // and shows the type chosen before the lock.
    std::array<QString, 2> DisplayEdgeType();

private:
    std::vector<VCADrillDataRow> rowsOf(int eye);

    RecordModel &m_model;
    std::array<TracePicture *, 2> m_pictures;
};

} // namespace records
