/*
 * Walks rays outward from a centre to find where the block gray drops across a lens edge, and for
 * shelf searches a second edge beyond it. Search holds the parameters, the hooks and one result
 * that both passes fill. The first pass, from the bitmap centre, also records the box of its edge
 * points. The middle of that box becomes the centre of the second pass, which rewrites the radii.
 * Misses and the miss limit carry over between passes, and the hooks supply the gray samples and
 * the missing-points question.
 */
#include "capture/ray_search.h"

#include "base/number_text.h"
#include "base/translate.h"
#include "editor/view/trace_measures.h"

#include <algorithm>
#include <cmath>

namespace capture
{

namespace
{

// Radii are in pixels. The walk starts at 20, so the first sample is at 30, and steps 10 until a
// hit, then 1 to pin the edge. The next ray starts at 0.9 of this ray's radius.
constexpr double StartRadius = 20;
constexpr double CoarseStep = 10;
constexpr double FineStep = 1;
constexpr double RestartFactor = 0.9;
// Once the user chooses to continue, 1000 misses pass before the next question.
constexpr long LaterMissLimit = 1000;
// Samples stay this many pixels inside the bitmap border: 250 when a shelf is looked for.
constexpr double LensMargin = 20;
constexpr double ShelfMargin = 250;

double r12(double v)
{
    return numtext::roundTo(v, 12);
}

// The number with the sign position of a positive number: " 40".
QString signedNumberText(long n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

class Search
{
public:
    Search(const RaySearchParams &p, const RaySearchHooks &h) : m_p(p), m_h(h)
    {
        m_margin = p.twoEdges ? ShelfMargin : LensMargin;
        // A negative ray count gives empty lists.
        m_res.traceRadii.assign(static_cast<std::size_t>(std::max(0, p.rays)), 0.0);
        if (p.twoEdges)
            m_res.shelfRadii.assign(m_res.traceRadii.size(), 0.0);
    }

    RaySearchResult run()
    {
        m_cx = m_p.width / 2.0;
        m_cy = m_p.height / 2.0;
        // When the user stops in the first pass, the partial first-pass radii come back with
        // centreSet false.
        if (!pass(true))
            return std::move(m_res);
        // The second pass rewrites every radius from the new centre. The first-pass box stays,
        // since widen runs in the first pass only.
        std::fill(m_res.traceRadii.begin(), m_res.traceRadii.end(), 0.0);
        std::fill(m_res.shelfRadii.begin(), m_res.shelfRadii.end(), 0.0);
        // The new centre is the middle of the first pass's edge box, e.g. X from 300 to 900 gives
        // 600.
        m_cx = r12((m_res.maxX + m_res.minX) / 2);
        m_cy = r12((m_res.maxY + m_res.minY) / 2);
        m_res.centreSet = true;
        m_res.centreX = m_cx;
        m_res.centreY = m_cy;
        m_res.LensCentreX = numtext::roundToInteger(m_cx);
        m_res.LensCentreY = numtext::roundToInteger(m_cy);
        // Its return value is not needed, since stoppedOnNo in the result already records a stop.
        pass(false);
        return std::move(m_res);
    }

private:
    bool inside(double x, double y) const
    {
        return x <= m_p.width - m_margin && y <= m_p.height - m_margin && x >= m_margin && y >= m_margin;
    }

    void widen(double x, double y)
    {
        if (x > m_res.maxX)
            m_res.maxX = x;
        if (x < m_res.minX)
            m_res.minX = x;
        if (y > m_res.maxY)
            m_res.maxY = y;
        if (y < m_res.minY)
            m_res.minY = y;
    }

    bool isEdge(double r, double c, double s) const
    {
        // Compares the block gray halfWidth + step pixels before and after r along the ray, e.g.
        // 11 either side at the coarse step with halfWidth 1. Only a drop from inside to outside
        // of more than the threshold counts. Y is subtracted because rows grow downwards while
        // angles turn counterclockwise.
        const double d = m_p.halfWidth + m_step;
        const double xi = r12(m_cx + (r - d) * c), yi = r12(m_cy - (r - d) * s);
        const double xo = r12(m_cx + (r + d) * c), yo = r12(m_cy - (r + d) * s);
        const long g0 = m_h.blockGray(xi, yi);
        const long g1 = m_h.blockGray(xo, yo);
        return g0 - g1 > m_p.threshold;
    }

    // Counts a missing ray; false when the user chose to stop.
    bool countMiss()
    {
        // The first missLimit misses pass silently and the question comes at the next one, e.g.
        // the 41st with the default 40. Without an askContinue hook the answer counts as No.
        ++m_res.misses;
        if (m_res.misses <= m_res.missLimit)
            return true;
        const bool yes = m_h.askContinue && m_h.askContinue(missingPointsQuestion(m_res.missLimit, m_p.rays));
        if (!yes) {
            m_res.stoppedOnNo = true;
            return false;
        }
        if (m_h.showHourglass)
            m_h.showHourglass();
        m_res.missLimit = LaterMissLimit;
        if (m_h.letEventsRun)
            m_h.letEventsRun();
        return true;
    }

    double restartFrom(double radius, bool firstPass, bool fromMiss) const
    {
        // E.g. a radius of 200 starts the next ray at 180. Below 20 it falls back to 20 after a
        // first-pass miss, and to 30 otherwise.
        const double r = r12(RestartFactor * radius);
        if (r >= StartRadius)
            return r;
        if (fromMiss)
            return firstPass ? StartRadius : StartRadius + 10;
        return StartRadius + 10;
    }

    // One pass over every ray; false when the user stopped it.
    bool pass(bool firstPass)
    {
        // r carries over from ray to ray, so each ray begins near the previous ray's edge.
        double r = StartRadius;
        m_step = CoarseStep;
        const int n = m_p.rays;
        for (int i = 0; i < n; ++i) {
            const auto idx = static_cast<std::size_t>(i);
            const double a = r12(360.0 / n * i);
            const double rad = DegreesToRadians(a);
            const double c = std::cos(rad), s = std::sin(rad);
            int edgeCount = 0;
            for (;;) {
                r = r12(r + m_step);
                const double x = r12(m_cx + r * c);
                const double y = r12(m_cy - r * s);
                if (!inside(x, y)) {
                    if (edgeCount == 1) {
                        // Left the area looking for the second edge: the first stays, no miss.
                        r = restartFrom(m_res.traceRadii[idx], firstPass, true);
                        break;
                    }
                    // A miss leaves both radii of this ray at 0.
                    m_res.traceRadii[idx] = 0;
                    if (m_p.twoEdges)
                        m_res.shelfRadii[idx] = 0;
                    if (!countMiss())
                        return false;
                    r = restartFrom(0, firstPass, true);
                    break;
                }
                if (!isEdge(r, c, s))
                    continue;
                // A coarse hit backs up one coarse step, for the first edge only, and rescans at 1
                // pixel: a hit at 150 rescans 141, 142 and on.
                if (m_step == CoarseStep) {
                    if (edgeCount == 0)
                        r -= CoarseStep;
                    m_step = FineStep;
                    continue;
                }
                if (firstPass)
                    widen(x, y);
                m_step = CoarseStep;
                if (edgeCount == 0) {
                    m_res.traceRadii[idx] = r;
                    if (m_p.twoEdges) {
                        // With two edges, the shelf search starts 10 pixels beyond the lens edge,
                        // again with the coarse step.
                        edgeCount = 1;
                        r += 10;
                        continue;
                    }
                } else {
                    m_res.shelfRadii[idx] = r;
                }
                r = restartFrom(m_res.traceRadii[idx], firstPass, false);
                break;
            }
        }
        return true;
    }

    const RaySearchParams &m_p;
    const RaySearchHooks &m_h;
    RaySearchResult m_res;
    double m_margin = LensMargin;
    double m_cx = 0, m_cy = 0;
    double m_step = CoarseStep;
};

} // namespace

QString missingPointsQuestion(long limit, int rays)
{
    using modTranslate::Translate;
    return Translate(QStringLiteral("There are at least")) + signedNumberText(limit) + QLatin1Char(' ') +
           Translate(QStringLiteral("out of")) + QLatin1Char(' ') + QString::number(rays) + QLatin1Char(' ') +
           Translate(QStringLiteral("measurement points missing from this trace!")) + QStringLiteral("\n\n") +
           Translate(QStringLiteral(
               "If you choose to continue, values for the missing data points will be estimated ")) +
           QLatin1Char(' ') + Translate(QStringLiteral("and extra smoothing will be applied.")) +
           QLatin1Char(' ') + Translate(QStringLiteral("This process could take up to 1 minute.")) +
           QStringLiteral("\n\n") + Translate(QStringLiteral("Do you want to continue?"));
}

RaySearchResult searchRays(const RaySearchParams &params, const RaySearchHooks &hooks)
{
    return Search(params, hooks).run();
}

} // namespace capture
