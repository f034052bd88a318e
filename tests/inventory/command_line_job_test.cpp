#include "inventory/command_line_job.h"
#include "inventory_fixture.h"

#include "inventory/frm_frame_inventory.h"
#include "platform/modal.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace
{

QString dataFile(const char *name) { return QStringLiteral(VANTREL_EDGER_PACKETS "/") + QLatin1String(name); }

class CommandLineJob : public InventoryTest
{
protected:
    void SetUp() override
    {
        InventoryTest::SetUp();
        ASSERT_TRUE(db.isOpen());
        job = testsupport::readFile(dataFile("frame.vca"));
        jobPath = db.file(QStringLiteral("job 1.vca"));
        testsupport::writeFile(jobPath, job);
        services = inventory::DefaultJobServices();
        services.findEditId = [] {};
        services.editRecord = [this] {
            ++edits;
            app::ShapeEditorResult = editorResult;
            return editorStored;
        };
    }
    bool run(const QString &commandLine)
    {
        app::CommandLineJobFile = commandLine;
        return inventory::EditCommandLineJob(services);
    }
    static int rows(const char *table)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [%1]").arg(QLatin1String(table)));
        return rs.recordCount();
    }
    QByteArray lastFromEdger() const { return testsupport::readFile(db.file(QStringLiteral("LastFileFromTavix.txt"))); }

    testsupport::TestDatabase db;
    platform::ScopedScriptedPrompt prompt;
    inventory::CommandLineJobServices services;
    QByteArray job;
    QString jobPath;
    int editorResult = 1;
    bool editorStored = true;
    int edits = 0;
};

} // namespace

TEST_F(CommandLineJob, NoJobFileIsANormalStart)
{
    testsupport::writeFile(db.file(QStringLiteral(".hidden")), job);
    QDir(db.folder()).mkdir(QStringLiteral("folder"));
    for (const QString &line : {QString(), QStringLiteral("folder"), QStringLiteral("missing.vca"),
                                QStringLiteral(".hidden"), db.file(QStringLiteral("folder"))}) {
        app::CommandLineJobMode = true;
        EXPECT_FALSE(run(line)) << line.toStdString();
        EXPECT_FALSE(app::CommandLineJobMode);
    }
    EXPECT_FALSE(QFile::exists(db.file(QStringLiteral("LastFileFromTavix.txt"))));
    EXPECT_EQ(edits, 0);
}

TEST_F(CommandLineJob, TheEditorsResultDecidesWhatBecomesOfTheFile)
{
    addFrame({{QStringLiteral("Manufacturer"), QStringLiteral("Acme/Optical")},
              {QStringLiteral("Style Name"), QStringLiteral("Nova")},
              {QStringLiteral("EyeSize"), 52}});
    // A relative name with blanks, as the edger's arguments joined by single blanks.
    ASSERT_TRUE(run(QStringLiteral("job 1.vca")));
    EXPECT_TRUE(app::CommandLineJobMode);
    EXPECT_EQ(app::ShapeEditorResult, 1);
    EXPECT_EQ(lastFromEdger(), job);
    const QByteArray written = testsupport::readFile(jobPath);
    EXPECT_TRUE(written.contains("JOB=10442")) << written.toStdString();
    EXPECT_TRUE(written.contains("TRCFMT=1;"));
    EXPECT_EQ(testsupport::readFile(db.file(QStringLiteral("LastFileToTavix.txt"))), written);
    EXPECT_EQ(rows("FrameInventory"), 1); // the stored frame stays, the temporary row is gone
    EXPECT_EQ(rows("VCADrillData"), 0);

    testsupport::writeFile(jobPath, job);
    editorResult = 0;
    ASSERT_TRUE(run(jobPath));
    EXPECT_EQ(app::ShapeEditorResult, 0);
    EXPECT_NE(testsupport::readFile(jobPath), job);

    testsupport::writeFile(jobPath, job);
    editorResult = 3;
    ASSERT_TRUE(run(jobPath));
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_FALSE(QFile::exists(jobPath));
    EXPECT_EQ(rows("FrameInventory"), 1);
    EXPECT_TRUE(prompt->shown.empty());
}

TEST_F(CommandLineJob, AnEditThatWasNotStoredLeavesTheJobFileAsItWas)
{
    struct Case {
        bool stored;
        bool written;
    } cases[] = {{false, true}, {true, false}};
    for (const Case &c : cases) {
        prompt->shown.clear();
        testsupport::writeFile(jobPath, job);
        editorStored = c.stored;
        bool wrote = false;
        services.writeJob = [&](const QString &) { return wrote = c.written; };
        ASSERT_TRUE(run(jobPath));
        EXPECT_EQ(app::ShapeEditorResult, 3);
        EXPECT_EQ(testsupport::readFile(jobPath), job);
        EXPECT_EQ(lastFromEdger(), job);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Unable to edit this job!"));
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Export Errors"));
        EXPECT_EQ(rows("FrameInventory"), 0);
        EXPECT_EQ(wrote, c.written && c.stored);
    }
}

TEST_F(CommandLineJob, AFileThatGivesNoRowIsDeletedAndEndsWith3)
{
    const QByteArray broken = "REQ=FIL\r\nTRCFMT=9;12;E;R;F\r\n";
    testsupport::writeFile(jobPath, broken);
    services.importJob = [](const QString &) { return false; };
    ASSERT_TRUE(run(jobPath));
    EXPECT_EQ(app::ShapeEditorResult, 3);
    EXPECT_FALSE(QFile::exists(jobPath));
    EXPECT_EQ(lastFromEdger(), broken);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Import Failed"));
    EXPECT_EQ(edits, 0);
}

TEST_F(CommandLineJob, TheMainWindowEndsWithTheResultWithoutLoginOrList)
{
    int dialogs = 0;
    platform::ScopedDialogRunner runner([&](QDialog &) {
        ++dialogs; // the login would be one
        return 0;
    });
    for (int result : {1, 0, 3}) {
        testsupport::writeFile(jobPath, job);
        editorResult = result;
        frmFrameInventory::adjustJobServices = [this](inventory::CommandLineJobServices &s) {
            s.editRecord = services.editRecord;
        };
        app::CommandLine = jobPath;
        EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(result));
    }
    frmFrameInventory::adjustJobServices = [](inventory::CommandLineJobServices &s) {
        s.importJob = [](const QString &) { return false; };
    };
    testsupport::writeFile(jobPath, job);
    EXPECT_EQ(frmFrameInventory::ShowMainWindow(), std::optional<int>(3));
    frmFrameInventory::adjustJobServices = nullptr;
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), 0);
}
