#pragma once
// An X/Y pair in millimetres or pixels.

struct PointXY {
    double X = 0.0;
    double Y = 0.0;
};
