/*
 * Checks the Tool Setup dialog: translated captions, fixed size, and the cross, greyed label and
 * normal weight shown for each unmounted tool against the bold label of a mounted one. It also
 * covers OK, Cancel and title-bar close. Clicks are sent as real mouse events at each picture's
 * centre, and screenshots are scanned for the red cross. OK saves only what this user changed
 * against the flags loaded when the dialog opened, so keys written meanwhile by another writer
 * survive. An unwritable path raises one scripted prompt and leaves the dialog open.
 */
#include "base/app_globals.h"
#include "base/ini_file.h"
#include "base/translate.h"
#include "base/twips.h"
#include "jobs/tool_info.h"
#include "jobs/tool_setup_dialog.h"
#include "platform/prompt.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace mod_Quarn_ToolInfo;

namespace {

// What OK writes when no Tools.ini existed: every catalogue key "0", in table order.
const QByteArray AllKeysOff = "[Installed Tools]\r\n"
                              "ToolID14=0\r\nToolID15=0\r\nToolID18=0\r\nToolID19=0\r\nToolID20=0\r\n"
                              "ToolID21=0\r\nToolID22=0\r\nToolID23=0\r\nToolID24=0\r\nToolID25=0\r\n"
                              "ToolID29=0\r\nToolID9=0\r\nToolID33=0\r\nToolID38=0\r\nToolID27=0\r\n";

// A click on a picture as the user makes it: at its centre, through whatever
// lies on top of it.
void click(frmToolSetup &dialog, int index)
{
    // The dialog's picture control for a table row index, not a tool ID.
    QLabel *picture = dialog.ToolImage(index);
    const QPoint centre = picture->geometry().center();
    // childAt finds the topmost widget, so a label or cross lying over the picture fails the
    // assert. The assert only leaves this helper, so the case goes on.
    QWidget *target = dialog.childAt(centre);
    ASSERT_EQ(target, picture) << "picture " << index << " is covered";
    const QPointF local = picture->mapFrom(&dialog, centre);
    // Press and release are both sent because the toggle may react to either. The release carries
    // NoButton as the buttons still held.
    QMouseEvent press(QEvent::MouseButtonPress, local, picture->mapToGlobal(local), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, picture->mapToGlobal(local), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picture, &press);
    QApplication::sendEvent(picture, &release);
}

// Looks for a strong red (red above 200, green and blue below 80) in the 3 by 3 pixels around a
// point, to detect the cross drawn over an unmounted picture.
bool redNear(const QImage &image, QPoint at)
{
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor c = image.pixelColor(at + QPoint(dx, dy));
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                return true;
        }
    return false;
}

bool shownMounted(const frmToolSetup &dialog, int i)
{
    // Mounted means no cross, an enabled label and bold text; all three must hold.
    return !dialog.CrossVisible(i) && dialog.ToolLabel(i)->isEnabled() && dialog.ToolLabel(i)->font().bold();
}

bool shownCrossed(const frmToolSetup &dialog, int i)
{
    // Crossed needs the opposite of all three, so a half-updated row matches neither helper.
    return dialog.CrossVisible(i) && !dialog.ToolLabel(i)->isEnabled() && !dialog.ToolLabel(i)->font().bold();
}

} // namespace

class ToolSetupDialogTest : public ::testing::Test
{
protected:
    // Translations are unloaded on both sides because only some cases load their own english.csv.
    void SetUp() override { modTranslate::Unload(); }
    void TearDown() override { modTranslate::Unload(); }

    void copyPictures()
    {
        // Copies three pictures into the temporary folder and leaves out the half-inch mill's, so
        // row 14 has no pixmap.
        QDir().mkpath(folder.file(QStringLiteral("Images/Tools")));
        for (const char *name : {"cutter_20mm.png", "mill_quarter_2fl.png", "mill_eighth_2fl.png"}) {
            const QString rel = QStringLiteral("Images/Tools/") + QLatin1String(name);
            QFile::copy(app::joinPath(QStringLiteral(VANTREL_PROGRAM_DIR), rel), folder.file(rel));
        }
    }

    testsupport::TempAppFolder folder;
    testsupport::FreshSettings settings;
    // Records prompts instead of showing them; prompt->shown is what the cases inspect.
    platform::ScopedScriptedPrompt prompt;
};

