// The printed frame list: band layout, the PDF it prints, and the preview.

#include "base/translate.h"
#include "inventory/frame_list_preview.h"
#include "inventory/frame_list_report.h"
#include "platform/modal.h"
#include "support/test_support.h"

#include <QDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Band = FrameInventoryDataReport::Band;

namespace
{

// Builds rows numbered 1 to count. The arg call pads the number to three digits with zeros, so row
// 7 gets UPC "U007X". Every other field is the same in all rows, so the print test can count the
// right-eye and left-eye lines with one pattern each.
std::vector<FrameListRow> rows(int count)
{
    std::vector<FrameListRow> out;
    for (int i = 1; i <= count; ++i) {
        FrameListRow r;
        r.UPC = QStringLiteral("U%1X").arg(i, 3, 10, QLatin1Char('0'));
        r.Manufacturer = QStringLiteral("Maker");
        r.StyleName = QStringLiteral("Style");
        r.Type = QStringLiteral("Metal");
        r.EyeSize = QStringLiteral("52");
        r.RA = 50.25;
        r.RB = 38.1;
        r.RED = 54;
        r.RCircum = 140.125;
        r.LA = 50.5;
        out.push_back(r);
    }
    return out;
}

// The text of a PDF file's pages (first to last, 1-based), or empty without pdftotext.
QString pdfText(const QString &pdf, int first = 0, int last = 0)
{
    // With -layout, pdftotext keeps the values of one printed line on one text line, and the
    // patterns below rely on that.
    QStringList args{QStringLiteral("-layout")};
    // A first page of 0 means the whole file. Otherwise -f and -l limit the output to those pages,
    // and "-" sends the text to standard output.
    if (first)
        args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l")
             << QString::number(last);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // If pdftotext is missing it never starts, so waitForFinished fails and the result is empty.
    // The tests take empty text as a reason to skip.
    if (!p.waitForFinished() || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(FrameListReport, BandsFillPagesAndTheFooterMovesOnWhenItDoesNotFit)
{
    // Page 1: header 615 + page header 525, rows of 576 above the footer at 9676.
    const double height = 10000;
    // Counts the placements of band b on page, where pages are numbered from 0.
    auto count = [](const std::vector<FrameInventoryDataReport::Placement> &bands, Band b, int page) {
        return std::count_if(bands.begin(), bands.end(),
                             [&](const auto &p) { return p.band == b && p.page == page; });
    };
    auto bands = FrameInventoryDataReport::Layout(14, height);
    EXPECT_EQ(count(bands, Band::Detail, 0), 14);      // 1140 + 14 x 576 = 9204
    // Fourteen rows end at 9204 on page 0. The report footer's 1020 would reach 10224, which is
    // past the page footer at 9676. So the footer moves to page 1, and that page gets a page
    // header but no report header.
    EXPECT_EQ(count(bands, Band::ReportFooter, 1), 1); // 1020 more does not fit
    EXPECT_EQ(count(bands, Band::PageHeader, 1), 1);
    EXPECT_EQ(count(bands, Band::ReportHeader, 1), 0);
    // Each of the two pages gets its own page footer.
    EXPECT_EQ(count(bands, Band::PageFooter, 0) + count(bands, Band::PageFooter, 1), 2);

    // Fifteen rows would end at 1140 + 15 x 576 = 9780, which is past 9676. So the fifteenth row
    // opens page 1, and the footer follows it there.
    bands = FrameInventoryDataReport::Layout(15, height);
    EXPECT_EQ(count(bands, Band::Detail, 0), 14);
    EXPECT_EQ(count(bands, Band::Detail, 1), 1);
    EXPECT_EQ(bands.back().page, 1);

    EXPECT_TRUE(FrameInventoryDataReport::Layout(0, height).empty());
    // At a height of 100 no band fits, yet each band is still placed, so the last band lands on
    // page index 2.
    bands = FrameInventoryDataReport::Layout(2, 100); // a page too small still takes a row
    EXPECT_EQ(bands.back().page, 2);
}

TEST(FrameListReport, FortyRowsPrintTitlePagesAndCount)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::Letter));

