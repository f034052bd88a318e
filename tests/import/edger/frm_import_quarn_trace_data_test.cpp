// The edger import dialog under the offscreen platform.

#include "import/edger/frm_import_quarn_trace_data.h"

#include "base/app_globals.h"
#include "base/translate.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "support/test_support.h"
#include "widgets/drive_folder_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace
{

// Collects one column's text from every top-level row in screen order, so a whole sorted column
// can be compared with a single QStringList.
QStringList column(const QTreeWidget *list, int index)
{
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(index);
    return texts;
}

} // namespace

class ImportDialog : public ::testing::Test
{
protected:
    // Unloading translations and resetting the app globals keeps every title and text in its
    // English default. The three .vca files are 1024, 512 and 2000 bytes long. The hidden file and
    // the subfolder are absent from the list, which the tests below expect to hold exactly three
    // rows.
    void SetUp() override
    {
        modTranslate::Unload();
        app::resetToDefaults();
        testsupport::writeFile(folder.filePath(QStringLiteral("a.vca")), QByteArray(1024, 'x'));
        testsupport::writeFile(folder.filePath(QStringLiteral("b.vca")), QByteArray(512, 'x'));
        testsupport::writeFile(folder.filePath(QStringLiteral("c.vca")), QByteArray(2000, 'x'));
        testsupport::writeFile(folder.filePath(QStringLiteral(".hidden")), "x");
        QDir(folder.path()).mkdir(QStringLiteral("sub"));
        // Dates: c oldest, then a, then b.
        const QStringList byAge{"c.vca", "a.vca", "b.vca"};
        // Each file's year is 2020 plus its index, so c.vca gets 2020, a.vca 2021 and b.vca 2022,
        // and the opening sort by date gives c, a, b.
        for (int i = 0; i < byAge.size(); ++i) {
            QFile file(folder.filePath(byAge[i]));
            // setFileTime needs an open file, so the file is opened first. An ASSERT in a void
            // SetUp stops this fixture's setup on failure.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(QDateTime(QDate(2020 + i, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
        }
    }
    void TearDown() override { app::resetToDefaults(); }

    // FreshSettings keeps remembered folders from passing between tests. The scripted prompt
    // records every message box and hands out queued answers. QTemporaryDir removes its folder
    // when the fixture is destroyed.
    testsupport::FreshSettings settings;
    platform::ScopedScriptedPrompt prompt;
    QTemporaryDir folder;
};

TEST_F(ImportDialog, ListsSortsAndChecks)
{
    // Mode 0 is the mode whose folder is read from LastFrameImportDir and whose title is Import
    // Frame Data.
    app::ImportMode = 0;
    platform::SaveSetting(QStringLiteral("LastFrameImportDir"), folder.path());
    frmImportQuarnTraceData dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Frame Data"));
    EXPECT_EQ(dialog.ImportDirtxt->text(), folder.path());
    EXPECT_TRUE(dialog.OverwriteTraceCheck->isChecked());
    EXPECT_EQ(dialog.ListView1->headerItem()->text(2), QStringLiteral("Date (yyyy/mm/dd)"));
    // Opened by date, ascending.
    EXPECT_EQ(column(dialog.ListView1, 0), (QStringList{"c.vca", "a.vca", "b.vca"}));
    EXPECT_EQ(column(dialog.ListView1, 2), (QStringList{"2020/01/01", "2021/01/01", "2022/01/01"}));

    // Each click reverses, also on another column; sizes sort as text.
    dialog.ListView1_ColumnClick(1);
    // The first click flips the opening ascending order to descending. Sizes compare as text, so
    // "512" leads because '5' sorts above '2' and '1'; by number 2,000 would lead.
    EXPECT_EQ(column(dialog.ListView1, 1), (QStringList{"512", "2,000", "1,024"}));
    dialog.ListView1_ColumnClick(1);
    // A second click on the same column flips back to ascending text order: "1,024", "2,000",
    // "512".
    EXPECT_EQ(column(dialog.ListView1, 1), (QStringList{"1,024", "2,000", "512"}));
    // Clicking a different column still flips the direction, so names come out descending, c, b,
    // a, rather than starting again ascending.
    dialog.ListView1_ColumnClick(0);
    EXPECT_EQ(column(dialog.ListView1, 0), (QStringList{"c.vca", "b.vca", "a.vca"}));

    // After that sort, screen row 1 holds b.vca.
    dialog.ListView1->topLevelItem(1)->setSelected(true);
    // Command4 ticks only the selected row, so index 1 is ticked and index 0 stays unticked.
    dialog.Command4_Click();
    EXPECT_EQ(dialog.listedFiles()[1].checked, true);
    EXPECT_EQ(dialog.listedFiles()[0].checked, false);
    // Select all ticks all three files, and Command3 then clears every tick.
    dialog.CmdSelectAll_Click();
    EXPECT_EQ(dialog.listedFiles().size(), 3);
    for (const auto &row : dialog.listedFiles())
        EXPECT_TRUE(row.checked);
    dialog.Command3_Click();
    for (const auto &row : dialog.listedFiles())
        EXPECT_FALSE(row.checked);
}

