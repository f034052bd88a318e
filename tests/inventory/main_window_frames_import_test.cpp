/*
 * Builds a tracing CD in a temporary folder, a DISK_DIR.txt index naming one manufacturer folder
 * that holds two frame files, and imports it from the main window's menu. A scripted runner checks
 * the first listed entry, clicks Command1 then Command2, and notes whether the main window was
 * disabled meanwhile.
 */
#include "main_window_fixture.h"

#include "import/frames/frm_import_vca_points.h"
#include "support/test_support.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

// The FRAMES tracing CD from the main window's import menu: the imported
// frames are listed with the last one selected.
TEST_F(MainWindow, FramesImportFromTheMenuSelectsTheLastFrame)
{
    QTemporaryDir cd;
    // The index line is tab-separated, folder name first, then the name to show.
    testsupport::writeFile(QDir(cd.path()).filePath("DISK_DIR.txt"), "Acme\tAcme Optics\r\n");
    testsupport::writeFile(QDir(cd.path()).filePath("Acme/1.txt"), "JOB=M1\r\n");
    testsupport::writeFile(QDir(cd.path()).filePath("Acme/2.txt"), "JOB=M2\r\n");
    // One frame exists beforehand, so the count checked below is 1 + 2 = 3.
    addFrame({{QStringLiteral("JOB"), QStringLiteral("OLD")}});

    platform::ScopedDialogRunner loginRunner(login(true));
    frmFrameInventory w;
    ASSERT_TRUE(w.Form_Load());

    platform::ScopedScriptedPrompt prompt;
    // The prompt answers its question No and, asked for a file, gives the index.
    prompt->answers = {platform::Answer::No};
    prompt->files = {QDir(cd.path()).filePath("DISK_DIR.txt")};
    bool mainEnabled = true;
    platform::ScopedDialogRunner runner([&](QDialog &dialog) {
        auto &import = static_cast<FramesCdImportWindow &>(dialog);
        mainEnabled = w.isEnabled();
        import.ListView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
        import.Command1->click();
        import.Command2->click();
        return import.result();
    });
    // Reset to -1 so the last check proves the import set the current record itself.
    app::CurrentRecordId = QStringLiteral("-1");
    w.mnuImportTracingPoints->trigger();

    EXPECT_FALSE(mainEnabled);
    EXPECT_TRUE(w.isEnabled());
    // The selected row is the second file, the last one imported.
    EXPECT_EQ(w.frrs().recordCount(), 3);
    EXPECT_EQ(w.frrs().text(QStringLiteral("JOB")), QStringLiteral("M2"));
    EXPECT_EQ(w.frrs().text(QStringLiteral("ID")), app::CurrentRecordId);
}