    FrameInventoryDataReport report;
    report.DataSource = rows(40);
    // A fixed print time makes the date and time text on the page known in advance.
    report.PrintedAt = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9));
    // Render returns the number of pages it printed.
    const int pages = report.Render(printer);
    EXPECT_EQ(pages, 2);

    const QString all = pdfText(pdf);
    if (all.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(all.contains(QStringLiteral("Frame Shape Report")));
    EXPECT_TRUE(all.contains(QStringLiteral("3/7/2024")));
    EXPECT_TRUE(all.contains(QStringLiteral("2:05:09 PM")));
    // Each UPC appears exactly once, so the page break neither drops a row nor repeats one.
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(all.count(QStringLiteral("U%1X").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    // The pattern checks that each right-eye line prints its A, B, ED and circumference in that
    // order after R. The left-eye line of each row holds only L and 50.5.
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("R\\s+50.25\\s+38.1\\s+54\\s+140.125"))), 40);
    EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("\\n\\s*L\\s+50.5\\s*\\n"))), 40);
    // "Manufacturer" is a column heading, so counting it counts the page headers.
    EXPECT_EQ(all.count(QStringLiteral("Manufacturer")), 2); // a page header per page

    // Each page shows "n of 2", and only the first page carries the report title.
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page, page);
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\s+of\\s+2\\b").arg(page))))
            << page;
        EXPECT_EQ(text.contains(QStringLiteral("Frame Shape Report")), page == 1);
    }
    const QString last = pdfText(pdf, pages, pages);
    EXPECT_TRUE(last.contains(QRegularExpression(QStringLiteral("Frame Shapes Listed:\\s+40\\b"))));
}

TEST(FrameListReport, SeveralUpcCodesShareTheTwoLineColumn)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    FrameInventoryDataReport report;
    report.DataSource = rows(1);
    // A UPC field holding two codes separated by a semicolon.
    report.DataSource[0].UPC = QStringLiteral("012345678905;098765432109");
    ASSERT_EQ(report.Render(printer), 1);
    const QString all = pdfText(pdf);
    if (all.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // The second code starts the column's second line instead of running
    // past its edge under the next column.
    const QRegularExpressionMatch first = QRegularExpression(QStringLiteral("\\n\\s*012345678905;")).match(all);
    ASSERT_TRUE(first.hasMatch()) << all.toStdString();
    const QString rest = all.mid(first.capturedEnd());
    EXPECT_TRUE(rest.contains(QRegularExpression(QStringLiteral("^[^\\n]*Maker"))));
    EXPECT_TRUE(rest.contains(QRegularExpression(QStringLiteral("\\n\\s*\\W?098765432109"))));
}

TEST(FrameListReport, PreviewShowsTheListedRowsUnderTheTranslatedTitle)
{
    testsupport::TempAppFolder folder;
    testsupport::FreshSettings settings;
    testsupport::writeFile(folder.file(QStringLiteral("english.csv")),
                           "Frame Shape Report,Rapport des formes\r\n");
    modTranslate::LoadTranslations();

    int runs = 0;
    QString title;
    // Stands in for the modal dialog. It counts each run and records the window title, then
    // rejects without showing anything.
    platform::ScopedDialogRunner runner([&](QDialog &d) {
        ++runs;
        title = d.windowTitle();
        return int(QDialog::Rejected);
    });
    // With no rows, ShowReport returns false before any dialog runs.
    EXPECT_FALSE(FrameListPreview::ShowReport({}, nullptr));
    EXPECT_EQ(runs, 0); // no rows: no report
    EXPECT_TRUE(FrameListPreview::ShowReport(rows(3), nullptr));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(title, QStringLiteral("Rapport des formes"));
    // Unloads the translations so later tests read untranslated text.
    modTranslate::Unload();
}
