#include "capture/ray_search.h"

#include "capture/scanned_bitmap.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

using namespace capture;

namespace
{

struct Sample {
    double xi, yi, xo, yo;
    double midX() const { return (xi + xo) / 2; }
    double midY() const { return (yi + yo) / 2; }
};

// A search with a sampler that records every block it reads (in pairs:
// inner, then outer) and a scripted missing-points question.
struct Searcher {
    Searcher(RaySearchParams p, std::function<long(double, double)> g, std::vector<bool> a = {})
        : params(p), gray(std::move(g)), answers(std::move(a))
    {
    }
    RaySearchParams params;
    std::function<long(double, double)> gray;
    std::vector<bool> answers; // Yes = true; runs out: No
    std::vector<QString> questions;
    std::vector<Sample> samples;

    RaySearchResult go()
    {
        RaySearchHooks h;
        std::vector<double> pending;
        h.blockGray = [&](double x, double y) {
            pending.push_back(x);
            pending.push_back(y);
            if (pending.size() == 4) {
                samples.push_back({pending[0], pending[1], pending[2], pending[3]});
                pending.clear();
            }
            return gray(x, y);
        };
        h.askContinue = [&](const QString &q) {
            questions.push_back(q);
            const std::size_t i = questions.size() - 1;
            return i < answers.size() && answers[i];
        };
        return searchRays(params, h);
    }
};

RaySearchParams params(int w, int h, int rays, bool twoEdges = false)
{
    RaySearchParams p;
    p.width = w;
    p.height = h;
    p.rays = rays;
    p.threshold = 20;
    p.halfWidth = 1;
    p.twoEdges = twoEdges;
    return p;
}

// Gray levels by the distance from (cx, cy): `levels[k]` up to `edges[k]`, 0 beyond.
std::function<long(double, double)> rings(double cx, double cy, std::vector<double> edges,
                                          std::vector<long> levels)
{
    return [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        for (std::size_t k = 0; k < edges.size(); ++k)
            if (d < edges[k])
                return levels[k];
        return 0L;
    };
}

QImage discImage(int w, int h, QPointF centre, double radius, int inside, int outside)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(outside, outside, outside));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(inside, inside, inside));
    p.drawEllipse(centre, radius, radius);
    return image;
}

RaySearchResult searchImage(const QImage &image, RaySearchParams p)
{
    Clsbitmap b;
    b.SetBitmap(image);
    RaySearchHooks h;
    const int w = p.halfWidth;
    h.blockGray = [&b, w](double x, double y) { return AveragePixelColor(b, x, y, w); };
    h.askContinue = [](const QString &) { return true; };
    return searchRays(p, h);
}

long countZeros(const std::vector<double> &v)
{
    return std::count(v.begin(), v.end(), 0.0);
}

} // namespace

TEST(RaySearch, ADropOfMoreThanTheThresholdIsAnEdge)
{
    struct Case {
        int inside;
        bool found;
    } cases[] = {{120, false}, {121, true}};
    for (const auto &c : cases) {
        const RaySearchResult r =
            searchImage(discImage(200, 200, {100, 100}, 60, c.inside, 100), params(200, 200, 8));
        if (!c.found) {
            EXPECT_EQ(countZeros(r.traceRadii), 8);
            EXPECT_EQ(r.misses, 16); // both passes
            continue;
        }
        EXPECT_EQ(r.misses, 0);
        // A strong drop is met as soon as the outer block reaches the edge.
        for (double radius : r.traceRadii)
            EXPECT_NEAR(radius, 59, 2);
        EXPECT_NEAR(r.LensCentreX, 100, 1);
        EXPECT_NEAR(r.LensCentreY, 100, 1);
    }
}

TEST(RaySearch, DarkLensAndEdgesNearTheBorderAreMissing)
{
    const RaySearchResult dark =
        searchImage(discImage(200, 200, {100, 100}, 60, 0, 255), params(200, 200, 8));
    EXPECT_EQ(countZeros(dark.traceRadii), 8);

    // Radius 85 about the middle of 200 px: the edge lies 15 px from each side,
    // so only the diagonal rays (edge at 60 px from the centre along each axis) find it.
    const RaySearchResult near =
        searchImage(discImage(200, 200, {100, 100}, 85, 255, 0), params(200, 200, 8));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(near.traceRadii[static_cast<std::size_t>(i)] == 0, i % 2 == 0) << i;
}

TEST(RaySearch, FindsTheCentreOfAnOffCentreLens)
{
    const RaySearchResult r =
        searchImage(discImage(320, 240, {140, 110}, 70, 230, 30), params(320, 240, 400));
    EXPECT_EQ(r.misses, 0);
    EXPECT_NEAR(r.LensCentreX, 140, 1);
    EXPECT_NEAR(r.LensCentreY, 110, 1);
    for (double radius : r.traceRadii)
        EXPECT_NEAR(radius, 68, 2);
}

TEST(RaySearch, CentreIsTheBoundingBoxMiddleRoundedHalfToEven)
{
    // Bright box reaching 101.5 px right, up and down and 100.5 px left of
    // (200, 200): first-pass edges at 100 and 99 px, middle x 200.5.
    Searcher run{params(400, 400, 4), [](double x, double y) {
                     return (x > 99.5 && x < 301.5 && y > 98.5 && y < 301.5) ? 255L : 0L;
                 }};
    const RaySearchResult r = run.go();
    EXPECT_EQ(r.maxX, 300);
    EXPECT_EQ(r.minX, 101);
    EXPECT_DOUBLE_EQ(r.centreX, 200.5);
    EXPECT_EQ(r.LensCentreX, 200);
    EXPECT_EQ(r.LensCentreY, 200);
}

