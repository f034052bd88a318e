#include "base/app_globals.h"
#include "db/db_connection.h"
#include "db/integrity_check.h"
#include "db/recordset.h"
#include "support/fault_injection.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace mod_Quarn_DB;

namespace
{

// A frame database with rows on several pages, its last quarter broken.
void fillAndDamage(const QString &path)
{
    for (int i = 0; i < 200; ++i)
        db::Execute(QStringLiteral("insert into FrameInventory (UPC, Notes) values (?, ?)"),
                    {QStringLiteral("U%1").arg(i), QString(300, QLatin1Char('n'))});
    CloseDatabase();
    testsupport::DamageTail(path, 0.25);
}

TEST(IntegrityCheck, ASoundFileHasNoProblems)
{
    testsupport::TestDatabase database;
    EXPECT_TRUE(QuickCheck(database.databasePath()).isEmpty());
    int reported = 0;
    CheckDatabaseFile(database.databasePath(), [&](const QString &) { ++reported; });
    EXPECT_EQ(reported, 0);
}

TEST(IntegrityCheck, ADamagedFileIsReportedWithTheNewestCopyAndNoWriteRunsBeforeItIsSeen)
{
    testsupport::TestDatabase database;
    for (const char *copy : {"Frames-20250101-120000.mdb", "Frames-20260301-090000.mdb", "Frames-2026.mdb"})
        testsupport::writeFile(database.file(QString::fromLatin1(copy)), "copy");
    fillAndDamage(database.databasePath());
    EXPECT_FALSE(QuickCheck(database.databasePath()).isEmpty());
    ASSERT_TRUE(OpenDatabase());

    for (const qint64 atOnceLimit : {CheckAtOnceLimit, qint64(0)}) {
        SCOPED_TRACE(atOnceLimit);
        QString message;
        QString refusal;
        CheckDatabaseFile(
            database.databasePath(),
            [&](const QString &text) {
                message = text;
                QString error;
                db::Execute(QStringLiteral("update CompanyInfo set UpgradeFlag = 1"), {}, &error);
                refusal = error;
            },
            atOnceLimit);
        QElapsedTimer waited;
        waited.start();
        while (message.isEmpty() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(message.contains(QStringLiteral("is damaged"))) << message.toStdString();
        EXPECT_TRUE(message.contains(database.file(QStringLiteral("Frames-20260301-090000.mdb"))))
            << message.toStdString();
        EXPECT_FALSE(refusal.isEmpty());
        EXPECT_FALSE(db::WriteRefusal(DbConnection()).isValid()); // once seen, writes may run
    }
}

TEST(IntegrityCheck, WithoutACopyTheMessageSaysSo)
{
    EXPECT_TRUE(DamagedDatabaseText(QStringLiteral("/lab/Frames.mdb"), {QStringLiteral("page 7: broken")})
                    .contains(QStringLiteral("No backup copy")));
}

} // namespace
