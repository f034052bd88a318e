#pragma once
// The printed frame list "Frame Shape Report": a banded report of the listed
// frames, two lines per frame (right eye, then left eye), drawn on any paged
// device (a printer, a PDF file).

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

class QPagedPaintDevice;

namespace db
{
class Recordset;
}

// One listed frame, as the report shows it.
struct FrameListRow {
    QString UPC;
    QString Manufacturer;
    QString StyleName;
    QString Type;
    QString EyeSize;
    std::optional<double> RA, RB, RED, RCircum;
    std::optional<double> LA, LB, LED, LCircum;
};

// Every row a recordset on FrameInventory holds, in its order, as the report
// shows it; its position does not move.
std::vector<FrameListRow> ReportRows(const db::Recordset &rs);

class FrameInventoryDataReport
{
public:
    // Runs DataReport_Initialize.
    FrameInventoryDataReport();

    // Sets Tag to the translated title.
    void DataReport_Initialize();

    // Where each band lands: page (from 0) and top in twips within the page's
    // printable area.
    enum class Band { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
    struct Placement {
        Band band;
        int page;
        double top;
        int row; // Detail: the row's index; else -1
    };
    // The bands of `rowCount` rows on pages `pageHeight` twips high; none for no rows.
    static std::vector<Placement> Layout(int rowCount, double pageHeight);

    // Draws the report on the device; returns the number of pages (0 when
    // there are no rows or the device cannot be drawn on; nothing is drawn then).
    int Render(QPagedPaintDevice &device) const;

    static constexpr const char *StoredTitle = "Frame Shape Report";

    QString Tag;
    QString Label1Caption = QString::fromLatin1(StoredTitle); // the title
    std::vector<FrameListRow> DataSource;                     // in list order
    QDateTime PrintedAt = QDateTime::currentDateTime();
};