TEST_F(ToolSetupDialogTest, NoToolsIniShowsEveryToolCrossedAndOkWritesAllKeys)
{
    copyPictures(); // all but the half-inch mill's picture
    testsupport::writeFile(folder.file(QStringLiteral("english.csv")),
                           "Tool Setup,Outils\r\nEnd Mills,Fraises\r\nCancel,Annuler\r\n");
    modTranslate::LoadTranslations();

    frmToolSetup dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Outils"));
    EXPECT_EQ(dialog.Label1(1)->text(), QStringLiteral("Fraises"));
    // The first heading has no entry in this english.csv, so it keeps its English text.
    EXPECT_EQ(dialog.Label1(0)->text(), QStringLiteral("20 mm Cutters"));
    EXPECT_EQ(dialog.cmdCancel()->text(), QStringLiteral("Annuler"));
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    // One screenshot serves every row's red-cross check.
    const QImage shot = dialog.grab().toImage();
    for (int i = 0; i < frmToolSetup::Tools; ++i) {
        EXPECT_TRUE(shownCrossed(dialog, i)) << i;
        EXPECT_EQ(dialog.ToolLabel(i)->text(), ToolTable[i].DisplayName);
        EXPECT_TRUE(redNear(shot, dialog.ToolImage(i)->geometry().center())) << i;
        // The missing picture leaves its control empty; the rest are shown.
        EXPECT_EQ(dialog.ToolImage(i)->pixmap().isNull(), i == 14) << i;
    }

    // With no file and no clicks, OK still writes all fifteen keys, accepts, hides and prompts
    // nothing.
    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(testsupport::readFile(app::ToolsIniPath), AllKeysOff);
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(ToolSetupDialogTest, ClicksToggleAndOkWritesCurrentFlags)
{
    // ID 9 (row 11) is loaded as "01" and never clicked, so its text must reach the file
    // unchanged.
    testsupport::writeFile(app::ToolsIniPath,
                           "[Installed Tools]\r\nToolID14=1\r\nToolID27=01\r\nToolID9=01\r\n");
    frmToolSetup dialog;
    dialog.show();
    EXPECT_TRUE(shownMounted(dialog, 0));
    EXPECT_TRUE(shownMounted(dialog, 14)); // "01" reads 1
    EXPECT_TRUE(shownCrossed(dialog, 1));

    click(dialog, 1);
    EXPECT_TRUE(shownMounted(dialog, 1));
    EXPECT_FALSE(redNear(dialog.grab().toImage(), dialog.ToolImage(1)->geometry().center()));
    click(dialog, 1);
    EXPECT_TRUE(shownCrossed(dialog, 1));

    // Clicking a "01" row gives "1", which still shows mounted; the second click unmounts it.
    click(dialog, 14); // "01" -> "1": still mounted
    EXPECT_TRUE(shownMounted(dialog, 14));
    click(dialog, 14);
    EXPECT_TRUE(shownCrossed(dialog, 14));
    click(dialog, 0);
    // Row 12 is ID 33, which ends up "1" in the file.
    click(dialog, 12);

    dialog.cmdOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Clicked tools carry "1" or "0"; ID 9 keeps its text as loaded.
    EXPECT_EQ(testsupport::readFile(app::ToolsIniPath),
              QByteArray("[Installed Tools]\r\nToolID14=0\r\nToolID27=0\r\nToolID9=01\r\n"
                         "ToolID15=0\r\nToolID18=0\r\nToolID19=0\r\nToolID20=0\r\nToolID21=0\r\n"
                         "ToolID22=0\r\nToolID23=0\r\nToolID24=0\r\nToolID25=0\r\nToolID29=0\r\n"
                         "ToolID33=1\r\nToolID38=0\r\n"));
}

TEST_F(ToolSetupDialogTest, CancelAndCloseLeaveTheFileUnchanged)
{
    const QByteArray original = "[Installed Tools]\r\nToolID14=1\r\n";
    testsupport::writeFile(app::ToolsIniPath, original);
    {
        frmToolSetup dialog;
        dialog.show();
        click(dialog, 0);
        click(dialog, 5);
        // Cancel rejects, hides and reloads the table from the file, undoing both clicks in
        // memory.
        dialog.cmdCancel_Click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(ToolTable[0].Installed, QStringLiteral("1")); // reloaded
        EXPECT_EQ(ToolTable[5].Installed, QStringLiteral("0"));
    }
    {
        // The title-bar close neither saves nor reloads.
        frmToolSetup dialog;
        dialog.show();
        EXPECT_TRUE(shownMounted(dialog, 0));
        EXPECT_TRUE(shownCrossed(dialog, 5));
        click(dialog, 0);
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
        // Close keeps the clicked "0" in the table because nothing is reloaded.
        EXPECT_EQ(ToolTable[0].Installed, QStringLiteral("0"));
    }
    EXPECT_EQ(testsupport::readFile(app::ToolsIniPath), original);
    frmToolSetup reopened;
    // A new dialog shows row 0 mounted again, which bears out that it loads from the unchanged
    // file.
    EXPECT_TRUE(shownMounted(reopened, 0));
}

TEST_F(ToolSetupDialogTest, UnwritableFileKeepsTheDialogOpen)
{
    // The parent folder is missing, so the save fails.
    app::ToolsIniPath = folder.file(QStringLiteral("no such folder/Tools.ini"));
    frmToolSetup dialog;
    dialog.show();
    click(dialog, 3);
    dialog.cmdOK_Click();
    ASSERT_EQ(prompt->shown.size(), 1u);
    // The single prompt names the path that could not be written.
    EXPECT_TRUE(prompt->shown[0].text.contains(app::ToolsIniPath));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(shownMounted(dialog, 3)); // the marks are still there to save again
    EXPECT_FALSE(QFile::exists(app::ToolsIniPath));
}

TEST_F(ToolSetupDialogTest, ResizeAppliesLayoutRatios)
{
    frmToolSetup dialog;
    // A "Tag" of "0.1" on OK sets its height on show to a tenth of the dialog height, rounded.
    // Cancel has no Tag and keeps its design height of 495 twips in pixels.
    dialog.cmdOK()->setProperty("Tag", QStringLiteral("0.1"));
    dialog.show();
    // Only a control that carries ratios moves; the design layout stays.
    EXPECT_EQ(dialog.cmdOK()->height(), qRound(dialog.height() * 0.1));
    EXPECT_EQ(dialog.cmdCancel()->height(), app::twipsToPixelsY(495));
}

// Two workstations in Tool Setup at once: the other one's OK (its Tools.ini
// written after this dialog opened) keeps its mounts through this dialog's
// OK, which stores only the tools this user clicked; the dialog's tables then
// hold both. An OK without a change changes no byte.
TEST_F(ToolSetupDialogTest, TheOtherWorkstationsMountsStayThroughThisOk)
{
    const QByteArray full = AllKeysOff;
    // Each case writes its own start file, opens the dialog, and then has the other writer change
    // one key after the dialog loaded. It clicks rows, presses OK, and checks the mounted IDs in
    // memory and again after reloading the file.
    const struct {
        const char *name;
        QByteArray before;
        const char *theirs; // "ToolID<id>=<flag>" their OK stored, or nullptr
        std::vector<int> clicks;
        std::vector<int> mounted; // tool IDs mounted after this OK
    } cases[] = {
        {"they mount 14, I mount 15", full, "ToolID14=1", {1}, {14, 15}},
        {"they unmount 14, I mount 15",
         QByteArray(full).replace("ToolID14=0", "ToolID14=1"),
         "ToolID14=0",
         {1},
         {15}},
        {"they mount 14, I click 14 twice", full, "ToolID14=1", {0, 0}, {14}},
        {"they mount 14, so do I", full, "ToolID14=1", {0}, {14}},
        {"they mount 27, I unmount 9",
         QByteArray(full).replace("ToolID9=0", "ToolID9=1"),
         "ToolID27=1",
         {11},
         {27}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::writeFile(app::ToolsIniPath, c.before);
        frmToolSetup dialog;
        dialog.show();
        const QString theirs = QString::fromLatin1(c.theirs);
        // Written after the dialog opened, so the dialog's loaded flags do not include it.
        // WriteIni returning 1 is taken as success.
        ASSERT_EQ(mod_Quarn_ReadWriteIni::WriteIni(app::ToolsIniPath, InstalledToolsSection,
                                                   theirs.section(QLatin1Char('='), 0, 0),
                                                   theirs.section(QLatin1Char('='), 1)),
                  1);
        for (const int index : c.clicks)
            click(dialog, index);
        dialog.cmdOK_Click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(prompt->shown.empty());
        QList<int> mounted;
        for (const ToolRecord &tool : std::as_const(ToolTable))
            if (IsMounted(tool.ToolId.toInt()))
                mounted << tool.ToolId.toInt();
        EXPECT_EQ(mounted, QList<int>(c.mounted.begin(), c.mounted.end())) << "this workstation's table";
        LoadToolTable();
        mounted.clear();
        for (const ToolRecord &tool : std::as_const(ToolTable))
            if (IsMounted(tool.ToolId.toInt()))
                mounted << tool.ToolId.toInt();
        EXPECT_EQ(mounted, QList<int>(c.mounted.begin(), c.mounted.end())) << "Tools.ini";
    }

    // An OK with no clicks must leave every byte, including 9's "01", exactly as stored.
    testsupport::writeFile(app::ToolsIniPath, QByteArray(full).replace("ToolID9=0", "ToolID9=01"));
    const QByteArray stored = testsupport::readFile(app::ToolsIniPath);
    frmToolSetup dialog;
    dialog.show();
    dialog.cmdOK_Click();
    EXPECT_EQ(testsupport::readFile(app::ToolsIniPath), stored);
}
