/*
 * Tests small database and app helpers. SetFieldText cleans and cuts text to fit a column, and
 * UPCExists matches a whole code. Also covered are temp file names, calibration saving, the Frames
 * folder, and CloseWindow, which stops only processes started through platform::startOwnedProcess.
 * The calibration test puts the app globals back to defaults at its end.
 */
#include "base/app_globals.h"
#include "db/record_helpers.h"
#include "platform/owned_process.h"
#include "platform/settings_store.h"
#include "support/test_database.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace mod_Quarn_DB;
using mod_Quarn_DataGridPrinter::SetFieldText;

TEST(RecordHelpers, SetFieldTextCleansAndCutsToTheColumn)
{
    testsupport::TestDatabase db;
    const QString long300 = QString(QLatin1Char('a')).repeated(300);
    // Each case gives a column, the text passed and the value read back. Quotes, slashes, colons,
    // percent and question marks become '-', outer spaces go, and cleaning happens before the cut.
    // Manufacturer is cut to 255 characters while Notes keeps all 300.
    const struct {
        const char *field;
        QString text;
        QVariant stored;
    } cases[] = {
        {"Manufacturer", long300, long300.left(255)},
        {"Notes", long300, long300},
        {"Style Name", QStringLiteral("  Sun/Glass: \"Pro\" 50%  "), QStringLiteral("Sun-Glass- -Pro- 50-")},
        {"JOB", QStringLiteral("   "), QStringLiteral("")}, // cleans to empty: "", not NULL
        {"Manufacturer", QStringLiteral("'") + long300, (QStringLiteral("-") + long300).left(255)},
        {"DBL", QStringLiteral(" 18.5"), 18.5},
        {"DBL", QStringLiteral(" "), 7.0}, // refused: the number stays
        {"R-EType", QStringLiteral("?"), QStringLiteral("-")},
    };
    for (const auto &c : cases) {
        db::Recordset rs;
        ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1")));
        rs.addNew();
        // DBL starts at 7, so a refused text has an old value to keep.
        rs.setValue(QStringLiteral("DBL"), 7);
        SetFieldText(rs, QLatin1String(c.field), c.text);
        // A column the recordset lacks must be ignored without making the update fail.
        SetFieldText(rs, QStringLiteral("No Such Column"), c.text);
        ASSERT_TRUE(rs.update());
        EXPECT_EQ(rs.value(QLatin1String(c.field)), c.stored)
            << c.field << " " << c.text.left(30).toStdString();
    }
}

TEST(RecordHelpers, UPCExistsMatchesTheWholeCodeWithBoundValues)
{
    testsupport::TestDatabase db;
    for (const char *upc : {"O'Brien 52", "7501 7502"}) {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
        rs.addNew();
        rs.setValue(QStringLiteral("UPC"), QLatin1String(upc));
        rs.update();
    }
    const struct {
        const char *upc;
        bool exists;
    } cases[] = {
        {"O'Brien 52", true}, {"o'brien 52", true}, {"7501", false}, {"x' or '1'='1", false}, {"", false}};
    for (const auto &c : cases) {
        // Starts as "stale" to show UPCExists always sets the name: "Frame Inventory" on a hit,
        // empty otherwise.
        QString table = QStringLiteral("stale");
        EXPECT_EQ(UPCExists(QLatin1String(c.upc), table), c.exists) << c.upc;
        EXPECT_EQ(table, c.exists ? QStringLiteral("Frame Inventory") : QString()) << c.upc;
    }
}

TEST(RecordHelpers, RandomTempFileNameIsAFreshBareName)
{
    testsupport::TempAppFolder folder;
    const QString a = RandomTempFileName();
    const QString b = RandomTempFileName();
    // At least six letters or digits plus .tmp, with no folder part, and neither call creates a
    // file.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{6,}\\.tmp$")).match(a).hasMatch())
        << a.toStdString();
    EXPECT_NE(a, b);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST(RecordHelpers, SaveCalibrationResetsFactorsNotAboveOneTenth)
{
    testsupport::FreshSettings settings;
    // Factors at or below 0.1 (0.1, -2) are reset to 1 in the globals and in settings. The value
    // just above, 0.1000001, is kept as written.
    app::VBias = 0.1;
    app::HBias = 0.1000001;
    app::PHBias = -2;
    app::PVBias = 1.25;
    SaveCalibration();
    EXPECT_EQ(app::VBias, 1.0);
    EXPECT_EQ(app::PHBias, 1.0);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("VBias"), {}), QStringLiteral("1"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HBias"), {}), QStringLiteral("0.1000001"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("PHBias"), {}), QStringLiteral("1"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("PVBias"), {}), QStringLiteral("1.25"));
    app::resetToDefaults();
}

TEST(RecordHelpers, CreateFramesFolder)
{
    testsupport::TempAppFolder folder;
    CreateFramesFolder();
    CreateFramesFolder();
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Frames"))).isDir());
}

TEST(RecordHelpers, CloseWindowStopsOnlyAProgramWeStarted)
{
    const QString keyboard = QStringLiteral("On-Screen Keyboard");
    const qint64 first =
        platform::startOwnedProcess(keyboard, QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_NE(first, 0);
    // With id 0 the title picks the process: an unknown title leaves it running, the registered
    // title stops it.
    CloseWindow(0, QStringLiteral("Another Window"));
    EXPECT_TRUE(platform::isOwnedProcessRunning(first));
    CloseWindow(0, keyboard);
    EXPECT_FALSE(platform::isOwnedProcessRunning(first));
    CloseWindow(0, keyboard); // none left: nothing happens

    const qint64 second =
        platform::startOwnedProcess(keyboard, QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_NE(second, 0);
    // With a nonzero id the process is stopped by id, and no title is needed.
    CloseWindow(second, QString());
    EXPECT_FALSE(platform::isOwnedProcessRunning(second));
    // A program that cannot start gives id 0.
    EXPECT_EQ(platform::startOwnedProcess(keyboard, QStringLiteral("/no/such/program")), 0);
}