TEST(RaySearch, WhereEachRayStartsSampling)
{
    // Ray 0 (right) runs along a bright band and never finds an edge; the
    // others meet the edge of a disc.
    const auto lens = rings(200, 200, {101.5}, {255});
    Searcher run{params(400, 400, 4),
                 [&](double x, double y) { return (x > 205 && std::abs(y - 200) < 30) ? 255L : lens(x, y); }};
    const RaySearchResult r = run.go();
    EXPECT_GE(r.misses, 2);
    // The first sample of rays 0 and 1 in each pass, as distances from that pass's centre.
    std::vector<double> first;
    double cx = 200, cy = 200;
    int lastRay = -1;
    for (const Sample &s : run.samples) {
        int ray = static_cast<int>(std::lround(std::atan2(cy - s.midY(), s.midX() - cx) / (M_PI / 2)));
        ray = (ray + 4) % 4;
        if (ray < lastRay) { // back at ray 0: the second pass
            cx = r.centreX;
            cy = r.centreY;
            ray = 0;
        }
        if (ray != lastRay && ray < 2)
            first.push_back(std::hypot(s.midX() - cx, s.midY() - cy));
        lastRay = ray;
    }
    // After the miss of ray 0, ray 1 starts at 30 in the first pass and at 40 in the second.
    EXPECT_EQ(first, (std::vector<double>{30, 30, 30, 40}));
}

TEST(RaySearch, NextRayStartsFromNineTenthsOfTheLastRadius)
{
    struct Case {
        double edge;      // where the gray drops
        double found;     // the radius the fine step finds
        double nextFirst; // the first sample of the next ray
    } cases[] = {{101.5, 100, 100}, {22.5, 21, 40}};
    for (const auto &c : cases) {
        Searcher run{params(400, 400, 4), rings(200, 200, {c.edge}, {255})};
        const RaySearchResult r = run.go();
        EXPECT_DOUBLE_EQ(r.traceRadii[0], c.found);
        // The first sample off ray 0 is ray 1's first.
        const auto it = std::find_if(run.samples.begin(), run.samples.end(),
                                     [](const Sample &s) { return std::abs(s.midX() - 200) < 1e-9; });
        ASSERT_NE(it, run.samples.end());
        EXPECT_DOUBLE_EQ(200 - it->midY(), c.nextFirst) << c.edge;
    }
}

TEST(RaySearch, MissesAskAfterFortyAndAfterAThousand)
{
    const auto nothing = [](double, double) { return 0L; };
    {
        Searcher run{params(200, 200, 100), nothing, {true}};
        const RaySearchResult r = run.go();
        EXPECT_EQ(r.misses, 200);
        ASSERT_EQ(run.questions.size(), 1u);
        EXPECT_EQ(
            run.questions[0],
            QStringLiteral("There are at least 40 out of 100 measurement points missing from this trace!\n\n"
                           "If you choose to continue, values for the missing data points will be estimated  "
                           "and extra smoothing will be applied. This process could take up to 1 minute.\n\n"
                           "Do you want to continue?"));
        EXPECT_FALSE(r.stoppedOnNo);
    }
    {
        // 1200 misses over both passes: asked at the 41st and at 1001 to 1200.
        Searcher run{params(200, 200, 600), nothing, std::vector<bool>(300, true)};
        const RaySearchResult r = run.go();
        EXPECT_EQ(run.questions.size(), 201u);
        EXPECT_TRUE(run.questions.back().startsWith(QStringLiteral("There are at least 1000 out of 600 ")));
    }
    {
        Searcher run{params(200, 200, 100), nothing, {false}};
        const RaySearchResult r = run.go();
        EXPECT_TRUE(r.stoppedOnNo);
        EXPECT_EQ(r.misses, 41);
        EXPECT_FALSE(r.centreSet);
    }
}

TEST(RaySearch, TwoEdges)
{
    struct Case {
        std::vector<double> edges;
        std::vector<long> levels;
        double trace, shelf;
    } cases[] = {
        {{101.5}, {255}, 100, 0},               // one drop: no shelf, no miss
        {{101.5, 131.5}, {255, 128}, 100, 131}, // the second drop beyond the first
        {{101.5, 105}, {255, 128}, 100, 0},     // nearer than the second search's inner point
    };
    for (const auto &c : cases) {
        Searcher run{params(800, 800, 8, true), rings(400, 400, c.edges, c.levels)};
        const RaySearchResult r = run.go();
        EXPECT_EQ(r.misses, 0);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_DOUBLE_EQ(r.traceRadii[i], c.trace);
            EXPECT_DOUBLE_EQ(r.shelfRadii[i], c.shelf) << c.edges.size();
        }
    }
    // The 250 px band: along the axes a ray ends 150 px from the middle, so
    // an edge at 170 px is found only by the diagonal rays.
    Searcher far{params(800, 800, 8, true), rings(400, 400, {170}, {255})};
    const RaySearchResult r = far.go();
    EXPECT_EQ(r.misses, 8);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(r.traceRadii[i] == 0, i % 2 == 0) << i;
}
