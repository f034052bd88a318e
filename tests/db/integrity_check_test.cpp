/*
 * Tests the database integrity check. QuickCheck returns the problems found in a file.
 * CheckDatabaseFile calls its callback with a message and details only when there are problems,
 * and returns what the callback answers. While the callback runs, writes through the open
 * connection fail. WriteRefusal stays set when the user ends and is cleared when the user goes on.
 */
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
    // Two hundred rows with 300-character notes spread over several pages, so damaging the last
    // quarter of the file reaches row data.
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
    int asked = 0;
    EXPECT_TRUE(CheckDatabaseFile(database.databasePath(), [&](const QString &, const QString &) {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(db::WriteRefusal(DbConnection()).isValid());
}

TEST(IntegrityCheck, ADamagedFileIsWrittenOnlyWhenTheUserGoesOn)
{
    testsupport::TestDatabase database;
    // Two timestamped copies and one without a time; the message must name the later timestamped
    // one, Frames-20260301-090000.mdb.
    for (const char *copy : {"Frames-20250101-120000.mdb", "Frames-20260301-090000.mdb", "Frames-2026.mdb"})
        testsupport::writeFile(database.file(QString::fromLatin1(copy)), "copy");
    fillAndDamage(database.databasePath());
    EXPECT_FALSE(QuickCheck(database.databasePath()).isEmpty());
    ASSERT_TRUE(OpenDatabase());
    const QByteArray damaged = testsupport::readFile(database.databasePath());

    // At once and in the worker thread; the user ends, then goes on.
    for (const qint64 atOnceLimit : {CheckAtOnceLimit, qint64(0)}) {
        for (const bool goOn : {false, true}) {
            SCOPED_TRACE(testing::Message() << atOnceLimit << " go on " << goOn);
            QString message, details, refusal;
            const bool checked = CheckDatabaseFile(
                database.databasePath(),
                [&](const QString &text, const QString &more) {
                    message = text;
                    details = more;
                    QString error;
                    // Tried from inside the callback, this write must fail with an error text,
                    // showing writes are refused while the user decides.
                    db::Execute(QStringLiteral("update CompanyInfo set UpgradeFlag = 1"), {}, &error);
                    refusal = error;
                    return goOn;
                },
                atOnceLimit);
            // The check reports success exactly when the callback answers go on.
            EXPECT_EQ(checked, goOn);
            EXPECT_TRUE(message.contains(QStringLiteral("is damaged"))) << message.toStdString();
            EXPECT_TRUE(message.contains(database.file(QStringLiteral("Frames-20260301-090000.mdb"))))
                << message.toStdString();
            EXPECT_FALSE(details.isEmpty());
            EXPECT_FALSE(message.contains(details.left(20))) << "the problems go to the details";
            EXPECT_FALSE(refusal.isEmpty());
            // The connection keeps its write refusal only when the user ends.
            EXPECT_EQ(db::WriteRefusal(DbConnection()).isValid(), !goOn);
            if (!goOn) {
                // Ending must leave the damaged bytes on disk exactly as they were.
                EXPECT_EQ(testsupport::readFile(database.databasePath()), damaged);
            }
        }
    }
}

TEST(IntegrityCheck, WithoutACopyTheMessageSaysSo)
{
    // With no copy found, the text must say so in place of naming a backup.
    EXPECT_TRUE(DamagedDatabaseText(QStringLiteral("/lab/Frames.mdb"), {QStringLiteral("page 7: broken")})
                    .contains(QStringLiteral("No backup copy")));
}

} // namespace
