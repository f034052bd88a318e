#pragma once
// What the trace picture shows, as data: the routines that measure the
// outline build these lists, the window paints them on TracePic (millimetre
// scale, origin at the picture's centre, picture Y = -y, so Y grows downward).

#include <vector>

struct DrawnLine {
    double X1 = 0.0;
    double Y1 = 0.0;
    double X2 = 0.0;
    double Y2 = 0.0;
    int Colour = 0; // red + 256 green + 65536 blue
    bool operator==(const DrawnLine &) const = default;
};

// The trace: its segments in index order (the first a dot at point 0, the last
// the closing segment), then the box (four lines, colour 16711680, width 1).
// The centre cross, two lines through (0, 0) across the whole picture, is
// drawn with the box's colour and width.
struct TraceDrawing {
    int LineWidth = 2; // pixels
    int BackColour = 0;
    std::vector<DrawnLine> Segments;
    std::vector<DrawnLine> Box;
};

// The shelf, drawn over the trace picture without clearing it.
struct ShelfDrawing {
    int LineWidth = 2;
    int Colour = 255;
    std::vector<DrawnLine> Segments;
};
