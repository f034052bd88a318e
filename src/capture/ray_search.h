#pragma once
// The ray searches of the lens edge finders: N rays from a centre, each walked
// outward with a coarse and a fine step until the block gray drops across an
// edge by more than a threshold. A first pass from the bitmap centre, a second
// from the middle of the first pass's edge points.

#include <QString>

#include <functional>
#include <vector>

namespace capture
{

struct RaySearchParams {
    int width = 0; // bitmap size in pixels
    int height = 0;
    int rays = 0;          // N
    long threshold = 0;    // T: an edge is a drop of more than T
    int halfWidth = 1;     // w: the sampled block is (2w + 1) x (2w + 1)
    bool twoEdges = false; // lens and shelf: a second edge beyond the first
};

struct RaySearchHooks {
    // The block gray at (x, y); the edge finders sample the scanned bitmap.
    std::function<long(double x, double y)> blockGray;
    // The missing-points question: true for Yes.
    std::function<bool(const QString &question)> askContinue;
    // After a Yes: the busy pointer, then pending events run once.
    std::function<void()> showHourglass;
    std::function<void()> letEventsRun;
};

struct RaySearchResult {
    std::vector<double> traceRadii; // first edges, pixels; 0 for a missing ray
    std::vector<double> shelfRadii; // second edges (two-edge search), else empty
    bool centreSet = false;         // the second pass began
    double centreX = 0, centreY = 0;
    long long LensCentreX = 0, LensCentreY = 0;
    double maxX = 0, minX = 10000, maxY = 0, minY = 10000; // first-pass edge points
    long misses = 0;
    long missLimit = 40;
    bool stoppedOnNo = false;
};

// The question asked when more rays than `limit` miss their edge.
QString missingPointsQuestion(long limit, int rays);

RaySearchResult searchRays(const RaySearchParams &params, const RaySearchHooks &hooks);

} // namespace capture
