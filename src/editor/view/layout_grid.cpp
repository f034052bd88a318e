#include "editor/view/layout_grid.h"

#include "editor/view/handle_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{

// Cells are at least this many picture units a side, and at most this many a
// side of the picture.
constexpr double MinCell = 48.0;
constexpr double MaxCellsPerSide = 128.0;
// Slack for rounding where a line crosses a cell border.
constexpr double Slack = 0.5;
// More than this share of the elements moved between two queries (the whole
// outline dragged): following each costs more than the grid saves the paint.
constexpr std::size_t BulkShare = 4;

bool isHandleList(LayoutList list)
{
    return list == LayoutList::Pointshape || list == LayoutList::sPointshape;
}

template <class F> void forEachList(const HandleLayout &l, F &&visit)
{
    const auto handles = [](const HandleShape &h) {
        return std::array<double, 4>{h.Left, h.Top, h.Left + h.Width, h.Top + h.Height};
    };
    const auto line = [](const LayoutLine &x) { return std::array<double, 4>{x.X1, x.Y1, x.X2, x.Y2}; };
    visit(LayoutList::Pointshape, l.Pointshape, handles);
    visit(LayoutList::TRLine, l.TRLine, line);
    visit(LayoutList::TLine, l.TLine, line);
    visit(LayoutList::sPointshape, l.sPointshape, handles);
    visit(LayoutList::SRLine, l.SRLine, line);
    visit(LayoutList::SLine, l.SLine, line);
}

} // namespace

// Places before the first cell, and NaN, fall into it; a positive place
// truncates to its floor.
int LayoutGrid::column(double x) const
{
    const double c = x * m_perCell;
    return c > 0 ? c < m_columns - 1 ? int(c) : m_columns - 1 : 0;
}

int LayoutGrid::row(double y) const
{
    const double r = y * m_perCell;
    return r > 0 ? r < m_rows - 1 ? int(r) : m_rows - 1 : 0;
}

// The cells a handle's box covers, or those a line passes through: per row of
// cells, the columns between where the line enters and leaves the row. Places
// outside the grid fall into its border cells. Sorted ascending.
void LayoutGrid::cellsOf(LayoutList list, const Box &b, std::vector<std::uint32_t> &out) const
{
    out.clear();
    const int r0 = row(std::min(b.Y1, b.Y2) - Slack), r1 = row(std::max(b.Y1, b.Y2) + Slack);
    const auto span = [&](int r, double xa, double xb) {
        const int c0 = column(std::min(xa, xb) - Slack), c1 = column(std::max(xa, xb) + Slack);
        for (int c = c0; c <= c1; ++c)
            out.push_back(std::uint32_t(r * m_columns + c));
    };
    if (isHandleList(list) || b.Y1 == b.Y2) {
        for (int r = r0; r <= r1; ++r)
            span(r, b.X1, b.X2);
        return;
    }
    constexpr double Far = std::numeric_limits<double>::infinity();
    const double perDy = 1.0 / (b.Y2 - b.Y1);
    for (int r = r0; r <= r1; ++r) {
        const double top = r == 0 ? -Far : r * m_cell - Slack;
        const double bottom = r == m_rows - 1 ? Far : (r + 1) * m_cell + Slack;
        const double ta = std::clamp((top - b.Y1) * perDy, 0.0, 1.0),
                     tb = std::clamp((bottom - b.Y1) * perDy, 0.0, 1.0);
        span(r, b.X1 + (b.X2 - b.X1) * ta, b.X1 + (b.X2 - b.X1) * tb);
    }
}

void LayoutGrid::add(Ref ref, const Box &b)
{
    cellsOf(ref.List, b, m_after);
    for (const std::uint32_t cell : m_after)
        m_cells[cell].push_back(ref);
}

bool LayoutGrid::stale(const HandleLayout &layout) const
{
    bool same = m_valid;
    forEachList(layout, [&](LayoutList list, const auto &elements, auto) {
        same = same && elements.size() == m_boxes[std::size_t(list)].size();
    });
    return !same;
}

