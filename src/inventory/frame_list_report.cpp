/*
 * Turns listed frame rows into a printed report laid out in twips, 1440 to the inch. ReportRows
 * copies each recordset row's text columns and its right and left measurements into FrameListRow
 * values, which become the DataSource of a FrameInventoryDataReport. Render first asks Layout
 * where every band goes on every page: report header, page headers, detail rows, report footer and
 * page footers. It then walks that list in order, starts a new device page whenever a placement's
 * page changes, and draws each band's boxes through BandPainter, which scales twips to device
 * dots.
 */
#include "inventory/frame_list_report.h"

#include "base/number_text.h"
#include "base/translate.h"
#include "db/recordset.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>
#include <QVariant>

#include <array>

namespace
{

// Every position and height below is in twips; only BandPainter turns them into dots, by dpi/1440.
constexpr double TwipsPerInch = 1440.0;
// Band heights that Layout uses to stack bands down a page; the detail band holds two lines of 288
// twips, right eye above left.
constexpr double ReportHeaderHeight = 615;
constexpr double PageHeaderHeight = 525;
constexpr double DetailHeight = 576;
constexpr double PageFooterHeight = 324;
constexpr double ReportFooterHeight = 1020;
// The rules span 10080 twips, seven inches. That is the same right edge where the header's time
// box and the C column end (8640+1440, 9360+720).
constexpr double RuleWidth = 10080;

enum class Align { Left, Centre, Right };

// A text box relative to its band's top: left, top, width and height in twips, plus horizontal
// alignment; text() always aligns it to the top.
struct Box {
    double left, top, width, height;
    Align align;
};

// An absent measurement prints as an empty cell rather than as 0.
QString number(const std::optional<double> &v)
{
    return v ? numtext::shortest(*v) : QString();
}

// Draws in twips on a device of `dpi` dots per inch.
class BandPainter
{
public:
    // m_scale is dots per twip: at 1200 dpi a box 1440 twips wide becomes 1200 dots.
    BandPainter(QPainter &painter, double dpi) : m_p(painter), m_scale(dpi / TwipsPerInch) {}

    void text(double bandTop, const Box &b, const QString &s, bool wrap = false)
    {
        // The box's top is added to the band's top before scaling, so the same Box values serve
        // every band position on every page.
        const QRectF r(b.left * m_scale, (bandTop + b.top) * m_scale, b.width * m_scale, b.height * m_scale);
        const Qt::Alignment align = Qt::AlignTop | (b.align == Align::Centre  ? Qt::AlignHCenter
                                                    : b.align == Align::Right ? Qt::AlignRight
                                                                              : Qt::AlignLeft);
        if (!wrap) {
            m_p.drawText(r, static_cast<int>(align), s);
            return;
        }
        // Codes run together with ";" ("012345678905;098765432109") hold no
        // word boundary: a line may also end after each ";", and a word wider
        // than the box is broken where it must.
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_p.drawText(r, QString(s).replace(QLatin1Char(';'), QStringLiteral(";\u200B")), option);
    }

    // Draws a line from x 0 across the full rule width, `top` twips below the band's top.
    void rule(double bandTop, double top)
    {
        const double y = (bandTop + top) * m_scale;
        m_p.drawLine(QPointF(0, y), QPointF(RuleWidth * m_scale, y));
    }

private:
    QPainter &m_p;
    double m_scale;
};

} // namespace

