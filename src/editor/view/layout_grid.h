#pragma once
// A uniform grid over the magnified picture listing, per cell, the handle
// layout's elements that pass through it, so a repaint of a small region
// looks only at the elements near it. The per-point updates move their
// elements in it; a full layout invalidates it and the next paint rebuilds it.
// When more than a quarter of the indexed elements move between two queries
// (the whole outline dragged), it stops following them and is invalidated:
// further moves cost nothing, and the paint that follows goes over every
// element instead of rebuilding it.

#include <cstddef>
#include <cstdint>
#include <vector>

struct HandleLayout;

// The layout's element lists, in the order their elements of one Z paint.
enum class LayoutList : std::uint8_t { Pointshape, TRLine, TLine, sPointshape, SRLine, SLine };
constexpr std::size_t LayoutListCount = 6;

class LayoutGrid
{
public:
    struct Ref {
        LayoutList List;
        std::uint32_t Index;
    };

    void invalidate() { m_valid = false; }
    // Whether sync would rebuild the grid: invalidated, or a list's length
    // differs from what was indexed.
    bool stale(const HandleLayout &layout) const;
    void sync(const HandleLayout &layout);
    // An element's new geometry in picture units: a line's ends, or a
    // handle's top-left and bottom-right corners.
    void moved(LayoutList list, std::size_t index, double x1, double y1, double x2, double y2);
    // Starts a query (after sync): each element is handed out once per query.
    void beginQuery();
    // Appends to `out` the elements, not yet handed out in this query, that
    // may meet the picture-unit rectangle (left, top)-(right, bottom).
    void collect(double left, double top, double right, double bottom, std::vector<Ref> &out);
    // Whether more than a share of the elements moved since the last query,
    // and the grid gave up following them.
    bool bulkMoved() const { return m_bulk; }
    // A query of everything, grid or not: appends every element of the
    // layout, list by list in index order.
    void collectAll(const HandleLayout &layout, std::vector<Ref> &out);

private:
    struct Box {
        double X1, Y1, X2, Y2;
    };
    int column(double x) const;
    int row(double y) const;
    void cellsOf(LayoutList list, const Box &b, std::vector<std::uint32_t> &out) const;
    void add(Ref ref, const Box &b);

    bool m_valid = false;
    double m_cell = 1.0, m_perCell = 1.0; // m_perCell: 1 / m_cell
    int m_columns = 0, m_rows = 0;
    std::vector<std::vector<Ref>> m_cells;
    std::vector<Box> m_boxes[LayoutListCount];
    std::vector<std::uint32_t> m_stamps[LayoutListCount];
    std::uint32_t m_query = 0;                    // stamps of 0 were never handed out
    std::size_t m_indexed = 0;                    // elements the grid holds
    std::size_t m_moves = 0;                      // moved() calls since the last query
    bool m_bulk = false;
    std::vector<std::uint32_t> m_before, m_after; // scratch cell lists
};