void LayoutGrid::sync(const HandleLayout &layout)
{
    m_moves = 0;
    m_bulk = false;
    if (!stale(layout))
        return;
    double right = 0, bottom = 0;
    m_indexed = 0;
    forEachList(layout, [&](LayoutList list, const auto &elements, auto geometry) {
        auto &boxes = m_boxes[std::size_t(list)];
        boxes.clear();
        boxes.reserve(elements.size());
        for (const auto &e : elements) {
            const auto [x1, y1, x2, y2] = geometry(e);
            boxes.push_back({x1, y1, x2, y2});
            right = std::max({right, x1, x2});
            bottom = std::max({bottom, y1, y2});
        }
        m_stamps[std::size_t(list)].assign(elements.size(), 0);
        m_indexed += elements.size();
    });
    m_cell = std::max({MinCell, right / MaxCellsPerSide, bottom / MaxCellsPerSide});
    m_perCell = 1.0 / m_cell;
    m_columns = int(right / m_cell) + 1;
    m_rows = int(bottom / m_cell) + 1;
    m_cells.resize(std::size_t(m_columns) * std::size_t(m_rows));
    for (auto &cell : m_cells) // emptied, keeping their capacity
        cell.clear();
    for (std::size_t list = 0; list < LayoutListCount; ++list)
        for (std::size_t i = 0; i < m_boxes[list].size(); ++i)
            add({LayoutList(list), std::uint32_t(i)}, m_boxes[list][i]);
    m_valid = true;
}

void LayoutGrid::moved(LayoutList list, std::size_t index, double x1, double y1, double x2, double y2)
{
    // A grid not yet built has no share to measure against: the next paint
    // builds it.
    if (m_indexed > 0 && ++m_moves > m_indexed / BulkShare)
        m_bulk = true;
    auto &boxes = m_boxes[std::size_t(list)];
    if (m_bulk || !m_valid || index >= boxes.size()) {
        m_valid = false;
        return;
    }
    const Box now{x1, y1, x2, y2};
    cellsOf(list, boxes[index], m_before);
    cellsOf(list, now, m_after);
    boxes[index] = now;
    const Ref ref{list, std::uint32_t(index)};
    // Only the cells it left and entered change; a point dragged along its
    // radius keeps the radius line's cells near the centre.
    auto b = m_before.begin(), a = m_after.begin();
    while (b != m_before.end() || a != m_after.end()) {
        if (a == m_after.end() || (b != m_before.end() && *b < *a)) {
            auto &cell = m_cells[*b++];
            const auto it = std::find_if(cell.begin(), cell.end(),
                                         [&](Ref r) { return r.List == list && r.Index == ref.Index; });
            if (it != cell.end()) {
                *it = cell.back();
                cell.pop_back();
            }
        } else if (b == m_before.end() || *a < *b) {
            m_cells[*a++].push_back(ref);
        } else {
            ++a;
            ++b;
        }
    }
}

void LayoutGrid::beginQuery()
{
    m_moves = 0;
    m_bulk = false;
    if (++m_query == 0) { // wrapped: no element may look handed out already
        for (auto &stamps : m_stamps)
            std::fill(stamps.begin(), stamps.end(), 0);
        m_query = 1;
    }
}

void LayoutGrid::collect(double left, double top, double right, double bottom, std::vector<Ref> &out)
{
    if (!m_valid)
        return;
    const int c0 = column(left), c1 = column(right), r0 = row(top), r1 = row(bottom);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (const Ref ref : m_cells[std::size_t(r * m_columns + c)]) {
                std::uint32_t &stamp = m_stamps[std::size_t(ref.List)][ref.Index];
                if (stamp != m_query) {
                    stamp = m_query;
                    out.push_back(ref);
                }
            }
}

void LayoutGrid::collectAll(const HandleLayout &layout, std::vector<Ref> &out)
{
    m_moves = 0;
    m_bulk = false;
    forEachList(layout, [&](LayoutList list, const auto &elements, auto) {
        for (std::size_t i = 0; i < elements.size(); ++i)
            out.push_back({list, std::uint32_t(i)});
    });
}