TEST_F(ImportDialog, RemembersTheFolderOfItsModeOnly)
{
    // Mode 1 reads and writes LastVCAImportDir and is titled Import VCA Data.
    app::ImportMode = 1;
    platform::SaveSetting(QStringLiteral("LastVCAImportDir"), folder.path());
    {
        frmImportQuarnTraceData dialog;
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import VCA Data"));
        // sub holds no files, so the list empties while the path box follows the folder that was
        // opened.
        dialog.Folders->openFolder(folder.filePath(QStringLiteral("sub")), FolderBrowser::Fallback::KeepCurrent);
        EXPECT_EQ(dialog.ImportDirtxt->text(), folder.filePath(QStringLiteral("sub")));
        EXPECT_EQ(dialog.ListView1->topLevelItemCount(), 0);
        dialog.close(); // the title bar's close box
        EXPECT_FALSE(dialog.isVisible());
    }
    // Once the dialog is gone, the folder it showed is stored under its own mode's key only. The
    // other two keys stay unset, and ImportMode is back to 0.
    EXPECT_EQ(platform::GetSetting(QStringLiteral("LastVCAImportDir"), QString()), folder.filePath(QStringLiteral("sub")));
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("LastFrameImportDir")));
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("LastJobImportDir")));
    EXPECT_EQ(app::ImportMode, 0);

    // A remembered folder that is gone leaves the lists on the current folder.
    app::ImportMode = 2;
    // The gone folder is never created, so the dialog cannot open it and shows the process's
    // current directory instead.
    platform::SaveSetting(QStringLiteral("LastJobImportDir"), folder.filePath(QStringLiteral("gone")));
    frmImportQuarnTraceData dialog;
    // The two sides are compared as QDir values rather than as raw strings, so the two path
    // spellings need not match character for character.
    EXPECT_EQ(QDir(dialog.ImportDirtxt->text()), QDir(QDir::currentPath()));
}

TEST_F(ImportDialog, EscAndCloseDuringARun)
{
    platform::SaveSetting(QStringLiteral("LastFrameImportDir"), folder.path());
    frmImportQuarnTraceData dialog;
    dialog.show();
    dialog.CmdSelectAll_Click();
    // One No is queued for the abort question that the Esc below raises, so the run carries on
    // through all three files.
    prompt->answers = {platform::Answer::No};
    int files = 0;
    // The importer replaces the real per-file import. It is called once per ticked file, and the
    // dialog is disabled for the whole time.
    dialog.importer = [&](const QString &, const QString &) {
        ++files;
        EXPECT_FALSE(dialog.isEnabled());
        if (files == 1) {
            // The close box is ignored in the middle of a run.
            dialog.close();
            EXPECT_TRUE(dialog.isVisible());
            // Esc reaches the disabled window through the application.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Esc is sent to the list while the dialog is disabled. It still reaches the dialog
            // and sets an abort request, and the question is asked after this file.
            QApplication::sendEvent(dialog.ListView1, &esc);
        }
    };
    // Command1 runs the whole import before it returns, so the counts and boxes can be checked
    // right after it.
    dialog.Command1_Click();
    EXPECT_EQ(files, 3);
    // Exactly two boxes appear: the abort question answered No, then the summary. Because the
    // answer was No, there is no Import Aborted box.
    ASSERT_EQ(prompt->shown.size(), 2u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Abort Import?"));
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Import Detail"));
    EXPECT_FALSE(dialog.isVisible()); // closed after the run
    EXPECT_TRUE(dialog.isEnabled());

    // Outside a run Esc does not close the window.
    frmImportQuarnTraceData second;
    // second starts no run, so Esc leaves it open and only Command2 closes it.
    second.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&second, &esc);
    EXPECT_TRUE(second.isVisible());
    second.Command2_Click();
    EXPECT_FALSE(second.isVisible());
}
