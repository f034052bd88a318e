/*
 * Puts the rows into a report titled with the translated stored title and shows it in a modal
 * print preview on a high-resolution printer.
 */
#include "inventory/frame_list_preview.h"

#include "base/translate.h"
#include "platform/modal.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace FrameListPreview
{

bool ShowReport(const std::vector<FrameListRow> &rows, QWidget *owner)
{
    if (rows.empty())
        return false;
    FrameInventoryDataReport report;
    report.DataSource = rows;
    report.Label1Caption =
        modTranslate::Translate(QString::fromLatin1(FrameInventoryDataReport::StoredTitle));
    report.Tag = report.Label1Caption;

    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, owner);
    preview.setWindowTitle(report.Tag);
    // The lambda keeps a reference to the local report, which holds because execDialog runs
    // modally and returns before the report goes out of scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter *target) { report.Render(*target); });
    platform::execDialog(preview);
    return true;
}

} // namespace FrameListPreview