// Builds one FrameListRow per recordset row, by row index in the recordset's current order.
std::vector<FrameListRow> ReportRows(const db::Recordset &rs)
{
    const auto field = [&rs](const char *name) { return rs.fieldIndex(QString::fromLatin1(name)); };
    const int upc = field("UPC"), maker = field("Manufacturer"), style = field("Style Name"),
              type = field("Type"), eyeSize = field("EyeSize");
    // numbers and targets pair up by position, R-A with RA through L-Circum with LCircum.
    // Reordering one without the other puts values under the wrong heading.
    const std::array<int, 8> numbers = {field("R-A"), field("R-B"), field("R-ED"), field("R-Circum"),
                                        field("L-A"), field("L-B"), field("L-ED"), field("L-Circum")};
    std::vector<FrameListRow> rows;
    for (int row = 0; row < rs.recordCount(); ++row) {
        FrameListRow r;
        r.UPC = rs.textAt(row, upc);
        r.Manufacturer = rs.textAt(row, maker);
        r.StyleName = rs.textAt(row, style);
        r.Type = rs.textAt(row, type);
        r.EyeSize = rs.textAt(row, eyeSize);
        std::array<std::optional<double> *, 8> targets = {&r.RA, &r.RB, &r.RED, &r.RCircum,
                                                          &r.LA, &r.LB, &r.LED, &r.LCircum};
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const QVariant v = rs.valueAt(row, numbers[i]);
            if (v.isValid())
                *targets[i] = v.toDouble();
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// Tag starts as the translated stored title; ShowReport later sets Label1Caption and Tag to that
// same translation.
FrameInventoryDataReport::FrameInventoryDataReport()
{
    DataReport_Initialize();
}

void FrameInventoryDataReport::DataReport_Initialize()
{
    Tag = modTranslate::Translate(QString::fromLatin1(StoredTitle));
}

// Returns the bands in drawing order with their page and top; pageHeight is the printable height
// in twips, and each page footer is pinned at pageHeight minus 324. Example: 10 printable inches
// are 14400 twips, so the bottom is 14076. Page 1 starts rows at 615+525=1140 and fits 22 of them,
// the last at 13236. Later pages start at 525 and fit 23.
std::vector<FrameInventoryDataReport::Placement> FrameInventoryDataReport::Layout(int rowCount,
                                                                                  double pageHeight)
{
    std::vector<Placement> out;
    // For any positive count the list is non-empty and ends with a page footer, which Render
    // relies on when it reads bands.back().
    if (rowCount <= 0)
        return out;
    const double bottom = pageHeight - PageFooterHeight;
    int page = 0;
    double y = 0;
    // Closes the current page with its footer (except before the first page), then opens the next
    // with a page header; only the first page gets the report header.
    auto startPage = [&](bool first) {
        if (!first) {
            out.push_back({Band::PageFooter, page, bottom, -1});
            ++page;
        }
        y = 0;
        if (first) {
            out.push_back({Band::ReportHeader, page, y, -1});
            y += ReportHeaderHeight;
        }
        out.push_back({Band::PageHeader, page, y, -1});
        y += PageHeaderHeight;
    };
    startPage(true);
    for (int row = 0; row < rowCount; ++row) {
        // A page holds at least one row, however small it is.
        if (y + DetailHeight > bottom && out.back().band == Band::Detail)
            startPage(false);
        out.push_back({Band::Detail, page, y, row});
        y += DetailHeight;
    }
    // When the 1020-twip report footer does not fit under the last row, it moves to a new page
    // below that page's header.
    if (y + ReportFooterHeight > bottom)
        startPage(false);
    out.push_back({Band::ReportFooter, page, y, -1});
    out.push_back({Band::PageFooter, page, bottom, -1});
    return out;
}

// Draws the whole report and returns its page count; it returns 0 and draws nothing when there are
// no rows or the painter cannot begin.
int FrameInventoryDataReport::Render(QPagedPaintDevice &device) const
{
    if (DataSource.empty())
        return 0;
    // The margins are set before the page layout is read below, so the half inch on each side
    // changes how many rows fit on a page.
    device.setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    QPainter painter;
    if (!painter.begin(&device))
        return 0;

    // The printable height is converted from dots to twips for Layout: at 1200 dpi, 12000 dots
    // give 14400 twips.
    const double dpi = device.logicalDpiY();
    const QRectF area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const std::vector<Placement> bands =
        Layout(static_cast<int>(DataSource.size()), area.height() * TwipsPerInch / dpi);
    // The last placement is always the last page's footer, so its page index plus one is the total
    // printed in every footer.
    const int pages = bands.back().page + 1;

    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8.25);
    QFont title = small;
    title.setPointSizeF(12);
    title.setBold(true);

    BandPainter bp(painter, dpi);
    painter.setFont(small);
    int page = 0;
    for (const Placement &p : bands) {
        // Placements come in page order, so the device starts a new page only when the index
        // changes and never before the first.
        if (p.page != page) {
            device.newPage();
            page = p.page;
        }
        const double t = p.top;
        switch (p.band) {
        case Band::ReportHeader:
            painter.setFont(title);
            // The 6048-twip title box starts at 2016, so it centres on 5040, the middle of the
            // ruled width.
            bp.text(t, {2016, 0, 6048, 576, Align::Centre}, Label1Caption);
            painter.setFont(small);
            bp.text(t, {0, 0, 1440, 240, Align::Left},
                    numtext::formatDateTime(PrintedAt, QStringLiteral("m/d/yyyy")));
            bp.text(t, {8640, 0, 1440, 240, Align::Right},
                    numtext::formatDateTime(PrintedAt, QStringLiteral("h:nn:ss AMPM")));
            break;
        case Band::PageHeader:
            bp.text(t, {0, 0, 1440, 285, Align::Left}, QStringLiteral("UPC"));
            bp.text(t, {1440, 0, 1728, 285, Align::Left}, QStringLiteral("Manufacturer"));
            bp.text(t, {3168, 0, 2304, 288, Align::Left}, QStringLiteral("Style Name"));
            bp.text(t, {5472, 0, 855, 285, Align::Left}, QStringLiteral("Type"));
            bp.text(t, {6336, 0, 576, 288, Align::Centre}, QStringLiteral("Eye"));
            bp.text(t, {7200, 0, 714, 285, Align::Centre}, QStringLiteral("A"));
            bp.text(t, {7920, 0, 714, 285, Align::Centre}, QStringLiteral("B"));
            bp.text(t, {8640, 0, 714, 285, Align::Centre}, QStringLiteral("ED"));
            bp.text(t, {9360, 0, 714, 285, Align::Centre}, QStringLiteral("C"));
            bp.rule(t, 288);
            break;
        case Band::Detail: {
            const FrameListRow &r = DataSource[static_cast<std::size_t>(p.row)];
            // Only the UPC box wraps, and it spans the full 576-twip detail height, so a long UPC
            // can take both lines; every other field stays on one line.
            bp.text(t, {0, 0, 1440, 576, Align::Left}, r.UPC, true);
            bp.text(t, {1440, 0, 1737, 285, Align::Left}, r.Manufacturer);
            bp.text(t, {3168, 0, 2301, 285, Align::Left}, r.StyleName);
            bp.text(t, {5472, 0, 864, 288, Align::Left}, r.Type);
            bp.text(t, {6336, 0, 576, 288, Align::Centre}, r.EyeSize);
            bp.text(t, {6912, 0, 273, 285, Align::Centre}, QStringLiteral("R"));
            bp.text(t, {7200, 0, 720, 288, Align::Centre}, number(r.RA));
            bp.text(t, {7920, 0, 720, 288, Align::Centre}, number(r.RB));
            bp.text(t, {8640, 0, 720, 288, Align::Centre}, number(r.RED));
            bp.text(t, {9360, 0, 720, 285, Align::Centre}, number(r.RCircum));
            bp.text(t, {6912, 288, 273, 285, Align::Centre}, QStringLiteral("L"));
            bp.text(t, {7200, 288, 720, 288, Align::Centre}, number(r.LA));
            bp.text(t, {7920, 288, 720, 288, Align::Centre}, number(r.LB));
            bp.text(t, {8640, 288, 720, 288, Align::Centre}, number(r.LED));
            bp.text(t, {9360, 288, 720, 285, Align::Centre}, number(r.LCircum));
            break;
        }
        case Band::PageFooter:
            // The page number is right-aligned and the total left-aligned on either side of the
            // centred "of", so they sit against it whatever their digit count.
            bp.text(t, {3456, 0, 1440, 240, Align::Right}, numtext::shortest(p.page + 1));
            bp.text(t, {4896, 0, 285, 285, Align::Centre}, QStringLiteral("of"));
            bp.text(t, {5184, 0, 1440, 240, Align::Left}, numtext::shortest(pages));
            break;
        case Band::ReportFooter:
            bp.rule(t, 0);
            // The count is the number of DataSource rows, not of pages or bands.
            bp.text(t, {7488, 144, 1710, 285, Align::Right}, QStringLiteral("Frame Shapes Listed:"));
            bp.text(t, {9360, 144, 726, 285, Align::Left},
                    numtext::shortest(static_cast<double>(DataSource.size())));
            break;
        }
    }
    painter.end();
    return pages;
}
