// The main window's preview: it follows the selected row and names it, and
// its button collapses and opens it.

#include "main_window_fixture.h"

#include "support/picture_pixels.h"
#include "trace/trace_picture_box.h"

#include <QPushButton>
#include <QTableView>

namespace
{

int bluePixels(const TracePicture &picture)
{
    return testsupport::countOf(testsupport::render(picture), QColor(0, 0, 255));
}

} // namespace

TEST_F(MainWindow, ThePreviewFollowsTheSelectedRowAndNamesIt)
{
    const qlonglong bare = addFrame({{QStringLiteral("R-TraceData"), QStringLiteral("20;20;20")}});
    const qlonglong drilled = addFrame({});
    addDrill(drilled, "L", {{QStringLiteral("Hole X"), -10}, {QStringLiteral("Hole Diam"), 2}});
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(w.TracePic->picture().pixelSize(), QSize(449, 333));

    // The load lists the newest first and the preview names it.
    EXPECT_EQ(app::CurrentRecordId, QString::number(drilled));
    EXPECT_EQ(bluePixels(w.TracePic->picture()), 0); // its only hole is the left eye's

    addDrill(drilled, "R", {{QStringLiteral("Hole X"), 10}, {QStringLiteral("Hole Diam"), 2}});
    addDrill(bare, "R", {{QStringLiteral("Hole X"), -10}, {QStringLiteral("Hole Diam"), 2}});
    w.DataGrid1->setCurrentIndex(w.listModel()->index(1, 0));
    EXPECT_EQ(app::CurrentRecordId, QString::number(bare));
    const int oneHole = bluePixels(w.TracePic->picture());
    EXPECT_GT(oneHole, 0);

    // A refresh draws the row it stands on again.
    w.Command4_Click();
    EXPECT_EQ(app::CurrentRecordId, QString::number(drilled));
    EXPECT_EQ(bluePixels(w.TracePic->picture()), oneHole);

    // With no row listed the picture is cleared and the ID kept.
    w.Searchtxt->setText(QStringLiteral("99"));
    w.Searchtxt_KeyPress(13);
    EXPECT_EQ(w.frrs().recordCount(), 0);
    EXPECT_EQ(app::CurrentRecordId, QString::number(drilled));
    EXPECT_EQ(w.TracePic->picture().commandCount(), 0u);
}

TEST_F(MainWindow, TheButtonCollapsesThePreviewAndOpensItToItsSecondHeight)
{
    addNumberedFrames(2);
    platform::ScopedDialogRunner runner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());
    const int gridBottom = w.DataGrid1->y() + w.DataGrid1->height();
    EXPECT_EQ(w.TracePic->height(), 333);
    EXPECT_EQ(w.cmdHideUnhide->text(), QStringLiteral("-"));
    EXPECT_EQ(w.cmdHideUnhide->font().family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(w.cmdHideUnhide->font().bold());

    app::CurrentRecordId = QStringLiteral("-1");
    w.cmdHideUnhide->click();
    EXPECT_EQ(w.cmdHideUnhide->text(), QStringLiteral("+"));
    EXPECT_EQ(w.TracePic->height(), 20);
    EXPECT_EQ(w.TracePic->picture().pixelSize().height(), 20);
    EXPECT_EQ(w.TracePic->y() + w.TracePic->height(), gridBottom - 20);
    EXPECT_EQ(app::CurrentRecordId, QStringLiteral("2")); // drawn again

    w.cmdHideUnhide->click();
    EXPECT_EQ(w.cmdHideUnhide->text(), QStringLiteral("-"));
    EXPECT_EQ(w.TracePic->height(), 302);
    EXPECT_EQ(w.TracePic->y() + w.TracePic->height(), gridBottom - 20);
    EXPECT_EQ(w.cmdHideUnhide->geometry().right(), w.TracePic->width() - 1);
}
